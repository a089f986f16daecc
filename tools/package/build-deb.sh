#!/usr/bin/env bash
# Builds the Debian package of one target's plug-in: the VST library as /usr/lib/vst/vesperine.so
# and the LV2 bundle as /usr/lib/lv2/vesperine.lv2/, depending on the C library only, at least
# the version of the newest symbol either library uses; with VST3_BUNDLE also the VST 3 bundle as
# /usr/lib/vst3/vesperine.vst3/, every machine folder it holds.
# Usage: tools/package/build-deb.sh TARGET LIBRARY BUNDLE VERSION OUTDIR MAINTAINER [VST3_BUNDLE]
set -euo pipefail

if [ $# -ne 6 ] && [ $# -ne 7 ]; then
    echo "usage: $0 armhf|arm64|native LIBRARY BUNDLE VERSION OUTDIR MAINTAINER [VST3_BUNDLE]" >&2
    exit 2
fi
target=$1
library=$2
bundle=$3
version=$4
outdir=$5
maintainer=$6
vst3_bundle=${7:-}
bundle_files=(manifest.ttl vesperine.ttl presets.ttl vesperine.so)

case "$target" in
    armhf)  arch=armhf; objdump=arm-linux-gnueabihf-objdump ;;
    arm64)  arch=arm64; objdump=aarch64-linux-gnu-objdump ;;
    native) arch=$(dpkg --print-architecture); objdump=objdump ;;
    *) echo "build-deb: unknown target '$target' (armhf, arm64 or native)" >&2; exit 2 ;;
esac
for file in "$library" "${bundle_files[@]/#/$bundle/}"; do
    if [ ! -f "$file" ]; then
        echo "build-deb: $file does not exist; build it first" >&2
        exit 1
    fi
done

# The C library's symbols carry the version that introduced them; the newest one the plug-in
# uses is the oldest libc6 that can load it.
for so in "$library" "$bundle/vesperine.so"; do
    if ! LC_ALL=C "$objdump" -T "$so" | grep -q 'GLIBC_[0-9]'; then
        echo "build-deb: $so uses no versioned C library symbol; is it the plug-in?" >&2
        exit 1
    fi
done
glibc=$(LC_ALL=C "$objdump" -T "$library" "$bundle/vesperine.so" | grep -o 'GLIBC_[0-9][0-9.]*' |
    sed 's/GLIBC_//' | sort -Vu | tail -n 1)

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
install -D -m 0644 "$library" "$stage/usr/lib/vst/vesperine.so"
for file in "${bundle_files[@]}"; do
    install -D -m 0644 "$bundle/$file" "$stage/usr/lib/lv2/vesperine.lv2/$file"
done
if [ -n "$vst3_bundle" ]; then
    vst3_libraries=("$vst3_bundle"/Contents/*/vesperine.so)
    [ -f "${vst3_libraries[0]}" ] || { echo "build-deb: $vst3_bundle holds no library" >&2; exit 1; }
    for so in "${vst3_libraries[@]}"; do
        install -D -m 0644 "$so" "$stage/usr/lib/vst3/vesperine.vst3/${so#"$vst3_bundle"/}"
    done
fi
mkdir -p "$stage/DEBIAN"
installed_size=$(du -sk --apparent-size "$stage/usr" | cut -f1)
cat >"$stage/DEBIAN/control" <<CONTROL
Package: vesperine
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $installed_size
Depends: libc6 (>= $glibc)
Section: sound
Priority: optional
Description: tempo-synced stereo echo plug-in for VST 2.4, VST 3 and LV2 hosts
 Vesperine is a stereo echo effect with sixteen echo voicings (clean, ping
 pong, tape, lofi, dark, filter sweep, pitch up, pitch down, reverse,
 distort, rota, vibrato, split, ducked, glitch and ghost) that run in
 series, with delay times that follow the host's tempo.
 .
 It offers 22 automatable parameters and 33 factory programs and has no
 editor window. The plug-in is installed as /usr/lib/vst/vesperine.so,
 where Linux VST hosts look for plug-ins, and as the LV2 bundle
 /usr/lib/lv2/vesperine.lv2/ (plug-in urn:korridane:vesperine, the
 programs as its presets) for LV2 hosts and pedalboards, and as the VST 3
 bundle /usr/lib/vst3/vesperine.vst3/ for VST 3 hosts.
CONTROL
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
find "$stage" -type d -exec chmod 0755 {} +

# The same inputs give the same package: every member carries one fixed time.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$(dirname "$0")" log -1 --format=%ct 2>/dev/null || stat -c %Y "$library")}
find "$stage" -exec touch -h -d "@$epoch" {} +

mkdir -p "$outdir"
deb="$outdir/vesperine_${version}_${arch}.deb"
SOURCE_DATE_EPOCH=$epoch dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb.tmp" >/dev/null
mv -f "$deb.tmp" "$deb"
echo "package: $deb (Architecture $arch, Depends libc6 (>= $glibc))"
