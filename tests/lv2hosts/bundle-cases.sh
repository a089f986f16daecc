# The bundle as LV2 tools read it: its Turtle against the LV2 schemas of Debian's lv2-dev, and
# the plug-in as lilv shows it to hosts, compared with the VST build's own listing.

test_turtle_validates() {
    run sord_validate "${schemas[@]}" "$bundle"/*.ttl
    want_rc 0 || return 1
    local report="$out$err"
    grep -q "^Found 0 errors among $((${#schemas[@]} + 3)) files" <<<"$report" ||
        why "sord_validate did not check the bundle cleanly: $report" || return 1
    ! grep -qiE '(^|[^a-z])(error|warning)s?:' <<<"$report" || why "sord_validate reported: $report"
}

test_lv2ls_lists_plugin() {
    run lv2ls
    want_rc 0 || return 1
    [ "$out" = "$plugin_uri" ] || why "lv2ls listed: $out"
}

# info_field NAME: the value of a "Name: value" line at the top of lv2info's report.
info_field() { sed -n "s/^\t$1: *//p" <<<"$info" | head -n 1; }

test_lv2info_identity() {
    local field expected
    for field in "Name=Vesperine" "Class=Delay Plugin" "Author=KORRIDANE" "Has latency=no"; do
        expected=${field#*=}
        [ "$(info_field "${field%%=*}")" = "$expected" ] ||
            why "${field%%=*} is '$(info_field "${field%%=*}")', expected '$expected'" || return 1
    done
    [ "$(info_field Binary)" = "file://$tmp/lv2/vesperine.lv2/vesperine.so" ] ||
        why "Binary is $(info_field Binary)"
}

# "INDEX DIRECTION KIND SYMBOL NAME" per port (for example "22 Input Audio in_l Input Left"),
# from lv2info's port sections.
ports_of_info() {
    awk '
        function flush() { if (port != "") print port, direction, kind, symbol, name }
        function type(uri) { sub(/.*#/, "", uri); sub(/Port$/, "", uri)
                             if (uri == "Input" || uri == "Output") direction = uri; else kind = uri }
        /^\tPort [0-9]+:$/ { flush(); port = $2; sub(/:$/, "", port); direction = kind = symbol = name = ""
                             next }
        /^\t\tType:/ { in_types = 1; type($2); next }
        in_types && /^\t\t +http/ { type($1); next }
        /^\t\t[A-Z]/ { in_types = 0 }
        /^\t\tSymbol:/ { symbol = $2 }
        /^\t\tName:/ { name = $0; sub(/^\t\tName: +/, "", name) }
        END { flush() }' <<<"$info"
}

# The parameter names of the VST build, in order, from vesperine-render's parameter table.
parameter_names() {
    "$render" info "$vst" | awk '
        /^Parameters \(/ { table = 1; next }
        table && /^ +# +name/ { from = index($0, "name"); width = index($0, "unit") - from; next }
        table && width && /^ +[0-9]+  / { n = substr($0, from, width); sub(/ +$/, "", n); print n }'
}

test_lv2info_ports() {
    local expected="" i=0 name
    local symbols=(output effect mode mix amt{1..16} speed feedback)
    while IFS= read -r name; do
        expected+="$i Input Control ${symbols[$i]} $name"$'\n'
        i=$((i + 1))
    done < <(parameter_names)
    [ "$i" -eq 22 ] || why "the VST build lists $i parameters, not 22" || return 1
    expected+="22 Input Audio in_l Input Left
23 Input Audio in_r Input Right
24 Output Audio out_l Output Left
25 Output Audio out_r Output Right
26 Input Atom time Time
27 Input Control enabled Enabled"
    local got
    got=$(ports_of_info)
    [ "$got" = "$expected" ] || why "lv2info's ports differ from what the VST build has:" \
        $'\n'"$(diff <(echo "$expected") <(echo "$got"))"
}

# The time input takes time:Position objects in an atom sequence, which lv2info does not show.
test_time_port_supports_position() {
    local triples
    triples=$(sordi -i turtle -o ntriples "$bundle/vesperine.ttl" "file://$bundle/vesperine.ttl")
    local node
    node=$(awk '$2 == "<http://lv2plug.in/ns/lv2core#symbol>" && $3 == "\"time\"" { print $1 }' <<<"$triples")
    [ -n "$node" ] || why "no port with the symbol time" || return 1
    local want
    for want in "<http://lv2plug.in/ns/ext/atom#bufferType> <http://lv2plug.in/ns/ext/atom#Sequence>" \
                "<http://lv2plug.in/ns/ext/atom#supports> <http://lv2plug.in/ns/ext/time#Position>"; do
        grep -qF "$node $want ." <<<"$triples" || why "the time port lacks $want" || return 1
    done
}

# The last port is the host's bypass switch as lilv shows it: designated lv2:enabled, a toggle
# that is on (processing) unless the host turns it off.
test_enabled_port_is_bypass() {
    local section
    section=$(awk '/^\tPort 27:$/ { on = 1; next } on && /^\tPort / { exit } on' <<<"$info")
    local want
    for want in "Symbol: *enabled" "Designation: *http://lv2plug.in/ns/lv2core#enabled" \
                "Properties: *http://lv2plug.in/ns/lv2core#toggled" "Default: *1.000000" \
                "Minimum: *0.000000" "Maximum: *1.000000"; do
        grep -qE "^\s+$want\s*$" <<<"$section" || why "port 27 lacks '$want':"$'\n'"$section" || return 1
    done
}

# lilv finds the presets through the manifest; their labels are the VST build's program names.
test_lv2info_presets() {
    local expected got
    expected=$(cut -d '|' -f 2- "$tmp/programs" | LC_ALL=C sort)
    got=$(awk '/^\tPresets:/ { on = 1; next } on && /^\t +[^ \t]/ { sub(/^\t +/, ""); print; next }
               on { exit }' <<<"$info" | LC_ALL=C sort)
    [ "$(wc -l <<<"$expected")" -eq 33 ] || why "the VST build lists $(wc -l <<<"$expected") programs" ||
        return 1
    [ "$got" = "$expected" ] || why "lv2info's presets differ from the VST build's programs:" \
        $'\n'"$(diff <(echo "$expected") <(echo "$got"))"
}

# Every preset sets all 22 controls.
test_presets_set_every_control() {
    local uri symbols
    while IFS=$'\t' read -r uri _ symbols; do
        [ "$(wc -w <<<"$symbols")" -eq 44 ] || why "$uri sets $(($(wc -w <<<"$symbols") / 2)) controls" ||
            return 1
    done <"$tmp/presets"
    [ "$(wc -l <"$tmp/presets")" -eq 33 ] || why "presets.ttl holds $(wc -l <"$tmp/presets") presets"
}

info=$(lv2info "$plugin_uri" 2>&1)
echo "--- the bundle in sord_validate and lilv"
case_ "the bundle's Turtle validates against the LV2 schemas with no error or warning" test_turtle_validates
case_ "lv2ls lists the plug-in, and only it" test_lv2ls_lists_plugin
case_ "lv2info: name, class, author, latency and the bundle's library" test_lv2info_identity
case_ "lv2info: 22 control inputs named as the VST parameters, 2+2 audio ports, the time input, enabled" \
    test_lv2info_ports
case_ "the time input is an atom sequence that takes time:Position" test_time_port_supports_position
case_ "lv2info: port 27 'enabled' is the bypass switch (lv2:enabled, toggled, default 1)" \
    test_enabled_port_is_bypass
case_ "lv2info: 33 presets named as the VST build's factory programs" test_lv2info_presets
case_ "presets.ttl: 33 presets, each setting all 22 controls" test_presets_set_every_control
