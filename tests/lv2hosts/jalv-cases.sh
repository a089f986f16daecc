# jalv on a JACK server of its own (the dummy driver, no sound card, no realtime rights): it
# loads a preset found by its name in jalv's own listing, prints the preset's control values,
# and turns jack_metro's clicks into echoes that jack_rec records. Every wait has a deadline,
# and the servers and clients started here are stopped by their process ids.

export JACK_DEFAULT_SERVER=vesperine-lv2hosts-$$
jalv_preset="Wide Ping Pong"
jack_pids=()
jalv_pid=""

# The clients first, the server last, each given 10 s before it is killed outright.
stop_jack() {
    local pids=($jalv_pid) p i
    for ((i = ${#jack_pids[@]} - 1; i >= 0; --i)); do pids+=("${jack_pids[i]}"); done
    for p in "${pids[@]}"; do
        kill "$p" 2>/dev/null && { timeout 10 tail --pid="$p" -f /dev/null || kill -9 "$p"; } 2>/dev/null
    done
    exec 3>&-
    jalv_pid=""
    jack_pids=()
}
trap stop_jack EXIT
trap 'exit 1' INT TERM HUP

# await SECONDS COMMAND...: runs COMMAND every tenth of a second until it succeeds.
await() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}
has_port() { jack_lsp 2>/dev/null | grep -qxF "$1"; }
# jalv's console prints a block of 22 "symbol = value" lines after the line count $1.
controls_after() { [ "$(tail -n +"$(($1 + 1))" "$tmp/jalv.log" | grep -c '^feedback = ')" -ge 1 ]; }

start_jack() {
    jackd --no-realtime -d dummy -r 48000 -p 256 >"$tmp/jackd.log" 2>&1 &
    jack_pids+=($!)
    timeout 30 jack_wait --wait --timeout 30 >/dev/null 2>&1 || why "jackd did not start: $(cat "$tmp/jackd.log")"
}

start_jalv() {
    mkfifo "$tmp/jalv.in"
    # Line-buffered so that each answer reaches the log when it is printed.
    stdbuf -oL jalv -n vesperine "$plugin_uri" <"$tmp/jalv.in" >"$tmp/jalv.log" 2>&1 &
    jalv_pid=$!
    exec 3>"$tmp/jalv.in"
    await 30 has_port vesperine:out_r && await 30 grep -q '^feedback = ' "$tmp/jalv.log" ||
        why "jalv did not come up: $(cat "$tmp/jalv.log")"
}

# The preset's values as jalv prints them ("symbol = 45.000000"), sorted, against presets.ttl's.
printed_controls_are_preset() {
    local from=$1 expected got
    expected=$(preset_field "$jalv_preset" 3 | xargs -n 2 printf '%s = %.6f\n' | LC_ALL=C sort)
    got=$(tail -n +"$((from + 1))" "$tmp/jalv.log" | sed 's/^> //' |
          grep -E '^[a-z0-9_]+ = -?[0-9.]+$' | head -n 22 | LC_ALL=C sort)
    [ "$got" = "$expected" ] || why "jalv's controls differ from the preset's:"$'\n'"$(diff <(echo "$expected") <(echo "$got"))"
}

test_jalv_loads_preset_by_name() {
    start_jack && start_jalv || return 1
    local lines
    lines=$(wc -l <"$tmp/jalv.log")
    echo presets >&3
    await 20 grep -qF " ($jalv_preset)" "$tmp/jalv.log" || why "jalv's presets lack '$jalv_preset'" || return 1
    local uri
    uri=$(sed -n "s/^\(> \)\{0,1\}\([^ ]*\) ($jalv_preset)\$/\2/p" "$tmp/jalv.log")
    [ "$(tail -n +"$((lines + 1))" "$tmp/jalv.log" | grep -c ' (.*)$')" -eq 33 ] ||
        why "jalv lists $(tail -n +"$((lines + 1))" "$tmp/jalv.log" | grep -c ' (.*)$') presets, not 33" || return 1
    [ "$uri" = "$(preset_field "$jalv_preset" 1)" ] || why "jalv names the preset '$uri'" || return 1
    echo "preset $uri" >&3
    lines=$(wc -l <"$tmp/jalv.log")
    echo controls >&3
    await 20 controls_after "$lines" || why "jalv printed no controls: $(cat "$tmp/jalv.log")" || return 1
    printed_controls_are_preset "$lines"
}

# Clicks at 150 BPM (one every 0.4 s) into both inputs; the echoes of Wide Ping Pong sound in
# between. Recorded with the clicks as the first channel.
test_jalv_processes_clicks() {
    [ -n "$jalv_pid" ] || why "jalv is not running" || return 1
    # Without jalv's input (fd 3), or jalv would never see its end.
    jack_metro --name click --bpm 150 --duration 20 --amplitude 0.5 >"$tmp/metro.log" 2>&1 3>&- &
    jack_pids+=($!)
    await 30 has_port click:150_bpm || why "jack_metro did not come up: $(jack_lsp 2>&1)" || return 1
    jack_connect click:150_bpm vesperine:in_l && jack_connect click:150_bpm vesperine:in_r ||
        why "cannot connect the clicks to jalv" || return 1
    run timeout 60 jack_rec -f "$tmp/jalv.wav" -d 2 -b 32 click:150_bpm vesperine:out_l vesperine:out_r
    want_rc 0 || return 1
    run "$check" echo "$tmp/jalv.wav"
    echo "    $out"
    want_rc 0 || return 1
    kill -0 "$jalv_pid" 2>/dev/null || why "jalv stopped: $(cat "$tmp/jalv.log")"
}

# jalv sets the bypass switch to 0 while the clicks' echoes sound; recorded from then on, the
# echoes already sounding fade out while the clicks pass, and then only the clicks come out,
# exactly as they went in. Switched back to 1 for what follows.
test_jalv_bypass_lets_echoes_ring_out() {
    [ -n "$jalv_pid" ] || why "jalv is not running" || return 1
    echo "set enabled 0" >&3
    await 10 grep -q '^\(> \)\{0,1\}enabled = 0\.0' "$tmp/jalv.log" ||
        why "jalv did not set enabled to 0: $(tail -n 3 "$tmp/jalv.log")" || return 1
    run timeout 60 jack_rec -f "$tmp/bypass.wav" -d 5 -b 32 click:150_bpm vesperine:out_l vesperine:out_r
    want_rc 0 || return 1
    run "$check" trails "$tmp/bypass.wav"
    echo "    $out"
    want_rc 0 || return 1
    echo "set enabled 1" >&3
    await 10 grep -q '^\(> \)\{0,1\}enabled = 1\.0' "$tmp/jalv.log" ||
        why "jalv did not set enabled back to 1: $(tail -n 3 "$tmp/jalv.log")"
}

# Closing its input ends jalv's console; jalv then closes the plug-in and leaves JACK.
test_jalv_exits_cleanly() {
    [ -n "$jalv_pid" ] || why "jalv is not running" || return 1
    local lines
    lines=$(wc -l <"$tmp/jalv.log")
    echo controls >&3
    await 20 controls_after "$lines" && printed_controls_are_preset "$lines" || return 1
    exec 3>&-
    timeout 30 tail --pid="$jalv_pid" -f /dev/null || why "jalv did not exit at the end of its input" ||
        return 1
    local status=0
    wait "$jalv_pid" || status=$?
    jalv_pid=""
    [ "$status" -eq 0 ] || why "jalv exited with status $status: $(tail -n 5 "$tmp/jalv.log")" || return 1
    ! has_port vesperine:out_l || why "jalv's ports stayed on the server"
}

echo "--- jalv on a private JACK server"
case_ "jalv lists 33 presets, loads '$jalv_preset' by its name and prints its 22 values" \
    test_jalv_loads_preset_by_name
case_ "jalv turns clicks into echoes that sound between them, and keeps running" test_jalv_processes_clicks
case_ "jalv switches 'enabled' to 0: the clicks pass, the echoes ring out, then the clicks alone" \
    test_jalv_bypass_lets_echoes_ring_out
case_ "jalv keeps the preset's values while running, and exits cleanly at the end of its input" \
    test_jalv_exits_cleanly
stop_jack
