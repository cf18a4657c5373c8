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
  const auto* widget = option.widget;
  const bool dark = PanelParts::isDark(widget);
  const bool selected = index.data(PosCustomerCandidateModel::SelectedRole).toBool();
  const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
  const bool current = option.state.testFlag(QStyle::State_HasFocus) || option.state.testFlag(QStyle::State_Selected);
  const QString name = index.data(Qt::DisplayRole).toString();
  const QString phone = index.data(PosCustomerCandidateModel::SubtitleRole).toString();
  const QColor brand = Tokens::light().brand;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QRect r = option.rect.adjusted(6, 2, -6, -2);
  if (selected || hovered || current) {
    QColor fill = brand;
    fill.setAlpha(selected ? 38 : 18);
    QPainterPath path;
    path.addRoundedRect(r, 8, 8);
    painter->fillPath(path, fill);
  }
  const int badge = m_look == Look::sheet ? 40 : 32;
  const QRect badgeRect(r.left() + 8, r.center().y() - badge / 2 + 1, badge, badge);
  QColor badgeFill = brand;
  badgeFill.setAlpha(dark ? 70 : 34);
  painter->setPen(Qt::NoPen);
  painter->setBrush(badgeFill);
  painter->drawEllipse(badgeRect);
  QFont badgeFont = option.font;
  badgeFont.setBold(true);
  badgeFont.setPixelSize(m_look == Look::sheet ? 14 : 13);
  painter->setFont(badgeFont);
  painter->setPen(dark ? PanelParts::strongText(true) : brand);
  painter->drawText(badgeRect, Qt::AlignCenter,
                    m_look == Look::sheet ? pos_customers::badgeInitials(name) : pos_customers::badgeLetter(name));

  const int trailing = m_look == Look::sheet ? 28 : 0;
  const int textLeft = badgeRect.right() + 12;
  const QRect textBox(textLeft, r.top(), r.right() - textLeft - trailing - 8, r.height());
  QFont nameFont = option.font;
  nameFont.setPixelSize(14);
  nameFont.setBold(selected);
  nameFont.setWeight(selected ? QFont::Bold : QFont::Medium);
  const QFontMetrics nameMetrics(nameFont);
  QFont phoneFont = option.font;
  phoneFont.setPixelSize(12);
  const QFontMetrics phoneMetrics(phoneFont);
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
  if (m_look == Look::sheet) {
    const QRectF icon(r.right() - 8 - 20, r.center().y() - 10 + 1, 20, 20);
    LineIcons::paint(*painter, selected ? LineIcon::check : LineIcon::chevronRight, icon,
                     selected ? brand : PanelParts::mutedText(dark));
  }
  painter->restore();
}
