/*
 * Converts audio by letting libsamplerate pull its input through a callback. read asks the
 * converter for output frames, the converter calls supply when it runs short, and supply refills
 * buffer from the wrapped source. An exception raised there is parked in failure until the C
 * library has returned to read, which rethrows it.
 */
#include "ResampledSource.h"

#include <cmath>
#include <string>

#include "Errors.h"

namespace vrender {

namespace {
constexpr size_t kSupplyFrames = 4096;
}

ResampledSource::ResampledSource(AudioSource& source, int newRate)
    : input(source),
      rate(newRate),
      ratio(static_cast<double>(newRate) / source.sampleRate()),
      buffer(kSupplyFrames * static_cast<size_t>(source.channels())) {
    if (!src_is_valid_ratio(ratio))
        throw ToolError("cannot resample from " + std::to_string(source.sampleRate()) + " Hz to " +
                        std::to_string(newRate) + " Hz: the ratio is out of range");
    int error = 0;
    state = src_callback_new(&ResampledSource::supply, SRC_SINC_BEST_QUALITY, source.channels(),
                             &error, this);
    if (!state) throw ToolError(std::string("cannot set up the resampler: ") + src_strerror(error));
}

ResampledSource::~ResampledSource() { src_delete(state); }

// Scales the wrapped source's estimate: 44100 frames going from 44100 Hz to 48000 Hz become 48000,
// and 0 stays 0.
int64_t ResampledSource::expectedFrames() const {
    return static_cast<int64_t>(std::llround(static_cast<double>(input.expectedFrames()) * ratio));
}

long ResampledSource::supply(void* self, float** data) {
    auto& me = *static_cast<ResampledSource*>(self);
    *data = me.buffer.data();
    try {
        return static_cast<long>(me.input.read(me.buffer.data(), kSupplyFrames));
    } catch (...) {
        me.failure = std::current_exception();
        // Zero frames means end of input to the converter, which makes it return to read.
        return 0;
    }
}

size_t ResampledSource::read(float* interleaved, size_t frames) {
    size_t done = 0;
    while (done < frames) {
        const long got = src_callback_read(state, ratio, static_cast<long>(frames - done),
                                           interleaved + done * static_cast<size_t>(channels()));
        // Tested before got, since a failed supply otherwise looks like an ordinary end of input.
        if (failure) std::rethrow_exception(failure);
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    if (const int error = src_error(state))
        throw ToolError(std::string("resampling failed: ") + src_strerror(error));
    return done;
}

}  // namespace vrender
