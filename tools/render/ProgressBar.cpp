/*
 * Draws one line on stderr and redraws it in place as a render advances. Each update stores the
 * newest counts, whether or not it draws, and finish uses them for a last, full bar. Once
 * something has been drawn, either finish or the destructor ends the line, not both.
 */
#include "ProgressBar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace vrender {

namespace {
constexpr auto kQuietStart = std::chrono::seconds(1);
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;
}  // namespace

ProgressBar::ProgressBar(int64_t expectedInputFrames, int64_t tailCapFrames, int sampleRate)
    : expectedInput(expectedInputFrames),
      tailCap(tailCapFrames),
      rate(sampleRate),
      enabled(isatty(STDERR_FILENO) != 0) {}

ProgressBar::~ProgressBar() {
    // An error leaves the line where it stopped; the message then starts on a fresh line.
    if (shown) std::fputc('\n', stderr);
}

void ProgressBar::update(int64_t framesDone, bool inputDone, int64_t inputFrames) {
    // Stored before the early returns, so that finish shows the final counts even when the last
    // redraw was skipped.
    lastFrames = framesDone;
    lastInputDone = inputDone;
    lastInputFrames = inputFrames;
    if (!enabled) return;
    const auto now = Clock::now();
    if (now - started < kQuietStart || now - lastDrawn < kRedrawEvery) return;
    lastDrawn = now;
    draw(framesDone, inputDone, inputFrames, false);
}

void ProgressBar::finish() {
    if (shown) {
        draw(lastFrames, lastInputDone, lastInputFrames, true);
        std::fputc('\n', stderr);
        // Keeps the destructor from writing a second newline.
        shown = false;
    }
}

void ProgressBar::draw(int64_t framesDone, bool inputDone, int64_t inputFrames, bool last) {
    // Input and tail each fill their share of the bar; a tail that ends early completes it.
    const double input = static_cast<double>(inputDone ? inputFrames : std::max(expectedInput, framesDone));
    // With 480000 input frames and a tail limit of 1440000, the end of the input stands at 25%,
    // which fills 7 of 30 cells.
    const double total = input + static_cast<double>(tailCap);
    double fraction = total > 0 ? static_cast<double>(framesDone) / total : 0.0;
    if (last) fraction = 1.0;
    // Whole blocks can carry framesDone past the total; uncapped, kBarWidth - filled would go
    // negative and become a huge size.
    fraction = std::min(1.0, fraction);
    const int filled = static_cast<int>(fraction * kBarWidth);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kBarWidth - filled), '-');
    const double seconds = static_cast<double>(framesDone) / rate;
    const char* phase = last ? "done" : inputDone ? "ringing out" : "rendering";
    // The carriage return overwrites the old line, and the padded phase wipes out a longer word
    // before it.
    std::fprintf(stderr, "\r[%s] %3d%%  %7.1f s  %-12s", bar.c_str(), static_cast<int>(fraction * 100),
                 seconds, phase);
    std::fflush(stderr);
    shown = true;
}

}  // namespace vrender
