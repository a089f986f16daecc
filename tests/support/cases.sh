# The case runner of the script suites: running a command, judging it, reporting each case by
# name and counting. The sourcing script sets $tmp, a scratch directory, first.

passed=0
failed=0

# run CMD...: leaves the exit status in $rc, the output in $out and $err.
run() {
    "$@" >"$tmp/stdout" 2>"$tmp/stderr" </dev/null
    rc=$?
    out=$(cat "$tmp/stdout")
    err=$(cat "$tmp/stderr")
}
why() { echo "    $*"; return 1; }
want_rc() { [ "$rc" -eq "$1" ] || why "exit status $rc, expected $1; stdout: $out; stderr: $err"; }

# case_ NAME FUNCTION ARGS...: one test, reported by name.
case_() {
    local name=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
        echo "PASS $name"
    else
        failed=$((failed + 1))
        echo "FAIL $name"
    fi
}
