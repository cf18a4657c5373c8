#pragma once

// The supplier payment form of a goods received note, in two presets: a new
// payment ("Record Payment", up to what remains due) or a change of one
// ("Edit Payment", up to what remains plus the payment itself). Amount (with
// "Full" or "Max"), method, the cash source for cash, the paying bank account
// for a transfer or card, the payment day, the cheque's number and day, the
// reference and notes. The confirm checks the entry (each refusal an error
// toast), sends the body and, once the back end took it, tells so, closes and
// calls the success action (also when the dialog was closed meanwhile). A
// refusal keeps everything entered for another try. At most 520 wide; a click
// outside does not close it.

#include "features/grn/data/models/grn_model.h"
#include "features/grn/data/models/vendor_payment_model.h"
#include "features/grn/presentation/utils/grn_detail_rules.h"

#include "core/providers/provider.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class AppButton;
class GrnRepository;
class CustomTextField;
class GrnBankAccountField;
class QLabel;
class QPushButton;
class TapFrame;
template <class T>
class CustomDropdownField;

class GrnPaymentDialog : public SurfacePanel {
 public:
  static constexpr int kMaxWidth = 520;

  GrnPaymentDialog(ProviderContainer& container, GrnModel grn, std::optional<VendorPaymentModel> payment,
                   std::function<void()> onSuccess, bool isDark);

  [[nodiscard]] GrnDetailRules::PaymentDialogKind kind() const { return m_kind; }
  [[nodiscard]] double limit() const { return m_limit; }
  [[nodiscard]] const GrnDetailRules::PaymentForm& form() const { return m_form; }
  [[nodiscard]] bool isSubmitting() const { return m_submitting; }

  void chooseMethod(const QString& method);
  void chooseCashSource(const QString& source);
  // A day picked on the calendar: that Sri Lanka day's midnight.
  void setPaymentDay(const QDate& day);
  void setChequeDay(const QDate& day);
  void confirm();

  [[nodiscard]] CustomTextField* amountField() const { return m_amount; }
  [[nodiscard]] QPushButton* fillButton() const { return m_fill; }
  [[nodiscard]] CustomDropdownField<QString>* methodField() const { return m_method; }
  [[nodiscard]] QWidget* cashSwitch() const { return m_cashSwitch; }
  [[nodiscard]] QPushButton* safeButton() const { return m_safe; }
  [[nodiscard]] QPushButton* tillButton() const { return m_till; }
  [[nodiscard]] GrnBankAccountField* bankField() const { return m_bank; }
  [[nodiscard]] QLabel* paymentDateLabel() const { return m_dateText; }
  [[nodiscard]] TapFrame* dateBox() const { return m_dateBox; }
  [[nodiscard]] CustomTextField* chequeNumberField() const { return m_chequeNumber; }
  [[nodiscard]] QLabel* chequeDateLabel() const { return m_chequeDateText; }
  [[nodiscard]] QPushButton* pickChequeButton() const { return m_pickCheque; }
  [[nodiscard]] CustomTextField* referenceField() const { return m_reference; }
  [[nodiscard]] CustomTextField* notesField() const { return m_notes; }
  [[nodiscard]] AppButton* confirmButton() const { return m_confirm; }
  [[nodiscard]] AppButton* cancelButton() const { return m_cancel; }
  [[nodiscard]] QPushButton* closeButton() const { return m_close; }

  // Opens the form over the context's page; completes when it closes.
  static QCoro::Task<> show(QWidget* context, ProviderContainer& container, GrnModel grn,
                            std::optional<VendorPaymentModel> payment, std::function<void()> onSuccess);

 private:
  static QCoro::Task<> pickPaymentDay(QPointer<GrnPaymentDialog> self);
  static QCoro::Task<> pickChequeDay(QPointer<GrnPaymentDialog> self);
  static QCoro::Task<> send(QPointer<GrnPaymentDialog> self, std::shared_ptr<GrnRepository> repository,
                            GrnDetailRules::PaymentDialogKind kind, QString grnId, QString paymentId, OrderedJson body,
                            double amount, std::function<void()> onSuccess);
  void refresh();
  void setSubmitting(bool submitting);

  ProviderContainer& m_container;
  GrnModel m_grn;
  std::optional<VendorPaymentModel> m_payment;
  std::function<void()> m_onSuccess;
  bool m_dark;
  GrnDetailRules::PaymentDialogKind m_kind;
  double m_limit;
  GrnDetailRules::PaymentForm m_form;
  bool m_submitting = false;

  CustomTextField* m_amount = nullptr;
  QPushButton* m_fill = nullptr;
  CustomDropdownField<QString>* m_method = nullptr;
  QWidget* m_cashSwitch = nullptr;
  QPushButton* m_safe = nullptr;
  QPushButton* m_till = nullptr;
  GrnBankAccountField* m_bank = nullptr;
  QLabel* m_dateText = nullptr;
  TapFrame* m_dateBox = nullptr;
  QWidget* m_cheque = nullptr;
  CustomTextField* m_chequeNumber = nullptr;
  QLabel* m_chequeDateText = nullptr;
  QPushButton* m_pickCheque = nullptr;
  CustomTextField* m_reference = nullptr;
  CustomTextField* m_notes = nullptr;
  AppButton* m_confirm = nullptr;
  AppButton* m_cancel = nullptr;
  QPushButton* m_close = nullptr;
};

// Records a new payment against the note.
QCoro::Task<> showRecordGrnPaymentDialog(QWidget* context, ProviderContainer& container, GrnModel grn,
                                         std::function<void()> onSuccess);
// Changes one of the note's payments.
QCoro::Task<> showEditGrnPaymentDialog(QWidget* context, ProviderContainer& container, GrnModel grn,
                                       VendorPaymentModel payment, std::function<void()> onSuccess);
