#!/bin/bash
# Instructions per frame, counted rather than timed, for each target: "Init", all 16 cells in
# Link mode at 100 % with feedback 70, the same with every amount and the output level moving
# and the input clipping ("moving": all per-frame multiply-adds run), and each voicing alone in
# the 16-cell setting. Every target runs under qemu-user with a counting plug-in
# (bench/qemu_insn_plugin.c): x86-64 as well, so that the three columns are counted alike.
#
# The window is seconds 6 to 8 of noise at 48 kHz in 128-frame blocks: the count climbs for the
# first 4-5 s, while the lines fill and the echoes build up. Each figure is the difference
# between two runs of different lengths, so loading and set-up cancel out.
#
#   bench/instructions.sh [LIBDIR] [TARGET ...]   (LIBDIR holds <target>/vesperine.so;
#                                                 default dist and native armhf arm64)
set -euo pipefail
cd "$(dirname "$0")/.."
libs=${1:-dist}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(native armhf arm64)
out=build/count
mkdir -p "$out"

for tool in qemu-x86_64 qemu-arm qemu-aarch64 gcc; do
    command -v "$tool" >/dev/null || { echo "instructions.sh: $tool is not installed" >&2; exit 1; }
done
gcc -O2 -shared -fPIC -Wall -Wextra -o "$out/insn_plugin.so" bench/qemu_insn_plugin.c
flags=(-std=c++17 -O2 -Wall -Wextra -Isrc -Itools bench/count_instructions.cpp -ldl)
for t in "${targets[@]}"; do
    case $t in
        native) g++ "${flags[@]}" -o "$out/native" ;;
        armhf) arm-linux-gnueabihf-g++ -Wno-psabi "${flags[@]}" -o "$out/armhf" ;;
        arm64) aarch64-linux-gnu-g++ "${flags[@]}" -o "$out/arm64" ;;
        *) echo "instructions.sh: unknown target $t" >&2; exit 2 ;;
    esac
done

# One count: target scenario blocks -> "target scenario blocks instructions".
count() {
    local emulator
    case $1 in
        native) emulator=(qemu-x86_64) ;;
        armhf) emulator=(qemu-arm -cpu "${ARMHF_CPU:-cortex-a7}" -L /usr/arm-linux-gnueabihf) ;;
        arm64) emulator=(qemu-aarch64 -cpu cortex-a53 -L /usr/aarch64-linux-gnu) ;;
    esac
    local n
    n=$("${emulator[@]}" -plugin "$out/insn_plugin.so" "$out/$1" "$libs/$1/vesperine.so" "$2" "$3" \
        2>&1 >/dev/null | sed -n 's/^instructions //p')
    echo "$1 $2 $3 $n"
}
export -f count
export out libs

# 375 blocks are 1 s.
short=2250
long=3000
scenarios=(init link16 moving)
for k in $(seq 0 15); do scenarios+=("cell$k"); done
for t in "${targets[@]}"; do
    for s in "${scenarios[@]}"; do
        echo "$t $s $short"
        echo "$t $s $long"
    done
done | xargs -P "$(nproc)" -L 1 bash -c 'count "$0" "$1" "$2"' >"$out/counts.txt"

names=("Init" "16 cells" "moving" "Clean" "Ping Pong" "Tape" "Lofi" "Dark" "Filter Sweep"
       "Pitch Up" "Pitch Down" "Reverse" "Distort" "Rota" "Vibrato" "Split" "Ducked" "Glitch"
       "Ghost")
echo "Instructions per frame, seconds 6 to 8 of noise, 48 kHz, 128-frame blocks"
printf '%-14s' ""
for t in "${targets[@]}"; do printf '%10s' "$t"; done
echo
for i in "${!scenarios[@]}"; do
    printf '%-14s' "${names[$i]}"
    for t in "${targets[@]}"; do
        awk -v t="$t" -v s="${scenarios[$i]}" -v a="$short" -v b="$long" '
            $1 == t && $2 == s && $3 == a { x = $4 }
            $1 == t && $2 == s && $3 == b { y = $4 }
            END { printf "%10.1f", (y - x) / ((b - a) * 128) }' "$out/counts.txt"
    done
    echo
done
