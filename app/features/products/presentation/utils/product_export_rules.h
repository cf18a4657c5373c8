#pragma once

// The catalogue export's filter choices and the rules the page follows: how many
// filters are in force (the button's label and the "Reset" action follow it),
// the creation-date range kept ordered whole days, the request they make and the
// file name. Plain values, so the page only shows them.

#include "features/products/domain/repositories/product_repository.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

struct ProductExportChoices {
  QString search;  // as typed; its trimmed text counts and is sent
  QString type;    // "", "product", "service", "recipe", "ingredient"
  QString category;
  QString stockStatus;     // "", "in_stock", "low_stock", "out_of_stock"
  QString trackingMethod;  // "", "NONE", "QUANTITY", "SERIALIZED"
  std::optional<bool> isActive;
  std::optional<bool> isWeighted;
  std::optional<bool> hasDiscount;
  // The range's days (Sri Lanka calendar): from its midnight, to its 23:59:59.
  std::optional<QDate> fromDay;
  std::optional<QDate> toDay;
};

namespace ProductExportRules {

// One for each filter in force, 0 to 9: the trimmed search, each of the four
// choices, each of the three flags, and the date range once (one or both days).
[[nodiscard]] int activeFiltersCount(const ProductExportChoices& choices);
// "Export All Products to Excel", else "Export Matching Products (N filter[s])".
[[nodiscard]] QString exportButtonLabel(int activeFilters);

// The range's ends as instants of the shop's day (+05:30): from at midnight, to
// at 23:59:59.
[[nodiscard]] QDateTime dayStart(QDate day);
[[nodiscard]] QDateTime dayEnd(QDate day);

// A from day chosen: a to day before it moves to it. A to day chosen: a from day
// after it moves to it.
void chooseFromDay(ProductExportChoices& choices, QDate day);
void chooseToDay(ProductExportChoices& choices, QDate day);
// The day the picker opens at: the tile's own day, for the to tile else the from
// day, else today; never after today.
[[nodiscard]] QDate pickerStartDay(const ProductExportChoices& choices, bool forFrom, QDate today);
// The days the picker offers: 1 January 2020 to a year after today.
[[nodiscard]] QDate firstPickableDay();
[[nodiscard]] QDate lastPickableDay(QDate today);

// The back end's filters: empty choices and blank search left out, "lowStock"
// true with the low-stock level only.
[[nodiscard]] ProductExportFilters requestFilters(const ProductExportChoices& choices);

// "products_export_yyyy_MM_dd_HHmm.xlsx" of the shop's wall clock.
[[nodiscard]] QString fileName(const QDateTime& nowSriLanka);

}  // namespace ProductExportRules
