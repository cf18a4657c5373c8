#pragma once

// The date cards of the document forms: the document date ("Set Custom",
// "Change", "Reset"), the invoice's due date (a switch and "Change") and the
// quotation's expiry date ("Change" only: no switch, no reset). Each shows what
// the page passes and reports taps back.

#include <QCoroTask>
#include <QDateTime>
#include <QFrame>
#include <QPointer>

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

class ExpiryDateCard : public QFrame {
 public:
  ExpiryDateCard(std::function<void()> onPick, bool isDark, QWidget* parent = nullptr);
  void setExpiryDate(const QDateTime& expiryDate);

  [[nodiscard]] QLabel* dateText() const { return m_date; }
  [[nodiscard]] QPushButton* pickButton() const { return m_pick; }

 private:
  QLabel* m_date = nullptr;
  QPushButton* m_pick = nullptr;
};

namespace DocumentDates {
// "MMMM dd, yyyy" and "MMMM dd, yyyy, hh:mm a" of an instant, English month
// names, Sri Lanka time whatever the device's zone.
QString day(const QDateTime& value);
QString dayAndTime(const QDateTime& value);

// The document date: a day from 1 January 2000 to 1 January 2100, then a time
// of day, both starting at the instant `start` and shown in Sri Lanka time; the
// day at 00:00 when the time dialog is closed without one; none when the
// calendar is (or the context went away). The chosen Sri Lanka day and time come
// back as their UTC instant.
QCoro::Task<std::optional<QDateTime>> pickDayAndTime(QPointer<QWidget> context, QDateTime start);
// A due or expiry day: from 30 days before to 730 days after `today` (a Sri Lanka
// day), the range always holding `current`; the chosen day at `current`'s Sri
// Lanka time of day as its UTC instant, or none.
QCoro::Task<std::optional<QDateTime>> pickDayAround(QPointer<QWidget> context, QDateTime current, QDate today);
}  // namespace DocumentDates
