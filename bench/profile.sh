#!/bin/bash
# Where the instructions of one scenario of bench/count_instructions.cpp go, per function of the
# plug-in, counted under qemu-user over the steady window of bench/instructions.sh (seconds 6 to
# 8). The library is built again with debug information (the same code: -g changes no
# instruction), and each executed instruction is named after the innermost function it was
# inlined from, the small arithmetic helpers (operators, lane helpers, NEON intrinsics) counted
# with their caller.
#
#   bench/profile.sh TARGET SCENARIO     (TARGET native|armhf|arm64; SCENARIO as for
#                                         count_instructions: init, link16, moving, cellK)
set -euo pipefail
cd "$(dirname "$0")/.."
target=$1
scenario=$2
out=build/count
dir=build/profile/$target
mkdir -p "$out"

case $target in
    native) toolchain=(); emulator=(qemu-x86_64); cxx=g++; addr2line=addr2line ;;
    armhf) toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-armhf.cmake)
           emulator=(qemu-arm -cpu "${ARMHF_CPU:-cortex-a7}" -L /usr/arm-linux-gnueabihf)
           cxx="arm-linux-gnueabihf-g++ -Wno-psabi"; addr2line=arm-linux-gnueabihf-addr2line ;;
    arm64) toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-arm64.cmake)
           emulator=(qemu-aarch64 -cpu cortex-a53 -L /usr/aarch64-linux-gnu)
           cxx=aarch64-linux-gnu-g++; addr2line=aarch64-linux-gnu-addr2line ;;
    *) echo "profile.sh: unknown target $target" >&2; exit 2 ;;
esac
[ -f "$dir/CMakeCache.txt" ] ||
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g "${toolchain[@]}" >/dev/null
cmake --build "$dir" --target vesperine -j "$(nproc)" >/dev/null
gcc -O2 -shared -fPIC -Wall -Wextra -o "$out/insn_plugin.so" bench/qemu_insn_plugin.c
$cxx -std=c++17 -O2 -Wall -Wextra -Isrc -Itools bench/count_instructions.cpp -ldl \
    -o "$out/$target"

run() {  # blocks -> profile file; prints the library's base address
    "${emulator[@]}" -plugin "$out/insn_plugin.so,arg=profile=$out/profile-$1.txt" \
        "$out/$target" "$dir/vesperine.so" "$scenario" "$1" 2>&1 >/dev/null | sed -n 's/^base //p'
}
short=2250
long=3000
base=$(run $short)
run $long >/dev/null
frames=$(( (long - short) * 128 ))

# Instructions of the window per library offset.
awk -v base="$base" '
    function hex(s,   n, i, c) {
        n = 0; sub(/^0x/, "", s)
        for (i = 1; i <= length(s); ++i) n = n * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1
        return n
    }
    BEGIN { b = hex(base) }
    FNR == 1 { file++ }
    { a = hex($1) - b; if (a < 0 || a > 16777216) next; n[a] += (file == 1 ? -$2 : $2) }
    END { for (a in n) if (n[a] != 0) printf "%x %d\n", a, n[a] }
' "$out/profile-$short.txt" "$out/profile-$long.txt" >"$out/window.txt"

# Names: addr2line -i prints the innermost inlined function first.
cut -d' ' -f1 "$out/window.txt" | sed 's/^/0x/' | $addr2line -f -i -C -a -e "$dir/vesperine.so" |
awk -v frames="$frames" '
    NR == FNR { count[$1] = $2; next }
    /^0x/ { flush(); addr = $0; sub(/^0x0*/, "", addr); if (addr == "") addr = "0"; name = ""; expect = 1; next }
    expect == 1 {
        f = $0; gsub(/ __vector\([0-9]+\)/, "x__vector", f)
        gsub(/\(anonymous namespace\)::/, "", f); sub(/\(.*$/, "", f)
        # NEON intrinsics (no scope) count with their caller too.
        if (f !~ /::/ && f ~ /^v/) f = "operator"
        if (name == "" && f !~ /operator|absOf|allBelow|asFloat|floorToInt|^std::|^__/) name = f
        expect = 2; next
    }
    expect == 2 { expect = 1; next }
    function flush() { if (addr != "") total[name == "" ? "?" : name] += count[addr] }
    END {
        flush()
        for (f in total) { sum += total[f]; printf "%10.1f  %s\n", total[f] / frames, f | "sort -rn" }
        close("sort -rn")
        printf "%10.1f  in all (instructions per frame of the library)\n", sum / frames
    }
' "$out/window.txt" -
