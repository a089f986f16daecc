#!/usr/bin/env bash
# Installs or removes every edition that tools/package/editions lists, taken from one target's
# dist directory: system-wide under LIBDIR (PREFIX/lib) or per user under HOME.
# Usage: tools/package/install-editions.sh install|uninstall system|user DIST BASE
#   DIST: dist/<target>; BASE: LIBDIR for system, the home directory for user
set -euo pipefail

if [ $# -ne 4 ] || [[ "$1" != @(install|uninstall) ]] || [[ "$2" != @(system|user) ]]; then
    echo "usage: $0 install|uninstall system|user DIST BASE" >&2
    exit 2
fi
action=$1
place=$2
dist=$3
base=$4
here=$(cd "$(dirname "$0")" && pwd)

# A bundle's files in install order: its libraries first and its manifest last, so a host that
# scans the directory meanwhile finds no description pointing at a missing file.
bundle_files() {
    (cd "$1" && find . -type f -printf '%P\n' |
        awk '{ key = /\.so$/ ? 0 : /(^|\/)manifest\.ttl$/ ? 2 : 1; print key "\t" $0 }' |
        sort -k1,1n -k2 | cut -f2)
}

# Copied beside the destination under a temporary name and renamed over it, so a running host
# keeps its old copy intact and a scanning host never reads half a file.
install_file() {
    install -D -m 0644 "$1" "$2.tmp"
    mv -f "$2.tmp" "$2"
}

# Removes from bundle directory $1 every file that is named as one of the bundle's files ($names)
# but is not one of the files $2 it holds now: what an install of another target left there,
# such as that target's library in a VST 3 bundle's machine folder. Then the empty directories.
remove_earlier() {
    local old
    [ -d "$1" ] || return 0
    while read -r old; do
        [ -n "$old" ] || continue
        grep -qxF "$old" <<<"$2" || ! grep -qxF "${old##*/}" <<<"$names" || rm -f "$1/$old"
    done < <(cd "$1" && find . -type f -printf '%P\n')
    find "$1" -depth -type d -empty -delete
}

while read -r path system user _ format; do
    [ -n "$path" ] && [ "${path:0:1}" != "#" ] || continue
    source=$dist/$path
    if [ "$place" = system ]; then dest=$base/$system/$path; else dest=$base/$user/$path; fi
    if [ ! -e "$source" ]; then
        echo "install-editions: $source does not exist; build it first" >&2
        exit 1
    fi
    if [ -d "$source" ]; then
        files=$(bundle_files "$source")
        names=$(sed 's#.*/##' <<<"$files" | sort -u)
    else
        files=
    fi
    if [ "$action" = install ]; then
        if [ -d "$source" ]; then
            while read -r f; do install_file "$source/$f" "$dest/$f"; done <<<"$files"
            remove_earlier "$dest" "$files"
            echo "installed $dest/ ($format)"
        else
            install_file "$source" "$dest"
            echo "installed $dest ($format)"
        fi
    elif [ -d "$source" ]; then
        # Only the bundle's own files go; a directory left holding anything else stays.
        while read -r f; do rm -f "$dest/$f"; done <<<"$files"
        remove_earlier "$dest" ""
        [ ! -d "$dest" ] || find "$dest" -depth -type d -empty -delete
    else
        rm -f "$dest"
    fi
done <"$here/editions"
