#pragma once

// The record-payment dialog of the invoice detail screen, an in-window overlay:
// amount (the balance proposed), method, where cash goes, the receiving bank
// account for card and bank payments, the cheque's number, date and status, and
// an optional payment date and time. "Record" checks the entry (the amount,
// rounded to cents, at most the balance, also rounded) and closes the dialog
// with the payment to send; the amount sent is the rounded one.

#include "features/invoices/domain/repositories/invoice_repository.h"

#include "core/providers/provider.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QStringList>

#include <optional>

class AppFilterChip;
class CustomTextField;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

class RecordPaymentDialog : public SurfacePanel {
 public:
  RecordPaymentDialog(ProviderContainer& container, const InvoiceModel& invoice, QString currencySymbol, bool isDark);

  // The nine method labels, in the order offered.
  [[nodiscard]] static const QStringList& methods();
  // The balance as the amount field proposes it (25 -> "25.0").
  [[nodiscard]] static QString proposedAmount(double balance);
  // The entry's check; its warning, or none when it passes. `rounded` gets the
  // amount rounded to cents.
  [[nodiscard]] std::optional<QString> check(double* rounded) const;
  // The payment the entry makes, for an amount.
  [[nodiscard]] InvoicePayment payment(double amount) const;

  void chooseMethod(const QString& method);
  void setPaymentDate(std::optional<QDateTime> date);
  void setChequeDate(std::optional<QDateTime> date);

  [[nodiscard]] CustomTextField* amountField() const { return m_amount; }
  [[nodiscard]] QComboBox* methodBox() const { return m_method; }
  [[nodiscard]] AppFilterChip* tillChip() const { return m_till; }
  [[nodiscard]] AppFilterChip* safeChip() const { return m_safe; }
  [[nodiscard]] QComboBox* bankBox() const { return m_bank; }
  [[nodiscard]] CustomTextField* chequeNumberField() const { return m_chequeNumber; }
  [[nodiscard]] QComboBox* chequeStatusBox() const { return m_chequeStatus; }
  [[nodiscard]] QPushButton* recordButton() const { return m_record; }
  [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }
  [[nodiscard]] QPushButton* setDateButton() const { return m_setDate; }
  [[nodiscard]] QPushButton* resetDateButton() const { return m_resetDate; }
  [[nodiscard]] QPushButton* pickChequeDateButton() const { return m_pickCheque; }
  [[nodiscard]] QLabel* paymentDateLabel() const { return m_dateText; }
  [[nodiscard]] const QString& cashSource() const { return m_cashSource; }
  [[nodiscard]] const std::optional<QString>& bankAccountId() const { return m_bankAccountId; }

 private:
  static QCoro::Task<> pickPaymentDate(QPointer<RecordPaymentDialog> self);
  static QCoro::Task<> pickChequeDate(QPointer<RecordPaymentDialog> self);
  void rebuildExtras();
  void refreshDate();
  void record();

  ProviderContainer& m_container;
  double m_balance;
  QString m_symbol;
  bool m_dark;
  QString m_methodLabel = QStringLiteral("Cash");
  QString m_cashSource = QStringLiteral("TILL");
  std::optional<QString> m_bankAccountId;
  std::optional<QDateTime> m_paymentDate;
  std::optional<QDateTime> m_chequeDate;
  QString m_chequeNumberText;
  QString m_chequeStatusValue = QStringLiteral("PENDING");

  Subscription m_banks;
  CustomTextField* m_amount = nullptr;
  QComboBox* m_method = nullptr;
  QWidget* m_extras = nullptr;
  QVBoxLayout* m_extrasLayout = nullptr;
  AppFilterChip* m_till = nullptr;
  AppFilterChip* m_safe = nullptr;
  QComboBox* m_bank = nullptr;
  CustomTextField* m_chequeNumber = nullptr;
  QComboBox* m_chequeStatus = nullptr;
  QLabel* m_chequeDateText = nullptr;
  QPushButton* m_pickCheque = nullptr;
  QLabel* m_dateText = nullptr;
  QPushButton* m_setDate = nullptr;
  QPushButton* m_resetDate = nullptr;
  QPushButton* m_record = nullptr;
  QPushButton* m_cancel = nullptr;
};

// Opens the dialog for the invoice; the payment to send, or none when it was
// closed without recording.
QCoro::Task<std::optional<InvoicePayment>> showRecordPaymentDialog(QWidget* context, ProviderContainer& container,
                                                                   InvoiceModel invoice, QString currencySymbol);
