#pragma once

// One serial-number record of a serialised product: the numbers of one unit, its
// status, the goods received note that brought it, the invoice or repair that used
// it, its location and its stock transfer. Id-like keys hold an id or the
// populated record.

#include "features/grn/data/models/grn_model.h"

#include "core/utils/ordered_json.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

struct ProductSerialModel {
  QString id{};
  QString productId{};
  QStringList serialNumbers{};
  QString status = QStringLiteral("IN_STOCK");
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
