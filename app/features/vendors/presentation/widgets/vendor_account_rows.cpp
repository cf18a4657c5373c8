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

}  // namespace

namespace VendorAccountRows {

Palette palette(bool isDark) {
  const ColorTokens& t = Tokens::of(isDark);
  return Palette{
      t.success,           t.warning, AccentColors::kDeepOrange, t.danger, AccentColors::kAmber, AccentColors::kSky,
      AccentColors::kGrey, t.text};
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
