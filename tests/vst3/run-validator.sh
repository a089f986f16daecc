#!/usr/bin/env bash
# Runs the VST 3 SDK's validator with its extensive tests on a bundle and judges what it prints,
# not its exit status alone (which is 0 when no test ran or tests failed in their setup): the
# bundle passes when a result line counts at least one passed test and none failed, every test
# that started also succeeded, and no error was printed anywhere, not even inside a passing test.
# The plug-in's own output (it prints none) goes to a file beside the report.
#
# Usage: tests/vst3/run-validator.sh VALIDATOR BUNDLE REPORT_DIR
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 VALIDATOR BUNDLE REPORT_DIR" >&2
    exit 2
fi
validator=$1
bundle=${2%/}  # the validator reads the library's name from the bundle's, which a / would hide
report_dir=$3
mkdir -p "$report_dir"
report=$report_dir/validator.txt
status=0
"$validator" -e "$bundle" >"$report" 2>"$report_dir/validator-plugin-output.txt" || status=$?

problems=()
[ "$status" -eq 0 ] || problems+=("the validator exited with status $status")
result=$(grep -E '^Result: [0-9]+ tests passed, [0-9]+ tests failed' "$report" | tail -n 1 || true)
if [ -z "$result" ]; then
    problems+=("no result line: the validator stopped early")
else
    passed=$(sed -E 's/^Result: ([0-9]+) tests passed, ([0-9]+) tests failed.*/\1/' <<<"$result")
    failed=$(sed -E 's/^Result: ([0-9]+) tests passed, ([0-9]+) tests failed.*/\2/' <<<"$result")
    [ "$passed" -gt 0 ] || problems+=("no test ran")
    [ "$failed" -eq 0 ] || problems+=("$failed tests failed")
fi
started=$(grep -c '^\[[^]]*\]$' "$report" | tr -d ' ' || true)
succeeded=$(grep -c '^\[Succeeded\]$' "$report" || true)
# Each test prints its name in brackets and then its verdict, also in brackets.
tests=$((started - succeeded - $(grep -Ec '^\[.*Failed\]$' "$report" || true)))
[ "$tests" -eq "$succeeded" ] || problems+=("$tests tests started, $succeeded succeeded")
grep -q 'Failed to setup test' "$report" && problems+=("tests failed in their setup")
errors=$(grep -c 'ERROR' "$report" || true)
[ "$errors" -eq 0 ] || problems+=("$errors error lines")

if [ ${#problems[@]} -ne 0 ]; then
    echo "run-validator: $bundle FAILED the VST 3 SDK's validator (report $report):" >&2
    printf '  - %s\n' "${problems[@]}" >&2
    grep -E 'ERROR|Failed' "$report" | sort | uniq -c | head -n 20 >&2 || true
    exit 1
fi
echo "run-validator: $bundle passed the VST 3 SDK's validator: $result (report $report)"
