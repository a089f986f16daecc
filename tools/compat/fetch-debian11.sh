#!/usr/bin/env bash
# Prepares what the plug-in is linked against and tested on instead of this machine's C library:
# Debian 11 ("bullseye", glibc 2.31) for each target, from the Debian 11 suite of the mirror that
# this machine's apt uses, fetched with a private apt state so the system's apt is not touched.
#
#   DIR/<triplet>/            libc6 and libc6-dev of Debian 11, extracted: the sysroot that the
#                             plug-in links against, and the root of the test runs on glibc 2.31
#   DIR/unwinder-<triplet>/   libgcc_eh.a of Debian 11's GCC 10 for x86_64 and arm64: GCC 12's
#                             unwinder there looks frames up with _dl_find_object (glibc 2.35),
#                             GCC 10's with dl_iterate_phdr (every glibc); the unwinder interface
#                             is the same. 32-bit ARM keeps GCC 12's, which needs only glibc 2.4.
#
# Usage: tools/compat/fetch-debian11.sh DIR [ARCH...]   (Debian architectures; none: all three)
# Set DEBIAN11_MIRROR to a mirror URI that carries the Debian 11 suite to use another mirror.
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 DIR [amd64] [armhf] [arm64]" >&2
    exit 2
fi
dir=$(realpath -m "$1")
shift
wanted=" ${*:-amd64 armhf arm64} "
stamp=$dir/complete

# Debian architecture, GNU triplet, and the package with Debian 11's GCC 10 unwinder (if taken).
known=(
    "amd64 x86_64-linux-gnu libgcc-10-dev:amd64"
    "armhf arm-linux-gnueabihf -"
    "arm64 aarch64-linux-gnu libgcc-10-dev-arm64-cross"
)
targets=()
for t in "${known[@]}"; do
    [[ "$wanted" != *" ${t%% *} "* ]] || targets+=("$t")
done
if [ ${#targets[@]} -eq 0 ]; then
    echo "fetch-debian11: no known architecture among:$wanted(amd64, armhf, arm64)" >&2
    exit 2
fi

# Done when the stamp and every root are there.
ready() {
    [ -f "$stamp" ] || return 1
    local t triplet
    for t in "${targets[@]}"; do
        read -r _ triplet _ <<<"$t"
        [ -f "$dir/$triplet/usr/lib/$triplet/libc.so" ] || return 1
    done
}
ready && exit 0
rm -f "$stamp"

here=$(cd "$(dirname "$0")" && pwd)
source "$here/apt-mirror.sh"

uri=${DEBIAN11_MIRROR:-$(mirror_uri | head -n 1)}
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
packages=()
for t in "${targets[@]}"; do
    read -r arch _ unwinder <<<"$t"
    packages+=("libc6:$arch" "libc6-dev:$arch")
    [ "$unwinder" = - ] || packages+=("$unwinder")
done

explain() {
    echo "fetch-debian11: $1" >&2
    echo "  The plug-in links against Debian 11's C library; it needs these Debian 11 (bullseye)" >&2
    echo "  packages: ${packages[*]}" >&2
    echo "  Fetch them (apt-get download, as any user) into $dir/debs and run this script again," >&2
    echo "  or set DEBIAN11_MIRROR to a Debian mirror URI that carries bullseye." >&2
    exit 1
}

[ -n "$uri" ] || explain "found no Debian mirror in this machine's apt sources"
[ -f "$keyring" ] || explain "$keyring is missing (package debian-archive-keyring)"

apt_dir=$dir/apt
debs=$dir/debs
mkdir -p "$debs"
private_apt "$apt_dir" "deb [arch=amd64,armhf,arm64 signed-by=$keyring] $uri bullseye main"
apt_options+=(
    -o "APT::Architecture=amd64"
    -o "APT::Architectures::=amd64" -o "APT::Architectures::=armhf" -o "APT::Architectures::=arm64"
)

# The package file of PACKAGE[:ARCH] in $debs, if there is exactly one.
deb_of() {
    local name=${1%%:*} arch=${1#*:}
    [ "$arch" != "$1" ] || arch=all
    local found=("$debs/${name}_"*"_$arch.deb")
    [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] && echo "${found[0]}"
}

missing=()
for p in "${packages[@]}"; do
    deb_of "$p" >/dev/null || missing+=("$p")
done
if [ ${#missing[@]} -ne 0 ]; then
    echo "fetch-debian11: fetching ${missing[*]} from Debian 11"
    apt-get -qq --error-on=any "${apt_options[@]}" update \
        || explain "apt-get update of the Debian 11 suite failed"
    (cd "$debs" && apt-get -qq "${apt_options[@]}" download "${missing[@]}") \
        || explain "apt-get download failed"
fi

# Extracted afresh each time, so a half-done earlier run leaves nothing behind.
for t in "${targets[@]}"; do
    read -r arch triplet unwinder <<<"$t"
    root=$dir/$triplet
    rm -rf "$root"
    mkdir -p "$root"
    for p in libc6 libc6-dev; do
        dpkg-deb -x "$(deb_of "$p:$arch")" "$root"
    done
    # Absolute links point into this machine's / and must point into the root instead.
    find "$root" -type l -lname '/*' -print0 | while IFS= read -r -d '' link; do
        ln -sfr "$root$(readlink "$link")" "$link"
    done
    # Without the static C and math libraries, a shared one that cannot be found fails the link
    # instead of being replaced by a static copy. libc_nonshared.a is part of libc.so.
    find "$root" -name '*.a' ! -name '*_nonshared.a' -delete

    if [ "$unwinder" != - ]; then
        extracted=$dir/gcc10-$arch
        rm -rf "$extracted" "$dir/unwinder-$triplet"
        dpkg-deb -x "$(deb_of "$unwinder")" "$extracted"
        mkdir -p "$dir/unwinder-$triplet"
        cp "$(find "$extracted" -path "*/$triplet/10/libgcc_eh.a")" "$dir/unwinder-$triplet/"
        rm -rf "$extracted"
    fi
done

for p in "${packages[@]}"; do
    dpkg-deb -W --showformat='${Package} ${Architecture} ${Version}\n' "$(deb_of "$p")"
done >"$stamp"
# The package lists served their purpose; the packages stay for a later extraction.
rm -rf "$apt_dir"
echo "fetch-debian11: Debian 11 C libraries ready in $dir:"
sed 's/^/  /' "$stamp"
