/*
 * Turns edits of plain text into list edits by matching single lines against regular expressions.
 * A value set on the controller goes through continueList(), which compares it with the one held
 * before, so the stored caret matters as much as the text. The toggle and clear operations are
 * pure: they return a new value, which takes effect once the caller passes it to setValue().
 */
#include "core/widgets/smart_list_text_editing_controller.h"

#include <QStringList>

#include <algorithm>

namespace {

#define KAVORI_LINE_PATTERN(name, source)                       \
  const QRegularExpression& name() {                            \
    static const QRegularExpression re(QStringLiteral(source)); \
    return re;                                                  \
  }

// The item patterns want text after the marker, yet "-" with two blanks satisfies them as well,
// one blank for \s+ and one for .+. That is why continueList() tries the empty patterns first.
KAVORI_LINE_PATTERN(bulletItem, "^(\\s*)([•\\-\\*])\\s+(.+)$")
KAVORI_LINE_PATTERN(numberedItem, "^(\\s*)(\\d+)\\.\\s+(.+)$")
KAVORI_LINE_PATTERN(checkItem, "^(\\s*)✓\\s+(.+)$")
KAVORI_LINE_PATTERN(emptyBullet, "^(\\s*)([•\\-\\*])\\s*$")
KAVORI_LINE_PATTERN(emptyNumbered, "^(\\s*)(\\d+)\\.\\s*$")
KAVORI_LINE_PATTERN(emptyCheck, "^(\\s*)✓\\s*$")

// Applies a change to the caret's line: the lines, the caret line's index.
template <class Change>
std::optional<TextEditingValue> changeCaretLine(const TextEditingValue& value, Change change) {
  if (value.selectionBase < 0 || value.selectionExtent < 0) return std::nullopt;
  QStringList lines = value.text.split(QLatin1Char('\n'));
  const int caret = value.selectionBase;
  int start = 0;
  int index = -1;
  for (int i = 0; i < lines.size(); ++i) {
    const int length = static_cast<int>(lines[i].size());
    // A caret at the very end of a line belongs to that line. With the lines "ab" and "cd", caret
    // 2 picks the first (0 to 2) and caret 3 the second, which starts at 3 because the line break
    // counts as one.
    if (start <= caret && caret <= start + length) {
      index = i;
      break;
    }
    start += length + 1;
  }
  if (index < 0) return std::nullopt;
  lines[index] = change(lines[index]);
  const QString text = lines.join(QLatin1Char('\n'));
  // The caret shifts by the change in length: at 4 in "• milk" it lands on 2 once the marker is
  // gone. A selection collapses, as its base alone is used.
  const int moved = caret + static_cast<int>(text.size() - value.text.size());
  return TextEditingValue::collapsed(text, std::clamp(moved, 0, static_cast<int>(text.size())));
}

// The patterns start with the line's leading blanks, so these go together with the marker: "  3.
// c" becomes "c".
QString withoutFirstMatch(const QString& line, const QRegularExpression& re) {
  const QRegularExpressionMatch m = re.match(line);
  if (!m.hasMatch()) return line;
  QString out = line;
  out.remove(m.capturedStart(), m.capturedLength());
  return out;
}

}  // namespace

namespace SmartListPatterns {
KAVORI_LINE_PATTERN(genericMarker, "^(\\s*)([•\\-\\*✓]|(\\d+)\\.)\\s*")
KAVORI_LINE_PATTERN(bulletToggle, "^(\\s*)•\\s+")
KAVORI_LINE_PATTERN(numberToggle, "^(\\s*)\\d+\\.\\s+")
KAVORI_LINE_PATTERN(checkToggle, "^(\\s*)✓\\s+")
KAVORI_LINE_PATTERN(indentToggle, "^(\\s{2})")
}  // namespace SmartListPatterns

#undef KAVORI_LINE_PATTERN

SmartListTextEditingController::SmartListTextEditingController(QString initialText, QObject* parent) : QObject(parent) {
  m_value.text = std::move(initialText);
}

void SmartListTextEditingController::setValue(TextEditingValue next) {
  m_value = continueList(m_value, std::move(next));
  emit valueChanged();
}

void SmartListTextEditingController::setText(const QString& text) {
  setValue(TextEditingValue::collapsed(text, static_cast<int>(text.size())));
}

void SmartListTextEditingController::clear() { setValue(TextEditingValue::collapsed(QString(), 0)); }

QString SmartListTextEditingController::incremented(const QString& digits) {
  QString n = digits;
  while (n.size() > 1 && n.front() == QLatin1Char('0')) n.remove(0, 1);
  // Adds one on the text itself, so no number is too long for it. "199" turns both nines to 0 and
  // the 1 to 2, giving "200"; "99" runs out of digits as "00" and gets a 1 in front.
  for (qsizetype i = n.size() - 1; i >= 0; --i) {
    if (n[i] != QLatin1Char('9')) {
      n[i] = QChar(n[i].unicode() + 1);
      return n;
    }
    n[i] = QLatin1Char('0');
  }
  return QLatin1Char('1') + n;
}

TextEditingValue SmartListTextEditingController::continueList(const TextEditingValue& previous, TextEditingValue next) {
  // Only the shape of one Enter key press at the caret.
  const int oldCaret = previous.selectionBase;
  // An Enter that replaces a selection does not make the text longer, so it passes through
  // unchanged, as does a first value that follows one without a caret.
  if (oldCaret < 0 || next.text.size() <= previous.text.size() || !next.isCollapsed() ||
      next.selectionBase != oldCaret + 1 || oldCaret >= next.text.size() || next.text[oldCaret] != QLatin1Char('\n')) {
    return next;
  }
  const QString before = next.text.left(oldCaret);
  const int lineStart = static_cast<int>(before.lastIndexOf(QLatin1Char('\n')) + 1);
  const QString part = before.mid(lineStart);

  for (const QRegularExpression* empty : {&emptyBullet(), &emptyNumbered(), &emptyCheck()}) {
    if (empty->match(part).hasMatch()) {
      // The list ends: the marker goes, its line stays empty.
      const QString text = next.text.left(lineStart) + QLatin1Char('\n') + next.text.mid(oldCaret + 1);
      return TextEditingValue::collapsed(text, lineStart + 1);
    }
  }

  QString prefix;
  if (const auto m = bulletItem().match(part); m.hasMatch()) {
    prefix = m.captured(1) + m.captured(2) + QLatin1Char(' ');
  } else if (const auto n = numberedItem().match(part); n.hasMatch()) {
    prefix = n.captured(1) + incremented(n.captured(2)) + QStringLiteral(". ");
  } else if (const auto c = checkItem().match(part); c.hasMatch()) {
    prefix = c.captured(1) + QStringLiteral("✓ ");
  } else {
    return next;
  }
  next.text.insert(oldCaret + 1, prefix);
  // For "3. c" with the caret at 4, the line break lands at 4, "4. " goes in at 5 and the caret
  // ends at 8, ready for the item's text.
  return TextEditingValue::collapsed(next.text, oldCaret + 1 + static_cast<int>(prefix.size()));
}

std::optional<TextEditingValue> SmartListTextEditingController::toggleLinePrefix(const TextEditingValue& value,
                                                                                 const QRegularExpression& own,
                                                                                 const QString& prefix) {
  return changeCaretLine(value, [&](const QString& line) {
    if (own.match(line).hasMatch()) return withoutFirstMatch(line, own);
    return prefix + withoutFirstMatch(line, SmartListPatterns::genericMarker());
  });
}

std::optional<TextEditingValue> SmartListTextEditingController::clearLineFormatting(const TextEditingValue& value) {
  return changeCaretLine(
      value, [](const QString& line) { return withoutFirstMatch(line, SmartListPatterns::genericMarker()); });
}
