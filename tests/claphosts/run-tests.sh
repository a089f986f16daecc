#!/usr/bin/env bash
# The CLAP library in Debian's Qtractor (0.9.31): its plug-in scanner, and a session that names
# the plug-in with a saved state, loaded by Qtractor on a virtual X server with a private JACK
# server on the dummy driver, saved back (SIGUSR1) and compared. HOME is private, so no user
# configuration takes part.
#
# Qtractor's audio engine needs the ALSA sequencer as well as JACK; where the kernel has none
# (/dev/snd/seq), Qtractor reports that its engine could not start, loads the session all the
# same and never processes audio. The sound of the CLAP build is compared with the VST 2.4
# build's in-process by tests/clap instead.
#
# Usage: tests/claphosts/run-tests.sh --library FILE --work DIR
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
while [ $# -gt 0 ]; do
    case "$1" in
        --library) library=$(realpath "$2") ;;
        --work) work=$2 ;;
        *) echo "claphosts: unknown argument $1" >&2; exit 2 ;;
    esac
    shift 2
done
for v in library work; do
    if [ -z "${!v:-}" ]; then echo "claphosts: --$v is missing" >&2; exit 2; fi
done

tmp=$work/run
rm -rf "$tmp"
mkdir -p "$tmp/home" "$tmp/session"
tmp=$(realpath "$tmp")
export HOME=$tmp/home
config="python3 $here/qtractor_config.py"
scanner=$(ls /usr/lib/*/qtractor/qtractor_plugin_scan 2>/dev/null | head -n 1)

source "$top/tests/support/cases.sh"

# Fields 1 to 8 of the scanner's line; the ninth changes from run to run.
scan_lists_the_plugin() {
    [ -x "$scanner" ] || why "no qtractor_plugin_scan"
    run bash -c "echo 'CLAP:$library' | '$scanner'"
    want_rc 0 || return 1
    local fields
    fields=$(cut -d '|' -f 1-8 <<<"$out")
    [ "$fields" = "CLAP|Vesperine|2:2|0:0|23:0|EXT,RT|$library|0" ] ||
        why "scanner line: $out"
}

# Starts one server of each and Qtractor on SESSION; leaves their ids in $pids.
start_qtractor() {
    local session=$1 display=$((100 + $$ % 800))
    pids=()
    Xvfb ":$display" -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
    pids+=($!)
    export DISPLAY=":$display" JACK_DEFAULT_SERVER="vesperine-$$"
    jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 1024 >"$tmp/jack.log" 2>&1 &
    pids+=($!)
    sleep 1
    qtractor "$session" >"$tmp/qtractor.log" 2>&1 &
    qtractor_pid=$!
    pids+=($qtractor_pid)
}

stop_qtractor() {
    kill -TERM "$qtractor_pid" 2>/dev/null
    for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$qtractor_pid" 2>/dev/null || break; sleep 0.3; done
    kill -9 "$qtractor_pid" 2>/dev/null
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
}

# Waits up to 20 s for a window whose title matches PATTERN; its id in $window.
await_window() {
    for _ in $(seq 1 40); do
        window=$(xdotool search --name "$1" 2>/dev/null | head -n 1)
        [ -n "$window" ] && return 0
        sleep 0.5
    done
    return 1
}

write_session() {
    local state=$1
    cat >"$tmp/session/vesperine.qtr" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE qtractorSession>
<session version="0.9.31" name="vesperine">
 <properties>
  <directory>$tmp/session</directory>
  <sample-rate>48000</sample-rate>
  <tempo>120</tempo>
  <ticks-per-beat>960</ticks-per-beat>
  <beats-per-bar>4</beats-per-bar>
  <beat-divisor>2</beat-divisor>
 </properties>
 <devices>
  <audio-engine>
   <audio-control><transport-mode>duplex</transport-mode></audio-control>
   <audio-bus name="Master" mode="duplex">
    <monitor>1</monitor>
    <channels>2</channels>
    <input-plugins>
     <plugin type="CLAP">
      <filename>$library</filename>
      <index>0</index>
      <label>Vesperine</label>
      <activated>1</activated>
      <configs><config key="state">$state</config></configs>
     </plugin>
    </input-plugins>
   </audio-bus>
  </audio-engine>
 </devices>
</session>
XML
}

# A session holding program 21's state (the chunk the plug-in wrote for it) is loaded, its
# state handed to the plug-in, and saved back: the same chunk followed by the bypass switch, off,
# and the values the state holds in Qtractor's parameter list.
session_restores_and_saves_the_state() {
    local fixture=$top/tests/fuzz/corpus/chunk/program-21 session=$tmp/session/vesperine.qtr
    write_session "$($config encode "$fixture")"
    cp "$session" "$tmp/written.qtr"
    start_qtractor "$session"
    local ok=0
    if ! await_window "Error"; then
        why "Qtractor showed no engine error; the engine may run here: see $tmp/qtractor.log"
        ok=1
    fi
    xdotool key --window "$window" Return 2>/dev/null
    await_window "vesperine.qtr" || { why "the session was not loaded"; ok=1; }
    sleep 1
    kill -USR1 "$qtractor_pid"
    for _ in $(seq 1 20); do
        cmp -s "$session" "$tmp/written.qtr" || break
        sleep 0.5
    done
    sleep 0.5
    stop_qtractor
    [ $ok -eq 0 ] || return 1
    if cmp -s "$session" "$tmp/written.qtr"; then why "Qtractor did not save the session"; return 1; fi
    $config decode "$session" "$tmp/saved.chunk" || why "no state in the saved session" || return 1
    { cat "$fixture"; printf 'VBYP\0'; } >"$tmp/expected.state"
    cmp -s "$tmp/expected.state" "$tmp/saved.chunk" ||
        why "the saved state is not the restored chunk and the switch" || return 1
    local feedback mode
    feedback=$($config param "$session" Feedback) || return 1
    mode=$($config param "$session" Mode) || return 1
    [ "$feedback $mode" = "70 1" ] ||
        why "saved parameters Feedback $feedback, Mode $mode: not program 21's 70 and 1"
}

case_ "qtractor_plugin_scan lists 2 inputs, 2 outputs, 22 controls and the bypass, and state" \
    scan_lists_the_plugin
case_ "a Qtractor session restores a saved state and saves it back unchanged" \
    session_restores_and_saves_the_state
[ -e /dev/snd/seq ] || echo "NOTE Qtractor processed no audio: its engine needs the ALSA" \
    "sequencer (/dev/snd/seq), which this machine's kernel does not offer"

echo
echo "clap hosts: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
