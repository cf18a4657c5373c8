/*
 * Lays out an invoice's payment facts as a two-column grid, built once in the constructor; there
 * is no update path, so changed details need a new card. Rows go through row() or moneyRow(),
 * which share the m_rows counter for the next free grid line and add to m_shown, the plain-text
 * copy of the rows. Optional facts get no row when they are missing.
 */
#include "features/invoices/presentation/widgets/invoice_step3_screen/payment_details_card.h"

#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/document_colors.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/payment_method_chip.h"
#include "shared/widgets/preview_card_box.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The background is the text colour at 14% opacity, so one colour sets the whole badge. The rule
// is appended to the label's existing style sheet, since setting it alone would drop what is
// already there.
QLabel* badge(const QString& text, const QColor& color, bool dark, QWidget* parent) {
  QLabel* l =
      PanelParts::label(text, AppTextStyles::bodySmall(dark).withWeight(700).withColor(color), parent, Qt::AlignCenter);
  QColor tint = color;
  tint.setAlphaF(0.14);
  l->setStyleSheet(l->styleSheet() + QStringLiteral("QLabel { background: %1; border-radius: 6px; "
                                                    "padding: 3px 10px; }")
                                         .arg(Tokens::rgba(tint)));
  return l;
}

// Reads the status from its wire text without regard to case. The badge's text and its colour both
// go through here, so they can't disagree.
InvoicePaymentStatus paymentDetailsStatusOf(const WireStatus<InvoicePaymentStatus>& status) {
  return invoicePaymentStatusOf(status.wire()).valueIgnoringCase();
}

}  // namespace

// Inactive is tested first, so a void invoice shows "VOID" even when it was fully paid. Any status
// other than paid or partly paid reads as unpaid.
QString PaymentDetailsCard::statusBadge(bool active, const WireStatus<InvoicePaymentStatus>& status) {
  if (!active) return QStringLiteral("VOID");
  switch (paymentDetailsStatusOf(status)) {
    case InvoicePaymentStatus::paid:
      return QStringLiteral("Fully Paid");
    case InvoicePaymentStatus::partiallyPaid:
      return QStringLiteral("Partially Paid");
    default:
      return QStringLiteral("Unpaid");
  }
}

PaymentDetailsCard::PaymentDetailsCard(const PaymentDetails& d, bool dark, QWidget* parent)
    : QFrame(parent), m_dark(dark) {
  setObjectName(QStringLiteral("paymentDetailsCard"));
  PreviewCardBox::style(this, false, dark);
  m_grid = new QGridLayout(this);
  m_grid->setContentsMargins(16, 14, 16, 14);
  m_grid->setHorizontalSpacing(12);
  m_grid->setVerticalSpacing(10);
  // The label column takes the spare width, which keeps the values at the right edge.
  m_grid->setColumnStretch(0, 1);

  const QString status = statusBadge(d.isActive, d.paymentStatus);
  const StatusRole role =
      d.isActive ? StatusLooks::rowOf(paymentDetailsStatusOf(d.paymentStatus)).role : StatusRole::voided;
  row(QStringLiteral("Payment Status:"), badge(status, StatusLooks::color(role, dark), dark, this));
  // row() has just added "Payment Status:=" and this completes it to, say, "Payment Status:=Fully
  // Paid". It must run before another row is added, because last() would then be the wrong entry.
  m_shown.last() += status;
  if (!d.returnStatus.isEmpty() && d.returnStatus.valueIgnoringCase() != InvoiceReturnStatus::none) {
    const ShownStatus ret = StatusLooks::of(d.returnStatus);
    // Any spelling but the two the back end sends reads as a part return.
    const QString text =
        ret.known ? ret.label : QString::fromUtf8(StatusLooks::rowOf(InvoiceReturnStatus::partial).label);
    row(QStringLiteral("Return Status:"), badge(text, StatusLooks::color(ret.role, dark), dark, this));
    m_shown.last() += text;
  }
  if (d.paymentMethod && !d.paymentMethod->isEmpty()) {
    row(QStringLiteral("Payment Method:"), new PaymentMethodChip(*d.paymentMethod, dark, this));
    m_shown.last() += PaymentMethodChip::lookFor(*d.paymentMethod).text;
  }
  if (d.paidOn) {
    const QDateTime local = TimeSyncService::sriLankaOfInstant(*d.paidOn);
    auto* when = new QWidget(this);
    auto* col = new QVBoxLayout(when);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Day and time come from the same converted value, so the two lines agree even when the
    // conversion crosses midnight.
    const QString day = AppDateUtils::formatWith(local, QStringLiteral("MMM dd, yyyy"));
    const QString time = AppDateUtils::formatWith(local, QStringLiteral("hh:mm a"));
    col->addWidget(PanelParts::label(day, AppTextStyles::bodyMedium(dark).withWeight(700), when, Qt::AlignRight));
    col->addWidget(PanelParts::label(time, AppTextStyles::bodySmall(dark, true), when, Qt::AlignRight));
    row(QStringLiteral("Paid On:"), when);
    m_shown.last() += day + QLatin1Char(' ') + time;
  }
  // The divider uses up a grid line of its own but adds nothing to m_shown.
  m_grid->addWidget(PanelParts::divider(dark, this), m_rows++, 0, 1, 2);
  const auto money = [&d](double v) { return CurrencyNumExt::toCurrencyDisplay(v, d.currencySymbol); };
  moneyRow(QStringLiteral("Grand Total:"), money(d.grandTotal), Tokens::light().brand);
  // Needs both the currency and the amount. Without a label of its own the row is named from the
  // code, so "USD" gives "Billing Total (USD):", and the symbol comes from that currency rather
  // than from currencySymbol.
  if (d.baseCurrency && d.baseGrandTotal) {
    moneyRow(d.baseTotalLabel.value_or(QStringLiteral("Billing Total (") + *d.baseCurrency + QStringLiteral("):")),
             CurrencyNumExt::toCurrencyDisplay(*d.baseGrandTotal, CurrencyUtils::getSymbol(*d.baseCurrency)),
             Tokens::light().brand);
  }
  moneyRow(QStringLiteral("Amount Paid:"), money(d.paidAmount), DocumentColors::kTeal);
  // The refund is held as a positive amount, and the minus sign is added only for display.
  if (d.totalRefunded > 0) {
    moneyRow(QStringLiteral("Total Refunded:"), QStringLiteral("-") + money(d.totalRefunded), TextColors::error(dark));
  }
  // A zero or negative balance takes the paid colour; only an amount still owed is shown as an
  // error.
  moneyRow(QStringLiteral("Balance Due:"), money(d.balanceAmount),
           d.balanceAmount > 0 ? TextColors::error(dark) : DocumentColors::kPaid);
}

// Leaves the m_shown entry open after "=", as the text can't be read from an arbitrary widget; the
// caller appends it.
void PaymentDetailsCard::row(const QString& label, QWidget* value) {
  m_grid->addWidget(PanelParts::label(label, AppTextStyles::bodyMedium(m_dark, true), this), m_rows, 0);
  m_grid->addWidget(value, m_rows, 1, Qt::AlignRight);
  ++m_rows;
  m_shown << label + QLatin1Char('=');
}

// Unlike row(), this writes the finished "label=value" entry, so callers must not append to it.
void PaymentDetailsCard::moneyRow(const QString& label, const QString& value, const QColor& color) {
  m_grid->addWidget(PanelParts::label(label, AppTextStyles::bodyMedium(m_dark, true), this), m_rows, 0);
  m_grid->addWidget(PanelParts::label(value, AppTextStyles::bodyMedium(m_dark).withWeight(700).withColor(color), this,
                                      Qt::AlignRight),
                    m_rows, 1);
  ++m_rows;
  m_shown << label + QLatin1Char('=') + value;
}
