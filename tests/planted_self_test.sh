#!/usr/bin/env bash
# A source check (co_await_check.py, find_child_check.py) on its planted file:
# it must fail, and report exactly the lines marked "// unsafe" (each unsafe
# form caught, no safe form reported).
# Usage: planted_self_test.sh <check.py> <planted file>
set -uo pipefail

check="$1"
planted="$2"
output=$(python3 "$check" --files "$planted")
status=$?
echo "$output"
if [ "$status" -ne 1 ]; then
  echo "self-test: the check ended with $status on the planted file, not 1 (a finding)"
  exit 1
fi
expected=$(grep -n '// unsafe$' "$planted" | cut -d: -f1 | sort -n | tr '\n' ' ')
reported=$(grep -oE ':[0-9]+: ' <<<"$output" | tr -d ': ' | sort -n | uniq | tr '\n' ' ')
if [ "$expected" != "$reported" ]; then
  echo "self-test: expected findings on lines: $expected"
  echo "self-test: reported on lines:          $reported"
  exit 1
fi
echo "self-test: all $(wc -w <<<"$expected") planted forms reported, no safe form"
