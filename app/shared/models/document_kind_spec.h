#pragma once

// A kind of priced document (an invoice, a quotation, and the kinds still to
// come) as data: its words, its status table, its numbering prefix, which cards
// its form shows, its PDF kind, the kinds it may become and the rights its
// pages check. One set of pages (the form flow, the preview, the detail, the
// history and the share actions of the document kit) serves every kind from
// its description; what a description cannot say a kind adds through the pages' hooks (the
// invoice's payment card, the quotation's status card).

#include "core/theme/status_look.h"
#include "shared/models/document_kind.h"

#include <QList>
#include <QString>

#include <span>
#include <utility>

// The cards and the order of the kind's form page.
struct DocumentFormCards {
  bool dueDate = false;     // an optional due date beside the issue date
  bool expiryDate = false;  // an expiry date beside the issue date
  bool terms = false;       // the terms editor under the notes, the terms card on the preview
  bool serials = false;     // lines carry serial numbers (picked on the form, checked before the preview)
  // While editing, the line list comes before the entry card (a new document
  // starts with the entry card).
  bool linesFirstWhenEditing = false;
  // In one column the dates come before the lines (else after them).
  bool datesBeforeLines = false;
  // The pages slide between the form and the preview (else they switch at once).
  bool slideBetweenPages = false;
  // The progress bars after the current page in the inactive track's grey
  // (else in the line grey).
  bool trackGreyProgress = false;
  // The preview's notes and terms in a framed card (else plain on the page).
  bool framedTextCards = false;
};

// One status a user may give a document of the kind by hand, with the words
// of its row in the status sheet.
struct DocumentStatusChoice {
  QString wire;         // the status as sent
  QString description;  // "Delivered/Presented to customer"
  ShownStatus look;     // label, role and icon from the kind's look table
};

// A filter of the kind's list beside its statuses.
struct DocumentListFilter {
  const char* label;  // "Deactivated"
  const char* key;    // "deactivated"
};

struct DocumentKindSpec {
  DocumentKind kind;
  // The kind's name in object names, routes and rights ("invoice").
  const char* id;
  const char* singular;  // "Invoice"
  const char* plural;    // "Invoices"
  // The prefix the back end numbers documents of the kind with ("INV").
  const char* numberPrefix;
  // The key of the kind's PDF layout.
  const char* pdfKind;
  // The routes: the list, one document's page (before its id) and the form.
  const char* listRoute;    // "/documents?tab=invoices"
  const char* detailRoute;  // "/invoices/"
  const char* createRoute;  // "/invoices/create"
  // The rights the pages check: seeing, changing, deleting the kind.
  const char* viewRight;    // "invoices"
  const char* updateRight;  // "invoices_update"
  const char* deleteRight;  // "invoices_delete"

  // The form and preview words that are not made from the kind's name.
  const char* notesLabel;         // "Client / Payment Notes"
  const char* notesHint;          // the notes field's hint; none: no hint
  const char* customerCardTitle;  // "Bill To"
  const char* secondDateTitle;    // the preview's second date column ("DUE DATE")
  const char* noSecondDate;       // its text without a date ("No due date")
  const char* historyTitle;       // "Change History"
  const char* historyEmptyLine;   // under "No history yet"
  const char* listEmptyTitle;     // the empty list's title ("No invoices yet")
  const char* listEmptyLine;      // under it
  // The save's refusal of a document without a customer; none: the customer
  // may be left out.
  const char* customerNeeded;
  // Bringing back a deactivated document: the verb ("Restore"), its past
  // ("restored"), the question's line (%1: the number), and whether the
  // question's title is kept readable on the dialog's surface.
  const char* restoreVerb;
  const char* restoredWord;
  const char* restoreLine;
  bool restoreTitleReadable;
  DocumentFormCards form;

  // The look of a status as sent, from the kind's table.
  ShownStatus (*statusOf)(const QString& wire);
  // The list screen's status chips, in the table's order.
  QList<std::pair<QString, QString>> (*statusChips)();
  // The list's chips after "All" and the statuses.
  std::span<const DocumentListFilter> listFilters;
  // The statuses a user may give by hand (the status sheet's rows): none for a
  // kind whose status follows from other changes (an invoice's payments).
  QList<DocumentStatusChoice> (*statusChoices)();
  // The kinds a document of this kind may become (a quotation an invoice).
  std::span<const DocumentKind> follows;

  // "New Invoice", "Edit Invoice", "Preview Invoice", "Invoice Details", ...
  [[nodiscard]] QString words(const char* before, const char* after = "") const;
  // The kind's name in lower case ("invoice").
  [[nodiscard]] QString lower() const;
  // The object name of a part of the kind's pages: "invoice" + part ("Step2Screen").
  [[nodiscard]] QString objectName(const char* part) const;
};

// The description of a kind.
[[nodiscard]] const DocumentKindSpec& documentKindSpec(DocumentKind kind);
