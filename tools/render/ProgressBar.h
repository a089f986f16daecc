// A progress line on stderr for renders that take a while: it appears only after the first
// second and only when stderr is a terminal, so logs and pipes stay clean.
#pragma once

#include <chrono>
#include <cstdint>

namespace vrender {

class ProgressBar {
public:
    // `expectedInputFrames` may be 0 (unknown length); `tailCapFrames` is 0 without a tail.
    ProgressBar(int64_t expectedInputFrames, int64_t tailCapFrames, int rate);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // `inputDone` marks that the input has ended and the frames beyond it are the tail.
    void update(int64_t framesDone, bool inputDone, int64_t inputFrames);
    void finish();

private:
    void draw(int64_t framesDone, bool inputDone, int64_t inputFrames, bool last);

    using Clock = std::chrono::steady_clock;
    int64_t expectedInput;
    int64_t tailCap;
    int rate;
    bool enabled;
    bool shown = false;
    Clock::time_point started = Clock::now();
    Clock::time_point lastDrawn{};
    int64_t lastFrames = 0;
    bool lastInputDone = false;
    int64_t lastInputFrames = 0;
};

}  // namespace vrender
