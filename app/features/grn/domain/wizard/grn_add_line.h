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

// What a chosen catalogue product fills in: the selling price, or a warranty
// draft holding it when warranties are on and the product has a warranty; the
// cash discount (the older single discount when it has none) and the card
// discount.
struct Catalogue {
  double price = 0;
  QString warrantyDuration{};
  double discount = 0;
  QString discountType{};
  double cashDiscount = 0;
  QString cashDiscountType{};
  double cardDiscount = 0;
  QString cardDiscountType{};
};
struct Prefill {
  QString sellingPriceText{};
  QList<WarrantyDraft> warranties{};
  QString cashText{};
  QString cashType = QStringLiteral("fixed");
  QString cardText{};
  QString cardType = QStringLiteral("fixed");
};
[[nodiscard]] Prefill prefillOf(const Catalogue& product, bool warrantiesEnabled);

// The live summary under the inputs: "Gross: 1,000.00 (2 pcs)" and
// "Disc: -100.00 (10.0%)" while there is a line discount, then
// "Subtotal (2.0 pcs)" over the net.
struct Footer {
  QString grossText{};  // empty without a line discount
  QString discountText{};
  QString subtotalLabel{};
  QString netText{};
};
[[nodiscard]] Footer footerOf(const QString& quantityText, const QString& costText, const QString& discountText,
                              const QString& discountType, const QString& unit);

// The new line, or the text of the first check that fails.
[[nodiscard]] std::variant<GrnItemModel, QString> buildLine(const Inputs& in);

}  // namespace GrnAddLine
