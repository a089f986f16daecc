#!/usr/bin/env bash
# Prepares what vesperine-render is cross-built against for an ARM board, and run on under
# qemu-user: the board's libsndfile and libsamplerate with every library they need down to the
# C library, from this machine's own Debian release and apt sources, fetched with a private apt
# state. The system's apt is not touched: no foreign architecture is added to dpkg, nothing is
# installed, and any user can run it.
#
#   DIR/<triplet>/root/             every package extracted: the headers and libraries the cross
#                                   build links against, and the root qemu runs the renderer in
#   DIR/<triplet>/packages/<name>/  each runtime library's package with its control files, so
#                                   that dpkg-shlibdeps -S reads the board's symbols files
#
# Usage: tools/package/fetch-render-sysroot.sh DIR ARCH...   (Debian architectures: armhf, arm64)
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 DIR armhf|arm64..." >&2
    exit 2
fi
dir=$(realpath -m "$1")
shift

# What the renderer links (with the C++ runtime, which the cross compiler's libstdc++ matches);
# apt adds their dependencies. The -dev packages bring the headers and link names only.
runtime=(libsndfile1 libsamplerate0 libstdc++6)
headers=(libsndfile1-dev libsamplerate0-dev)

for arch in "$@"; do
    case "$arch" in
        armhf) triplet=arm-linux-gnueabihf ;;
        arm64) triplet=aarch64-linux-gnu ;;
        *) echo "fetch-render-sysroot: unknown architecture '$arch' (armhf, arm64)" >&2; exit 2 ;;
    esac
    base=$dir/$triplet
    [ -f "$base/complete" ] && [ -f "$base/root/usr/include/sndfile.h" ] && continue

    explain() {
        echo "fetch-render-sysroot: $1" >&2
        echo "  The $arch renderer is built against $arch packages of this machine's Debian" >&2
        echo "  release: ${runtime[*]/%/:$arch}, ${headers[*]/%/:$arch} and their dependencies." >&2
        echo "  This machine's apt sources must serve $arch (no 'Architectures:' limit)." >&2
        exit 1
    }

    rm -rf "$base"
    apt_dir=$base/apt
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    : >"$apt_dir/status"
    # The machine's sources and keys; an empty package status, so apt fetches the whole
    # dependency closure for the board, C library included.
    apt_options=(
        -o "Dir::State::Lists=$apt_dir/lists"
        -o "Dir::State::Status=$apt_dir/status"
        -o "Dir::Cache=$apt_dir/cache"
        -o "APT::Architectures::=$(dpkg --print-architecture)" -o "APT::Architectures::=$arch"
    )
    [ "$(id -u)" -ne 0 ] || apt_options+=(-o "APT::Sandbox::User=root")

    echo "fetch-render-sysroot: fetching ${runtime[*]/%/:$arch} and their dependencies"
    apt-get -qq --error-on=any "${apt_options[@]}" update ||
        explain "apt-get update with the $arch architecture failed"
    apt-get -qq -y -d --no-install-recommends "${apt_options[@]}" install "${runtime[@]/%/:$arch}" \
        >/dev/null || explain "apt-get could not fetch the $arch libraries"
    debs=$apt_dir/cache/archives
    (cd "$debs" && apt-get -qq "${apt_options[@]}" download "${headers[@]/%/:$arch}") ||
        explain "apt-get could not fetch the $arch headers"

    mkdir -p "$base/root" "$base/packages"
    for deb in "$debs"/*.deb; do
        dpkg-deb -x "$deb" "$base/root"
        package=$(dpkg-deb -f "$deb" Package)
        case " ${headers[*]} " in
            *" $package "*) ;;
            *) dpkg-deb -R "$deb" "$base/packages/$package" ;;
        esac
    done
    # Absolute links point into this machine's / and must point into the root instead.
    find "$base/root" -type l -lname '/*' -print0 | while IFS= read -r -d '' link; do
        ln -sfr "$base/root$(readlink "$link")" "$link"
    done

    for deb in "$debs"/*.deb; do
        dpkg-deb -W --showformat='${Package} ${Architecture} ${Version}\n' "$deb"
    done >"$base/complete"
    rm -rf "$apt_dir"
    echo "fetch-render-sysroot: $arch libraries for the renderer ready in $base/root:"
    sed 's/^/  /' "$base/complete"
done
