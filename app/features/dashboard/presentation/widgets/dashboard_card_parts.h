#pragma once

// The small pieces the home page's cards are made of: their text styles and
// labels, the coloured pill, whole rows that open a route, and the route
// opening itself.

#include "core/theme/app_text_styles.h"
#include "core/widgets/pill.h"

#include <QColor>
#include <QLabel>
#include <QString>

class AppRouter;
class QPushButton;
class QWidget;

namespace dashboardui {

// Pushes the location over the page (nobody waits for its result).
void pushRoute(AppRouter& router, const QString& location);

[[nodiscard]] TextStyle strong(bool dark, int size, int weight = 700);
[[nodiscard]] TextStyle muted(bool dark, int size, int weight = 500);
[[nodiscard]] QLabel* text(const QString& s, const TextStyle& style, QWidget* parent, bool wrap = false);
// One line cut with an ellipsis when short of room (the full text as tooltip).
[[nodiscard]] QLabel* elidedText(const QString& s, const TextStyle& style, QWidget* parent);

// A pill of text in a colour on its tint (12 % unless given), in the card font.
class CardPill : public ::Pill {
 public:
  CardPill(const QString& s, const QColor& color, int size, QWidget* parent, double fill = 0.12);
};
[[nodiscard]] CardPill* chip(const QString& s, const QColor& color, int size, QWidget* parent);

// A whole line that opens a route: a flat button holding the line's parts, so it
// takes the focus and answers Enter and Space.
[[nodiscard]] QPushButton* linkRow(const QString& name, QWidget* parent);
// Lets the parts of a link row pass their clicks to it.
void passClicks(QWidget* container);

}  // namespace dashboardui
