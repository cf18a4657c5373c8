#pragma once

// One serial-number record of a serialised product: the numbers of one unit, its
// status, the goods received note that brought it, the invoice or repair that used
// it, its location and its stock transfer. Id-like keys hold an id or the
// populated record.

#include "features/grn/data/models/grn_model.h"

#include "core/theme/status_look.h"
#include "core/utils/ordered_json.h"
#include "core/utils/wire_status.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

// A serialised unit: "IN_STOCK", "IN_TRANSIT", "SOLD", "USED_IN_REPAIR",
// "SCRAPPED".
enum class SerialStatus { inStock, inTransit, sold, usedInRepair, scrapped, other };
std::span<const StatusSpelling<SerialStatus>> statusSpellings(SerialStatus);
// In stock teal, in transit violet, sold orange, used in a repair blue,
// scrapped red, any other grey.
std::span<const StatusLookRow<SerialStatus>> statusLooks(SerialStatus);

struct ProductSerialModel {
  QString id{};
  QString productId{};
  QStringList serialNumbers{};
  WireStatus<SerialStatus> status = SerialStatus::inStock;
  std::optional<QString> grnId{};
  std::optional<GrnModel> grn{};
  std::optional<QString> invoiceId{};
  std::optional<QString> repairId{};
  std::optional<QString> locationId{};
  std::optional<QString> locationName{};
  std::optional<QString> stockTransferId{};
  std::optional<QString> transferNumber{};
  QString notes{};

  // Throws JsonReadError when "_id", "id", "productId", "status" or "notes" holds
  // something other than a text, or the serial list is not a list.
  [[nodiscard]] static ProductSerialModel fromJson(const QJsonObject& json);
  // The 10 keys from "_id" to "notes"; "grnId" is the populated note's id when
  // there is one.
  [[nodiscard]] OrderedJson toJson() const;
};
