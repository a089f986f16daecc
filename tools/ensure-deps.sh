#!/usr/bin/env bash
# Makes sure the Debian packages for building (and testing) all three targets are installed,
# fetches Debian 11's C libraries that the plug-in links against into build/compat/debian11, and
# for the tests compiles a comma-decimal locale into build/locale without touching the system.
# Usage: tools/ensure-deps.sh build|test
set -euo pipefail

mode=${1:-build}
case "$mode" in
    build|test) ;;
    *) echo "usage: $0 build|test" >&2; exit 2 ;;
esac

cd "$(dirname "$0")/.."

packages=(
    make cmake g++ binutils
    gcc-arm-linux-gnueabihf g++-arm-linux-gnueabihf binutils-arm-linux-gnueabihf libc6-dev-armhf-cross
    gcc-aarch64-linux-gnu g++-aarch64-linux-gnu binutils-aarch64-linux-gnu libc6-dev-arm64-cross
    qemu-user googletest libgtest-dev locales debian-archive-keyring
    libsndfile1-dev libsamplerate0-dev sox gnuplot-nox lv2-dev
)
# The tests also build with clang's libFuzzer and the sanitizers, and run valgrind; they load the
# LV2 bundle in Debian's LV2 hosts (lilv's tools, jalv on JACK's dummy driver) and check its Turtle
# with sord_validate; stdbuf (coreutils) keeps jalv's answers line by line.
if [ "$mode" = test ]; then
    packages+=(clang-14 libclang-rt-14-dev llvm-14 valgrind lilv-utils jalv jackd2 sordi coreutils)
    # The VST 3 bundle is tested in Ardour 7, headless.
    packages+=(ardour)
fi

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$p")
done

if [ ${#missing[@]} -ne 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then
        echo "ensure-deps: installing ${missing[*]}"
        apt-get update
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
    else
        echo "ensure-deps: missing Debian packages; install them with:" >&2
        echo "  sudo apt-get install --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
fi

# Packages are fetched as the caller, root or not; the system's apt is not touched.
bash tools/compat/fetch-debian11.sh build/compat/debian11

if [ "$mode" = test ]; then
    # The text tests select this locale (found through LOCPATH) to show that display texts and
    # typed entry do not follow the process locale.
    locale_dir=build/locale
    if [ ! -f "$locale_dir/de_DE.UTF-8/LC_NUMERIC" ]; then
        mkdir -p "$locale_dir"
        # localedef also fails on mere warnings, so the result is judged by the files it wrote.
        localedef -i de_DE -f UTF-8 "$locale_dir/de_DE.UTF-8" >/dev/null 2>&1 || true
        if [ ! -f "$locale_dir/de_DE.UTF-8/LC_NUMERIC" ]; then
            echo "ensure-deps: could not compile the de_DE.UTF-8 locale into $locale_dir" >&2
        fi
    fi
fi
