#pragma once

// One expense category's total in a period, as the profit-and-loss report
// lists its expenses. Kept below the features: the analytics report holds a
// list of them, and the expenses feature reads the same entries.

#include "core/utils/json_reader.h"
#include "core/utils/ordered_json.h"

#include <QJsonObject>
#include <QString>

struct PLExpenseCategoryModel {
  QString category = QStringLiteral("Other");
  double amount = 0.0;

  // "category" (a text, "Other" when missing or null) and "amount" (any JSON
  // number, 0 when missing or null); a value of another kind throws
  // JsonReadError.
  [[nodiscard]] static PLExpenseCategoryModel fromJson(const QJsonObject& json) {
    const JsonReader in = JsonReader::strict(json);
    PLExpenseCategoryModel out;
    if (const auto category = in.optText(QStringLiteral("category"))) out.category = *category;
    out.amount = in.number(QStringLiteral("amount"));
    return out;
  }
  [[nodiscard]] OrderedJson toJson() const {
    OrderedJson o = OrderedJson::object();
    o.insert(QStringLiteral("category"), category);
    o.insert(QStringLiteral("amount"), amount);
    return o;
  }

  friend bool operator==(const PLExpenseCategoryModel&, const PLExpenseCategoryModel&) = default;
};
