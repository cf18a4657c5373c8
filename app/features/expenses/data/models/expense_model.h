#pragma once

// A business expense entered by hand, and what the back end works out of the
// expenses of a period: the total, and the analytics (key figures, the trend,
// the categories largest first). Categories and payment methods are free
// text on the wire: a value outside the lists below is kept and sent back as
// it came.

#include "core/utils/ordered_json.h"
#include "shared/models/pl_expense_category_model.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace ExpenseVocabulary {
// The categories in the order the screens offer them ("Other" the default).
QStringList categories();
// The payment methods, shown and sent as they read.
QStringList paymentMethods();
inline const QString kCash = QStringLiteral("Cash");
inline const QString kCard = QStringLiteral("Card");
inline const QString kBankTransfer = QStringLiteral("Bank Transfer");
inline const QString kTill = QStringLiteral("TILL");
inline const QString kSafe = QStringLiteral("SAFE");
}  // namespace ExpenseVocabulary

struct ExpenseModel {
  QString id{};  // "_id", else "id"
  QString title{};
  QString category = QStringLiteral("Other");
  double amount = 0;
  // The instant (UTC) of a zoned text; a text without a zone as written. Now
  // when missing or unreadable.
  QDateTime expenseDate{};
  QString notes{};
  std::optional<QString> createdBy{};   // an id, or a populated record's id
  std::optional<QString> businessId{};  // the same
  QString paymentMethod = QStringLiteral("Other");
  std::optional<QString> cashSource{};  // "TILL" or "SAFE" for cash
  std::optional<QString> bankAccountId{};
  // The paying account as the screens show it, when the reply populated it.
  std::optional<QString> bankAccountLabel{};
  std::optional<QString> locationId{};
  std::optional<QString> locationName{};  // when the reply populated the branch

  // Throws JsonReadError for a key of the wrong kind (a text field holding a
  // number, an amount holding text).
  [[nodiscard]] static ExpenseModel fromJson(const QJsonObject& json);
  // The body of a new expense: "_id" only with an id, the date in UTC with
  // "Z", the optional ids only when set and not empty; the label and the
  // branch name never.
  [[nodiscard]] OrderedJson toJson() const;
  // The label of a populated bank account: the bank name with the account
  // number in brackets, the account name when there is no bank name.
  [[nodiscard]] static QString bankLabelOf(const QJsonObject& account);

  friend bool operator==(const ExpenseModel&, const ExpenseModel&) = default;
};

struct ExpenseSummaryModel {
  double total = 0;

  // "byCategory", not kept, must hold numbers.
  [[nodiscard]] static ExpenseSummaryModel fromJson(const QJsonObject& json);
  friend bool operator==(const ExpenseSummaryModel&, const ExpenseSummaryModel&) = default;
};

struct ExpenseTrendModel {
  QString label{};
  double amount = 0;

  [[nodiscard]] static ExpenseTrendModel fromJson(const QJsonObject& json);
  friend bool operator==(const ExpenseTrendModel&, const ExpenseTrendModel&) = default;
};

struct ExpenseAnalyticsModel {
  QString trendTitle = QStringLiteral("EXPENSE TREND");
  double totalExpenses = 0;
  int transactionCount = 0;                    // the whole part of any number
  QList<PLExpenseCategoryModel> byCategory{};  // largest first, as the back end sends them
  QList<ExpenseTrendModel> trend{};

  [[nodiscard]] static ExpenseAnalyticsModel fromJson(const QJsonObject& json);
  friend bool operator==(const ExpenseAnalyticsModel&, const ExpenseAnalyticsModel&) = default;
};
