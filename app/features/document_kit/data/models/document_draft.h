#pragma once

// One document on its way through the form flow, whatever its kind: what the
// flow gives the form page to start from and what the page hands over when
// "Preview" is pressed. Each kind builds its record from it (its totals from
// DocumentDrafts::totals, the function the form's live totals use too); the
// fields a kind does not have stay at their defaults (a quotation's payment, an
// invoice's expiry date and terms).

#include "features/customers/data/models/customer_model.h"

#include "shared/models/document_form_totals.h"
#include "shared/models/document_item_model.h"
#include "shared/models/document_pricing.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct DocumentDraft {
  std::optional<CustomerModel> customer;
  std::optional<QDateTime> issueDate;  // none: now, when the record is built
  std::optional<QDateTime> dueDate;    // none: no due date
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
  // An invoice's payment.
  QString paymentStatus = QStringLiteral("unpaid");
  QString paymentMethod = QStringLiteral("Cash");
  std::optional<QString> cashSource;
  std::optional<QString> bankAccountId;
  std::optional<QString> chequeNumber;
  std::optional<QDateTime> chequeDate;
  std::optional<QString> chequeStatus;
  std::optional<QDateTime> paidAt;
};

// What the flow gives the form page: the draft to start from, the id of the
// document being edited (none for a new one) and the business currency's symbol.
struct DocumentFormStart {
  DocumentDraft draft;
  std::optional<QString> documentId;
  QString currencySymbol = QStringLiteral("LKR");
};

namespace DocumentDrafts {

// The record's service charge, tax and total: DocumentTotals over the draft's
// lines (each charged only while its own switch is on) with the handed-over
// discount amount, the charge applied while the business module is on and the
// draft's switch is.
[[nodiscard]] DocumentTotals::Result totals(const DocumentDraft& draft, bool serviceChargeModuleOn,
                                            const DocumentTotals::ProductChargeRate& productRate);

// The record of a draft with what every kind takes alike: the customer, the
// pricing, the notes (when not blank), the totals given and the active flag; an
// edited record (or a draft made elsewhere) keeps its id, its number and its
// repair link. The kind adds its dates and its own fields.
template <class Record, QString Record::*Number>
Record recordOf(const DocumentDraft& v, const std::optional<Record>& edited, const DocumentTotals::Result& totals) {
  Record r;
  if (edited) {
    r.id = edited->id;
    r.*Number = (*edited).*Number;
    r.repairId = edited->repairId;
  }
  r.customer = v.customer;
  if (v.customer) r.customerId = v.customer->id;
  copyDocumentPricing(v, r);
  if (!v.notes.isEmpty()) r.notes = v.notes;
  r.serviceCharge = totals.serviceCharge;
  r.subtotal = totals.lineSum;
  r.taxAmount = totals.taxAmount;
  r.grandTotal = totals.total;
  r.isActive = true;
  return r;
}

// The draft a stored record (or one made elsewhere) starts the form from, with
// what every kind gives alike: its customer, issue date, pricing and notes.
template <class Record>
DocumentDraft draftOf(const Record& r) {
  DocumentDraft d;
  d.customer = r.customer;
  d.issueDate = r.issueDate;
  copyDocumentPricing(r, d);
  d.notes = r.notes.value_or(QString());
  return d;
}

// The client a document's lists show: the populated customer's name, else its
// phone, else its WhatsApp number, else its e-mail (each only when not blank),
// else "Unnamed Client".
[[nodiscard]] QString clientName(const std::optional<CustomerModel>& customer);

}  // namespace DocumentDrafts
