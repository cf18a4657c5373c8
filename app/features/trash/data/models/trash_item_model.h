#pragma once

// One soft-deleted record of the workspace as the trash bin lists it.

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

struct TrashItemModel {
  QString id;
  QString type;
  QString displayTitle;
  QString displaySubtitle;
  QDateTime deletedAt;  // UTC when the text carries a zone
  std::optional<double> amount;
  std::optional<QString> metadata;

  // Id from "id", else "_id". Texts must be JSON strings, "amount" a number and
  // "deletedAt" an ISO 8601 text (missing: the corrected clock's now); a value
  // of another kind, or a time that does not parse, throws JsonReadError.
  [[nodiscard]] static TrashItemModel fromJson(const QJsonObject& json);
  // "id", "type", "displayTitle", "displaySubtitle", "deletedAt", "amount",
  // "metadata", in this order.
  [[nodiscard]] QByteArray toJson() const;

  friend bool operator==(const TrashItemModel&, const TrashItemModel&) = default;
};
