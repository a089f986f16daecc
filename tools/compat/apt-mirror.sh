# Sourced by the scripts that fetch from Debian suites other than this machine's own.
# shellcheck shell=bash

# The URI of the machine's own Debian archive: the first deb source of a plain release suite
# (not -security, not -updates), in deb822 or one-line form.
mirror_uri() {
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk 'BEGIN { RS = ""; FS = "\n" }
             {
                 types = ""; uris = ""; suites = ""
                 for (i = 1; i <= NF; i++) {
                     if ($i ~ /^Types:/) types = substr($i, 7)
                     else if ($i ~ /^URIs:/) uris = substr($i, 6)
                     else if ($i ~ /^Suites:/) suites = substr($i, 8)
                 }
                 if (types ~ /(^|[ \t])deb([ \t]|$)/ && suites ~ /(^|[ \t])[a-z]+([ \t]|$)/) {
                     split(uris, u, " "); print u[1]; exit
                 }
             }' "$f"
    done
    if [ -f /etc/apt/sources.list ]; then
        sed -n -E 's/^deb[ \t]+(\[[^]]*\][ \t]+)?([^ \t]+)[ \t]+[a-z]+[ \t].*/\2/p' /etc/apt/sources.list
    fi
}
