/*
 * Works out the figures and texts of one cart line and writes the line in two JSON forms. toJson
 * keeps the raw fields for a held cart, while toBackendJson applies the discount switch and adds
 * the worked-out service charge and total. Both take the unit from soldUnit, and the warranty
 * texts, the payload's title among them, are worded by PosSaleItem through warrantyWording.
 * Nothing here alters a line in place: copyWith hands back a changed copy.
 */
#include "features/pos/domain/models/cart_item.h"

#include <QUuid>

#include <cmath>

namespace {

OrderedJson textOrNull(const std::optional<QString>& value) { return OrderedJson::textOrNull(value); }

}  // namespace

// The fields are replaced independently and nothing is recalculated. A caller that changes the
// quantity of a serialised line must pass matching serials too, or hasValidSerials turns false;
// the quantity is not rounded here either.
CartItem CartItem::copyWith(const Changes& c) const {
  CartItem next = *this;
  if (c.quantity) next.quantity = *c.quantity;
  if (c.unitPrice) next.unitPrice = *c.unitPrice;
  if (c.lineDiscount) next.lineDiscount = *c.lineDiscount;
  if (c.serialNumbers) next.serialNumbers = *c.serialNumbers;
  if (c.batchId) next.batchId = c.batchId;
  if (c.batchNumber) next.batchNumber = c.batchNumber;
  if (c.saleOptionCode) next.saleOptionCode = c.saleOptionCode;
  if (c.saleOptionLabel) next.saleOptionLabel = c.saleOptionLabel;
  if (c.isWarrantyIncluded) next.isWarrantyIncluded = *c.isWarrantyIncluded;
  if (c.warrantyDurationDays) next.warrantyDurationDays = *c.warrantyDurationDays;
  return next;
}

QString CartItem::newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Scales to thousandths, rounds, and scales back: 0.0625 becomes 62.5, then 63, then 0.063.
double CartItem::roundQuantity(double quantity) { return std::round(quantity * 1000.0) / 1000.0; }

// The test for a whole number is exact, so an unrounded 2.0004 prints as "2.000" and not as "2".
QString CartItem::formattedQuantity() const {
  if (quantity == std::floor(quantity)) return QString::number(static_cast<qint64>(quantity));
  return QString::number(quantity, 'f', 3);
}

bool CartItem::isSerialized() const { return product.trackingMethod == QLatin1String("SERIALIZED"); }

bool CartItem::hasValidSerials() const {
  if (!isSerialized()) return true;
  // A quantity of 2.7 asks for 2 serials and 0.5 asks for none; only the count is compared.
  return serialNumbers.size() == static_cast<qsizetype>(std::trunc(quantity));
}

// Selling exactly the cached stock is still within it (5 of 5 gives false), and a product type
// other than "product" has no limit here.
bool CartItem::isOverSold() const {
  return product.productType == QLatin1String("product") && quantity > product.currentStock;
}

// With a price of 100, a unit discount of 10, quantity 2 and 5 percent this gives 9; with
// discounts off it gives 10.
double CartItem::serviceChargeAmount(bool discountsEnabled) const {
  const double price = discountsEnabled ? unitPrice - lineDiscount : unitPrice;
  return price * quantity * serviceChargePercent / 100.0;
}

// A saved sale's line words its warranty the same way: one rule for both.
PosSaleItem CartItem::warrantyWording() const {
  // This temporary line carries just these four fields, so a wording rule that came to read
  // another field of PosSaleItem would find its default value here.
  PosSaleItem line;
  line.title = product.name;
  line.saleOptionLabel = saleOptionLabel;
  line.isWarrantyIncluded = isWarrantyIncluded;
  line.warrantyDurationDays = warrantyDurationDays;
  return line;
}

QString CartItem::warrantyPeriodText() const { return warrantyWording().warrantyPeriodText(); }

QString CartItem::displayNameWithWarranty() const { return warrantyWording().displayNameWithWarranty(); }

std::optional<QString> CartItem::soldUnit() const {
  // The weighed flag wins over whatever measurement unit the product has stored.
  if (product.isWeighted) return QStringLiteral("kg");
  return product.measurementUnit;
}

// The line discount is written as it stands, because the discount switch belongs to the cart and
// not to the line.
OrderedJson CartItem::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("id"), id);
  o.insert(QStringLiteral("productId"), product.serverId);
  o.insert(QStringLiteral("productName"), product.name);
  o.insert(QStringLiteral("variantId"), OrderedJson());
  o.insert(QStringLiteral("variantName"), OrderedJson());
  o.insert(QStringLiteral("quantity"), quantity);
  o.insert(QStringLiteral("unitPrice"), unitPrice);
  o.insert(QStringLiteral("lineDiscount"), lineDiscount);
  o.insert(QStringLiteral("isWeighted"), product.isWeighted);
  o.insert(QStringLiteral("measurementUnit"), textOrNull(soldUnit()));
  o.insert(QStringLiteral("pluCode"), textOrNull(product.pluCode));
  o.insert(QStringLiteral("serviceChargePercent"), serviceChargePercent);
  o.insert(QStringLiteral("serialNumbers"), OrderedJson::textArray(serialNumbers));
  o.insert(QStringLiteral("batchId"), textOrNull(batchId));
  o.insert(QStringLiteral("batchNumber"), textOrNull(batchNumber));
  o.insert(QStringLiteral("saleOptionCode"), textOrNull(saleOptionCode));
  o.insert(QStringLiteral("saleOptionLabel"), textOrNull(saleOptionLabel));
  o.insert(QStringLiteral("isWarrantyIncluded"), isWarrantyIncluded);
  o.insert(QStringLiteral("warrantyDurationDays"), warrantyDurationDays);
  return o;
}

OrderedJson CartItem::toBackendJson(bool discountsEnabled) const {
  // One discount value feeds both "lineDiscount" and "total", so the two agree when discounts are
  // off. At a price of 50, a discount of 5 and quantity 3 the total is 135, or 150 with discounts
  // off.
  const double discount = discountsEnabled ? lineDiscount : 0.0;
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("productId"), product.serverId.isEmpty() ? OrderedJson() : OrderedJson(product.serverId));
  o.insert(QStringLiteral("title"), fullDisplayName());
  o.insert(QStringLiteral("quantity"), quantity);
  o.insert(QStringLiteral("unitPrice"), unitPrice);
  o.insert(QStringLiteral("lineDiscount"), discount);
  o.insert(QStringLiteral("isWeighted"), product.isWeighted);
  o.insert(QStringLiteral("measurementUnit"), textOrNull(soldUnit()));
  o.insert(QStringLiteral("pluCode"), textOrNull(product.pluCode));
  o.insert(QStringLiteral("serialNumbers"), OrderedJson::textArray(serialNumbers));
  o.insert(QStringLiteral("trackingMethod"), product.trackingMethod.value_or(QStringLiteral("NONE")));
  o.insert(QStringLiteral("costPrice"), product.costPrice.value_or(0.0));
  o.insert(QStringLiteral("serviceChargePercent"), serviceChargePercent);
  o.insert(QStringLiteral("serviceChargeAmount"), serviceChargeAmount(discountsEnabled));
  o.insert(QStringLiteral("batchId"), textOrNull(batchId));
  // A missing batch number goes out as empty text, unlike the batch id above.
  o.insert(QStringLiteral("batchNumber"), batchNumber.value_or(QString()));
  // These four keys are left out altogether when the line has nothing to say for them, whereas
  // toJson writes them every time.
  if (saleOptionCode) o.insert(QStringLiteral("saleOptionCode"), *saleOptionCode);
  if (saleOptionLabel) o.insert(QStringLiteral("saleOptionLabel"), *saleOptionLabel);
  if (isWarrantyIncluded) o.insert(QStringLiteral("isWarrantyIncluded"), true);
  if (warrantyDurationDays > 0) o.insert(QStringLiteral("warrantyDurationDays"), warrantyDurationDays);
  o.insert(QStringLiteral("barcode"), textOrNull(product.barcode));
  // The service charge is not part of this total; it travels in its own field.
  o.insert(QStringLiteral("total"), (unitPrice - discount) * quantity);
  return o;
}
