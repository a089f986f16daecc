/*
 * Carries audio from a file or the test phrase through a plug-in into a new sound file, block by
 * block. Paths, input and plug-in are checked and the settings applied before the output is
 * opened, so most errors surface before any audio is processed. The loop reads a block, routes it
 * to the plug-in's inputs, processes it and writes the result; after the input ends it feeds
 * silence until the tail fades or reaches its limit. The output is committed only after the loop
 * has finished, so an exception on the way leaves the target as it was.
 */
#include "RenderCommand.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "AudioSource.h"
#include "Errors.h"
#include "OutputFile.h"
#include "PluginControls.h"
#include "ProgressBar.h"
#include "ResampledSource.h"
#include "SoundFileSource.h"
#include "TestPhrase.h"
#include "host/LoadedPlugin.h"

namespace vrender {

namespace {

constexpr int kMaxChannels = 64;

std::string channelsText(int n) { return std::to_string(n) + (n == 1 ? " channel" : " channels"); }

std::string secondsText(int64_t frames, int rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(frames) / rate);
    return text;
}

// Buffers in the plug-in's channel layout, one block long.
struct Channels {
    // `pointers` refers to the storage in `data`: resizing these vectors, or copying the struct,
    // would leave pointers to the wrong buffers.
    std::vector<std::vector<float>> data;
    std::vector<float*> pointers;
    Channels(int count, size_t frames) : data(static_cast<size_t>(count), std::vector<float>(frames)) {
        for (auto& d : data) pointers.push_back(d.data());
        // Never hand the plug-in a null channel array, even with no channels.
        if (pointers.empty()) pointers.push_back(nullptr);
    }
    float** array() { return pointers.data(); }
    // Counted from `data`, since `pointers` holds one null entry even when there are no channels.
    size_t count() const { return data.size(); }
};

// Spreads one block of interleaved file frames over the plug-in's inputs: a mono file feeds every
// input, a stereo file its two, and a plug-in with one input gets the mix of both.
void routeInput(const std::vector<float>& file, int fileChannels, size_t got, Channels& inputs) {
    const size_t frames = inputs.count() ? inputs.data[0].size() : 0;
    for (size_t k = 0; k < inputs.count(); ++k) {
        float* in = inputs.data[k].data();
        for (size_t f = 0; f < frames; ++f) {
            // Covers the rest of a short last block and whole tail blocks. The file buffer still
            // holds older samples there, which must not be played again.
            if (f >= got) {
                in[f] = 0.0f;
            } else if (fileChannels == 1) {
                in[f] = file[f];
            } else if (inputs.count() == 1) {
                // Halving keeps the mix of two full-scale channels within full scale: 0.8 and 0.4
                // give 0.6.
                in[f] = 0.5f * (file[2 * f] + file[2 * f + 1]);
            } else {
                // Any input after the second also gets the file's second channel.
                in[f] = file[2 * f + (k < 1 ? 0 : 1)];
            }
        }
    }
}

void warnIfShort(SoundFileSource& file, const std::string& path) {
    const std::string why = file.shortfall();
    if (why.empty()) return;
    // Flushed first so that the warning follows the lines already printed when both streams go to
    // one place.
    std::fflush(stdout);
    std::fprintf(stderr, "vesperine-render: warning: input '%s' is cut short: %s\n", path.c_str(),
                 why.c_str());
}

void checkChannels(const AEffect& effect, const std::string& pluginPath) {
    if (!effect.processReplacing)
        throw ToolError("'" + pluginPath + "' offers no processReplacing: it cannot process 32-bit audio");
    // No inputs is fine, as for an instrument, but at least one output is required: the render
    // loop divides by the number of outputs.
    if (effect.numOutputs < 1 || effect.numOutputs > kMaxChannels || effect.numInputs < 0 ||
        effect.numInputs > kMaxChannels)
        throw ToolError("'" + pluginPath + "' has " + std::to_string(effect.numInputs) + " inputs and " +
                        std::to_string(effect.numOutputs) + " outputs; this host renders 1 to 64 outputs");
}

}  // namespace

void runRender(const RenderOptions& options, const std::string& pluginPath) {
    // Everything that could lose a file is checked before any work, and again at the end.
    std::vector<ReadFile> reads = {{"plug-in", pluginPath}};
    if (!options.phrase) reads.push_back({"input", options.inputPath});
    checkOutputPath(options.outputPath, reads, options.replace);
    std::unique_ptr<SoundFileSource> file;
    if (!options.phrase) {
        file = std::make_unique<SoundFileSource>(options.inputPath);
        // routeInput knows only one or two interleaved channels.
        if (file->channels() > 2)
            throw ToolError("input '" + options.inputPath + "' has " + channelsText(file->channels()) +
                            "; give a mono or stereo file");
    }
    // An explicit rate wins, then the file's own, then that of the phrase.
    const int rate = options.rate > 0 ? options.rate : file ? file->sampleRate() : kPhraseRate;
    std::unique_ptr<AudioSource> generated;
    std::unique_ptr<ResampledSource> resampled;
    // Borrowed from whichever owner above is filled; `file` stays set beside a resampler because
    // the shortfall is asked of it later.
    AudioSource* source = nullptr;
    if (!file) {
        generated = std::make_unique<MemorySource>(synthesizeTestPhrase(rate, options.tempo), 2, rate);
        source = generated.get();
    } else if (file->sampleRate() != rate) {
        resampled = std::make_unique<ResampledSource>(*file, rate);
        source = resampled.get();
    } else {
        source = file.get();
    }

    vhost::LoadedPlugin plugin(pluginPath);
    const AEffect& effect = *plugin.effect;
    checkChannels(effect, pluginPath);
    std::printf("plug-in  %s: %s %d\n", pluginPath.c_str(), requestText(plugin, effGetEffectName).c_str(),
                static_cast<int>(effect.version));
    plugin.dispatch(effOpen);
    // Rate and block size are set while the plug-in is still switched off, as VST hosts do.
    plugin.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    plugin.dispatch(effSetBlockSize, 0, options.block);
    // The program comes before the settings, because selecting it can replace parameter values.
    if (!options.program.empty()) {
        const int number = selectProgram(plugin, options.program);
        std::printf("program  %d %s\n", number, programNames(plugin)[static_cast<size_t>(number)].c_str());
    }
    for (const auto& setting : options.settings) {
        const int index = applySetting(plugin, setting);
        std::printf("set      %s = %s\n", requestText(plugin, effGetParamName, index).c_str(),
                    displayWithUnit(plugin, index).c_str());
    }

    const int outputs = effect.numOutputs;
    const int format = chooseOutputFormat(options.outputPath, options.encoding, outputs, rate);
    if (file)
        std::printf("input    %s: %s at %d Hz%s, %s\n", options.inputPath.c_str(),
                    channelsText(file->channels()).c_str(), file->sampleRate(),
                    file->expectedFrames() ? (", " + secondsText(file->expectedFrames(), file->sampleRate())).c_str()
                                           : "",
                    formatDescription(file->format()).c_str());
    else
        std::printf("input    built-in test phrase: 2 channels at %d Hz, %s\n", rate,
                    secondsText(source->expectedFrames(), rate).c_str());
    std::fflush(stdout);

    plugin.dispatch(effMainsChanged, 0, 1);
    const intptr_t reportedTail = plugin.dispatch(effGetTailSize);
    // Without a reported size the limit is 30 seconds, 1440000 frames at 48000 Hz. With the tail
    // turned off it is 0 and the output is as long as the input.
    const int64_t tailCap = !options.tail ? 0
                            : reportedTail > 0 ? static_cast<int64_t>(reportedTail)
                                               : static_cast<int64_t>(kUnreportedTailSeconds * rate);
    // -90 dB is an amplitude of about 0.0000316.
    const float threshold = static_cast<float>(std::pow(10.0, kTailThresholdDb / 20.0));
    const int64_t quietFrames = static_cast<int64_t>(kQuietSeconds * rate);

    OutputFile output(options.outputPath, format, outputs, rate, options.replace);
    const size_t block = static_cast<size_t>(options.block);
    const int fileChannels = source->channels();
    std::vector<float> fileBlock(block * static_cast<size_t>(fileChannels));
    Channels inputs(effect.numInputs, block), outs(outputs, block);
    std::vector<float> frame(static_cast<size_t>(outputs));
    std::vector<float> ready, pending;  // interleaved frames to write, and quiet tail frames held back

    auto& clock = vhost::hostClock();
    clock.play(rate, options.tempo);
    ProgressBar progress(source->expectedFrames(), tailCap, rate);

    // Positions count frames from the start of the render. inputFrames means nothing until
    // inputEnded is set, and lastLoud = -1 says that no loud tail frame has been seen.
    int64_t position = 0, inputFrames = 0, written = 0, lastLoud = -1;
    bool inputEnded = false;
    for (;;) {
        size_t got = 0;
        if (!inputEnded) {
            got = source->read(fileBlock.data(), block);
            // A short read marks the end. With blocks of 512 and 1000 frames of input, the second
            // read gives 488 and inputFrames becomes 512 + 488 = 1000. An input that fills its
            // last block ends on a further read of 0.
            if (got < block) {
                inputEnded = true;
                inputFrames = position + static_cast<int64_t>(got);
                if (file) warnIfShort(*file, options.inputPath);
            }
        }
        routeInput(fileBlock, fileChannels, got, inputs);
        // Done before processing, so that the clock stands at the first frame of this block.
        clock.moveTo(static_cast<double>(position));
        plugin.process(inputs.array(), outs.array(), static_cast<int32_t>(block));

        const int64_t limit = !inputEnded ? std::numeric_limits<int64_t>::max() : inputFrames + tailCap;
        ready.clear();
        // The plug-in always processes a full block, but frames at or beyond the limit are dropped
        // here.
        for (size_t f = 0; f < block && position + static_cast<int64_t>(f) < limit; ++f) {
            const int64_t at = position + static_cast<int64_t>(f);
            bool loud = false;
            for (size_t c = 0; c < frame.size(); ++c) {
                frame[c] = outs.data[c][f];
                // Written as a negated "less than" so that a NaN counts as loud and is not taken
                // for silence.
                loud = loud || !(std::fabs(frame[c]) < threshold);
            }
            // Only tail frames are held back; quiet passages within the input are written as they
            // are.
            if (inputEnded && at >= inputFrames && !loud) {
                pending.insert(pending.end(), frame.begin(), frame.end());
                continue;
            }
            if (inputEnded && at >= inputFrames) lastLoud = at;
            // A loud frame shows that the quiet before it was a gap in the tail, so the held
            // frames go out first, in order. Those still pending when the loop ends are never
            // written, which trims the closing silence.
            ready.insert(ready.end(), pending.begin(), pending.end());
            pending.clear();
            ready.insert(ready.end(), frame.begin(), frame.end());
        }
        const size_t readyFrames = ready.size() / frame.size();
        output.write(ready.data(), readyFrames);
        written += static_cast<int64_t>(readyFrames);
        position += static_cast<int64_t>(block);
        progress.update(position, inputEnded, inputFrames);

        if (!inputEnded) continue;
        if (position >= limit) break;
        // Silence is counted from the last loud tail frame, or from the end of the input if there
        // was none. With lastLoud = 5000 at 48000 Hz, the render stops at the first block end at
        // or after 5001 + 48000 = 53001, and 5001 frames are written.
        const int64_t quietSince = lastLoud >= inputFrames ? lastLoud + 1 : inputFrames;
        if (position - quietSince >= quietFrames) break;
    }
    plugin.dispatch(effMainsChanged, 0, 0);
    // If this throws, the progress bar's destructor ends its line before the error is reported.
    output.commit();
    progress.finish();

    std::printf("output   %s: %s at %d Hz, %s", options.outputPath.c_str(), channelsText(outputs).c_str(),
                rate, secondsText(written, rate).c_str());
    // Never negative, since every input frame is written.
    if (options.tail) std::printf(" (%s of tail)", secondsText(written - inputFrames, rate).c_str());
    std::printf(", %s\n", formatDescription(format).c_str());
}

}  // namespace vrender
