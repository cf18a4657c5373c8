#pragma once

// The calendar pill of the filter bars: a calendar icon and the range's text
// (or the chip's name); while active, and when the screen can clear the range, a
// cross in the accent colour. A tap on the cross clears, a tap anywhere else
// opens the screen's date picker. The chip holds no filter state: the screen
// passes what it shows and whether it is active. Colour changes fade over 180 ms.

#include <QAbstractButton>
#include <QColor>

#include <functional>

class QVariantAnimation;

// The look of a filter pill in one state.
struct ChipColors {
  QColor fill;
  QColor outline;
  QColor content;  // text and icons
  // Active: the accent at 12 % over the accent outline; otherwise the theme's
  // neutral pill.
  static ChipColors of(bool isActive, bool isDark);
};

class AppDateRangeChip : public QAbstractButton {
 public:
  static constexpr int kFadeMs = 180;

  AppDateRangeChip(QString label, bool isActive, bool isDark, std::function<void()> onTap,
                   std::function<void()> onClear = {}, QWidget* parent = nullptr);

  void setLabel(const QString& label);
  void setActive(bool isActive);
  void setDark(bool isDark);
  void setOnClear(std::function<void()> onClear);
  [[nodiscard]] bool isActive() const { return m_active; }
  // The cross, or none while it is not shown.
  [[nodiscard]] QAbstractButton* clearButton() const;
  // The colours drawn now (between two states while fading).
  [[nodiscard]] ChipColors shownColors() const { return m_shown; }

  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void restyle(bool animate);
  void placeCross();

  QString m_label;
  bool m_active;
  bool m_dark;
  std::function<void()> m_onClear;
  QAbstractButton* m_cross;
  QVariantAnimation* m_fade;
  ChipColors m_from;
  ChipColors m_to;
  ChipColors m_shown;
};
