#pragma once

// One stock transfer between two locations of the business, as the back end
// returns it, with its lines. Records are read once and replaced whole.

#include "core/theme/status_look.h"
#include "core/utils/wire_status.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <span>

// A transfer: "DRAFT", "DISPATCHED", "IN_TRANSIT", "RECEIVED",
// "PARTIALLY_RECEIVED", "CANCELLED", in the back end's exact upper case.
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
  double quantityDispatched = 0.0;
  double quantityReceived = 0.0;

  // A populated "productId" record gives the id and the name ("name", else
  // "title"); a plain id leaves the name to "productName". Throws JsonReadError
  // for a key of the wrong kind.
  [[nodiscard]] static StockTransferItemModel fromJson(const QJsonObject& json);
};

struct StockTransferModel {
  QString id{};
  QString transferNumber{};
  QString fromLocationId{};
  QString fromLocationName{};
  QString toLocationId{};
  QString toLocationName{};
  WireStatus<TransferStatus> status = TransferStatus::draft;
  QList<StockTransferItemModel> items{};
  // The instant in UTC; none when absent or not a date-time.
  std::optional<QDateTime> createdAt{};

  // The lines' dispatched quantities added up, from 0.
  [[nodiscard]] double totalDispatchedQuantity() const;

  // Locations come as ids or as populated records ({"_id", "name"}); the flat
  // "...LocationName" keys are read only for plain ids. Throws JsonReadError for a
  // key of the wrong kind.
  [[nodiscard]] static StockTransferModel fromJson(const QJsonObject& json);

  // The status a transfer in `from` takes on `event`; none when the workflow has
  // no such step.
  [[nodiscard]] static std::optional<TransferStatus> next(TransferStatus from, TransferEvent event);
};
