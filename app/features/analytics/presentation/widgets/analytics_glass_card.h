#pragma once

// The analytics screens' key-figure card: the title (muted, bold, cut with an
// ellipsis) with an icon in the accent colour at its right, one large figure
// (a text, or a view such as a CompactAmountText in its place), and one line
// under it. With a tooltip text the whole card carries it. It shows only what
// it is given and handles no tap.

#include "core/widgets/card.h"
#include "core/widgets/line_icon.h"
#include "core/widgets/tap_frame.h"

#include <QColor>
#include <QString>

#include <optional>

class MeterBar;
class QLabel;

struct AnalyticsGlassCardOptions {
  bool isDark = false;
  QString title;
  std::optional<QString> value;  // empty when none
  QWidget* valueView = nullptr;  // shown in the figure's place when given (the card takes it)
  QString subtitle;
  LineIcon icon = LineIcon::barChart;
  QColor accent;
  std::optional<QString> tooltip;
};

class AnalyticsGlassCard : public Card {
 public:
  explicit AnalyticsGlassCard(AnalyticsGlassCardOptions options, QWidget* parent = nullptr);

  [[nodiscard]] QString title() const;
  // The figure's text ("" without a value), or the value view's text.
  [[nodiscard]] QString figure() const;
  [[nodiscard]] QString subtitle() const;
  [[nodiscard]] QWidget* valueView() const { return m_valueView; }

 private:
  QLabel* m_title;
  QLabel* m_value = nullptr;
  QWidget* m_valueView = nullptr;
  QLabel* m_subtitle;
};

// A labelled count with its share of a total as a thin bar: a dot and the
// label, "count (total)" at the right, and under them a bar 5 high filled to
// count / total (none for a total of 0; not clamped: 0 or less is an empty
// track, 1 or more a full bar).
class AnalyticsProgressMetricRow : public QWidget {
 public:
  AnalyticsProgressMetricRow(bool isDark, const QString& label, qint64 count, qint64 totalCount, const QColor& color,
                             QWidget* parent = nullptr);

  // count / total, 0 for a total of 0.
  [[nodiscard]] static double fraction(qint64 count, qint64 totalCount);
  // "3 (10)".
  [[nodiscard]] static QString countText(qint64 count, qint64 totalCount);

  [[nodiscard]] double shownFraction() const;
  [[nodiscard]] QString countLabel() const;

 private:
  MeterBar* m_bar;
  QLabel* m_count;
};

// A row of a card that acts as one button (a click, or Return or Space once it
// has the focus by Tab): tinted in the brand colour while hovered or focused.
// Without an action it is a plain row: no focus, no tint.
class AnalyticsTapRow : public TapFrame {
 public:
  AnalyticsTapRow(QWidget* content, bool isDark, std::function<void()> onTap, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool m_dark;
  bool m_active;
};

// A one-pixel vertical line in the neutral border colour, between two halves.
class AnalyticsVerticalRule : public QWidget {
 public:
  AnalyticsVerticalRule(bool isDark, int height, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_dark;
};
