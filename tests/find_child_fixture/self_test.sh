#!/usr/bin/env bash
# The find-child check on its planted file: it must fail, and report exactly the
# lines marked "// unsafe".
# Usage: self_test.sh <find_child_check.py> <planted file>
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
echo "self-test: all $(wc -w <<<"$expected") planted lookups reported, no safe one"
