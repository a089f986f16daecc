/* Libraries that export VSTPluginMain and still are no VST 2.4 plug-in, for the loader's
 * refusals. -DNULL_RECORD returns no record; otherwise the record carries the wrong magic. */
#include <stdint.h>
#include <string.h>

static int64_t record[64]; /* larger than an effect record on any target, suitably aligned */

void* VSTPluginMain(void* host) {
    (void)host;
#ifdef NULL_RECORD
    return 0;
#else
    const int32_t magic = 0x12345678;
    memcpy(record, &magic, sizeof magic);
    return record;
#endif
}
