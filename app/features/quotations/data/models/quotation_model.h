#pragma once

// A price quotation as the back end returns it under "/api/v1/quotations", and
// one entry of a quotation's history log. Both are immutable values. Amounts
// and rates take any JSON number (0 when missing); a value of the wrong kind
// (an id or number that is not text, a flag that is not a bool, an amount sent
// as text, a date that is no ISO 8601 text, lines that are not a list of
// objects) fails the read with JsonReadError, and with it the request that
// returned the quotation.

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

class QuotationModel {
 public:
  // A draft made on the device: issued now, no id, number or customer yet.
  QuotationModel();

  QString id;
  QString quotationNumber;
  std::optional<QString> customerId;
  std::optional<CustomerModel> customer;  // a populated "customerId"
  QDateTime issueDate;
  QDateTime expiryDate;
  QList<DocumentItemModel> items;
  double taxRate = 0;
  double discount = 0;  // always the amount in the document currency
  QString discountType = QStringLiteral("fixed");
  double discountPercentage = 0;
  std::optional<QString> notes;
  std::optional<QString> terms;
  double subtotal = 0;
  double taxAmount = 0;
  double grandTotal = 0;
  double serviceCharge = 0;
  bool applyServiceCharge = true;
  WireStatus<QuotationDocumentStatus> status = QuotationDocumentStatus::draft;
  bool isActive = true;  // false: deactivated, whatever the status
  std::optional<QString> createdBy;
  std::optional<QString> repairId;
  std::optional<QString> foreignCurrency;
  std::optional<double> exchangeRate;
  std::optional<double> foreignGrandTotal;

  [[nodiscard]] static QuotationModel fromJson(const QJsonObject& json);
  // Every key in its fixed order; dates as UTC ISO 8601 ending in "Z"; the
  // repair link and the billing values only when present.
  [[nodiscard]] OrderedJson toJson() const;

  // Billed in another currency: a code and a rate above 0.
  [[nodiscard]] bool isForeignBilled() const {
    return foreignCurrency && !foreignCurrency->isEmpty() && exchangeRate && *exchangeRate > 0;
  }
  // The badge's look: the status's, or "Void" for a deactivated quotation.
  [[nodiscard]] ShownStatus shownStatus() const { return isActive ? StatusLooks::of(status) : StatusLooks::voided(); }
};

class QuotationHistoryModel {
 public:
  QString id;
  QString userName = QStringLiteral("Staff");
  QString action = QStringLiteral("UPDATED");
  QString details;
  WireStatus<QuotationDocumentStatus> status = QString();
  double grandTotal = 0;
  QDateTime createdAt;

  [[nodiscard]] static QuotationHistoryModel fromJson(const QJsonObject& json);
};
