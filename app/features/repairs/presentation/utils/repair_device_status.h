#pragma once

// The statuses of one device of a repair job (not the job's own statuses): the
// one table of their wire values, colours and the order the status menu offers
// them in. A value is looked up in lower case; its label is the value in
// capitals with every "_" a blank, also for a value outside the table (grey).

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace RepairDeviceStatus {

struct Row {
  const char* value;
  QColor color;
  int menuOrder;  // 0: not offered in the status menu
};

[[nodiscard]] const QList<Row>& table();
// "under_repair" -> "UNDER REPAIR".
[[nodiscard]] QString label(const QString& status);
// The table's colour of the status in lower case; grey outside it.
[[nodiscard]] QColor color(const QString& status);
// The seven values the status menu offers, in its order.
[[nodiscard]] QStringList menuValues();
// The status a device shows: its item status when not empty, else its status.
[[nodiscard]] QString shown(const QString& status, const std::optional<QString>& itemStatus);

}  // namespace RepairDeviceStatus
