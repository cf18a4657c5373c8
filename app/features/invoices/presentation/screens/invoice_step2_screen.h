#pragma once

// The form page of the invoice create and edit flow: the document form of the
// invoice kind (customer, dates with an optional due date, lines with their
// serial numbers, pricing, notes) with the invoice's payment section (status,
// method, cash source or bank account, cheque, paid date). "Preview Invoice"
// also checks the cheque of a cheque payment.

#include "features/document_kit/presentation/screens/document_form_page.h"

class PaymentInfoCard;

using InvoiceFormInputs = DocumentFormStart;

class InvoiceStep2Screen : public DocumentFormPage {
  Q_OBJECT

 public:
  InvoiceStep2Screen(ProviderContainer& container, InvoiceFormInputs inputs, OnCustomerChanged onCustomerChanged,
                     OnHandOver onHandOver, QWidget* parent = nullptr);
  ~InvoiceStep2Screen() override;

  [[nodiscard]] const QString& paymentStatus() const { return m_paymentStatus; }
  [[nodiscard]] const QString& paymentMethod() const { return m_paymentMethod; }
  [[nodiscard]] const std::optional<QString>& bankAccountId() const { return m_bankAccountId; }
  void setChequeDate(std::optional<QDateTime> date);
  [[nodiscard]] PaymentInfoCard* paymentCard() const { return m_payment; }

 protected:
  void customerChanged() override;
  [[nodiscard]] QStringList kindSignature() const override;
  void fillHandOver(DocumentDraft& draft) const override;
  [[nodiscard]] bool kindReady() const override;

 private:
  static QCoro::Task<> pickPaidDate(QPointer<InvoiceStep2Screen> self);
  static QCoro::Task<> pickChequeDate(QPointer<InvoiceStep2Screen> self);
  QWidget* buildPayment();
  void refreshPayment();
  [[nodiscard]] bool chequeRuleApplies() const;

  QString m_paymentStatus;
  QString m_paymentMethod;
  QString m_cashSource;
  std::optional<QString> m_bankAccountId;
  QString m_chequeNumber;
  std::optional<QDateTime> m_chequeDate;
  QString m_chequeStatus;
  std::optional<QDateTime> m_paidDate;
  PaymentInfoCard* m_payment = nullptr;
};
