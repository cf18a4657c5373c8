#pragma once

// Whether the repair intake differs from where it started, and what would be
// lost, in plain words for the discard question. A new job starts from the
// empty form; an edited one from the job as it was opened. Comparisons are
// exact (texts to the character, numbers for equality, a date for the same
// instant and the same kind of time). Pure: the answers depend on the inputs alone.

#include "features/customers/data/models/customer_model.h"
#include "features/repairs/data/models/repair_model.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The intake's values as the form holds them.
struct RepairUnsavedInputs {
  std::optional<RepairModel> job;  // the job being edited; none for a new one
  std::optional<CustomerModel> customer;
  std::optional<QDateTime> expectedReturnDate;
  QList<RepairItemModel> items;
  QList<RepairUsedItemModel> usedItems;
  QString notes;  // as typed, not trimmed
  double taxRate = 0;
  double discount = 0;
  double paidAmount = 0;
  double inspectionCharge = 0;
  double advancePayment = 0;
  bool inspectionChargePaid = true;
  QString paymentMethod;
  std::optional<QString> foreignCurrency;
  bool saved = false;
};

class RepairUnsavedChangesHelper {
 public:
  // After a save, never. A new job: a client, a return date, a device, a part,
  // notes, a tax rate, a discount, a paid amount or a billing currency. An
  // edited job: its client, return date, notes, tax rate, discount, paid amount,
  // inspection charge and flag, advance, payment method, devices (count, then
  // each in order) or parts (count, then each in order) changed.
  [[nodiscard]] static bool hasUnsavedChanges(const RepairUnsavedInputs& in);
  // One line per change that has words, in a fixed order; numbers keep ".0".
  [[nodiscard]] static QStringList getUnsavedChangesSummary(const RepairUnsavedInputs& in);
};
