// A minimal VST 2.4 host linked against Debian 11's C library (glibc 2.31) and nothing else, and
// run on that C library: it loads the plug-in, creates an instance, and for every program sets
// the program, processes blocks at 48 kHz, reads the texts and the state chunk and sets the
// chunk back; then it closes the instance, which must give back every block it took.
// Constructions whose allocations fail must return null and give back every block as well; they
// also run the exception path (the unwinder linked into the plug-in) on that C library.
//
//   debian11_host LIBRARY [BLOCKS]
//
// It prints one digest line per program, so two libraries (or two runs) can be compared line by
// line. Built without the C++ runtime (-fno-exceptions -fno-rtti, linked by the C driver), so the
// plug-in's C++ runtime is the only one in the process.
#include <dlfcn.h>
#include <gnu/libc-version.h>
#include <math.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vst2/vst24.h"

#include "HostSupport.h"

namespace {

const char* const kHostName = "debian11_host";

constexpr int32_t kBlock = 256;
constexpr float kRate = 48000.0f;

intptr_t hostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

using Entry = AEffect* (*)(audioMasterCallback);

intptr_t call(AEffect* effect, int32_t opcode, int32_t index = 0, intptr_t value = 0,
              void* ptr = nullptr, float opt = 0.0f) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

// Sets the program, processes `blocks` blocks, reads the texts and the chunk, sets the chunk
// back; prints the digests.
void runProgram(AEffect* effect, int program, int blocks) {
    static float inLeft[kBlock], inRight[kBlock], outLeft[kBlock], outRight[kBlock];
    float* inputs[2] = {inLeft, inRight};
    float* outputs[2] = {outLeft, outRight};

    call(effect, effSetProgram, 0, program);
    check(call(effect, effGetProgram) == program, "effGetProgram does not report the program set",
          program);
    char name[64] = {};
    call(effect, effGetProgramName, 0, 0, name);
    check(name[0] != '\0', "the program has no name", program);

    compat::Digest texts;
    texts.addText(name);
    for (int32_t p = 0; p < effect->numParams; ++p) {
        char text[64] = {};
        call(effect, effGetParamName, p, 0, text);
        texts.addText(text);
        call(effect, effGetParamDisplay, p, 0, text);
        texts.addText(text);
        call(effect, effGetParamLabel, p, 0, text);
        texts.addText(text);
    }

    TestSignal signal;
    compat::Digest samples;
    bool finite = true;
    for (int b = 0; b < blocks; ++b) {
        for (int32_t i = 0; i < kBlock; ++i) {
            inLeft[i] = signal.next();
            inRight[i] = signal.next();
        }
        effect->processReplacing(effect, inputs, outputs, kBlock);
        for (int32_t i = 0; i < kBlock; ++i)
            finite = finite && isfinite(outLeft[i]) && isfinite(outRight[i]);
        samples.add(outLeft, sizeof outLeft);
        samples.add(outRight, sizeof outRight);
    }
    check(finite, "the output is not finite", program);

    void* data = nullptr;
    const intptr_t size = call(effect, effGetChunk, 0, 0, &data);
    check(size > 0 && data != nullptr, "effGetChunk returned no chunk", program);
    compat::Digest chunk;
    if (size > 0 && data != nullptr) {
        chunk.add(data, static_cast<size_t>(size));
        void* copy = malloc(static_cast<size_t>(size));
        check(copy != nullptr, "no memory for a copy of the chunk", program);
        if (copy != nullptr) {
            memcpy(copy, data, static_cast<size_t>(size));
            check(call(effect, effSetChunk, 0, size, copy) == 1, "effSetChunk refused its own chunk",
                  program);
            free(copy);
        }
    }

    printf("program %2d  %-24s  samples %016llx  texts %016llx  chunk %5ld %016llx\n", program,
           name, static_cast<unsigned long long>(samples.value),
           static_cast<unsigned long long>(texts.value), static_cast<long>(size),
           static_cast<unsigned long long>(chunk.value));
}

// A construction whose allocation number `failing` fails: null, and every block given back.
void failConstruction(Entry entry, long failing, bool judge) {
    liveBlocks = 0;
    allocations = 0;
    failAt = failing;
    counting = true;
    AEffect* effect = entry(&hostCallback);
    counting = false;
    failAt = -1;
    if (!judge) return;
    char what[128];
    snprintf(what, sizeof what, "a construction whose allocation %ld fails %s", failing,
             effect != nullptr ? "returned an effect" : "kept blocks");
    check(effect == nullptr && liveBlocks == 0, what, -1);
}

}  // namespace

int main(int argc, char** argv) {
    const int blocks = compat::blocksToRun(argc, argv, "debian11_host", 16, 0, 0);
    if (blocks < 0) return 2;

    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        fprintf(stderr, "debian11_host: cannot load %s: %s\n", argv[1], dlerror());
        return 1;
    }
    const Entry entry = reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain"));
    if (entry == nullptr) {
        fprintf(stderr, "debian11_host: %s exports no VSTPluginMain\n", argv[1]);
        return 1;
    }

    // The C library it runs on, for the caller to check; stdout's buffer is taken here, once for
    // the process, before any counting.
    printf("debian11_host: glibc %s, %s\n", gnu_get_libc_version(), argv[1]);

    // Counted from construction to close: the instance gives back every block it took.
    liveBlocks = 0;
    allocations = 0;
    counting = true;
    AEffect* effect = entry(&hostCallback);
    const long constructionAllocations = allocations;
    if (effect == nullptr || effect->magic != kEffectMagic || effect->processReplacing == nullptr) {
        fprintf(stderr, "debian11_host: VSTPluginMain returned no usable effect\n");
        return 1;
    }
    const int programs = effect->numPrograms;
    call(effect, effOpen);
    call(effect, effSetSampleRate, 0, 0, nullptr, kRate);
    call(effect, effSetBlockSize, 0, kBlock);
    call(effect, effMainsChanged, 0, 1);
    for (int program = 0; program < programs; ++program) runProgram(effect, program, blocks);
    call(effect, effMainsChanged, 0, 0);
    call(effect, effClose);
    counting = false;
    check(liveBlocks == 0, "the closed instance kept blocks", -1);

    // The first failure also sets up what the process keeps once for any exception (the
    // thread's exception globals), so it is not judged.
    failConstruction(entry, 0, false);
    const long points[] = {0, constructionAllocations / 2, constructionAllocations - 1};
    for (long failing : points) failConstruction(entry, failing, true);

    dlclose(library);
    if (failures != 0) return 1;
    printf("debian11_host: OK: %d programs, %d blocks of %d frames at 48 kHz each; %ld allocations "
           "in construction, failures of 3 of them handled\n",
           programs, blocks, kBlock, constructionAllocations);
    return 0;
}
