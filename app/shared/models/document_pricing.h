#pragma once

// The pricing every priced document carries, in its record, its form's draft
// and the values its holder saves: the lines, the tax rate, the discount (the
// amount, how it was given, the percentage), the service-charge switch and the
// billing in another currency. Copied member by member from one to the other;
// the dates, the notes and what only one kind has stay with the kind.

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
