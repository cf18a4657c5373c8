#pragma once

// Small pieces the drawer's audit views share: a tag with an icon on a tint of
// its colour, a tinted box with a border of the same colour, and a card
// header of an icon, a caption and what stands at its right.

#include "core/providers/provider.h"
#include "core/widgets/app_bar_config.h"
#include "core/widgets/line_icon.h"

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QScrollArea;

// A short text in its colour on a faint tint of it, with an optional icon
// before it; a label, so its text reads to assistive technology.
class AuditTag : public QLabel {
 public:
  AuditTag(const QString& text, const QColor& color, bool isDark, std::optional<LineIcon> icon = std::nullopt,
           QWidget* parent = nullptr, int fontSize = 11);

  [[nodiscard]] QColor color() const { return m_color; }
  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor m_color;  // the text's colour, readable on the tint
  QColor m_tint;
  std::optional<LineIcon> m_icon;
};

// A rounded box in a faint tint of the colour with a thin border of it.
class AuditTintBox : public QWidget {
 public:
  AuditTintBox(const QColor& color, double fill, QWidget* parent = nullptr, int radius = 12);
  void setColor(const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor m_color;
  double m_fill;
  int m_radius;
};

// Runs its action once, on the next turn of the event loop, however often it
// is asked before then (a view redrawn once for several changes of its holders).
class RenderSoon {
 public:
  RenderSoon(QObject* owner, std::function<void()> action) : m_owner(owner), m_action(std::move(action)) {}
  void operator()();

 private:
  QPointer<QObject> m_owner;
  std::function<void()> m_action;
  bool m_pending = false;
};

namespace auditui {

// The business currency's code; "LKR" without a business profile.
[[nodiscard]] QString currencyCode(ProviderContainer& container);

// The app bar's one action of the audit screens: a refresh icon named `name`
// (its tooltip) that runs `onTap` while `owner` lives.
[[nodiscard]] AppBarActions refreshAction(QWidget* owner, const QString& name, const char* objectName, bool isDark,
                                          std::function<void()> onTap);

// A vertical scroll area over `content` that fills no background of its own
// (the page's shows through), never scrolls sideways.
QScrollArea* scrollArea(QWidget* content, QWidget* parent);

// The header line of a card: the icon in its colour, the caption, then (when
// given) `trailing` at the right. Returns the line to add to the card.
QHBoxLayout* header(LineIcon icon, const QColor& color, const QString& caption, bool isDark, QWidget* parent,
                    QWidget* trailing = nullptr);

}  // namespace auditui
