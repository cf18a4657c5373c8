#pragma once

// The quotation the create flow hands to the preview, built from the form's
// values. Its service charge, tax and total come from DocumentTotals with the
// same inputs the form's live totals use (a line is charged only while its own
// switch is on), so the quotation saved is the one shown; its subtotal is the
// plain sum of the line totals.

#include "features/quotations/data/models/quotation_model.h"

#include "shared/models/document_form_totals.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What the form page hands over.
struct QuotationHandOver {
  std::optional<CustomerModel> customer;
  std::optional<QDateTime> issueDate;  // none: now, when the draft is built
  QDateTime expiryDate;
  QList<DocumentItemModel> items;
  double taxRate = 0;
  double discount = 0;  // the amount, worked out by the form
  QString discountType = QStringLiteral("fixed");
  double discountPercentage = 0;
  QString notes;
  QString terms;
  bool applyServiceCharge = true;
  std::optional<QString> foreignCurrency;
  std::optional<double> exchangeRate;
  std::optional<double> foreignGrandTotal;
};

namespace QuotationDraftBuilder {

// The draft for the preview; `edited` is the quotation being edited or the
// draft made elsewhere (none for a new one): its id, number, status and repair
// link stay. `serviceChargeModuleOn`: the business module is on.
[[nodiscard]] QuotationModel build(const QuotationHandOver& values, const std::optional<QuotationModel>& edited,
                                   bool serviceChargeModuleOn, const DocumentTotals::ProductChargeRate& productRate);

}  // namespace QuotationDraftBuilder
