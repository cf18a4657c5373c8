#include "features/vendors/presentation/widgets/vendor_account_rows.h"

#include "core/services/time_sync_service.h"
#include "core/theme/accent_colors.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/pill.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

QString vendorRowsMoney(double amount, const QString& symbol) {
  return CurrencyNumExt::toCurrencyDisplay(amount, symbol);
}

// The Sri Lanka day of an instant.
QDate vendorRowsDay(const QDateTime& when) { return TimeSyncService::toSriLanka(when).date(); }

// (no lowered copy of each text: a search looks through every line and serial of every note)
bool vendorRowsHas(const QString& text, const QString& needle) { return text.contains(needle, Qt::CaseInsensitive); }

}  // namespace

bool VendorRecordFilter::inRange(const std::optional<QDateTime>& when) const {
  if (!hasRange()) return true;
  if (!when) return false;
  const QDate day = vendorRowsDay(*when);
  return day >= QDate::fromString(dateFrom, Qt::ISODate) && day <= QDate::fromString(dateTo, Qt::ISODate);
}

QString VendorRecordFilter::rangeLabel() const {
  if (!hasRange()) return QStringLiteral("Date Filter");
  const QDate from = QDate::fromString(dateFrom, Qt::ISODate);
  const QDate to = QDate::fromString(dateTo, Qt::ISODate);
  if (from == to) return AppDateUtils::formatWith(from.startOfDay(), QLatin1String(AppDateUtils::kDatePattern));
  return AppDateUtils::formatWith(from.startOfDay(), QLatin1String(AppDateUtils::kShortDatePattern)) +
         QStringLiteral(" \u2013 ") +
         AppDateUtils::formatWith(to.startOfDay(), QLatin1String(AppDateUtils::kShortDatePattern));
}

namespace VendorAccountRows {

Palette palette(bool isDark) {
  const ColorTokens& t = Tokens::of(isDark);
  return Palette{t.success,          t.warning,          AccentColors::kDeepOrange, t.danger, AccentColors::kAmber,
                 AccentColors::kSky, AccentColors::kGrey};
}

bool grnPasses(const GrnModel& note, const VendorRecordFilter& f) {
  if (!f.status.isEmpty() && note.status.wire().toUpper() != f.status) return false;
  if (!f.inRange(note.grnDate)) return false;
  const QString q = f.search.trimmed().toLower();
  if (q.isEmpty()) return true;
  if (vendorRowsHas(note.grnNumber, q) || vendorRowsHas(note.supplierInvoiceNumber, q) ||
      vendorRowsHas(note.notes, q)) {
    return true;
  }
  for (const GrnItemModel& line : note.items) {
    if (vendorRowsHas(line.productName, q)) return true;
    for (const GrnSerialEntry& entry : line.serialNumbers) {
      for (const QString& serial : entry.serials) {
        if (vendorRowsHas(serial, q)) return true;
      }
    }
  }
  return false;
}

bool repairPasses(const RepairModel& job, const VendorRecordFilter& f) {
  if (!f.status.isEmpty() && job.outsourceStatus.toUpper() != f.status) return false;
  if (!f.payment.isEmpty() && job.outsourcePaymentStatus.toLower() != f.payment) return false;
  if (!f.inRange(job.createdAt)) return false;
  const QString q = f.search.trimmed().toLower();
  if (q.isEmpty()) return true;
  const QStringList texts{job.repairNumber, job.customer ? job.customer->customerName : QString(),
                          job.notes.value_or(QString()), job.internalNotes.value_or(QString()),
                          job.outsourceTrackingNumber.value_or(QString())};
  for (const QString& text : texts) {
    if (vendorRowsHas(text, q)) return true;
  }
  for (const RepairItemModel& device : job.items) {
    if (vendorRowsHas(device.itemName, q) || vendorRowsHas(device.serialNumber, q) ||
        vendorRowsHas(device.issueDescription, q)) {
      return true;
    }
  }
  for (const RepairUsedItemModel& part : job.usedItems) {
    if (vendorRowsHas(part.product ? part.product->name : part.productId, q)) return true;
    for (const QString& serial : part.serialNumbers) {
      if (vendorRowsHas(serial, q)) return true;
    }
  }
  return false;
}

QString lineSummary(const GrnModel& note) {
  QStringList parts;
  for (const GrnItemModel& line : note.items) {
    QString quantity = QString::number(line.quantityReceived, 'g', 15);
    if (!quantity.contains(QLatin1Char('.')) && !quantity.contains(QLatin1Char('e'))) quantity += QStringLiteral(".0");
    parts << line.productName + QStringLiteral(" (x") + quantity + QLatin1Char(')');
  }
  return parts.join(QStringLiteral(", "));
}

VendorAccountRow grnRow(const GrnModel& note, const QString& symbol, const QDateTime& nowUtc, const Palette& c) {
  VendorAccountRow row;
  row.id = note.id;
  row.route = QStringLiteral("/grns/") + note.id;
  row.title = note.grnNumber.isEmpty() ? QStringLiteral("GRN-Pending") : note.grnNumber;
  if (!note.supplierInvoiceNumber.isEmpty()) row.lines << QStringLiteral("Inv: ") + note.supplierInvoiceNumber;
  row.lines << (note.grnDate ? AppDateUtils::formatWith(TimeSyncService::toSriLanka(*note.grnDate),
                                                        QStringLiteral("MMM dd, yyyy"))
                             : QStringLiteral("No Date"));
  row.summary = lineSummary(note);
  const bool overdue = note.isOverdue(nowUtc);
  if (note.isFullyPaid()) {
    row.badges << VendorRowBadge{QStringLiteral("PAID"), c.green};
  } else if (note.isPartiallyPaid()) {
    row.badges << VendorRowBadge{QStringLiteral("PARTIAL"), c.orange};
  } else if (overdue) {
    row.badges << VendorRowBadge{QStringLiteral("OVERDUE"), c.red};
  } else {
    row.badges << VendorRowBadge{QStringLiteral("CREDIT"), c.deepOrange};
  }
  const QString status = note.status.wire().toUpper();
  row.badges << VendorRowBadge{status, status == QLatin1String("DRAFT") ? c.amber : c.green};
  row.amount = vendorRowsMoney(note.totalAmount, symbol);
  if (note.balanceAmount > 0) {
    row.footer = QStringLiteral("Bal: ") + vendorRowsMoney(note.balanceAmount, symbol);
    row.footerColor = overdue ? c.red : c.orange;
  }
  return row;
}

VendorAccountRow repairRow(const RepairModel& job, const QString& symbol, const Palette& c) {
  VendorAccountRow row;
  row.id = job.id;
  row.route = QStringLiteral("/repairs/") + job.id;
  row.title = job.repairNumber;
  row.lines << (job.createdAt ? AppDateUtils::formatWith(TimeSyncService::toSriLanka(*job.createdAt),
                                                         QStringLiteral("MMM dd, yyyy"))
                              : QStringLiteral("No Date"));
  row.lines << QStringLiteral("Customer: ") +
                   (job.customer ? job.customer->customerName : QStringLiteral("Unknown Customer"));
  const QString status = job.outsourceStatus.toUpper();
  QColor statusColor = c.grey;
  if (status == QLatin1String("SENT_FOR_REPAIR")) statusColor = c.amber;
  if (status == QLatin1String("REPAIRED")) statusColor = c.green;
  if (status == QLatin1String("UNREPAIRABLE")) statusColor = c.red;
  if (status == QLatin1String("RETURNED_TO_STORE")) statusColor = c.blue;
  row.badges << VendorRowBadge{QString(status).replace(QLatin1Char('_'), QLatin1Char(' ')), statusColor};
  const bool paid = job.outsourcePaymentStatus.compare(QLatin1String("paid"), Qt::CaseInsensitive) == 0;
  row.badges << VendorRowBadge{job.outsourcePaymentStatus.toUpper(), paid ? c.green : c.red};
  row.amount = vendorRowsMoney(job.outsourceCost, symbol);
  return row;
}

QString ledgerTime(const std::optional<QDateTime>& when) {
  if (!when) return QStringLiteral("-");
  return AppDateUtils::formatWith(TimeSyncService::toSriLanka(*when), QLatin1String(AppDateUtils::kDateTimePattern));
}

VendorAccountRow ledgerRow(const VendorLedgerEntryModel& e, const QString& symbol, const Palette& c) {
  VendorAccountRow row;
  row.id = e.id;
  QString label = e.transactionType;
  QColor color = c.deepOrange;
  QString sign = QStringLiteral("+");
  if (e.isPayment()) {
    label = e.paymentMethod && !e.paymentMethod->isEmpty() ? QStringLiteral("PAYMENT \u2022 ") + *e.paymentMethod
                                                           : QStringLiteral("PAYMENT");
    color = c.green;
    sign = QStringLiteral("-");
  } else if (e.isDebitNote()) {
    label = QStringLiteral("DEBIT NOTE");
    color = c.blue;
  } else if (e.isBill()) {
    label = QStringLiteral("GRN BILL");
  }
  row.badges << VendorRowBadge{label, color};
  row.title = e.referenceNumber.isEmpty() ? e.transactionType : e.referenceNumber;
  if (!e.notes.isEmpty()) row.lines << e.notes;
  row.lines << ledgerTime(e.shownTime());
  row.amount = sign + vendorRowsMoney(e.transactionAmount(), symbol);
  row.amountColor = color;
  row.footer = QStringLiteral("Running Balance: ") + vendorRowsMoney(e.runningBalance, symbol);
  return row;
}

}  // namespace VendorAccountRows

void VendorRowModel::setRows(QList<VendorAccountRow> rows) {
  const qsizetype held = m_rows.size();
  bool extends = rows.size() > held && held > 0;
  for (qsizetype i = 0; extends && i < held; ++i) extends = rows.at(i).id == m_rows.at(i).id;
  if (extends) {
    beginInsertRows({}, int(held), int(rows.size() - 1));
    m_rows = std::move(rows);
    endInsertRows();
    return;
  }
  beginResetModel();
  m_rows = std::move(rows);
  endResetModel();
}

int VendorRowModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant VendorRowModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_rows.size()) return {};
  const VendorAccountRow& row = m_rows.at(index.row());
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
    QStringList parts{row.title};
    for (const VendorRowBadge& b : row.badges) parts << b.text;
    parts << row.lines << row.amount;
    if (!row.footer.isEmpty()) parts << row.footer;
    return parts.join(QStringLiteral(", "));
  }
  return {};
}

namespace {

constexpr int kVendorRowPad = 14;
constexpr int kVendorRowLine = 18;

const VendorAccountRow& vendorRowAt(const QModelIndex& index) {
  const auto* model = static_cast<const VendorRowModel*>(index.model());
  return model->rows().at(index.row());
}

}  // namespace

QSize VendorAccountRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const VendorAccountRow& row = vendorRowAt(index);
  int left = kVendorRowLine + 4 + int(row.lines.size()) * kVendorRowLine + (row.summary.isEmpty() ? 0 : 2 * 16 + 4);
  int right = 22 + kVendorRowLine + 4 + (row.footer.isEmpty() ? 0 : kVendorRowLine + 4);
  return {option.rect.width(), std::max(left, right) + 2 * kVendorRowPad + kGap};
}

void VendorAccountRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const VendorAccountRow& row = vendorRowAt(index);
  const ColorTokens& t = Tokens::of(m_dark);
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  const QRect card = option.rect.adjusted(0, 0, -1, -kGap);
  QPainterPath path;
  path.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), Radius::card, Radius::card);
  const bool focused = option.state.testFlag(QStyle::State_HasFocus);
  p->fillPath(path, option.state.testFlag(QStyle::State_MouseOver) ? t.raisedSurface : t.surface);
  p->setPen(QPen(focused ? t.brand : t.border, focused ? 2 : 1));
  p->drawPath(path);
  const QRect inner = card.adjusted(kVendorRowPad, kVendorRowPad, -kVendorRowPad, -kVendorRowPad);

  // Right block: badges, amount, footer.
  int badgeWidth = 0;
  for (const VendorRowBadge& b : row.badges) badgeWidth += Pill::tagWidth(b.text) + 6;
  int x = inner.right() - badgeWidth + 6;
  for (const VendorRowBadge& b : row.badges) x += Pill::paintTag(*p, x, inner.top() + 10, b.text, b.color) + 6;
  QFont amountFont = AppTextStyles::bodyMedium(m_dark).withWeight(700).font();
  p->setFont(amountFont);
  p->setPen(row.amountColor.isValid() ? row.amountColor : t.text);
  const int amountTop = inner.top() + 24;
  const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(row.amount);
  p->drawText(QRect(inner.right() - amountWidth - 2, amountTop, amountWidth + 2, kVendorRowLine),
              Qt::AlignRight | Qt::AlignVCenter, row.amount);
  int rightWidth = std::max(badgeWidth, amountWidth);
  if (!row.footer.isEmpty()) {
    QFont small = AppTextStyles::bodySmall(m_dark).withWeight(600).font();
    p->setFont(small);
    p->setPen(row.footerColor.isValid() ? row.footerColor : t.mutedText);
    const int w = QFontMetrics(small).horizontalAdvance(row.footer);
    rightWidth = std::max(rightWidth, w);
    p->drawText(QRect(inner.right() - w - 2, amountTop + kVendorRowLine + 4, w + 2, kVendorRowLine),
                Qt::AlignRight | Qt::AlignVCenter, row.footer);
  }

  // Left block: title, muted lines, summary.
  const int leftWidth = std::max(40, inner.width() - rightWidth - 16);
  QFont titleFont = AppTextStyles::bodyMedium(m_dark).withWeight(700).font();
  p->setFont(titleFont);
  p->setPen(t.text);
  int y = inner.top();
  p->drawText(QRect(inner.left(), y, leftWidth, kVendorRowLine), Qt::AlignLeft | Qt::AlignVCenter,
              QFontMetrics(titleFont).elidedText(row.title, Qt::ElideRight, leftWidth));
  y += kVendorRowLine + 4;
  QFont lineFont = AppTextStyles::bodySmall(m_dark).font();
  p->setFont(lineFont);
  p->setPen(t.mutedText);
  const QFontMetrics lm(lineFont);
  for (const QString& line : row.lines) {
    p->drawText(QRect(inner.left(), y, leftWidth, kVendorRowLine), Qt::AlignLeft | Qt::AlignVCenter,
                lm.elidedText(line, Qt::ElideRight, leftWidth));
    y += kVendorRowLine;
  }
  if (!row.summary.isEmpty()) {
    y += 4;
    p->setPen(t.text);
    // Two lines at most, the second cut with an ellipsis.
    const QString text = row.summary;
    int cut = int(text.size());
    while (cut > 0 && lm.horizontalAdvance(text.left(cut)) > leftWidth) --cut;
    const int space = text.left(cut).lastIndexOf(QLatin1Char(' '));
    if (cut < text.size() && space > 0) cut = space;
    p->drawText(QRect(inner.left(), y, leftWidth, 16), Qt::AlignLeft | Qt::AlignVCenter, text.left(cut));
    if (cut < text.size()) {
      p->drawText(QRect(inner.left(), y + 16, leftWidth, 16), Qt::AlignLeft | Qt::AlignVCenter,
                  lm.elidedText(text.mid(cut).trimmed(), Qt::ElideRight, leftWidth));
    }
  }
  p->restore();
}
