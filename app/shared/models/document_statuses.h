#pragma once

// The statuses of the document kinds, each an enum with its spelling table
// (core/utils/wire_status.h) and its look table (core/theme/status_look.h).
// They sit beside the other document pieces so that every page that shows a
// document's status (the kinds' own pages, the dashboard, the search) reads the
// same rows.

#include "core/theme/status_look.h"
#include "core/utils/wire_status.h"

#include <QString>

#include <span>

// How much of an invoice is paid. Read without regard to case where the screens
// always did (a "PAID" from an older reply is paid); an unknown spelling shows
// as its text in the unpaid look, as every invoice page reads it.
enum class InvoicePaymentStatus { unpaid, paid, partiallyPaid, other };
std::span<const StatusSpelling<InvoicePaymentStatus>> statusSpellings(InvoicePaymentStatus);
std::span<const StatusLookRow<InvoicePaymentStatus>> statusLooks(InvoicePaymentStatus);

// A payment status as the pages read it: "partial", the back end's older
// spelling, in any case, is a part payment.
[[nodiscard]] WireStatus<InvoicePaymentStatus> invoicePaymentStatusOf(const QString& text);

// How much of an invoice the customer returned.
enum class InvoiceReturnStatus { none, partial, fullyReturned, other };
std::span<const StatusSpelling<InvoiceReturnStatus>> statusSpellings(InvoiceReturnStatus);
std::span<const StatusLookRow<InvoiceReturnStatus>> statusLooks(InvoiceReturnStatus);

// Where a quotation stands with its client; compared without regard to case
// where the screens always did.
enum class QuotationDocumentStatus { draft, sent, accepted, rejected, other };
std::span<const StatusSpelling<QuotationDocumentStatus>> statusSpellings(QuotationDocumentStatus);
std::span<const StatusLookRow<QuotationDocumentStatus>> statusLooks(QuotationDocumentStatus);

// The moves of a quotation's status a user may make by hand (the event is the
// status chosen): from any status to any other.
std::span<const StatusTransition<QuotationDocumentStatus, QuotationDocumentStatus>> quotationStatusMoves();
