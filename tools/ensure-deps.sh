#!/usr/bin/env bash
# Makes sure the Debian packages for building (and testing) the given targets are installed,
# fetches Debian 11's C libraries that the plug-in links against into build/compat/debian11, and
# for the tests compiles a comma-decimal locale into build/locale without touching the system.
# The native build is always among them: it writes the LV2 bundles' Turtle and renders the demo.
# Usage: tools/ensure-deps.sh build|test [native] [armhf] [arm64]   (no target: all three)
set -euo pipefail

mode=${1:-build}
case "$mode" in
    build|test) ;;
    *) echo "usage: $0 build|test [native] [armhf] [arm64]" >&2; exit 2 ;;
esac
shift || true
targets=("$@")
[ ${#targets[@]} -ne 0 ] || targets=(native armhf arm64)

cd "$(dirname "$0")/.."

# The native build: the compiler, GoogleTest's sources (the suites are configured with the
# build), LV2's headers, the renderer's, demo's and gallery's libraries and tools, and the
# packages' tools (help2man writes the renderer's manual page).
packages=(
    make cmake g++ binutils googletest libgtest-dev debian-archive-keyring lv2-dev
    libsndfile1-dev libsamplerate0-dev sox gnuplot-nox dpkg-dev help2man
)
# Debian architectures whose Debian 11 C library is fetched.
architectures=("$(dpkg --print-architecture)")
for target in "${targets[@]}"; do
    case "$target" in
        native) ;;
        armhf)
            packages+=(gcc-arm-linux-gnueabihf g++-arm-linux-gnueabihf binutils-arm-linux-gnueabihf
                       libc6-dev-armhf-cross)
            architectures+=(armhf) ;;
        arm64)
            packages+=(gcc-aarch64-linux-gnu g++-aarch64-linux-gnu binutils-aarch64-linux-gnu
                       libc6-dev-arm64-cross)
            architectures+=(arm64) ;;
        *) echo "ensure-deps: unknown target '$target' (native, armhf, arm64)" >&2; exit 2 ;;
    esac
done
# The tests also build with clang's libFuzzer and the sanitizers, and run valgrind; they load the
# LV2 bundle in Debian's LV2 hosts (lilv's tools, jalv on JACK's dummy driver) and check its Turtle
# with sord_validate; stdbuf (coreutils) keeps jalv's answers line by line; Ardour's headless
# Lua session tool shows how a DAW takes the bypass switch. The tool tests check the packages
# with lintian and open the gallery in a headless chromium. The ARM suites run under qemu-user.
if [ "$mode" = test ]; then
    packages+=(locales clang-14 libclang-rt-14-dev llvm-14 valgrind lilv-utils jalv jackd2 sordi
               coreutils lintian chromium ardour)
    case " ${targets[*]} " in *" armhf "*|*" arm64 "*) packages+=(qemu-user) ;; esac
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
bash tools/compat/fetch-debian11.sh build/compat/debian11 $(printf '%s\n' "${architectures[@]}" | sort -u)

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
