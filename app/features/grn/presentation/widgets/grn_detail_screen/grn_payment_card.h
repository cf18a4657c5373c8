#pragma once

// The payment and accounts-payable card of a goods received note: the payment
// status chip, the total, what is paid and what remains, and, while something
// remains (more than 0.001), the credit due day and "Record Payment /
// Installment"; with payments, the way to their history.

#include "features/grn/data/models/vendor_payment_model.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <functional>

struct GrnModel;
class QPushButton;

class GrnPaymentCard : public QWidget {
 public:
  GrnPaymentCard(const GrnModel& grn, const QList<VendorPaymentModel>& payments, bool isDark,
                 std::function<void()> onRecordPayment, std::function<void()> onOpenHistory, const QDateTime& now,
                 QWidget* parent = nullptr);

  [[nodiscard]] QPushButton* recordButton() const { return m_record; }
  [[nodiscard]] QPushButton* historyButton() const { return m_history; }
  [[nodiscard]] QPushButton* historyLink() const { return m_link; }

 private:
  QPushButton* m_record = nullptr;
  QPushButton* m_history = nullptr;
  QPushButton* m_link = nullptr;
};
