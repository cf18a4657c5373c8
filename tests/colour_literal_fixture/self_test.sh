#!/usr/bin/env bash
# The colour-literal check on its planted file: it must fail, and report exactly
# the lines marked "// literal" (each literal form caught, nothing else).
# Usage: self_test.sh <colour_literal_check.sh> <planted file>
set -uo pipefail

check="$1"
planted="$2"
output=$(bash "$check" --files "$planted")
status=$?
echo "$output"
if [ "$status" -ne 1 ]; then
  echo "self-test: the check ended with $status on the planted file, not 1 (a finding)"
  exit 1
fi
expected=$(grep -n '// literal$' "$planted" | cut -d: -f1 | sort -n | tr '\n' ' ')
reported=$(grep -oE '^colour literal: [^:]*:[0-9]+:' <<<"$output" | grep -oE ':[0-9]+:$' | tr -d ':' | sort -n | uniq | tr '\n' ' ')
if [ "$expected" != "$reported" ]; then
  echo "self-test: expected findings on lines: $expected"
  echo "self-test: reported on lines:          $reported"
  exit 1
fi
echo "self-test: all $(wc -w <<<"$expected") planted literals reported, nothing else"
