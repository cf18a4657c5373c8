#pragma once

// A labelled field of the device dialog: the label (semi-bold) with a red " *"
// when required and "Optional" at the right when optional, then the field (one
// line or several, the hint inside, a preset menu or scan button at its right
// end). A missing mark outlines it in red, focused or not, until it is cleared.
// The text lives in the field; the dialog reads and writes it.

#include "core/widgets/custom_text_field.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QValidator;

struct RepairItemInputFieldOptions {
  QString label;
  QString hint;
  QString initialText;
  bool required = false;
  bool optional = false;
  bool isDark = false;
  int minLines = 1;
  int maxLines = 1;
  std::optional<KeyboardKind> keyboard;  // none: multi-line when either count is above 1
  TextCapitalization capitalization = TextCapitalization::none;
  QValidator* formatter = nullptr;  // taken over
  QWidget* suffix = nullptr;        // taken over
  std::function<void(const QString&)> onChanged;
};

class RepairItemInputField : public QWidget {
 public:
  explicit RepairItemInputField(RepairItemInputFieldOptions options, QWidget* parent = nullptr);

  [[nodiscard]] QString text() const;
  void setText(const QString& text);
  void setMissing(bool missing);
  [[nodiscard]] bool isMissing() const { return m_missing; }
  [[nodiscard]] CustomTextField* field() const { return m_field; }
  [[nodiscard]] QWidget* input() const { return m_field->input(); }

 private:
  CustomTextField* m_field = nullptr;
  bool m_missing = false;
};
