#!/usr/bin/env bash
# Builds the Debian packages of one target:
#   vesperine          every edition of tools/package/editions from DIST, in the system
#                      directories under /usr/lib, stripped, depending on the C library only: at
#                      least GLIBC, the oldest one the libraries are linked against and tested on
#   vesperine-render   the command-line renderer as /usr/bin/vesperine-render with its manual
#                      page, when RENDER is given (it is built for the build machine only)
# Both carry the README, the copyright file and the changelog in /usr/share/doc/<package>/.
# Usage: tools/package/build-deb.sh TARGET DIST VERSION GLIBC OUTDIR MAINTAINER [RENDER]
set -euo pipefail

if [ $# -lt 6 ] || [ $# -gt 7 ]; then
    echo "usage: $0 armhf|arm64|native DIST VERSION GLIBC OUTDIR MAINTAINER [RENDER]" >&2
    exit 2
fi
target=$1
dist=$2
version=$3
glibc=$4
outdir=$5
maintainer=$6
render=${7:-}
here=$(cd "$(dirname "$0")" && pwd)
tree=$(cd "$here/../.." && pwd)

case "$target" in
    armhf)  arch=armhf; tools=arm-linux-gnueabihf- ;;
    arm64)  arch=arm64; tools=aarch64-linux-gnu- ;;
    native) arch=$(dpkg --print-architecture); tools= ;;
    *) echo "build-deb: unknown target '$target' (armhf, arm64 or native)" >&2; exit 2 ;;
esac
changelog_version=$(dpkg-parsechangelog -l "$here/changelog" -S Version)
if [ "$changelog_version" != "$version" ]; then
    echo "build-deb: $here/changelog starts at $changelog_version, the project is at $version" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The same inputs give the same package: every member carries one fixed time.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$tree" log -1 --format=%ct 2>/dev/null || date +%s)}
mkdir -p "$outdir"

# The documentation every package carries, compressed as Debian's tools compress it.
add_docs() {
    local stage=$1 package=$2 doc=$1/usr/share/doc/$2
    install -D -m 0644 "$here/copyright" "$doc/copyright"
    gzip -9n <"$here/changelog" >"$doc/changelog.gz"
    gzip -9n <"$tree/README.md" >"$doc/README.md.gz"
    chmod 0644 "$doc"/*.gz
}

# The newest C library symbol version that the given ELF files use.
newest_glibc() {
    LC_ALL=C "${tools}objdump" -T "$@" | grep -o 'GLIBC_[0-9][0-9.]*' | sed 's/GLIBC_//' |
        sort -Vu | tail -n 1
}

# finish STAGE PACKAGE CONTROL_FIELDS: control file, sums, modes and times, then the package.
finish() {
    local stage=$1 package=$2 fields=$3
    mkdir -p "$stage/DEBIAN"
    local size
    size=$(du -sk --apparent-size "$stage/usr" | cut -f1)
    {
        echo "Package: $package"
        echo "Version: $version"
        echo "Architecture: $arch"
        echo "Maintainer: $maintainer"
        echo "Installed-Size: $size"
        echo "$fields"
    } >"$stage/DEBIAN/control"
    (cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
    chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
    find "$stage" -type d -exec chmod 0755 {} +
    find "$stage" -exec touch -h -d "@$epoch" {} +
    local deb="$outdir/${package}_${version}_${arch}.deb"
    SOURCE_DATE_EPOCH=$epoch dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb.tmp" >/dev/null
    mv -f "$deb.tmp" "$deb"
    echo "package: $deb (Architecture $arch, $(grep -m1 '^Depends:' "$stage/DEBIAN/control"))"
}

# ---------------------------------------------------------------- vesperine
stage=$work/vesperine
bash "$here/install-editions.sh" install system "$dist" "$stage/usr/lib" >/dev/null
# The libraries, found by their ELF header whatever an edition names them.
is_elf() { [ "$(head -c 4 "$1" | od -An -tx1 | tr -d ' \n')" = 7f454c46 ]; }
libraries=()
while IFS= read -r -d '' file; do
    is_elf "$file" && libraries+=("$file")
done < <(find "$stage/usr/lib" -type f -print0 | sort -z)
for so in "${libraries[@]}"; do
    if ! LC_ALL=C "${tools}objdump" -T "$so" | grep -q 'GLIBC_[0-9]'; then
        echo "build-deb: $so uses no versioned C library symbol; is it the plug-in?" >&2
        exit 1
    fi
    "${tools}strip" --remove-section=.comment --remove-section=.note --strip-unneeded "$so"
done
add_docs "$stage" vesperine
# The editions' lines without comments; the format, last, may hold spaces.
editions=$(grep -v '^[[:space:]]*\(#\|$\)' "$here/editions")
formats=$(awk '{ $1 = $2 = $3 = $4 = ""; sub(/^ +/, ""); printf "%s%s", (NR > 1 ? ", " : ""), $0 }' <<<"$editions")
provides=$(awk '{ printf "%s%s", (NR > 1 ? ", " : ""), $4 }' <<<"$editions")
newest=$(newest_glibc "${libraries[@]}")
if [ "$(printf '%s\n' "$newest" "$glibc" | sort -V | tail -n 1)" != "$glibc" ]; then
    echo "build-deb: the libraries need glibc $newest, newer than $glibc" >&2
    exit 1
fi
finish "$stage" vesperine "Depends: libc6 (>= $glibc)
Suggests: vesperine-render
Provides: $provides
Section: sound
Priority: optional
Description: tempo-synced stereo echo plug-in ($formats)
 Vesperine is a stereo echo effect with sixteen echo voicings (clean, ping
 pong, tape, lofi, dark, filter sweep, pitch up, pitch down, reverse,
 distort, rota, vibrato, split, ducked, glitch and ghost) that run in
 series, with delay times that follow the host's tempo.
 .
 It offers 22 automatable parameters and 33 factory programs and has no
 editor window. Each edition is installed where Linux hosts look for
 plug-ins of its format:
$(awk '{ printf "%s  /usr/lib/%s/%s", (NR > 1 ? "\n" : ""), $2, $1 }' <<<"$editions")"

# ---------------------------------------------------------------- vesperine-render
[ -n "$render" ] || exit 0
stage=$work/vesperine-render
install -D -m 0755 "$render" "$stage/usr/bin/vesperine-render"
"${tools}strip" --remove-section=.comment --remove-section=.note "$stage/usr/bin/vesperine-render"
mkdir -p "$stage/usr/share/man/man1"
help2man --no-info --version-string="$version" --name="render audio files through a VST 2.4 plug-in" \
    "$stage/usr/bin/vesperine-render" | gzip -9n >"$stage/usr/share/man/man1/vesperine-render.1.gz"
chmod 0644 "$stage/usr/share/man/man1/vesperine-render.1.gz"
add_docs "$stage" vesperine-render
# dpkg-shlibdeps reads the packages of this machine's libraries; it wants a source tree around.
mkdir -p "$work/shlibs/debian"
printf 'Source: vesperine\n\nPackage: vesperine-render\nArchitecture: any\n' >"$work/shlibs/debian/control"
depends=$(cd "$work/shlibs" && dpkg-shlibdeps -O "$stage/usr/bin/vesperine-render" 2>/dev/null |
    sed -n 's/^shlibs:Depends=//p')
finish "$stage" vesperine-render "Depends: $depends
Recommends: vesperine (= $version)
Section: sound
Priority: optional
Description: render audio files through the Vesperine echo plug-in
 vesperine-render is a VST 2.4 host on the command line: it loads a plug-in
 library (by default Vesperine's from /usr/lib/vst), shows its parameters
 and programs, and renders WAV, FLAC or Ogg files through it, at a chosen
 program, parameter values, tempo, sample rate and block size."
