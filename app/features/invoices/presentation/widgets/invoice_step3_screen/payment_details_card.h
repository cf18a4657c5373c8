#pragma once

// The payment side of an invoice preview: payment status (or "VOID"), return
// status, method, paid-on date, and the grand total, amount paid, refunds and
// balance due, with the business-currency total for a foreign-billed invoice.

#include "features/invoices/data/models/invoice_model.h"

#include <QDateTime>
#include <QFrame>
#include <QString>

#include <optional>

class QGridLayout;

struct PaymentDetails {
  bool isActive = true;
  WireStatus<InvoicePaymentStatus> paymentStatus = InvoicePaymentStatus::unpaid;
  WireStatus<InvoiceReturnStatus> returnStatus = InvoiceReturnStatus::none;
  std::optional<QString> paymentMethod;
  std::optional<QDateTime> paidOn;
  double grandTotal = 0;
  double paidAmount = 0;
  double totalRefunded = 0;
  double balanceAmount = 0;
  QString currencySymbol;
  std::optional<QString> baseCurrency;
  std::optional<double> baseGrandTotal;
  std::optional<QString> baseTotalLabel;
};

class PaymentDetailsCard : public QFrame {
 public:
  PaymentDetailsCard(const PaymentDetails& details, bool isDark, QWidget* parent = nullptr);

  // The payment status badge's text for a state: "Fully Paid", "Partially
  // Paid", "Unpaid", or "VOID" for an inactive invoice.
  [[nodiscard]] static QString statusBadge(bool isActive, const WireStatus<InvoicePaymentStatus>& paymentStatus);
  // "label=value" per row, top to bottom.
  [[nodiscard]] QStringList shownRows() const { return m_shown; }

 private:
  void row(const QString& label, QWidget* value);
  void moneyRow(const QString& label, const QString& value, const QColor& color);

  bool m_dark;
  QGridLayout* m_grid = nullptr;
  int m_rows = 0;
  QStringList m_shown;
};
