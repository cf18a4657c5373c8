/*
 * Builds the small widgets and picks the colours that the goods received note's detail views
 * share, so that they look alike in both themes. The builders put their text through
 * PanelParts::label and hand back widgets owned by the given parent; placing them in a layout is
 * the caller's part. Colours given by a caller are first adjusted for the ground they stand on, by
 * tinted() against the surface and by tag() against its own tint.
 */
#include "features/grn/presentation/widgets/grn_detail_screen/grn_detail_parts.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/status_look.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/card.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/payment_method_chip.h"

#include <QLabel>
#include <QVBoxLayout>

namespace GrnDetailParts {

namespace P = ThemeColors::Palette;

// The column is the card's own layout, so a row added to it becomes a child of the card. The
// object name is taken as Latin-1, so it has to be plain ASCII or Latin-1 text.
CardFrame card(bool isDark, const char* objectName, QWidget* parent) {
  CardFrame f;
  Card::Look look;
  look.radius = Radius::card;
  look.objectName = QString::fromLatin1(objectName);
  f.card = new Card(isDark, look, parent);
  f.column = new QVBoxLayout(f.card);
  f.column->setContentsMargins(Spacing::lg, Spacing::lg, Spacing::lg, Spacing::lg);
  f.column->setSpacing(Spacing::md);
  return f;
}

QLabel* heading(const QString& text, bool isDark, QWidget* parent) {
  QLabel* l = PanelParts::label(text, AppTextStyles::bodyLarge(isDark).withWeight(700), parent);
  l->setAccessibleName(text);
  return l;
}

QWidget* infoItem(const QString& label, const QString& value, bool isDark, QWidget* parent, bool isPrimary) {
  auto* item = new QWidget(parent);
  auto* col = new QVBoxLayout(item);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(Spacing::xs);
  TextStyle caption = AppTextStyles::bodySmall(isDark, true).withSize(11).withWeight(700);
  caption.letterSpacing = 0.5;
  QLabel* top = PanelParts::label(label, caption, item, Qt::AlignLeft, true);
  col->addWidget(top);
  const TextStyle strong = AppTextStyles::bodyMedium(isDark).withWeight(700);
  // Only the primary variant goes through tinted(); the plain one keeps the style's own colour.
  QLabel* shown = isPrimary ? tinted(value, strong, primary(isDark), isDark, item)
                            : PanelParts::label(value, strong, item, Qt::AlignLeft, true);
  shown->setWordWrap(true);
  // Caption and value are joined, so a screen reader says "Supplier: Perera Stores" and not a bare
  // value.
  shown->setAccessibleName(label + QStringLiteral(": ") + value);
  col->addWidget(shown);
  return item;
}

QLabel* tinted(const QString& text, const TextStyle& style, const QColor& color, bool isDark, QWidget* parent,
               Qt::Alignment alignment) {
  // The colour is a wish: onSurface() may shift it for the theme, so the label's ink can differ
  // from the colour passed in.
  return PanelParts::label(text, style.withColor(TextColors::onSurface(color, isDark)), parent, alignment);
}

QColor primary(bool isDark) { return Tokens::of(isDark).brand; }
QColor green(bool isDark) { return StatusLooks::color(StatusRole::success, isDark); }
QColor red(bool isDark) { return StatusLooks::color(StatusRole::danger, isDark); }
// From here on the palette colours go in pairs, a lighter shade on the dark theme and a deeper one
// on the light.
QColor amber(bool isDark) { return isDark ? P::kAmber500 : P::kAmber600; }
QColor darkAmber(bool isDark) { return isDark ? P::kAmber500 : P::kAmber700; }
QColor orange(bool isDark) { return isDark ? P::kOrange400 : P::kOrange600; }
QColor deepOrange(bool isDark) { return isDark ? P::kOrange400 : P::kOrange700; }
QColor blueGrey(bool isDark) { return isDark ? P::kSlate400 : P::kSlate600; }
QColor grey(bool isDark) { return PanelParts::mutedText(isDark); }
QColor teal(bool isDark) { return isDark ? P::kTeal400 : P::kTeal700; }
QColor purple(bool isDark) { return isDark ? P::kViolet300 : P::kViolet600; }

QColor badgeColor(GrnDetailRules::PaymentBadge badge, bool isDark) {
  using B = GrnDetailRules::PaymentBadge;
  switch (badge) {
    case B::paidInFull:
      return green(isDark);
    case B::partiallyPaid:
      return primary(isDark);
    case B::overdue:
      return red(isDark);
    // Unpaid leaves the switch and shares the amber below, which also gives the function a result
    // for a value outside the enum.
    case B::unpaid:
      break;
  }
  return amber(isDark);
}

QWidget* tag(LineIcon icon, const QString& text, const QColor& color, bool isDark, QWidget* parent) {
  PaymentMethodChip::Look look{text, icon, color};
  QColor ground = color;
  // The tint is the same colour at 18 % opacity on dark and 10 % on light. As it is see-through,
  // the text colour is worked out from the tint together with the surface under it.
  ground.setAlphaF(isDark ? 0.18 : 0.10);
  look.ink = TextColors::readable(color, ground, PanelParts::surface(isDark));
  return new PaymentMethodChip(std::move(look), isDark, parent);
}

QWidget* neutralTag(LineIcon icon, const QString& text, bool isDark, QWidget* parent) {
  PaymentMethodChip::Look look{text, icon, primary(isDark)};
  look.ground = isDark ? P::kSlate900 : P::kSlate100;
  look.ink = PanelParts::strongText(isDark);
  return new PaymentMethodChip(std::move(look), isDark, parent);
}

void italic(QLabel* label) {
  // The font is copied, changed and set again, so size and weight stay as the label had them.
  QFont f = label->font();
  f.setItalic(true);
  label->setFont(f);
}

}  // namespace GrnDetailParts
