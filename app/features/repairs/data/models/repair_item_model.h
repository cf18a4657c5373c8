#pragma once

// The sub-records of a repair job: a device handed in (RepairItemModel), a part
// or service used on the job (RepairUsedItemModel) and an accessory handed in
// with a device (RepairItemAccessoryModel). Immutable values; fromJson throws
// JsonReadError when a key holds a value of the wrong kind.

#include "features/products/data/models/product_model.h"

#include "core/utils/ordered_json.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct RepairItemAccessoryModel {
  QString name{};  // "type", else "name"
  QString serialNumber{};
  QString condition = QStringLiteral("Used - Good");
  QString notes{};  // "notes", else "conditionNotes"

  // The notes when there are some, else the condition.
  [[nodiscard]] QString conditionNotes() const { return notes.isEmpty() ? condition : notes; }

  [[nodiscard]] static RepairItemAccessoryModel fromJson(const QJsonObject& json);
  [[nodiscard]] OrderedJson toJson() const;
};

struct RepairItemModel {
  std::optional<QString> id{};  // "_id", else "id"
  QString itemName{};
  QString serialNumber{};
  QString issueDescription{};
  QString condition{};
  QString diagnosticNotes{};
  QString resolutionNotes{};
  QString nonRepairableReason{};
  double cost = 0.0;
  bool isNonRepairable = false;  // only a JSON true
  QStringList accessories{};
  QList<RepairItemAccessoryModel> includedAccessories{};

  [[nodiscard]] static RepairItemModel fromJson(const QJsonObject& json);
  [[nodiscard]] OrderedJson toJson() const;
};

struct RepairUsedItemModel {
  QString productId{};
  // The catalogue record, when "productId" held one.
  std::optional<ProductModel> product{};
  int quantity = 1;
  double unitPrice = 0.0;
  QStringList serialNumbers{};
  // The device it belongs to; none or empty: the whole job.
  std::optional<QString> repairItemId{};

  [[nodiscard]] static RepairUsedItemModel fromJson(const QJsonObject& json);
  // "productId" as the product record when there is one (the map the receipt's
  // worker reads back), else the id.
  [[nodiscard]] OrderedJson toJson() const;
};
