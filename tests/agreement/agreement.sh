#!/usr/bin/env bash
# Cross-target agreement: renders every factory program (10 s of the fixed test signal at
# 48 kHz in 128-frame blocks, 124 BPM from the host's time record) with the native library and,
# under qemu, with the armhf and arm64 libraries, then compares the ARM renders with the native
# ones sample by sample and prints the largest difference per program in dBFS. The armhf library
# renders twice: on a Cortex-A7, which has NEON, and on a Cortex-R5F, which has VFPv3-D16 only,
# so that both of its builds of the cells are held to the native samples.
#
# Bit-exact is required, with one known exception: arm64's glibc tanf differs from the one of
# x86_64 and armhf by one ulp for a few of the arguments that the Filter Sweep voicing passes, so
# "Sweep Throw" may differ on arm64, by no more than TANF_TOLERANCE_DBFS.
#
# Usage: tests/agreement/agreement.sh [OUTPUT_DIR]   (default build/agreement)
# Needs build/<target>/tests/agreement/vesperine-agreement-render and dist/<target>/vesperine.so.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

out=${1:-build/agreement}
TANF_TOLERANCE_DBFS=${TANF_TOLERANCE_DBFS:--110}
render_tool=tests/agreement/vesperine-agreement-render

# The same emulation as the cross toolchain files give the ARM tests.
runner_native=()
runner_armhf=(qemu-arm -cpu cortex-a7 -L /usr/arm-linux-gnueabihf)
runner_arm64=(qemu-aarch64 -cpu cortex-a53 -L /usr/aarch64-linux-gnu)
runner_armhf_vfp=(qemu-arm -cpu cortex-r5f -L /usr/arm-linux-gnueabihf)

for target in native armhf arm64; do
    for file in "build/$target/$render_tool" "dist/$target/vesperine.so"; do
        if [ ! -f "$file" ]; then
            echo "agreement: $file is missing; build all three targets first (make)" >&2
            exit 1
        fi
    done
done

renders=(native armhf arm64 armhf_vfp)
pids=()
for render in "${renders[@]}"; do
    target=${render%_vfp}
    rm -rf "${out:?}/$render"
    mkdir -p "$out/$render"
    runner="runner_${render}[@]"
    "${!runner}" "build/$target/$render_tool" render "dist/$target/vesperine.so" "$out/$render" \
        >"$out/$render.log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!renders[@]}"; do
    if ! wait "${pids[$i]}"; then
        target=${renders[$i]}
        echo "agreement: the $target render failed:" >&2
        cat "$out/$target.log" >&2
        status=1
    fi
done
[ "$status" -eq 0 ] || exit 1

compare="build/native/$render_tool"
failed=""
echo "armhf against native:"
"$compare" compare "$out/native" "$out/armhf" || failed="$failed armhf"
echo "armhf without NEON against native:"
"$compare" compare "$out/native" "$out/armhf_vfp" || failed="$failed armhf-without-NEON"
echo "arm64 against native:"
"$compare" compare "$out/native" "$out/arm64" --tolerate "Sweep Throw=$TANF_TOLERANCE_DBFS" || failed="$failed arm64"
if [ -n "$failed" ]; then
    echo "agreement: renders differ on:$failed" >&2
    exit 1
fi
echo "agreement: every program agrees on all three targets, and on both 32-bit builds"
