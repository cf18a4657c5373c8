#!/usr/bin/env bash
# Checks each source on its own with the compiler's -fsyntax-only, several at a
# time over the machine's cores, and fails when any fails (its messages shown).
#   syntax_check_each.sh <compiler> <flags...> -- <sources...>
set -uo pipefail

compiler="$1"
shift
flags=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  flags+=("$1")
  shift
done
shift
[ $# -gt 0 ] || {
  echo "no sources given"
  exit 2
}

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cores=$(nproc 2>/dev/null || echo 2)
i=0
for source in "$@"; do
  i=$((i + 1))
  while [ "$(jobs -rp | wc -l)" -ge "$cores" ]; do wait -n; done
  ("$compiler" "${flags[@]}" -fsyntax-only "$source" >"$out/$i.log" 2>&1 || echo "$source" >"$out/$i.failed") &
done
wait
status=0
for ((k = 1; k <= i; k++)); do
  cat "$out/$k.log"
  if [ -e "$out/$k.failed" ]; then
    echo "does not compile: $(cat "$out/$k.failed")"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "$i sources compile"
exit "$status"
