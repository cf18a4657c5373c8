#pragma once

// One stock transfer between two locations of the business, as the back end
// returns it, with its lines. Records are read once and replaced whole.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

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
  QString status = QStringLiteral("DRAFT");
  QList<StockTransferItemModel> items{};
  // The instant in UTC; none when absent or not a date-time.
  std::optional<QDateTime> createdAt{};

  // The lines' dispatched quantities added up, from 0.
  [[nodiscard]] double totalDispatchedQuantity() const;

  // Locations come as ids or as populated records ({"_id", "name"}); the flat
  // "...LocationName" keys are read only for plain ids. Throws JsonReadError for a
  // key of the wrong kind.
  [[nodiscard]] static StockTransferModel fromJson(const QJsonObject& json);
};
