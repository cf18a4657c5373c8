#pragma once

// The three badges of a device card: its status (a dot and the label in the
// status colour; with a change operation a button that opens the seven
// statuses of the menu), where it is now (outsourced, in transit, moved away
// or "At Branch") and the branch that took it in. One status table
// (RepairDeviceStatus) gives every colour; the badges keep no state.

#include "features/repairs/data/models/repair_item_model.h"

#include "core/widgets/line_icon.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QMenu;

// A rounded tinted badge: an optional dot or mark, then the text in bold, all
// in the badge's colour (the text deepened as far as it must to read). A badge
// given an action is a button (Tab, Return) that runs it.
class DeviceBadge : public QAbstractButton {
 public:
  DeviceBadge(const QString& text, const QColor& color, std::optional<LineIcon> mark, bool dot,
              std::function<void()> onClick, QWidget* parent = nullptr);

  [[nodiscard]] QColor color() const { return m_color; }
  // A 1 px border of the colour at this opacity (0: none).
  void setOutline(double alpha) { m_outline = alpha; }
  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor m_color;
  std::optional<LineIcon> m_mark;
  bool m_dot;
  double m_outline = 0;
};

struct RepairItemBadges {
  using OnStatusChanged = std::function<void(const RepairItemModel&, const QString&)>;

  // The shown status (item status, else status); with the operation the badge
  // opens the status menu (tooltip "Change Status").
  static DeviceBadge* buildStatusBadge(bool isDark, const RepairItemModel& item,
                                       const OnStatusChanged& onItemStatusChanged, QWidget* parent);
  // None when the device has no vendor and no current place.
  static DeviceBadge* buildLocationBadge(const QString& intakeName, bool isDark, const RepairItemModel& item,
                                         const QString& currentName, QWidget* parent);
  static DeviceBadge* buildIntakeBadge(const QString& intakeName, bool isDark, QWidget* parent);
  // The status menu: the seven statuses with their dots; choosing one calls the
  // operation with the device and the value (also the one shown).
  static QMenu* statusMenu(bool isDark, const RepairItemModel& item, const OnStatusChanged& onItemStatusChanged,
                           QWidget* parent);
};
