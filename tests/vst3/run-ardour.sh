#!/usr/bin/env bash
# The VST 3 bundle in Ardour 7 (Debian's `ardour`), headless: Ardour's VST 3 scanner must list
# it; then one session through `ardour7-lua` with the dummy backend (tests/vst3/ardour/session.lua)
# runs plucked tones through the VST 3 bundle on one track and through the VST 2.4 library on
# another, at 96 BPM, and its exports of their difference must be exact silence: the plug-ins at
# their defaults, the Link program "Dream Cascade" with all 16 cells raised, and the same after the
# session was saved and loaded again, which must also show the values it was saved with. Both
# builds render in the same cycles of one session: separate sessions would start their exports
# after a different number of idle blocks of Ardour's wall clock, which moves the random draws
# and free-running beat of the echoes, while the transport stands.
#
# Usage: tests/vst3/run-ardour.sh VST3_BUNDLE VST2_LIBRARY WORK_DIR
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 VST3_BUNDLE VST2_LIBRARY WORK_DIR" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
bundle=$(realpath "$1")
vst2=$(realpath "$2")
work=$(realpath -m "$3")
libs=/usr/lib/ardour7
for tool in "$libs/ardour-vst3-scanner" "$libs/ardour-vst-scanner" "$(command -v ardour7-lua || true)"; do
    [ -x "$tool" ] || { echo "run-ardour: Ardour 7 is not installed (apt-get install ardour)" >&2; exit 1; }
done
rm -rf "$work"
mkdir -p "$work/plugins/vst3" "$work/plugins/vst" "$work/exports"

# Copies older than any cache written now: Ardour trusts a cache only when the library is
# strictly older, in whole seconds.
cp -r "$bundle" "$work/plugins/vst3/vesperine.vst3"
cp "$vst2" "$work/plugins/vst/vesperine.so"
find "$work/plugins" -type f -exec touch -d '-10 seconds' {} +

# The generator and the inverter, and an export format of its own: 32-bit float WAV at the
# session's rate, no dither, no normalizing.
preset=3b1d6a52-5f0e-4e7c-9a55-7a1e5c0f3a21
write_ardour_config() {
    local d=$1/ardour7/export
    mkdir -p "$d" "$1/ardour7/scripts"
    cp "$here/ardour/plucks.lua" "$1/ardour7/scripts/vesperine-plucks.lua"
    cp "$here/ardour/invert.lua" "$1/ardour7/scripts/vesperine-invert.lua"
    cat >"$d/vesperine-float.format" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<ExportFormatSpecification name="Vesperine test float" id="8f6c2c1e-2f4b-4f0a-8d3e-1c9b7e5a6d42" with-cue="false" with-toc="false" with-mp4chaps="false" command="" analyse="false" soundcloud-upload="false">
  <Encoding id="F_WAV" type="T_Sndfile" extension="wav" name="WAV" has-sample-format="true" channel-limit="256"/>
  <SampleRate rate="1"/>
  <SRCQuality quality="SRC_SincBest"/>
  <EncodingOptions>
    <Option name="sample-format" value="SF_Float"/>
    <Option name="dithering" value="D_None"/>
    <Option name="tag-metadata" value="false"/>
    <Option name="tag-support" value="false"/>
    <Option name="broadcast-info" value="false"/>
  </EncodingOptions>
  <Processing>
    <Normalize enabled="false" loudness="no" dbfs="0" lufs="-23" dbtp="-1"/>
  </Processing>
</ExportFormatSpecification>
XML
    cat >"$d/vesperine-float.preset" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="$preset" name="Vesperine test float">
  <ExportFormat id="8f6c2c1e-2f4b-4f0a-8d3e-1c9b7e5a6d42"/>
</ExportPreset>
XML
}

# Runs a command in a private Ardour (HOME, caches, config), which knows both builds of the
# plug-in and shows both (by default it hides a VST 2.4 plug-in that has a VST 3 twin).
home=$work/home
in_ardour() {
    env HOME="$home" XDG_CACHE_HOME="$home/.cache" XDG_CONFIG_HOME="$home/.config" \
        VST3_PATH="$work/plugins/vst3" LXVST_PATH="$work/plugins/vst" LD_LIBRARY_PATH="$libs" "$@"
}
mkdir -p "$home/.cache" "$home/.config/ardour7"
write_ardour_config "$home/.config"
cat >"$home/.config/ardour7/config" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="conceal-vst2-if-vst3-exists" value="0"/>
  </Config>
</Ardour>
XML

failures=()

in_ardour "$libs/ardour-vst3-scanner" -f "$work/plugins/vst3/vesperine.vst3" >"$work/vst3-scan.txt" 2>&1 || true
grep -q 'Found Plugin: Vesperine' "$work/vst3-scan.txt" ||
    failures+=("Ardour's VST 3 scanner did not find the plug-in ($work/vst3-scan.txt)")
in_ardour "$libs/ardour-vst-scanner" -f "$work/plugins/vst/vesperine.so" >"$work/vst2-scan.txt" 2>&1 || true
grep -q 'Found Plugin' "$work/vst2-scan.txt" ||
    failures+=("Ardour's VST scanner did not find the VST 2.4 library ($work/vst2-scan.txt)")
sed 's/^/  /' "$work/vst3-scan.txt"

session() {
    local step=$1
    in_ardour env VESPERINE_STEP="$step" VESPERINE_SESSION="$work/session" \
        VESPERINE_EXPORTS="$work/exports" VESPERINE_PRESET="$preset" \
        ardour7-lua "$here/ardour/session.lua" >"$work/$step.log" 2>&1 || true
    grep -q "^ardour-session: $step done" "$work/$step.log" ||
        failures+=("the $step session failed ($work/$step.log)")
}
session new
session reload

# The samples of an export (its header holds a date).
samples() { sox "$work/exports/$1.wav" -t f32 - 2>/dev/null; }
for label in defaults program reloaded; do
    if [ ! -s "$work/exports/$label-difference.wav" ] || [ ! -s "$work/exports/$label-sum.wav" ]; then
        failures+=("missing export: $label")
        continue
    fi
    # Bit for bit the same renders leave every sample of the difference +0.0: no byte but zero.
    [ "$(samples "$label-difference" | tr -d '\0' | wc -c)" -eq 0 ] ||
        failures+=("$label: the VST 3 and the VST 2.4 renders differ ($work/exports/$label-difference.wav)")
    sox "$work/exports/$label-sum.wav" -n stat 2>&1 | awk '/Maximum amplitude/ { exit !($3 > 0.01) }' ||
        failures+=("$label: the renders are silent")
done
cmp -s <(samples defaults-sum) <(samples program-sum) && failures+=("the program changed nothing")
# The values the host holds after reloading are those it held when saving.
values() { grep '^value ' "$work/$1.log" | sort || true; }
[ -n "$(values new)" ] && [ "$(values new)" = "$(values reload)" ] ||
    failures+=("the reloaded session holds other values than the saved one")
if [ ${#failures[@]} -ne 0 ]; then
    echo "run-ardour: FAILED:" >&2
    printf '  - %s\n' "${failures[@]}" >&2
    exit 1
fi
echo "run-ardour: Ardour 7 scans, loads, exports, saves and reloads the VST 3 bundle;" \
     "its exports equal the VST 2.4 library's sample for sample ($work/exports)"
