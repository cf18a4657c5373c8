#pragma once

// What the goods received note's detail cards, banner, dialogs and payment
// history are built from: the card frame with its column, the small capital
// caption over a value, the colours that tell a state, and a tag of an icon and
// a text on a tint.

#include "features/grn/presentation/utils/grn_detail_rules.h"

#include "core/widgets/line_icon.h"

#include <QColor>
#include <QString>
#include <QWidget>

class Card;
class QLabel;
class QPushButton;
class QVBoxLayout;
struct TextStyle;

namespace GrnDetailParts {

// A card (the theme's raised surface and border) with a column inside, 16
// from its edges, 12 between its rows.
struct CardFrame {
  Card* card = nullptr;
  QVBoxLayout* column = nullptr;
};
[[nodiscard]] CardFrame card(bool isDark, const char* objectName, QWidget* parent);

// A card's heading above it ("Supplier / Vendor", "Received Products").
[[nodiscard]] QLabel* heading(const QString& text, bool isDark, QWidget* parent);
// The height of a heading's row, link or not, so that the headings of cards
// side by side stand on one line and their cards start level.
inline constexpr int kHeadingRowHeight = 40;
// A caption in small muted bold capitals over its value in bold (in the
// primary colour when `isPrimary`); the value is the item's accessible text.
[[nodiscard]] QWidget* infoItem(const QString& label, const QString& value, bool isDark, QWidget* parent,
                                bool isPrimary = false);
// A label in the style whose text colour reads on the card's surface.
[[nodiscard]] QLabel* tinted(const QString& text, const TextStyle& style, const QColor& color, bool isDark,
                             QWidget* parent, Qt::Alignment alignment = Qt::AlignLeft);

// The colours that tell a state.
[[nodiscard]] QColor primary(bool isDark);
[[nodiscard]] QColor green(bool isDark);
[[nodiscard]] QColor red(bool isDark);
[[nodiscard]] QColor amber(bool isDark);
[[nodiscard]] QColor darkAmber(bool isDark);
[[nodiscard]] QColor orange(bool isDark);
[[nodiscard]] QColor deepOrange(bool isDark);
[[nodiscard]] QColor blueGrey(bool isDark);
[[nodiscard]] QColor grey(bool isDark);
[[nodiscard]] QColor teal(bool isDark);
[[nodiscard]] QColor purple(bool isDark);
[[nodiscard]] QColor badgeColor(GrnDetailRules::PaymentBadge badge, bool isDark);

// A tag: the icon and the text on a faint tint of the colour (the text made
// readable on it). A neutral tag has a grey ground, a blue icon and the
// strong text colour.
[[nodiscard]] QWidget* tag(LineIcon icon, const QString& text, const QColor& color, bool isDark, QWidget* parent);
[[nodiscard]] QWidget* neutralTag(LineIcon icon, const QString& text, bool isDark, QWidget* parent);

// A label in italics.
void italic(QLabel* label);

}  // namespace GrnDetailParts
