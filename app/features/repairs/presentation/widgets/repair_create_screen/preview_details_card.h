#pragma once

// The intake preview's "Document Details": when the job was created
// ("2025-03-14 at 02:05 PM") and, when there is one, its expected return day.

#include <QDateTime>
#include <QFrame>
#include <QString>

#include <optional>

class QLabel;

class PreviewDetailsCard : public QFrame {
 public:
  explicit PreviewDetailsCard(bool isDark, QWidget* parent = nullptr);
  // The creation time as a person reads it (Sri Lanka wall clock).
  void setDates(const std::optional<QDateTime>& expectedReturn, const QDateTime& createdOn);

  [[nodiscard]] QString createdText() const;
  [[nodiscard]] QString expectedText() const;  // empty when none

  // "yyyy-MM-dd at hh:mm AP" with English names.
  [[nodiscard]] static QString createdOnText(const QDateTime& wallClock);

 private:
  QLabel* m_created = nullptr;
  QWidget* m_expectedRow = nullptr;
  QLabel* m_expected = nullptr;
};
