#pragma once

// The pricing every priced document carries, in its record, its form's draft
// and the values its holder saves: the lines, the tax rate, the discount (the
// amount, how it was given, the percentage), the service-charge switch and the
// billing in another currency. Copied member by member from one to the other;
// the dates, the notes and what only one kind has stay with the kind.

#include "core/utils/ordered_json.h"
#include "shared/models/document_item_model.h"

template <class From, class To>
void copyDocumentPricing(const From& from, To& to) {
  to.items = from.items;
  to.taxRate = from.taxRate;
  to.discount = from.discount;
  to.discountType = from.discountType;
  to.discountPercentage = from.discountPercentage;
  to.applyServiceCharge = from.applyServiceCharge;
  to.foreignCurrency = from.foreignCurrency;
  to.exchangeRate = from.exchangeRate;
  to.foreignGrandTotal = from.foreignGrandTotal;
}

// The head of a document copied with its pricing from a record to the values
// its holder saves and back: the customer's id, the issue date, the notes and
// the repair link.
template <class From, class To>
void copyDocumentHead(const From& from, To& to) {
  to.customerId = from.customerId;
  to.issueDate = from.issueDate;
  to.notes = from.notes;
  to.repairId = from.repairId;
  copyDocumentPricing(from, to);
}

// The pricing keys of a document's create or edit body, in their order: the
// lines, the tax rate, the discount (amount, kind, percentage) and the notes
// (null when absent).
template <class D>
void insertDocumentPricing(OrderedJson& body, const D& d) {
  OrderedJson lines = OrderedJson::array();
  for (const DocumentItemModel& line : d.items) lines.append(line.toJson());
  body.insert(QStringLiteral("items"), lines);
  body.insert(QStringLiteral("taxRate"), d.taxRate);
  body.insert(QStringLiteral("discount"), d.discount);
  body.insert(QStringLiteral("discountType"), d.discountType);
  body.insert(QStringLiteral("discountPercentage"), d.discountPercentage);
  body.insert(QStringLiteral("notes"), OrderedJson::textOrNull(d.notes));
}

// The billing keys of a body: the other currency's code, the rate and the
// foreign total, each null when absent.
template <class D>
void insertDocumentBilling(OrderedJson& body, const D& d) {
  body.insert(QStringLiteral("foreignCurrency"), OrderedJson::textOrNull(d.foreignCurrency));
  body.insert(QStringLiteral("exchangeRate"), d.exchangeRate ? OrderedJson(*d.exchangeRate) : OrderedJson());
  body.insert(QStringLiteral("foreignGrandTotal"),
              d.foreignGrandTotal ? OrderedJson(*d.foreignGrandTotal) : OrderedJson());
}
