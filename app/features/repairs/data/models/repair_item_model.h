#pragma once

// The sub-records of a repair job: a device handed in (RepairItemModel), a part
// or service used on the job (RepairUsedItemModel) and an accessory handed in
// with a device (RepairItemAccessoryModel). Immutable values; fromJson throws
// JsonReadError when a key holds a value of the wrong kind (an accessory never
// fails: every key is read through its text).

#include "features/products/data/models/product_model.h"

#include "core/theme/status_look.h"
#include "core/utils/ordered_json.h"
#include "core/utils/wire_status.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

// Where one device of a job stands (not the job's own status), read without
// regard to case; another value is kept as sent and shows grey.
enum class RepairItemStatus {
  received,
  diagnosing,
  underRepair,
  inProgress,
  inTransit,
  outsourced,
  repaired,
  readyForDelivery,
  delivered,
  nonRepairable,
  cancelled,
  other
};
std::span<const StatusSpelling<RepairItemStatus>> statusSpellings(RepairItemStatus);
// Its label is its spelling in capitals with blanks for "_"; its colour
// follows the job's statuses where they share a step.
std::span<const StatusLookRow<RepairItemStatus>> statusLooks(RepairItemStatus);

struct RepairItemAccessoryModel {
  std::optional<QString> id{};  // "_id", else "id"
  QString name{};               // "type", else "name"
  QString serialNumber{};
  QString condition = QStringLiteral("Used - Good");
  QString notes{};  // "notes", else "conditionNotes"; a present "notes" wins even when empty

  // The notes when there are some, else the condition.
  [[nodiscard]] QString conditionNotes() const { return notes.isEmpty() ? condition : notes; }

  [[nodiscard]] static RepairItemAccessoryModel fromJson(const QJsonObject& json);
  // "type" and "name" (both the name), "serialNumber", "condition", "notes",
  // then "_id" when there is one.
  [[nodiscard]] OrderedJson toJson() const;

  friend bool operator==(const RepairItemAccessoryModel&, const RepairItemAccessoryModel&) = default;
};

// One device of a job. Its location names come with a populated location
// record and are never written back.
struct RepairItemModel {
  std::optional<QString> id{};  // "_id", else "id"; an empty id is none
  QString itemName{};
  QString deviceType = QStringLiteral("General Device");
  QString serialNumber{};
  QString issueDescription{};
  QString condition{};
  QString status = QStringLiteral("received");  // the device status value
  // The device's own step in its journey, shown before `status`; read as
  // `status` when the back end sends none.
  std::optional<QString> itemStatus{};
  std::optional<QString> intakeLocationId{};
  std::optional<QString> intakeLocationName{};
  std::optional<QString> currentLocationId{};
  std::optional<QString> currentLocationName{};
  double cost = 0.0;             // counted in the job's subtotal
  double repairFee = 0.0;        // "repairFee", else "cost"
  bool isNonRepairable = false;  // only a JSON true
  QString nonRepairableReason{};
  QString diagnosticNotes{};
  QString resolutionNotes{};
  QStringList accessories{};  // noted at intake, free texts
  QList<RepairItemAccessoryModel> includedAccessories{};
  std::optional<QString> assignedTechnicianId{};
  std::optional<QString> activeOutsourceId{};
  std::optional<QString> activeOutsourceVendorName{};

  // The fields copyWith may replace; an unset one keeps its value.
  struct Changes {
    Changes() {}
    std::optional<QString> id;
    std::optional<double> cost;  // repairFee stays as it is
    std::optional<QString> intakeLocationId;
    std::optional<QString> intakeLocationName;
    std::optional<QString> currentLocationId;
    std::optional<QString> currentLocationName;
    std::optional<QString> diagnosticNotes;
    std::optional<QString> resolutionNotes;
  };
  [[nodiscard]] RepairItemModel copyWith(const Changes& changes) const;

  [[nodiscard]] static RepairItemModel fromJson(const QJsonObject& json);
  // The seventeen keys always ("itemStatus" falls back to the status), then
  // "_id", "intakeLocationId", "currentLocationId" and "assignedTechnicianId"
  // when set; the location names never.
  [[nodiscard]] OrderedJson toJson() const;

  friend bool operator==(const RepairItemModel&, const RepairItemModel&) = default;
};

struct RepairUsedItemModel {
  std::optional<QString> id{};  // the part line's id; none until saved
  // The catalogue item's id; empty when "productId" held neither a text nor a record.
  QString productId{};
  // The catalogue record, when "productId" held one.
  std::optional<ProductModel> product{};
  int quantity = 1;  // any number, cut to its whole part
  double unitPrice = 0.0;
  double discount = 0.0;
  QString discountType = QStringLiteral("percentage");
  QStringList serialNumbers{};
  // The device it belongs to; none or empty: the whole job.
  std::optional<QString> repairItemId{};

  // The fields copyWith may replace; an unset one keeps its value (so
  // repairItemId can become empty, making the part the job's, never none).
  struct Changes {
    Changes() {}
    std::optional<int> quantity;
    std::optional<double> unitPrice;
    std::optional<QStringList> serialNumbers;
    std::optional<QString> repairItemId;
  };
  [[nodiscard]] RepairUsedItemModel copyWith(const Changes& changes) const;

  [[nodiscard]] static RepairUsedItemModel fromJson(const QJsonObject& json);
  // The body form: "productId" is the bare id (the record's id when there is a
  // record), then "quantity", "unitPrice", "discount", "discountType",
  // "serialNumbers", "repairItemId" and "_id" when set. (The job's own map,
  // RepairModel::toJson, puts the catalogue record under "productId".)
  [[nodiscard]] OrderedJson toJson() const;

  friend bool operator==(const RepairUsedItemModel& a, const RepairUsedItemModel& b) {
    return a.id == b.id && a.productId == b.productId && a.product.has_value() == b.product.has_value() &&
           (!a.product || a.product->id == b.product->id) && a.quantity == b.quantity && a.unitPrice == b.unitPrice &&
           a.discount == b.discount && a.discountType == b.discountType && a.serialNumbers == b.serialNumbers &&
           a.repairItemId == b.repairItemId;
  }
};
