#pragma once

// The "Mark Out of Order" dialog of a room's page: the reason (required, but
// blanks pass and are trimmed away by the caller) and the period's two days.
// "From Date" picks from 30 days back to a year ahead; "To Date" from the
// chosen start, and a start picked after the end moves the end to it. The
// answer is the values on "Save" (once the form passes), none for "Cancel",
// Escape or a click outside.

#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QString>

#include <optional>

class AppButton;
class CustomTextField;
class TapRow;
class QLabel;

struct RoomOutOfOrderValues {
  QString reason;
  QDateTime from;
  QDateTime to;
};

class RoomOutOfOrderDialog : public SurfacePanel {
 public:
  RoomOutOfOrderDialog(RoomOutOfOrderValues start, QDateTime now, bool isDark);

  static QCoro::Task<std::optional<RoomOutOfOrderValues>> ask(QWidget* context, RoomOutOfOrderValues start,
                                                              QDateTime now, bool isDark);

  [[nodiscard]] const RoomOutOfOrderValues& values() const { return m_values; }
  [[nodiscard]] CustomTextField* reasonField() const { return m_reason; }
  [[nodiscard]] TapRow* fromRow() const { return m_fromRow; }
  [[nodiscard]] TapRow* toRow() const { return m_toRow; }
  [[nodiscard]] AppButton* saveButton() const { return m_save; }
  [[nodiscard]] AppButton* cancelButton() const { return m_cancel; }
  // A day picked for either end (midnight of it); a start after the end moves
  // the end to it.
  void setFrom(const QDateTime& day);
  void setTo(const QDateTime& day);
  void save();

 private:
  static QCoro::Task<> pickTask(QPointer<RoomOutOfOrderDialog> self, bool from);
  void showDates();

  RoomOutOfOrderValues m_values;
  QDateTime m_now;
  CustomTextField* m_reason = nullptr;
  TapRow* m_fromRow = nullptr;
  TapRow* m_toRow = nullptr;
  QLabel* m_fromText = nullptr;
  QLabel* m_toText = nullptr;
  AppButton* m_save = nullptr;
  AppButton* m_cancel = nullptr;
};
