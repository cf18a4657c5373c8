#!/usr/bin/env bash
# No colour literal outside app/core/theme: screens paint with the theme's
# tokens (Tokens::of) or its named constants. A literal is
#   - a QColor made from numbers or a hex string (QColor(0x10, 0x70, 0xC5),
#     QColor{255, 255, 255}, QColor c(0, 0, 0), QColor("#fff"), QColor::fromRgb(...)),
#   - a "#rgb", "#rrggbb" or "#aarrggbb" inside a string (style sheets),
#   - a named Qt colour (Qt::white, Qt::red, ...; Qt::transparent is no colour),
#   - rgb( or rgba( inside a string,
#   - a named colour word as a colour property's value in a style sheet
#     ("color: white", "background: black"; transparent is no colour).
# A file holds a line that must keep a literal (a colour read from the back end)
# only by marking it "colour-literal: allowed" with the reason beside it.
# Usage: colour_literal_check.sh <source root>            checks the folders below
#        colour_literal_check.sh --files <file>...        checks the given files
set -uo pipefail

# Every file under app/ is checked except app/core/theme and any entry below
# (a file or folder not converted to the tokens yet; none is left). A folder
# stands for its own files only (not for its sub-folders); a file for itself.
pending=(
)

if [ "${1:-}" = "--files" ]; then
  shift
  files=("$@")
else
  root="$1"
  files=()
  for d in "${pending[@]}"; do
    if [ ! -e "$root/$d" ]; then
      echo "colour_literal_check: $d is listed as not converted but is not there"
      exit 2
    fi
  done
  while IFS= read -r file; do
    rel="${file#"$root"/}"
    dir="${rel%/*}"
    skip=0
    for d in "${pending[@]}"; do [ "$dir" = "$d" ] || [ "$rel" = "$d" ] && skip=1 && break; done
    [ "$skip" -eq 1 ] || files+=("$file")
  done < <(find "$root/app" \( -name '*.h' -o -name '*.cpp' \) -not -path "$root/app/core/theme/*" | sort)
fi

# One line a finding: "<file>:<line>:<text>". String literals are looked into one
# by one, so a selector ("#inboxList") or a call after a string (.arg(rgba(c))) is
# no finding. One perl run reads every file.
findings=$(perl -ne '
    close ARGV if eof;
    next if /colour-literal: allowed/;
    my $code = $_;
    my @strings = ();
    while ($code =~ /"((?:[^"\\]|\\.)*)"/g) { push @strings, $1; }
    (my $bare = $code) =~ s/"(?:[^"\\]|\\.)*"/""/g;
    my $hit = 0;
    $hit = 1 if $bare =~ /QColor\s*[({]\s*(0x|[0-9]|""|QString|QLatin1String|u"")/;
    $hit = 1 if $bare =~ /QColor\s+[A-Za-z_]\w*\s*[({]\s*(0x|[0-9]|""|QString|QLatin1String|u"")/;
    $hit = 1 if $bare =~ /QColor::from(Rgb|RgbF|Rgba|Rgba64|Hsl|HslF|Hsv|HsvF|Cmyk|CmykF|String)\s*\(/;
    $hit = 1 if $bare =~ /Qt::(white|black|red|green|blue|cyan|magenta|yellow|gray|darkGray|lightGray|darkRed|darkGreen|darkBlue|darkCyan|darkMagenta|darkYellow)\b/;
    for my $s (@strings) {
      $hit = 1 if $s =~ /#([0-9A-Fa-f]{8}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{3})(?![0-9A-Za-z_])/;
      $hit = 1 if $s =~ /\brgba?\s*\(/;
      $hit = 1 if $s =~ /(?:^|[\s;{])(?:color|background(?:-color)?|border(?:-[a-z]+)*|outline(?:-color)?|selection-(?:background-)?color|gridline-color|alternate-background-color)\s*:[^;}]*?(?<![-\w#])(?:white|black|red|green|blue|gr[ae]y|silver|yellow|orange|purple|navy|maroon|lime|aqua|teal|olive|fuchsia|pink|brown)(?![-\w])/i;
    }
    print "$ARGV:$.:$_" if $hit;
  ' "${files[@]}")

status=0
if [ -n "$findings" ]; then
  while IFS= read -r hit; do echo "colour literal: ${hit#"${root:-}"/}"; done <<<"$findings"
  status=1
fi
if [ "$status" -eq 0 ]; then echo "colour_literal_check: no colour literal in ${#files[@]} files"; fi
exit $status
