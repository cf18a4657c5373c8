#pragma once

// An invoice as the back end returns it, and one entry of its change log. Both
// are immutable values. Amounts take any JSON number (0 when missing); a value of
// the wrong kind (an id that is not text, a flag that is not a bool, an amount
// sent as text, lines that are not a list of objects) fails the read with
// JsonReadError, and with it the request that returned the invoice.

#include "features/customers/data/models/customer_model.h"

#include "core/utils/ordered_json.h"
#include "shared/models/document_item_model.h"
#include "shared/models/document_statuses.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <span>

class InvoiceModel {
 public:
  QString id;
  QString invoiceNumber;
  std::optional<QString> customerId;
  std::optional<CustomerModel> customer;  // a populated "customerId"
  std::optional<QDateTime> dueDate;
  QList<DocumentItemModel> items;
  double taxRate = 0;
  double discount = 0;                             // the document discount as an amount
  QString discountType = QStringLiteral("fixed");  // how the user gave it
  double discountPercentage = 0;
  double serviceCharge = 0;
  bool applyServiceCharge = true;
  std::optional<QString> notes;
  double subtotal = 0;
  double taxAmount = 0;
  double grandTotal = 0;
  WireStatus<InvoicePaymentStatus> paymentStatus = InvoicePaymentStatus::unpaid;
  std::optional<QString> paymentMethod;
  double paidAmount = 0;
  double balanceAmount = 0;
  double totalRefunded = 0;
  WireStatus<InvoiceReturnStatus> returnStatus = InvoiceReturnStatus::none;
  bool isActive = true;  // false: in the trash
  std::optional<QString> createdBy;
  std::optional<QString> repairId;
  std::optional<QDateTime> createdAt;
  std::optional<QDateTime> issueDate;
  std::optional<QDateTime> paidAt;
  std::optional<QString> chequeNumber;
  std::optional<QDateTime> chequeDate;
  std::optional<QString> chequeStatus;
  std::optional<QString> cashSource;  // "TILL" or "SAFE"
  std::optional<QString> bankAccountId;
  std::optional<QString> foreignCurrency;
  std::optional<double> exchangeRate;
  std::optional<double> foreignGrandTotal;

  [[nodiscard]] static InvoiceModel fromJson(const QJsonObject& json);
  // Every key in its fixed order; dates as UTC ISO 8601 ending in "Z", absent
  // ones as null; "tax", "total" and "status" repeat their partners' values.
  [[nodiscard]] OrderedJson toJson() const;

  // The first of the customer's name, phone, WhatsApp number and e-mail that is
  // not blank (trimmed); "Unnamed Client" without one or without a customer.
  [[nodiscard]] QString customerDisplayName() const;
  // The list badge: "PAID", "PARTIAL" or "UNPAID" by the payment status (any
  // case), "VOID" for an inactive invoice.
  [[nodiscard]] QString statusBadge() const;
  // The badge's look: the payment status's, or "Void" for an inactive invoice.
  [[nodiscard]] ShownStatus shownStatus() const;

  // Billed in another currency: a code and a rate above 0.
  [[nodiscard]] bool isForeignBilled() const {
    return foreignCurrency && !foreignCurrency->isEmpty() && exchangeRate && *exchangeRate > 0;
  }
};

class InvoiceHistoryModel {
 public:
  QString id;
  QString userName = QStringLiteral("Staff");
  QString action = QStringLiteral("UPDATED");
  QString details;
  WireStatus<InvoicePaymentStatus> paymentStatus = QString();
  double paidAmount = 0;
  double balanceAmount = 0;
  double grandTotal = 0;
  QDateTime createdAt;
  std::optional<QString> paymentMethod;
  std::optional<QString> cashSource;

  // A "createdAt" that is there but no date fails the read.
  [[nodiscard]] static InvoiceHistoryModel fromJson(const QJsonObject& json);
};
