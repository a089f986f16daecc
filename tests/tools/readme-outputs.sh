#!/usr/bin/env bash
# Every command output that README.md and docs/*.md show is what the command prints today: each
# ```console block is a transcript ("$ COMMAND" lines, a trailing \ continues one, each followed
# by its output; a line "..." stands for any number of lines). The blocks run one shell each, in
# a scratch directory that sees the tree's dist/ as ./dist, with vesperine-render on the PATH,
# make working on the tree, and /tmp/stage standing for a scratch directory.
# Usage: tests/tools/readme-outputs.sh --render BIN --check BIN --make 'MAKE COMMAND' [--show]
#   --show prints each block's output instead of comparing (to write a new transcript)
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
show=false
while [ $# -gt 0 ]; do
    case "$1" in
        --render) render=$(realpath "$2"); shift 2 ;;
        --check) check=$(realpath "$2"); shift 2 ;;
        --make) make_command=$2; shift 2 ;;
        --show) show=true; shift ;;
        *) echo "readme-outputs: unknown argument $1" >&2; exit 2 ;;
    esac
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$root/tests/support/cases.sh"

# The files the transcripts work on.
work=$tmp/work
mkdir -p "$work" "$tmp/stage"
ln -s "$root/dist" "$work/dist"
"$check" write-input "$work/guitar.wav" 1 44100 3 pcm16 >/dev/null

# blocks FILE: each console block of FILE as one record, separated by NUL.
blocks() {
    awk '/^```console$/ { on = 1; text = ""; next }
         on && /^```$/ { on = 0; printf "%s%c", text, 0; next }
         on { text = text $0 "\n" }' "$1"
}

# The block's script: each command, its output and status kept for the next ("echo $?").
script_of() {
    awk -v stage="$tmp/stage" '
        { gsub("/tmp/stage", stage) }
        cont { cmd = cmd "\n" $0; cont = /\\$/; if (!cont) print "{ " cmd "\n} 2>&1"; next }
        /^\$ / { cmd = substr($0, 3); cont = /\\$/; if (!cont) print "{ " cmd "\n} 2>&1" }' <<<"$1"
}

# The expected output of a block: every line that is not a command.
expected_of() {
    awk '/^\$ / { cont = /\\$/; next } cont { cont = /\\$/; next } { print }' <<<"$1"
}

# matches EXPECTED ACTUAL: the lines agree, a "..." line standing for any run of lines.
matches() {
    awk -v expected="$1" '
        BEGIN { ne = split(expected, e, "\n"); if (e[ne] == "") ne-- }
        { a[++na] = $0 }
        END {
            i = 1; j = 1
            while (i <= ne) {
                if (e[i] == "...") {
                    i++
                    if (i > ne) exit 0
                    # the next run of expected lines, found at the first place it fits
                    for (n = 0; i + n <= ne && e[i + n] != "..."; n++) ;
                    for (; j + n - 1 <= na; j++) {
                        for (k = 0; k < n && a[j + k] == e[i + k]; k++) ;
                        if (k == n) break
                    }
                    if (j + n - 1 > na) exit 1
                    i += n; j += n
                } else {
                    if (j > na || a[j] != e[i]) exit 1
                    i++; j++
                }
            }
            exit j <= na
        }' <<<"$2"
}

run_block() {
    local block=$1
    (
        cd "$work" || exit 1
        export PATH="$(dirname "$render"):$PATH" HOME="$tmp/home" LC_ALL=C.UTF-8
        make() { command $make_command -C "$root" --no-print-directory "$@"; }
        eval "$(script_of "$block")"
    ) 2>&1 | sed "s|$tmp/stage|/tmp/stage|g"
}

test_file() {
    local file=$1 block actual number=0 bad=0
    while IFS= read -r -d '' block; do
        number=$((number + 1))
        actual=$(run_block "$block")
        if $show; then
            printf '=== %s, block %d\n%s\n' "$file" "$number" "$actual"
        elif ! matches "$(expected_of "$block")" "$actual"; then
            why "block $number ($(head -n 1 <<<"$block")) prints:"$'\n'"$actual"
            bad=1
        fi
    done < <(blocks "$root/$file")
    [ "$number" -gt 0 ] || why "$file has no console block" || return 1
    return $bad
}

# The comparison itself: "..." spans any run of lines, and nothing else differs unnoticed.
test_matching() {
    local entry expected actual want got
    for entry in 'a\nb|a\nb|same' 'a\n...\nd|a\nb\nc\nd|same' 'a\n...|a|same' '...\nc\n...|a\nc\nd|same' \
                 'a\n...\nd|a\nb\nc\ne|differs' 'a\nb|a\nb\nc|differs' 'a\nb\nc|a\nc|differs' \
                 '...\nc|c\nd|differs' 'a b|a  b|differs'; do
        IFS='|' read -r expected actual want <<<"$entry"
        got=differs
        matches "$(printf '%b' "$expected")" "$(printf '%b' "$actual")" && got=same
        [ "$got" = "$want" ] || why "'$expected' against '$actual': $got, expected $want" || return 1
    done
}
case_ "transcript comparison: '...' spans lines, every other difference counts" test_matching

for file in README.md $(cd "$root" && ls docs/*.md 2>/dev/null); do
    case_ "$file: every console transcript prints what it shows" test_file "$file"
done
echo
echo "transcripts: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
