#!/usr/bin/env bash
# The LV2 bundle in real LV2 hosts and tools from Debian: its Turtle against the LV2 schemas
# (sord_validate), lilv's view of it (lv2ls, lv2info), lv2apply's sound against vesperine-render's
# through the VST library, jalv on a private JACK server loading a preset by its name and
# switching the bypass, and Ardour's LV2 host taking that switch as the plug-in's own bypass.
# The hosts see only our bundle and the schema bundles of /usr/lib/lv2, and a private HOME.
#
# Usage: tests/lv2hosts/run-tests.sh --bundle DIR --vst LIB --render BIN --check BIN --work DIR
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
while [ $# -gt 0 ]; do
    case "$1" in
        --bundle) bundle=$(realpath "$2") ;;
        --vst) vst=$(realpath "$2") ;;
        --render) render=$(realpath "$2") ;;
        --check) check=$(realpath "$2") ;;
        --work) work=$2 ;;
        *) echo "lv2hosts: unknown argument $1" >&2; exit 2 ;;
    esac
    shift 2
done
for v in bundle vst render check work; do
    if [ -z "${!v:-}" ]; then echo "lv2hosts: --${v/_/-} is missing" >&2; exit 2; fi
done

plugin_uri=urn:korridane:vesperine
tmp=$work/run
rm -rf "$tmp"
mkdir -p "$tmp/lv2" "$tmp/home"
tmp=$(realpath "$tmp")

# The schema bundles are those without a library; another plug-in installed on the machine
# stays out of sight.
ln -s "$bundle" "$tmp/lv2/vesperine.lv2"
schemas=()
for b in /usr/lib/lv2/*.lv2; do
    grep -q 'lv2:binary' "$b/manifest.ttl" 2>/dev/null && continue
    ln -s "$b" "$tmp/lv2/"
    schemas+=("$b"/*.ttl)
done
export LV2_PATH=$tmp/lv2 HOME=$tmp/home

source "$here/support.sh"
source "$here/bundle-cases.sh"
source "$here/sound-cases.sh"
source "$here/jalv-cases.sh"
source "$here/ardour-cases.sh"

echo
echo "lv2 hosts: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
