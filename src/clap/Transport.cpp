/*
 * Converts the host's fixed-point beats and seconds to floating-point beats and samples, and marks
 * which results are valid. Fields whose flag is clear are not copied and keep the defaults of
 * TransportInfo.
 */
#include "clap/Transport.h"

namespace vok::clap {

namespace {

// A raw value of 3221225472 divided by 2^31 gives 1.5 beats.
double beats(clap_beattime value) { return static_cast<double>(value) / CLAP_BEATTIME_FACTOR; }

}  // namespace

TransportInfo readTransport(const clap_event_transport_t& transport, double sampleRate) {
    const uint32_t flags = transport.flags;
    TransportInfo info;
    info.playing = (flags & CLAP_TRANSPORT_IS_PLAYING) != 0;
    info.recording = (flags & CLAP_TRANSPORT_IS_RECORDING) != 0;
    info.cycleActive = (flags & CLAP_TRANSPORT_IS_LOOP_ACTIVE) != 0;
    // A tempo at or below 1 BPM, or no number, is judged where the tempo is used.
    if (flags & CLAP_TRANSPORT_HAS_TEMPO) {
        info.tempoValid = true;
        info.tempo = transport.tempo;
    }
    // Hosts count the beats timeline in quarter notes.
    if (flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE) {
        info.ppqPosValid = true;
        info.ppqPos = beats(transport.song_pos_beats);
        info.barsValid = true;
        info.barStartPos = beats(transport.bar_start);
        // The loop is read in beats, so an active loop without a beats timeline sets cycleActive
        // but not cyclePosValid.
        if (info.cycleActive) {
            info.cyclePosValid = true;
            info.cycleStartPos = beats(transport.loop_start_beats);
            info.cycleEndPos = beats(transport.loop_end_beats);
        }
    }
    if (flags & CLAP_TRANSPORT_HAS_SECONDS_TIMELINE) {
        // Two seconds arrive as 4294967296, which at 48000 Hz gives sample 96000.
        info.samplePos =
            static_cast<double>(transport.song_pos_seconds) / CLAP_SECTIME_FACTOR * sampleRate;
    }
    // A zero in either half counts as no time signature, even with the flag set.
    if ((flags & CLAP_TRANSPORT_HAS_TIME_SIGNATURE) && transport.tsig_num > 0 &&
        transport.tsig_denom > 0) {
        info.timeSigValid = true;
        info.timeSigNumerator = transport.tsig_num;
        info.timeSigDenominator = transport.tsig_denom;
    }
    return info;
}

}  // namespace vok::clap
