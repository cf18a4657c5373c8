#pragma once

// The intake form's down payment (the invoice form has its own card of this
// name, hence the namespace): the inspection charge with, while it is above 0,
// whether it is collected at intake or due on handover; the advance payment;
// the total down payment; and, once something is paid, the payment method.
// The texts are the screen's: the card reports each edit and shows what it is
// handed.

#include <QFrame>
#include <QString>

#include <functional>

class AppSwitch;
class CustomTextField;
class QLabel;
class QWidget;
template <class T>
class CustomDropdownField;

namespace repairs {

struct PaymentInfoInputs {
  QString inspectionChargeText;
  QString advancePaymentText;
  double paidAmount = 0;
  QString paymentMethod;
  bool inspectionChargePaid = true;
  QString currencySymbol;
};

struct PaymentInfoOperations {
  std::function<void(const QString&)> onInspectionChargeText;
  std::function<void(const QString&)> onAdvancePaymentText;
  std::function<void(bool)> onInspectionChargePaid;
  std::function<void(const QString&)> onPaymentMethod;
};

class PaymentInfoCard : public QFrame {
 public:
  PaymentInfoCard(const PaymentInfoInputs& inputs, bool isDark, PaymentInfoOperations operations,
                  QWidget* parent = nullptr);
  void setInputs(const PaymentInfoInputs& inputs);

  [[nodiscard]] CustomTextField* inspectionChargeField() const { return m_inspection; }
  [[nodiscard]] CustomTextField* advancePaymentField() const { return m_advance; }
  [[nodiscard]] AppSwitch* collectionSwitch() const { return m_switch; }
  [[nodiscard]] QWidget* collectionRow() const { return m_collectionRow; }
  [[nodiscard]] QString collectionText() const;
  [[nodiscard]] QString totalDownPaymentText() const;
  [[nodiscard]] CustomDropdownField<QString>* paymentMethodField() const { return m_method; }

 private:
  void render();

  PaymentInfoInputs m_in;
  bool m_dark;
  PaymentInfoOperations m_ops;
  bool m_filling = false;
  CustomTextField* m_inspection = nullptr;
  QWidget* m_collectionRow = nullptr;
  QWidget* m_collectionIcon = nullptr;
  QLabel* m_collectionText = nullptr;
  AppSwitch* m_switch = nullptr;
  CustomTextField* m_advance = nullptr;
  QLabel* m_total = nullptr;
  CustomDropdownField<QString>* m_method = nullptr;
};

}  // namespace repairs
