#pragma once

// One place where the business works: a retail branch, a warehouse or a central
// store, with its capabilities, flags and document number prefixes. The struct
// is a plain value (its members have their defaults in place), so it can be held
// and copied without linking the locations library.

#include "core/utils/ordered_json.h"

#include <QJsonObject>
#include <QString>

#include <optional>
#include <variant>

struct StockSummaryModel {
  double totalStockValue = 0.0;
  // Integral or fractional, as the back end sent it.
  std::variant<qint64, double> totalUnits = qint64(0);
  int productCount = 0;

  // The units in their own number's text form: 12, or 12.5.
  [[nodiscard]] QString totalUnitsText() const;

  // Throws std::runtime_error when a key holds something other than a number or null.
  [[nodiscard]] static StockSummaryModel fromJson(const QJsonObject& json);
  [[nodiscard]] OrderedJson toJson() const;
};

struct LocationModel {
  QString id{};
  QString businessId{};
  QString name{};
  QString type = QStringLiteral("RETAIL_BRANCH");
  bool canSell = true;
  bool isWorkshop = false;
  bool canReceiveGRN = false;
  QString address{};
  QString phone{};
  bool isDefault = false;
  bool isActive = true;
  QString grnPrefix = QStringLiteral("GRN");
  QString repairPrefix = QStringLiteral("REP");
  QString posPrefix = QStringLiteral("POS");
  QString transferPrefix = QStringLiteral("TRF");
  std::optional<StockSummaryModel> stockSummary{};

  [[nodiscard]] bool isWarehouse() const { return type == QLatin1String("WAREHOUSE"); }
  [[nodiscard]] bool isCentralStore() const { return type == QLatin1String("CENTRAL_STORE"); }

  // Ids from "_id" (first) or "id", any kind, as text. Throws std::runtime_error
  // when a text or boolean key holds a value of another kind.
  [[nodiscard]] static LocationModel fromJson(const QJsonObject& json);
  // The fifteen keys from "_id" to "transferPrefix"; no stock summary.
  [[nodiscard]] OrderedJson toJson() const;
};
