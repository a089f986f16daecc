#!/usr/bin/env bash
# Tests of the host-side tools through real files: vesperine-render's info and render against
# the library driven directly, every error path with its exit status and message, installation,
# and the Debian packages as dpkg-deb sees them, the ARM renderers run under qemu-user in the
# boards' roots (BOARDS/<triplet>/root, from tools/package/fetch-render-sysroot.sh).
#
# Usage: tests/tools/run-tests.sh --render BIN --check BIN --plugin LIB --dist DIR
#                                 --packages DIR --boards DIR --version X.Y.Z --glibc X.Y
#                                 --make 'MAKE COMMAND'
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
while [ $# -gt 0 ]; do
    case "$1" in
        --render) render=$(realpath "$2") ;;
        --check) check=$(realpath "$2") ;;
        --plugin) plugin=$(realpath "$2") ;;
        --dist) dist=$(realpath "$2") ;;
        --packages) packages=$(realpath "$2") ;;
        --boards) boards=$(realpath "$2") ;;
        --version) version=$2 ;;
        --glibc) glibc=$2 ;;
        --make) make_command=$2 ;;
        *) echo "run-tests: unknown argument $1" >&2; exit 2 ;;
    esac
    shift 2
done
for v in render check plugin dist packages boards version glibc make_command; do
    if [ -z "${!v:-}" ]; then echo "run-tests: --${v%_command} is missing" >&2; exit 2; fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$root/tests/support/cases.sh"
want_out() { grep -qF -- "$1" <<<"$out" || why "stdout lacks '$1'; stdout was:"$'\n'"$out"; }
want_out_line() { grep -qE -- "$1" <<<"$out" || why "no stdout line matches /$1/; stdout was:"$'\n'"$out"; }
want_err() { grep -qF -- "$1" <<<"$err" || why "stderr lacks '$1'; stderr was: $err"; }
# A field of `render_check describe`.
field() { "$check" describe "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"; }

# ---------------------------------------------------------------- fixtures
"$check" write-input "$tmp/stereo48k.wav" 2 48000 3 float
"$check" write-input "$tmp/mono44k.wav" 1 44100 2 float
"$check" write-input "$tmp/mono16bit.wav" 1 44100 1 pcm16
"$check" write-input "$tmp/three.wav" 3 48000 1 float
echo "this is not audio" >"$tmp/text.wav"
echo "this is not a library" >"$tmp/text.so"
mkdir -p "$tmp/folder.wav"
cc -shared -fPIC -o "$tmp/null-record.so" "$root/tests/tools/support/fake_plugin.c" -DNULL_RECORD
cc -shared -fPIC -o "$tmp/bad-magic.so" "$root/tests/tools/support/fake_plugin.c"
libm=$(ldd "$render" | awk '$1 == "libm.so.6" { print $3 }')

# ---------------------------------------------------------------- help and info
test_help() {
    run "$render" --help
    want_rc 0 || return 1
    local piece
    for piece in "info [PLUGIN]" "render IN.wav OUT.wav" "render --phrase OUT.wav" "--plugin PATH" \
                 "--program NAME|NUMBER" "--set NAME=VALUE" "--tempo BPM" "--rate HZ" "--block N" \
                 "--no-tail" "--encoding NAME" "--force" "-h, --help" "--version" \
                 "A single file name is refused" "never clamped" ".flac (24-bit)" "SIGTERM (143)" \
                 "Examples:" "vesperine-render render guitar.wav"; do
        want_out "$piece" || return 1
    done
    run "$render" render --help
    want_rc 0 && want_out "--no-tail"
}

# One version for the tool, the plug-in and the packages.
test_version() {
    run "$render" --version
    want_rc 0 && want_out "vesperine-render $version (Vesperine "
}

test_info() {
    run "$render" info "$plugin"
    want_rc 0 || return 1
    local line
    for line in "Name           Vesperine" "Vendor         KORRIDANE" "Product        Vesperine" \
                "Version        1100" "Unique ID      QZVR (0x515A5652)" "VST version    2400" \
                "Category       effect" "Inputs         2" "Outputs        2" \
                "Flags          0x30 (processReplacing, program chunks)" "Initial delay  0 frames" \
                "Tail size      529200 frames (12.0 s at 44100 Hz)" "Programs (33)" \
                "Parameters (22)"; do
        want_out "$line" || return 1
    done
    local row
    for row in '^ +0  Init$' '^ +2  Wide Ping Pong$' '^ +23  Future R&B Silk$' '^ +32  Pad Smear$' \
               '^ +0  Output +dB +0\.0 +-24\.0 +12\.0$' '^ +1  Effect +Clean +Clean +Ghost$' \
               '^ +2  Mode +Single +Single +Link$' '^ +3  Mix +% +50 +0 +100$' \
               '^ +9  Filter Sweep +% +0 +0 +100$' '^ +20  Speed +1/8D +1/32 +1/2$' \
               '^ +21  Feedback +% +45 +0 +100$'; do
        want_out_line "$row" || return 1
    done
}

# Run from the tree, info finds dist/native/vesperine.so by itself.
test_info_default_plugin() {
    run bash -c "cd '$root' && '$render' info"
    want_rc 0 && want_out "Plug-in        dist/native/vesperine.so"
}

# ---------------------------------------------------------------- render equals the library
# equal NAME INPUT "RENDER OPTIONS" "CHECK OPTIONS"
equal_count=0
equal() {
    local input=$1 render_options=$2 check_options=$3 output="$tmp/equal-$((++equal_count)).wav"
    # shellcheck disable=SC2086
    eval "run \"\$render\" render \"\$input\" \"\$output\" --plugin \"\$plugin\" $render_options"
    want_rc 0 || return 1
    [ -z "$err" ] || why "a render without a terminal printed on stderr: $err" || return 1
    # shellcheck disable=SC2086
    eval "run \"\$check\" compare \"\$plugin\" \"\$input\" \"\$output\" $check_options"
    want_rc 0 && want_out "identical"
}

equal_cases=(
    "defaults, stereo 48 kHz|stereo48k.wav||--then-quiet 1 --tail-cap 576000"
    "program by name, text entry, tempo, odd block, mono fed to both inputs|mono44k.wav|--program 'Wide Ping Pong' --block 100 --tempo 93 --set Speed=1/4 --set Feedback=70|--program 2 --block 100 --tempo 93 --text 20=1/4 --text 21=70 --then-quiet 1 --tail-cap 529200"
    "program by number, parameter by number, no tail|stereo48k.wav|--program 28 --block 64 --set 3=80 --no-tail|--program 28 --block 64 --text 3=80"
    "program name in other case, Link voicings, block of 1|mono44k.wav|--program 'pad smear' --block 1 --no-tail|--program 32 --block 1"
    "choice by name, tempo-synced voicings|stereo48k.wav|--program 'Sweep Throw' --set 'Effect=Rota' --set Mix=60 --tempo 140 --block 333|--program 8 --text 1=Rota --text 3=60 --tempo 140 --block 333 --then-quiet 1 --tail-cap 576000"
    "choices in other case and by number, Unicode minus, unit|stereo48k.wav|--set Effect=2 --set mode=single --set Speed=1/2t --set 'Output=−6' --set 'Feedback=70 %' --no-tail|--text 1=Tape --text 2=Single --text 20=1/2T --text 0=-6 --text 21=70"
)
for entry in "${equal_cases[@]}"; do
    IFS='|' read -r name input render_options check_options <<<"$entry"
    case_ "render equals the library driven directly: $name" \
        equal "$tmp/$input" "$render_options" "$check_options"
done

# ---------------------------------------------------------------- tail, formats, rates, phrase
test_tail_lengths() {
    local in_frames=$((3 * 48000))
    run "$render" render "$tmp/stereo48k.wav" "$tmp/no-tail.wav" --plugin "$plugin" --no-tail
    want_rc 0 || return 1
    [ "$(field "$tmp/no-tail.wav" frames)" -eq $in_frames ] || why "--no-tail changed the length" || return 1
    run "$render" render "$tmp/stereo48k.wav" "$tmp/tail.wav" --plugin "$plugin" --program "Ghost Choir"
    want_rc 0 || return 1
    local frames last
    frames=$(field "$tmp/tail.wav" frames)
    last=$(field "$tmp/tail.wav" last)
    [ "$frames" -gt $in_frames ] || why "no tail: $frames frames" || return 1
    [ "$frames" -le $((in_frames + 576000)) ] || why "tail longer than the plug-in's tail size" || return 1
    awk -v l="$last" 'BEGIN { exit !(l >= 3.1622e-05) }' || why "the output ends with a quiet sample ($last)"
}

# The output's encoding follows its type, not the input's: float WAV unless asked otherwise.
test_encoding_follows_output() {
    run "$render" render "$tmp/mono16bit.wav" "$tmp/from16.wav" --plugin "$plugin" --no-tail
    want_rc 0 || return 1
    local d
    d=$("$check" describe "$tmp/from16.wav")
    grep -q "channels=2 rate=44100 frames=44100 major=wav subtype=32 bit float" <<<"$d" || why "got $d" || return 1
    run "$render" render "$tmp/mono16bit.wav" "$tmp/pcm16.wav" --plugin "$plugin" --no-tail --encoding pcm16
    want_rc 0 || return 1
    d=$("$check" describe "$tmp/pcm16.wav")
    grep -q "channels=2 rate=44100 frames=44100 major=wav subtype=Signed 16 bit PCM" <<<"$d" || why "got $d"
}

# An MP3 input once gave a WAV in MP3's encoding, which libsndfile refused to write.
test_mp3_into_wav() {
    run "$render" render "$tmp/stereo48k.wav" "$tmp/song.mp3" --plugin "$plugin" --no-tail
    want_rc 0 || return 1
    run "$render" render "$tmp/song.mp3" "$tmp/from-mp3.wav" --plugin "$plugin" --no-tail
    want_rc 0 || return 1
    local d
    d=$("$check" describe "$tmp/from-mp3.wav")
    grep -q "channels=2 rate=48000 .*major=wav subtype=32 bit float" <<<"$d" || why "got $d"
}

# At 96 kHz the tail may run for 12 s of 96 kHz frames, not of 44.1 kHz ones: Feedback 80 %
# rings for about 11 s, where a cap at 44.1 kHz frames cut it after 5.51 s.
test_tail_follows_the_rate() {
    run "$render" render "$tmp/stereo48k.wav" "$tmp/tail96k.wav" --plugin "$plugin" --rate 96000 \
        --set Feedback=80
    want_rc 0 || return 1
    local tail_frames=$(($(field "$tmp/tail96k.wav" frames) - 3 * 96000))
    [ "$tail_frames" -gt $((8 * 96000)) ] && [ "$tail_frames" -le $((12 * 96000)) ] ||
        why "tail of $tail_frames frames at 96 kHz"
}

# libsndfile reads what a cut file holds; the header announced more.
test_truncated_input_warns() {
    head -c 300000 "$tmp/stereo48k.wav" >"$tmp/cut.wav"
    run "$render" render "$tmp/cut.wav" "$tmp/from-cut.wav" --plugin "$plugin" --no-tail
    want_rc 0 || return 1
    want_err "warning: input '$tmp/cut.wav' is cut short: its header announces 1152000 bytes of audio, the file holds 299912; 37489 frames were read" || return 1
    [ "$(field "$tmp/from-cut.wav" frames)" -eq 37489 ] || why "not the frames read"
}

test_extension_selects_container() {
    run "$render" render "$tmp/stereo48k.wav" "$tmp/out.flac" --plugin "$plugin" --no-tail
    want_rc 0 || return 1
    want_out "FLAC" || return 1
    local d
    d=$("$check" describe "$tmp/out.flac")
    grep -q "channels=2 rate=48000 frames=144000 major=flac subtype=Signed 24 bit PCM" <<<"$d" || why "got $d"
}

test_rate_resamples() {
    run "$render" render "$tmp/stereo48k.wav" "$tmp/44k.wav" --plugin "$plugin" --rate 44100 --no-tail
    want_rc 0 || return 1
    local frames
    [ "$(field "$tmp/44k.wav" rate)" -eq 44100 ] || why "rate is not 44100" || return 1
    frames=$(field "$tmp/44k.wav" frames)
    [ "$frames" -ge 132298 ] && [ "$frames" -le 132302 ] || why "$frames frames, expected about 132300"
}

test_builtin_phrase() {
    run "$render" render --phrase "$tmp/phrase.wav" --plugin "$plugin"
    want_rc 0 && want_out "built-in test phrase" || return 1
    local d
    d=$("$check" describe "$tmp/phrase.wav")
    grep -q "channels=2 rate=48000 " <<<"$d" && grep -q "subtype=32 bit float" <<<"$d" || why "got $d" || return 1
    [ "$(field "$tmp/phrase.wav" frames)" -gt $((4 * 48000)) ] || why "phrase shorter than two bars" || return 1
    awk -v p="$(field "$tmp/phrase.wav" peak)" 'BEGIN { exit !(p > 0.1) }' || why "phrase is nearly silent" || return 1
    # Two bars at 60 BPM last 8 seconds, at the rate asked for.
    run "$render" render --phrase "$tmp/slow.wav" --plugin "$plugin" --tempo 60 --rate 44100 --no-tail
    want_rc 0 || return 1
    [ "$(field "$tmp/slow.wav" frames)" -eq $((8 * 44100)) ] || why "phrase at 60 BPM is not 8 s at 44100 Hz"
}

test_replaces_existing_output() {
    echo old >"$tmp/replace.wav"
    run "$render" render "$tmp/mono44k.wav" "$tmp/replace.wav" --plugin "$plugin" --no-tail --force
    want_rc 0 || return 1
    [ "$(field "$tmp/replace.wav" frames)" -eq 88200 ] || why "output not replaced" || return 1
    ! compgen -G "$tmp/replace.wav.tmp-*" >/dev/null || why "temporary file left behind"
}

case_ "--help shows every option and an example" test_help
case_ "info shows identity, programs and the parameter table" test_info
case_ "--version prints the project's version, the packages' one" test_version
case_ "info finds the plug-in of the tree by default" test_info_default_plugin
case_ "the tail rings out and ends on its last sample above -90 dBFS; --no-tail keeps the length" test_tail_lengths
case_ "a 16-bit input gives a float WAV; --encoding pcm16 a 16-bit one" test_encoding_follows_output
case_ "an MP3 input renders into a float WAV" test_mp3_into_wav
case_ "at 96 kHz the tail rings out for longer than 12 s of 44.1 kHz frames" test_tail_follows_the_rate
case_ "a truncated WAV renders what it holds, with a warning that tells the frames read" test_truncated_input_warns
case_ "an output name ending in .flac writes FLAC" test_extension_selects_container
case_ "--rate resamples the input and writes at that rate" test_rate_resamples
case_ "without an input the built-in phrase is rendered" test_builtin_phrase
case_ "with --force an existing output is replaced whole" test_replaces_existing_output

# ---------------------------------------------------------------- error paths
# Every file under $tmp, with its bytes (links as links), to show that a case changed nothing.
snapshot() {
    (cd "$tmp" && find . \( -name stdout -o -name stderr \) -prune -o -type f -print0 | sort -z |
        xargs -0 md5sum && find . -type l -printf '%p -> %l\n' | sort)
}

# Every failing render leaves every file as it was, the existing output $K among them, and no
# temporary file.
failing_render() {
    local status=$1 message=$2 before
    shift 2
    before=$(snapshot)
    run "$render" render "$@"
    want_rc "$status" && want_err "$message" || return 1
    [ "$(snapshot)" = "$before" ] || why "files changed:"$'\n'"$(diff <(echo "$before") <(snapshot))"
}

failing_command() {
    local status=$1 message=$2
    shift 2
    run "$render" "$@"
    want_rc "$status" && want_err "$message"
}

echo old >"$tmp/kept.wav"
ln -s stereo48k.wav "$tmp/link-to-input.wav"
ln "$tmp/stereo48k.wav" "$tmp/hard-link-to-input.wav"
cp "$plugin" "$tmp/plugin-copy.wav"
I="$tmp/mono44k.wav"  # a good input
K="$tmp/kept.wav"     # an existing file
N="$tmp/new.wav"      # a name no file has
speeds="1/32, 1/16T, 1/16, 1/8T, 1/16D, 1/8, 1/4T, 1/8D, 1/4, 1/2T, 1/4D, 1/2, or a number from 0 to 11"
types=".wav, .w64, .rf64, .aiff, .aif, .caf, .au, .flac, .ogg, .oga, .opus, .mp3"
error_cases=(
    "missing input|1|cannot open input '$tmp/missing.wav': No such file or directory|$tmp/missing.wav $N"
    "input that is no audio file|1|cannot read input '$tmp/text.wav': not an audio file that libsndfile reads|$tmp/text.wav $N"
    "input that is a directory|1|input '$tmp/folder.wav' is a directory|$tmp/folder.wav $N"
    "input with three channels|1|has 3 channels; give a mono or stereo file|$tmp/three.wav $N"
    "missing plug-in|1|cannot open plug-in '$tmp/missing.so': No such file or directory|$I $N --plugin $tmp/missing.so"
    "plug-in that is no library|1|cannot load plug-in '$tmp/text.so'|$I $N --plugin $tmp/text.so"
    "plug-in for another processor|1|cannot load plug-in '$dist/arm64/vesperine.so': it is built for 64-bit ARM (aarch64), and this computer runs 64-bit x86 (x86_64)|$I $N --plugin $dist/arm64/vesperine.so"
    "library without VSTPluginMain|1|'$libm' is not a VST 2.4 plug-in: it exports no VSTPluginMain|$I $N --plugin $libm"
    "VSTPluginMain returning null|1|created no effect: VSTPluginMain returned null|$I $N --plugin $tmp/null-record.so"
    "effect record with the wrong magic|1|its effect record has the wrong magic 0x12345678|$I $N --plugin $tmp/bad-magic.so"
    "unknown program, the programs listed|1|unknown program 'No Such Program'; the programs are: Init, Clean Dotted Eighth, |$I $N --program No\\ Such\\ Program"
    "program number out of range|1|there is no program 33: the plug-in has programs 0 to 32|$I $N --program 33"
    "unknown parameter|1|unknown parameter 'Wobble'; the parameters are: Output, Effect, Mode, Mix|$I $N --set Wobble=3"
    "parameter number out of range|1|unknown parameter '22'|$I $N --set 22=1"
    "refused choice, the choices listed|1|parameter Speed takes $speeds; not '1/3'|$I $N --set Speed=1/3"
    "choice number past the last|1|parameter Speed takes $speeds; not '12'|$I $N --set Speed=12"
    "refused number, the range given|1|parameter Feedback takes a number from 0 to 100 %, not 'loud'|$I $N --set Feedback=loud"
    "number above the range, not clamped|1|parameter Feedback takes a number from 0 to 100 %, not '150' (outside the range; values are not clamped)|$I $N --set Feedback=150"
    "Unicode minus below the range|1|parameter Output takes a number from -24.0 to 12.0 dB, not '−25'|$I $N --set Output=−25"
    "one file name, an existing recording|2|render needs an output file as well: render IN.wav OUT.wav ('$K' is not written over)|$K"
    "one file name, a new one|2|for the built-in test phrase, render --phrase OUT.wav|$N"
    "input and output the same name|1|output '$tmp/stereo48k.wav' is the input '$tmp/stereo48k.wav' itself|$tmp/stereo48k.wav $tmp/stereo48k.wav --force"
    "input and output the same file by another path|1|output '$tmp/./stereo48k.wav' is the input|$tmp/stereo48k.wav $tmp/./stereo48k.wav --force"
    "output a symbolic link to the input|1|output '$tmp/link-to-input.wav' is the input|$tmp/stereo48k.wav $tmp/link-to-input.wav --force"
    "output a hard link to the input|1|output '$tmp/hard-link-to-input.wav' is the input|$tmp/stereo48k.wav $tmp/hard-link-to-input.wav --force"
    "output the plug-in library|1|output '$tmp/plugin-copy.wav' is the plug-in|$I $tmp/plugin-copy.wav --plugin $tmp/plugin-copy.wav --force"
    "existing output without --force|1|output '$K' exists; add --force to replace it|$I $K"
    "existing output of the phrase without --force|1|output '$K' exists; add --force to replace it|--phrase $K"
    "output that is a device|1|output '/dev/null' is not a regular file|$I /dev/null --force"
    "output in a missing directory|1|cannot create output '$tmp/no/such/dir.wav': No such file or directory|$I $tmp/no/such/dir.wav"
    "output that is a directory|1|output '$tmp/folder.wav' is a directory|$I $tmp/folder.wav --force"
    "unknown output extension, the types listed|2|the output name '$tmp/new.txt' ends in '.txt'; the output types are $types|$I $tmp/new.txt"
    "output without an extension|2|the output name '$tmp/new' ends in no extension; the output types are $types|$I $tmp/new"
    "encoding the output type does not take|2|FLAC (Free Lossless Audio Codec) output takes the encodings pcm16, pcm24, not 'float'|$I $tmp/new.flac --encoding float"
    "encoding for a type with its own|2|output has its own encoding: leave out --encoding|$I $tmp/new.mp3 --encoding pcm16"
    "unknown encoding|2|--encoding takes pcm16, pcm24, pcm32, float, double, not 'mp3'|$I $N --encoding mp3"
    "--phrase with an input|2|render --phrase takes one file name, the output: render --phrase OUT.wav; got 2|--phrase $I $N"
    "--set without =|2|--set needs NAME=TEXT|$I $N --set Feedback"
    "--tempo that is no number|2|--tempo needs a number, not 'fast'|$I $N --tempo fast"
    "--tempo out of range|2|--tempo must lie between 20 and 999 BPM|$I $N --tempo 5"
    "--block 0|2|--block must lie between 1 and 65536, not 0|$I $N --block 0"
    "--rate out of range|2|--rate must lie between 8000 and 384000, not 100|$I $N --rate 100"
    "--rate that is no whole number|2|--rate needs a whole number, not '44.1k'|$I $N --rate 44.1k"
    "option without its value|2|--program needs a value|$I $N --program"
    "unknown option|2|unknown option '--bogus' for render|$I $N --bogus"
    "no file name|2|render needs an input and an output file|--no-tail"
    "three file names|2|render takes an input and an output file, got 3 names|a.wav b.wav $N"
)
for entry in "${error_cases[@]}"; do
    IFS='|' read -r name status message arguments <<<"$entry"
    eval "arguments=($arguments)"
    # A --plugin of the case itself comes later and wins.
    case_ "error: $name" failing_render "$status" "$message" --plugin "$plugin" "${arguments[@]}"
done

# ---------------------------------------------------------------- endings
# A render from a named pipe that is held open waits for audio after the header, with its
# temporary output made: every signal then finds it there.
start_waiting_render() {
    rm -f "$tmp/stream.wav"
    mkfifo "$tmp/stream.wav"
    (exec 3>"$tmp/stream.wav"; head -c 100000 "$tmp/stereo48k.wav" >&3; sleep 30) &
    writer=$!
    # Background commands of a script ignore SIGINT unless told otherwise.
    env --default-signal=INT "$render" render "$tmp/stream.wav" "$@" >"$tmp/stdout" 2>"$tmp/stderr" &
    pid=$!
    local i
    for ((i = 0; i < 200; i++)); do
        compgen -G "$tmp/ending.wav.tmp-*" >/dev/null && return 0
        sleep 0.05
    done
    why "no temporary output appeared"
}
end_writer() { kill "$writer" 2>/dev/null; wait "$writer" 2>/dev/null; rm -f "$tmp/stream.wav"; }

# ended_by SIGNAL: the signal removes the temporary file, keeps the old output and exits with
# 128 + its number.
ended_by() {
    local signal=$1 message=$2 before
    echo old >"$tmp/ending.wav"
    before=$(snapshot)
    start_waiting_render "$tmp/ending.wav" --plugin "$plugin" --force || { end_writer; return 1; }
    kill -s "$signal" "$pid"
    wait "$pid"
    rc=$?
    err=$(cat "$tmp/stderr")
    end_writer
    want_rc $((128 + $(kill -l "$signal"))) && want_err "$message" || return 1
    [ "$(snapshot)" = "$before" ] || why "files changed:"$'\n'"$(diff <(echo "$before") <(snapshot))"
}

# Without --force an output that appears during the render is not replaced either.
test_output_appearing_meanwhile() {
    rm -f "$tmp/ending.wav"
    start_waiting_render "$tmp/ending.wav" --plugin "$plugin" || { end_writer; return 1; }
    echo theirs >"$tmp/ending.wav"
    end_writer
    wait "$pid"
    rc=$?
    err=$(cat "$tmp/stderr")
    want_rc 1 && want_err "output '$tmp/ending.wav' appeared during the render and is kept" || return 1
    [ "$(cat "$tmp/ending.wav")" = theirs ] || why "the new file was replaced" || return 1
    ! compgen -G "$tmp/ending.wav.tmp-*" >/dev/null || why "temporary file left behind"
}

# A file size limit stands for a full disk: writes fail with EFBIG (the tool ignores SIGXFSZ).
test_full_disk() {
    echo old >"$tmp/ending.wav"
    local before
    before=$(snapshot)
    run bash -c "ulimit -f 64 && exec '$render' render '$tmp/stereo48k.wav' '$tmp/ending.wav' --plugin '$plugin' --force"
    want_rc 1 && want_err "cannot write output '$tmp/ending.wav': File too large" || return 1
    [ "$(snapshot)" = "$before" ] || why "files changed:"$'\n'"$(diff <(echo "$before") <(snapshot))"
}

case_ "ending: SIGINT removes the temporary file and exits 130" ended_by INT "interrupted; no output written"
case_ "ending: SIGTERM removes the temporary file and exits 143" ended_by TERM "terminated; no output written"
case_ "ending: SIGHUP removes the temporary file and exits 129" ended_by HUP "hung up; no output written"
case_ "ending: a full disk removes the temporary file and keeps the old output" test_full_disk
case_ "ending: an output that appeared during the render is kept" test_output_appearing_meanwhile

command_errors=(
    "no command|2|no command given|"
    "unknown command|2|unknown command 'play' (info or render)|play"
    "info of a library without VSTPluginMain|1|it exports no VSTPluginMain|info $libm"
    "info of a missing plug-in|1|cannot open plug-in 'nowhere.so'|info nowhere.so"
    "info with two plug-ins|2|info takes one plug-in, got 2|info a.so b.so"
    "info of a library for another processor|1|it is built for 32-bit ARM (armhf/armel), and this computer runs 64-bit x86 (x86_64)|info $dist/armhf/vesperine.so"
    "--version with more words|2|--version takes nothing after it|--version x"
)
for entry in "${command_errors[@]}"; do
    IFS='|' read -r name status message arguments <<<"$entry"
    eval "arguments=($arguments)"
    case_ "error: $name" failing_command "$status" "$message" "${arguments[@]}"
done

# The tool knows the tree it was built from, so info works from any directory.
test_info_from_elsewhere() {
    run env HOME="$tmp/empty-home" bash -c "cd '$tmp' && '$render' info"
    want_rc 0 && want_out_line '^Plug-in +/.*/dist/native/vesperine\.so$'
}
case_ "info from another directory finds the tree's plug-in" test_info_from_elsewhere

# ---------------------------------------------------------------- packages
bundle_files=(manifest.ttl presets.ttl vesperine.so vesperine.ttl)
# The VST 3 bundle's files: its library in the folder of each machine that runs the target.
vst3_files() {
    case "$1" in
        armhf) echo Contents/armv7l-linux/vesperine.so Contents/armv8l-linux/vesperine.so ;;
        arm64) echo Contents/aarch64-linux/vesperine.so ;;
        *) echo Contents/x86_64-linux/vesperine.so ;;
    esac
}

# same_plugin TREE TARGET [STRIP]: TREE holds lib/vst/vesperine.so, lib/lv2/vesperine.lv2/ and
# lib/vst3/vesperine.vst3/ and lib/clap/vesperine.clap exactly as dist/TARGET has them (the
# libraries as STRIP, when given, leaves them): the same bytes, mode 644, and nothing else in the
# bundles.
same_plugin() {
    local tree=$1 target=$2 strip=${3:-} file
    local vst3=($(vst3_files "$target"))
    vst3=("${vst3[@]/#/vst3/vesperine.vst3/}")
    for file in vst/vesperine.so clap/vesperine.clap "${bundle_files[@]/#/lv2/vesperine.lv2/}" "${vst3[@]}"; do
        local source=$dist/$target/${file#*/}
        if [ -n "$strip" ] && [[ "$file" == *.so || "$file" == *.clap ]]; then
            "$strip" --remove-section=.comment --remove-section=.note --strip-unneeded \
                -o "$tmp/stripped.so" "$source"
            source=$tmp/stripped.so
        fi
        cmp -s "$tree/lib/$file" "$source" ||
            why "$tree/lib/$file differs from $dist/$target/${file#*/}${strip:+, stripped}" || return 1
    done
    local modes
    modes=$(cd "$tree/lib" && stat -c '%a %n' vst/vesperine.so clap/vesperine.clap lv2/vesperine.lv2/* \
        $(find vst3/vesperine.vst3 -type f) | sort -k2)
    [ "$modes" = "$(printf '644 %s\n' vst/vesperine.so clap/vesperine.clap "${bundle_files[@]/#/lv2/vesperine.lv2/}" \
        "${vst3[@]}" | sort -k2)" ] ||
        why "installed files are not exactly the plug-in's, mode 644:"$'\n'"$modes" || return 1
    ! compgen -G "$tree/lib/*/*.tmp" >/dev/null && ! compgen -G "$tree/lib/lv2/vesperine.lv2/*.tmp" >/dev/null ||
        why "temporary file left behind"
}

# An LV2 host reading TREE's LV2 directory alone finds the plug-in, so the manifest names the
# bundle's own files. lv2ls comes with lilv-utils.
lv2_host_finds() {
    command -v lv2ls >/dev/null || { echo "    (lv2ls not installed: not checked)"; return 0; }
    local listed
    listed=$(LV2_PATH="$1/lib/lv2" lv2ls 2>&1)
    [ "$listed" = "urn:korridane:vesperine" ] || why "lv2ls over $1/lib/lv2 printed: $listed"
}

# The fields of a package: each "Field=value" given must be exactly so.
want_fields() {
    local deb=$1 field
    shift
    for field in "$@"; do
        [ "$(dpkg-deb -f "$deb" "${field%%=*}")" = "${field#*=}" ] ||
            why "${field%%=*} is '$(dpkg-deb -f "$deb" "${field%%=*}")', expected '${field#*=}'" || return 1
    done
    grep -q '<.*@.*>' <<<"$(dpkg-deb -f "$deb" Maintainer)" || why "Maintainer has no address" || return 1
    [ -n "$(dpkg-deb -f "$deb" Description)" ] || why "no Description"
}

# The documentation, every file's sum, and lintian finding neither an error nor a warning
# (Debian's own plug-in packages have none).
want_debian_files() {
    local deb=$1 package=$2 unpacked=$3 doc=$3/usr/share/doc/$2
    cmp -s "$doc/copyright" "$root/tools/package/copyright" || why "copyright is not the tree's" || return 1
    grep -q '^License: MIT$' "$doc/copyright" || why "copyright names no MIT licence" || return 1
    [ "$(zcat "$doc/changelog.gz" | head -n 1)" = "vesperine ($version) unstable; urgency=medium" ] ||
        why "changelog starts with: $(zcat "$doc/changelog.gz" | head -n 1)" || return 1
    zcmp -s "$doc/README.md.gz" "$root/README.md" || why "README.md.gz is not the tree's README" || return 1
    local sums file
    sums=$(dpkg-deb -I "$deb" md5sums)
    while read -r file; do
        grep -qx "$(md5sum <"$unpacked/$file" | cut -d' ' -f1)  $file" <<<"$sums" ||
            why "md5sums does not list $file with its sum:"$'\n'"$sums" || return 1
    done < <(cd "$unpacked" && find usr -type f)
    command -v lintian >/dev/null || { echo "    (lintian not installed: not checked)"; return 0; }
    local report
    report=$(lintian "$deb" 2>&1 | grep -E '^[EW]: ')
    [ -z "$report" ] || why "lintian:"$'\n'"$report"
}

package_provides=$(grep -v '^[[:space:]]*\(#\|$\)' "$root/tools/package/editions" |
    awk '{ printf "%s%s", (NR > 1 ? ", " : ""), $4 }')

test_package() {
    local arch=$1 target=$2 strip=$3
    local deb="$packages/vesperine_${version}_${arch}.deb"
    [ -f "$deb" ] || why "$deb is missing" || return 1
    want_fields "$deb" "Package=vesperine" "Version=$version" "Architecture=$arch" \
        "Depends=libc6 (>= $glibc)" "Provides=$package_provides" "Suggests=vesperine-render" \
        "Section=sound" "Priority=optional" || return 1
    local listing
    listing=$(dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }')
    local expected_listing="drwxr-xr-x root/root ./
drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/lib/
drwxr-xr-x root/root ./usr/lib/clap/
-rw-r--r-- root/root ./usr/lib/clap/vesperine.clap
drwxr-xr-x root/root ./usr/lib/lv2/
drwxr-xr-x root/root ./usr/lib/lv2/vesperine.lv2/
-rw-r--r-- root/root ./usr/lib/lv2/vesperine.lv2/manifest.ttl
-rw-r--r-- root/root ./usr/lib/lv2/vesperine.lv2/presets.ttl
-rw-r--r-- root/root ./usr/lib/lv2/vesperine.lv2/vesperine.so
-rw-r--r-- root/root ./usr/lib/lv2/vesperine.lv2/vesperine.ttl
drwxr-xr-x root/root ./usr/lib/vst/
-rw-r--r-- root/root ./usr/lib/vst/vesperine.so
drwxr-xr-x root/root ./usr/lib/vst3/
drwxr-xr-x root/root ./usr/lib/vst3/vesperine.vst3/
drwxr-xr-x root/root ./usr/lib/vst3/vesperine.vst3/Contents/
$(for f in $(vst3_files "$target"); do
    echo "drwxr-xr-x root/root ./usr/lib/vst3/vesperine.vst3/${f%/*}/"
    echo "-rw-r--r-- root/root ./usr/lib/vst3/vesperine.vst3/$f"
done)
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/vesperine/
-rw-r--r-- root/root ./usr/share/doc/vesperine/README.md.gz
-rw-r--r-- root/root ./usr/share/doc/vesperine/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/vesperine/copyright"
    [ "$listing" = "$expected_listing" ] || why "file list is:"$'\n'"$listing" || return 1
    rm -rf "$tmp/unpacked"
    dpkg-deb -x "$deb" "$tmp/unpacked"
    same_plugin "$tmp/unpacked/usr" "$target" "$strip" || return 1
    lv2_host_finds "$tmp/unpacked/usr" || return 1
    want_debian_files "$deb" vesperine "$tmp/unpacked"
}

# How each architecture's renderer runs here: natively, or under qemu-user in its board's root,
# on the processors the ARM tests emulate.
native_arch=$(dpkg --print-architecture)
runner_of() {
    case "$1" in
        armhf) echo "qemu-arm -cpu cortex-a7 -L $boards/arm-linux-gnueabihf/root" ;;
        arm64) echo "qemu-aarch64 -cpu cortex-a53 -L $boards/aarch64-linux-gnu/root" ;;
        *) echo env ;;
    esac
}
runs_here() {
    local emulator
    emulator=$(runner_of "$1" | cut -d' ' -f1)
    command -v "$emulator" >/dev/null || { echo "    ($emulator not installed: not run)"; return 1; }
}

# The renderer's package of ARCH, unpacked with the plug-in's package of the same ARCH into
# $tmp/board-ARCH: its fields, files and documentation; the tool runs from it and loads the
# packaged plug-in, and has a manual page.
test_render_package() {
    local arch=$1 board=$tmp/board-$1
    local deb="$packages/vesperine-render_${version}_${arch}.deb"
    [ -f "$deb" ] || why "$deb is missing" || return 1
    want_fields "$deb" "Package=vesperine-render" "Version=$version" "Architecture=$arch" \
        "Recommends=vesperine (= $version)" "Section=sound" || return 1
    grep -q 'libsndfile1' <<<"$(dpkg-deb -f "$deb" Depends)" ||
        why "Depends lacks libsndfile1: $(dpkg-deb -f "$deb" Depends)" || return 1
    local listing
    listing=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }')
    [ "$listing" = "-rwxr-xr-x root/root ./usr/bin/vesperine-render
-rw-r--r-- root/root ./usr/share/doc/vesperine-render/README.md.gz
-rw-r--r-- root/root ./usr/share/doc/vesperine-render/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/vesperine-render/copyright
-rw-r--r-- root/root ./usr/share/man/man1/vesperine-render.1.gz" ] || why "file list is:"$'\n'"$listing" || return 1
    rm -rf "$board" "$tmp/unpacked-render"
    dpkg-deb -x "$deb" "$tmp/unpacked-render"
    dpkg-deb -x "$deb" "$board"
    dpkg-deb -x "$packages/vesperine_${version}_${arch}.deb" "$board"
    zcat "$board/usr/share/man/man1/vesperine-render.1.gz" | grep -qE -- 'no(\\)?-tail' ||
        why "the manual page does not show the options" || return 1
    want_debian_files "$deb" vesperine-render "$tmp/unpacked-render" || return 1
    runs_here "$arch" || return 0
    # shellcheck disable=SC2046
    run $(runner_of "$arch") "$board/usr/bin/vesperine-render" info "$board/usr/lib/vst/vesperine.so"
    want_rc 0 && want_out "Programs (33)"
}

# A board's renderer driving the board's plug-in writes the samples of the native renderer
# driving the native plug-in, bit for bit, tail length included: the libraries agree across
# targets (tests/agreement; its one exception, Sweep Throw on arm64, is not among these). Through
# libsamplerate and libFLAC it writes a file of the expected shape. Needs $tmp/board-ARCH.
test_board_renders() {
    local arch=$1 board=$tmp/board-$1
    runs_here "$arch" || return 0
    local runner options n=0
    runner=$(runner_of "$arch")
    for options in "--program 'Wide Ping Pong' --block 100 --tempo 93 --set Feedback=70" \
                   "--program 'Pad Smear' --no-tail"; do
        n=$((n + 1))
        eval "run \"\$render\" render \"\$tmp/mono44k.wav\" \"\$tmp/native-$arch-$n.wav\" --plugin \"\$plugin\" $options"
        want_rc 0 || return 1
        eval "run $runner \"\$board/usr/bin/vesperine-render\" render \"\$tmp/mono44k.wav\" \"\$tmp/$arch-$n.wav\" \
            --plugin \"\$board/usr/lib/vst/vesperine.so\" $options"
        want_rc 0 || return 1
        run "$check" same "$tmp/native-$arch-$n.wav" "$tmp/$arch-$n.wav"
        want_rc 0 && want_out "identical" || return 1
    done
    # shellcheck disable=SC2086
    run $runner "$board/usr/bin/vesperine-render" render "$tmp/stereo48k.wav" "$tmp/$arch.flac" \
        --plugin "$board/usr/lib/vst/vesperine.so" --rate 44100 --no-tail
    want_rc 0 || return 1
    local d frames
    d=$("$check" describe "$tmp/$arch.flac")
    grep -q "channels=2 rate=44100 .*major=flac subtype=Signed 24 bit PCM" <<<"$d" || why "got $d" || return 1
    frames=$(field "$tmp/$arch.flac" frames)
    [ "$frames" -ge 132298 ] && [ "$frames" -le 132302 ] || why "$frames frames, expected about 132300"
}

# The package version is the plug-in's 1100 read as major, minor and patch digits.
test_package_version_matches_plugin() {
    run "$render" info "$plugin"
    local v
    v=$(sed -n 's/^Version  *\([0-9]*\).*/\1/p' <<<"$out")
    [ "$((v / 1000)).$((v / 100 % 10)).$((v / 10 % 10))" = "$version" ] || why "plug-in $v, packages $version"
}

case_ "package amd64: fields, file list, stripped libraries, bundle, documentation, lintian" test_package "$(dpkg --print-architecture)" native strip
case_ "package armhf: fields, file list, stripped libraries, bundle, documentation, lintian" test_package armhf armhf arm-linux-gnueabihf-strip
case_ "package arm64: fields, file list, stripped libraries, bundle, documentation, lintian" test_package arm64 arm64 aarch64-linux-gnu-strip
for arch in "$native_arch" armhf arm64; do
    case_ "package vesperine-render $arch: fields, file list, runs, loads the packaged plug-in, manual page, lintian" \
        test_render_package "$arch"
done
for arch in armhf arm64; do
    case_ "package vesperine-render $arch under qemu: the native renderer's samples bit for bit, a resampled FLAC" \
        test_board_renders "$arch"
done
case_ "package version follows the plug-in's version" test_package_version_matches_plugin

# After the packages: installing may rebuild a library whose sources changed meanwhile.
# ---------------------------------------------------------------- install
make_in_tree() { run bash -c "$make_command -C '$root' --no-print-directory $*"; }

test_install() {
    make_in_tree install DESTDIR="$tmp/stage" PREFIX=/usr
    want_rc 0 || return 1
    same_plugin "$tmp/stage/usr" native || return 1
    lv2_host_finds "$tmp/stage/usr" || return 1
    cmp -s "$tmp/stage/usr/bin/vesperine-render" "$render" || why "no /usr/bin/vesperine-render" || return 1
    make_in_tree install DESTDIR="$tmp/stage" INSTALL_TARGET=arm64
    want_rc 0 || return 1
    same_plugin "$tmp/stage/usr/local" arm64 || return 1
    # The renderer runs on the build machine: an ARM install has none.
    [ ! -e "$tmp/stage/usr/local/bin" ] || why "an arm64 install installed $(ls "$tmp/stage/usr/local/bin")" || return 1
    # A second install replaces every file of the first.
    make_in_tree install DESTDIR="$tmp/stage" PREFIX=/usr INSTALL_TARGET=armhf
    want_rc 0 || return 1
    same_plugin "$tmp/stage/usr" armhf || return 1
    make_in_tree uninstall DESTDIR="$tmp/stage" PREFIX=/usr
    want_rc 0 || return 1
    [ ! -e "$tmp/stage/usr/lib/vst/vesperine.so" ] || why "uninstall left the VST library" || return 1
    [ ! -e "$tmp/stage/usr/lib/lv2/vesperine.lv2" ] || why "uninstall left the bundle" || return 1
    [ ! -e "$tmp/stage/usr/lib/vst3/vesperine.vst3" ] || why "uninstall left the VST 3 bundle" || return 1
    [ ! -e "$tmp/stage/usr/lib/clap/vesperine.clap" ] || why "uninstall left the CLAP library" || return 1
    [ ! -e "$tmp/stage/usr/bin/vesperine-render" ] || why "uninstall left the renderer" || return 1
    same_plugin "$tmp/stage/usr/local" arm64 || why "uninstall of PREFIX=/usr touched /usr/local"
}

# What a user or a host added to the bundle directory is not uninstall's to remove.
test_uninstall_keeps_foreign_files() {
    make_in_tree install DESTDIR="$tmp/keep"
    want_rc 0 || return 1
    echo mine >"$tmp/keep/usr/local/lib/lv2/vesperine.lv2/notes.txt"
    make_in_tree uninstall DESTDIR="$tmp/keep"
    want_rc 0 || return 1
    [ "$(ls "$tmp/keep/usr/local/lib/lv2/vesperine.lv2")" = notes.txt ] ||
        why "the bundle directory holds: $(ls "$tmp/keep/usr/local/lib/lv2/vesperine.lv2")"
}

test_install_user() {
    make_in_tree install-user HOME="$tmp/home"
    want_rc 0 || return 1
    mkdir -p "$tmp/home-tree/lib"
    ln -s "$tmp/home/.vst" "$tmp/home-tree/lib/vst"
    ln -s "$tmp/home/.lv2" "$tmp/home-tree/lib/lv2"
    ln -s "$tmp/home/.vst3" "$tmp/home-tree/lib/vst3"
    ln -s "$tmp/home/.clap" "$tmp/home-tree/lib/clap"
    same_plugin "$tmp/home-tree" native || return 1
    cmp -s "$tmp/home/.local/bin/vesperine-render" "$render" || why "no ~/.local/bin/vesperine-render" || return 1
    make_in_tree uninstall-user HOME="$tmp/home"
    want_rc 0 || return 1
    [ ! -e "$tmp/home/.vst/vesperine.so" ] || why "uninstall-user left the VST library" || return 1
    [ ! -e "$tmp/home/.lv2/vesperine.lv2" ] || why "uninstall-user left the bundle" || return 1
    [ ! -e "$tmp/home/.vst3/vesperine.vst3" ] || why "uninstall-user left the VST 3 bundle" || return 1
    [ ! -e "$tmp/home/.clap/vesperine.clap" ] || why "uninstall-user left the CLAP library" || return 1
    [ ! -e "$tmp/home/.local/bin/vesperine-render" ] || why "uninstall-user left the renderer"
}

case_ "make install: the editions under DESTDIR/PREFIX/lib, the renderer in PREFIX/bin" test_install
case_ "make uninstall leaves files it did not install" test_uninstall_keeps_foreign_files
case_ "make install-user: ~/.vst, ~/.lv2, ~/.vst3, ~/.clap and ~/.local/bin/vesperine-render" test_install_user

echo
echo "tools: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
