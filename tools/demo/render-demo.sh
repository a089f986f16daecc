#!/usr/bin/env bash
# Renders the built-in test phrase through three contrasting factory programs and tells where
# the files are and how to listen to them.
# Usage: tools/demo/render-demo.sh RENDER PLUGIN OUTDIR
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 RENDER PLUGIN OUTDIR" >&2
    exit 2
fi
render=$1
plugin=$2
outdir=$3

# A clean stereo bounce, a washed-out tape haze and a glitching pitch shatter.
programs=("Wide Ping Pong" "Slushwave Haze" "Digicore Shatter")

mkdir -p "$outdir"
files=()
for program in "${programs[@]}"; do
    slug=$(tr '[:upper:]' '[:lower:]' <<<"$program" | sed 's/[^a-z0-9]\{1,\}/-/g')
    file="$outdir/$slug.wav"
    "$render" render --phrase "$file" --force --plugin "$plugin" --program "$program" >/dev/null
    files+=("$file")
done

echo
echo "Demo: the built-in test phrase (plucked notes and a vocal-like sweep, 120 BPM)"
echo "through three factory programs, as 32-bit float WAV at 48000 Hz:"
for i in "${!programs[@]}"; do
    printf '  %-34s %s\n' "${files[$i]}" "${programs[$i]}"
done
echo
echo "Listen with:"
echo "  aplay $outdir/*.wav      (alsa-utils)"
echo "  play $outdir/*.wav       (sox)"
echo "Render your own:  ${render} render IN.wav OUT.wav --program \"Wide Ping Pong\""
