#pragma once

// The money dialogs of a repair job: a balance collection, a refund of money
// paid and a correction of the down-payment. Each opens over the page, checks
// the amount typed (a refused one gives an error toast and the dialog stays
// open) and answers with what was entered, or none on "Cancel" or Escape; a
// click beside it does not close it. Amounts are in the currency the job keeps
// its money in, which labels the fields. Dates and times are Sri Lanka time.

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>

class QWidget;

struct RepairCollectionEntry {
  RepairCollectionEntry() {}
  double amount = 0;
  QString method;
  QDateTime at;
  QString cashSource;
  std::optional<QString> bankAccountId;  // the account chosen, whatever the method
};

struct RepairRefundEntry {
  RepairRefundEntry() {}
  double amount = 0;
  QString method;
  QDateTime at;
};

struct RepairDownpaymentEntry {
  RepairDownpaymentEntry() {}
  double amount = 0;
  QString method;
};

namespace RepairPaymentDialogs {

// "Record Payment": up to the balance; the receiving account of a card or
// transfer from the active bank accounts (the first one until another is chosen).
QCoro::Task<std::optional<RepairCollectionEntry>> showRecordPaymentDialog(QWidget* context,
                                                                          ProviderContainer& container,
                                                                          QString currencyCode, bool isDark,
                                                                          double balance);
// "Refund Payment": up to the amount paid.
QCoro::Task<std::optional<RepairRefundEntry>> showRefundPaymentDialog(QWidget* context, QString currencyCode,
                                                                      bool isDark, double paid);
// "Update Downpayment": 0 or more, opening on the stored method when it is one of the four.
QCoro::Task<std::optional<RepairDownpaymentEntry>> showUpdateDownpaymentDialog(QWidget* context, QString currencyCode,
                                                                               std::optional<QString> method,
                                                                               bool isDark, double paid);

}  // namespace RepairPaymentDialogs
