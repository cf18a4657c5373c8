#pragma once

// The device transfer as plain values: the selection and accessory sets kept
// in the order they were made, the accessory manifest and the item transfers of
// one dispatch, and the notices that stop it.

#include "features/repairs/data/models/repair_model.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace RepairTransfer {

// An insertion-ordered set of texts.
class OrderedSet {
 public:
  void add(const QString& value) {
    if (!m_values.contains(value)) m_values.append(value);
  }
  void remove(const QString& value) { m_values.removeAll(value); }
  [[nodiscard]] bool contains(const QString& value) const { return m_values.contains(value); }
  [[nodiscard]] const QStringList& values() const { return m_values; }
  [[nodiscard]] bool isEmpty() const { return m_values.isEmpty(); }

 private:
  QStringList m_values;
};

struct Selection {
  OrderedSet devices;
  QMap<QString, OrderedSet> accessories;  // by device id
};

// The devices a job lists (those with an id), in job order.
[[nodiscard]] QList<RepairItemModel> listedDevices(const RepairModel& job);
// The selection at opening: the device it was opened from, else the job's first
// device when it has an id; every device with all of its accessories.
[[nodiscard]] Selection opening(const RepairModel& job, const std::optional<QString>& fromDeviceId);
// The accessory names a device offers: its records' names, else its plain names.
[[nodiscard]] QStringList accessoryNames(const RepairItemModel& device);
// The chip text of each offered accessory: a record's name with " (serial)".
[[nodiscard]] QStringList accessoryChips(const RepairItemModel& device);
// "SN: …", "Current: …" and "Status: …", each only when known, joined by " • ".
[[nodiscard]] QString deviceLine(const RepairItemModel& device);

// The manifest of the selected devices in selection order.
[[nodiscard]] QList<QJsonObject> manifest(const RepairModel& job, const Selection& selection);

inline const QString kNoDevices = QStringLiteral("Please select at least one item to transfer.");
inline const QString kNoDestination = QStringLiteral("Please choose a destination workshop or branch.");

// The item transfers of the request, one per selected device in order, each
// with its own manifest entries.
[[nodiscard]] QList<QJsonObject> itemTransfers(const QStringList& itemIds, const QString& transferType,
                                               const QString& toLocationId, const QList<QJsonObject>& manifest);

}  // namespace RepairTransfer
