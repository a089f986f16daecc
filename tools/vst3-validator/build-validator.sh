#!/usr/bin/env bash
# Builds the VST 3 SDK's conformance tester, `validator`, for the tests only (nothing of it is
# shipped): from the source package vst3sdk of Debian 13 ("trixie"), fetched from the Debian
# mirror that this machine's apt uses with a private apt state. apt checks the suite's signed
# InRelease against debian-archive-keyring, the source index against InRelease, and every file
# of the package against the index's checksums; dpkg-source checks them again as it unpacks.
# A finished build is reused; a later run with the files at hand needs no network.
#
#   DIR/dl/      the package's files, as apt fetched them
#   DIR/src/     the unpacked SDK (its interface headers also serve the ABI cross-check)
#   DIR/build/   the build; DIR/validator links to the program
#
# Usage: tools/vst3-validator/build-validator.sh DIR
# Set VST3SDK_MIRROR to a mirror URI that carries trixie to use another mirror.
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 DIR" >&2
    exit 2
fi
dir=$(realpath -m "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../compat/apt-mirror.sh"

# The one version this was written and checked against.
package=vst3sdk
version=3.7.10.14+~4.13.3-4
suite=trixie
stamp=$dir/complete

explain() {
    echo "build-validator: $1" >&2
    exit 1
}

mkdir -p "$dir"
exec 9>"$dir/.lock"
flock 9
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ] && [ -x "$dir/validator" ]; then
    exit 0
fi
rm -f "$stamp"

tools=(cmake g++ make xz dpkg-source flock)
packages=(cmake g++ make xz-utils dpkg-dev util-linux)
for t in "${tools[@]}"; do
    command -v "$t" >/dev/null && continue
    [ "$(id -u)" -eq 0 ] || explain "needs ${tools[*]}: sudo apt-get install ${packages[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -q \
        "${packages[@]}" >/dev/null
    break
done

keyring=/usr/share/keyrings/debian-archive-keyring.gpg
[ -f "$keyring" ] || explain "$keyring is missing (package debian-archive-keyring)"
dl=$dir/dl
dsc=$dl/${package}_${version#*:}.dsc
if [ ! -f "$dl/fetched-$version" ]; then
    uri=${VST3SDK_MIRROR:-$(mirror_uri | head -n 1)}
    [ -n "$uri" ] || explain "found no Debian mirror in this machine's apt sources (set VST3SDK_MIRROR)"
    apt_dir=$dir/apt
    rm -rf "$apt_dir" "$dl"
    mkdir -p "$dl"
    private_apt "$apt_dir" "deb-src [signed-by=$keyring] $uri $suite main"
    apt-get -qq --error-on=any "${apt_options[@]}" update \
        || explain "apt-get update of $suite's sources from $uri failed"
    if ! (cd "$dl" && apt-get -qq "${apt_options[@]}" source --download-only "$package=$version"); then
        found=$(apt-cache "${apt_options[@]}" showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | tr '\n' ' ')
        explain "$package $version is not in $suite any more (found: ${found:-none}); the pinned version in $0 must move"
    fi
    rm -rf "$apt_dir"
    touch "$dl/fetched-$version"
fi

src=$dir/src
rm -rf "$src"
# The uploader's own signature cannot be checked here; apt has checked the files already.
dpkg-source -q -x "$dsc" "$src" >"$dir/unpack.log" 2>&1 || explain "unpacking failed (see $dir/unpack.log)"
# As the package's own build does: its component names cannot hold the dot that the SDK's
# CMake files use.
ln -sfn public-sdk "$src/public.sdk"

build=$dir/build
rm -rf "$build"
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSMTG_ENABLE_VSTGUI_SUPPORT=OFF \
    -DSMTG_ENABLE_VST3_PLUGIN_EXAMPLES=OFF -DSMTG_ENABLE_VST3_HOSTING_EXAMPLES=OFF \
    -DSMTG_RUN_VST_VALIDATOR=OFF -DSMTG_CREATE_PLUGIN_LINK=OFF >"$dir/configure.log" 2>&1 \
    || explain "configuring the SDK failed (see $dir/configure.log)"
cmake --build "$build" --target validator -j "${JOBS:-4}" >"$dir/build.log" 2>&1 \
    || explain "building the validator failed (see $dir/build.log)"
program=$(find "$build" -type f -name validator -perm -u+x | head -n 1)
[ -n "$program" ] || explain "the build made no validator program"
ln -sfn "$program" "$dir/validator"
"$dir/validator" -selftest >"$dir/selftest.log" 2>&1 || explain "validator -selftest failed (see $dir/selftest.log)"
echo "$version" >"$stamp"
echo "build-validator: $package $version's validator ready: $dir/validator"
