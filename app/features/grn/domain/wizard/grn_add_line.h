#pragma once

// What the add-line card decides: the days of a warranty text, the exact match
// of a typed or scanned code, the order of the search list, and the received
// line (with its selling options) built from the card's inputs.

#include "features/grn/data/models/grn_item_model.h"

#include <QList>
#include <QString>

#include <variant>

namespace GrnAddLine {

// "1 Year" 365, "6 Months" 180, "90 Days" 90, "2 years 6 months" 730 (the first
// number counts, "year" is looked for first), "Lifetime" 0.
[[nodiscard]] int parseWarrantyDays(const QString& text);

// The codes of a catalogue product that searches compare.
struct ProductCodes {
  QString name{};
  QString sku{};
  QString barcode{};
  QString pluCode{};
  bool isWeighted = false;
};

// The first product whose barcode or SKU (trimmed, any case) is the code, or
// that is weighed with the PLU code exactly; -1 for none.
[[nodiscard]] int exactMatch(const QList<ProductCodes>& products, const QString& code);
// The positions of the products in the order the search list shows them: exact
// barcode, exact SKU, barcode prefix, SKU prefix, then by name; list order for
// an empty query.
[[nodiscard]] QList<int> searchOrder(const QList<ProductCodes>& products, const QString& query);

// A warranty option being prepared: texts as typed.
struct WarrantyDraft {
  QString priceText{};
  QString daysText{};
  QString cashDiscountText{};
  QString cardDiscountText{};
};

// The product being received and the card's inputs.
struct Inputs {
  QString productId{};
  QString productName{};
  QString trackingMethod = QStringLiteral("NONE");
  QString measurementUnit{};
  bool isWeighted = false;
  QString pluCode{};
  QString costText{};
  QString quantityText{};
  QString discountText{};
  QString discountType = QStringLiteral("fixed");
  QString sellingPriceText{};
  QString cashText{};
  QString cashType = QStringLiteral("fixed");
  QString cardText{};
  QString cardType = QStringLiteral("fixed");
  bool applyToAllBatches = false;
  bool warrantiesEnabled = false;
  QList<WarrantyDraft> warranties{};
};

// The unit of a product: its own, else "kg" weighed or "pcs".
[[nodiscard]] QString unitOf(const QString& measurementUnit, bool isWeighted);

// The new line, or the text of the first check that fails.
[[nodiscard]] std::variant<GrnItemModel, QString> buildLine(const Inputs& in);

}  // namespace GrnAddLine
