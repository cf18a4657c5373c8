#pragma once

// The bottom sheet that asks why a goods received note is rejected: the note's
// number, the reason (three lines, outlined in red while typed in), "Cancel"
// and "Confirm Reject". A reason of blanks only is refused with a red snack bar
// and the sheet stays open; otherwise the reason, trimmed, goes to the callback
// once (the button turns into a ring) and the sheet closes at once, before the
// rejection's outcome is known. The queue and the note's detail open it.

#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class CustomTextField;
class QPushButton;

class RejectGrnSheet : public SurfacePanel {
  Q_OBJECT

 public:
  static inline const QString kBlankReason = QStringLiteral("Please enter a rejection reason.");

  RejectGrnSheet(QString grnNumber, std::function<void(const QString&)> onReject, bool isDark,
                 QWidget* parent = nullptr);

  [[nodiscard]] CustomTextField* reasonField() const { return m_reason; }
  [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }
  [[nodiscard]] QPushButton* confirmButton() const { return m_confirm; }
  [[nodiscard]] bool isSubmitting() const { return m_submitting; }

  // Opens the sheet over the context's page and waits until it closes.
  static QCoro::Task<> show(QWidget* context, QString grnNumber, std::function<void(const QString&)> onReject,
                            bool isDark);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void confirm();

  std::function<void(const QString&)> m_onReject;
  bool m_dark;
  bool m_submitting = false;
  CustomTextField* m_reason = nullptr;
  QPushButton* m_cancel = nullptr;
  QPushButton* m_confirm = nullptr;
};
