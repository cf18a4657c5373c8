/*
 * Drives two checkout cards in real windows: one shows the bill, the other edits the discount on
 * the whole order. The preview is handed a CartState through setCart and is checked by the texts
 * of its rows. The discount card works on the container's cart in both directions: keys and clicks
 * change the cart, and changes made elsewhere appear in the card while its field is unfocused.
 * Both cards get a formatter for amounts, so the tests also check who writes the minus sign. The
 * last test saves screenshots of the cards in the light and dark themes.
 */
#include "features/pos/cart_test_support.h"
#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/providers/pos_focus_controller.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_bill_discount_card.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_bill_preview_card.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/utils/currency_utils.h"
#include "support/widget_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using cart_test::item;

// The currency is passed as LKR, and the expected texts show it as "Rs." in front of the amount.
QString money(double amount) { return CurrencyUtils::format(amount, QStringLiteral("LKR")); }

MoneyFormatter formatter() {
  return [](double amount) { return money(amount); };
}

// A themed window holding a card, with a second field to move the focus to.
struct CardWindow {
  // Declared first because members are initialised in this order and the layout and the field need
  // the window as parent. The window then owns both, so the raw pointers are never deleted here.
  std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
  QVBoxLayout* column = new QVBoxLayout(root.get());
  QLineEdit* elsewhere = new QLineEdit(root.get());

  explicit CardWindow(bool dark = false, QSize size = {520, 640}) {
    // The theme goes on the window before cards are added, so those placed in it later are styled
    // by it.
    AppTheme::apply(root.get(), dark ? AppTheme::darkTheme(root.get()) : AppTheme::lightTheme(root.get()));
    column->addWidget(elsewhere);
    root->resize(size);
  }
  void show() {
    root->show();
    // Keyboard focus needs an active window. Without this wait the hasFocus checks in the fixture
    // could fail depending on timing.
    QApplication::setActiveWindow(root.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(root.get()));
  }
};

// ---------------------------------------------------------------- preview

CartState cartOf(QList<CartItem> items) {
  CartState cart;
  cart.items = std::move(items);
  return cart;
}

// Makes a line directly, without the notifier's pricing, so the discount and service charge are
// just what the test passes. The discount is per unit: 20 on a quantity of 2 takes 40 off the
// line.
CartItem checkoutCardsLine(const PosProduct& product, double quantity, double lineDiscount = 0,
                           double serviceCharge = 0) {
  CartItem l;
  l.id = product.serverId;
  l.product = product;
  l.quantity = quantity;
  l.unitPrice = product.sellingPrice;
  l.lineDiscount = lineDiscount;
  l.serviceChargePercent = serviceCharge;
  return l;
}

// The phone is left out when it repeats the name. That comparison uses the stored name and not the
// text shown: with no name, the phone stands in for it and is also shown as the phone. An empty
// phone is treated like a missing one.
TEST(BillPreviewCard, CustomerLineAndPhone) {
  CardWindow window;
  auto* card = new PosBillPreviewCard(formatter(), QStringLiteral("Rs."), window.root.get());
  window.column->addWidget(card);
  const struct {
    const char* name;
    std::optional<PosCustomer> customer;
    const char* line;
    const char* phone;
  } cases[] = {
      {"no customer", std::nullopt, "Walk-in Customer (Default)", ""},
      {"named with phone", PosCustomer{.name = "Nimal", .phone = QStringLiteral("0771234567")}, "Nimal", "0771234567"},
      {"name equals phone", PosCustomer{.name = "0771234567", .phone = QStringLiteral("0771234567")}, "0771234567", ""},
      {"no name, a phone", PosCustomer{.name = "", .phone = QStringLiteral("0779")}, "0779", "0779"},
      {"no name, no phone", PosCustomer{.name = ""}, "Unnamed Customer", ""},
      {"no name, empty phone", PosCustomer{.name = "", .phone = QString()}, "Unnamed Customer", ""},
  };
  for (const auto& c : cases) {
    CartState cart;
    cart.customer = c.customer;
    // The same card takes all the carts in turn, so a phone left over from the case before would
    // be noticed.
    card->setCart(cart);
    EXPECT_EQ(card->customerText(), c.line) << c.name;
    EXPECT_EQ(card->customerPhoneText(), c.phone) << c.name;
  }
}

TEST(BillPreviewCard, LineCellsWeighedDiscountedAndServiceCharged) {
  CardWindow window;
  auto* card = new PosBillPreviewCard(formatter(), QStringLiteral("Rs."), window.root.get());
  window.column->addWidget(card);
  // Weighted but without a PLU code, so the line is marked SCALE; the cheese below shows its code
  // instead. 1.25 at 1200 comes to 1500.
  PosProduct meat = item("meat", 1200);
  meat.name = QStringLiteral("Beef");
  meat.isWeighted = true;
  PosProduct cheese = item("cheese", 800);
  cheese.name = QStringLiteral("Cheese");
  cheese.isWeighted = true;
  cheese.pluCode = QStringLiteral("0042");
  PosProduct tea = item("tea", 500);
  tea.name = QStringLiteral("Tea");
  CartState cart =
      cartOf({checkoutCardsLine(meat, 1.25), checkoutCardsLine(cheese, 0.5), checkoutCardsLine(tea, 2, 20, 10)});
  card->setCart(cart);

  const QList<QStringList> rows = card->lineRows();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0], (QStringList{"1) Beef\nSCALE", "1.250 kg", "Rs. 1,200.00", "Rs. 1,500.00"}));
  EXPECT_EQ(rows[1], (QStringList{"2) Cheese\nPLU: 0042", "0.500 kg", "Rs. 800.00", "Rs. 400.00"}));
  // The service charge is named under the line and left out of its total.
  EXPECT_EQ(rows[2], (QStringList{"3) Tea\nItem Disc: -Rs. 40.00 (Rs. 20.00/unit)\n+10% Service Charge", "2",
                                  "Rs. 500.00\nRs. 480.00", "Rs. 960.00"}));

  // Discounts off: no chip, no struck price, the full price in the total.
  cart.discountsEnabled = false;
  // The card must be given the cart again, as the change above was made to the test's own copy.
  card->setCart(cart);
  EXPECT_EQ(card->lineRows()[2], (QStringList{"3) Tea\n+10% Service Charge", "2", "Rs. 500.00", "Rs. 1,000.00"}));
  const auto summary = card->summaryRows();
  // The first row is called "Gross Subtotal" when discounts follow it and plain "Subtotal" when
  // there are none.
  EXPECT_EQ(summary.first().first, "Subtotal");
  for (const auto& [label, amount] : summary) EXPECT_FALSE(label.contains("Discount")) << label.toStdString();
}

TEST(BillPreviewCard, SummaryRowsInOrderWithDiscountsAsNegativeAmounts) {
  CardWindow window;
  auto* card = new PosBillPreviewCard(formatter(), QStringLiteral("Rs."), window.root.get());
  window.column->addWidget(card);

  card->setCart(CartState{});
  using Rows = QList<QPair<QString, QString>>;
  // An empty cart still shows its two fixed rows with zero amounts. The optional rows are left out
  // instead of being shown as zero.
  EXPECT_EQ(card->summaryRows(), (Rows{{"Subtotal", "Rs. 0.00"}, {"Total Order Value", "Rs. 0.00"}}));
  EXPECT_TRUE(card->lineRows().isEmpty());

  PosProduct tea = item("tea", 500);
  CartState cart = cartOf({checkoutCardsLine(tea, 2, 20, 10)});
  cart.discountAmount = 60;
  cart.taxRate = 7.5;
  card->setCart(cart);
  // 1000 gross, 40 off the lines, 60 off the order; service 10 % of 960 = 96;
  // tax 7.5 % of (960 - 60 + 96) = 74.70.
  EXPECT_EQ(card->summaryRows(), (Rows{{"Gross Subtotal", "Rs. 1,000.00"},
                                       {"Item Discounts", "-Rs. 40.00"},
                                       {"Order Discount", "-Rs. 60.00"},
                                       {"Total Discounts", "-Rs. 100.00"},
                                       {"Service Charge", "Rs. 96.00"},
                                       {"Tax (7.5%)", "Rs. 74.70"},
                                       {"Total Order Value", "Rs. 1,070.70"}}));
}

// The rate is written without trailing zeros: 15 and not 15.00, but 8.25 in full.
TEST(BillPreviewCard, TaxLabelForms) {
  const struct {
    double rate;
    const char* label;
  } cases[] = {{15, "Tax (15%)"}, {7.5, "Tax (7.5%)"}, {8.25, "Tax (8.25%)"}, {0.1, "Tax (0.1%)"}};
  CardWindow window;
  auto* card = new PosBillPreviewCard(formatter(), QStringLiteral("Rs."), window.root.get());
  for (const auto& c : cases) {
    CartState cart = cartOf({checkoutCardsLine(item("a", 100), 1)});
    cart.taxRate = c.rate;
    card->setCart(cart);
    const auto rows = card->summaryRows();
    ASSERT_GE(rows.size(), 3);
    // The tax row stands directly before the total, hence second from the end.
    EXPECT_EQ(rows[rows.size() - 2].first, c.label);
  }
  // A rate of 0 shows no tax row.
  card->setCart(cartOf({checkoutCardsLine(item("a", 100), 1)}));
  for (const auto& [label, amount] : card->summaryRows()) EXPECT_FALSE(label.startsWith("Tax")) << label.toStdString();
}

// ---------------------------------------------------------------- discount

struct BillDiscountCardTest : ::testing::Test {
  // Declared before the window so that it is destroyed after it. The card lives in the window and
  // is tied to providers of this container, which must still exist when the card goes.
  ProviderContainer container;
  CartNotifier& cart = container.read(cartNotifierProvider);
  CardWindow window;
  PosBillDiscountCard* card = nullptr;

  // Not part of the set-up because some tests change the cart first: the card takes its mode and
  // text from the cart when it is made.
  void open() {
    card = new PosBillDiscountCard(container, QStringLiteral("Rs."), formatter(), window.root.get());
    window.column->addWidget(card);
    window.show();
  }
  // One unit at the wanted price, so the subtotal equals the argument.
  void fill(double subtotal) { cart.addProduct(item("a", subtotal)); }
  // Types at the cursor without clearing what is there. An empty text merely moves the focus to
  // the field, which one test uses. A failed ASSERT leaves this helper but not the test that
  // called it.
  void type(const QString& text) {
    card->field()->setFocus();
    ASSERT_TRUE(card->field()->hasFocus());
    QTest::keyClicks(card->field(), text);
  }
  // Moves the focus to the spare field, as the card reacts to losing focus and needs somewhere for
  // it to go.
  void blur() {
    window.elsewhere->setFocus();
    ASSERT_FALSE(card->field()->hasFocus());
  }
  // Requires the button to be visible, so a test can't press a chip that the user wouldn't see in
  // the current mode.
  void click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
  }
};

TEST_F(BillDiscountCardTest, FixedAmountAboveTheSubtotalIsCappedAndSaysSo) {
  fill(3000);
  open();
  // The discount follows the keys without Enter or a change of focus. Once 5000 exceeds the
  // subtotal, the cart holds 3000 while the field keeps the typed text.
  type("5000");
  EXPECT_DOUBLE_EQ(cart.state().discountAmount, 3000);
  EXPECT_DOUBLE_EQ(cart.state().orderDiscount(), 3000);
  EXPECT_EQ(card->appliedChipText(), "-Rs. 3,000.00");
  EXPECT_EQ(card->noteText(), "Discount capped at subtotal (Rs. 3,000.00)");
  EXPECT_EQ(card->field()->text(), "5000");  // what was typed stays

  // Works because the text was not rewritten to the cap: removing a digit from 5000 gives 500,
  // where 3000 would have become 300.
  QTest::keyClick(card->field(), Qt::Key_Backspace);  // 500
  EXPECT_DOUBLE_EQ(cart.state().discountAmount, 500);
  EXPECT_EQ(card->noteText(), "Saving Rs. 500.00 on total bill");
}

TEST_F(BillDiscountCardTest, PercentAboveAHundredAppliesAllAndKeepsTheTypedText) {
  fill(3000);
  open();
  click(card->percentModeButton());
  ASSERT_TRUE(card->percentMode());
  type("150");
  EXPECT_DOUBLE_EQ(cart.state().discountPercent, 100);
  EXPECT_DOUBLE_EQ(cart.state().orderDiscount(), 3000);
  // Losing focus is when the card catches up with the cart. The cart says 100 and the field 150,
  // and the typed text must still survive.
  blur();
  EXPECT_EQ(card->field()->text(), "150");
  EXPECT_TRUE(card->percentMode());
  EXPECT_EQ(card->noteText(), "Saving Rs. 3,000.00 on total bill");
}

TEST_F(BillDiscountCardTest, TheFieldTakesAnAmountOnly) {
  fill(3000);
  open();
  // "nan" and "inf" read as numbers to Qt: taken as they are they would wipe
  // out the bill (a NaN total shows as 0) or take all of it. The field never
  // takes them, nor a sign or a comma: what is left of the keys is applied.
  const struct {
    bool percent;
    const char* typed;
    const char* kept;
    double discount;
  } cases[] = {{false, "abc", "10", 10}, {false, "nan", "10", 10}, {false, "inf", "10", 10},
               {true, "nan", "10", 300}, {true, "1,5", "15", 450}, {false, "-5.255", "5.25", 5.25}};
  for (const auto& c : cases) {
    // Some cases ask for the mode that is already active, which leaves the text alone, so the
    // field is also cleared explicitly.
    click(c.percent ? card->percentModeButton() : card->fixedModeButton());
    card->field()->clear();
    type("10");
    // The typed keys replace the selected 10 only if one is accepted. "abc" leaves 10 standing.
    // "1,5" loses its comma and becomes 15, which is 450 of 3000 in percent mode. "-5.255" loses
    // the sign and the third decimal and becomes 5.25.
    card->field()->selectAll();
    QTest::keyClicks(card->field(), c.typed);
    EXPECT_EQ(card->field()->text(), c.kept) << c.typed;
    EXPECT_DOUBLE_EQ(cart.state().orderDiscount(), c.discount) << c.typed;
    EXPECT_DOUBLE_EQ(cart.state().grandTotal(), 3000 - c.discount) << c.typed;
  }
}

TEST_F(BillDiscountCardTest, DiscountsReachTheFormatterAsNegativeAmounts) {
  // A formatter that shows the sign its own way: the cards must not write one.
  const MoneyFormatter signed_ = [](double amount) {
    // Adds a word instead of a minus sign. A card that wrote its own sign or turned the amount
    // positive first would show up in the texts below.
    return (amount < 0 ? QStringLiteral("minus ") : QString()) + CurrencyUtils::formatNumber(std::abs(amount));
  };
  PosProduct tea = item("tea", 500);
  tea.cashDiscount = 20;
  cart.addProduct(tea, {.qty = 2});
  card = new PosBillDiscountCard(container, QStringLiteral("Rs."), signed_, window.root.get());
  window.column->addWidget(card);
  window.show();
  type("60");
  EXPECT_EQ(card->appliedChipText(), "minus 60.00");
  // The saving is passed as a positive amount, unlike the chip above, because the sentence already
  // says that it is a reduction.
  EXPECT_EQ(card->noteText(), "Saving 60.00 on total bill");

  auto* preview = new PosBillPreviewCard(signed_, QStringLiteral("Rs."), window.root.get());
  preview->setCart(cart.state());
  // Two units with 20 off each: the line shows 40 as negative, while the amount per unit in
  // brackets is positive.
  EXPECT_EQ(preview->lineRows()[0][0], "1) Item tea\nItem Disc: minus 40.00 (20.00/unit)");
  const auto rows = preview->summaryRows();
  EXPECT_EQ(rows[1], (QPair<QString, QString>{"Item Discounts", "minus 40.00"}));
  EXPECT_EQ(rows[2], (QPair<QString, QString>{"Order Discount", "minus 60.00"}));
  EXPECT_EQ(rows[3], (QPair<QString, QString>{"Total Discounts", "minus 100.00"}));
}

TEST_F(BillDiscountCardTest, PresetChipsClearChipAndModeSwitch) {
  fill(3000);
  open();
  // The mode switch and the chips take no keyboard focus.
  for (QAbstractButton* b : {card->fixedModeButton(), card->percentModeButton(), card->clearChip()})
    EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
  // Only the percentages on offer have a chip; others give null, so callers must check before
  // using the result.
  EXPECT_EQ(card->presetChip(7), nullptr);

  click(card->percentModeButton());
  EXPECT_EQ(card->presetChip(10)->focusPolicy(), Qt::NoFocus);
  // Nothing is applied yet, so there is nothing to clear and the chip stays hidden.
  EXPECT_FALSE(card->clearChip()->isVisible());
  click(card->presetChip(10));
  EXPECT_EQ(card->field()->text(), "10");
  EXPECT_DOUBLE_EQ(cart.state().discountPercent, 10);
  EXPECT_EQ(card->appliedChipText(), "-Rs. 300.00");
  EXPECT_TRUE(card->presetChip(10)->property("highlighted").toBool());
  EXPECT_FALSE(card->presetChip(5)->property("highlighted").toBool());

  // Clearing empties the field, the chip text and the note and removes the discount, but keeps
  // percent mode.
  click(card->clearChip());
  EXPECT_EQ(card->field()->text(), "");
  EXPECT_DOUBLE_EQ(cart.state().orderDiscount(), 0);
  EXPECT_TRUE(card->percentMode());
  EXPECT_EQ(card->appliedChipText(), "");
  EXPECT_EQ(card->noteText(), "");

  // Switching the mode with 10 % applied removes it and empties the field.
  click(card->presetChip(10));
  // The number isn't carried over: 10 percent would otherwise turn into a fixed amount of 10, a
  // quite different discount.
  click(card->fixedModeButton());
  EXPECT_FALSE(card->percentMode());
  EXPECT_EQ(card->field()->text(), "");
  EXPECT_DOUBLE_EQ(cart.state().discountPercent, 0);
  EXPECT_DOUBLE_EQ(cart.state().orderDiscount(), 0);
  // Choosing the active mode again does nothing.
  type("250");
  click(card->fixedModeButton());
  EXPECT_EQ(card->field()->text(), "250");
  EXPECT_DOUBLE_EQ(cart.state().discountAmount, 250);
}

TEST_F(BillDiscountCardTest, OpensFromTheCartAndFollowsOutsideChangesOnlyWhileUnfocused) {
  fill(3000);
  // Set before the card is made, so the card has to open in percent mode by itself. A fraction is
  // shown with two decimals, 12.50, while whole numbers such as 400 and 20 have none.
  cart.setDiscountPercent(12.5);
  open();
  EXPECT_TRUE(card->percentMode());
  EXPECT_EQ(card->field()->text(), "12.50");

  // Another part of the system sets a fixed amount: unfocused, the card follows.
  cart.setDiscountAmount(400);
  EXPECT_FALSE(card->percentMode());
  EXPECT_EQ(card->field()->text(), "400");

  // Focused, the field is left alone until the focus leaves.
  type("");
  // The outside change reaches the cart at once, but the card keeps its mode and text so that
  // nothing is overwritten under the user's hands. Leaving the field brings both up to date.
  cart.setDiscountPercent(20);
  EXPECT_EQ(card->field()->text(), "400");
  EXPECT_FALSE(card->percentMode());
  blur();
  EXPECT_TRUE(card->percentMode());
  EXPECT_EQ(card->field()->text(), "20");

  // The F3 path: the field is the discount target of the focus ring.
  PosFocusController& focus = container.read(posFocusControllerProvider);
  EXPECT_EQ(focus.target(PosFocusTarget::discount), card->field());
  focus.focusDiscount();
  EXPECT_TRUE(card->field()->hasFocus());
  // The card takes its field out of the focus controller when destroyed, or F3 would reach a dead
  // widget. Deleting it by hand is allowed, since a QWidget removes itself from its parent.
  delete card;
  EXPECT_EQ(focus.target(PosFocusTarget::discount), nullptr);
}

TEST(CartDiscountSlice, EqualityTreatsNotANumberAsUnequal) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const CartDiscountState a{100, 10, 0, 1000};
  EXPECT_EQ(a, (CartDiscountState{100, 10, 0, 1000}));
  EXPECT_EQ(qHash(a), qHash(CartDiscountState{100, 10, 0, 1000}));
  EXPECT_NE(a, (CartDiscountState{100, 10, 0, 999}));
  const CartDiscountState odd{nan, 0, 0, 0};
  // A state holding NaN is unequal even to itself, as with plain doubles, so a comparison of old
  // and new state never treats it as unchanged.
  EXPECT_FALSE(odd == odd);
  // 0.0 and -0.0 compare equal, so they must hash alike or a hash lookup could miss an equal key.
  EXPECT_EQ(qHash(CartDiscountState{0.0, 0, 0, 0}), qHash(CartDiscountState{-0.0, 0, 0, 0}));
}

// ---------------------------------------------------------------- screenshots

TEST(CheckoutCardsScreenshots, BothCardsFilledLightAndDark) {
  for (const bool dark : {false, true}) {
    // Made anew for each theme, so the dark run starts with an empty cart. It also stands before
    // the window, which is destroyed first.
    ProviderContainer container;
    CartNotifier& cart = container.read(cartNotifierProvider);
    PosProduct meat = item("meat", 1200);
    meat.name = QStringLiteral("Beef Tenderloin");
    meat.isWeighted = true;
    PosProduct rice = item("rice", 450);
    rice.name = QStringLiteral("Basmati Rice 5 kg Family Pack With A Rather Long Name");
    PosProduct tea = item("tea", 500);
    tea.name = QStringLiteral("Ceylon Tea");
    tea.hasServiceCharge = true;
    tea.serviceChargePercentage = 10;
    tea.cashDiscount = 20;
    tea.cashDiscountType = QStringLiteral("fixed");
    cart.addProduct(meat, {.qty = 1.25});
    cart.addProduct(rice, {.qty = 3});
    cart.addProduct(tea, {.qty = 2});
    cart.setTaxRate(8.25);
    cart.setCustomer(PosCustomer{.name = "Nimal Perera", .phone = QStringLiteral("0771234567")});

    CardWindow window(dark, {1100, 760});
    auto* row = new QHBoxLayout;
    window.column->addLayout(row);
    // Made before they are placed, as the checkout page and the payment panel
    // make them: they take the theme of the window they are shown in.
    auto* preview = new PosBillPreviewCard(formatter(), QStringLiteral("Rs."));
    auto* discount = new PosBillDiscountCard(container, QStringLiteral("Rs."), formatter());
    // Adding the cards to the layout gives them their parent. They had none until now, so the
    // window owns them from here on.
    row->addWidget(preview, 7);
    row->addWidget(discount, 4, Qt::AlignTop);
    window.show();
    for (QWidget* card : {static_cast<QWidget*>(preview), static_cast<QWidget*>(discount)}) {
      for (QLabel* label : card->findChildren<QLabel*>()) {
        // Checks the two titles only, as other labels may have colours of their own. A title that
        // kept the colours it was created with would fail in one of the themes.
        if (label->text() != "Bill Discount" && label->text() != "Order Summary") continue;
        EXPECT_EQ(label->palette().color(QPalette::WindowText), AppTextStyles::bodyLarge(dark).color)
            << label->text().toStdString() << (dark ? " dark" : " light");
      }
    }
    QTest::mouseClick(discount->percentModeButton(), Qt::LeftButton);
    QTest::mouseClick(discount->presetChip(10), Qt::LeftButton);
    // The discount card wrote the 10 % into the cart itself, but the preview doesn't watch the
    // cart and has to be given the new state.
    preview->setCart(cart.state());
    // Lets pending layout and paint events run, so the screenshot shows the final rows.
    QApplication::processEvents();
    ASSERT_EQ(preview->lineRows().size(), 3);
    testui::saveScreenshot(window.root.get(), QStringLiteral("checkout_cards_%1").arg(dark ? "dark" : "light"));

    // Fixed mode, capped, with the field focused.
    QTest::mouseClick(discount->fixedModeButton(), Qt::LeftButton);
    discount->field()->setFocus();
    // Far above the subtotal of 1500 + 1350 + 960 = 3810, so the note about the cap is in the
    // picture. The switch to fixed mode has already emptied the field, so these digits stand
    // alone.
    QTest::keyClicks(discount->field(), "99999");
    preview->setCart(cart.state());
    QApplication::processEvents();
    testui::saveScreenshot(window.root.get(), QStringLiteral("checkout_cards_capped_%1").arg(dark ? "dark" : "light"));

    // Narrow: the long name wraps and the rows grow with it.
    CardWindow narrow(dark, {380, 900});
    auto* small = new PosBillPreviewCard(formatter(), QStringLiteral("Rs."), narrow.root.get());
    narrow.column->addWidget(small);
    small->setCart(cart.state());
    narrow.show();
    QApplication::processEvents();
    testui::saveScreenshot(narrow.root.get(), QStringLiteral("checkout_cards_narrow_%1").arg(dark ? "dark" : "light"));
  }
}

}  // namespace
