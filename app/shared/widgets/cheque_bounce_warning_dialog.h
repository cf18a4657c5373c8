#pragma once

// The warning before a cheque is taken from a customer with bounced cheques on
// record: "Cancel" only closes it; "Proceed Anyway" closes it and then runs the
// caller's action. A click outside does not close it.

#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class QPushButton;

class ChequeBounceWarningDialog : public SurfacePanel {
 public:
  ChequeBounceWarningDialog(const QString& customerName, int bouncedCount, bool isDark);

  // Opens the dialog over the context's page; true when the user went ahead
  // (the action has then run, after the dialog closed).
  static QCoro::Task<bool> show(QWidget* context, QString customerName, int bouncedCount,
                                std::function<void()> onProceed);

  [[nodiscard]] static QString messageFor(const QString& customerName, int bouncedCount);
  [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }
  [[nodiscard]] QPushButton* proceedButton() const { return m_proceed; }

 private:
  QPushButton* m_cancel = nullptr;
  QPushButton* m_proceed = nullptr;
};
