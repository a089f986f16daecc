#!/usr/bin/env bash
# Loads and runs a built plug-in on Debian 11's C library (glibc 2.31): builds the small host of
# its format (tests/compat/debian11_host.cpp for the VST library, debian11_lv2_host.cpp for the
# LV2 bundle's, debian11_vst3_host.cpp for the VST 3 bundle's, debian11_clap_host.cpp for the CLAP
# library) against Debian 11's libraries and runs it with them, under qemu with Debian 11's root
# for the ARM targets, through Debian 11's dynamic loader natively.
# Usage: tests/compat/run-debian11.sh native|armhf|arm64 vst2|lv2|vst3|clap LIBRARY WORK_DIR [BLOCKS]
set -euo pipefail

if [ $# -lt 4 ] || [ $# -gt 5 ]; then
    echo "usage: $0 native|armhf|arm64 vst2|lv2|vst3|clap LIBRARY WORK_DIR [BLOCKS]" >&2
    exit 2
fi
target=$1
format=$2
lib=$(realpath "$3")
work=$4
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
compat=${VESPERINE_DEBIAN11_DIR:-$top/build/compat/debian11}

# The LV2 host sees Debian's LV2 headers (lv2-dev) through a directory that holds only them, not
# the rest of the build machine's /usr/include. Its blocks reach past the input to the echoes.
case "$format" in
    vst2) name=debian11_host;      includes=("-I$top/src");                 blocks=${5:-16} ;;
    vst3) name=debian11_vst3_host; includes=("-I$top/src");                 blocks=${5:-16} ;;
    lv2)  name=debian11_lv2_host; includes=(-isystem "$work/lv2-headers"); blocks=${5:-128}
          mkdir -p "$work/lv2-headers"
          ln -sfn /usr/include/lv2 "$work/lv2-headers/lv2" ;;
    clap) name=debian11_clap_host; includes=("-I$top/src");                 blocks=${5:-128} ;;
    *) echo "run-debian11: unknown format '$format' (vst2, lv2, vst3 or clap)" >&2; exit 2 ;;
esac

case "$target" in
    native) triplet=$(gcc -dumpmachine); prefix="" ;;
    armhf)  triplet=arm-linux-gnueabihf; prefix=arm-linux-gnueabihf-; qemu=(qemu-arm -cpu cortex-a7) ;;
    arm64)  triplet=aarch64-linux-gnu;   prefix=aarch64-linux-gnu-;   qemu=(qemu-aarch64 -cpu cortex-a53) ;;
    *) echo "run-debian11: unknown target '$target' (native, armhf or arm64)" >&2; exit 2 ;;
esac
root=$compat/$triplet
if [ ! -f "$root/usr/lib/$triplet/libc.so" ]; then
    echo "run-debian11: Debian 11's C library for $triplet is missing in $compat:" \
         "run tools/ensure-deps.sh first" >&2
    exit 1
fi

# Our code compiled as usual, but without the C++ runtime, and linked like the plug-in: the
# start files, libc, libdl and libm of Debian 11.
mkdir -p "$work"
host=$work/$name
"${prefix}g++" -std=c++17 -O2 -ffp-contract=off -Wall -Wextra -fno-exceptions -fno-rtti \
    -fno-threadsafe-statics "${includes[@]}" -c "$here/$name.cpp" -o "$host.o"
"${prefix}gcc" -static-libgcc --sysroot="$root" -B"$root/usr/lib/$triplet/" \
    -L"$root/lib/$triplet" -L"$root/usr/lib/$triplet" -o "$host" "$host.o" -ldl -lm

if [ "$target" = native ]; then
    run=("$root/lib/$triplet/ld-2.31.so" --inhibit-cache --library-path "$root/lib/$triplet")
else
    run=("${qemu[@]}" -L "$root")
fi
log=$work/$name.txt
status=0
"${run[@]}" "$host" "$lib" "$blocks" >"$log" 2>&1 || status=$?

# The digest lines stay in the log; the first line names the C library that ran.
grep -v -E '^(program|instance) ' "$log" || true
if [ $status -ne 0 ] || ! head -n 1 "$log" | grep -q "^$name: glibc 2\.31," ||
   ! tail -n 1 "$log" | grep -q "^$name: OK"; then
    echo "run-debian11: $target: $lib FAILED on Debian 11's glibc 2.31 (exit $status, log $log)" >&2
    exit 1
fi
echo "run-debian11: $target: $format library loaded and ran on glibc 2.31; digests in $log"
