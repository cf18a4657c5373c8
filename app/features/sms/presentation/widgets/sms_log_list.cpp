/*
 * Feeds a list view with the held messages plus an optional tail row, and draws each row by hand.
 * setLogs either grows the rows or resets the model; rowCount, data and the delegate then count
 * the tail as the row right after the last message. That row has no entry in m_logs, so isTailRow
 * has to be asked before a message is fetched by row. The delegate's sizeHint fixes the card
 * height that the offsets in paint are laid out for. SmsLogTexts gives the painted card and the
 * accessible text the same repair line and time.
 */
#include "features/sms/presentation/widgets/sms_log_list.h"

#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/status_look.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/loading_more_row.h"
#include "core/widgets/panel_parts.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

// Compares ids to tell a next page from a new list. With 20 rows held and 40 given whose first 20
// ids match, rows 20 to 39 are inserted and the view keeps its place. An empty model, a list of
// the same or a shorter length, or one differing id leads to a reset, so a change of the tail
// alone resets too.
void SmsLogListModel::setLogs(const QList<SmsLogModel>& logs, Tail tail) {
  const qsizetype held = m_logs.size();
  bool extends = held > 0 && logs.size() > held;
  for (qsizetype i = 0; extends && i < held; ++i) extends = logs.at(i).id == m_logs.at(i).id;
  if (!extends) {
    beginResetModel();
    m_logs = logs;
    m_tail = tail;
    endResetModel();
    return;
  }
  // The tail row sits at index held, which the first new message is about to take, so it leaves
  // first. m_tail changes between begin and end because rowCount reads it, and the count must drop
  // by one just there.
  if (m_tail != Tail::none) {
    beginRemoveRows({}, int(held), int(held));
    m_tail = Tail::none;
    endRemoveRows();
  }
  // The last index is inclusive, hence the minus one. The tail is none by now, so rowCount grows
  // by the new messages alone.
  beginInsertRows({}, int(held), int(logs.size()) - 1);
  m_logs = logs;
  endInsertRows();
  // The new tail goes in as an insertion of its own, after the messages, at the index rowCount had
  // until then.
  if (tail != Tail::none) {
    beginInsertRows({}, int(logs.size()), int(logs.size()));
    m_tail = tail;
    endInsertRows();
  }
}

int SmsLogListModel::rowCount(const QModelIndex& parent) const {
  // A flat list: rows hang under the invalid root index, and a message has no children.
  if (parent.isValid()) return 0;
  return int(m_logs.size()) + (m_tail != Tail::none ? 1 : 0);
}

QVariant SmsLogListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // Must come before logAt or m_logs.at, as the tail's row number is one past the last message.
  if (isTailRow(index.row())) {
    if (role == TailRole) return int(m_tail);
    return LoadingMoreRow::text(role, m_tail == Tail::retry ? QStringLiteral("Could not load more messages. Retry")
                                                            : QStringLiteral("Loading more messages"));
  }
  const SmsLogModel& log = m_logs.at(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return log.recipientNumber;
    case Qt::AccessibleTextRole:
      return QStringList{log.recipientNumber, log.status.wire().toUpper(), SmsLogTexts::repairLine(log),
                         SmsLogTexts::time(log, QStringLiteral("yyyy-MM-dd HH:mm")), log.messageBody}
          .join(QStringLiteral(", "));
    case TailRole:
      return int(Tail::none);
    default:
      return {};
  }
}

QString SmsLogTexts::repairLine(const SmsLogModel& log) {
  return log.repairNumber.isEmpty() ? QStringLiteral("ID: ") + log.repairId
                                    : QStringLiteral("Repair: ") + log.repairNumber;
}

QString SmsLogTexts::time(const SmsLogModel& log, const QString& pattern) {
  return TimeSyncService::toSriLanka(log.createdAt).toString(pattern);
}

namespace {

QString smsLogElided(const QFont& font, const QString& text, int width) {
  // The callers subtract icons, badge and time from the card's width, which can go below zero in a
  // narrow view; it is held at 0 here.
  return QFontMetrics(font).elidedText(text, Qt::ElideRight, std::max(0, width));
}

// The text in at most two lines of the width, the second ending in "…" when cut.
void smsLogPaintTwoLines(QPainter& p, const QString& text, const QFont& font, const QRect& box) {
  const QFontMetrics fm(font);
  // QTextLayout lays out a single paragraph, so line feeds become blanks and the message flows on
  // over them.
  QTextLayout layout(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')), font);
  layout.beginLayout();
  int y = box.top();
  for (int line = 0; line < 2; ++line) {
    QTextLine l = layout.createLine();
    // No line is left once the text is used up, so a short message stops after one.
    if (!l.isValid()) break;
    // The width decides where the line breaks, so it has to be set before the start and length are
    // read.
    l.setLineWidth(box.width());
    QString shown = layout.text().mid(l.textStart(), l.textLength());
    // The second line is given all the remaining text, not just what was laid out on it. That way
    // the elision sees the overflow and adds its mark, while a rest that fits is shown whole.
    if (line == 1) shown = fm.elidedText(layout.text().mid(l.textStart()), Qt::ElideRight, box.width());
    p.drawText(QRect(box.left(), y, box.width(), fm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    y += fm.lineSpacing();
  }
  layout.endLayout();
}

}  // namespace

QSize SmsLogDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  // The viewport's width makes a card fill the visible list; the option's rectangle serves when no
  // view is given.
  const int width = view ? view->viewport()->width() : option.rect.width();
  const auto* model = qobject_cast<const SmsLogListModel*>(index.model());
  if (!model || model->isTailRow(index.row())) return {width, LoadingMoreRow::kHeight};
  // 150 for the card and 12 for the gap make a row of 162; paint takes the gap off again.
  return {width, kCardHeight + kGap};
}

void SmsLogDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const SmsLogListModel*>(index.model());
  if (!model) return;
  // Both ways out below restore the painter, since the view goes on to use it for the next row.
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  const ColorTokens& tokens = Tokens::of(m_dark);
  const bool focused = option.state.testFlag(QStyle::State_HasFocus);
  if (model->isTailRow(index.row())) {
    if (model->tail() == SmsLogListModel::Tail::retry) {
      const QRect button(option.rect.center().x() - 80, option.rect.center().y() - 18, 160, 36);
      p->setPen(QPen(focused ? tokens.brand : tokens.border, focused ? 2 : 1));
      p->setBrush(tokens.raisedSurface);
      // The half-pixel inset puts a one-pixel outline on the middle of the pixels, which keeps it
      // sharp.
      p->drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
      LineIcons::paint(*p, LineIcon::refresh, QRectF(button.left() + 18, button.center().y() - 8, 16, 16),
                       m_dark ? PanelParts::strongText(true) : tokens.brand);
      QFont f = AppTextStyles::bodyMedium(m_dark).withWeight(700).font();
      p->setFont(f);
      p->setPen(m_dark ? PanelParts::strongText(true) : tokens.brand);
      // Moving the left edge by 30 centres the word in the space beside the icon, not in the whole
      // button.
      p->drawText(button.adjusted(30, 0, 0, 0), Qt::AlignCenter, QStringLiteral("Retry"));
    } else {
      LoadingMoreRow::paint(*p, option.rect, tokens.brand);
    }
    p->restore();
    return;
  }
  const SmsLogModel& log = model->logAt(index.row());
  const QRect card = option.rect.adjusted(0, 0, 0, -kGap);
  const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
  p->setBrush(tokens.raisedSurface);
  p->setPen(
      QPen(focused ? tokens.brand : (hovered ? Tokens::withAlpha(tokens.brand, 0.5) : tokens.border), focused ? 2 : 1));
  p->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
  // Leaves 122 of the 150 pixels in height: the number takes 0 to 22, the message starts at 30,
  // the divider is at 78 and the bottom row spans 88 to 108. A change to kCardHeight or to one
  // offset must keep these in step.
  const QRect inner = card.adjusted(16, 14, -16, -14);
  const QColor strong = tokens.text;
  const QColor muted = tokens.mutedText;

  // The number and the status.
  const QFont bold = AppTextStyles::bodyMedium(m_dark).withWeight(700).font();
  const ShownStatus status = StatusLooks::of(log.status.value());
  const StatusLooks::PaleColors pale = StatusLooks::pale(status.role, m_dark);
  QFont badgeFont = AppTextStyles::bodySmall(m_dark).withWeight(700).font();
  badgeFont.setPixelSize(11);
  const QString statusText = log.status.wire().toUpper();
  const int badgeWidth = QFontMetrics(badgeFont).horizontalAdvance(statusText) + 20;
  // QRect::right() is the last pixel inside, hence the plus one: with a right of 100 and a width
  // of 50 the badge covers 51 to 100.
  const QRect badge(inner.right() - badgeWidth + 1, inner.top(), badgeWidth, 22);
  p->setPen(Qt::NoPen);
  p->setBrush(pale.fill);
  p->drawRoundedRect(QRectF(badge), 11, 11);
  p->setFont(badgeFont);
  p->setPen(pale.text);
  p->drawText(badge, Qt::AlignCenter, statusText);
  LineIcons::paint(*p, LineIcon::phone, QRectF(inner.left(), inner.top() + 3, 16, 16), muted);
  p->setFont(bold);
  p->setPen(strong);
  // The 32 is the 24 for the icon and 8 of space before the badge, so a long number is elided
  // before it reaches the status.
  const QRect number(inner.left() + 24, inner.top(), badge.left() - inner.left() - 32, 22);
  p->drawText(number, Qt::AlignLeft | Qt::AlignVCenter, smsLogElided(bold, log.recipientNumber, number.width()));

  // Two lines of the message, in italics.
  QFont italic = AppTextStyles::bodySmall(m_dark).font();
  italic.setItalic(true);
  p->setFont(italic);
  p->setPen(muted);
  smsLogPaintTwoLines(*p, log.messageBody, italic, QRect(inner.left(), inner.top() + 30, inner.width(), 40));

  // The divider, the job and the time.
  const int lineY = inner.top() + 78;
  p->setPen(QPen(tokens.border, 1));
  p->drawLine(QPointF(inner.left(), lineY + 0.5), QPointF(inner.right(), lineY + 0.5));
  const QFont small = AppTextStyles::bodySmall(m_dark).font();
  const QFontMetrics sm(small);
  const QString when = SmsLogTexts::time(log, QStringLiteral("yyyy-MM-dd HH:mm"));
  // The time is measured first and gets its full width; the repair line is elided into what is
  // left.
  const int whenWidth = sm.horizontalAdvance(when);
  const QRect bottom(inner.left(), lineY + 10, inner.width(), 20);
  LineIcons::paint(*p, LineIcon::clock, QRectF(bottom.right() - whenWidth - 20, bottom.top() + 3, 14, 14), muted);
  p->setFont(small);
  p->setPen(muted);
  p->drawText(QRect(bottom.right() - whenWidth + 1, bottom.top(), whenWidth, 20), Qt::AlignRight | Qt::AlignVCenter,
              when);
  LineIcons::paint(*p, LineIcon::wrench, QRectF(bottom.left(), bottom.top() + 3, 14, 14), muted);
  // The 48 covers the wrench's 20 and the clock's 20 with 8 of space between the text and the
  // clock.
  const QRect job(bottom.left() + 20, bottom.top(), bottom.width() - whenWidth - 48, 20);
  p->setPen(strong);
  p->drawText(job, Qt::AlignLeft | Qt::AlignVCenter, smsLogElided(small, SmsLogTexts::repairLine(log), job.width()));
  p->restore();
}
