// A session over a VST 2.4 library, loaded through VSTPluginMain as a host
// loads it; the host clock of tools/host answers the plug-in's time requests.
#pragma once

#include <memory>
#include <string>

#include "BenchSession.h"
#include "host/LoadedPlugin.h"

namespace bench {

class VstSession : public Session {
public:
    VstSession(const std::string& library, double sampleRate, int blockFrames)
        : Session(sampleRate, blockFrames),
          plugin(std::make_unique<vhost::LoadedPlugin>(library)) {
        plugin->start(static_cast<float>(rate), block);
    }

    std::unique_ptr<vhost::LoadedPlugin> plugin;

protected:
    void locate(double blockFrame) override {
        auto& clock = vhost::hostClock();
        clock.info.sampleRate = rate;
        clock.moveTo(blockFrame);
    }
    void processAudio() override {
        float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        plugin->process(in, out, block);
    }
};

}  // namespace bench
