#pragma once

// A document kind's tab on the customer page's ledger, from its description: the tab
// (its key, right, name, icon, search hint and empty lines) and one row per
// document (its number, "Draft <Kind>" without one, the status pill in its
// look, the grand total, the searchable texts).

#include "core/theme/status_look.h"
#include "shared/models/document_item_model.h"
#include "shared/models/document_kind_spec.h"
#include "shared/widgets/ledger_entry.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <any>
#include <optional>

namespace DocumentLedger {

// The tab; `emptyAll`: the line for a customer without a document of the kind.
[[nodiscard]] LedgerKindSpec spec(const DocumentKindSpec& kind, LineIcon icon, QList<LedgerChip> statusChips,
                                  QString emptyAll);

// What a row shows of one document.
struct Row {
  QString id;
  std::optional<QString> customerId;
  QString number;
  QString subtitle;
  QString note;
  QString statusWire;
  ShownStatus status;
  double amount = 0;
  std::optional<QDateTime> filterDate;
  std::optional<QString> notes;
  QList<DocumentItemModel> items;
  std::any record;
};
[[nodiscard]] LedgerEntry entry(const DocumentKindSpec& kind, Row row);

// The rows of every record the kind's list holds, each as `Entry` makes it.
template <class State, auto Records, auto Entry>
QList<LedgerEntry> entriesOf(const State& state) {
  QList<LedgerEntry> out;
  for (const auto& record : state.*Records) out.append(Entry(record));
  return out;
}

}  // namespace DocumentLedger
