#!/bin/bash
# Hashes of fixed renders through the library of every target (the ARM ones under qemu), one
# line per scenario, so that two builds can be shown to produce bit-identical samples.
#
#   bench/golden.sh OUTDIR [LIBDIR]
#
# LIBDIR holds <target>/vesperine.so (default: dist). Writes OUTDIR/<target>.txt, and
# OUTDIR/armhf-vfp.txt: the 32-bit library on a processor without NEON (its baseline build).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$1
libs=${2:-dist}
mkdir -p "$out" build/golden

flags=(-std=c++17 -O2 -Wall -Wextra -Isrc -Itools bench/golden_render.cpp -ldl)
g++ "${flags[@]}" -o build/golden/native
arm-linux-gnueabihf-g++ -Wno-psabi "${flags[@]}" -o build/golden/armhf
aarch64-linux-gnu-g++ "${flags[@]}" -o build/golden/arm64

build/golden/native "$libs/native/vesperine.so" >"$out/native.txt" &
qemu-arm -cpu cortex-a7 -L /usr/arm-linux-gnueabihf build/golden/armhf \
    "$libs/armhf/vesperine.so" >"$out/armhf.txt" &
qemu-aarch64 -cpu cortex-a53 -L /usr/aarch64-linux-gnu build/golden/arm64 \
    "$libs/arm64/vesperine.so" >"$out/arm64.txt" &
# The 32-bit library again on a processor without NEON, where it takes its baseline build.
qemu-arm -cpu cortex-r5f -L /usr/arm-linux-gnueabihf build/golden/armhf \
    "$libs/armhf/vesperine.so" >"$out/armhf-vfp.txt" &
wait
wc -l "$out"/*.txt
