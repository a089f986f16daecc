# Ardour 7's LV2 host, run headless by its Lua session tool (ardour7-lua, Debian's ardour): the
# plug-in's `enabled` port is the plug-in's own bypass to it. Switched off on a track, the
# plug-in keeps running with the port at 0 (a plug-in without such a port would be deactivated
# by Ardour instead), and the saved session records the switch.

test_ardour_takes_enabled_as_bypass() {
    run timeout 120 ardour7-lua "$here/ardour-bypass.lua" "$tmp/ardour" "$plugin_uri"
    want_rc 0 || return 1
    grep -qx "enabled-before true 1.0" <<<"$out" || why "before the switch: $out" || return 1
    grep -qx "enabled-after false 0.0" <<<"$out" || why "after the switch: $out" || return 1
    local processor
    processor=$(awk '/<Processor .*unique-id="urn:korridane:vesperine"/ { on = 1 }
                     on { print } on && /<\/Processor>/ { exit }' "$tmp/ardour/bypass.ardour")
    grep -q '^ *<Processor [^>]* active="1"' <<<"$processor" ||
        why "the session has Ardour's own bypass, not the plug-in's:"$'\n'"$(head -n 1 <<<"$processor")" ||
        return 1
    grep -q '<Port symbol="enabled" value="0"/>' <<<"$processor" ||
        why "the session does not record enabled = 0"
}

echo "--- Ardour 7's LV2 host, headless"
case_ "Ardour switches the plug-in off through 'enabled', keeps it running and saves the switch" \
    test_ardour_takes_enabled_as_bypass
