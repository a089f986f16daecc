#!/usr/bin/env bash
# Tests of the host-side tools through real files: vesperine-render's info and render against
# the library driven directly, every error path with its exit status and message, installation,
# and the Debian packages as dpkg-deb sees them.
#
# Usage: tests/tools/run-tests.sh --render BIN --check BIN --plugin LIB --dist DIR
#                                 --packages DIR --version X.Y.Z --make 'MAKE COMMAND'
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
while [ $# -gt 0 ]; do
    case "$1" in
        --render) render=$(realpath "$2") ;;
        --check) check=$(realpath "$2") ;;
        --plugin) plugin=$(realpath "$2") ;;
        --dist) dist=$(realpath "$2") ;;
        --packages) packages=$(realpath "$2") ;;
        --version) version=$2 ;;
        --make) make_command=$2 ;;
        *) echo "run-tests: unknown argument $1" >&2; exit 2 ;;
    esac
    shift 2
done
for v in render check plugin dist packages version make_command; do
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
    for piece in "info [PLUGIN]" "render [IN.wav] OUT.wav" "--plugin PATH" "--program NAME|NUMBER" \
                 "--set NAME=TEXT" "--tempo BPM" "--rate HZ" "--block N" "--no-tail" "-h, --help" \
                 "Examples:" "vesperine-render render guitar.wav"; do
        want_out "$piece" || return 1
    done
    run "$render" render --help
    want_rc 0 && want_out "--no-tail"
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
equal() {
    local input=$1 render_options=$2 check_options=$3 output="$tmp/equal-$RANDOM.wav"
    # shellcheck disable=SC2086
    eval "run \"\$render\" render \"\$input\" \"\$output\" --plugin \"\$plugin\" $render_options"
    want_rc 0 || return 1
    [ -z "$err" ] || why "a render without a terminal printed on stderr: $err" || return 1
    # shellcheck disable=SC2086
    eval "run \"\$check\" compare \"\$plugin\" \"\$input\" \"\$output\" $check_options"
    want_rc 0 && want_out "identical"
}

equal_cases=(
    "defaults, stereo 48 kHz|stereo48k.wav||--then-quiet 1 --tail-cap 529200"
    "program by name, text entry, tempo, odd block, mono fed to both inputs|mono44k.wav|--program 'Wide Ping Pong' --block 100 --tempo 93 --set Speed=1/4 --set Feedback=70|--program 2 --block 100 --tempo 93 --text 20=1/4 --text 21=70 --then-quiet 1 --tail-cap 529200"
    "program by number, parameter by number, no tail|stereo48k.wav|--program 28 --block 64 --set 3=80 --no-tail|--program 28 --block 64 --text 3=80"
    "program name in other case, Link voicings, block of 1|mono44k.wav|--program 'pad smear' --block 1 --no-tail|--program 32 --block 1"
    "choice by name, tempo-synced voicings|stereo48k.wav|--program 'Sweep Throw' --set 'Effect=Rota' --set Mix=60 --tempo 140 --block 333|--program 8 --text 1=Rota --text 3=60 --tempo 140 --block 333 --then-quiet 1 --tail-cap 529200"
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
    [ "$frames" -le $((in_frames + 529200)) ] || why "tail longer than the plug-in's tail size" || return 1
    awk -v l="$last" 'BEGIN { exit !(l >= 3.1622e-05) }' || why "the output ends with a quiet sample ($last)"
}

test_pcm16_mono_stays_pcm16() {
    run "$render" render "$tmp/mono16bit.wav" "$tmp/pcm16.wav" --plugin "$plugin" --no-tail
    want_rc 0 || return 1
    local d
    d=$("$check" describe "$tmp/pcm16.wav")
    grep -q "channels=2 rate=44100 frames=44100 major=wav subtype=Signed 16 bit PCM" <<<"$d" \
        || why "got $d"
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
    run "$render" render "$tmp/phrase.wav" --plugin "$plugin"
    want_rc 0 && want_out "built-in test phrase" || return 1
    local d
    d=$("$check" describe "$tmp/phrase.wav")
    grep -q "channels=2 rate=48000 " <<<"$d" && grep -q "subtype=32 bit float" <<<"$d" || why "got $d" || return 1
    [ "$(field "$tmp/phrase.wav" frames)" -gt $((4 * 48000)) ] || why "phrase shorter than two bars" || return 1
    awk -v p="$(field "$tmp/phrase.wav" peak)" 'BEGIN { exit !(p > 0.1) }' || why "phrase is nearly silent" || return 1
    # Two bars at 60 BPM last 8 seconds, at the rate asked for.
    run "$render" render "$tmp/slow.wav" --plugin "$plugin" --tempo 60 --rate 44100 --no-tail
    want_rc 0 || return 1
    [ "$(field "$tmp/slow.wav" frames)" -eq $((8 * 44100)) ] || why "phrase at 60 BPM is not 8 s at 44100 Hz"
}

test_replaces_existing_output() {
    echo old >"$tmp/replace.wav"
    run "$render" render "$tmp/mono44k.wav" "$tmp/replace.wav" --plugin "$plugin" --no-tail
    want_rc 0 || return 1
    [ "$(field "$tmp/replace.wav" frames)" -eq 88200 ] || why "output not replaced" || return 1
    ! compgen -G "$tmp/replace.wav.tmp-*" >/dev/null || why "temporary file left behind"
}

case_ "--help shows every option and an example" test_help
case_ "info shows identity, programs and the parameter table" test_info
case_ "info finds the plug-in of the tree by default" test_info_default_plugin
case_ "the tail rings out and ends on its last sample above -90 dBFS; --no-tail keeps the length" test_tail_lengths
case_ "a 16-bit mono input gives a 16-bit stereo output" test_pcm16_mono_stays_pcm16
case_ "an output name ending in .flac writes FLAC" test_extension_selects_container
case_ "--rate resamples the input and writes at that rate" test_rate_resamples
case_ "without an input the built-in phrase is rendered" test_builtin_phrase
case_ "an existing output is replaced whole" test_replaces_existing_output

# ---------------------------------------------------------------- error paths
# Every failing render leaves the output as it was and no temporary file.
failing_render() {
    local status=$1 message=$2
    shift 2
    echo old >"$tmp/kept.wav"
    run "$render" render "$@"
    want_rc "$status" && want_err "$message" || return 1
    [ "$(cat "$tmp/kept.wav")" = old ] || why "the existing output was changed" || return 1
    ! compgen -G "$tmp/kept.wav.tmp-*" >/dev/null || why "temporary file left behind"
}

failing_command() {
    local status=$1 message=$2
    shift 2
    run "$render" "$@"
    want_rc "$status" && want_err "$message"
}

K="$tmp/kept.wav"
error_cases=(
    "missing input|1|cannot open input '$tmp/missing.wav': No such file or directory|$tmp/missing.wav $K"
    "input that is no audio file|1|cannot read input '$tmp/text.wav': not an audio file that libsndfile reads|$tmp/text.wav $K"
    "input that is a directory|1|input '$tmp/folder.wav' is a directory|$tmp/folder.wav $K"
    "input with three channels|1|has 3 channels; give a mono or stereo file|$tmp/three.wav $K"
    "missing plug-in|1|cannot open plug-in '$tmp/missing.so': No such file or directory|$K --plugin $tmp/missing.so"
    "plug-in that is no library|1|cannot load plug-in '$tmp/text.so'|$K --plugin $tmp/text.so"
    "library without VSTPluginMain|1|'$libm' is not a VST 2.4 plug-in: it exports no VSTPluginMain|$K --plugin $libm"
    "VSTPluginMain returning null|1|created no effect: VSTPluginMain returned null|$K --plugin $tmp/null-record.so"
    "effect record with the wrong magic|1|its effect record has the wrong magic 0x12345678|$K --plugin $tmp/bad-magic.so"
    "unknown program name|1|unknown program 'No Such Program'|$K --program No\\ Such\\ Program"
    "program number out of range|1|there is no program 33: the plug-in has programs 0 to 32|$K --program 33"
    "unknown parameter|1|unknown parameter 'Wobble'; the parameters are: Output, Effect, Mode, Mix|$K --set Wobble=3"
    "parameter number out of range|1|unknown parameter '22'|$K --set 22=1"
    "refused choice|1|parameter Speed refused the value '1/3' (it shows 1/8D)|$K --set Speed=1/3"
    "refused number|1|parameter Feedback refused the value 'loud'|$K --set Feedback=loud"
    "output in a missing directory|1|cannot create output '$tmp/no/such/dir.wav': No such file or directory|$tmp/no/such/dir.wav"
    "output that is a directory|1|output '$tmp/folder.wav' is a directory|$tmp/folder.wav"
    "--set without =|2|--set needs NAME=TEXT|$K --set Feedback"
    "--tempo that is no number|2|--tempo needs a number, not 'fast'|$K --tempo fast"
    "--tempo out of range|2|--tempo must lie between 20 and 999 BPM|$K --tempo 5"
    "--block 0|2|--block must lie between 1 and 65536, not 0|$K --block 0"
    "--rate out of range|2|--rate must lie between 8000 and 384000, not 100|$K --rate 100"
    "--rate that is no whole number|2|--rate needs a whole number, not '44.1k'|$K --rate 44.1k"
    "option without its value|2|--program needs a value|$K --program"
    "unknown option|2|unknown option '--bogus' for render|$K --bogus"
    "no output file|2|render needs an output file|--no-tail"
    "three file names|2|render takes at most an input and an output file, got 3 names|a.wav b.wav $K"
)
for entry in "${error_cases[@]}"; do
    IFS='|' read -r name status message arguments <<<"$entry"
    eval "arguments=($arguments)"
    # A --plugin of the case itself comes later and wins.
    case_ "error: $name" failing_render "$status" "$message" --plugin "$plugin" "${arguments[@]}"
done

command_errors=(
    "no command|2|no command given|"
    "unknown command|2|unknown command 'play' (info or render)|play"
    "info of a library without VSTPluginMain|1|it exports no VSTPluginMain|info $libm"
    "info of a missing plug-in|1|cannot open plug-in 'nowhere.so'|info nowhere.so"
    "info with two plug-ins|2|info takes one plug-in, got 2|info a.so b.so"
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
# The VST 3 bundle's library in the machine folders of each target.
vst3_files() {
    case "$1" in
        armhf) echo Contents/armv7l-linux/vesperine.so Contents/armv8l-linux/vesperine.so ;;
        arm64) echo Contents/aarch64-linux/vesperine.so ;;
        *) echo Contents/x86_64-linux/vesperine.so ;;
    esac
}

# same_plugin TREE TARGET: TREE holds lib/vst/vesperine.so, lib/lv2/vesperine.lv2/ and
# lib/vst3/vesperine.vst3/ exactly as dist/TARGET has them: the same bytes, mode 644, and nothing
# else in the bundles.
same_plugin() {
    local tree=$1 target=$2 file
    cmp -s "$tree/lib/vst/vesperine.so" "$dist/$target/vesperine.so" ||
        why "$tree/lib/vst/vesperine.so differs from $dist/$target/vesperine.so" || return 1
    for file in "${bundle_files[@]}"; do
        cmp -s "$tree/lib/lv2/vesperine.lv2/$file" "$dist/$target/vesperine.lv2/$file" ||
            why "$tree/lib/lv2/vesperine.lv2/$file differs from $dist/$target/vesperine.lv2/$file" ||
            return 1
    done
    local vst3=($(vst3_files "$target"))
    for file in "${vst3[@]}"; do
        cmp -s "$tree/lib/vst3/vesperine.vst3/$file" "$dist/$target/vesperine.vst3/$file" ||
            why "$tree/lib/vst3/vesperine.vst3/$file differs from $dist/$target/vesperine.vst3/$file" ||
            return 1
    done
    local modes
    modes=$(cd "$tree/lib" && stat -c '%a %n' vst/vesperine.so lv2/vesperine.lv2/* \
        $(cd "$tree/lib" && find vst3/vesperine.vst3 -type f) | sort -k2)
    [ "$modes" = "$(printf '644 %s\n' vst/vesperine.so "${bundle_files[@]/#/lv2/vesperine.lv2/}" \
        "${vst3[@]/#/vst3/vesperine.vst3/}" | sort -k2)" ] ||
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

test_package() {
    local arch=$1 objdump=$2
    local deb="$packages/vesperine_${version}_${arch}.deb"
    [ -f "$deb" ] || why "$deb is missing" || return 1
    local glibc
    glibc=$(LC_ALL=C "$objdump" -T "$dist/$arch/vesperine.so" "$dist/$arch/vesperine.lv2/vesperine.so" |
        grep -o 'GLIBC_[0-9][0-9.]*' | sed 's/GLIBC_//' | sort -Vu | tail -n 1)
    local field expected
    for field in "Package=vesperine" "Version=$version" "Architecture=$arch" \
                 "Depends=libc6 (>= $glibc)" "Section=sound" "Priority=optional"; do
        expected=${field#*=}
        [ "$(dpkg-deb -f "$deb" "${field%%=*}")" = "$expected" ] ||
            why "${field%%=*} is '$(dpkg-deb -f "$deb" "${field%%=*}")', expected '$expected'" || return 1
    done
    grep -q '<.*@.*>' <<<"$(dpkg-deb -f "$deb" Maintainer)" || why "Maintainer has no address" || return 1
    [ -n "$(dpkg-deb -f "$deb" Description)" ] || why "no Description" || return 1
    local listing
    listing=$(dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }')
    local expected_listing="drwxr-xr-x root/root ./
drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/lib/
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
drwxr-xr-x root/root ./usr/lib/vst3/vesperine.vst3/Contents/"
    for file in $(vst3_files "$arch"); do
        expected_listing+=$'\n'"drwxr-xr-x root/root ./usr/lib/vst3/vesperine.vst3/${file%/*}/"
        expected_listing+=$'\n'"-rw-r--r-- root/root ./usr/lib/vst3/vesperine.vst3/$file"
    done
    [ "$listing" = "$expected_listing" ] || why "file list is:"$'\n'"$listing" || return 1
    rm -rf "$tmp/unpacked"
    dpkg-deb -x "$deb" "$tmp/unpacked"
    same_plugin "$tmp/unpacked/usr" "$arch" || return 1
    lv2_host_finds "$tmp/unpacked/usr" || return 1
    local sums file
    sums=$(dpkg-deb -I "$deb" md5sums)
    for file in vst/vesperine.so "${bundle_files[@]/#/lv2/vesperine.lv2/}" \
                $(vst3_files "$arch" | tr ' ' '\n' | sed 's#^#vst3/vesperine.vst3/#'); do
        grep -qx "$(md5sum <"$tmp/unpacked/usr/lib/$file" | cut -d' ' -f1)  usr/lib/$file" <<<"$sums" ||
            why "md5sums does not list usr/lib/$file with its sum:"$'\n'"$sums" || return 1
    done
}

# The package version is the plug-in's 1100 read as major, minor and patch digits.
test_package_version_matches_plugin() {
    run "$render" info "$plugin"
    local v
    v=$(sed -n 's/^Version  *\([0-9]*\).*/\1/p' <<<"$out")
    [ "$((v / 1000)).$((v / 100 % 10)).$((v / 10 % 10))" = "$version" ] || why "plug-in $v, packages $version"
}

case_ "package armhf: fields, file list, VST library and LV2 bundle byte-identical" test_package armhf arm-linux-gnueabihf-objdump
case_ "package arm64: fields, file list, VST library and LV2 bundle byte-identical" test_package arm64 aarch64-linux-gnu-objdump
case_ "package version follows the plug-in's version" test_package_version_matches_plugin

# After the packages: installing may rebuild a library whose sources changed meanwhile.
# ---------------------------------------------------------------- install
make_in_tree() { run bash -c "$make_command -C '$root' --no-print-directory $*"; }

test_install() {
    make_in_tree install DESTDIR="$tmp/stage" PREFIX=/usr
    want_rc 0 || return 1
    same_plugin "$tmp/stage/usr" native || return 1
    lv2_host_finds "$tmp/stage/usr" || return 1
    make_in_tree install DESTDIR="$tmp/stage" INSTALL_TARGET=arm64
    want_rc 0 || return 1
    same_plugin "$tmp/stage/usr/local" arm64 || return 1
    # A second install replaces every file of the first.
    make_in_tree install DESTDIR="$tmp/stage" PREFIX=/usr INSTALL_TARGET=armhf
    want_rc 0 || return 1
    same_plugin "$tmp/stage/usr" armhf || return 1
    make_in_tree uninstall DESTDIR="$tmp/stage" PREFIX=/usr
    want_rc 0 || return 1
    [ ! -e "$tmp/stage/usr/lib/vst/vesperine.so" ] || why "uninstall left the VST library" || return 1
    [ ! -e "$tmp/stage/usr/lib/lv2/vesperine.lv2" ] || why "uninstall left the bundle" || return 1
    [ ! -e "$tmp/stage/usr/lib/vst3/vesperine.vst3" ] || why "uninstall left the VST 3 bundle" || return 1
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
    same_plugin "$tmp/home-tree" native || return 1
    make_in_tree uninstall-user HOME="$tmp/home"
    want_rc 0 || return 1
    [ ! -e "$tmp/home/.vst/vesperine.so" ] || why "uninstall-user left the VST library" || return 1
    [ ! -e "$tmp/home/.lv2/vesperine.lv2" ] || why "uninstall-user left the bundle" || return 1
    [ ! -e "$tmp/home/.vst3/vesperine.vst3" ] || why "uninstall-user left the VST 3 bundle"
}

case_ "make install puts the library under DESTDIR/PREFIX/lib/vst and the bundle under lib/lv2" test_install
case_ "make uninstall leaves files it did not install" test_uninstall_keeps_foreign_files
case_ "make install-user puts the library into ~/.vst and the bundle into ~/.lv2" test_install_user

echo
echo "tools: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
