#pragma once

// The one time picker of the application: hour, minute and AM/PM of a proposed
// time. The caller awaits pick(): the chosen time, or none for "Cancel", Escape
// or a click outside.

#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QTime>

#include <optional>

class QPushButton;
class QSpinBox;

class TimePickerDialog : public SurfacePanel {
 public:
  TimePickerDialog(QTime initial, bool isDark);

  // Opens the dialog on the overlay host and waits for its result.
  static QCoro::Task<std::optional<QTime>> pick(QWidget* context, QTime initial);

  // The time the controls show.
  [[nodiscard]] QTime shownTime() const;
  void setShownTime(QTime time);

  [[nodiscard]] QSpinBox* hourBox() const { return m_hour; }
  [[nodiscard]] QSpinBox* minuteBox() const { return m_minute; }
  [[nodiscard]] QPushButton* amButton() const { return m_am; }
  [[nodiscard]] QPushButton* pmButton() const { return m_pm; }
  [[nodiscard]] QPushButton* okButton() const { return m_ok; }
  [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }

 private:
  void setAfternoon(bool pm);

  bool m_dark;
  bool m_pmChosen = false;
  QSpinBox* m_hour = nullptr;
  QSpinBox* m_minute = nullptr;
  QPushButton* m_am = nullptr;
  QPushButton* m_pm = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};
