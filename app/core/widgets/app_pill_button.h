#pragma once

// A pill of a filter bar that acts on a tap without being a filter of its own
// ("Clear", a total that filters by what it sums): the text, with an optional
// icon before it, in an accent colour made readable on a tint of that colour,
// outlined in the accent. A button to assistive technology and the keyboard.

#include "core/widgets/line_icons.h"

#include <QAbstractButton>
#include <QColor>

#include <optional>

class AppPillButton : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kHeight = 36;

  AppPillButton(const QString& text, const QColor& accent, bool isDark, std::optional<LineIcon> icon = std::nullopt,
                QWidget* parent = nullptr);

  [[nodiscard]] QColor accent() const { return m_accent; }
  // The text's colour as drawn.
  [[nodiscard]] QColor ink() const;

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QColor m_accent;
  bool m_dark;
  std::optional<LineIcon> m_icon;
};
