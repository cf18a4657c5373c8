#pragma once

// A small pill that states the period a card or report covers. Two forms:
// fromTo ("From: <start>" → "To: <end>", wrapping onto a second line when the
// space is short) and range (one period label, "All Time", "05 – 12 Mar 2025",
// ...). A range badge whose label is empty shows nothing and takes no space.
// A range badge is a box with corners of 6 and a 0.8 outline: in the accent
// (text and icon), on the accent at 12 % (dark) or 8 % (light) with the outline
// at 25 %; without one, muted text on a faint neutral fill.

#include <QColor>
#include <QMargins>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>

enum class BadgeType { fromTo, range, single };

struct AppDateBadgeFromTo {
  QVariant from{};  // a text or date AppDateUtils::parse reads; none: today at 00:00
  QVariant to{};    // none: now
  bool showTime = false;
  bool isDark = false;
  std::optional<QColor> color{};  // text colour; none: muted
  int fontSize = 11;
  double iconSize = 12;
  std::optional<QMargins> insets{};
};

struct AppDateBadgeRange {
  std::optional<QString> startDate{};
  std::optional<QString> endDate{};
  std::optional<QString> fallbackStart{};
  std::optional<QString> fallbackEnd{};
  std::optional<QString> period{};
  std::optional<QString> prefix{};
  bool isDark = false;
  std::optional<QColor> color{};  // accent of text, icon, fill and outline
  double fontSize = 11;           // rounded to whole pixels, halves up
  double iconSize = 12;
  std::optional<QMargins> insets{};  // none: 8 across, 3 down
};

class AppDateBadge : public QWidget {
  Q_OBJECT

 public:
  explicit AppDateBadge(AppDateBadgeFromTo options, QWidget* parent = nullptr);
  explicit AppDateBadge(AppDateBadgeRange options, QWidget* parent = nullptr);

  [[nodiscard]] BadgeType type() const { return m_type; }
  // The texts shown: one for a range badge (empty: nothing shown), "From: ..."
  // and "To: ..." for the other form.
  [[nodiscard]] QStringList shownTexts() const { return m_texts; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void buildPieces();

  BadgeType m_type;
  AppDateBadgeFromTo m_fromTo;
  AppDateBadgeRange m_range;
  QStringList m_texts;
};
