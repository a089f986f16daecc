// The VST 3 build driven in-process through GetPluginFactory as a host drives it, with the
// host's objects it needs: memory streams, parameter change lists, the process context.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "vst3/vst3.h"

namespace vok::test {

// Host objects live on the test's stack or in its members: their counts do nothing.
template <typename Interface>
class HostObject : public Interface {
public:
    vst3::tresult queryInterface(const vst3::TUID, void** obj) override {
        *obj = nullptr;
        return vst3::kNoInterface;
    }
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
};

// A stream over bytes in memory. `chunkLimit` caps what one read delivers (0: no cap), as
// hosts whose streams answer short reads with success do; `failReads` makes reads fail.
class MemoryStream final : public HostObject<vst3::IBStream> {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> contents) : bytes(std::move(contents)) {}

    vst3::tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) override;
    vst3::tresult write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) override;
    vst3::tresult seek(int64_t pos, int32_t mode, int64_t* result) override;
    vst3::tresult tell(int64_t* pos) override;

    std::vector<uint8_t> bytes;
    size_t position = 0;
    int32_t chunkLimit = 0;
    bool failReads = false;
};

class PointQueue final : public HostObject<vst3::IParamValueQueue> {
public:
    vst3::ParamID getParameterId() override { return id; }
    int32_t getPointCount() override { return static_cast<int32_t>(points.size()); }
    vst3::tresult getPoint(int32_t index, int32_t& sampleOffset, double& value) override;
    vst3::tresult addPoint(int32_t sampleOffset, double value, int32_t& index) override;

    vst3::ParamID id = 0;
    std::vector<std::pair<int32_t, double>> points;
};

// One block's changes. Its queues and their points are reserved beforehand, so that a
// plug-in that adds output changes makes the host allocate nothing.
class ChangeList final : public HostObject<vst3::IParameterChanges> {
public:
    ChangeList();
    int32_t getParameterCount() override { return used; }
    vst3::IParamValueQueue* getParameterData(int32_t index) override;
    vst3::IParamValueQueue* addParameterData(const vst3::ParamID& id, int32_t& index) override;

    void add(vst3::ParamID id, int32_t offset, double value);
    void clear();
    // The queue of `id`, or null.
    const PointQueue* find(vst3::ParamID id) const;

private:
    std::vector<PointQueue> queues;
    int32_t used = 0;
};

// A process context of a transport playing at `bpm`, at `frame` of a run started at beat 0.
vst3::ProcessContext playingContext(size_t frame, float bpm, double sampleRate);

class Vst3Rig {
public:
    // Created, initialized and set up; active and processing unless `activate` is false.
    explicit Vst3Rig(double sampleRate = 48000.0, int32_t maxBlockSize = 1024, bool activate = true);
    ~Vst3Rig();
    Vst3Rig(const Vst3Rig&) = delete;
    Vst3Rig& operator=(const Vst3Rig&) = delete;

    // One stereo block, its buffers given as two channel pointers each.
    vst3::tresult process(float** inputs, float** outputs, int32_t frames, ChangeList* changes,
                          const vst3::ProcessContext* context, ChangeList* output = nullptr);
    // A block of no frames and no buffers that only carries changes.
    vst3::tresult flush(ChangeList& changes);

    std::vector<uint8_t> state();
    vst3::tresult setState(std::vector<uint8_t> bytes);

    vst3::IComponent* component = nullptr;
    vst3::IAudioProcessor* processor = nullptr;
    vst3::IEditController* controller = nullptr;
    vst3::IUnitInfo* units = nullptr;
};

}  // namespace vok::test
