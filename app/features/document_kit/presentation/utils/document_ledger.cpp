/*
 * Turns a document kind into the description of its ledger tab, and one document's row into the
 * entry that tab lists, searches and filters.
 */
#include "features/document_kit/presentation/utils/document_ledger.h"

namespace DocumentLedger {

LedgerKindSpec spec(const DocumentKindSpec& kind, LineIcon icon, QList<LedgerChip> statusChips, QString emptyAll) {
  const QString plural = QString::fromLatin1(kind.plural);
  LedgerKindSpec s;
  // With the plural "Invoices" the key is "invoices" and the search hint "Search Invoices by ID,
  // notes, products...".
  s.key = plural.toLower();
  s.permission = QString::fromLatin1(kind.viewRight);
  s.page = LedgerPageKind::document;
  s.tabName = plural;
  s.tabIcon = icon;
  s.detailRoute = QString::fromLatin1(kind.detailRoute);
  s.emptyIcon = icon;
  s.searchHint = QStringLiteral("Search ") + plural + QStringLiteral(" by ID, notes, products...");
  s.statusChips = std::move(statusChips);
  s.emptyFiltered = QStringLiteral("No matching ") + plural.toLower() + QStringLiteral(" found");
  s.emptyAll = std::move(emptyAll);
  return s;
}

LedgerEntry entry(const DocumentKindSpec& kind, Row row) {
  LedgerEntry e;
  e.id = std::move(row.id);
  e.customerId = row.customerId.value_or(QString());
  // The number is copied, not moved, because the search texts below read it again; they hold the
  // stored number, so a draft adds an empty text there.
  e.title = row.number.isEmpty() ? kind.words("Draft ") : row.number;
  e.subtitle = std::move(row.subtitle);
  e.note = std::move(row.note);
  e.pillText = row.statusWire.toUpper();
  e.pillColor = StatusLooks::color(row.status.role, false);
  e.amount = row.amount;
  e.status = row.statusWire;
  e.filterDate = row.filterDate;
  e.searchTexts << row.number << row.notes.value_or(QString());
  for (const DocumentItemModel& line : row.items) e.searchTexts << line.title;
  e.record = std::move(row.record);
  return e;
}

}  // namespace DocumentLedger
