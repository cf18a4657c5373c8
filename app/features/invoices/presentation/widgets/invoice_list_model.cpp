/*
 * Supplies the wording, totals and card drawing of the invoice list. The text functions turn
 * filter keys into labels and sum the loaded invoices, while sort and filter labels are handed on
 * to DocumentListScreen. The model and the delegate leave rows, loading and table painting to
 * their shared bases and add what is particular to an invoice. Card height, tip and painting all
 * branch on isPartial, so a change to one of them has to be matched in the others.
 */
#include "features/invoices/presentation/widgets/invoice_list_model.h"

#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/document_list_screen.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor& kAmber = Tokens::light().warning;
const QColor& kBlue = Tokens::light().brand;

// Compares without regard to case. A part-paid invoice gets a taller card that leads with the
// balance instead of the grand total.
bool isPartial(const InvoiceModel& inv) {
  return inv.paymentStatus.valueIgnoringCase() == InvoicePaymentStatus::partiallyPaid;
}

}  // namespace

namespace InvoiceListText {

// Matches the whole key exactly, so a combined filter is one entry: "paid,partially_paid" has a
// label, the same two statuses in reverse order do not.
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
  // An unlisted key is shown as it stands, which also turns an empty filter into an empty label.
  return key;
}

QString sortLabel(const QString& key) { return DocumentListScreen::sortLabel(key); }

QString filterLabel(const InvoiceState& s) { return DocumentListScreen::filterLabel(s, &statusLabel); }

// Sums in whole cents, so adding many amounts gathers no floating-point drift. With active
// invoices of 100.00 (40.00 paid, 60.00 due) and 50.00 (nothing paid), "unpaid,partially_paid"
// shows 110.00 outstanding.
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
  // Reached by an empty filter and by those without a branch above, such as "returned".
  return QStringLiteral("\u00B7 Total Invoiced: ") + money(invoiced) + QStringLiteral(" \n\u00B7 Paid: ") +
         money(paid) + QStringLiteral(" \u00B7 Balance: ") + money(balance);
}

}  // namespace InvoiceListText

InvoiceListModel::InvoiceListModel(QObject* parent)
    : DocumentRecordsModel<InvoiceModel>(QStringLiteral("Loading more invoices"), parent) {}

QString InvoiceListModel::describe(int row) const {
  const InvoiceModel& inv = invoiceAt(row);
  return QStringList{inv.invoiceNumber.isEmpty() ? QStringLiteral("DRAFT") : inv.invoiceNumber,
                     inv.customerDisplayName(), inv.statusBadge(), CurrencyNumExt::toCurrencyFormat(inv.grandTotal)}
      .join(QStringLiteral(", "));
}

InvoiceRowDelegate::InvoiceRowDelegate(std::shared_ptr<const InvoiceTableLook> table, QObject* parent)
    : DocumentRecordDelegate<InvoiceModel>(std::move(table), QStringLiteral("Loading more invoices"), parent) {}

// The extra 18 pixels hold the part-paid lines: paintCardOf ends "Paid" at 78 and "Total" at 82
// below the card's top, inside 96 but beyond 78.
int InvoiceRowDelegate::cardHeightOf(const InvoiceModel& invoice) const {
  return (isPartial(invoice) ? 96 : 78) + DocumentCardPaint::kGap;
}

// Picks the same amount as the card, which paints it in compact form. From 1,000,000 up, or the
// same size below zero, the tip gives it in full; 999,999.99 yields an empty string.
QString InvoiceRowDelegate::cardTipOf(const InvoiceModel& inv) const {
  const double shown = isPartial(inv) ? inv.balanceAmount : inv.grandTotal;
  return std::abs(shown) >= 1000000.0 ? CurrencyNumExt::toCurrencyDisplay(shown, symbol()) : QString();
}

void InvoiceRowDelegate::paintCardOf(QPainter& p, const QRect& r, const InvoiceModel& inv,
                                     const DocumentRowPaint& how) const {
  // A card: a status badge, number, customer and (part paid) what was paid at
  // the left; the badge and the amount due at the right.
  using namespace DocumentCardPaint;
  const QColor muted = PanelParts::mutedText(how.isDark);
  const bool partial = isPartial(inv);
  const CardColumns c =
      card(p, r, how,
           {inv.invoiceNumber.isEmpty() ? QStringLiteral("DRAFT") : inv.invoiceNumber, inv.customerDisplayName(),
            inv.statusBadge(),
            CurrencyNumExt::toCompactCurrencyDisplay(partial ? inv.balanceAmount : inv.grandTotal, how.symbol),
            StatusLooks::color(inv.shownStatus().role, how.isDark),
            TextColors::onSurface(partial ? kAmber : kBlue, how.isDark)});
  // The card's main figure is the balance here, so the paid amount and the total are added below
  // to explain it.
  if (partial) {
    line(p, QRect(c.left, c.card.top() + 58, c.textWidth, 20),
         QStringLiteral("Paid: ") + CurrencyNumExt::toCurrencyDisplay(inv.paidAmount, how.symbol), font(13, 400),
         muted);
  }
  if (partial) {
    line(p, QRect(c.card.left(), c.card.top() + 62, c.card.width() - 14, 20),
         QStringLiteral("Total: ") + CurrencyNumExt::toCurrencyDisplay(inv.grandTotal, how.symbol), font(12, 400),
         muted, Qt::AlignRight);
  }
}
