#include "features/invoices/presentation/widgets/invoice_list_model.h"

#include "core/theme/app_text_styles.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/panel_parts.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

const QColor kGreen(0x10, 0xB9, 0x81);
const QColor kAmber(0xF5, 0x9E, 0x0B);
const QColor kRed(0xEF, 0x44, 0x44);
const QColor kGrey(0x94, 0xA3, 0xB8);
const QColor kBlue(0x10, 0x70, 0xC5);

constexpr int kGap = 8;

QString day(const std::optional<QDateTime>& time) {
  if (!time) return QStringLiteral("-");
  return QLocale(QLocale::English).toString(time->toLocalTime(), QStringLiteral("dd MMM yyyy"));
}

bool isPartial(const InvoiceModel& inv) { return inv.paymentStatus.toLower() == QLatin1String("partially_paid"); }

QFont sized(int px, int weight) {
  TextStyle s = AppTextStyles::bodyMedium(false);
  return s.withSize(px).withWeight(weight).font();
}

void paintBadge(QPainter& p, const QString& text, const QColor& color, const QRect& box, Qt::Alignment align) {
  const QFont font = sized(11, 700);
  const int w = QFontMetrics(font).horizontalAdvance(text) + 16;
  const int x = align & Qt::AlignRight ? box.right() - w : box.left();
  const QRect pill(x, box.center().y() - 10, w, 20);
  QColor fill = color;
  fill.setAlphaF(0.12);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(pill, 10, 10);
  p.setPen(color);
  p.setFont(font);
  p.drawText(pill, Qt::AlignCenter, text);
}

}  // namespace

namespace InvoiceListText {

QString badge(const InvoiceModel& inv) {
  if (!inv.isActive) return QStringLiteral("VOID");
  const QString s = inv.paymentStatus.toLower();
  if (s == QLatin1String("paid")) return QStringLiteral("PAID");
  if (s == QLatin1String("partially_paid")) return QStringLiteral("PARTIAL");
  return QStringLiteral("UNPAID");
}

QColor badgeColor(const InvoiceModel& inv) {
  if (!inv.isActive) return kGrey;
  const QString s = inv.paymentStatus.toLower();
  if (s == QLatin1String("paid")) return kGreen;
  if (s == QLatin1String("partially_paid")) return kAmber;
  return kRed;
}

QString customerName(const InvoiceModel& inv) {
  if (inv.customer) {
    for (const QString& text :
         {inv.customer->customerName, inv.customer->phone, inv.customer->whatsAppNumber, inv.customer->email}) {
      if (!text.trimmed().isEmpty()) return text.trimmed();
    }
  }
  return QStringLiteral("Unnamed Client");
}

QString statusLabel(const QString& key) {
  static const QList<std::pair<QString, QString>> labels{
      {QStringLiteral("unpaid"), QStringLiteral("Unpaid")},
      {QStringLiteral("paid"), QStringLiteral("Paid")},
      {QStringLiteral("partially_paid"), QStringLiteral("Partial")},
      {QStringLiteral("returned"), QStringLiteral("Returned")},
      {QStringLiteral("deactivated"), QStringLiteral("Deactivated")},
      {QStringLiteral("paid,partially_paid"), QStringLiteral("Collected (Paid & Partial)")},
      {QStringLiteral("unpaid,partially_paid"), QStringLiteral("Outstanding (Unpaid & Partial)")},
  };
  for (const auto& [k, label] : labels) {
    if (k == key) return label;
  }
  return key;
}

QString sortLabel(const QString& key) {
  if (key == QLatin1String("oldest")) return QStringLiteral("Oldest");
  if (key == QLatin1String("highest")) return QStringLiteral("Highest");
  if (key == QLatin1String("lowest")) return QStringLiteral("Lowest");
  return QStringLiteral("Newest");
}

QString filterLabel(const InvoiceState& s) {
  QStringList parts;
  if (!s.searchQuery.isEmpty()) parts << QLatin1Char('"') + s.searchQuery + QLatin1Char('"');
  if (!s.statusFilter.isEmpty()) parts << statusLabel(s.statusFilter);
  if (!s.dateFrom.isEmpty() && !s.dateTo.isEmpty()) {
    const QLocale en(QLocale::English);
    parts << en.toString(QDate::fromString(s.dateFrom, Qt::ISODate), QStringLiteral("dd MMM")) +
                 QStringLiteral(" \u2013 ") +
                 en.toString(QDate::fromString(s.dateTo, Qt::ISODate), QStringLiteral("dd MMM yy"));
  }
  if (!s.productId.isEmpty()) parts << QStringLiteral("Product Filter");
  if (!s.customerId.isEmpty()) parts << QStringLiteral("Customer Filter");
  if (!s.createdBy.isEmpty()) parts << QStringLiteral("Staff Filter");
  if (s.sortBy != QLatin1String("newest")) parts << sortLabel(s.sortBy);
  return parts.join(QStringLiteral(" \u00B7 "));
}

QString summary(const InvoiceState& s, const QString& symbol) {
  qint64 invoiced = 0;
  qint64 paid = 0;
  qint64 balance = 0;
  for (const InvoiceModel& inv : s.invoices) {
    if (!inv.isActive) continue;
    invoiced += CurrencyUtils::toCents(inv.grandTotal);
    paid += CurrencyUtils::toCents(inv.paidAmount);
    balance += CurrencyUtils::toCents(inv.balanceAmount);
  }
  auto money = [&symbol](qint64 cents) {
    return CurrencyNumExt::toCurrencyDisplay(CurrencyUtils::fromCents(cents), symbol);
  };
  const QString f = s.statusFilter.toLower();
  if (f == QLatin1String("paid,partially_paid")) return QStringLiteral("\u00B7 Total Collected: ") + money(paid);
  if (f == QLatin1String("unpaid,partially_paid")) return QStringLiteral("\u00B7 Total Outstanding: ") + money(balance);
  if (f == QLatin1String("paid")) return QStringLiteral("\u00B7 Total Paid: ") + money(paid);
  if (f == QLatin1String("unpaid")) return QStringLiteral("\u00B7 Total Unpaid: ") + money(balance);
  if (f == QLatin1String("partially_paid")) {
    return QStringLiteral("\u00B7 Total Paid: ") + money(paid) + QStringLiteral(" \n\u00B7 Total Balance: ") +
           money(balance);
  }
  return QStringLiteral("\u00B7 Total Invoiced: ") + money(invoiced) + QStringLiteral(" \n\u00B7 Paid: ") +
         money(paid) + QStringLiteral(" \u00B7 Balance: ") + money(balance);
}

}  // namespace InvoiceListText

void InvoiceListModel::setInvoices(const QList<InvoiceModel>& invoices, bool progressRow) {
  auto sameStart = [&](qsizetype n) {
    for (qsizetype i = 0; i < n; ++i) {
      if (m_invoices.at(i).id != invoices.at(i).id) return false;
    }
    return true;
  };
  if (invoices.size() == m_invoices.size() && sameStart(invoices.size())) {
    m_invoices = invoices;
    if (!m_invoices.isEmpty()) emit dataChanged(index(0), index(int(m_invoices.size()) - 1));
  } else if (!m_invoices.isEmpty() && invoices.size() > m_invoices.size() && sameStart(m_invoices.size())) {
    // A next page: the shown rows keep their place (and the scroll position).
    if (m_progress) {
      beginRemoveRows({}, int(m_invoices.size()), int(m_invoices.size()));
      m_progress = false;
      endRemoveRows();
    }
    beginInsertRows({}, int(m_invoices.size()), int(invoices.size()) - 1);
    m_invoices = invoices;
    endInsertRows();
  } else {
    beginResetModel();
    m_invoices = invoices;
    m_progress = progressRow && !invoices.isEmpty();
    endResetModel();
    return;
  }
  const bool progress = progressRow && !m_invoices.isEmpty();
  if (progress == m_progress) return;
  const int at = int(m_invoices.size());
  if (progress) {
    beginInsertRows({}, at, at);
    m_progress = true;
    endInsertRows();
  } else {
    beginRemoveRows({}, at, at);
    m_progress = false;
    endRemoveRows();
  }
}

int InvoiceListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return int(m_invoices.size()) + (m_progress ? 1 : 0);
}

QVariant InvoiceListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const bool progress = isProgressRow(index.row());
  if (role == ProgressRowRole) return progress;
  if (progress) {
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return QStringLiteral("Loading more invoices");
    return {};
  }
  const InvoiceModel& inv = m_invoices.at(index.row());
  if (role == InvoiceIdRole) return inv.id;
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
    return QStringList{inv.invoiceNumber.isEmpty() ? QStringLiteral("DRAFT") : inv.invoiceNumber,
                       InvoiceListText::customerName(inv), InvoiceListText::badge(inv),
                       CurrencyNumExt::toCurrencyFormat(inv.grandTotal)}
        .join(QStringLiteral(", "));
  }
  return {};
}

void InvoiceRowDelegate::setLook(bool wide, bool isDark, QString symbol) {
  m_wide = wide;
  m_dark = isDark;
  m_symbol = std::move(symbol);
}

QSize InvoiceRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (index.data(InvoiceListModel::ProgressRowRole).toBool()) return {option.rect.width(), 48};
  if (m_wide) return {option.rect.width(), 52};
  const auto* model = static_cast<const InvoiceListModel*>(index.model());
  const bool partial = isPartial(model->invoiceAt(index.row()));
  return {option.rect.width(), (partial ? 96 : 78) + kGap};
}

void InvoiceRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QPainter& p = *painter;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRect r = option.rect;
  const QColor strong = PanelParts::strongText(m_dark);
  const QColor muted = PanelParts::mutedText(m_dark);
  if (index.data(InvoiceListModel::ProgressRowRole).toBool()) {
    p.setPen(muted);
    p.setFont(sized(13, 400));
    p.drawText(r, Qt::AlignCenter, QStringLiteral("Loading more invoices\u2026"));
    p.restore();
    return;
  }
  const auto* model = static_cast<const InvoiceListModel*>(index.model());
  const InvoiceModel& inv = model->invoiceAt(index.row());
  const bool hovered = option.state & QStyle::State_MouseOver;
  const bool focused = option.state & QStyle::State_HasFocus;
  const QString number = inv.invoiceNumber.isEmpty() ? QStringLiteral("DRAFT") : inv.invoiceNumber;
  const QColor status = InvoiceListText::badgeColor(inv);

  if (m_wide) {
    if (hovered || focused) p.fillRect(r, m_dark ? QColor(0x33, 0x41, 0x55) : QColor(0xF1, 0xF5, 0xF9));
    p.setPen(PanelParts::neutralBorder(m_dark));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    const QList<int> stretch = columnStretch();
    int total = 0;
    for (int s : stretch) total += s;
    QList<QRect> cells;
    int x = r.left() + 12;
    const int usable = r.width() - 24;
    for (int s : stretch) {
      const int w = usable * s / total;
      cells << QRect(x, r.top(), w - 8, r.height());
      x += w;
    }
    // Rows count down: the first of n loaded invoices is number n.
    const int rowNumber = model->invoiceCount() - index.row();
    auto text = [&](int col, const QString& t, const QColor& c, int weight, Qt::Alignment a = Qt::AlignLeft) {
      p.setPen(c);
      p.setFont(sized(13, weight));
      const QFontMetrics fm(p.font());
      p.drawText(cells[col], a | Qt::AlignVCenter, fm.elidedText(t, Qt::ElideRight, cells[col].width()));
    };
    text(0, QString::number(rowNumber), muted, 400);
    text(1, number, strong, 600);
    text(2, InvoiceListText::customerName(inv), strong, 400);
    text(3, day(inv.issueDate ? inv.issueDate : inv.createdAt), muted, 400);
    text(4, day(inv.dueDate), muted, 400);
    paintBadge(p, InvoiceListText::badge(inv), status, cells[5], Qt::AlignLeft);
    text(6, CurrencyNumExt::toCurrencyDisplay(inv.grandTotal, m_symbol), kBlue, 700, Qt::AlignRight);
    p.restore();
    return;
  }

  // A card: a status badge, number, customer and (part paid) what was paid at
  // the left; the badge and the amount due at the right.
  const QRect card = r.adjusted(0, 0, 0, -kGap);
  QPainterPath path;
  path.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  p.fillPath(path, PanelParts::surface(m_dark));
  p.setPen(QPen(hovered || focused ? kBlue : PanelParts::neutralBorder(m_dark), 1));
  p.drawPath(path);
  QColor tint = status;
  tint.setAlphaF(0.12);
  const QRect circle(card.left() + 14, card.top() + 16, 40, 40);
  p.setPen(Qt::NoPen);
  p.setBrush(tint);
  p.drawEllipse(circle);
  // A document mark in the status colour.
  p.setPen(QPen(status, 2));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(circle.adjusted(13, 10, -13, -10), 2, 2);
  p.drawLine(circle.left() + 17, circle.top() + 18, circle.right() - 17, circle.top() + 18);
  p.drawLine(circle.left() + 17, circle.top() + 23, circle.right() - 17, circle.top() + 23);

  const int left = circle.right() + 12;
  const QString amount =
      CurrencyNumExt::toCompactCurrencyDisplay(isPartial(inv) ? inv.balanceAmount : inv.grandTotal, m_symbol);
  const QFont amountFont = sized(15, 700);
  const int rightWidth = std::max(QFontMetrics(amountFont).horizontalAdvance(amount), 80) + 8;
  const int textWidth = card.right() - 14 - rightWidth - left;
  p.setPen(strong);
  p.setFont(sized(15, 700));
  p.drawText(QRect(left, card.top() + 12, textWidth, 22), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(p.font()).elidedText(number, Qt::ElideRight, textWidth));
  p.setPen(muted);
  p.setFont(sized(13, 400));
  p.drawText(QRect(left, card.top() + 36, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(p.font()).elidedText(InvoiceListText::customerName(inv), Qt::ElideRight, textWidth));
  if (isPartial(inv)) {
    p.drawText(QRect(left, card.top() + 58, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Paid: ") + CurrencyNumExt::toCurrencyDisplay(inv.paidAmount, m_symbol));
  }
  const QRect right(card.right() - 14 - rightWidth, card.top() + 10, rightWidth, 24);
  paintBadge(p, InvoiceListText::badge(inv), status, right, Qt::AlignRight);
  p.setPen(isPartial(inv) ? kAmber : kBlue);
  p.setFont(amountFont);
  p.drawText(QRect(right.left(), card.top() + 38, rightWidth, 22), Qt::AlignRight | Qt::AlignVCenter, amount);
  if (isPartial(inv)) {
    p.setPen(muted);
    p.setFont(sized(12, 400));
    p.drawText(QRect(card.left(), card.top() + 62, card.width() - 14, 20), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Total: ") + CurrencyNumExt::toCurrencyDisplay(inv.grandTotal, m_symbol));
  }
  p.restore();
}
