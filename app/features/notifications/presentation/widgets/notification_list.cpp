/*
 * Supplies what the inbox list needs: where a notification leads, the rows behind the view and the
 * drawing of a card. The screen hands each new list to the model, which reports either changed or
 * replaced rows; the view then asks the delegate for size and drawing, and the delegate reads the
 * texts through the model's roles. sizeHint and paint share the column count, card height and gap,
 * so a change to one must be matched in the other.
 */
#include "features/notifications/presentation/widgets/notification_list.h"

#include "core/config/api_config.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date_utils.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>

namespace {

// A metadata value that counts as a link: a non-empty text.
std::optional<QString> linkText(const std::optional<QJsonObject>& metadata, const char* key) {
  // Missing keys, null, numbers and empty texts all give none, so pathOf goes on to its next key.
  if (!metadata) return std::nullopt;
  const QJsonValue value = metadata->value(QLatin1String(key));
  if (!value.isString() || value.toString().isEmpty()) return std::nullopt;
  return value.toString();
}

// Compared in lower case; an unknown type, or the empty text the model gives for a missing one,
// gets the bell.
LineIcon iconOf(const QString& type) {
  const QString t = type.toLower();
  if (t == QLatin1String("invoice")) return LineIcon::document;
  if (t == QLatin1String("quotation")) return LineIcon::listBullet;
  if (t == QLatin1String("ticket") || t == QLatin1String("support")) return LineIcon::questionCircle;
  return LineIcon::bell;
}

// Up to `lines` lines of the text in the width, the last cut with an ellipsis.
void drawLines(QPainter& p, const QRect& box, const QString& text, const QFont& font, int lines) {
  const QFontMetrics fm(font);
  QTextLayout layout(text, font);
  layout.beginLayout();
  int y = box.top();
  for (int i = 0; i < lines; ++i) {
    QTextLine line = layout.createLine();
    // The layout returns an invalid line once the text is used up, so a short text draws fewer
    // lines.
    if (!line.isValid()) break;
    // Setting the width is what breaks the line; the start and length read below are settled only
    // after it.
    line.setLineWidth(box.width());
    const bool last = i == lines - 1;
    // The last permitted line takes all the remaining text, which elidedText then cuts to the
    // width. Example: with two lines and a break after 30 characters, the first draws characters 0
    // to 29 and the second everything from 30 on, ending in an ellipsis if it is too wide.
    // simplified() turns line breaks in that rest into spaces.
    const QString piece = text.mid(line.textStart(), last ? -1 : line.textLength());
    p.drawText(QRect(box.left(), y, box.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               last ? fm.elidedText(piece.simplified(), Qt::ElideRight, box.width()) : piece.trimmed());
    y += fm.lineSpacing();
  }
  layout.endLayout();
}

}  // namespace

// The first link found decides, in the order invoice, quotation, document, ticket. A document
// needs a known type, in all lower or all upper case; otherwise the result is none, even if a
// ticket id is present. Example: "documentId" "42" with "documentType" "INVOICE" gives
// "/invoices/42". A ticket leads to the ticket list, as its id is not part of the path.
std::optional<QString> NotificationTargets::pathOf(const NotificationModel& n) {
  if (auto invoice = linkText(n.metadata, "invoiceId"))
    return QStringLiteral("/invoices/") + ApiConfig::segment(*invoice);
  if (auto quotation = linkText(n.metadata, "quotationId")) {
    return QStringLiteral("/quotations/") + ApiConfig::segment(*quotation);
  }
  if (auto document = linkText(n.metadata, "documentId")) {
    const QString type = linkText(n.metadata, "documentType").value_or(QString());
    if (type == QLatin1String("invoice") || type == QLatin1String("INVOICE")) {
      return QStringLiteral("/invoices/") + ApiConfig::segment(*document);
    }
    if (type == QLatin1String("quotation") || type == QLatin1String("QUOTATION")) {
      return QStringLiteral("/quotations/") + ApiConfig::segment(*document);
    }
    return std::nullopt;
  }
  if (linkText(n.metadata, "ticketId")) return QStringLiteral("/support-tickets");
  return std::nullopt;
}

// createdAt is held in local time, so it goes through UTC first; the text is then the same
// whatever the device's time zone. Example: 06:30 UTC is shown as noon, Sri Lanka being 5:30 hours
// ahead.
QString NotificationTargets::timeOf(const NotificationModel& n) {
  return AppDateUtils::formatWith(TimeSyncService::toSriLanka(n.createdAt.toUTC()), QStringLiteral("MMM dd, hh:mm a"));
}

void NotificationListModel::setNotifications(const QList<NotificationModel>& notifications) {
  // The same ids in the same order mean that only contents can differ, such as a read mark.
  // Reporting changed data then keeps the scroll position and selection, which a model reset would
  // lose. The sizes are compared first because std::equal with three iterators would otherwise run
  // past the shorter list.
  const bool sameRecords =
      notifications.size() == m_items.size() && std::equal(notifications.begin(), notifications.end(), m_items.begin(),
                                                           [](const auto& a, const auto& b) { return a.id == b.id; });
  if (sameRecords) {
    // Two empty lists also end here, so index(0) below is asked for only when there is a row.
    if (notifications == m_items) return;
    m_items = notifications;
    emit dataChanged(index(0), index(int(m_items.size()) - 1));
    return;
  }
  beginResetModel();
  m_items = notifications;
  endResetModel();
}

int NotificationListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(m_items.size());
}

QVariant NotificationListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_items.size()) return {};
  const NotificationModel& n = m_items.at(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return n.title;
    case Qt::AccessibleTextRole:
      // Says in words what the card shows by colour and dot, for example "Unread: " before the
      // title, then the message and the time.
      return (n.isRead ? QString() : QStringLiteral("Unread: ")) + n.title + QStringLiteral(", ") + n.message +
             QStringLiteral(", ") + NotificationTargets::timeOf(n);
    case IdRole:
      return n.id;
    case MessageRole:
      return n.message;
    case TimeRole:
      return NotificationTargets::timeOf(n);
    case UnreadRole:
      return !n.isRead;
    case TypeRole:
      return n.type.value_or(QString());
    default:
      return {};
  }
}

QSize NotificationCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  const auto* view = qobject_cast<const QListView*>(option.widget);
  // Example: a viewport of 801 with a hidden scroll bar 17 wide leaves 784; two columns get (784 -
  // 1) / 2 = 391 each, 782 together, so both fit in one row.
  int width = view ? view->viewport()->width() : option.rect.width();
  // The view lays a wrapping row out as if its scroll bar were there already.
  if (view && !view->verticalScrollBar()->isVisible()) {
    width -= view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
  }
  // Two columns of half the width each; the cards leave the gap between them
  // (see paint). Rows have the gap below.
  // (One pixel short of half: the view wraps a row that fills its width exactly.)
  return {m_columns > 1 ? (width - 1) / 2 : width, kCardHeight + kGap};
}

void NotificationCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  const bool unread = index.data(NotificationListModel::UnreadRole).toBool();
  const bool focused = option.state.testFlag(QStyle::State_HasFocus);
  const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
  // The item is kCardHeight + kGap high; drawing only kCardHeight leaves the gap below the card.
  // The pixel taken off the right and bottom leaves room for the border.
  QRect card = QRect(option.rect.left(), option.rect.top(), option.rect.width(), kCardHeight).adjusted(0, 0, -1, -1);
  // An item starting less than kGap from the left edge is in the first column. It gives up half
  // the gap on its right and its neighbour half on the left, which together make kGap.
  if (m_columns > 1)
    card = option.rect.left() < kGap ? card.adjusted(0, 0, -kGap / 2, 0) : card.adjusted(kGap / 2, 0, 0, 0);
  QColor blue = Tokens::light().brand;
  QColor tint = blue;
  tint.setAlphaF(m_dark ? 0.16 : 0.07);
  const QColor grey = PanelParts::mutedText(m_dark);
  // Focus outranks unread: a focused card has a blue border 2 wide, an unread one a blue border 1
  // wide, the others a neutral one.
  p->setPen(QPen(focused ? blue : (unread ? blue : PanelParts::neutralBorder(m_dark)), focused ? 2 : 1));
  QColor fill = unread ? tint : PanelParts::surface(m_dark);
  if (!unread && hovered) fill = PanelParts::fieldFill(m_dark);
  // The tint is almost transparent, so an unread card is drawn first in the surface colour and
  // then once more with the tint on top. Hovering changes only read cards.
  p->setBrush(unread ? PanelParts::surface(m_dark) : fill);
  p->drawRoundedRect(card, 14, 14);
  if (unread) {
    p->setBrush(tint);
    p->drawRoundedRect(card, 14, 14);
  }

  const QRect inner = card.adjusted(16, 16, -16, -16);
  const QRect badge(inner.left(), inner.top(), 44, 44);
  QColor badgeTint = unread ? blue : grey;
  badgeTint.setAlphaF(0.14);
  p->setPen(Qt::NoPen);
  p->setBrush(badgeTint);
  p->drawEllipse(badge);
  LineIcons::paint(*p, iconOf(index.data(NotificationListModel::TypeRole).toString()),
                   QRectF(badge).adjusted(12, 12, -12, -12), unread ? blue : grey);

  // QRect::right() is the last pixel inside, so the text starts 43 + 14 = 57 pixels from the
  // badge's left edge.
  const int left = badge.right() + 14;
  const int width = inner.right() - left;
  QFont title = AppTextStyles::bodyLarge(m_dark).font();
  title.setWeight(unread ? QFont::Bold : QFont::DemiBold);
  const QFontMetrics titleMetrics(title);
  // Room for the unread dot, taken from the title before it is cut: the dot's centre lies 8 past
  // the text and its radius is 4, so it needs 12 of the 14.
  const int dotRoom = unread ? 14 : 0;
  const QString titleText =
      titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width - dotRoom);
  p->setFont(title);
  p->setPen(PanelParts::strongText(m_dark));
  p->drawText(QRect(left, inner.top(), width, 22), Qt::AlignLeft | Qt::AlignVCenter, titleText);
  if (unread) {
    p->setPen(Qt::NoPen);
    p->setBrush(blue);
    const int x = left + titleMetrics.horizontalAdvance(titleText) + 8;
    p->drawEllipse(QPoint(x, inner.top() + 11), 4, 4);
  }
  const QFont body = AppTextStyles::bodyMedium(m_dark).font();
  p->setFont(body);
  p->setPen(PanelParts::strongText(m_dark));
  // drawLines uses the left, top and width of this box; the limit of two lines, not the height,
  // keeps the message above the time.
  drawLines(*p, QRect(left, inner.top() + 28, width, 44), index.data(NotificationListModel::MessageRole).toString(),
            body, 2);
  QFont small = body;
  small.setPixelSize(12);
  p->setFont(small);
  p->setPen(grey);
  // Placed from the bottom edge, so the time stays put however many lines the message takes.
  p->drawText(QRect(left, inner.bottom() - 18, width, 18), Qt::AlignLeft | Qt::AlignVCenter,
              index.data(NotificationListModel::TimeRole).toString());
  p->restore();
}
