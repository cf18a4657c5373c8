#pragma once

// The compact filled input of the goods-received-note line editors, also used
// by the transfer product card and the batch editors: one entry of a fixed
// height in the lightest fill, a thin grey outline, the accent outline while
// it has the focus, with an optional prefix text or icon and a suffix element
// (a unit, a button) inside its frame. It reports edits and Return through the
// caller's operations; the text lives in its line edit.

#include "core/widgets/line_icon.h"

#include <QFrame>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QValidator;

struct GrnItemInputFieldOptions {
  QString hintText{};
  std::function<void(const QString&)> onChanged{};    // after every edit by the user
  std::function<void(const QString&)> onSubmitted{};  // Return
  int height = 40;
  int radius = 8;
  QString prefixText{};
  std::optional<LineIcon> prefixIcon{};
  QWidget* suffix = nullptr;  // taken over by the field
  Qt::Alignment alignment = Qt::AlignLeft;
  bool readOnly = false;
  bool dense = false;               // 6 px inside instead of 10
  QValidator* validator = nullptr;  // taken over by the field
  QString accessibleName{};         // the entry's name (the hint when empty)
  std::optional<bool> isDark{};     // none: the theme's brightness
};

class GrnItemInputField : public QFrame {
  Q_OBJECT

 public:
  explicit GrnItemInputField(GrnItemInputFieldOptions options, QWidget* parent = nullptr);

  [[nodiscard]] QLineEdit* lineEdit() const { return m_edit; }
  [[nodiscard]] QString text() const;
  // Sets the text as the caller's holder would: reported to nobody.
  void setText(const QString& text);
  // Replaces the text before the entry (an amount's unit that follows a switch).
  void setPrefixText(const QString& text);
  [[nodiscard]] QString prefixText() const { return m_options.prefixText; }
  [[nodiscard]] bool isFocusedLook() const { return m_focused; }

  // The fill and outline of the field in the theme.
  [[nodiscard]] static QColor fillColor(bool isDark);
  [[nodiscard]] static QColor outlineColor(bool isDark);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  GrnItemInputFieldOptions m_options;
  bool m_dark;
  bool m_focused = false;
  QLineEdit* m_edit;
  QLabel* m_prefix = nullptr;
};
