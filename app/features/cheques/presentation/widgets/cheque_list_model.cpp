/*
 * Holds the cheques behind the register's view and draws each row as a card. The delegate takes
 * the whole cheque through chequeAt() and the row number through a role, so it depends on this
 * very model class. Within a card the widths at the right (amount, badge) are measured first, and
 * the texts at the left are elided to what remains.
 */
#include "features/cheques/presentation/widgets/cheque_list_model.h"

#include "features/cheques/presentation/utils/cheque_register.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/status_look.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_card_table.h"
#include "core/widgets/card_table_painter.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/paged_card_rows.h"
#include "shared/models/cheque_status.h"

#include <QPainter>
#include <QPainterPath>

void ChequeListModel::setCheques(QList<ChequeModel> cheques) {
  // The reset makes views drop their indexes and selection and read the rows again. A changed
  // count renumbers the rows that stay, so announcing only the added or removed ones would leave
  // old numbers on screen.
  beginResetModel();
  m_cheques = std::move(cheques);
  endResetModel();
}

int ChequeListModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: a valid parent is itself a row, and rows have no children.
  return parent.isValid() ? 0 : static_cast<int>(m_cheques.size());
}

QVariant ChequeListModel::data(const QModelIndex& index, int role) const {
  // An index kept from a longer list may point past the end; it gets an empty value instead of
  // reaching at(), which needs a row in range.
  if (!index.isValid() || index.row() >= m_cheques.size()) return {};
  const ChequeModel& c = m_cheques.at(index.row());
  switch (role) {
    case RowNumberRole:
      // With 3 cheques, rows 0, 1 and 2 read 3, 2 and 1.
      return static_cast<int>(m_cheques.size()) - index.row();
    case IdRole:
      return c.id;
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      // The five texts go in with a single arg() call: chained calls would also replace a "%2"
      // that happened to stand in a party's name.
      return QStringLiteral("Cheque %1, %2, %3, due %4, %5")
          .arg(c.chequeNumber, c.partyName, c.bankName, ChequeRegister::dayText(c.chequeDate), c.status);
    default:
      return {};
  }
}

QString ChequeCard::amountText(const ChequeModel& c, const QString& currencyCode) {
  return ChequeRegister::money(c.amount, currencyCode);
}

QString ChequeCard::dueLine(const ChequeModel& c) {
  return c.bankName + QStringLiteral(" \u2022 Due: ") + ChequeRegister::dayText(c.chequeDate);
}

bool ChequeCard::showsPendingRealization(const ChequeModel& c) {
  // Both must hold, and the status is compared in exact case, unlike the badge text, which paint()
  // upper-cases.
  return c.isGrandfathered && c.status == QLatin1String("PENDING");
}

QSize ChequeCard::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  return PagedCardRows::sizeOf(option, index, false, kCardHeight);
}

void ChequeCard::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // Under a proxy model index.model() is the proxy, the cast gives null and the card stays
  // unpainted.
  const auto* model = dynamic_cast<const ChequeListModel*>(index.model());
  if (!model) return;
  PagedCardRows::paint(p, option, index, false, [&](const QRect& card, bool hovered, bool focused) {
    const ChequeModel& c = model->chequeAt(index.row());
    const bool dark = m_style.isDark;
    const ColorTokens& t = dark ? Tokens::dark() : Tokens::light();
    // Paired with restore() at the end, so the pens, brushes and fonts set here don't carry over
    // into the next row.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    CardTablePainter::frame(*p, card.adjusted(0, 4, 0, -4), dark, hovered, focused);
    const QRect inner = card.adjusted(16, 14, -16, -14);

    // The badge column on the right: the status, and under it the tag.
    const ShownStatus status = StatusLooks::ofText<ChequeStatus>(c.status);
    const StatusLooks::PaleColors pale = StatusLooks::pale(status.role, dark);
    QFont badgeFont = AppTextStyles::bodySmall(dark).font();
    badgeFont.setPointSize(9);
    badgeFont.setBold(true);
    const QString badgeText = c.status.toUpper();
    // The text's own width plus 10 px on either side. The badge starts 30 px down, which leaves 6
    // px under the 24 px first line.
    const int badgeW = QFontMetrics(badgeFont).horizontalAdvance(badgeText) + 20;
    const QRect badge(inner.right() - badgeW, inner.top() + 30, badgeW, 22);
    p->setPen(QPen(Tokens::withAlpha(pale.text, 0.2), 1));
    p->setBrush(pale.fill);
    // A radius of 11 is half the height of 22, which makes the ends fully round.
    p->drawRoundedRect(badge, 11, 11);
    p->setFont(badgeFont);
    p->setPen(pale.text);
    p->drawText(badge, Qt::AlignCenter, badgeText);
    if (showsPendingRealization(c)) {
      QFont tagFont = badgeFont;
      tagFont.setPointSize(8);
      const QString tag = QStringLiteral("Pending Realization");
      // The 28 px hold 20 at the left (6 of margin, the 12 px icon, 2 of gap), 4 at the right and
      // 4 to spare, so the text isn't cut by rounding.
      const int tagW = QFontMetrics(tagFont).horizontalAdvance(tag) + 28;
      const QRect tagRect(inner.right() - tagW, badge.bottom() + 6, tagW, 18);
      p->setPen(Qt::NoPen);
      p->setBrush(Tokens::withAlpha(t.warning, 0.14));
      p->drawRoundedRect(tagRect, 6, 6);
      LineIcons::paint(*p, LineIcon::warning, QRectF(tagRect.left() + 6, tagRect.top() + 3, 12, 12), t.warning);
      p->setFont(tagFont);
      // The ink is worked out against the same 0.14 tint that fills the tag; change both together.
      p->setPen(TextColors::onTint(t.warning, Tokens::withAlpha(t.warning, 0.14), t.isDark));
      p->drawText(tagRect.adjusted(20, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, tag);
    }

    // The first line: number, arrow, "Chq #…", the amount at the right end.
    const TextStyle numberStyle = AppCardTable::rowNumberStyle(dark, 15);
    const QString number = QString::number(index.data(ChequeListModel::RowNumberRole).toInt()) + QLatin1Char('.');
    p->setFont(numberStyle.font());
    p->setPen(numberStyle.color);
    // One slot for every number, as wide as the largest.
    const int numberW =
        QFontMetrics(numberStyle.font()).horizontalAdvance(QString::number(model->rowCount()) + QLatin1Char('.')) + 8;
    const QRect firstLine(inner.left(), inner.top(), inner.width(), 24);
    p->drawText(firstLine, Qt::AlignVCenter | Qt::AlignLeft, number);
    const bool received = c.isReceived();
    const QColor arrow = received ? t.success : t.brand;
    LineIcons::paint(*p, received ? LineIcon::arrowDownLeft : LineIcon::arrowUpRight,
                     QRectF(inner.left() + numberW, firstLine.top() + 2, 20, 20), arrow);
    const TextStyle amountStyle = AppTextStyles::bodyLarge(dark).withWeight(700);
    const QString amount = amountText(c, m_style.currencyCode);
    const int amountW = QFontMetrics(amountStyle.font()).horizontalAdvance(amount);
    p->setFont(amountStyle.font());
    p->setPen(amountStyle.color);
    p->drawText(QRect(inner.right() - amountW, firstLine.top(), amountW, 24), Qt::AlignVCenter | Qt::AlignRight,
                amount);
    const TextStyle titleStyle = AppTextStyles::bodyLarge(dark).withWeight(600);
    // The 28 px are the 20 px arrow and a gap of 8; the party and due lines start at this same
    // edge.
    const int titleLeft = inner.left() + numberW + 28;
    // With the inner right at 400, an amount 90 wide and the title starting at 70, 400 - 90 - 12 -
    // 70 leaves 228 px. On a very narrow card the result could fall below zero, hence the floor.
    const int titleW = qMax(0, inner.right() - amountW - 12 - titleLeft);
    p->setFont(titleStyle.font());
    p->setPen(titleStyle.color);
    p->drawText(
        QRect(titleLeft, firstLine.top(), titleW, 24), Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(titleStyle.font()).elidedText(QStringLiteral("Chq #") + c.chequeNumber, Qt::ElideRight, titleW));

    // The party, then the bank and the due day, left of the badge column.
    const int textW = qMax(0, badge.left() - 12 - titleLeft);
    const TextStyle partyStyle = AppTextStyles::bodyMedium(dark).withWeight(600);
    p->setFont(partyStyle.font());
    p->setPen(partyStyle.color);
    // QRect::bottom() is top + height - 1, here 23 below the inner top, so this line runs from 29
    // and the next one from 51.
    p->drawText(QRect(titleLeft, firstLine.bottom() + 6, textW, 20), Qt::AlignVCenter | Qt::AlignLeft,
                QFontMetrics(partyStyle.font()).elidedText(c.partyName, Qt::ElideRight, textW));
    const TextStyle dueStyle = AppTextStyles::bodySmall(dark, true);
    p->setFont(dueStyle.font());
    p->setPen(dueStyle.color);
    p->drawText(QRect(titleLeft, firstLine.bottom() + 28, textW, 18), Qt::AlignVCenter | Qt::AlignLeft,
                QFontMetrics(dueStyle.font()).elidedText(dueLine(c), Qt::ElideRight, textW));
    p->restore();
  });
}
