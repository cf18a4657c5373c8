#pragma once

// What the three SMS pages share: the scrolling page body centred in its
// width, a card, a heading with its line, and pushing a route from a tap.

#include <QString>

class AppRouter;
class Card;
class QLabel;
class QScrollArea;
class QWidget;

namespace SmsPageParts {

// A scroll area over `content`, laid out top-centred within the device type's
// width and margins, `top` pixels below the app bar.
QScrollArea* scrollPage(QWidget* content, QWidget* parent, int top = 20);
// A card of the page (rounded, the theme's raised surface and border).
Card* card(bool isDark, const QString& objectName, QWidget* parent);
// A bold heading over a muted line; the line is left out when empty.
QWidget* heading(const QString& title, const QString& line, bool isDark, QWidget* parent);
// Pushes the location onto the page stack (back returns).
void push(AppRouter& router, const QString& location);

}  // namespace SmsPageParts
