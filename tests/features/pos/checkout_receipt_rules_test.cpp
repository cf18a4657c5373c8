/*
 * Checks how sale details are gathered into receipt arguments and which rules decide whether a
 * cart can be checked out. The receipt tests pass a business profile, an optional branch, a
 * cashier name and a cart through ReceiptArguments::forSale, then read the resulting fields. The
 * checkout tests call free functions that judge the tender, format an amount and apply number pad
 * keys. The cases are tables, with the case name or input added to most failure messages.
 */
#include "features/business/data/models/business_model.h"
#include "features/pos/domain/services/checkout_rules.h"
#include "features/pos/domain/services/pos_receipt_output.h"

#include <gtest/gtest.h>

namespace {

// Only the phone and address vary between cases. The other fields are fixed because the tests
// compare them with the same literals.
BusinessModel checkoutReceiptRulesBusiness(const char* phone, const char* address) {
  BusinessModel b;
  b.businessName = QStringLiteral("Demo Shop");
  b.phone = QString::fromUtf8(phone);
  b.address = QString::fromUtf8(address);
  b.taxNumber = QStringLiteral("TIN-9");
  b.logoUrl = QStringLiteral("https://cdn.example/logo.png");
  // Filled in on purpose: with an empty value, the later check that the terms are absent would
  // pass even if they were copied.
  b.termsAndConditions = QStringLiteral("All payments should be made within 14 days.");
  return b;
}

LocationModel branch(const char* name, const char* phone, const char* address) {
  LocationModel l;
  l.id = QStringLiteral("L1");
  l.name = QString::fromUtf8(name);
  l.phone = QString::fromUtf8(phone);
  l.address = QString::fromUtf8(address);
  return l;
}

// With several branches, the trimmed branch and business phones are joined as "0112 / 0771", and
// equal ones appear once. The branch address comes first, with the business address used when it
// is empty. With a single branch the business values win, and the branch ones step in only when
// those are blank, so " " gives way to "0112". Addresses keep their outer spaces, as " Main St "
// shows.
TEST(ReceiptArgumentsTest, BranchPhoneAndAddressFollowTheMultiBranchSetting) {
  const struct {
    const char* name;
    bool multiBranch;
    const char* branchPhone;
    const char* businessPhone;
    const char* branchAddress;
    const char* businessAddress;
    const char* phone;
    const char* address;
    bool branchNamed;
  } cases[] = {
      {"two phones", true, " 0112 ", "0771", "Kandy Rd", "Main St", "0112 / 0771", "Kandy Rd", true},
      {"the same phone", true, "0771", "0771 ", "", " Main St ", "0771", " Main St ", true},
      {"no branch phone", true, "", "0771", "", "", "0771", "", true},
      {"single branch", false, "0112", "0771", "Kandy Rd", "Main St", "0771", "Main St", false},
      {"single branch without business phone", false, "0112", " ", "Kandy Rd", "  ", "0112", "Kandy Rd", false},
  };
  for (const auto& c : cases) {
    const BusinessModel b = checkoutReceiptRulesBusiness(c.businessPhone, c.businessAddress);
    CartState cart;
    cart.amountTendered = 700;
    // The branch name is passed with spaces around it, so the expected "Kandy" also proves that it
    // is trimmed.
    const ReceiptArguments a = ReceiptArguments::forSale(&b, branch(" Kandy ", c.branchPhone, c.branchAddress),
                                                         c.multiBranch, QStringLiteral("Nimal Perera"), cart,
                                                         QStringLiteral("Rs."), QStringLiteral("POS-0042"));
    EXPECT_EQ(a.phone, QString::fromUtf8(c.phone)) << c.name;
    EXPECT_EQ(a.address, QString::fromUtf8(c.address)) << c.name;
    EXPECT_EQ(a.branchName.has_value(), c.branchNamed) << c.name;
    if (c.branchNamed) {
      EXPECT_EQ(*a.branchName, "Kandy") << c.name;
    }
    EXPECT_EQ(a.storeName, "Demo Shop");
    EXPECT_EQ(a.cashierName, "Nimal Perera");
    EXPECT_EQ(a.saleNumber, "POS-0042");
    EXPECT_EQ(a.taxNumber, "TIN-9");
    EXPECT_EQ(a.logoUrl, "https://cdn.example/logo.png");
    EXPECT_DOUBLE_EQ(a.cart.amountTendered, 700);
    // The invoice terms stay off the receipt.
    EXPECT_FALSE(a.termsAndConditions) << c.name;
  }
}

TEST(ReceiptArgumentsTest, NoProfileAndNoUserGiveTheDefaults) {
  // The multi-branch flag is true here, so the missing branch name comes from the absent location
  // and not from the setting.
  const ReceiptArguments a = ReceiptArguments::forSale(nullptr, std::nullopt, true, std::nullopt, CartState{},
                                                       QStringLiteral("Rs."), QString());
  EXPECT_EQ(a.storeName, "Kavori Store");
  EXPECT_EQ(a.cashierName, "Cashier");
  EXPECT_FALSE(a.branchName);
  EXPECT_TRUE(a.phone.isEmpty());
  EXPECT_TRUE(a.address.isEmpty());
  EXPECT_FALSE(a.settings);
}

// Cash must reach the total rounded to cents, so 100.05 is enough for 3 x 33.35 while 100.04 is
// refused. Card and credit pass with a tender of 0.
TEST(CheckoutRulesTest, TheTenderCoversTheTotalAsShown) {
  CartItem line;
  line.id = QStringLiteral("l1");
  line.product.serverId = QStringLiteral("p1");
  line.unitPrice = 33.35;
  line.quantity = 3;
  CartState cart;
  cart.items = {line};
  // In binary floating point the product lands just above 100.05. Without that excess, the first
  // case could not tell a rounded comparison from a raw one.
  ASSERT_GT(cart.grandTotal(), 100.05);
  const struct {
    const char* method;
    double tender;
    bool allowed;
  } cases[] = {{"cash", 100.05, true}, {"cash", 100.04, false}, {"cash", 0, false},
               {"card", 0, true},      {"credit", 0, true},     {"cash", 150, true}};
  for (const auto& c : cases) {
    cart.paymentMethod = QString::fromLatin1(c.method);
    cart.amountTendered = c.tender;
    EXPECT_EQ(checkout_rules::canCheckout(cart), c.allowed) << c.method << " " << c.tender;
  }
  // Card needs no tender, so a refusal here can only come from the cart having no items.
  CartState empty;
  empty.paymentMethod = QStringLiteral("card");
  EXPECT_FALSE(checkout_rules::canCheckout(empty));
}

// Zero becomes empty text, whole amounts lose their decimals and others get two. 0.125 is exact in
// binary, so "0.13" shows that a true tie rounds up. On the pad, a point typed first becomes "0.",
// a second point is ignored, and digits are appended without moving the commas.
TEST(CheckoutRulesTest, AmountTextAndNumberPadKeys) {
  const struct {
    double amount;
    const char* text;
  } amounts[] = {{0, ""}, {1500, "1500"}, {1234.5, "1234.50"}, {0.125, "0.13"}, {2500, "2500"}};
  for (const auto& a : amounts) EXPECT_EQ(checkout_rules::amountText(a.amount), a.text) << a.amount;

  const QString backspace = QStringLiteral("\u232B");
  const struct {
    const char* before;
    QString key;
    const char* after;
  } keys[] = {{"", ".", "0."},        {"0.", ".", "0."},        {"", backspace, ""},
              {"12", backspace, "1"}, {"1,234", "5", "1,2345"}, {"12.5", "0", "12.50"}};
  for (const auto& k : keys) {
    EXPECT_EQ(checkout_rules::applyNumPadKey(QString::fromUtf8(k.before), k.key), QString::fromUtf8(k.after))
        << k.before << " + " << k.key.toStdString();
  }
}

}  // namespace
