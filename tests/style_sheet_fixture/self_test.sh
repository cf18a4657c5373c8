#!/usr/bin/env bash
# The style-sheet check on its planted tree: one call in a feature over a ratchet
# of 0 must fail, naming the planted file and the count 1 (the comment and the
# call outside the features are not counted).
# Usage: self_test.sh <style_sheet_check.sh> <fixture folder>
set -uo pipefail

check="$1"
fixture="$2"
output=$(bash "$check" "$fixture" "$fixture/ratchet.txt")
status=$?
echo "$output"
if [ "$status" -ne 1 ]; then
  echo "self-test: the check ended with $status on the planted tree, not 1"
  exit 1
fi
if ! grep -q "inline style sheets in app/features and app/pickers: 1 (at most 0" <<<"$output"; then
  echo "self-test: the planted call was not counted as exactly one"
  exit 1
fi
if ! grep -q "^1 app/features/planted/planted_screen.cpp$" <<<"$output"; then
  echo "self-test: the planted file is not named"
  exit 1
fi
echo "self-test: the planted inline style sheet fails the check"
