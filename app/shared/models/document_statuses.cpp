/*
 * Supplies the rows that turn status text into enum values and enum values into a label, a role
 * and an icon, for invoice payments, invoice returns and quotations. Overloads are chosen by the
 * enum type alone; the value passed is ignored. The spelling tables leave out other, since it
 * stands for text that matches no row, while the look tables include it so that unknown text can
 * still be shown. The tables are static, so the spans remain valid after the call.
 */
#include "shared/models/document_statuses.h"

std::span<const StatusSpelling<InvoicePaymentStatus>> statusSpellings(InvoicePaymentStatus) {
  static constexpr StatusSpelling<InvoicePaymentStatus> table[] = {
      {InvoicePaymentStatus::unpaid, "unpaid"},
      {InvoicePaymentStatus::paid, "paid"},
      {InvoicePaymentStatus::partiallyPaid, "partially_paid"},
  };
  return table;
}

// The row for other shares the label and role of unpaid and differs only in its icon, so an
// unknown status is never shown as paid.
std::span<const StatusLookRow<InvoicePaymentStatus>> statusLooks(InvoicePaymentStatus) {
  static constexpr StatusLookRow<InvoicePaymentStatus> table[] = {
      {InvoicePaymentStatus::unpaid, {"Unpaid", StatusRole::danger, LineIcon::clock}},
      {InvoicePaymentStatus::paid, {"Paid", StatusRole::success, LineIcon::check}},
      {InvoicePaymentStatus::partiallyPaid, {"Partial", StatusRole::warning, LineIcon::dollarCircle}},
      {InvoicePaymentStatus::other, {"Unpaid", StatusRole::danger, LineIcon::questionCircle}},
  };
  return table;
}

// "partial" has no row in the payment table, so it must be caught before fromWire, which would
// otherwise find no match. "PARTIAL" and "partially_paid" thus both end as partiallyPaid.
WireStatus<InvoicePaymentStatus> invoicePaymentStatusOf(const QString& text) {
  if (text.compare(QLatin1String("partial"), Qt::CaseInsensitive) == 0) return InvoicePaymentStatus::partiallyPaid;
  return WireStatus<InvoicePaymentStatus>::fromWire(text);
}

// Here "partial" is the regular spelling of a partial return, so the payment alias above must not
// be applied to this status.
std::span<const StatusSpelling<InvoiceReturnStatus>> statusSpellings(InvoiceReturnStatus) {
  static constexpr StatusSpelling<InvoiceReturnStatus> table[] = {
      {InvoiceReturnStatus::none, "none"},
      {InvoiceReturnStatus::partial, "partial"},
      {InvoiceReturnStatus::fullyReturned, "fully_returned"},
  };
  return table;
}

// An unknown return status looks exactly like a partial one, so it is not mistaken for an invoice
// without returns. Partial and full returns differ only by label.
std::span<const StatusLookRow<InvoiceReturnStatus>> statusLooks(InvoiceReturnStatus) {
  static constexpr StatusLookRow<InvoiceReturnStatus> table[] = {
      {InvoiceReturnStatus::none, {"Not Returned", StatusRole::neutral, LineIcon::document}},
      {InvoiceReturnStatus::partial, {"Partially Returned", StatusRole::danger, LineIcon::refresh}},
      {InvoiceReturnStatus::fullyReturned, {"Fully Returned", StatusRole::danger, LineIcon::refresh}},
      {InvoiceReturnStatus::other, {"Partially Returned", StatusRole::danger, LineIcon::refresh}},
  };
  return table;
}

// These spellings are also the wire values of the choices in the quotation's status sheet, so
// changing one changes what is sent as well as what is recognised.
std::span<const StatusSpelling<QuotationDocumentStatus>> statusSpellings(QuotationDocumentStatus) {
  static constexpr StatusSpelling<QuotationDocumentStatus> table[] = {
      {QuotationDocumentStatus::draft, "draft"},
      {QuotationDocumentStatus::sent, "sent"},
      {QuotationDocumentStatus::accepted, "accepted"},
      {QuotationDocumentStatus::rejected, "rejected"},
  };
  return table;
}

std::span<const StatusLookRow<QuotationDocumentStatus>> statusLooks(QuotationDocumentStatus) {
  static constexpr StatusLookRow<QuotationDocumentStatus> table[] = {
      {QuotationDocumentStatus::draft, {"Draft", StatusRole::warning, LineIcon::pencil}},
      {QuotationDocumentStatus::sent, {"Sent", StatusRole::brand, LineIcon::mail}},
      {QuotationDocumentStatus::accepted, {"Accepted", StatusRole::success, LineIcon::check}},
      {QuotationDocumentStatus::rejected, {"Rejected", StatusRole::danger, LineIcon::close}},
      {QuotationDocumentStatus::other, {"", StatusRole::neutral, LineIcon::questionCircle}},
  };
  return table;
}

// The chosen status is both event and result, so the last two columns of a row are equal. Four
// known statuses with three targets each make 12 rows, and other adds 4, which lets a quotation
// with an unknown status be moved to a known one. No row stays in place or leads to other. A fifth
// known status would need rows in both directions, 25 in all.
std::span<const StatusTransition<QuotationDocumentStatus, QuotationDocumentStatus>> quotationStatusMoves() {
  using S = QuotationDocumentStatus;
  static constexpr StatusTransition<S, S> table[] = {
      {S::draft, S::sent, S::sent},
      {S::draft, S::accepted, S::accepted},
      {S::draft, S::rejected, S::rejected},
      {S::sent, S::draft, S::draft},
      {S::sent, S::accepted, S::accepted},
      {S::sent, S::rejected, S::rejected},
      {S::accepted, S::draft, S::draft},
      {S::accepted, S::sent, S::sent},
      {S::accepted, S::rejected, S::rejected},
      {S::rejected, S::draft, S::draft},
      {S::rejected, S::sent, S::sent},
      {S::rejected, S::accepted, S::accepted},
      {S::other, S::draft, S::draft},
      {S::other, S::sent, S::sent},
      {S::other, S::accepted, S::accepted},
      {S::other, S::rejected, S::rejected},
  };
  return table;
}
