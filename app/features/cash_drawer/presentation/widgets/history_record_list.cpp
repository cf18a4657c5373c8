/*
 * Shows each reconciliation record as one painted card and as one line of text. The model turns a
 * record into an ordered list of strings for the display and accessibility roles, while the
 * delegate reads the same record straight from the model and draws it with no child widgets. Both
 * paths share the helpers for the shift badge, but each builds its other captions itself, so a
 * change of wording has to be made in both. Painting runs from the outer edges inward: the tile at
 * the left and the pill at the right are placed first, and the middle column gets what remains.
 */
#include "features/cash_drawer/presentation/widgets/history_record_list.h"

#include "features/cash_drawer/presentation/utils/audit_texts.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Taken off the bottom of each row when the card is drawn: a 96-pixel row less this gap and the
// half-pixel insets gives a card 85 high.
constexpr int kCardGap = 10;

// The record's own balanced flag wins over its variance, so a small difference that still counts
// as balanced gets the balanced colour and icon. The pill text follows the same rule by passing
// 0.0.
auditText::VarianceState historyRecordState(const DrawerEODHistoryItem& r) {
  return r.isBalanced() ? auditText::VarianceState::balanced : auditText::varianceState(r.cashVariance());
}

QString historyShiftBadge(const DrawerEODHistoryItem& r) {
  // A shift record without a number is shown as shift 1.
  return QStringLiteral("SHIFT #") + QString::number(r.shiftNumber.value_or(1));
}

}  // namespace

// Optional lines are left out when missing or empty, so a line's position in the list is not
// fixed. The order follows the card: date, badges, amounts, who reconciled it, then the pill and
// link.
QStringList HistoryRecordModel::cardTexts(const DrawerEODHistoryItem& r, const QString& code) {
  QStringList lines{r.drawerDate};
  if (r.isShift) lines << historyShiftBadge(r);
  if (r.locationName && !r.locationName->isEmpty()) lines << *r.locationName;
  lines << QStringLiteral("Counted: ") + auditText::money(r.physicalCash(), code) + QStringLiteral(" • Exp: ") +
               auditText::money(r.expectedCash(), code);
  if (r.savedBy && !r.savedBy->isEmpty()) lines << QStringLiteral("Reconciled by ") + *r.savedBy;
  lines << auditText::variancePill(r.isBalanced() ? 0.0 : r.cashVariance(), code);
  lines << QStringLiteral("View Details");
  return lines;
}

QVariant HistoryRecordModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_rows.size()) return {};
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
    // Both roles give the whole card as one comma-separated sentence, since the painted text is
    // otherwise invisible to a screen reader.
    return cardTexts(m_rows.at(index.row()), m_symbol).join(QStringLiteral(", "));
  }
  return {};
}

HistoryRecordDelegate::HistoryRecordDelegate(const HistoryRecordModel* model, bool isDark, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model), m_dark(isDark) {}

QSize HistoryRecordDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  // The width is whatever the view offers and the height is fixed, so long text must be shortened
  // in paint and cannot make a row grow.
  return {option.rect.width(), kRowHeight};
}

void HistoryRecordDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The record comes from m_model by row number, not through the index's own model. A sorting or
  // filtering proxy in between would therefore draw the wrong record.
  const DrawerEODHistoryItem& r = m_model->at(index.row());
  const QString& code = m_model->currencySymbol();
  const ColorTokens& t = Tokens::of(m_dark);
  // The half-pixel inset centres a 1-pixel outline on whole pixels so it stays sharp; the bottom
  // also gives up the gap between cards.
  const QRectF card = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -kCardGap - 0.5);
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(card, Radius::card, Radius::card);
  p->fillPath(shape, t.raisedSurface);
  const bool hot = option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus);
  p->setPen(QPen(hot ? t.brand : t.border, hot ? 1.5 : 1));
  p->drawPath(shape);

  const auditText::VarianceState state = historyRecordState(r);
  const QColor color = auditText::varianceColor(state);
  const QColor ink = TextColors::onSurface(color, m_dark);
  // The status tile.
  const QRectF tile(card.left() + 14, card.center().y() - 20, 40, 40);
  QColor tint = color;
  tint.setAlphaF(0.14);
  QPainterPath tileShape;
  tileShape.addRoundedRect(tile, 10, 10);
  p->fillPath(tileShape, tint);
  // An inset of 10 on each side leaves a 20 by 20 icon in the 40 by 40 tile.
  LineIcons::paint(*p, auditText::varianceIcon(state), tile.adjusted(10, 10, -10, -10), ink);

  // The pill and "View Details" at the right.
  const QString pill = auditText::variancePill(r.isBalanced() ? 0.0 : r.cashVariance(), code);
  const QFont pillFont = AppTextStyles::bodySmall(m_dark).withSize(11).withWeight(800).font();
  const QFontMetrics pm(pillFont);
  const int pillWidth = pm.horizontalAdvance(pill) + 18;
  // The pill is anchored at the right, so a longer amount moves its left edge inward and narrows
  // the middle column.
  const QRectF pillBox(card.right() - 14 - pillWidth, card.top() + 18, pillWidth, 24);
  QPainterPath pillShape;
  pillShape.addRoundedRect(pillBox, 12, 12);
  QColor pillFill = color;
  pillFill.setAlphaF(0.14);
  p->fillPath(pillShape, pillFill);
  p->setFont(pillFont);
  p->setPen(TextColors::onTint(color, pillFill, m_dark));
  p->drawText(pillBox, Qt::AlignCenter, pill);
  const QFont linkFont = AppTextStyles::bodySmall(m_dark).withWeight(700).font();
  const QString details = QStringLiteral("View Details");
  const int linkWidth = QFontMetrics(linkFont).horizontalAdvance(details);
  const QColor link = TextColors::onSurface(t.brand, m_dark);
  const QRectF chevron(card.right() - 14 - 12, pillBox.bottom() + 12, 12, 12);
  LineIcons::paint(*p, LineIcon::chevronRight, chevron, link);
  p->setFont(linkFont);
  p->setPen(link);
  // The text box is 18 high and starts 3 above the 12-high chevron, which puts both on the same
  // centre line.
  p->drawText(QRectF(chevron.left() - 4 - linkWidth, chevron.top() - 3, linkWidth, 18),
              Qt::AlignRight | Qt::AlignVCenter, details);

  // The middle: date and badges, amounts, who reconciled it.
  const int left = static_cast<int>(tile.right()) + 14;
  const int right = static_cast<int>(pillBox.left()) - 12;
  // For a row 400 wide starting at 0 with a pill 100 wide, left is 68 and right is 273, giving
  // 205. On a very narrow card the difference can shrink or go negative, so 40 is the floor.
  const int width = std::max(40, right - left);
  const QFont dateFont = AppTextStyles::bodyLarge(m_dark).withWeight(800).font();
  const QFontMetrics dm(dateFont);
  const int firstY = static_cast<int>(card.top()) + 12;
  const QString date = dm.elidedText(r.drawerDate, Qt::ElideRight, width);
  p->setFont(dateFont);
  p->setPen(t.text);
  p->drawText(QRect(left, firstY, width, 22), Qt::AlignLeft | Qt::AlignVCenter, date);
  // Badges start after the date as drawn, so the shortened form is measured, not the full one.
  int x = left + dm.horizontalAdvance(date) + 8;
  const auto badge = [&](const QString& text, const QColor& c) {
    // A badge that would pass the right limit is dropped whole, not shortened. x stays put in that
    // case, so a shorter badge after it may still fit.
    if (x + Pill::tagWidth(text) > right) return;
    x += Pill::paintTag(*p, x, firstY + 11, text, TextColors::onSurface(c, m_dark)) + 6;
  };
  if (r.isShift) badge(historyShiftBadge(r), ThemeColors::Palette::kIndigo500);
  if (r.locationName && !r.locationName->isEmpty()) badge(*r.locationName, ThemeColors::Palette::kBlue600);

  const QFont strong = AppTextStyles::bodyMedium(m_dark).withWeight(700).font();
  const QFont light = AppTextStyles::bodySmall(m_dark, true).font();
  const QString counted = QStringLiteral("Counted: ") + auditText::money(r.physicalCash(), code);
  const QString expected = QStringLiteral(" • Exp: ") + auditText::money(r.expectedCash(), code);
  p->setFont(strong);
  p->setPen(t.text);
  const QFontMetrics sm(strong);
  const QString countedShown = sm.elidedText(counted, Qt::ElideRight, width);
  p->drawText(QRect(left, firstY + 26, width, 20), Qt::AlignLeft | Qt::AlignVCenter, countedShown);
  const int afterCounted = left + sm.horizontalAdvance(countedShown);
  // The expected amount gets only the space the counted amount leaves. When the counted text
  // reaches the limit, nothing is drawn here, which also avoids a rectangle of zero or negative
  // width.
  if (afterCounted < right) {
    p->setFont(light);
    p->setPen(t.mutedText);
    p->drawText(QRect(afterCounted, firstY + 26, right - afterCounted, 20), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(light).elidedText(expected, Qt::ElideRight, right - afterCounted));
  }
  if (r.savedBy && !r.savedBy->isEmpty()) {
    p->setFont(light);
    p->setPen(t.mutedText);
    p->drawText(QRect(left, firstY + 48, width, 18), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(light).elidedText(QStringLiteral("Reconciled by ") + *r.savedBy, Qt::ElideRight, width));
  }
  p->restore();
}
