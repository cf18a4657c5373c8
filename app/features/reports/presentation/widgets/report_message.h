#pragma once

// The reports screens' message in place of a page or of its rows: a document
// outline, the title, the message and, with a retry, "Try again".

#include <QString>
#include <QWidget>

#include <functional>

class AppButton;
class QLabel;

class ReportMessage : public QWidget {
 public:
  ReportMessage(const QString& title, const QString& message, std::function<void()> onRetry, bool isDark,
                QWidget* parent = nullptr);

  [[nodiscard]] QString title() const;
  [[nodiscard]] QString message() const;
  // None without a retry.
  [[nodiscard]] AppButton* retryButton() const { return m_retry; }

 private:
  QLabel* m_title = nullptr;
  QLabel* m_message = nullptr;
  AppButton* m_retry = nullptr;
};
