#pragma once

// One product's stock across the business's locations, with the stock in transit
// ("/stock-across-branches"), and one location's line of it. Read-only.

#include <QJsonObject>
#include <QList>
#include <QString>

struct BranchStockModel {
  QString locationId{};
  QString name{};
  QString type = QStringLiteral("RETAIL_BRANCH");
  bool isDefault = false;
  double stock = 0.0;
  double lowStockThreshold = 0.0;
  bool isLowStock = false;

  // Never fails: a number key holding something else counts as 0, a flag other
  // than true as false, and texts are taken by their text form.
  [[nodiscard]] static BranchStockModel fromJson(const QJsonObject& json);
};

struct ProductBranchDistributionModel {
  double totalAvailableStock = 0.0;
  double inTransitStock = 0.0;
  QList<BranchStockModel> branches{};

  // A present total is used even when 0; without one, the sum of the lines.
  // Throws JsonReadError when a total is not a number or "branches" not a list
  // of objects.
  [[nodiscard]] static ProductBranchDistributionModel fromJson(const QJsonObject& json);
};
