/*
 * Draws one customer row for both the suggestion list and the picker sheet. The delegate turns the
 * model's roles and the view's state into a PosCustomerRowLook, and the free function paints from
 * that alone, so it needs neither a model nor an index. The look decides the row height, the badge
 * and the trailing icon; sizes in sizeHint() and in the painting have to be changed together.
 */
#include "features/pos/presentation/widgets/customer/pos_customer_row_delegate.h"

#include "features/pos/domain/services/pos_customer_candidates.h"
#include "features/pos/presentation/widgets/customer/pos_customer_candidate_model.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QPainter>
#include <QPainterPath>

PosCustomerRowDelegate::PosCustomerRowDelegate(Look look, QObject* parent)
    : QStyledItemDelegate(parent), m_look(look) {}

QSize PosCustomerRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {option.rect.width(), m_look == Look::sheet ? 60 : 52};
}

void PosCustomerRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  PosCustomerRowLook look;
  look.look = m_look;
  look.dark = PanelParts::isDark(option.widget);
  // Selected means the cart's customer and comes from the model's role. The view's own
  // State_Selected only feeds `current`, the lighter highlight for the row under the keys or the
  // pointer.
  look.selected = index.data(PosCustomerCandidateModel::SelectedRole).toBool();
  look.current = option.state.testFlag(QStyle::State_MouseOver) || option.state.testFlag(QStyle::State_HasFocus) ||
                 option.state.testFlag(QStyle::State_Selected);
  paintPosCustomerRow(*painter, option.rect, option.font, index.data(Qt::DisplayRole).toString(),
                      index.data(PosCustomerCandidateModel::SubtitleRole).toString(), look);
}

void paintPosCustomerRow(QPainter& p, const QRect& rect, const QFont& font, const QString& name, const QString& phone,
                         const PosCustomerRowLook& look) {
  const bool dark = look.dark;
  const bool selected = look.selected;
  const bool sheet = look.look == PosCustomerRowDelegate::Look::sheet;
  const QColor brand = Tokens::light().brand;
  QPainter* painter = &p;
  // The view uses one painter for row after row, so the pen, brush, font and render hint set here
  // must be undone by the restore at the end.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QRect r = rect.adjusted(6, 2, -6, -2);
  if (selected || look.current) {
    QColor fill = brand;
    // Selected wins over current: a row that is both gets alpha 38, not 18.
    fill.setAlpha(selected ? 38 : 18);
    QPainterPath path;
    path.addRoundedRect(r, 8, 8);
    painter->fillPath(path, fill);
  }
  const int badge = sheet ? 40 : 32;
  // The +1 makes up for QRect::center() rounding down. A sheet row at 0 to 59 is inset to 2 to 57,
  // its centre is 29, and the badge starts at 29 - 20 + 1 = 10 and ends at 49, leaving 8 pixels
  // above and below.
  const QRect badgeRect(r.left() + 8, r.center().y() - badge / 2 + 1, badge, badge);
  QColor badgeFill = brand;
  badgeFill.setAlpha(dark ? 70 : 34);
  painter->setPen(Qt::NoPen);
  painter->setBrush(badgeFill);
  painter->drawEllipse(badgeRect);
  QFont badgeFont = font;
  badgeFont.setBold(true);
  badgeFont.setPixelSize(sheet ? 14 : 13);
  painter->setFont(badgeFont);
  painter->setPen(dark ? PanelParts::strongText(true) : brand);
  painter->drawText(badgeRect, Qt::AlignCenter,
                    sheet ? pos_customers::badgeInitials(name) : pos_customers::badgeLetter(name));

  // Room for the 20 pixel icon and an 8 pixel gap. In a row 400 wide the text runs from 65 to 356
  // and the icon starts at 365.
  const int trailing = sheet ? 28 : 0;
  const int textLeft = badgeRect.right() + 12;
  const QRect textBox(textLeft, r.top(), r.right() - textLeft - trailing - 8, r.height());
  QFont nameFont = font;
  nameFont.setPixelSize(14);
  nameFont.setBold(selected);
  // The weight set last counts, so unselected names are Medium and not the normal weight that
  // setBold(false) gives.
  nameFont.setWeight(selected ? QFont::Bold : QFont::Medium);
  const QFontMetrics nameMetrics(nameFont);
  QFont phoneFont = font;
  phoneFont.setPixelSize(12);
  const QFontMetrics phoneMetrics(phoneFont);
  // The name and phone are centred as one block; without a phone the name alone is centred. The 1
  // is the gap between the lines, added again when `y` moves down.
  const int block = nameMetrics.height() + (phone.isEmpty() ? 0 : phoneMetrics.height() + 1);
  int y = textBox.center().y() - block / 2;
  painter->setFont(nameFont);
  painter->setPen(selected ? brand : PanelParts::strongText(dark));
  painter->drawText(QRect(textBox.left(), y, textBox.width(), nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    nameMetrics.elidedText(name, Qt::ElideRight, textBox.width()));
  if (!phone.isEmpty()) {
    y += nameMetrics.height() + 1;
    painter->setFont(phoneFont);
    painter->setPen(PanelParts::mutedText(dark));
    painter->drawText(QRect(textBox.left(), y, textBox.width(), phoneMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      phoneMetrics.elidedText(phone, Qt::ElideRight, textBox.width()));
  }
  if (sheet) {
    const QRectF icon(r.right() - 8 - 20, r.center().y() - 10 + 1, 20, 20);
    LineIcons::paint(*painter, selected ? LineIcon::check : LineIcon::chevronRight, icon,
                     selected ? brand : PanelParts::mutedText(dark));
  }
  painter->restore();
}
