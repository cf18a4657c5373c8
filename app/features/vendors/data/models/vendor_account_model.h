#pragma once

// One supplier's account as the back end sums it up: the supplier, its figures,
// its goods received notes and the repair jobs sent out to it; and the lines of
// its statement. Every figure is the back end's; nothing here recomputes one.

#include "features/grn/data/models/grn_model.h"
#include "features/repairs/data/models/repair_model.h"
#include "features/vendors/data/models/vendor_model.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The supplier's purchase and outsourcing figures; each 0 when missing or null.
struct VendorMetricsModel {
  double totalGrnAmount = 0;
  double totalGrnPaid = 0;
  double currentBalance = 0;  // owed to the supplier now
  double overdueBalance = 0;  // the part of it past its due date
  double totalOutsourceCost = 0;
  double totalOutsourcePaid = 0;
  double totalOutsourceUnpaid = 0;
  // Whole numbers (a real cut towards zero); no screen shows them.
  qint64 totalGrnCount = 0;
  qint64 paidGrnCount = 0;
  qint64 unpaidGrnCount = 0;
  qint64 partialGrnCount = 0;
  qint64 totalOutsourceCount = 0;

  // Throws JsonReadError for a value that is not a number.
  [[nodiscard]] static VendorMetricsModel fromJson(const QJsonObject& json);
};

struct VendorDetailModel {
  VendorModel vendor{};
  VendorMetricsModel metrics{};
  QList<GrnModel> grns;        // in the reply's order
  QList<RepairModel> repairs;  // in the reply's order

  // The object under "data". "vendor" and "metrics" must be objects, "grns" and
  // "repairs" lists of objects (each may be missing or null); anything else
  // throws JsonReadError.
  [[nodiscard]] static VendorDetailModel fromJson(const QJsonObject& json);
};

// One line of the supplier statement. "First present" is the first key whose
// value is not null.
struct VendorLedgerEntryModel {
  QString id{};                                          // "_id", else "id"
  QString transactionType = QStringLiteral("GRN_BILL");  // "transactionType", else "entryType"
  QString referenceNumber{};
  QString notes{};    // "notes", else "description"
  double debit = 0;   // "debit", else "debitAmount"
  double credit = 0;  // "credit", else "creditAmount"
  double runningBalance = 0;
  // The first present of "date", "transactionDate" and "createdAt" as an
  // ISO 8601 instant (UTC); none when it cannot be read, the later keys then
  // not tried.
  std::optional<QDateTime> date;
  std::optional<QDateTime> createdAt;
  // Only from a "paymentId" object.
  std::optional<QString> paymentMethod;

  // Throws JsonReadError for an amount that is not a number or a payment
  // method that is not text.
  [[nodiscard]] static VendorLedgerEntryModel fromJson(const QJsonObject& json);

  [[nodiscard]] bool isBill() const { return transactionType == QLatin1String("GRN_BILL"); }
  [[nodiscard]] bool isPayment() const { return transactionType == QLatin1String("PAYMENT"); }
  [[nodiscard]] bool isDebitNote() const { return transactionType == QLatin1String("RETURN_DEBIT_NOTE"); }
  // The side carrying a positive value: a payment looks at the debit first,
  // every other entry at the credit first; when neither is above 0, the second.
  [[nodiscard]] double transactionAmount() const;
  // The time a person reads: date, else createdAt.
  [[nodiscard]] std::optional<QDateTime> shownTime() const { return date ? date : createdAt; }
};
