#!/usr/bin/env bash
# Renders every program of a plug-in's bank with a short plucked note and draws one picture per
# program (both channels' waveforms and a spectrogram) plus an overview page.
# Usage: tools/gallery/make-gallery.sh RENDER PLUGIN OUTDIR
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 RENDER PLUGIN OUTDIR" >&2
    exit 2
fi
render=$1
plugin=$2
outdir=$3
here=$(cd "$(dirname "$0")" && pwd)

for tool in sox gnuplot; do
    if ! command -v "$tool" >/dev/null; then
        echo "gallery: $tool is missing; install it with: apt-get install sox gnuplot-nox" >&2
        exit 1
    fi
done

seconds=6
rate=48000
top=8000      # the spectrogram shows 0 to 8 kHz
columns=1000  # spectrogram pixels
rows=257

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A plucked A3 and then silence; -R keeps sox's noise the same on every run.
sox -V1 -R -n -r $rate -c 1 -b 32 -e floating-point "$work/pluck.wav" \
    synth 0.15 pluck 220 fade 0 0.15 0.05 gain -3 pad 0 $((seconds - 1)).85

# The "Programs (N)" block of info: one "  NUMBER  NAME" line per program.
programs=$("$render" info "$plugin" | awk '/^Programs \(/ { on = 1; next } on && NF == 0 { exit } on')
if [ -z "$programs" ]; then
    echo "gallery: $plugin lists no programs" >&2
    exit 1
fi

slug() { tr '[:upper:]' '[:lower:]' <<<"$1" | sed 's/[^a-z0-9]\{1,\}/-/g; s/^-//; s/-$//'; }
gnuplot_text() { sed 's/\\/\\\\/g; s/"/\\"/g' <<<"$1"; }
html_text() { sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g; s/"/\&quot;/g' <<<"$1"; }

# Each step checks its own result: the function runs in a list where set -e does not apply.
picture() {
    local number=$1 name=$2 file=$3
    local base="$work/$number"
    "$render" render "$work/pluck.wav" "$base.wav" --force --plugin "$plugin" --program "$number" \
        --no-tail >/dev/null || return 1
    sox -V1 "$base.wav" -t dat "$base.dat" || return 1
    sox -V1 "$base.wav" -n remix - rate 16k \
        spectrogram -r -x $columns -y $rows -z 100 -o "$base-spectrogram.png" || return 1
    gnuplot -e "data='$base.dat'; spectrogram='$base-spectrogram.png'; output='$outdir/$file'" \
            -e "heading=\"$(gnuplot_text "$number  $name")\"; seconds=$seconds; top=$top" \
            -e "columns=$columns; rows=$rows" "$here/program.gp" || return 1
    rm -f "$base.wav" "$base.dat" "$base-spectrogram.png"
}

mkdir -p "$outdir"
rm -f "$outdir"/*.png "$outdir/index.html"
jobs_max=$(nproc)
entries=()
while read -r number name; do
    file=$(printf '%02d-%s.png' "$number" "$(slug "$name")")
    entries+=("$number|$name|$file")
    { picture "$number" "$name" "$file" || touch "$work/failed-$number"; } &
    while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do wait -n || true; done
done <<<"$programs"
wait
if compgen -G "$work/failed-*" >/dev/null; then
    echo "gallery: drawing failed for program(s) $(cd "$work" && ls failed-* | sed 's/failed-//' | sort -n | tr '\n' ' ')" >&2
    exit 1
fi

{
    cat <<HTML
<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Vesperine programs</title>
<style>
body { font-family: sans-serif; margin: 2em; background: #fafafa; color: #222; }
main { display: grid; grid-template-columns: repeat(auto-fill, minmax(320px, 1fr)); gap: 1.2em; }
figure { margin: 0; background: #fff; padding: 0.5em; box-shadow: 0 1px 3px #0002; }
img { width: 100%; height: auto; display: block; }
figcaption { margin-top: 0.4em; font-weight: bold; }
</style>
</head>
<body>
<h1>Vesperine programs</h1>
<p>Each picture is one program's answer to a single plucked note (A3, 0.15 s) at 120 BPM and
$rate Hz: the left and right outputs over ${seconds} seconds, and the spectrogram of their
mix up to $((top / 1000)) kHz.</p>
<main>
HTML
    for entry in "${entries[@]}"; do
        IFS='|' read -r number name file <<<"$entry"
        printf '<figure><a href="%s"><img src="%s" alt="%s" loading="lazy"></a><figcaption>%s&nbsp; %s</figcaption></figure>\n' \
            "$file" "$file" "$(html_text "$name")" "$number" "$(html_text "$name")"
    done
    cat <<HTML
</main>
</body>
</html>
HTML
} >"$outdir/index.html"

echo "gallery: ${#entries[@]} pictures and the overview $outdir/index.html"
