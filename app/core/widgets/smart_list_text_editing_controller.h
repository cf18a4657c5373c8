#pragma once

// The text and caret of the terms editor, with list continuation: every new
// value passes through setValue(), which, for the shape of one Enter key press
// at the caret, continues a list item on the new line ("3. c" gives "4. ") or
// ends the list on an empty item (the marker goes, the line stays empty). The
// text stays plain text; list markers are ordinary characters at line starts.
// The line operations of the editor's toolbar are here too, as pure functions.

#include <QObject>
#include <QRegularExpression>
#include <QString>

#include <optional>

struct TextEditingValue {
  QString text;
  // Negative while the field has never had a caret.
  int selectionBase = -1;
  int selectionExtent = -1;

  [[nodiscard]] bool isCollapsed() const { return selectionBase == selectionExtent; }
  [[nodiscard]] static TextEditingValue collapsed(QString text, int offset) {
    return {std::move(text), offset, offset};
  }
  friend bool operator==(const TextEditingValue& a, const TextEditingValue& b) {
    return a.text == b.text && a.selectionBase == b.selectionBase && a.selectionExtent == b.selectionExtent;
  }
};

namespace SmartListPatterns {
// Over one line.
const QRegularExpression& genericMarker();  // ^(\s*)([•\-\*✓]|(\d+)\.)\s*
const QRegularExpression& bulletToggle();   // ^(\s*)•\s+
const QRegularExpression& numberToggle();   // ^(\s*)\d+\.\s+
const QRegularExpression& checkToggle();    // ^(\s*)✓\s+
const QRegularExpression& indentToggle();   // ^(\s{2})
}  // namespace SmartListPatterns

class SmartListTextEditingController : public QObject {
  Q_OBJECT

 public:
  explicit SmartListTextEditingController(QString initialText = {}, QObject* parent = nullptr);

  [[nodiscard]] const TextEditingValue& value() const { return m_value; }
  [[nodiscard]] const QString& text() const { return m_value.text; }
  // Stores the value after list continuation; listeners are told of every value.
  void setValue(TextEditingValue next);
  // Replaces the whole text (caret at its end).
  void setText(const QString& text);
  void clear();

  // What the setter makes of a new value given the one held so far.
  [[nodiscard]] static TextEditingValue continueList(const TextEditingValue& previous, TextEditingValue next);

  // The caret's line gets the prefix, or loses the pattern's match when it has
  // one (any other list marker gives way to the prefix); none while there is no
  // caret. The caret keeps its place relative to the text after it.
  [[nodiscard]] static std::optional<TextEditingValue> toggleLinePrefix(const TextEditingValue& value,
                                                                        const QRegularExpression& pattern,
                                                                        const QString& prefix);
  // The caret's line loses its list marker.
  [[nodiscard]] static std::optional<TextEditingValue> clearLineFormatting(const TextEditingValue& value);

  // A decimal number text plus one, of any length ("0099" gives "100").
  [[nodiscard]] static QString incremented(const QString& digits);

 signals:
  void valueChanged();

 private:
  TextEditingValue m_value;
};
