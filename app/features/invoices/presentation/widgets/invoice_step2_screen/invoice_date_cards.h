#pragma once

// The date cards of the invoice form: the document date ("Set Custom",
// "Change", "Reset") and the due date (a switch and "Change"). Both show what
// the page passes and report taps back.

#include <QDateTime>
#include <QFrame>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QPushButton;

class IssueDateCard : public QFrame {
 public:
  IssueDateCard(std::function<void()> onPick, std::function<void()> onReset, bool isDark, QWidget* parent = nullptr);
  // `today` is the device's date, shown while no date is chosen.
  void setIssueDate(const std::optional<QDateTime>& issueDate, QDate today);

  [[nodiscard]] QLabel* dateText() const { return m_date; }
  [[nodiscard]] QPushButton* pickButton() const { return m_pick; }
  [[nodiscard]] QPushButton* resetButton() const { return m_reset; }

 private:
  bool m_dark;
  QLabel* m_date = nullptr;
  QPushButton* m_pick = nullptr;
  QPushButton* m_reset = nullptr;
};

class DueDateCard : public QFrame {
 public:
  DueDateCard(std::function<void(bool)> onSwitch, std::function<void()> onPick, bool isDark, QWidget* parent = nullptr);
  void setDueDate(bool hasDueDate, const QDateTime& dueDate);

  [[nodiscard]] QAbstractButton* dueSwitch() const { return m_switch; }
  [[nodiscard]] QLabel* subtitle() const { return m_subtitle; }
  [[nodiscard]] QLabel* dateText() const { return m_date; }
  [[nodiscard]] QPushButton* pickButton() const { return m_pick; }

 private:
  bool m_dark;
  bool m_filling = false;
  QAbstractButton* m_switch = nullptr;
  QLabel* m_subtitle = nullptr;
  QWidget* m_dateRow = nullptr;
  QLabel* m_date = nullptr;
  QPushButton* m_pick = nullptr;
};

namespace InvoiceDates {
// "MMMM dd, yyyy" and "MMMM dd, yyyy, hh:mm a", English month names, local time.
QString day(const QDateTime& value);
QString dayAndTime(const QDateTime& value);
}  // namespace InvoiceDates
