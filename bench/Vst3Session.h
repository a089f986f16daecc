// A session over a VST 3 bundle, loaded as a VST 3 host loads it: the library of the machine's
// folder, ModuleEntry, the factory's first audio module class, its component and processor set
// up at the session's rate and block size, main buses on, active and processing. Each block
// carries a process context of the playing transport, an empty list for the plug-in's own
// parameter changes, and the changes set since the last block (at offset 0).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BenchSession.h"
#include "vst3/vst3.h"

namespace bench {

// The changes of one block, reserved beforehand so that the host allocates nothing in a block.
class Vst3Changes final : public vok::vst3::IParameterChanges {
public:
    Vst3Changes();
    vok::vst3::tresult queryInterface(const vok::vst3::TUID, void** obj) override;
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    int32_t getParameterCount() override { return used; }
    vok::vst3::IParamValueQueue* getParameterData(int32_t index) override;
    vok::vst3::IParamValueQueue* addParameterData(const vok::vst3::ParamID& id, int32_t& index) override;
    void clear() { used = 0; }

private:
    class Queue final : public vok::vst3::IParamValueQueue {
    public:
        vok::vst3::tresult queryInterface(const vok::vst3::TUID, void** obj) override;
        uint32_t addRef() override { return 1; }
        uint32_t release() override { return 1; }
        vok::vst3::ParamID getParameterId() override { return id; }
        int32_t getPointCount() override { return static_cast<int32_t>(points.size()); }
        vok::vst3::tresult getPoint(int32_t index, int32_t& offset, double& value) override;
        vok::vst3::tresult addPoint(int32_t offset, double value, int32_t& index) override;
        vok::vst3::ParamID id = 0;
        std::vector<std::pair<int32_t, double>> points;
    };
    std::vector<Queue> queues;
    int32_t used = 0;
};

class Vst3Session : public Session {
public:
    // `bundle` is the .vst3 directory; throws when it cannot be loaded.
    Vst3Session(const std::string& bundle, double sampleRate, int blockFrames);
    ~Vst3Session() override;

    // Sets a parameter at the next block's start, as a host's automation does.
    void setParameter(vok::vst3::ParamID id, double normalized);
    // The title of every parameter, by ID.
    std::vector<std::pair<vok::vst3::ParamID, std::string>> parameters();

protected:
    void locate(double blockFrame) override;
    void processAudio() override;

private:
    void* library = nullptr;
    vok::vst3::IComponent* component = nullptr;
    vok::vst3::IAudioProcessor* processor = nullptr;
    vok::vst3::IEditController* controller = nullptr;
    int32_t inputChannels = 2;
    int32_t outputChannels = 2;
    Vst3Changes pending;
    Vst3Changes output;
    vok::vst3::ProcessContext context = {};
};

}  // namespace bench
