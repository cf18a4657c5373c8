/*
 * Describes invoices and quotations as two constant records and hands out the one for a given
 * kind. Words, routes and rights are plain literals, while statuses are reached through function
 * pointers into the shared look tables, so a page can ask for a look or a list of choices without
 * knowing the kind. The small helpers at the end build titles and object names from the record
 * they are called on.
 */
#include "shared/models/document_kind_spec.h"

#include "shared/models/document_statuses.h"

namespace {

// The text goes through invoicePaymentStatusOf first, so the older "partial" gets the part-paid
// look. Quotations have no such second spelling and use StatusLooks::ofText directly.
ShownStatus invoiceKindStatusOf(const QString& wire) { return StatusLooks::of(invoicePaymentStatusOf(wire)); }

QList<DocumentStatusChoice> quotationKindStatusChoices() {
  using S = QuotationDocumentStatus;
  // The rows set the order of the choices. The status other is left out because it stands for
  // unknown text and has no spelling to send.
  const std::pair<S, const char*> rows[] = {
      {S::draft, "Work-in-progress proposal"},
      {S::sent, "Delivered/Presented to customer"},
      {S::accepted, "Approved and ready for invoice conversion"},
      {S::rejected, "Declined by customer or closed"},
  };
  QList<DocumentStatusChoice> out;
  for (const auto& [status, description] : rows) {
    // Only the description is kept here; spelling and look come from the status tables, so a
    // change there reaches these choices too.
    out.append({WireStatus<S>::spelling(status), QString::fromLatin1(description), StatusLooks::of(status)});
  }
  return out;
}

// An empty list behind a real function lets a page call statusChoices for either kind without
// testing for null.
QList<DocumentStatusChoice> noStatusChoices() { return {}; }

// The records hold only spans onto these arrays, so the arrays must live as long as the records
// do.
constexpr DocumentKind kQuotationFollows[] = {DocumentKind::invoice};
constexpr DocumentListFilter kInvoiceFilters[] = {{"Returned", "returned"}, {"Deactivated", "deactivated"}};
constexpr DocumentListFilter kQuotationFilters[] = {{"Deactivated", "deactivated"}};

// Designated initialisers must follow the order in which the struct declares its fields. A pointer
// left out would silently be null, so a new word or function in the struct needs a value in both
// records. Cards not named in form stay off: here the expiry date and the terms.
const DocumentKindSpec kInvoiceSpec{
    .kind = DocumentKind::invoice,
    .id = "invoice",
    .singular = "Invoice",
    .plural = "Invoices",
    .numberPrefix = "INV",
    .pdfKind = "invoice",
    .listRoute = "/documents?tab=invoices",
    .detailRoute = "/invoices/",
    .createRoute = "/invoices/create",
    .viewRight = "invoices",
    .updateRight = "invoices_update",
    .deleteRight = "invoices_delete",
    .notesLabel = "Client / Payment Notes",
    .notesHint = "e.g. Please send payment to bank account...",
    .customerCardTitle = "Bill To",
    .secondDateTitle = "DUE DATE",
    .noSecondDate = "No due date",
    .historyTitle = "Change History",
    .historyEmptyLine = "System logs and payment status changes will appear here.",
    .listEmptyTitle = "No invoices yet",
    .listEmptyLine = "Tap \"New Invoice\" to create your first invoice",
    .customerNeeded = nullptr,
    .restoreVerb = "Restore",
    .restoredWord = "restored",
    .restoreLine =
        "Are you sure you want to restore invoice %1 from Trash? This will return it to active status and "
        "recalculate inventory.",
    .restoreTitleReadable = false,
    .form = {.dueDate = true,
             .serials = true,
             .linesFirstWhenEditing = true,
             .datesBeforeLines = true,
             .slideBetweenPages = true,
             .trackGreyProgress = true,
             .framedTextCards = true},
    .statusOf = &invoiceKindStatusOf,
    .statusChips = &StatusLooks::chips<InvoicePaymentStatus>,
    .listFilters = kInvoiceFilters,
    .statusChoices = &noStatusChoices,
    .follows = {},
};

// With only two cards switched on, the form has no due date or serials, starts with the entry card
// even when editing, puts the dates after the lines in one column and changes pages without a
// slide.
const DocumentKindSpec kQuotationSpec{
    .kind = DocumentKind::quotation,
    .id = "quotation",
    .singular = "Quotation",
    .plural = "Quotations",
    .numberPrefix = "QT",
    .pdfKind = "quotation",
    .listRoute = "/documents?tab=quotations",
    .detailRoute = "/quotations/",
    .createRoute = "/quotations/create",
    .viewRight = "quotations",
    .updateRight = "quotations_update",
    .deleteRight = "quotations_delete",
    .notesLabel = "Client / Internal Notes",
    .notesHint = nullptr,
    .customerCardTitle = "Quotation To",
    .secondDateTitle = "EXPIRES",
    .noSecondDate = "",
    .historyTitle = "Quotation History",
    .historyEmptyLine = "System logs and status transition changes will appear here.",
    .listEmptyTitle = "No quotations drafted yet",
    .listEmptyLine = "Tap \"New Quotation\" to draft your first client quotation",
    .customerNeeded = "Please select a client before saving the quotation.",
    .restoreVerb = "Reactivate",
    .restoredWord = "reactivated",
    .restoreLine = "Are you sure you want to reactivate and restore quotation %1? This will restore its active status.",
    .restoreTitleReadable = true,
    .form = {.expiryDate = true, .terms = true},
    .statusOf = &StatusLooks::ofText<QuotationDocumentStatus>,
    .statusChips = &StatusLooks::chips<QuotationDocumentStatus>,
    .listFilters = kQuotationFilters,
    .statusChoices = &quotationKindStatusChoices,
    .follows = kQuotationFollows,
};

}  // namespace

// No spaces are added, so the caller's parts bring their own: words("New ") gives "New Invoice"
// and words("", " Details") gives "Invoice Details".
QString DocumentKindSpec::words(const char* before, const char* after) const {
  return QString::fromLatin1(before) + QString::fromLatin1(singular) + QString::fromLatin1(after);
}

QString DocumentKindSpec::lower() const { return QString::fromLatin1(singular).toLower(); }

// Built on id, not on the displayed singular, so rewording a title leaves object names unchanged:
// "quotation" and "Step2Screen" give "quotationStep2Screen".
QString DocumentKindSpec::objectName(const char* part) const {
  return QString::fromLatin1(id) + QString::fromLatin1(part);
}

// Everything but quotation gets the invoice record, so a kind added to the enum needs its own
// branch here. The reference is to a constant and stays valid for the whole run.
const DocumentKindSpec& documentKindSpec(DocumentKind kind) {
  return kind == DocumentKind::quotation ? kQuotationSpec : kInvoiceSpec;
}
