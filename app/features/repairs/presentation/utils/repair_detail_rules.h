#pragma once

// The decisions of the repair job's detail screen as plain functions: the
// currency a job is shown in and its converted copy, which controls the action
// panel offers, the lists each device edit sends, how an inline part change is
// merged, how amount texts read, and the payment request a collection sends.

#include "features/repairs/data/models/repair_model.h"
#include "features/repairs/domain/repositories/repair_repository.h"

#include "core/utils/ordered_json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace RepairDetail {

// The currency the job's amounts are shown in. Foreign: a non-empty billing
// currency with a rate above 0; then its code and rate, else the business's
// code ("LKR" without one) at rate 1.
struct ShownCurrency {
  QString code = QStringLiteral("LKR");
  double rate = 1;
  bool foreign = false;
};
[[nodiscard]] ShownCurrency displayOf(const RepairModel& job, const std::optional<QString>& businessCurrency);
// The copy the device and outsourcing cards get: device costs, part prices and
// the outsourcing cost divided by the rate (unchanged at rate 1).
[[nodiscard]] RepairModel shownCopy(const RepairModel& job, const ShownCurrency& display);

// The action panel's rows.
struct Controls {
  bool recordBalance = false;
  bool updateDownpayment = false;
  bool convertToQuotation = false;
  bool convertToInvoice = false;
  bool outsource = false;
  QString outsourceLabel;
  bool refundInspection = false;
  bool refundPayment = false;
  [[nodiscard]] bool refundDivider() const { return refundInspection || refundPayment; }
};
[[nodiscard]] Controls controlsOf(const RepairModel& job, bool canEdit, bool canQuote, bool canInvoice);

// The job's parts with a part changed inline on the devices card put in: the
// part with the same id; a part without an id takes the place of the first one
// of the same product on the same device. Nothing matched: the list unchanged.
[[nodiscard]] QList<RepairUsedItemModel> withChangedPart(const QList<RepairUsedItemModel>& parts,
                                                         const RepairUsedItemModel& changed);
// A part handed back at its shown price, in the job's own currency again.
[[nodiscard]] RepairUsedItemModel partInJobCurrency(const RepairUsedItemModel& shown, double rate);

// The lists a device edit sends ("items" and "usedItems").
struct DeviceLists {
  QList<RepairItemModel> items;
  QList<RepairUsedItemModel> usedItems;
};
// The parts the device dialog gets for the device at `index`: all of them when
// the job has one device, else the device's own.
[[nodiscard]] QList<RepairUsedItemModel> partsForDialog(const RepairModel& job, int index);
[[nodiscard]] DeviceLists withDeviceAdded(const RepairModel& job, const RepairItemModel& device,
                                          const QList<RepairUsedItemModel>& parts);
[[nodiscard]] DeviceLists withDeviceEdited(const RepairModel& job, int index, const RepairItemModel& device,
                                           const QList<RepairUsedItemModel>& parts);
// Without the device at `index` and its parts; the job's and the other devices' parts stay.
[[nodiscard]] DeviceLists withDeviceRemoved(const RepairModel& job, int index);
// The device with that id (none: nothing changes) given both notes.
[[nodiscard]] QList<RepairItemModel> withDeviceNotes(const RepairModel& job, const QString& deviceId,
                                                     const QString& diagnosticNotes, const QString& resolutionNotes);
[[nodiscard]] OrderedJson itemsJson(const QList<RepairItemModel>& items);
[[nodiscard]] OrderedJson usedItemsJson(const QList<RepairUsedItemModel>& parts);

// An amount as typed: trimmed, a plain decimal without grouping; none when it
// does not read or is not finite ("nan", "inf").
[[nodiscard]] std::optional<double> readAmount(const QString& text);
// The amount with exactly two decimals and no grouping ("1500.00").
[[nodiscard]] QString amountText(double amount);
// A collection or refund amount: above 0 and at most the limit.
[[nodiscard]] std::optional<double> acceptedAmount(const QString& text, double limit);
// A down-payment: 0 or more, no upper limit.
[[nodiscard]] std::optional<double> acceptedDownpayment(const QString& text);

// The four payment methods, shown and sent as they stand.
[[nodiscard]] const QStringList& paymentMethods();
// The method the down-payment dialog opens on: the job's when it is one of
// the four exactly, else "Cash".
[[nodiscard]] QString initialMethod(const std::optional<QString>& stored);
// Whether the method takes a receiving bank account.
[[nodiscard]] bool takesBankAccount(const QString& method);
// The collection as sent: the cash source always, the bank account only with
// a method that takes one.
[[nodiscard]] RepairPayment collection(double amount, const QString& method, const QDateTime& at,
                                       const QString& cashSource, const std::optional<QString>& bankAccountId);
// The down-payment body: "paidAmount", and "paymentMethod" (null at 0).
[[nodiscard]] OrderedJson downpaymentBody(double amount, const QString& method);
// A picked local date and time as the back end reads it: UTC, milliseconds, "Z".
[[nodiscard]] QString paymentDateText(const QDateTime& local);

// The live-status message of the share sheet.
[[nodiscard]] QString shareMessage(const RepairModel& job, const QString& businessName, const QString& link);

}  // namespace RepairDetail
