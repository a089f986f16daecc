/*
 * Builds the phrase by adding voices into one stereo buffer of doubles: six plucked strings first,
 * then a vocal sweep. The voices may overlap and exceed 1.0 while they are summed, because the
 * level is set once at the end from the measured peak. The same rate and tempo give the same noise
 * sequence, as the generator starts from a fixed state.
 */
#include "TestPhrase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vrender {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Stereo {
    std::vector<double> left, right;
    explicit Stereo(size_t frames) : left(frames), right(frames) {}
    size_t frames() const { return left.size(); }
};

// A reproducible noise burst excites each string.
struct Noise {
    uint32_t state = 0x2545F491u;
    // The top 24 bits of the state, divided by 2^23 and shifted down by one, give a value from -1
    // up to but not including 1.
    double next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }
};

// Karplus-Strong string: a noise-filled delay line of one period, averaged as it recirculates.
void pluck(Stereo& out, int rate, double start, double frequency, double length, double pan,
           Noise& noise) {
    // The delay is a whole number of samples, so pitch is rounded: 48000 Hz / 220 Hz = 218.18
    // becomes 218 samples, about 220.2 Hz.
    const size_t period = static_cast<size_t>(std::lround(rate / frequency));
    std::vector<double> line(period);
    double smooth = 0.0;
    for (double& s : line) {
        // A one-pole low-pass takes the edge off the noise, which softens the attack.
        smooth = 0.6 * smooth + 0.4 * noise.next();
        s = smooth;
    }
    const size_t first = static_cast<size_t>(start * rate);
    const size_t count = static_cast<size_t>(length * rate);
    const size_t fade = static_cast<size_t>(0.05 * rate);
    // Equal-power panning: the squares of the two gains add up to 1. A pan of 0.3 gives about 0.89
    // left and 0.45 right.
    const double gainL = std::cos(pan * kPi / 2), gainR = std::sin(pan * kPi / 2);
    for (size_t i = 0; i < count && first + i < out.frames(); ++i) {
        const size_t at = i % period;
        const double value = line[at];
        // Two factors of 0.4985 sum to 0.997, so the string loses a little on each pass, and high
        // frequencies fade first through the averaging.
        line[at] = 0.4985 * (value + line[(at + 1) % period]);
        // The last 50 ms ramp down linearly, so a string that is still ringing does not end in a
        // click.
        const double release = i + fade > count ? static_cast<double>(count - i) / fade : 1.0;
        out.left[first + i] += gainL * value * release;
        out.right[first + i] += gainR * value * release;
    }
}

// A sung vowel: additive harmonics of a gliding, vibrating voice weighted by three formants
// that move from "ah" to "ee".
void vocalSweep(Stereo& out, int rate, double start, double length) {
    const double fromHz = 196.0, toHz = 293.66;
    const double formantsAh[3] = {800.0, 1150.0, 2900.0};
    const double formantsEe[3] = {300.0, 2250.0, 3000.0};
    const double bandwidths[3] = {90.0, 110.0, 160.0};
    const double weights[3] = {1.0, 0.6, 0.3};
    // Sized for the top of the glide: at 48000 Hz, 21600 / 293.66 gives 73 harmonics.
    const int harmonics = static_cast<int>(0.45 * rate / toHz);
    std::vector<double> phase(static_cast<size_t>(harmonics) + 1, 0.0);
    const size_t first = static_cast<size_t>(start * rate);
    const size_t count = static_cast<size_t>(length * rate);
    for (size_t i = 0; i < count && first + i < out.frames(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double x = t / length;
        // The glide reaches its target at x = 0.625 and holds it from there on.
        const double glide = fromHz * std::pow(toHz / fromHz, std::min(1.0, x * 1.6));
        const double vibrato = 1.0 + 0.012 * std::min(1.0, t / 0.25) * std::sin(2 * kPi * 5.5 * t);
        const double f0 = glide * vibrato;
        const double attack = std::min(1.0, t / 0.06);
        const double release = std::min(1.0, (length - t) / 0.15);
        const double envelope = 0.5 - 0.5 * std::cos(kPi * std::min(attack, release));
        double sample = 0.0;
        for (int k = 1; k <= harmonics; ++k) {
            const double f = k * f0;
            // The phase accumulates from the momentary frequency, which keeps the sine continuous
            // while pitch moves. It advances before the skip below, so a harmonic that drops out
            // resumes in step.
            phase[static_cast<size_t>(k)] += 2 * kPi * f / rate;
            // Vibrato can lift the highest harmonics past the limit: 73 * 293.66 * 1.012 is about
            // 21694 Hz, above 21600.
            if (f > 0.45 * rate) continue;
            double level = 0.0;
            for (int n = 0; n < 3; ++n) {
                const double formant = formantsAh[n] + (formantsEe[n] - formantsAh[n]) * x;
                const double d = (f - formant) / bandwidths[n];
                // A resonance curve: full weight at the formant's centre, half of it one bandwidth
                // away.
                level += weights[n] / (1.0 + d * d);
            }
            sample += level / k * std::sin(phase[static_cast<size_t>(k)]);
        }
        out.left[first + i] += envelope * sample;
        out.right[first + i] += envelope * sample;
    }
}

}  // namespace

std::vector<float> synthesizeTestPhrase(int rate, double tempo) {
    const double beat = 60.0 / tempo;
    // Eight beats: at tempo 120 a beat lasts 0.5 s, so 48000 Hz gives 192000 frames.
    Stereo phrase(static_cast<size_t>(8 * beat * rate));
    Noise noise;
    // An A minor arpeggio in eighths, panned from side to side, then a rest for the echoes.
    const double notes[] = {220.0, 261.63, 329.63, 440.0, 329.63, 261.63};
    // The notes share one noise generator, so each string starts from different noise. The last
    // begins at beat 2.5 and ends at 4.1, slightly under the sweep.
    for (int i = 0; i < 6; ++i)
        pluck(phrase, rate, i * beat / 2, notes[i], 1.6 * beat, i % 2 ? 0.7 : 0.3, noise);
    vocalSweep(phrase, rate, 4 * beat, 1.5 * beat);

    double peak = 0.0;
    for (size_t i = 0; i < phrase.frames(); ++i)
        peak = std::max({peak, std::fabs(phrase.left[i]), std::fabs(phrase.right[i])});
    // A silent phrase gets gain 0 instead of a division by zero.
    const double gain = peak > 0.0 ? 0.5 / peak : 0.0;
    std::vector<float> interleaved(2 * phrase.frames());
    for (size_t i = 0; i < phrase.frames(); ++i) {
        interleaved[2 * i] = static_cast<float>(phrase.left[i] * gain);
        interleaved[2 * i + 1] = static_cast<float>(phrase.right[i] * gain);
    }
    return interleaved;
}

}  // namespace vrender
