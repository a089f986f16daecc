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

# An apt of its own in directory $1, reading only the source line $2: apt's state and caches
# there, the system's untouched. Sets the array apt_options for apt-get and apt-cache.
private_apt() {
    local apt_dir=$1
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
    : >"$apt_dir/status"
    echo "$2" >"$apt_dir/sources.list"
    apt_options=(
        -o "Dir::Etc::SourceList=$apt_dir/sources.list"
        -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
        -o "Dir::State::Lists=$apt_dir/lists"
        -o "Dir::State::Status=$apt_dir/status"
        -o "Dir::Cache=$apt_dir/cache"
    )
    # The private directories belong to the caller, so root downloads as root instead of as
    # apt's unprivileged download user, which could not write there.
    [ "$(id -u)" -ne 0 ] || apt_options+=(-o "APT::Sandbox::User=root")
}
