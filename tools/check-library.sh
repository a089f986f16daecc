#!/usr/bin/env bash
# Checks that a built plug-in is what a host can load anywhere: the one entry exported, only the
# C and math libraries needed, nothing left to resolve elsewhere, no text relocations, and no
# C library symbol version newer than GLIBC_LIMIT (for example 2.31).
# Usage: tools/check-library.sh native|armhf|arm64 path/to/vesperine.so GLIBC_LIMIT [ENTRY...]
# The ENTRYs are the format's exported functions or data objects, all of them and nothing else:
# VSTPluginMain (the default), lv2_descriptor, or GetPluginFactory ModuleEntry ModuleExit.
set -euo pipefail

if [ $# -lt 3 ]; then
    echo "usage: $0 native|armhf|arm64 LIBRARY GLIBC_LIMIT [ENTRY...]" >&2
    exit 2
fi
target=$1
lib=$2
limit=$3
shift 3
entries=("${@:-VSTPluginMain}")

case "$target" in
    native)
        # This machine's own architecture: x86_64 on a desktop, ARM when built on a board.
        prefix=""
        case "$(uname -m)" in
            aarch64) machine="AArch64"; loader="ld-linux-aarch64.so.1" ;;
            arm*)    machine="ARM";     loader="ld-linux-armhf.so.3" ;;
            *)       machine="Advanced Micro Devices X86-64"; loader="ld-linux-x86-64.so.2" ;;
        esac ;;
    armhf)  prefix="arm-linux-gnueabihf-"; machine="ARM";                           loader="ld-linux-armhf.so.3" ;;
    arm64)  prefix="aarch64-linux-gnu-";   machine="AArch64";                       loader="ld-linux-aarch64.so.1" ;;
    *) echo "check-library: unknown target '$target' (native, armhf or arm64)" >&2; exit 2 ;;
esac

if [ ! -f "$lib" ]; then
    echo "check-library: $target: $lib does not exist" >&2
    exit 1
fi

readelf="${prefix}readelf"
nm="${prefix}nm"
objdump="${prefix}objdump"

failures=()
fail() { failures+=("$1"); }

# The right machine first: the target's other tools cannot read another machine's file.
header=$(LC_ALL=C "$readelf" -hW "$lib")
actual_machine=$(sed -n 's/^ *Machine: *//p' <<<"$header")
if [ "$actual_machine" != "$machine" ] || ! grep -q 'Type: *DYN' <<<"$header"; then
    echo "check-library: $target: $lib FAILED: not a shared object for '$machine' (machine '$actual_machine')" >&2
    exit 1
fi
dynamic=$(LC_ALL=C "$readelf" -dW "$lib")
segments=$(LC_ALL=C "$readelf" -lW "$lib")
dynsyms=$(LC_ALL=C "$objdump" -T "$lib")

# On 32-bit ARM, the hard-float calling convention that the hosts use.
if [ "$target" = armhf ]; then
    grep -q 'hard-float ABI' <<<"$header" || fail "not built for the hard-float ABI"
fi

# Exactly the entries as defined dynamic symbols, each a function or an initialised object.
defined=$(LC_ALL=C "$nm" -D --defined-only "$lib" | awk '{ print $NF }' | sed 's/@.*//' | sort)
expected=$(printf '%s\n' "${entries[@]}" | sort)
if [ "$defined" != "$expected" ]; then
    fail "exported symbols must be exactly ${entries[*]}, found: $(tr '\n' ' ' <<<"${defined:-none}")"
fi
for entry in "${entries[@]}"; do
    LC_ALL=C "$nm" -D --defined-only "$lib" | grep -Eq " [TDR] $entry(@|\$)" \
        || fail "$entry is not an exported function or data object"
done

# Only the C library, the math library and at most the dynamic loader.
needed=$(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' <<<"$dynamic")
for n in $needed; do
    case "$n" in
        libc.so.6|libm.so.6|"$loader") ;;
        *) fail "needs $n (only libc.so.6, libm.so.6 and $loader are allowed)" ;;
    esac
done
grep -qx 'libc.so.6' <<<"$needed" || fail "does not need libc.so.6: was it linked as expected?"
grep -q 'RPATH\|RUNPATH' <<<"$dynamic" && fail "has an RPATH/RUNPATH entry"

# No text relocations, resolved at load time, read-only relocations, no executable stack.
grep -q 'TEXTREL' <<<"$dynamic" && fail "has text relocations (TEXTREL): some code is not position independent"
grep -Eq '\(FLAGS\).*BIND_NOW|\(BIND_NOW\)' <<<"$dynamic" || fail "not linked with -z now (no BIND_NOW)"
grep -q 'GNU_RELRO' <<<"$segments" || fail "not linked with -z relro (no GNU_RELRO segment)"
grep -Eq 'GNU_STACK.* RWE ' <<<"$segments" && fail "asks for an executable stack"

# -ffast-math links start-up code that changes the host's floating-point mode on load.
LC_ALL=C "$nm" "$lib" 2>/dev/null | grep -qw 'set_fast_math' \
    && fail "contains set_fast_math: something was compiled or linked with -ffast-math/-Ofast"

# The runtime's error functions of the plug-in throw std::bad_alloc (src/runtime/RuntimeSupport.cpp),
# so a handler for std::logic_error, std::runtime_error or their kin would never run; the type
# information that such a handler refers to betrays it.
handled=$(LC_ALL=C "$nm" "$lib" 2>/dev/null | awk '{ print $NF }' |
          grep -E '^_ZTISt(11logic_error|12domain_error|16invalid_argument|12length_error|12out_of_range|13runtime_error|11range_error|14overflow_error|15underflow_error)$' |
          sed 's/^_ZTISt[0-9]*/std::/' | tr '\n' ' ' || true)
[ -z "$handled" ] || fail "has type information of ${handled% }, as a handler for one of them needs; no such handler runs: the library's runtime throws std::bad_alloc instead"

# Every undefined symbol comes from the C library, the math library or the loader, which version
# all their symbols. Only weak references may stay unversioned: the hooks of the C run-time start
# files, and the two thread functions by which the unwinder's frame registry decides whether to
# lock. glibc 2.31 has those two in libpthread only, so they resolve where a host has threads
# (and in every glibc from 2.34) and stay null otherwise; the registry of our copy of the
# unwinder is never filled either way.
undefined=$(awk '$0 ~ /\*UND\*/ { print }' <<<"$dynsyms")
# Whether the version $1 (x.y) is newer than the limit.
newer_than_limit() { [ "$(printf '%s\n%s\n' "$1" "$limit" | sort -V | tail -n 1)" != "$limit" ]; }
too_new=()
while read -r line; do
    [ -n "$line" ] || continue
    name=$(awk '{ print $NF }' <<<"$line")
    version=$(awk '{ print $(NF-1) }' <<<"$line" | tr -d '()')
    [[ "$version" =~ ^([0-9a-f]+|Base)$ ]] && version=unversioned
    case "$version" in
        GLIBC_*) newer_than_limit "${version#GLIBC_}" && too_new+=("$name@$version") ;;
        *)
            case "$name" in
                __gmon_start__|_ITM_registerTMCloneTable|_ITM_deregisterTMCloneTable|\
                pthread_once|__pthread_key_create)
                    grep -Eq '^[0-9a-f]+ +w ' <<<"$line" || fail "undefined symbol $name is not weak" ;;
                *) fail "undefined symbol $name does not come from the C library ($version)" ;;
            esac ;;
    esac
done <<<"$undefined"

glibc=$( (grep -o 'GLIBC_[0-9][0-9.]*' <<<"$undefined" || true) | sed 's/GLIBC_//' | sort -Vu | tail -n 1)
[ ${#too_new[@]} -eq 0 ] || fail "needs GLIBC_$glibc, newer than the limit GLIBC_$limit: ${too_new[*]}"

if [ ${#failures[@]} -ne 0 ]; then
    echo "check-library: $target: $lib FAILED:" >&2
    for f in "${failures[@]}"; do
        echo "  - $f" >&2
    done
    exit 1
fi

size=$(stat -c %s "$lib")
printf 'check-library: %-6s %s OK: %s bytes, exports %s, needs %s, highest glibc symbol version GLIBC_%s (limit GLIBC_%s)\n' \
    "$target" "$lib" "$size" "$(sed 's/ /, /g' <<<"${entries[*]}")" "$(tr '\n' ' ' <<<"$needed" | sed 's/ $//; s/ /, /g')" "${glibc:-none}" "$limit"
