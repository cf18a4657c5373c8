/*
 * Supplies the words of the owner handover cards and paints them. The model turns a handover into
 * texts, which data() joins for display and screen readers and the delegate draws one by one.
 * Whether the list holds waiting or answered handovers is a property of the model, not of a row,
 * and it decides the height, the border and the closing prompt. paint() works downwards with a
 * running y, so a change to one row's height moves what follows.
 */
#include "features/cash_drawer/presentation/widgets/owner_handover_card.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/status_look.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/pill.h"

#include <QPainter>
#include <QStyle>

QString OwnerHandoverListModel::sourceText(const OwnerHandoverModel& handover) {
  return handover.isFromSafe() ? QStringLiteral("SAFE (Path A)") : QStringLiteral("TILL (Path B)");
}

QString OwnerHandoverListModel::branchText(const OwnerHandoverModel& handover) {
  // The default replaces a missing name only; a name that is present but empty is shown as it is.
  return handover.locationName.value_or(QStringLiteral("Branch"));
}

QString OwnerHandoverListModel::cashierText(const OwnerHandoverModel& handover) {
  return QStringLiteral("Cashier: ") + handover.cashierName.value_or(QStringLiteral("Staff"));
}

QString OwnerHandoverListModel::amountText(const OwnerHandoverModel& handover) const {
  return CurrencyUtils::formatCurrency(handover.amount, m_symbol);
}

QString OwnerHandoverListModel::timeText(const OwnerHandoverModel& handover) {
  // An empty text stands for a missing time. Callers test for it and leave the time out, the
  // acknowledge sheet included.
  if (!handover.createdAt) return {};
  return AppDateUtils::formatWith(*handover.createdAt, QStringLiteral("MMM dd, yyyy · h:mm a"));
}

QVariant OwnerHandoverListModel::data(const QModelIndex& index, int role) const {
  // Rows past the end give an empty value, as at() must not be called outside the list.
  if (!index.isValid() || index.row() >= m_rows.size()) return {};
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  const OwnerHandoverModel& h = m_rows.at(index.row());
  QStringList parts{h.handoverNumber, sourceText(h), branchText(h), h.status.wire(), cashierText(h), amountText(h)};
  const QString time = timeText(h);
  if (!time.isEmpty()) parts << time;
  // The prompt comes last, as on the card, and only where the card shows it.
  if (m_waiting) parts << QStringLiteral("Tap to Count & Acknowledge");
  return parts.join(QStringLiteral(", "));
}

OwnerHandoverCardDelegate::OwnerHandoverCardDelegate(const OwnerHandoverListModel* model, bool isDark, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model), m_dark(isDark) {}

QSize OwnerHandoverCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  // Fixed by the kind of list, so the heights have to hold what paint() draws even for a handover
  // without a time.
  return {option.rect.width(), m_model->isWaiting() ? kWaitingHeight : kAnsweredHeight};
}

void OwnerHandoverCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const OwnerHandoverModel& h = m_model->at(index.row());
  const bool waiting = m_model->isWaiting();
  const ColorTokens& t = Tokens::of(m_dark);
  // The 12 px at the bottom are the gap to the next card and belong to the row's height.
  const QRect card = option.rect.adjusted(1, 1, -1, -12);
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  // Only waiting cards react to mouse and focus; they keep their warning colour and get a thicker
  // border.
  const bool hot = waiting && (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus));
  p->setPen(QPen(waiting ? t.warning : t.border, hot ? 2 : 1));
  p->setBrush(t.raisedSurface);
  p->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), Radius::card, Radius::card);

  const int left = card.left() + 16;
  const int right = card.right() - 16;
  int y = card.top() + 14;
  // Row 1: source chip and branch; the status badge at the right.
  const QColor sourceColor = h.isFromSafe() ? t.brand : ThemeColors::Palette::kOrange500;
  // The tags' letters take their colour made readable on the card.
  const int chip = Pill::paintTag(*p, left, y + 10, OwnerHandoverListModel::sourceText(h),
                                  TextColors::onSurface(sourceColor, m_dark), 10);
  // A waiting handover is marked in the danger colour whatever its status says; otherwise the
  // status picks the role.
  const StatusRole role = waiting ? StatusRole::danger : StatusLooks::of(h.status).role;
  const QString status = h.status.wire();
  // The badge is measured first because it is aligned to the right edge. The size 10 must match
  // the one given to paintTag(), or the badge would miss that edge.
  const int badgeWidth = Pill::tagWidth(status, 10);
  Pill::paintTag(*p, right - badgeWidth, y + 10, status,
                 TextColors::onSurface(StatusLooks::color(role, m_dark), m_dark), 10);
  const QFont branchFont = AppTextStyles::bodyMedium(m_dark).withWeight(600).font();
  const QFontMetrics bm(branchFont);
  p->setFont(branchFont);
  p->setPen(t.text);
  const int branchLeft = left + chip + 10;
  // The branch gets what chip and badge leave. With left 16, right 384, a chip of 90 and a badge
  // of 70, it starts at 116 and has 384 - 70 - 12 - 116 = 186 px.
  const int branchRoom = right - badgeWidth - 12 - branchLeft;
  p->drawText(QRect(branchLeft, y, branchRoom, 20), Qt::AlignLeft | Qt::AlignVCenter,
              bm.elidedText(OwnerHandoverListModel::branchText(h), Qt::ElideRight, branchRoom));
  y += 30;
  // Row 2: number and cashier; the amount at the right.
  const QFont amountFont = AppTextStyles::h3(m_dark).font();
  const QFontMetrics am(amountFont);
  const QString amount = m_model->amountText(h);
  const int amountWidth = am.horizontalAdvance(amount);
  p->setFont(amountFont);
  p->setPen(t.text);
  p->drawText(QRect(right - amountWidth, y, amountWidth, am.height()), Qt::AlignRight | Qt::AlignVCenter, amount);
  const QFont small = AppTextStyles::bodySmall(m_dark).font();
  const QFontMetrics sm(small);
  // The amount is drawn in full; number and cashier are shortened to end 12 px before it.
  const int textRoom = right - amountWidth - 12 - left;
  p->setFont(small);
  p->setPen(t.mutedText);
  p->drawText(QRect(left, y, textRoom, sm.height()), Qt::AlignLeft,
              sm.elidedText(h.handoverNumber, Qt::ElideRight, textRoom));
  p->setFont(AppTextStyles::bodyMedium(m_dark).font());
  p->setPen(t.text);
  p->drawText(QRect(left, y + sm.height() + 2, textRoom, 20), Qt::AlignLeft | Qt::AlignVCenter,
              QFontMetrics(AppTextStyles::bodyMedium(m_dark).font())
                  .elidedText(OwnerHandoverListModel::cashierText(h), Qt::ElideRight, textRoom));
  // Covers the number line, a 2 px gap, the 20 px cashier line and 4 px of space.
  y += sm.height() + 26;
  const QString time = OwnerHandoverListModel::timeText(h);
  // y does not move on here, so a missing time leaves its line blank and the footer stays in
  // place.
  if (!time.isEmpty()) {
    p->setFont(small);
    p->setPen(t.mutedText);
    p->drawText(QRect(left, y, right - left, sm.height()), Qt::AlignLeft, time);
  }
  if (waiting) {
    // With a small line of 16 px the rule lies 1 + 14 + 30 + 42 + 26 = 113 px below the row's top,
    // and the prompt ends 28 px further down at 141. Larger fonts push both down, which
    // kWaitingHeight has to allow for.
    const int footer = y + sm.height() + 10;
    p->setPen(QPen(t.border, 1));
    p->drawLine(QPointF(left, footer), QPointF(right, footer));
    const QFont tapFont = AppTextStyles::bodySmall(m_dark).withWeight(700).font();
    p->setFont(tapFont);
    p->setPen(TextColors::onSurface(t.brand, m_dark));
    p->drawText(QRect(left, footer + 6, right - left, 22), Qt::AlignRight | Qt::AlignVCenter,
                QStringLiteral("Tap to Count & Acknowledge →"));
  }
  p->restore();
}
