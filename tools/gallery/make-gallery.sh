#!/usr/bin/env bash
# Renders every program of the plug-in's bank with a short plucked note and makes one card per
# program: the render as Ogg Vorbis, a picture of both channels' level in dB and the spectrogram
# of their mix over one window long enough for the longest tail, and the program's main
# settings, read from the LV2 bundle's presets; then the overview page index.html.
# Usage: tools/gallery/make-gallery.sh RENDER PLUGIN BUNDLE OUTDIR
set -euo pipefail

if [ $# -ne 4 ]; then
    echo "usage: $0 RENDER PLUGIN BUNDLE OUTDIR" >&2
    exit 2
fi
render=$1
plugin=$2
bundle=$3
outdir=$4
here=$(cd "$(dirname "$0")" && pwd)

for tool in sox gnuplot; do
    if ! command -v "$tool" >/dev/null; then
        echo "gallery: $tool is missing; install it with: apt-get install sox gnuplot-nox" >&2
        exit 1
    fi
done

rate=48000
top=8000      # the spectrogram shows 0 to 8 kHz
columns=1000  # spectrogram pixels
rows=257
floor=-90     # the level plot's floor in dB, where the renderer ends a tail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A plucked A3; the renderer lets the echoes ring out after it. -R keeps sox's noise the same on
# every run.
sox -V1 -R -n -r $rate -c 1 -b 32 -e floating-point "$work/pluck.wav" \
    synth 0.15 pluck 220 fade 0 0.15 0.05 gain -3 pad 0 0.85

# The "Programs (N)" block of info: one "  NUMBER  NAME" line per program.
programs=$("$render" info "$plugin" | awk '/^Programs \(/ { on = 1; next } on && NF == 0 { exit } on')
if [ -z "$programs" ]; then
    echo "gallery: $plugin lists no programs" >&2
    exit 1
fi
settings=$(awk -f "$here/settings.awk" "$bundle/vesperine.ttl" "$bundle/presets.ttl")

slug() { tr '[:upper:]' '[:lower:]' <<<"$1" | sed 's/[^a-z0-9]\{1,\}/-/g; s/^-//; s/-$//'; }
gnuplot_text() { sed 's/\\/\\\\/g; s/"/\\"/g' <<<"$1"; }
html_text() { sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g; s/"/\&quot;/g' <<<"$1"; }

# Runs "$@" once per program, as many at a time as there are processors, and fails when one did.
each_program() {
    local number name
    while read -r number name; do
        { "$@" "$number" "$name" || touch "$work/failed-$number"; } &
        while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
    done <<<"$programs"
    wait
    if compgen -G "$work/failed-*" >/dev/null; then
        echo "gallery: $1 failed for program(s) $(cd "$work" && ls failed-* | sed 's/failed-//' | sort -n | tr '\n' ' ')" >&2
        exit 1
    fi
}

# Each step checks its own result: the functions run in a list where set -e does not apply.
render_program() {
    local number=$1 name=$2 base
    base=$outdir/$(printf '%02d-%s' "$number" "$(slug "$name")")
    "$render" render "$work/pluck.wav" "$work/$number.wav" --plugin "$plugin" --program "$number" \
        >/dev/null || return 1
    sox -V1 "$work/$number.wav" -C 0 "$base.ogg.tmp.ogg" && mv -f "$base.ogg.tmp.ogg" "$base.ogg"
}

# The level of each channel in dB: the peak of every 10 ms, limited to the floor.
picture() {
    local number=$1 name=$2 file
    file=$(printf '%02d-%s.png' "$number" "$(slug "$name")")
    sox -V1 "$work/$number.wav" -t dat - |
        awk -v step=$((rate / 100)) -v floor=$floor '
            function db(x) { return x > 0 ? (20 * log(x) / log(10) > floor ? 20 * log(x) / log(10) : floor) : floor }
            /^;/ { next }
            { l = $2 < 0 ? -$2 : $2; r = $3 < 0 ? -$3 : $3
              if (l > pl) pl = l; if (r > pr) pr = r
              if (++n == step) { print $1, db(pl), db(pr); n = pl = pr = 0 } }' >"$work/$number.level" ||
        return 1
    sox -V1 "$work/$number.wav" -n remix - rate 16k trim 0 "$window" pad 0 "$window" trim 0 "$window" \
        spectrogram -r -x $columns -y $rows -z 100 -o "$work/$number-spectrogram.png" || return 1
    gnuplot -e "data='$work/$number.level'; spectrogram='$work/$number-spectrogram.png'" \
            -e "output='$outdir/$file'; heading=\"$(gnuplot_text "$number  $name")\"" \
            -e "seconds=$window; top=$top; floor=$floor; columns=$columns; rows=$rows" \
            "$here/program.gp" || return 1
}

mkdir -p "$outdir"
rm -f "$outdir"/*.png "$outdir"/*.ogg "$outdir/index.html"
each_program render_program
# One window for every card, whole seconds, so that the pictures compare at a glance.
longest=$(for f in "$work"/*.wav; do [ "$(basename "$f")" = pluck.wav ] || soxi -V1 -D "$f"; done | sort -g | tail -n 1)
window=$(awk -v s="$longest" 'BEGIN { w = int(s); if (w < s) w++; print w }')
each_program picture

{
    cat <<HTML
<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Vesperine programs</title>
<style>
body { font-family: sans-serif; margin: 2em; background: #fafafa; color: #222; }
main { display: grid; grid-template-columns: repeat(auto-fill, minmax(420px, 1fr)); gap: 1.2em; }
figure { margin: 0; background: #fff; padding: 0.6em; box-shadow: 0 1px 3px #0002; }
img { width: 100%; height: auto; display: block; }
audio { width: 100%; margin-top: 0.4em; }
figcaption { margin-top: 0.3em; }
figcaption b { display: block; }
</style>
</head>
<body>
<h1>Vesperine programs</h1>
<p>Each card is one program's answer to a single plucked note (A3, 0.15 s) at 120 BPM and
$rate Hz, rendered by the plug-in with <code>vesperine-render</code> until the echoes fall
below $floor dBFS: the sound (Ogg Vorbis), the level of the left and right outputs in dB over
$window seconds, the spectrogram of their mix up to $((top / 1000)) kHz, and the program's main
settings. The demo renders the built-in test phrase through three of them:
HTML
    sep=""
    for demo in "$outdir"/../demo/*.wav; do
        [ -f "$demo" ] || continue
        printf '%s<a href="../demo/%s">%s</a>' "$sep" "$(basename "$demo")" "$(basename "$demo" .wav)"
        sep=", "
    done
    cat <<HTML
. About the plug-in: <a href="../../README.md">README</a>.</p>
<main>
HTML
    while read -r number name; do
        base=$(printf '%02d-%s' "$number" "$(slug "$name")")
        setting=$(awk -F'|' -v n="$name" '$1 == n { print $2; exit }' <<<"$settings")
        printf '<figure><a href="%s.png"><img src="%s.png" alt="%s: level and spectrogram" loading="lazy"></a>\n' \
            "$base" "$base" "$(html_text "$name")"
        printf '<audio controls preload="none" src="%s.ogg"></audio>\n' "$base"
        printf '<figcaption><b>%s&nbsp; %s</b>%s</figcaption></figure>\n' \
            "$number" "$(html_text "$name")" "$(html_text "$setting")"
    done <<<"$programs"
    cat <<HTML
</main>
</body>
</html>
HTML
} >"$outdir/index.html"

echo "gallery: $(wc -l <<<"$programs") cards (picture, sound, settings) and the overview $outdir/index.html"
