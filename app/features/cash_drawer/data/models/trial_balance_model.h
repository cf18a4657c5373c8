#pragma once

// The ledger trial balance of the business's cash accounts, as GET
// "/api/v1/reports/ledger-trial-balance" sends it under "data": the totals and
// whether debits equal credits (as the back end judged it), and one entry per
// ledger account. Read strictly, as the X report is (x_report_model.h).

#include <QJsonObject>
#include <QList>
#include <QString>

struct TrialBalanceAccountItem {
  QString accountType;  // "TILL", "SAFE", "BANK_ACCOUNT", ...
  double debit = 0;
  double credit = 0;
  double netBalance = 0;
  qint64 transactionCount = 0;

  static TrialBalanceAccountItem fromJson(const QJsonObject& json);
  // "TILL" and "SAFE" in any case read "CASH DRAWER" and "CASH SAFE (VAULT)";
  // any other type as sent with every "_" a space ("cash_in_bank" reads
  // "cash in bank").
  [[nodiscard]] static QString displayName(const QString& accountType);
};

struct TrialBalanceModel {
  double totalDebits = 0;
  double totalCredits = 0;
  double netImbalance = 0;
  bool isBalanced = true;  // no "summary": balanced
  QList<TrialBalanceAccountItem> accounts;

  static TrialBalanceModel fromJson(const QJsonObject& json);
};
