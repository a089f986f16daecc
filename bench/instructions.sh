#!/bin/bash
# Instructions per frame, counted rather than timed, of "Init", of all 16 cells in Link mode, and
# of the same with every amount and the output level moving and the input clipping ("moving": all
# per-frame multiply-adds run): valgrind's callgrind natively, qemu's execution log for the ARM
# builds. Each figure is the difference between two runs of different lengths, so loading and
# set-up cancel out.
#
#   bench/instructions.sh [LIBDIR]     (LIBDIR holds <target>/vesperine.so; default dist)
set -euo pipefail
cd "$(dirname "$0")/.."
libs=${1:-dist}
mkdir -p build/count
flags=(-std=c++17 -O2 -Wall -Wextra -Isrc -Itools bench/count_instructions.cpp -ldl)

count_native() {  # scenario blocks
    valgrind --tool=callgrind --callgrind-out-file=/dev/null build/count/native \
        "$libs/native/vesperine.so" "$1" "$2" 2>&1 | sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}
count_qemu() {  # target scenario blocks
    local emulator
    case $1 in
        armhf) emulator=(qemu-arm -cpu cortex-a7 -L /usr/arm-linux-gnueabihf) ;;
        arm64) emulator=(qemu-aarch64 -cpu cortex-a53 -L /usr/aarch64-linux-gnu) ;;
    esac
    "${emulator[@]}" -d in_asm,exec,nochain -D /dev/stdout build/count/"$1" \
        "$libs/$1/vesperine.so" "$2" "$3" | mawk -f bench/qemu_count.awk
}
per_frame() {  # target scenario short long
    local a b
    if [ "$1" = native ]; then
        a=$(count_native "$2" "$3"); b=$(count_native "$2" "$4")
    else
        a=$(count_qemu "$1" "$2" "$3"); b=$(count_qemu "$1" "$2" "$4")
    fi
    awk -v a="$a" -v b="$b" -v n=$(( ($4 - $3) * 128 )) -v t="$1" -v s="$2" \
        'BEGIN { printf "%-7s %-7s %10.1f instructions per frame\n", t, s, (b - a) / n }'
}

if command -v valgrind >/dev/null; then
    g++ "${flags[@]}" -o build/count/native
    # 375 blocks are 1 s at 48 kHz: from the first second to the third.
    per_frame native init 375 1125
    per_frame native link16 375 1125
    per_frame native moving 375 1125
else
    echo "native: valgrind is not installed, no instruction counts"
fi
if command -v qemu-arm >/dev/null && command -v qemu-aarch64 >/dev/null; then
    arm-linux-gnueabihf-g++ -Wno-psabi "${flags[@]}" -o build/count/armhf
    aarch64-linux-gnu-g++ "${flags[@]}" -o build/count/arm64
    # From 0.4 s to 1 s (qemu's log costs about a second per million instructions).
    for t in armhf arm64; do
        per_frame $t init 150 375 &
        per_frame $t link16 150 375 &
        per_frame $t moving 150 375 &
    done
    wait
else
    echo "armhf, arm64: qemu-user is not installed, no instruction counts"
fi
