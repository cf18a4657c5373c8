/*
 * Checks the money arithmetic of the cart, the wording of its lines and the JSON written for lines
 * and customers. The totals cases run small build functions against a CartNotifier from a fresh
 * ProviderContainer and read the results back from its state, so product pricing, discounts,
 * service charge, tax and change are tested as one chain. The line and customer cases skip the
 * notifier: they fill plain values by hand and compare texts, key lists and amounts. Key lists are
 * compared in order, so moving a key fails a test just as dropping one does.
 */
#include "features/pos/domain/models/cart_state.h"

#include "features/pos/presentation/providers/cart_notifier.h"

#include "core/providers/provider.h"
#include "core/utils/currency_utils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <functional>

namespace {

PosProduct plainItem(const QString& id, double price) {
  PosProduct p;
  p.serverId = id;
  p.name = id;
  p.sellingPrice = price;
  p.cashDiscount = 0;
  p.discount = 0;
  return p;
}

// Takes the product by value and returns the changed copy, so these helpers nest:
// withService(withCash(plainItem(...))) builds one product without touching a shared one.
PosProduct withCash(PosProduct p, double amount, const char* type) {
  p.cashDiscount = amount;
  p.cashDiscountType = QString::fromLatin1(type);
  return p;
}

PosProduct withCard(PosProduct p, double amount, const char* type) {
  p.cardDiscount = amount;
  p.cardDiscountType = QString::fromLatin1(type);
  return p;
}

PosProduct withService(PosProduct p, double percent) {
  p.hasServiceCharge = true;
  p.serviceChargePercentage = percent;
  return p;
}

// One cart and the totals expected from it. The numbers follow the order of the fields, so a new
// column must be added at the same place in each row.
struct TotalsRow {
  const char* name;
  std::function<void(CartNotifier&)> build;
  double subtotal, lineDiscounts, orderDiscount, service, tax, grandTotal, change;
};

// Worked through: 5 % off 1000 leaves 950, times 1.5 is 1425 with 75 taken off the line. Service
// is 10 % of 1425 = 142.5. Tax is 15 % of (1425 - 100 + 142.5) = 220.125, the total 1687.625, and
// 2000 tendered gives 312.375 back. It is a named function because two rows build on it.
void row3(CartNotifier& cart) {
  cart.addProduct(withService(withCash(plainItem("A", 1000), 5, "percentage"), 10), {.qty = 1.5});
  cart.setDiscountAmount(100);
  cart.setTaxRate(15);
  cart.setAmountTendered(2000);
}

TEST(CartTotals, TableOfCarts) {
  const std::vector<TotalsRow> rows{
      {"cash 10 fixed", [](CartNotifier& c) { c.addProduct(withCash(plainItem("A", 100), 10, "fixed"), {.qty = 2}); },
       180, 20, 0, 0, 0, 180, 0},
      {"card 10 percent, order 10 percent, tax 8",
       [](CartNotifier& c) {
         // The method is chosen before the product is added, so the row doesn't rest on lines
         // being repriced later. 250 less 10 % is 225, the order discount takes 22.5, and 8 % tax
         // on the remaining 202.5 is 16.2.
         c.setPaymentMethod(QStringLiteral("card"));
         c.addProduct(withCard(plainItem("A", 250), 10, "percentage"));
         c.setDiscountPercent(10);
         c.setTaxRate(8);
       },
       225, 25, 22.5, 0, 16.2, 218.7, 0},
      {"cash 5 percent, service 10, order 100, tax 15, tender 2000", row3, 1425, 75, 100, 142.5, 220.125, 1687.625,
       312.375},
      // Discounts off: the service charge is on the full price (no discount was given).
      {"row 3 with discounts off",
       [](CartNotifier& c) {
         row3(c);
         // Switched off after both discounts were applied: the line returns to 1500 and the order
         // discount counts as 0, so tax is 15 % of (1500 + 150) = 247.5.
         c.setDiscountsEnabled(false);
       },
       1500, 0, 0, 150, 247.5, 1897.5, 102.5},
      // The order discount set on 320 stays within the subtotal once a line goes.
      {"order discount above the subtotal after a removal",
       [](CartNotifier& c) {
         c.addProduct(plainItem("A", 200));
         c.addProduct(withService(plainItem("B", 120), 10));
         c.setDiscountAmount(500);
         // The amount is capped when it is set: 500 asked for against 200 + 120 is stored as 320.
         EXPECT_EQ(c.state().discountAmount, 320);
         // The last item is the 200 line, as the newest line stands first. The remaining 120 caps
         // the discount again, yet the service charge stays 10 % of the undiscounted 120. Tax is
         // then 10 % of 12 and the total 13.2.
         c.removeItem(c.state().items.last().id);
         c.setTaxRate(10);
       },
       120, 0, 120, 12, 1.2, 13.2, 0},
      {"scale 1.25 kg", [](CartNotifier& c) { c.addProduct(plainItem("W", 1234.5), {.qty = 1.25}); }, 1543.125, 0, 0, 0,
       0, 1543.125, 0},
      {"card fixed 300 at 250",
       [](CartNotifier& c) {
         c.setPaymentMethod(QStringLiteral("card"));
         // A fixed discount can't push a price below zero: 300 is cut to 250 per unit, so two
         // units show 500 of line discount and a subtotal of 0.
         c.addProduct(withCard(plainItem("A", 250), 300, "fixed"), {.qty = 2});
       },
       0, 500, 0, 0, 0, 0, 0},
  };
  for (const TotalsRow& row : rows) {
    SCOPED_TRACE(row.name);
    // A new container for each row gives it an empty cart, so payment method, tax rate and
    // discounts don't carry over from the row before.
    ProviderContainer container;
    CartNotifier& cart = container.read(cartNotifierProvider);
    row.build(cart);
    const CartState& s = cart.state();
    // Compared with a tolerance, since percentages of doubles seldom land on the exact decimal
    // written in the table.
    EXPECT_NEAR(s.subtotal(), row.subtotal, 1e-9);
    EXPECT_NEAR(s.totalLineDiscounts(), row.lineDiscounts, 1e-9);
    EXPECT_NEAR(s.orderDiscount(), row.orderDiscount, 1e-9);
    EXPECT_NEAR(s.totalServiceCharge(), row.service, 1e-9);
    EXPECT_NEAR(s.taxAmount(), row.tax, 1e-9);
    EXPECT_NEAR(s.grandTotal(), row.grandTotal, 1e-9);
    EXPECT_NEAR(s.change(), row.change, 1e-9);
    EXPECT_NEAR(s.totalDiscount(), row.lineDiscounts + row.orderDiscount, 1e-9);
  }
  ProviderContainer container;
  CartNotifier& cart = container.read(cartNotifierProvider);
  // The state keeps 1543.125 unrounded and rounding happens in the formatter, where the half cent
  // goes up to .13.
  cart.addProduct(plainItem("W", 1234.5), {.qty = 1.25});
  EXPECT_EQ(CurrencyUtils::formatCurrency(cart.state().grandTotal(), QStringLiteral("Rs.")), "Rs. 1,543.13");
}

TEST(CartTotals, EmptyCartAndCopyWith) {
  CartState empty;
  // With nothing to pay, the whole tendered amount is change. The table rows without a tender show
  // the other end: change stays at 0 instead of going negative.
  empty.amountTendered = 50;
  EXPECT_EQ(empty.grandTotal(), 0);
  EXPECT_EQ(empty.change(), 50);
  EXPECT_EQ(empty.paymentMethod, "cash");
  EXPECT_FALSE(empty.isEditing());

  PosCustomer buyer;
  buyer.serverId = QStringLiteral("c1");
  const CartState withBuyer = empty.copyWith({.customer = buyer});
  EXPECT_TRUE(withBuyer.customer);
  // Clearing wins over a customer passed in the same call. The source passed as SAFE reads back as
  // TILL from this copy.
  const CartState cleared = withBuyer.copyWith({.customer = buyer, .clearCustomer = true, .cashSource = "SAFE"});
  EXPECT_FALSE(cleared.customer);
  EXPECT_EQ(cleared.cashSource, "TILL");
  EXPECT_EQ(withBuyer.copyWith({.bankAccountId = std::nullopt}).bankAccountId, std::nullopt);
}

// Builds a line without a notifier. A null label leaves the sale option label unset, which is a
// different case from a label that is present but says nothing about a warranty.
CartItem line(double quantity, int days = 0, const char* label = nullptr, bool included = false) {
  CartItem l;
  l.product.name = QStringLiteral("Phone");
  l.quantity = quantity;
  l.warrantyDurationDays = days;
  if (label) l.saleOptionLabel = QString::fromUtf8(label);
  l.isWarrantyIncluded = included;
  return l;
}

TEST(CartItemTest, QuantityTextSerialsAndWarrantyWording) {
  // Whole quantities print without decimals, others with exactly three, so 1.5 becomes 1.500.
  EXPECT_EQ(line(2.0).formattedQuantity(), "2");
  EXPECT_EQ(line(0.125).formattedQuantity(), "0.125");
  EXPECT_EQ(line(1.5).formattedQuantity(), "1.500");
  EXPECT_EQ(CartItem::roundQuantity(2.34567), 2.346);
  // Halves go away from zero on the negative side too: -2.3455 becomes -2.346, not -2.345.
  EXPECT_EQ(CartItem::roundQuantity(-2.3455), -2.346);

  // The quantity is cut, not rounded, before it is compared with the serials: 2.7 needs two of
  // them, and one is too few.
  CartItem serial = line(2.7);
  serial.product.trackingMethod = QStringLiteral("SERIALIZED");
  serial.serialNumbers = {"S1", "S2"};
  EXPECT_TRUE(serial.hasValidSerials());
  serial.serialNumbers = {"S1"};
  EXPECT_FALSE(serial.hasValidSerials());

  // Days turn into years only when they divide evenly by 365: 730 gives 2 Years, while 400 stays
  // in days. With 0 days the included flag decides between a general wording and an empty text.
  EXPECT_EQ(line(1, 730).warrantyPeriodText(), "2 Years Warranty");
  EXPECT_EQ(line(1, 365).warrantyPeriodText(), "1 Year Warranty");
  EXPECT_EQ(line(1, 400).warrantyPeriodText(), "400 Days Warranty");
  EXPECT_EQ(line(1, 0, "Standard", true).warrantyPeriodText(), "Warranty Included");
  EXPECT_EQ(line(1, 0, "Standard", false).warrantyPeriodText(), "");
  // A label that already reads as a period is used as it stands, although 180 days are set. The
  // label in the next check is passed over and the text comes from the 365 days.
  EXPECT_EQ(line(1, 180, "6 Months Warranty").warrantyPeriodText(), "6 Months Warranty");
  EXPECT_EQ(line(1, 365, "With Warranty (1Y)").warrantyPeriodText(), "1 Year Warranty");

  CartItem charger = line(1, 365);
  charger.product.name = QStringLiteral("Charger (No Warranty)");
  // The old bracketed remark is replaced, not followed by a second one. A name that already states
  // the warranty is left as it is.
  EXPECT_EQ(charger.displayNameWithWarranty(), "Charger (1 Year Warranty)");
  charger.product.name = QStringLiteral("Phone 1 year warranty");
  EXPECT_EQ(charger.fullDisplayName(), "Phone 1 year warranty");
  // Without a warranty the remark is removed whatever its case or inner spacing, together with the
  // blanks before it.
  charger.warrantyDurationDays = 0;
  charger.product.name = QStringLiteral("Cable  (without   WARRANTY)");
  EXPECT_EQ(charger.fullDisplayName(), "Cable");
}

QStringList keysOf(const OrderedJson& json) { return json.keys(); }

TEST(CartItemTest, HeldAndSaleLineForms) {
  CartItem l;
  l.id = QStringLiteral("line-1");
  l.product.serverId = QStringLiteral("p1");
  l.product.name = QStringLiteral("Rice");
  // Weighted with a unit of "g" on purpose: the held form below must still say "kg".
  l.product.isWeighted = true;
  l.product.measurementUnit = QStringLiteral("g");
  l.product.barcode = QStringLiteral("479");
  l.quantity = 2;
  l.unitPrice = 100;
  l.lineDiscount = 10;
  l.serviceChargePercent = 10;

  const OrderedJson held = l.toJson();
  EXPECT_EQ(keysOf(held),
            (QStringList{"id", "productId", "productName", "variantId", "variantName", "quantity", "unitPrice",
                         "lineDiscount", "isWeighted", "measurementUnit", "pluCode", "serviceChargePercent",
                         "serialNumbers", "batchId", "batchNumber", "saleOptionCode", "saleOptionLabel",
                         "isWarrantyIncluded", "warrantyDurationDays"}));
  EXPECT_EQ(held.value("measurementUnit").toString(), "kg");
  // A missing variant is written as null and its key stays, so the held form has the same keys
  // with or without one.
  EXPECT_TRUE(held.value("variantId").isNull());

  const OrderedJson on = l.toBackendJson(true);
  EXPECT_EQ(keysOf(on),
            (QStringList{"productId", "title", "quantity", "unitPrice", "lineDiscount", "isWeighted", "measurementUnit",
                         "pluCode", "serialNumbers", "trackingMethod", "costPrice", "serviceChargePercent",
                         "serviceChargeAmount", "batchId", "batchNumber", "barcode", "total"}));
  EXPECT_EQ(on.value("trackingMethod").toString(), "NONE");
  EXPECT_EQ(on.value("batchNumber").toString(), "");
  // (100 - 10) * 2 = 180, and 10 % of that is 18. The total stays at 180, as the service charge
  // travels in its own key.
  EXPECT_DOUBLE_EQ(on.value("serviceChargeAmount").toDouble(), 18);
  EXPECT_DOUBLE_EQ(on.value("total").toDouble(), 180);

  // Discounts off: no discount is sent, and none is taken off the service charge.
  const OrderedJson off = l.toBackendJson(false);
  EXPECT_DOUBLE_EQ(off.value("lineDiscount").toDouble(), 0);
  EXPECT_DOUBLE_EQ(off.value("serviceChargeAmount").toDouble(), 20);
  EXPECT_DOUBLE_EQ(off.value("total").toDouble(), 200);

  // An empty product id must be sent as null, not as an empty string. The sale option set next
  // adds four keys that the plain line above doesn't have, and its label is put in brackets after
  // the title.
  l.product.serverId.clear();
  l.saleOptionCode = QStringLiteral("W1");
  l.saleOptionLabel = QStringLiteral("1 Year");
  l.isWarrantyIncluded = true;
  l.warrantyDurationDays = 365;
  const OrderedJson optioned = l.toBackendJson(true);
  EXPECT_TRUE(optioned.value("productId").isNull());
  for (const char* key : {"saleOptionCode", "saleOptionLabel", "isWarrantyIncluded", "warrantyDurationDays"}) {
    EXPECT_TRUE(optioned.contains(QString::fromLatin1(key))) << key;
  }
  EXPECT_EQ(optioned.value("title").toString(), "Rice (1 Year)");
}

TEST(PosCustomerTest, ReadsDefaultsAndWritesEightKeys) {
  // One second is taken off so that a cachedAt filled in with the current time can't fall before
  // this mark through lost fractions of a second.
  const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
  const PosCustomer c = PosCustomer::fromJson(QJsonObject{{"serverId", "c1"}, {"phone", "0771"}});
  EXPECT_EQ(c.name, "");
  EXPECT_EQ(c.phone, "0771");
  EXPECT_FALSE(c.email);
  EXPECT_EQ(c.loyaltyPoints + c.creditLimit + c.outstandingBalance, 0);
  EXPECT_GE(c.cachedAt, before);
  EXPECT_EQ(c.toJson().keys(), (QStringList{"serverId", "name", "phone", "email", "loyaltyPoints", "creditLimit",
                                            "outstandingBalance", "cachedAt"}));
  // Compared in whole seconds, so the round trip doesn't depend on how finely the written time
  // keeps its fractions.
  EXPECT_EQ(PosCustomer::fromJson(c.toJson().toQJson().toObject()).cachedAt.toSecsSinceEpoch(),
            c.cachedAt.toSecsSinceEpoch());
}

}  // namespace
