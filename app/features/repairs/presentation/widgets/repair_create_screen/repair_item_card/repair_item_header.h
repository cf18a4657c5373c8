#pragma once

// The head of a device card: "<n>. <name>" with the intake and location badges,
// "Serial / IMEI: " (or "N/A"), the branch that took it in and, when it is
// elsewhere now, where; at the right the status badge (a menu of statuses with
// the status operation), the edit and delete buttons and the device's action
// menu ("Item Operations").

#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_device_callbacks.h"

#include <QString>
#include <QWidget>

class DeviceBadge;
class QMenu;
class QPushButton;

class RepairItemHeader : public QWidget {
 public:
  RepairItemHeader(const RepairItemModel& item, int index, const QString& intakeName, const QString& currentName,
                   bool isDark, bool showEditDelete, const RepairDeviceCallbacks& callbacks, QWidget* parent = nullptr);

  [[nodiscard]] QString titleText() const { return m_title; }
  [[nodiscard]] QString serialText() const { return m_serial; }
  [[nodiscard]] QString branchLine() const { return m_branch; }
  [[nodiscard]] QStringList badgeTexts() const;
  [[nodiscard]] DeviceBadge* statusBadge() const { return m_status; }
  [[nodiscard]] DeviceBadge* locationBadge() const { return m_location; }
  [[nodiscard]] QPushButton* editButton() const { return m_edit; }
  [[nodiscard]] QPushButton* deleteButton() const { return m_delete; }
  [[nodiscard]] QPushButton* actionMenuButton() const { return m_menuButton; }
  // The action menu as it would open (the caller owns it).
  [[nodiscard]] QMenu* buildItemActionMenu(QWidget* parent) const;

 private:
  RepairItemModel m_item;
  bool m_dark;
  RepairDeviceCallbacks m_callbacks;
  QString m_title;
  QString m_serial;
  QString m_branch;
  DeviceBadge* m_intake = nullptr;
  DeviceBadge* m_location = nullptr;
  DeviceBadge* m_status = nullptr;
  QPushButton* m_edit = nullptr;
  QPushButton* m_delete = nullptr;
  QPushButton* m_menuButton = nullptr;
};
