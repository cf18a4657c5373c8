#pragma once

// "Dispatch Detail": one logged message in full, as a sheet from the bottom:
// the number, the status, the gateway's reference and the failure's reason
// (each only when the message has one; the reason in red), the time to the
// second, and the whole message in a framed box.

#include "features/sms/data/models/sms_log_model.h"

#include "core/widgets/panel_parts.h"

#include <QCoroTask>

class QLabel;
class QPushButton;

class SmsDispatchDetailSheet : public SurfacePanel {
 public:
  SmsDispatchDetailSheet(const SmsLogModel& log, bool isDark);

  // Opens the sheet on the overlay host; done when it closes.
  static QCoro::Task<> show(QWidget* context, SmsLogModel log, bool isDark);

  // The value shown beside the label, or none when the row is left out.
  [[nodiscard]] QLabel* valueOf(const QString& label) const;
  [[nodiscard]] QLabel* bodyLabel() const { return m_body; }
  [[nodiscard]] QPushButton* closeButton() const { return m_close; }

 private:
  QLabel* m_body = nullptr;
  QPushButton* m_close = nullptr;
};
