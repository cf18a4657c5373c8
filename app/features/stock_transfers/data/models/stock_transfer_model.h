#pragma once

// One stock transfer between two locations of the business, as the back end
// returns it, with its lines. Records are read once and replaced whole: the
// client never builds or edits one; every change is a back-end operation that
// answers with the updated record.

#include "core/theme/status_look.h"
#include "core/utils/ordered_json.h"
#include "core/utils/wire_status.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

// A transfer: "DRAFT", "DISPATCHED", "IN_TRANSIT", "RECEIVED",
// "PARTIALLY_RECEIVED", "CANCELLED", in the back end's exact upper case. The
// text that came is kept as it came, also when it is none of these.
enum class TransferStatus { draft, dispatched, inTransit, received, partiallyReceived, cancelled, other };
std::span<const StatusSpelling<TransferStatus>> statusSpellings(TransferStatus);
std::span<const StatusLookRow<TransferStatus>> statusLooks(TransferStatus);

// A step of the transfer workflow.
enum class TransferEvent {
  dispatched,       // the source sends a draft off
  confirmedOnRoad,  // a dispatched transfer is confirmed in transit
  receivedInFull,   // the destination takes every line
  receivedInPart,   // the destination takes less than was sent
  cancelled,        // a draft is called off
};

struct StockTransferItemModel {
  QString productId{};
  QString productName{};
  QString productSku{};
  QString productBarcode{};
  QString trackingMethod = QStringLiteral("NONE");  // "SERIALIZED" marks a serialised product
  double quantityDispatched = 0.0;
  double quantityReceived = 0.0;
  QStringList serialsDispatched{};
  QStringList serialsReceived{};
  QStringList serialsLost{};
  QString lossReason{};
  double costPriceSnapshot = 0.0;
  QString notes{};

  // A lost serial, or fewer received than dispatched (more is no discrepancy).
  [[nodiscard]] bool hasDiscrepancy() const;
  // The tracking method "SERIALIZED" in any case, or any dispatched serial.
  [[nodiscard]] bool isSerialized() const;

  // A populated "productId" record gives the id, name ("name", else "title"),
  // SKU ("sku", else "itemCode"), barcode and tracking method; a plain id leaves
  // them to the flat keys. A non-empty top-level "trackingMethod" wins either
  // way. Throws JsonReadError for a key of the wrong kind.
  [[nodiscard]] static StockTransferItemModel fromJson(const QJsonObject& json);
  // "productId", "quantityDispatched", "quantityReceived", "serialsDispatched",
  // "serialsReceived", "serialsLost", "lossReason", "costPriceSnapshot", "notes".
  [[nodiscard]] OrderedJson toJson() const;
};

struct StockTransferModel {
  QString id{};
  QString transferNumber{};
  QString fromLocationId{};
  QString fromLocationName{};
  QString fromLocationType = QStringLiteral("RETAIL_BRANCH");
  QString toLocationId{};
  QString toLocationName{};
  QString toLocationType = QStringLiteral("RETAIL_BRANCH");
  WireStatus<TransferStatus> status = TransferStatus::draft;
  QList<StockTransferItemModel> items{};
  // Instants in UTC; none when absent or not a date-time.
  std::optional<QDateTime> dispatchedAt{};
  std::optional<QDateTime> receivedAt{};
  // The people's names ("fullName", else first and last name), empty for an id.
  QString createdByName{};
  QString dispatchedByName{};
  QString receivedByName{};
  QString notes{};
  QString cancellationReason{};
  std::optional<QDateTime> createdAt{};

  // The status as it came, compared case by case.
  [[nodiscard]] bool isDraft() const;
  // Goods have left the source and are not yet received: "DISPATCHED" or "IN_TRANSIT".
  [[nodiscard]] bool isDispatched() const;
  [[nodiscard]] bool isDispatchedOnly() const;
  [[nodiscard]] bool isInTransit() const;
  [[nodiscard]] bool isReceived() const;
  [[nodiscard]] bool isPartiallyReceived() const;
  [[nodiscard]] bool isCancelled() const;

  // The lines' quantities added up in line order, from 0.
  [[nodiscard]] double totalDispatchedQuantity() const;
  [[nodiscard]] double totalReceivedQuantity() const;

  // Locations come as ids or as populated records ({"_id", "name", "type"}); the
  // flat "...LocationName" and "...LocationType" keys are read only for plain
  // ids. Throws JsonReadError for a key of the wrong kind.
  [[nodiscard]] static StockTransferModel fromJson(const QJsonObject& json);

  // The status a transfer in `from` takes on `event`; none when the workflow has
  // no such step.
  [[nodiscard]] static std::optional<TransferStatus> next(TransferStatus from, TransferEvent event);
};
