#pragma once

// The records of a ledger page (a searchable, filterable list of one kind of
// document: a customer's invoices, a supplier's goods received notes...) and
// what a page needs of the source it lists.

#include "core/widgets/line_icons.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <any>
#include <optional>

// One record of a kind as the ledger pages show it. Texts are shown as given.
struct LedgerEntry {
  QString id;
  QString customerId;
  QString title;
  QString subtitle;   // under the title; empty: none
  QString note;       // a second, italic line cut with an ellipsis; empty: none
  QStringList lines;  // further muted lines under the subtitle
  QString summary;    // at most two lines under those, the second cut with an ellipsis; empty: none
  QString pillText;
  QColor pillColor;
  QString secondPillText;  // a second pill after the first; empty: none
  QColor secondPillColor;
  std::optional<double> amount;         // document pages: the record's grand total
  QString amountText;                   // shown as given in place of `amount` (a ready formatted figure)
  QColor amountColor;                   // invalid: the page's accent
  QString balanceText;                  // a line under the amount ("Bal: ..."); empty: none
  QColor balanceColor;                  // invalid: muted
  double paidAmount = 0.0;              // repair jobs: paid so far (the page's figures)
  double balanceAmount = 0.0;           // repair jobs: still owed (the page's figures)
  QString status;                       // compared in lower case with the status chips
  QString paymentStatus;                // compared with the payment chips, when the kind has them
  std::optional<QDateTime> filterDate;  // what a date range applies to; none fails any range
  QStringList searchTexts;              // number, notes, line titles ...: a search matches any
  std::any record;                      // handed to the record's own page
};

// A chip of a filter row: its label and the filter value it sets ("" = off).
struct LedgerChip {
  QString label;
  QString value;
};

enum class LedgerPageKind { document, calendar };

// Whose calendar days a date range is judged by.
enum class LedgerDays { device, sriLanka };

// What the page of a kind looks like and where it leads.
struct LedgerKindSpec {
  QString key;         // "invoices", "quotations", "repairs", "appointments", "bookings"
  QString permission;  // the featureProvider key that permits the kind
  LedgerPageKind page = LedgerPageKind::document;
  QString tabName;  // "Invoices": the tab reads "Invoices (4)"
  LineIcon tabIcon = LineIcon::document;
  bool shownWhenEmpty = true;  // false: the tab shows only with at least one record
  QString detailRoute;         // "/invoices/": followed by the record's id
  LineIcon emptyIcon = LineIcon::document;
  // Document pages.
  QString searchHint;
  QList<LedgerChip> statusChips;   // led by the "All" chip (value "")
  QList<LedgerChip> paymentChips;  // a second row; empty: the kind has none
  QString emptyFiltered;           // no entry passes while a filter is in force
  QString emptyAll;                // the owner has none
  int revealStep = 0;              // rows shown per step of the reveal; 0: all at once
  bool reloadOnReturn = true;      // refresh() after the record's own page
  QString listName;                // the list's accessible name; empty: tabName + " list"
  LedgerDays days = LedgerDays::sriLanka;
  bool offersClearFilters = false;  // "Clear Filters" under the filtered empty text
  // The page sits in its screen's scrolling page: no margins of its own, and the
  // list is as tall as its rows (each as tall as the tallest shown) and never
  // scrolls by itself.
  bool fitsPage = false;
  // Calendar pages.
  QString heading;
  QString emptyText;
  QString createRoute;  // "Book": pushed with {"customerId": id}
};

// Where a ledger page's records come from: its kind and a way to read them again.
class LedgerSource {
 public:
  virtual ~LedgerSource() = default;
  [[nodiscard]] virtual const LedgerKindSpec& spec() const = 0;
  // Reads the records again (after the record's own page returned).
  virtual void refresh() = 0;
};
