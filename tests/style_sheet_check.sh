#!/usr/bin/env bash
# Inline style sheets in the features may only become fewer: screens style
# themselves through the kit and the theme's tokens, not with a sheet of their
# own. The check counts the calls of setStyleSheet( in the files under
# app/features and app/pickers (a call in a // comment is not counted), prints the figure and
# compares it with the one recorded in the ratchet file: more fails, fewer
# passes (then write the lower figure into the file, so it cannot rise again).
# Usage: style_sheet_check.sh <source root> <ratchet file>
set -uo pipefail

root="$1"
ratchet="$2"
allowed=$(grep -vE '^[[:space:]]*(#|$)' "$ratchet" | head -n 1 | tr -d '[:space:]')
if ! [[ "$allowed" =~ ^[0-9]+$ ]]; then
  echo "style_sheet_check: no figure in $ratchet"
  exit 2
fi

# One line a file with calls: "<count> <file>".
per_file=$(find "$root/app/features" "$root/app/pickers" \( -name '*.h' -o -name '*.cpp' \) -print0 2>/dev/null | sort -z |
  xargs -0 -r perl -ne '
    if (eof) { $n{$ARGV} += 0; }
    (my $code = $_) =~ s{//.*$}{};
    my $c = () = $code =~ /\bsetStyleSheet\s*\(/g;
    $n{$ARGV} += $c;
    END { for my $f (sort keys %n) { print "$n{$f} $f\n" if $n{$f}; } }')
count=$(awk '{ s += $1 } END { print s + 0 }' <<<"$per_file")

echo "inline style sheets in app/features and app/pickers: $count (at most $allowed, from ${ratchet#"$root"/})"
if [ "$count" -gt "$allowed" ]; then
  echo "style_sheet_check: $((count - allowed)) more than recorded; style through the kit and the theme's tokens."
  echo "Files with the most calls:"
  sort -rn <<<"$per_file" | head -n 10 | sed "s|$root/||"
  exit 1
fi
if [ "$count" -lt "$allowed" ]; then
  echo "style_sheet_check: $((allowed - count)) fewer than recorded; write $count into ${ratchet#"$root"/}."
fi
exit 0
