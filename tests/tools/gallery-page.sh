#!/usr/bin/env bash
# The program gallery as a reader gets it: every file the page names exists, one card per
# program, and in a headless chromium (Debian's) every picture decodes and every sound loads to
# a duration, so the browser can play it.
# Usage: tests/tools/gallery-page.sh GALLERY_DIR PROGRAM_COUNT
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
gallery=$(realpath "$1")
count=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$root/tests/support/cases.sh"
page=$gallery/index.html

test_named_files_exist() {
    [ -f "$page" ] || why "$page is missing" || return 1
    local named file missing=""
    named=$(grep -o '\(src\|href\)="[^"]*"' "$page" | sed 's/^[a-z]*="//; s/"$//' | sort -u)
    while read -r file; do
        [ -e "$gallery/$file" ] || missing+=" $file"
    done <<<"$named"
    [ -z "$missing" ] || why "the page names missing files:$missing" || return 1
    local kind
    for kind in 'img src="[^"]*\.png"' 'audio controls preload="none" src="[^"]*\.ogg"' '<figcaption><b>'; do
        [ "$(grep -o "$kind" "$page" | wc -l)" -eq "$count" ] ||
            why "$(grep -o "$kind" "$page" | wc -l) times /$kind/, expected $count (one per program)" || return 1
    done
    grep -q 'href="\.\./demo/[^"]*\.wav"' "$page" || why "the page links no demo file" || return 1
    grep -q 'href="\.\./\.\./README\.md"' "$page" || why "the page does not link README.md"
}

# The page, copied with a probe that fetches every picture and sound before the load event (the
# fetches hold it back) and then writes what it found into the page, which chromium prints.
probe_page() {
    local copy=$1
    sed -i '/<\/body>/e cat '"'$root/tests/tools/support/gallery-probe.html'" "$copy/index.html"
    timeout 120 chromium --headless --no-sandbox --disable-gpu --dump-dom "file://$copy/index.html" \
        2>/dev/null | sed -n '/<pre id="probe">/,/probe done/p' | sed 's/<pre id="probe">//'
}

test_browser_plays() {
    command -v chromium >/dev/null || { echo "    (chromium not installed: not checked)"; return 0; }
    cp -a "$gallery" "$tmp/page"
    local report
    report=$(probe_page "$tmp/page")
    grep -q 'probe done' <<<"$report" || why "the page did not finish loading in chromium" || return 1
    [ "$(grep -c '^image ' <<<"$report")" -eq "$count" ] && [ "$(grep -c '^sound ' <<<"$report")" -eq "$count" ] ||
        why "chromium found:"$'\n'"$(grep -v '^\(image\|sound\) ' <<<"$report")"
}

# The probe itself sees a broken sound and a missing picture.
test_browser_sees_faults() {
    command -v chromium >/dev/null || { echo "    (chromium not installed: not checked)"; return 0; }
    cp -a "$gallery" "$tmp/broken"
    local sound picture
    sound=$(cd "$tmp/broken" && ls ./*.ogg | head -n 1)
    picture=$(cd "$tmp/broken" && ls ./*.png | tail -n 1)
    echo "not a sound" >"$tmp/broken/$sound"
    rm "$tmp/broken/$picture"
    local report
    report=$(probe_page "$tmp/broken")
    grep -q "^BROKEN sound ${sound#./} " <<<"$report" && grep -q "^BROKEN image ${picture#./} " <<<"$report" ||
        why "the probe did not see the broken files:"$'\n'"$(grep BROKEN <<<"$report")"
}

case_ "gallery: every file the page names exists, one card per program, demo and README linked" test_named_files_exist
case_ "gallery in chromium: every picture decodes, every sound loads to a duration" test_browser_plays
case_ "gallery in chromium: a broken sound and a missing picture are seen" test_browser_sees_faults

echo
echo "gallery: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
