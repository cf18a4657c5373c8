#include "features/invoices/presentation/widgets/invoice_list_model.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/document_colors.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/panel_parts.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

const QColor& kAmber = AppColors::kWarning;
const QColor& kBlue = AppColors::kPrimary;

constexpr int kGap = 8;

bool isPartial(const InvoiceModel& inv) {
  return inv.paymentStatus.compare(QLatin1String("partially_paid"), Qt::CaseInsensitive) == 0;
}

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

QColor badgeColor(const InvoiceModel& inv, bool isDark) {
  if (!inv.isActive) return DocumentColors::voided(isDark);
  const QString s = inv.paymentStatus.toLower();
  if (s == QLatin1String("paid")) return DocumentColors::kPaid;
  if (s == QLatin1String("partially_paid")) return kAmber;
  return DocumentColors::kUnpaid;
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
  if (role == RowNumberRole) return invoiceCount() - index.row();
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
    return QStringList{inv.invoiceNumber.isEmpty() ? QStringLiteral("DRAFT") : inv.invoiceNumber,
                       inv.customerDisplayName(), inv.statusBadge(), CurrencyNumExt::toCurrencyFormat(inv.grandTotal)}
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
  if (m_wide) return {option.rect.width(), m_table->rowHeight()};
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
  const QColor status = InvoiceListText::badgeColor(inv, m_dark);

  if (m_wide) {
    InvoiceRowPaint how;
    how.isDark = m_dark;
    how.symbol = m_symbol;
    how.rowNumber = index.data(InvoiceListModel::RowNumberRole).toInt();
    how.hovered = hovered;
    how.focused = focused;
    m_table->paintRow(p, r, inv, how);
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
             QFontMetrics(p.font()).elidedText(inv.customerDisplayName(), Qt::ElideRight, textWidth));
  if (isPartial(inv)) {
    p.drawText(QRect(left, card.top() + 58, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Paid: ") + CurrencyNumExt::toCurrencyDisplay(inv.paidAmount, m_symbol));
  }
  const QRect right(card.right() - 14 - rightWidth, card.top() + 10, rightWidth, 24);
  paintBadge(p, inv.statusBadge(), status, right, Qt::AlignRight);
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

bool InvoiceRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
  const auto* model = qobject_cast<const InvoiceListModel*>(index.model());
  if (event->type() == QEvent::ToolTip && model && !model->isProgressRow(index.row())) {
    // The full amount of a total shortened to millions.
    const InvoiceModel& inv = model->invoiceAt(index.row());
    const double shown = !m_wide && isPartial(inv) ? inv.balanceAmount : inv.grandTotal;
    const QString tip =
        m_wide ? m_table->amountTip(inv, m_symbol)
               : (std::abs(shown) >= 1000000.0 ? CurrencyNumExt::toCurrencyDisplay(shown, m_symbol) : QString());
    if (!tip.isEmpty()) {
      QToolTip::showText(event->globalPos(), tip, view);
      return true;
    }
  }
  return QStyledItemDelegate::helpEvent(event, view, option, index);
}
