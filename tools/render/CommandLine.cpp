/*
 * Turns argv into a CommandLine or throws UsageError at the first thing it cannot accept.
 * parseCommandLine picks the subcommand from argv[1] and hands an ArgumentReader that starts at
 * argv[2] to parseInfo or parseRender. These loop over read(), which yields an option name or a
 * positional word; the option's branch then takes its value with value() or refuses one with
 * noValue() before the next read(), since the reader remembers only the latest option. Positional
 * words are judged after the loop, so options may stand before, between or after the file names.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Errors.h"
#include "OutputFile.h"

namespace vrender {

namespace {

// The --tempo error message and the help text spell these two bounds out as plain text, so they do
// not follow a change here.
constexpr double kMinTempo = 20.0;
constexpr double kMaxTempo = 999.0;
// Rates and block sizes are parsed as long and then cast to int in parseRender; these limits keep
// that cast lossless. The help text repeats them.
constexpr long kMinRate = 8000;
constexpr long kMaxRate = 384000;
constexpr long kMaxBlock = 65536;

// Whole-text numbers only: "12x" or "" are mistakes, not 12 or 0.
double parseReal(const std::string& option, const std::string& text) {
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a stale ERANGE would
    // reject a good number.
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // Each test catches something different: "" leaves end on the terminating zero and would pass
    // as 0, "12x" stops at the x, "1e999" overflows into ERANGE, and "inf" or "nan" are read
    // completely and fail only the finite test.
    if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(value))
        throw UsageError(option + " needs a number, not '" + text + "'");
    return value;
}

// Both bounds are inclusive. The base is fixed at 10, so "010" is ten and not eight; "512.5" stops
// at the point and is refused as not whole.
long parseWhole(const std::string& option, const std::string& text, long lo, long hi) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE)
        throw UsageError(option + " needs a whole number, not '" + text + "'");
    // Kept apart from the syntax check so that the message can name the range: --block 0 is a
    // whole number but lies below 1.
    if (value < lo || value > hi)
        throw UsageError(option + " must lie between " + std::to_string(lo) + " and " +
                         std::to_string(hi) + ", not " + text);
    return value;
}

// Splits at the first '=', so the text may contain further ones. "Speed=1/8d" gives {"Speed",
// "1/8d"}, "=70" is refused for its missing name, and "Speed=" passes with an empty text, since
// the value is not judged here.
ParameterSetting parseSetting(const std::string& text) {
    const auto equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        throw UsageError("--set needs NAME=TEXT, for example --set Feedback=70, not '" + text + "'");
    return {text.substr(0, equals), text.substr(equals + 1)};
}

// Walks the arguments after the subcommand: options (with "--opt value" or "--opt=value") and
// positional words, which are collected in order.
class ArgumentReader {
public:
    // Keeps the argv pointer without copying, so argv must outlive the reader. `first` is the
    // index of the first argument to read.
    ArgumentReader(int argc, char** argv, int first) : argc(argc), argv(argv), next(first) {}

    bool done() const { return next >= argc; }

    // Returns true with `name` set for an option, false with `word` set for a positional word.
    bool read(std::string& name, std::string& word) {
        // Reads argv without a bounds check, so callers test done() first.
        const std::string arg = argv[next++];
        // Forgets the text attached to the previous option; otherwise "--rate=48000 --force" would
        // make noValue() refuse --force.
        pendingValue.clear();
        hasPendingValue = false;
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            return read(name, word);
        }
        // A lone "-" is too short for an option and counts as a word. Once optionsEnded is set, a
        // name such as "-take.wav" is a word too.
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            // Only the first '=' separates name and value: "--set=Speed=1/4" becomes the option
            // "--set" with the value "Speed=1/4". Without any '=', substr(0, npos) keeps the whole
            // argument as the name.
            const auto equals = arg.find('=');
            name = arg.substr(0, equals);
            if (equals != std::string::npos) {
                pendingValue = arg.substr(equals + 1);
                // A separate flag, because the text alone cannot tell "--program=" (an empty value
                // was given) from "--program" (the value is the next argument).
                hasPendingValue = true;
            }
            return true;
        }
        word = arg;
        return false;
    }

    // Prefers the text attached with '='; otherwise it consumes the next argument, whatever that
    // looks like, so "--program --force" selects a program called "--force". Call it once per
    // option, as a second call could swallow another argument.
    std::string value(const std::string& option) {
        if (hasPendingValue) return pendingValue;
        if (next >= argc) throw UsageError(option + " needs a value");
        return argv[next++];
    }

    // Makes "--force=1" an error instead of silently dropping the "1".
    void noValue(const std::string& option) const {
        if (hasPendingValue) throw UsageError(option + " takes no value");
    }

private:
    int argc;
    char** argv;
    int next;
    bool optionsEnded = false;
    std::string pendingValue;
    bool hasPendingValue = false;
};

// Applied to argv[1] only. Behind a subcommand the bare word "help" is an ordinary positional
// word, while -h and --help still work there.
bool isHelp(const std::string& arg) { return arg == "-h" || arg == "--help" || arg == "help"; }

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    // The separator goes in only once something has been written, so an empty list gives "" and
    // two names give "pcm16, pcm24".
    for (const auto& w : words) out += (out.empty() ? "" : ", ") + w;
    return out;
}

// Accepts the plug-in as a positional word or through --plugin, but not both. When neither is
// given, pluginPath stays empty.
CommandLine parseInfo(ArgumentReader& args) {
    CommandLine line;
    line.command = Command::Info;
    std::vector<std::string> words;
    while (!args.done()) {
        std::string name, word;
        if (!args.read(name, word)) {
            words.push_back(word);
        } else if (name == "--plugin") {
            line.pluginPath = args.value(name);
        } else if (name == "-h" || name == "--help") {
            // Help wins as soon as it is met: what stands to its left has already been checked,
            // what follows is not read.
            line.command = Command::Help;
            return line;
        } else {
            throw UsageError("unknown option '" + name + "' for info");
        }
    }
    if (words.size() > 1) throw UsageError("info takes one plug-in, got " + std::to_string(words.size()));
    if (!words.empty()) {
        if (!line.pluginPath.empty()) throw UsageError("give the plug-in either as PLUGIN or with --plugin");
        line.pluginPath = words.front();
    }
    return line;
}

// Fills a RenderOptions from its defaults. An option given twice keeps its last value, except
// --set, whose settings pile up in the order typed.
CommandLine parseRender(ArgumentReader& args) {
    CommandLine line;
    line.command = Command::Render;
    // An alias into `line`, so returning `line` carries everything set through `r`.
    RenderOptions& r = line.render;
    std::vector<std::string> words;
    while (!args.done()) {
        std::string name, word;
        if (!args.read(name, word)) {
            words.push_back(word);
        } else if (name == "--plugin") {
            r.pluginPath = args.value(name);
        } else if (name == "--program") {
            r.program = args.value(name);
            // An empty program stands for the plug-in's defaults in RenderOptions, so an explicit
            // empty name would otherwise be ignored without a word.
            if (r.program.empty()) throw UsageError("--program needs a name or a number");
        } else if (name == "--set") {
            r.settings.push_back(parseSetting(args.value(name)));
        } else if (name == "--tempo") {
            r.tempo = parseReal(name, args.value(name));
            if (r.tempo < kMinTempo || r.tempo > kMaxTempo)
                throw UsageError("--tempo must lie between 20 and 999 BPM");
        } else if (name == "--rate") {
            r.rate = static_cast<int>(parseWhole(name, args.value(name), kMinRate, kMaxRate));
        } else if (name == "--block") {
            r.block = static_cast<int>(parseWhole(name, args.value(name), 1, kMaxBlock));
        } else if (name == "--no-tail") {
            args.noValue(name);
            r.tail = false;
        } else if (name == "--phrase") {
            args.noValue(name);
            r.phrase = true;
        } else if (name == "--force") {
            args.noValue(name);
            r.replace = true;
        } else if (name == "--encoding") {
            r.encoding = args.value(name);
            // Checks only that the name exists. Whether the output's type can hold that encoding
            // depends on extension, channels and rate, and is decided in chooseOutputFormat. An
            // empty value matches no name and is refused, so it cannot pass for "not given".
            const auto known = encodingNames();
            if (std::find(known.begin(), known.end(), r.encoding) == known.end())
                throw UsageError("--encoding takes " + joined(known) + ", not '" + r.encoding + "'");
        } else if (name == "-h" || name == "--help") {
            line.command = Command::Help;
            return line;
        } else {
            throw UsageError("unknown option '" + name + "' for render");
        }
    }
    // One name alone is never taken for the output: it is too often the recording itself.
    if (r.phrase) {
        if (words.size() != 1)
            throw UsageError("render --phrase takes one file name, the output: render --phrase "
                             "OUT.wav; got " + std::to_string(words.size()));
        // inputPath stays empty here. Because this runs after the loop, "render OUT.wav --phrase"
        // works as well as the other order.
        r.outputPath = words.front();
        return line;
    }
    if (words.empty()) throw UsageError("render needs an input and an output file: render IN.wav OUT.wav");
    if (words.size() == 1)
        throw UsageError("render needs an output file as well: render IN.wav OUT.wav ('" +
                         words.front() + "' is not written over); for the built-in test phrase, "
                         "render --phrase OUT.wav");
    if (words.size() > 2)
        throw UsageError("render takes an input and an output file, got " +
                         std::to_string(words.size()) + " names");
    // Exactly two words are left at this point, the input first and the output second.
    r.inputPath = words.front();
    r.outputPath = words.back();
    return line;
}

}  // namespace

CommandLine parseCommandLine(int argc, char** argv) {
    if (argc < 2) throw UsageError("no command given");
    const std::string command = argv[1];
    // With argc == 2 the reader starts at the end and done() is true at once, so a bare "info" is
    // valid and a bare "render" fails on its missing names.
    ArgumentReader args(argc, argv, 2);
    // A default CommandLine already carries Command::Help. Arguments after a help word are
    // ignored, while --version refuses them.
    if (isHelp(command)) return CommandLine{};
    if (command == "--version") {
        if (argc > 2) throw UsageError("--version takes nothing after it");
        CommandLine line;
        line.command = Command::Version;
        return line;
    }
    if (command == "info") return parseInfo(args);
    if (command == "render") return parseRender(args);
    throw UsageError("unknown command '" + command + "' (info or render)");
}

// Goes to stdout, as help that was asked for is normal output. The ranges, defaults and encoding
// names in the text are literals and must be kept in step with the constants, RenderOptions and
// the tables in OutputFile.cpp.
void printHelp() {
    std::fputs(
        "vesperine-render: a small VST 2.4 host that shows what a plug-in offers and renders\n"
        "audio files through it.\n"
        "\n"
        "Usage:\n"
        "  vesperine-render info [PLUGIN]\n"
        "  vesperine-render render IN.wav OUT.wav [options]\n"
        "  vesperine-render render --phrase OUT.wav [options]\n"
        "  vesperine-render --help | --version\n"
        "\n"
        "info    prints the plug-in's name, vendor, version, unique id, inputs and outputs,\n"
        "        flags and tail size, its programs, and its parameters with unit, current\n"
        "        display text and the display texts at the normalized values 0 and 1. A library\n"
        "        built for another processor is named as such.\n"
        "render  processes IN.wav (any format libsndfile reads; a mono file feeds both inputs)\n"
        "        at the file's own sample rate into OUT.wav, letting the echoes ring out after\n"
        "        the input ends. With --phrase it renders a built-in test phrase (plucked notes\n"
        "        and a vocal-like sweep) at 48000 Hz instead. A single file name is refused, so\n"
        "        that a recording is never taken for the output.\n"
        "\n"
        "Output: its type follows OUT's extension: .wav, .w64, .rf64, .aiff/.aif, .caf, .au\n"
        "(32-bit float), .flac (24-bit), .ogg/.oga (Vorbis), .opus, .mp3; any other name is\n"
        "refused. OUT is never the input or the plug-in, and an existing OUT is replaced only\n"
        "with --force. It is written under a temporary name beside it and renamed when\n"
        "complete; an error, a full disk or a signal removes the temporary file and leaves\n"
        "every file as it was.\n"
        "\n"
        "Options:\n"
        "  --plugin PATH          the plug-in library (also the PLUGIN of info). Default: the\n"
        "                         first of ./dist/native/vesperine.so, the build tree's\n"
        "                         dist/native/vesperine.so, ~/.vst/vesperine.so,\n"
        "                         /usr/local/lib/vst/vesperine.so, /usr/lib/vst/vesperine.so\n"
        "  --program NAME|NUMBER  select a program by its name (in any case) or number, as info\n"
        "                         lists them, before rendering; without it the plug-in keeps\n"
        "                         its defaults\n"
        "  --set NAME=VALUE       set the parameter NAME (as info shows it, in any case, or its\n"
        "                         number) to VALUE: a choice by its text in any case or by its\n"
        "                         number counted from 0 (Speed=1/8d, Speed=7), a number within\n"
        "                         the parameter's range (a Unicode minus as in -24 is fine; a\n"
        "                         number outside the range is an error, never clamped);\n"
        "                         repeatable, applied in order after --program\n"
        "  --tempo BPM            the host's tempo, 20 to 999 (default 120); the transport plays\n"
        "                         in 4/4 from position 0\n"
        "  --rate HZ              resample the input to HZ (8000 to 384000) before processing;\n"
        "                         the output is written at that rate\n"
        "  --block N              frames per processing block, 1 to 65536 (default 512)\n"
        "  --no-tail              end the output with the input instead of letting it ring out\n"
        "  --encoding NAME        the output's sample encoding instead of its type's own: pcm16,\n"
        "                         pcm24, pcm32, float or double, where the type holds it\n"
        "  --force                replace OUT when it exists\n"
        "  --phrase               render the built-in test phrase (no IN)\n"
        "  -h, --help             show this help\n"
        "  --version              show the version of vesperine-render and the plug-in project\n"
        "\n"
        "The tail ends once the output has stayed below -90 dBFS for a second, and after at\n"
        "most the plug-in's tail size (30 s for a plug-in that reports none); the output ends\n"
        "with its last sample above -90 dBFS. An input shorter than its header announces is\n"
        "rendered with a warning that tells the frames read.\n"
        "\n"
        "Examples:\n"
        "  vesperine-render info\n"
        "  vesperine-render render --phrase phrase.wav\n"
        "  vesperine-render render guitar.wav guitar-echo.wav --program \"Wide Ping Pong\"\n"
        "  vesperine-render render vocal.flac vocal-echo.flac --program 16 --set Speed=1/4 \\\n"
        "      --set Feedback=70 --tempo 96 --force\n"
        "\n"
        "Exit status: 0 on success, 1 when a file, the plug-in or a setting cannot be used,\n"
        "2 for a wrong command line, 128 + the signal's number when ended by SIGINT (130),\n"
        "SIGTERM (143), SIGHUP (129) or a closed output pipe (141).\n",
        stdout);
}

}  // namespace vrender
