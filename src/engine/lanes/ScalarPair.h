// The left and right channel of a frame as two separate floats: the sample
// type of the scalar frame. Its operators work channel by channel, so a stage
// written once over the sample type compiles here to the scalar operations of
// each channel, and the shapers branch on each channel's own sample
// (SampleLanes.h).
#pragma once

namespace vok {

struct ScalarPair {
    float left, right;

    [[gnu::always_inline]] float operator[](int lane) const { return lane == 0 ? left : right; }
};

[[gnu::always_inline]] inline ScalarPair operator+(ScalarPair a, ScalarPair b) {
    return {a.left + b.left, a.right + b.right};
}
[[gnu::always_inline]] inline ScalarPair operator-(ScalarPair a, ScalarPair b) {
    return {a.left - b.left, a.right - b.right};
}
[[gnu::always_inline]] inline ScalarPair operator*(ScalarPair a, ScalarPair b) {
    return {a.left * b.left, a.right * b.right};
}
[[gnu::always_inline]] inline ScalarPair operator*(ScalarPair a, float b) {
    return {a.left * b, a.right * b};
}
[[gnu::always_inline]] inline ScalarPair operator*(float a, ScalarPair b) {
    return {a * b.left, a * b.right};
}

}  // namespace vok
