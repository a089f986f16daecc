/*
 * Defines the one descriptor record a host reads, its feature list closed by the null pointer that
 * CLAP requires.
 */
#include "clap/Descriptor.h"

#include "engine/Version.h"

namespace vok::clap {

namespace {

const char* const kFeatures[] = {"audio-effect", "delay", "stereo", nullptr};

}  // namespace

const clap_plugin_descriptor_t kDescriptor = {
    kClapVersion, kPluginId, "Vesperine", "KORRIDANE", "", "", "", kVersionText.text,
    "Stereo echo: sixteen tempo-synced echo voicings in series", kFeatures};

}  // namespace vok::clap
