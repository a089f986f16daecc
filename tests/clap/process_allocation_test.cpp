// Once activated, process, flush, reset and start/stop allocate and free nothing, whatever the
// block size, the parameter and transport events and the transport. The test program counts the
// C allocator's and the page mapping calls, which every C++ allocation ends in.
#include <gtest/gtest.h>

#include "clap/ClapRig.h"
#include "framework/CountingAllocator.h"
#include "lv2/Renders.h"

namespace vok::test {
namespace {

constexpr uint32_t kSizes[] = {1, 64, 4096, 7, 4096, 64, 1};

TEST(ClapProcessAllocation, ProcessingWithEventsAllocatesNothing) {
    RecordingHost host;
    ClapRig rig(host);
    ASSERT_TRUE(rig.activate(48000.0, 1, 4096));
    Stereo in = makePlucks(4096), out = silence(4096);
    float* inputs[2] = {in.left.data(), in.right.data()};
    float* outputs[2] = {out.left.data(), out.right.data()};
    std::vector<EventList> lists(3 * std::size(kSizes));
    std::vector<clap_event_transport_t> transports;
    for (size_t i = 0; i < lists.size(); ++i) {
        const uint32_t frames = kSizes[i % std::size(kSizes)];
        const clap_event_param_value_t mode = paramValue(0, 2, static_cast<double>(i % 2));
        const clap_event_param_value_t amount = paramValue(frames / 3, 4 + i % 16, 10.0 * i);
        const clap_event_transport_t tempo = playingTransport(frames / 2, 140.0, 0.5 * i);
        const clap_event_param_value_t speed = paramValue(frames - 1, 20, static_cast<double>(i % 12));
        lists[i].add(&mode, sizeof mode);
        lists[i].add(&amount, sizeof amount);
        lists[i].add(&tempo, sizeof tempo);
        lists[i].add(&speed, sizeof speed);
        transports.push_back(playingTransport(0, 90.0 + i, 1.0 * i));
    }
    const auto* params = rig.extension<clap_plugin_params_t>("clap.params");

    CountedRegion region;
    ASSERT_TRUE(rig.plugin->start_processing(rig.plugin));
    for (size_t i = 0; i < lists.size(); ++i) {
        const uint32_t frames = kSizes[i % std::size(kSizes)];
        rig.process(inputs, outputs, frames, i % 4 == 3 ? nullptr : &transports[i], lists[i]);
        if (i % 5 == 0) params->flush(rig.plugin, lists[i].list(), nullptr);
        if (i == 10) rig.plugin->reset(rig.plugin);
    }
    rig.plugin->stop_processing(rig.plugin);
    EXPECT_EQ(region.calls(), 0);
}

}  // namespace
}  // namespace vok::test
