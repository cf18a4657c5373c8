// The payment panel and the checkout page, driven offscreen against the test back
// end: the tender rules, the note chips and the number pad, the bank account
// box, and the checkout itself from the press to the message, with its failure
// paths and the guards that keep one sale from being recorded twice or with
// lines it never billed.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/providers/auth_state.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/cash_drawer/presentation/providers/drawer_provider.h"
#include "features/cash_drawer/shift_dialog_answers.h"
#include "features/pos/cart_test_support.h"
#include "features/pos/data/models/pos_sale_model.h"
#include "features/pos/domain/services/cash_drawer_service.h"
#include "features/pos/domain/services/pos_receipt_output.h"
#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/providers/checkout_flow.h"
#include "features/pos/presentation/providers/pos_focus_controller.h"
#include "features/pos/presentation/screens/checkout_screen.h"
#include "features/pos/presentation/screens/checkout_summary_panel.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_bill_discount_card.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_bill_preview_card.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_calculations_card.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_cash_note_chip.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_cash_received_text_field.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_change_breakdown_card.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_number_pad.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_payment_method_button.h"

#include "core/providers/clock_provider.h"
#include "core/providers/detached_task.h"
#include "core/providers/plugin_registry_provider.h"
#include "core/routes/app_router.h"
#include "core/storage/preferences.h"
#include "pos_screen_test_support.h"
#include "session/providers/branch_context_provider.h"
#include "support/fake_plugins.h"
#include "support/manual_clock.h"
#include "support/pos_sales_server.h"
#include "support/reply_gate.h"
#include "support/router_window.h"
#include "support/task_result.h"
#include "support/test_auth.h"
#include "support/text_audit.h"
#include "support/widget_fixture.h"
#include "utils/pdf/pdf_test_tools.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoroFuture>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>

namespace {

// The branch a receipt is built for, as the branch context holds it.
struct PosReceiptBranch {
  // May be empty even when a branch is passed to start(). The context then gets no current
  // location and no list of branches.
  std::optional<LocationModel> location{};
  // Decides by itself whether a receipt names the branch, since the location can be known while
  // this is false.
  bool multiBranch = false;
};

// The name given here is the one the receipt tests expect as the cashier, so a change to it must
// be made there too.
AuthState signedIn() {
  UserModel user;
  user.id = QStringLiteral("u1");
  user.fullName = QStringLiteral("Nimal Perera");
  user.role = QStringLiteral("business_owner");
  return AuthState{.user = user, .status = AuthStatus::authenticated};
}

// With no modules given the shift check is in force. A test that wants to get past it passes
// {"module_cash_drawer": false}. The tax rate is a percentage, as in 7.5 for "Tax (7.5%)", and the
// default 0 keeps the totals equal to the plain sum of the lines.
BusinessModel business(std::optional<QJsonObject> modules = std::nullopt, double taxRate = 0) {
  BusinessModel b;
  b.id = QStringLiteral("b1");
  b.businessName = QStringLiteral("Perera Stores");
  b.currency = QStringLiteral("LKR");
  b.phone = QStringLiteral("0112345678");
  b.address = QStringLiteral("12 Galle Road, Colombo");
  b.defaultTaxRate = taxRate;
  b.modules = std::move(modules);
  return b;
}

using drawer_test::ShiftDialogAnswers;

// A receipt printer that records what it was asked; its print dialog can fail.
class RecordingReceiptOutput final : public PosReceiptOutput {
 public:
  // Records the toast flag and does nothing else. Because openDrawer() adds to the same list, a
  // false entry can come from either method, while a true one comes only from here.
  QCoro::Task<> triggerDrawer(bool showToast) override {
    kicks.push_back(showToast);
    co_return;
  }
  // The sale's kick: silent, and whether the drawer opened.
  QCoro::Task<bool> openDrawer() override {
    // The kick is recorded before the answer is given, so a drawer that stays shut still counts as
    // one that was asked to open.
    kicks.push_back(false);
    co_return !drawerShut;
  }
  // Keeps the arguments so that a test can read what the receipt was built from. The bytes
  // returned are only a marker and not a readable document, so tests that inspect the PDF run with
  // the app's own printer instead.
  QCoro::Task<QByteArray> buildReceipt(ReceiptArguments arguments) override {
    built.push_back(std::move(arguments));
    co_return QByteArrayLiteral("%PDF-1.4 receipt");
  }
  QCoro::Task<> printPdf(QByteArray pdf, QString jobName) override {
    // The probe is read while the print is under way, because the state it looks at may have
    // changed again by the time the test regains control. With no probe set the answer is false.
    suspendedWhilePrinting = suspendedProbe ? suspendedProbe() : false;
    // Noted before the possible failure below, so the list holds attempted prints and not only
    // successful ones.
    jobs << jobName;
    // Thrown inside a coroutine, so the exception reaches the caller where it awaits the task. An
    // empty text means the print succeeds.
    if (!failPrint.isEmpty()) throw std::runtime_error(failPrint.toStdString());
    (void)pdf;
    co_return;
  }
  // One entry for each request to open the drawer, in the order they came. A size of 1 therefore
  // also proves that no second checkout kicked it.
  std::vector<bool> kicks;
  bool drawerShut = false;  // the drawer does not open
  // Grows by one for each receipt built. Tests check the size before they take a reference to an
  // entry, as a further receipt could move the stored elements.
  std::vector<ReceiptArguments> built;
  QStringList jobs;
  QString failPrint;
  // Has to be set after showPanel() or start(), once the objects it looks at exist, and before the
  // press that leads to printing.
  std::function<bool()> suspendedProbe;
  bool suspendedWhilePrinting = false;
};

class CheckoutPanelTest : public ::testing::Test {
 protected:
  // The order follows who uses whom. The dialog answers work on the fixture's overlays, the
  // widgets hold a pointer to the router, and the sale server works on the fixture's back end, so
  // the fixture goes last. Tests also call this halfway to begin again with start(), and the
  // framework calls it once more at the end, so it must cope with members that are already empty.
  void TearDown() override {
    shiftDialogs.reset();
    if (fx) fx->root.reset();
    router.reset();
    server.reset();
    fx.reset();
  }

  // A shown page with the panel (or, with a router, the checkout page) over a
  // signed-in owner, a cached catalogue and the sale routes.
  void start(BusinessModel profile = business(), bool withPrinter = true, QSize size = QSize(1366, 900),
             bool dark = false, std::optional<PosReceiptBranch> branch = std::nullopt) {
    // The overrides are collected first because the fixture takes them in its constructor. What a
    // test wants replaced, such as the clock, must therefore be set before start() is called.
    std::vector<Override> overrides{
        preferencesProvider.overrideWithValue(
            std::make_shared<Preferences>(testenv::makeDir(QStringLiteral("prefs")) + QStringLiteral("/p.ini"))),
        authProvider.overrideWith([](Ref& ref) { return std::make_shared<TestAuth>(ref, signedIn()); })};
    // With a printer the whole receipt output is replaced by the recorder. Without one that
    // provider is left alone and only the printing plug-in beneath it is faked, so the real
    // receipt and the real drawer pulse are produced.
    if (withPrinter) {
      printer = std::make_shared<RecordingReceiptOutput>();
      overrides.push_back(posReceiptOutputProvider.overrideWithValue(
          std::make_shared<PosReceiptOutputHolder>(PosReceiptOutputHolder{printer})));
    } else {
      // The app's own receipt printer, over a printing plug-in with one default printer.
      auto registry = std::make_shared<PluginRegistry>();
      printing = std::make_shared<FakePrinting>();
      // The default printer is placed second on purpose of the check: code that simply took the
      // first printer would send the drawer pulse to "Office Laser" and be noticed.
      printing->printers = {{"Office Laser", false}, {"Receipts", true}};
      registry->add(PrintingApi::kRegistrarName, printing);
      overrides.push_back(pluginRegistryProvider.overrideWithValue(registry));
    }
    // Without a branch the context provider is not overridden at all, which differs from passing a
    // branch whose multiBranch is false.
    if (branch) {
      BranchContextState context{.isMultiBranchEnabled = branch->multiBranch, .isLoading = false};
      if (branch->location) {
        // The current id and the list are filled together, so the id always refers to a branch
        // that is in the list.
        context.currentLocationId = branch->location->id;
        context.availableBranches = {*branch->location};
      }
      overrides.push_back(branchContextProvider.overrideWith(
          [context](Ref& ref) { return std::make_shared<BranchContextNotifier>(ref, context); }));
    }
    // Left out when no clock is set, so that the other tests run on the app's ordinary clock.
    if (time) overrides.push_back(clockProvider.overrideWithValue(time));
    fx = std::make_unique<postest::PosScreenFixture>(size, std::move(overrides));
    server = std::make_unique<PosSalesServer>(fx->backend);
    PosProduct tea = postest::product("tea", "Ceylon Tea 400g", 450);
    tea.barcode = "4790001000011";
    PosProduct rice = postest::product("rice", "Basmati Rice 5kg", 1300);
    rice.barcode = "4790001000028";
    // An awkward price for binary fractions: three of them add up to slightly more than 100.05,
    // which the test of the exact total relies on.
    PosProduct soap = postest::product("soap", "Soap", 33.35);
    fx->put({tea, rice, soap});
    // The answer is read under the mutex each time a request comes in, so a test can change the
    // shift with setShift() between two fetches.
    fx->backend.on("GET", "/api/v1/dashboard/drawer/shift/current", [this](const RecordedRequest&) {
      std::lock_guard lock(mutex);
      ScriptedResponse out = ScriptedResponse::data(backendShift);
      // The body is taken when the request arrives and not when the gate opens. A setShift() made
      // while a reply is held therefore changes only the answers to later requests. A null gate
      // holds nothing back.
      out.gate = shiftGate;
      return out;
    });
    // The shift start dialog, cancelled unless a case answers otherwise; its start is accepted.
    fx->backend.onJson("POST", "/api/v1/dashboard/drawer/shift/start", 200, QJsonObject{{"data", QJsonObject{}}});
    shiftDialogs = std::make_unique<ShiftDialogAnswers>(fx->overlays, ShiftDialogAnswers::Answer::cancel);
    // Read at request time, so a test may fill the bank list after start() as long as it does so
    // before a panel asks for it.
    fx->backend.on("GET", "/api/v1/cash-accounts/banks", [this](const RecordedRequest&) {
      std::lock_guard lock(mutex);
      return ScriptedResponse::data(banks);
    });
    // Comes before a panel or page is built, so that their first look at the business already
    // finds its modules, currency and tax rate.
    fx->container->read(businessProvider).updateBusinessState(profile);
    testui::applyTheme(fx->root.get(), dark);
    // A layout constructed with a widget installs itself on that widget and is owned by it, which
    // is why no pointer is kept. showPanel() reaches it again through layout().
    new QVBoxLayout(fx->page);
    // Without margins the page has the full window to itself, so widths and heights measured in
    // the tests are those of the window size passed to start().
    fx->page->layout()->setContentsMargins(0, 0, 0, 0);
  }
  // Adding the panel to the layout makes the page its parent, so it is deleted with the widget
  // tree. A test may also delete it and call this again to get a second panel over the same cart
  // and the same container, which is how leaving and reopening the screen is played.
  void showPanel() {
    CheckoutSummaryPanelOptions options;
    // The only place where the completed counter goes up. A test that uses the page instead of the
    // bare panel must watch the posted sales or the route.
    options.onCheckoutComplete = [this] { ++completed; };
    options.isScrollable = true;
    panel = new CheckoutSummaryPanel(*fx->container, options);
    fx->page->layout()->addWidget(panel);
    fx->root->show();
    // Gives the panel one round of events for its first layout and paint. Replies from the back
    // end come later and need a wait of their own.
    QApplication::processEvents();
  }
  // Builds the checkout page through a router of two routes, so that leaving the page after a sale
  // can be observed. The panel is then the page's own, not one made by showPanel(), and it has no
  // link to the completed counter.
  void showPage() {
    RouterConfig config;
    config.initialLocation = QStringLiteral("/pos/checkout");
    // A bare widget is enough here, as the tests only look for its object name to learn that the
    // router went back.
    config.routes.push_back(AppRoute("/pos/main", [](const PageContext&) -> QWidget* {
      auto* sale = new QWidget;
      sale->setObjectName(QStringLiteral("saleScreenStandIn"));
      return sale;
    }));
    config.routes.push_back(AppRoute("/pos/checkout", [](const PageContext& ctx) -> QWidget* {
      return new CheckoutScreen(ctx.container, &ctx.router);
    }));
    router = std::make_unique<AppRouter>(std::move(config));
    testui::routerView(*router, *fx->container, fx->page);
    fx->root->show();
    // The router may build the page only after events have run, and the next line needs it to
    // exist.
    ASSERT_TRUE(testui::waitUntil([&] { return page() != nullptr; }));
    // Valid only while this page lives. After the router has left the page and come back, a test
    // must fetch the panel again.
    panel = page()->panel();
  }
  // Looked up in the widget tree on each call and not stored, so it follows the router and is null
  // while another route is shown.
  CheckoutScreen* page() const { return fx->root->findChild<CheckoutScreen*>(); }
  CartNotifier& cart() const { return fx->container->read(cartNotifierProvider); }
  // Reads the product back from its stored JSON, so the cart receives what the app would load from
  // its cache. The id must be one that start() stored, because the result of the lookup is used
  // unchecked.
  PosProduct cached(const QString& id) const {
    return PosProduct::fromJson(fx->hive->productsBox().get(id)->toObject());
  }
  // Gives two lines and a total of 1,750 when no tax is set. Many expected amounts below are
  // worked out from this.
  void addLines() {
    cart().addProduct(cached("tea"));
    cart().addProduct(cached("rice"));
  }
  // Counts requests that reached the back end, whatever they were answered. A refused sale and one
  // still waiting for its reply count as well.
  int posts() const { return fx->backend.count("POST", "/api/v1/pos-sales"); }
  // With no request yet the object is empty and its numbers read as 0, so a missing sale shows up
  // as a failed comparison and not as a crash.
  QJsonObject lastPost() const {
    const auto all = fx->backend.requestsTo("POST", "/api/v1/pos-sales");
    return all.empty() ? QJsonObject{} : all.back().json().toObject();
  }
  // Takes the mutex itself, so it must not be called with the mutex already held: it is not
  // recursive and the call would block.
  void setShift(QJsonObject shift) {
    std::lock_guard lock(mutex);
    backendShift = std::move(shift);
  }
  // Types into the cash field as the cashier does.
  void typeCash(const QString& text) {
    // The keys are sent one by one, so the field's own formatting and the cart's update run after
    // each character, just as with a keyboard. The text is added to what the field already holds.
    QLineEdit* field = panel->cashField()->lineEdit();
    field->setFocus();
    QTest::keyClicks(field, text);
  }

  // Owns the window, the container, the back end and the overlays that nearly all other members
  // lean on, so it is the last to be released.
  std::unique_ptr<postest::PosScreenFixture> fx;
  std::unique_ptr<PosSalesServer> server;
  std::unique_ptr<AppRouter> router;
  std::shared_ptr<RecordingReceiptOutput> printer;
  // Bound as the clock of time-driven behaviour when set before start().
  std::shared_ptr<ManualClock> time;
  std::shared_ptr<FakePrinting> printing;
  // Not owned. The widget tree deletes the panel, and after TearDown() the pointer must not be
  // used until showPanel() or showPage() has set it again.
  CheckoutSummaryPanel* panel = nullptr;
  // Counts over the whole test and is not set back by start() or TearDown().
  int completed = 0;
  // Keeps the cart busy for as long as it exists, as though another checkout were running. It
  // refers to the cart and so has to be released before the container goes.
  std::unique_ptr<cart_test::HeldCheckout> held;
  // Guards the answers the back end handlers read: the shift, its gate and the bank list.
  std::mutex mutex;
  // Holds the current shift's answers while set (under the mutex).
  std::shared_ptr<ReplyGate> shiftGate;
  std::unique_ptr<ShiftDialogAnswers> shiftDialogs;
  // An open shift by default, so a sale passes the shift check unless a test says otherwise.
  // start() does not restore it, so a test that loops over cases sets it again for each one.
  QJsonObject backendShift{{"hasActiveShift", true}, {"shift", QJsonObject{{"_id", "s1"}, {"shiftNumber", 1}}}};
  QJsonArray banks;
};

}  // namespace

// The two sale buttons depend on the cart and the tender together, while the manual drawer button
// is independent of both and works with an empty cart.
TEST_F(CheckoutPanelTest, TheButtonsFollowTheCartAndTheTender) {
  start();
  showPanel();
  EXPECT_EQ(panel->itemsBadgeText(), "0 Items");
  EXPECT_FALSE(panel->printButton()->isEnabled());
  EXPECT_FALSE(panel->openDrawerButton()->isEnabled());
  EXPECT_TRUE(panel->manualDrawerButton()->isEnabled());
  testui::saveScreenshot(fx->root.get(), QStringLiteral("checkout_panel_empty"));

  addLines();  // 450 + 1,300
  EXPECT_EQ(panel->itemsBadgeText(), "2 Items");
  EXPECT_EQ(panel->totalText(), "Rs. 1,750.00");
  struct Case {
    const char* method;
    double tender;
    bool enabled;
  };
  // Cash has to reach the total of 1,750: one cent less, 1,749.99, already blocks the sale, and so
  // does nothing at all. Card and credit need no tender, so 0 is accepted for them.
  for (const Case& c : {Case{"cash", 1750, true}, Case{"cash", 1749.99, false}, Case{"cash", 0, false},
                        Case{"card", 0, true}, Case{"credit", 0, true}}) {
    cart().setPaymentMethod(QString::fromLatin1(c.method));
    // Set after the method, so that the amount of the case stands whatever the change of method
    // may have done to the tender.
    cart().setAmountTendered(c.tender);
    EXPECT_EQ(panel->printButton()->isEnabled(), c.enabled) << c.method << " " << c.tender;
    EXPECT_EQ(panel->openDrawerButton()->isEnabled(), c.enabled) << c.method << " " << c.tender;
  }
  cart().setPaymentMethod(QStringLiteral("cash"));
  // Takes away the first line and leaves the rice, which shows that the badge uses the singular
  // for one item.
  cart().removeItem(cart().state().items[0].id);
  EXPECT_EQ(panel->itemsBadgeText(), "1 Item");
}

// 3 x 33.35 adds up to 100.05000000000001: the typed 100.05 covers it, as the
// total on screen says.
TEST_F(CheckoutPanelTest, TheExactTotalTypedCoversTheBill) {
  start();
  showPanel();
  cart().addProduct(cached("soap"), {.qty = 3});
  // Checks the premise of the test. If the sum were not above 100.05 in floating point, a plain
  // comparison would pass as well and the test would prove nothing.
  ASSERT_GT(cart().state().grandTotal(), 100.05);
  typeCash("100.05");
  EXPECT_DOUBLE_EQ(cart().state().amountTendered, 100.05);
  EXPECT_TRUE(panel->printButton()->isEnabled());
  // Return in the cash field starts the checkout through the same rule as the button, so the tiny
  // difference must not stop it here either.
  QTest::keyClick(panel->cashField()->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return posts() == 1; }));
}

// The same cash text has four writers: notes, the exact amount, the pad and the keyboard. The
// steps run on one panel in sequence, so each one starts from what the last one left.
TEST_F(CheckoutPanelTest, NotesExactAmountAndNumberPadWriteTheCashText) {
  start();
  showPanel();
  cart().addProduct(cached("rice"));
  // The custom price replaces the 450, so the total is 1,300 + 200 = 1,500 and "Exact Amount" has
  // a round figure to show.
  cart().addProduct(cached("tea"), {.customPrice = 200});  // 1,500 in all
  PosCashNoteChip* thousand = panel->noteChip(1000);
  ASSERT_NE(thousand, nullptr);
  QTest::mouseClick(thousand, Qt::LeftButton);
  QTest::mouseClick(thousand, Qt::LeftButton);
  QTest::mouseClick(panel->noteChip(500), Qt::LeftButton);
  // Two notes of 1,000 and one of 500. Text written by the notes has no thousands separator,
  // unlike typed text.
  EXPECT_EQ(panel->cashField()->text(), "2500");
  EXPECT_DOUBLE_EQ(cart().state().amountTendered, 2500);
  EXPECT_EQ(thousand->badgeText(), "x2");
  EXPECT_TRUE(panel->clearSelectionLink()->isVisible());
  // The signal is sent directly, which saves the time of a real long press. Each one takes back a
  // single note of 1,000: 2,500 becomes 1,500 and then 500.
  emit thousand->longPressed();
  EXPECT_EQ(panel->cashField()->text(), "1500");
  emit thousand->longPressed();
  EXPECT_EQ(panel->cashField()->text(), "500");
  // A note whose count falls to zero leaves the list altogether. It is not kept as a pair with 0.
  EXPECT_EQ(panel->selectedNotes(), (QList<QPair<double, int>>{{500, 1}}));

  EXPECT_EQ(panel->exactChip()->labelText(), "Exact Amount [F8] (Rs. 1,500.00)");
  QTest::mouseClick(panel->exactChip(), Qt::LeftButton);
  EXPECT_EQ(panel->cashField()->text(), "1500");
  EXPECT_TRUE(panel->exactChip()->isHighlighted());
  // The exact amount replaces the notes and is not added to them, so 500 from before does not make
  // it 2,000.
  EXPECT_TRUE(panel->selectedNotes().isEmpty());
  // Taking a note means the text no longer comes from the exact amount, so its highlight must go
  // even though the bill is unchanged.
  QTest::mouseClick(panel->noteChip(100), Qt::LeftButton);
  EXPECT_FALSE(panel->exactChip()->isHighlighted());
  QTest::mouseClick(panel->clearSelectionLink(), Qt::LeftButton);
  EXPECT_EQ(panel->cashField()->text(), "");
  EXPECT_DOUBLE_EQ(cart().state().amountTendered, 0);
  EXPECT_FALSE(panel->clearSelectionLink()->isVisible());

  // Used here to empty the cart. Only the next product then makes up the total of 1,234.50.
  cart().cancelEditing();
  cart().addProduct(cached("rice"), {.customPrice = 1234.5});
  QTest::mouseClick(panel->exactChip(), Qt::LeftButton);
  // An amount with cents is written with two decimals, while the whole amount above was written as
  // "1500" without any.
  EXPECT_EQ(panel->cashField()->text(), "1234.50");

  // The pad: "." on an empty text, then typed digits regrouped, then a pad digit
  // appended as it stands.
  panel->updateAmount();
  QTest::mouseClick(panel->numberPad()->key("."), Qt::LeftButton);
  EXPECT_EQ(panel->cashField()->text(), "0.");
  // A second point is ignored, since "0.." could not be read as an amount.
  QTest::mouseClick(panel->numberPad()->key("."), Qt::LeftButton);
  EXPECT_EQ(panel->cashField()->text(), "0.");
  // Called without an amount it empties the field, so the delete key below is tried on an empty
  // text and must leave it empty.
  panel->updateAmount();
  QTest::mouseClick(panel->numberPad()->key("⌫"), Qt::LeftButton);
  EXPECT_EQ(panel->cashField()->text(), "");
  typeCash("1234");
  EXPECT_EQ(panel->cashField()->text(), "1,234");
  QTest::mouseClick(panel->numberPad()->key("5"), Qt::LeftButton);
  // The pad adds its digit to the text as shown, so the comma stays where it was. The amount is
  // read with commas left out, which gives 12,345 and not 1,234.
  EXPECT_EQ(panel->cashField()->text(), "1,2345");
  EXPECT_DOUBLE_EQ(cart().state().amountTendered, 12345);
  // Clicking pad keys must not take the focus from the field, so that the cashier can go on typing
  // at once.
  EXPECT_TRUE(panel->cashField()->lineEdit()->hasFocus());

  // Typing after notes clears the notes and keeps the typed text.
  QTest::mouseClick(panel->noteChip(50), Qt::LeftButton);
  // Puts the cursor behind the note's "50" without selecting it. The typed 0 is then added to make
  // 500, where a selection would be replaced by it.
  panel->cashField()->lineEdit()->end(false);
  QTest::keyClicks(panel->cashField()->lineEdit(), "0");
  EXPECT_TRUE(panel->selectedNotes().isEmpty());
  EXPECT_EQ(panel->cashField()->text(), "500");
}

TEST_F(CheckoutPanelTest, EditingTaxAndTheCheckoutActionOfTheFocusRing) {
  start(business(std::nullopt, 8));
  showPanel();
  // The business's default tax goes into the fresh cart after the first frame.
  EXPECT_TRUE(testui::waitUntil([&] { return cart().state().taxRate == 8; }));
  // The label for a new sale. It is compared with the one shown once an existing sale has been
  // loaded into the cart.
  EXPECT_EQ(panel->printButton()->text(), "Print Receipt [F12]");
  PosSaleModel sale;
  sale.id = QStringLiteral("S1");
  sale.saleNumber = QStringLiteral("POS-0007");
  cart().loadSaleForEditing(sale);
  EXPECT_EQ(panel->printButton()->text(), "Save Bill");

  // Leaving the screen removes only the panel's own checkout action.
  PosFocusController& focus = fx->container->read(posFocusControllerProvider);
  EXPECT_TRUE(static_cast<bool>(focus.onCheckout));
  // Deleting the widget stands for leaving the screen. The focus controller outlives the panel, so
  // an action left behind would call into a deleted object on the next F12.
  delete panel;
  EXPECT_FALSE(static_cast<bool>(focus.onCheckout));
  showPanel();
  int other = 0;
  // Plays another screen that has taken over the action while the panel still exists. The panel
  // must recognise that the action is no longer its own and leave it in place.
  focus.onCheckout = [&other](bool) { ++other; };
  delete panel;
  ASSERT_TRUE(static_cast<bool>(focus.onCheckout));
  // Proves that the surviving action is really the replacement and still callable, not merely that
  // something is set.
  focus.triggerCheckout();
  EXPECT_EQ(other, 1);
  // The panel has been deleted above, so the pointer is cleared to keep it from being used by
  // mistake.
  panel = nullptr;
}

TEST_F(CheckoutPanelTest, ACardPaymentTakesTheFirstActiveBankAccount) {
  start();
  // The first account is inactive, so taking simply the first entry would choose a0. The two
  // active ones after it show that the choice is the first of those that can be used.
  banks = QJsonArray{
      QJsonObject{
          {"_id", "a0"}, {"bankName", "HNB"}, {"accountName", "Old"}, {"accountNumber", "000"}, {"isActive", false}},
      QJsonObject{
          {"_id", "a1"}, {"bankName", "BOC"}, {"accountName", "Main"}, {"accountNumber", "1234"}, {"isActive", true}},
      QJsonObject{
          {"_id", "a2"}, {"bankName", "HNB"}, {"accountName", "Card"}, {"accountNumber", "5678"}, {"isActive", true}}};
  showPanel();
  addLines();
  EXPECT_FALSE(panel->bankBox()->isVisible());
  QTest::mouseClick(panel->methodButton("card"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return panel->bankBox()->isVisible(); }));
  EXPECT_EQ(panel->bankCombo()->itemText(1), "BOC - Main (1234)");
  // The choice follows the loading of the list, so it is waited for on its own: the box being
  // visible does not yet say that the cart has the account.
  ASSERT_TRUE(testui::waitUntil([&] { return cart().state().bankAccountId == QStringLiteral("a1"); }));
  EXPECT_EQ(panel->bankCombo()->currentData().toString(), "a1");
  EXPECT_FALSE(panel->cashSection()->isVisible());
  testui::saveScreenshot(fx->root.get(), QStringLiteral("checkout_panel_card"));
  panel->bankCombo()->setCurrentIndex(2);
  // Qt sends activated() only when a user picks an entry, not when the index is set in code, so
  // the test sends it to play the cashier's choice.
  emit panel->bankCombo()->activated(2);
  EXPECT_EQ(cart().state().bankAccountId, QStringLiteral("a2"));
}

// A list whose "isActive" is not a boolean fails the load: nothing is shown, and
// the failure is not kept: the next showing of a panel asks again.
TEST_F(CheckoutPanelTest, AFailedBankListShowsNothingAndIsAskedAgain) {
  start();
  banks = QJsonArray{QJsonObject{
      {"_id", "a1"}, {"bankName", "BOC"}, {"accountName", "Main"}, {"accountNumber", "1234"}, {"isActive", "yes"}}};
  showPanel();
  addLines();
  cart().setPaymentMethod(QStringLiteral("card"));
  ASSERT_TRUE(testui::waitUntil([&] { return fx->backend.count("GET", "/api/v1/cash-accounts/banks") == 1; }));
  // The failure leaves nothing to wait for, so a short pause gives the reply time to be handled
  // before the checks that nothing appeared.
  QTest::qWait(50);
  EXPECT_FALSE(panel->bankBox()->isVisible());
  EXPECT_FALSE(cart().state().bankAccountId.has_value());
  // A card sale does not depend on the bank account: with none chosen it can still be recorded.
  EXPECT_TRUE(panel->printButton()->isEnabled());
  {
    std::lock_guard lock(mutex);
    // Changes the answer before the new panel asks. The same account now carries a proper boolean,
    // so only the repeated request decides whether it appears.
    banks[0] = QJsonObject{
        {"_id", "a1"}, {"bankName", "BOC"}, {"accountName", "Main"}, {"accountNumber", "1234"}, {"isActive", true}};
  }
  delete panel;
  showPanel();
  ASSERT_TRUE(testui::waitUntil([&] { return panel->bankBox()->isVisible(); }));
  // One request for each panel shown. A higher count would mean that a failed load is retried by
  // itself.
  EXPECT_EQ(fx->backend.count("GET", "/api/v1/cash-accounts/banks"), 2);
}

TEST_F(CheckoutPanelTest, ACardSaleIsRecordedAtTheTotalAndPrintedFromTheCartAsItWas) {
  // Set before start(), which binds it. The delay at the end of the test can then be walked
  // through to the millisecond without waiting for real time.
  time = std::make_shared<ManualClock>();
  start();
  showPanel();
  server->setNextNumber(42);
  addLines();
  cart().setPaymentMethod(QStringLiteral("card"));
  PosFocusController& focus = fx->container->read(posFocusControllerProvider);
  // The probe is called from within printPdf(), the only moment at which it can be seen that the
  // focus ring keeps still while the print dialog is open.
  printer->suspendedProbe = [&focus] { return focus.isSuspended; };
  QTest::mouseClick(panel->openDrawerButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return completed == 1; }));
  EXPECT_EQ(posts(), 1);
  // No tender was entered for the card, so the sale is sent with the total, 450 + 1,300, as the
  // amount paid.
  EXPECT_DOUBLE_EQ(lastPost().value("amountTendered").toDouble(), 1750);
  ASSERT_EQ(printer->built.size(), 1u);
  const ReceiptArguments& receipt = printer->built[0];
  EXPECT_DOUBLE_EQ(receipt.cart.amountTendered, 0);  // the cart as it stood when the press came
  EXPECT_EQ(receipt.storeName, "Perera Stores");
  EXPECT_EQ(receipt.cashierName, "Nimal Perera");
  EXPECT_EQ(receipt.phone, "0112345678");
  EXPECT_EQ(receipt.address, "12 Galle Road, Colombo");
  EXPECT_EQ(receipt.saleNumber, "POS-0042");
  EXPECT_EQ(printer->jobs, QStringList{"Receipt_POS-0042"});
  // Exactly one silent kick: the cashier gets the sale's message and no toast about the drawer in
  // addition.
  EXPECT_EQ(printer->kicks, std::vector<bool>{false});
  EXPECT_TRUE(printer->suspendedWhilePrinting);
  ASSERT_EQ(fx->snackBars.shown.size(), 1u);
  EXPECT_EQ(fx->snackBars.shown[0].text, "Bill #POS-0042 created successfully!");
  EXPECT_TRUE(cart().state().items.isEmpty());

  // The focus goes back to the product search 1.2 s after the message.
  auto* search = new QLineEdit(fx->page);
  // Registered only after the sale has ended, yet still before the delay is over, so the target is
  // looked up when the focus returns and not when the sale completes.
  search->show();
  focus.registerTarget(PosFocusTarget::search, search);
  // Stops one millisecond short of the delay. Together with the single millisecond below this pins
  // down the moment itself, not just that the focus returns at some time.
  time->advance(std::chrono::milliseconds(CheckoutSummaryPanel::kReturnFocusMs - 1));
  EXPECT_FALSE(search->hasFocus());
  EXPECT_TRUE(focus.isSuspended);
  time->advance(std::chrono::milliseconds(1));
  // The clock has fired by now, but the focus change itself still needs events to run, hence a
  // wait in real time.
  ASSERT_TRUE(testui::waitUntil([&] { return search->hasFocus(); }, 3000));
  EXPECT_FALSE(focus.isSuspended);
}

TEST_F(CheckoutPanelTest, TheShiftGateOpensTheDialogOnlyWhenNeeded) {
  // No open shift and the dialog cancelled: nothing is recorded; the card's
  // tender stays.
  start();
  // Replaces the open shift that is the default. The suggested balance is what the dialog should
  // offer as the opening float.
  setShift(QJsonObject{{"hasActiveShift", false}, {"suggestedOpeningBalance", 5000}});
  showPanel();
  addLines();
  cart().setPaymentMethod(QStringLiteral("card"));
  QTest::mouseClick(panel->printButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return shiftDialogs->opened == 1; }));
  // Leaves time for a sale sent by mistake after the cancelled dialog to reach the back end.
  // Without the pause the zero below could just be too early.
  QTest::qWait(50);
  EXPECT_EQ(posts(), 0);
  EXPECT_DOUBLE_EQ(shiftDialogs->suggestedFloat, 5000);
  EXPECT_EQ(shiftDialogs->currencySymbol, "Rs.");
  EXPECT_EQ(cart().state().items.size(), 2);
  // The card's tender was filled in with the total before the shift was checked, and cancelling
  // the dialog does not undo it.
  EXPECT_DOUBLE_EQ(cart().state().amountTendered, 1750);
  EXPECT_TRUE(panel->printButton()->isEnabled());

  // The refresh finds a shift: the sale goes on without a dialog.
  setShift(QJsonObject{{"hasActiveShift", true}, {"shift", QJsonObject{{"_id", "s2"}}}});
  QTest::mouseClick(panel->printButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return completed == 1; }));
  // Still the one from the first press, so the second press fetched the shift afresh and found it
  // open without asking the cashier.
  EXPECT_EQ(shiftDialogs->opened, 1);
  EXPECT_EQ(posts(), 1);
  // The second half needs another business, which is applied by start(), so the window and
  // container of the first half are taken down before it.
  TearDown();

  // Without the cash drawer module there is no shift check at all.
  start(business(QJsonObject{{"module_cash_drawer", false}}));
  setShift(QJsonObject{{"hasActiveShift", false}});
  showPanel();
  addLines();
  cart().setAmountTendered(2000);
  QTest::keyClick(panel->cashField()->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return completed == 1; }));
  EXPECT_EQ(fx->backend.count("GET", "/api/v1/dashboard/drawer/shift/current"), 0);
  EXPECT_EQ(shiftDialogs->opened, 0);
}

TEST_F(CheckoutPanelTest, ARefusedSaleIsReportedOrSentToTheShiftDialog) {
  struct Case {
    const char* message;
    int prompts;
    QString snack;
  };
  // The words of the refusal decide what follows. One that speaks of a missing shift opens the
  // dialog and shows no message, while another is shown to the cashier with "Error: " in front.
  for (const Case& c : {Case{"No active shift", 1, {}}, Case{"Insufficient stock", 0, "Error: Insufficient stock"}}) {
    start();
    showPanel();
    // Has to come after start(), which creates a new server for each case and with it an empty
    // script.
    server->script(PosSalesServer::Route::create, PosScriptedReply{.status = 400, .message = c.message});
    addLines();
    cart().setAmountTendered(2000);
    QTest::mouseClick(panel->printButton(), Qt::LeftButton);
    // Both conditions are needed: the request shows that the checkout got as far as the back end,
    // and the end of the busy state shows that its answer has been dealt with.
    ASSERT_TRUE(testui::waitUntil([&] { return !panel->isCheckoutBusy() && posts() == 1; })) << c.message;
    // The progress notice closes, then the refusal is told (or the shift dialog opens).
    EXPECT_TRUE(testui::waitForValue(
        "the shift dialogs opened", [&] { return fx->overlays->count() == 0 ? shiftDialogs->opened : -1; }, c.prompts))
        << c.message;
    testui::runFor(50);
    EXPECT_EQ(posts(), 1) << c.message;  // never sent again by itself
    EXPECT_EQ(shiftDialogs->opened, c.prompts) << c.message;
    EXPECT_EQ(fx->snackBars.texts(), c.snack.isEmpty() ? QStringList{} : QStringList{c.snack}) << c.message;
    EXPECT_EQ(fx->overlays->count(), 0) << c.message;  // the progress notice closed
    // The refused sale leaves the cart untouched, so the cashier can correct it or open a shift
    // and press again.
    EXPECT_EQ(cart().state().items.size(), 2) << c.message;
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(printer->built.empty());
    TearDown();
  }
}

// The scope holding the holders closes while the sale is on its way (as when
// the app ends): the checkout ends quietly, it never reads the closed scope.
TEST_F(CheckoutPanelTest, AScopeClosedWhileTheSaleIsOnItsWayEndsTheCheckout) {
  start();
  showPanel();
  // The delay of 400 ms leaves a wide gap between the arrival of the request and its answer, in
  // which the scope is closed.
  server->script(PosSalesServer::Route::create, PosScriptedReply{.status = 500, .delayMs = 400});
  addLines();
  cart().setAmountTendered(2000);
  QTest::mouseClick(panel->printButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return posts() == 1; }));
  // Taken apart in the order TearDown() uses, with the widgets before the container they read
  // from. TearDown() later finds these members empty and skips over them.
  shiftDialogs.reset();
  fx->root.reset();
  fx->container.reset();
  testui::runFor(800);  // the reply comes, the sale is queued, the checkout resumes
  EXPECT_EQ(completed, 0);
  // The recorder is also held by the test itself, so it can still be read after the container that
  // used it is gone.
  EXPECT_TRUE(printer->built.empty()) << "no receipt is printed for a closed scope";
}

TEST_F(CheckoutPanelTest, AnAnswerWithoutASaleNumberStillReportsTheSale) {
  start();
  // The answer reports success and gives an id but no sale number. The sale exists at the back
  // end, so treating this as a failure would invite the cashier to record it again.
  fx->backend.on("POST", "/api/v1/pos-sales", [](const RecordedRequest&) {
    return ScriptedResponse::json(201, QJsonObject{{"success", true}, {"data", QJsonObject{{"_id", "x1"}}}});
  });
  showPanel();
  addLines();
  cart().setAmountTendered(1750);
  QTest::mouseClick(panel->printButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return completed == 1; }));
  // The number is simply left empty in the job name and in the message. Neither the receipt nor
  // the report is dropped.
  EXPECT_EQ(printer->jobs, QStringList{"Receipt_"});
  EXPECT_EQ(fx->snackBars.texts(), QStringList{"Bill # created successfully!"});
}

// A second press, Enter or F12 while the first checkout waits for the back end
// starts nothing; the cart takes no new lines until the checkout ends.
TEST_F(CheckoutPanelTest, OneCheckoutAtATimeAndTheCartHoldsStill) {
  start();
  // Holds the reply back until the test opens the gate, so the moment of waiting lasts as long as
  // the checks need and does not depend on timing.
  auto answer = ReplyGate::make();
  server->script(PosSalesServer::Route::create, PosScriptedReply{.status = 201, .storeFirst = true, .gate = answer});
  showPanel();
  addLines();
  cart().setAmountTendered(1750);
  QTest::mouseClick(panel->printButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return posts() == 1; }));
  EXPECT_TRUE(panel->isCheckoutBusy());
  EXPECT_FALSE(panel->printButton()->isEnabled());
  EXPECT_FALSE(panel->openDrawerButton()->isEnabled());
  // Calls the handler directly. The disabled button alone would stop a click, so this shows that
  // the checkout itself turns the second run away.
  runDetached(panel->handleCheckout(false), "test.second");
  fx->container->read(posFocusControllerProvider).triggerCheckout();
  // Refused while the checkout runs. A line added now would be missing from the sale already sent,
  // yet would be cleared with the cart once the sale ends.
  cart().addProduct(cached("soap"));
  EXPECT_EQ(cart().state().items.size(), 2);
  EXPECT_TRUE(cart().isCheckoutBusy());
  answer->open();
  ASSERT_TRUE(testui::waitUntil([&] { return completed == 1; }));
  // Gives a second checkout that was only queued, and not refused, the time to show itself before
  // the counts are taken.
  QTest::qWait(100);
  EXPECT_EQ(posts(), 1);
  EXPECT_EQ(server->saleCount(), 1);
  EXPECT_EQ(printer->built.size(), 1u);
  EXPECT_FALSE(cart().isCheckoutBusy());
  // The cart accepts lines again, and the size of 1 shows that the two sold lines are gone.
  cart().addProduct(cached("soap"));
  EXPECT_EQ(cart().state().items.size(), 1);
}

// The flow is busy from its first step: a second press, Enter or key while
// the current shift is fetched or while the shift dialog is open starts
// nothing; the one run goes on once the cashier starts the shift.
TEST_F(CheckoutPanelTest, ASecondPressDuringTheShiftCheckStartsNothing) {
  start();
  setShift(QJsonObject{{"hasActiveShift", false}});
  auto shiftAnswers = ReplyGate::make();
  {
    std::lock_guard lock(mutex);
    // Set under the mutex because the handler for the current shift reads it under the same one.
    shiftGate = shiftAnswers;
  }
  showPanel();
  addLines();
  cart().setAmountTendered(2000);
  // The dialog stays open until the test gives its answer, which makes room to press again behind
  // it.
  shiftDialogs->answer = ShiftDialogAnswers::Answer::hold;
  // Tries the button, the handler and the shortcut, and a new cart line as well. The handler is
  // called with the drawer wanted, so a run that got through would leave a kick behind, unlike the
  // first press.
  const auto pressAgain = [&] {
    QTest::mouseClick(panel->printButton(), Qt::LeftButton);
    runDetached(panel->handleCheckout(true), "test.again");
    fx->container->read(posFocusControllerProvider).triggerCheckout();
    cart().addProduct(cached("soap"));
  };
  const auto fetches = [&] { return fx->backend.count("GET", "/api/v1/dashboard/drawer/shift/current"); };

  QTest::mouseClick(panel->printButton(), Qt::LeftButton);
  // Read straight after the click, without events in between. If the busy state were set only once
  // the shift had been fetched, a fast second press would slip through.
  EXPECT_TRUE(cart().isCheckoutBusy());
  EXPECT_FALSE(panel->printButton()->isEnabled());
  // Called at the moment the dialog opens, to tell how many shift fetches came before it. One
  // means that the presses during the first fetch caused no fetch of their own.
  shiftDialogs->probe = fetches;
  pressAgain();  // during the shift fetch
  shiftAnswers->open();
  ASSERT_TRUE(testui::waitUntil([&] { return shiftDialogs->opened == 1; }));
  EXPECT_EQ(shiftDialogs->probedWhenOpened, 1);
  // The dialog, with no float to offer, asks for the shift once itself.
  ASSERT_TRUE(testui::waitUntil([&] { return fetches() == 2; }));
  pressAgain();  // while the shift dialog is open
  QTest::qWait(100);
  // One fetch by the checkout and one by the dialog. A third would come from a second run.
  EXPECT_EQ(fetches(), 2);
  EXPECT_EQ(shiftDialogs->opened, 1);
  EXPECT_EQ(posts(), 0);
  EXPECT_EQ(cart().state().items.size(), 2);

  setShift(QJsonObject{{"hasActiveShift", true}, {"shift", QJsonObject{{"_id", "s2"}}}});
  // Lets the held dialog go with a started shift. No further press follows, so the sale that is
  // then recorded belongs to the first run.
  shiftDialogs->give(ShiftDialogAnswers::Answer::start);
  ASSERT_TRUE(testui::waitUntil([&] { return completed == 1; }));
  QTest::qWait(100);
  EXPECT_EQ(posts(), 1);
  EXPECT_EQ(printer->built.size(), 1u);
  EXPECT_TRUE(printer->kicks.empty());  // the second press (with the drawer) never ran
  EXPECT_FALSE(cart().isCheckoutBusy());
}

// What the flow answers, case by case: the recorded sale with its number and
// flags, or the kind of failure the page acts on.
TEST_F(CheckoutPanelTest, TheFlowAnswersATypedResultOrAFailureKind) {
  struct Case {
    // Printed with each failed check, since the cases share one loop and would otherwise look
    // alike.
    const char* name;
    std::function<void()> arrange;
    bool recorded;
    CheckoutFailureKind kind;
    // Left empty where the number is made up locally and cannot be foretold. The loop then skips
    // the comparison.
    QString saleNumber = {};
    bool synced = false;
    bool edited = false;
  };
  // The drawer knows the open shift before the back end goes away.
  const auto knowOpenShift = [this] {
    // Awaited to its end, so the state is filled before the case stops the back end. The shift
    // check could not fetch it afterwards.
    tasktest::awaitTask(fx->container->read(drawerProvider).fetchCurrentShift());
    ASSERT_TRUE(fx->container->read(drawerProvider).state().currentShift->hasActiveShift);
  };
  // The kind of failure matters only for cases that are not recorded, so it is left at its default
  // for the others.
  const std::vector<Case> cases = {
      {"uploaded", [this] { server->setNextNumber(42); }, true, {}, "POS-0042", true, false},
      {"queued while the back end is away",
       [this, knowOpenShift] {
         knowOpenShift();
         fx->backend.stop();
       },
       true,
       {},
       "",
       false,
       false},
      {"edited sale, queued",
       [this, knowOpenShift] {
         // The edited sale carries a number from the start, so the number can be checked even
         // though nothing reaches the back end.
         PosSaleModel sale;
         sale.id = QStringLiteral("S9");
         sale.saleNumber = QStringLiteral("POS-0009");
         PosSaleItem line;
         line.productId = QStringLiteral("tea");
         line.title = QStringLiteral("Ceylon Tea 400g");
         line.quantity = 1;
         line.unitPrice = 450;
         sale.items = {line};
         // Drops the two lines the loop has already added, so that the cart holds only the line of
         // the loaded sale.
         cart().cancelEditing();
         cart().loadSaleForEditing(sale);
         // Set again after the load, so that cash covers the single line of 450 whatever tender
         // the loaded sale brought with it.
         cart().setAmountTendered(2000);
         knowOpenShift();
         fx->backend.stop();
       },
       true,
       {},
       "POS-0009",
       false,
       true},
      {"cash below the total", [this] { cart().setAmountTendered(10); }, false, CheckoutFailureKind::notReady},
      {"shift declined",
       [this] {
         setShift(QJsonObject{{"hasActiveShift", false}});
       },
       false, CheckoutFailureKind::shiftDeclined},
      {"refused for want of a shift",
       [this] {
         // Worded differently from the refusal in the earlier test, to show that more than one
         // phrase is understood as a missing shift.
         server->script(PosSalesServer::Route::create, PosScriptedReply{.status = 400, .message = "No open drawer"});
       },
       false, CheckoutFailureKind::shiftRequired},
      {"refused",
       [this] {
         server->script(PosSalesServer::Route::create,
                        PosScriptedReply{.status = 422, .message = "Insufficient stock"});
       },
       false, CheckoutFailureKind::refused},
      {"a checkout runs already", [this] { held = std::make_unique<cart_test::HeldCheckout>(cart()); }, false,
       CheckoutFailureKind::busy},
  };
  for (const Case& c : cases) {
    start();
    // Puts the open shift back, as the case of the declined shift changes it and start() keeps
    // what is there.
    setShift(QJsonObject{{"hasActiveShift", true}, {"shift", QJsonObject{{"_id", "s1"}}}});
    showPanel();
    addLines();
    cart().setAmountTendered(2000);
    // Runs after the cart is filled and paid, so that a case can spoil exactly one thing about an
    // otherwise valid sale.
    c.arrange();
    // The flow is run directly and not through the panel's handler, so its answer can be read
    // before it is turned into messages, a receipt or a dialog.
    const CheckoutOutcome outcome = tasktest::awaitTask(CheckoutFlow::run(panel, *fx->container));
    EXPECT_EQ(outcome.recorded(), c.recorded) << c.name;
    if (c.recorded && outcome.sale) {
      if (!c.saleNumber.isEmpty()) {
        EXPECT_EQ(outcome.sale->saleNumber, c.saleNumber) << c.name;
      }
      // The local id is present for uploaded sales too, not only for those waiting in the queue.
      EXPECT_FALSE(outcome.sale->localId.isEmpty()) << c.name;
      EXPECT_EQ(outcome.sale->synced, c.synced) << c.name;
      EXPECT_EQ(outcome.sale->edited, c.edited) << c.name;
      EXPECT_TRUE(cart().state().items.isEmpty()) << c.name;
    } else if (!c.recorded) {
      EXPECT_EQ(outcome.failure, c.kind) << c.name;
      // A failure of whatever kind keeps the lines. Only a recorded sale, uploaded or queued,
      // empties the cart.
      EXPECT_FALSE(cart().state().items.isEmpty()) << c.name;
    }
    // Released before the wait below, which would otherwise never end in the case where the test
    // itself keeps the cart busy.
    held.reset();
    ASSERT_TRUE(testui::waitUntil([&] { return !cart().isCheckoutBusy(); })) << c.name;
    TearDown();
  }
}

// A sale recorded and then not printed is reported as recorded, with a warning
// about the receipt; the focus ring is not left locked by the failed dialog.
TEST_F(CheckoutPanelTest, APrintFailureAfterTheSaleIsAWarningAndFreesTheFocus) {
  start();
  showPanel();
  server->setNextNumber(42);
  // Makes printPdf() throw after it has noted the job, which is after the sale has been posted and
  // its receipt built.
  printer->failPrint = QStringLiteral("Printer offline");
  addLines();
  cart().setAmountTendered(2000);
  PosFocusController& focus = fx->container->read(posFocusControllerProvider);
  QTest::mouseClick(panel->printButton(), Qt::LeftButton);
  // The completion is reported despite the exception, because the sale stands. Reporting an error
  // instead could lead to a second sale.
  ASSERT_TRUE(testui::waitUntil([&] { return completed == 1; }));
  EXPECT_EQ(fx->snackBars.texts(), QStringList{"Bill #POS-0042 created successfully!"});
  EXPECT_EQ(postest::toastText(), "Receipt could not be printed: Printer offline");
  // The failure text comes from the printer and must not be taken for a refusal by the back end,
  // which could open the shift dialog.
  EXPECT_EQ(shiftDialogs->opened, 0);
  EXPECT_FALSE(focus.isSuspended);
  EXPECT_EQ(posts(), 1);
}

// The app's receipt printer: the sale kicks the drawer on the default printer
// and hands the 70 mm receipt to the print dialog; with the dialog cancelled
// the cashier is still told that the drawer opened.
TEST_F(CheckoutPanelTest, SaveAndOpenDrawerKicksTheDrawerAndPrintsTheReceipt) {
  start(business(), false);
  // The cashier closes the print dialog without printing. The job is still recorded by the fake,
  // so its contents can be examined.
  printing->accept = false;
  showPanel();
  server->setNextNumber(42);
  EXPECT_TRUE(panel->openDrawerButton()->isVisible());
  EXPECT_TRUE(panel->manualDrawerButton()->isVisible());
  addLines();
  cart().setAmountTendered(2000);
  QTest::mouseClick(panel->openDrawerButton(), Qt::LeftButton);
  // Waits for the job as well as the completion, with a long limit because a real receipt is laid
  // out here.
  ASSERT_TRUE(testui::waitUntil([&] { return completed == 1 && printing->jobs.size() == 1; }, 20000));
  ASSERT_EQ(printing->rawJobs.size(), 1u);
  EXPECT_EQ(printing->rawJobs[0].printer, "Receipts");
  EXPECT_EQ(printing->rawJobs[0].documentName, "Cash Drawer Kick");
  // The length is given explicitly because the third byte is zero. Built from the text alone, the
  // string would end after two bytes.
  EXPECT_EQ(printing->rawJobs[0].bytes, std::string("\x1B\x70\x00\x19\xFA", 5));
  EXPECT_EQ(printing->jobs[0].jobName, "Receipt_POS-0042");
  const QString pdf = pdftest::save(QByteArray::fromStdString(printing->jobs[0].bytes), "checkout-receipt.pdf");
  // 70 mm is 70 / 25.4 x 72 = 198 points, the unit in which the page width is reported. The height
  // is left open, since it depends on the content.
  EXPECT_TRUE(pdftest::pdfinfo(pdf).contains(QRegularExpression(QStringLiteral("Page size:\\s+198 x "))));
  const QString text = pdftest::pdftext(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("Receipt No: POS-0042")));
  EXPECT_TRUE(text.contains(QStringLiteral("GRAND TOTAL:")));
  // The barcode is read back from a picture of the page, which proves that the printed bars can be
  // scanned and carry the sale number, and not just that something was drawn.
  QString png;
  pdftest::raster(pdf, 1, 203, &png);
  EXPECT_EQ(pdftest::zbar(png), QStringLiteral("CODE-128:POS-0042"));
  EXPECT_EQ(fx->snackBars.texts(), QStringList{"Bill #POS-0042 created successfully!"});
  ASSERT_TRUE(testui::waitUntil([] { return postest::toastText() == CashDrawerService::kOpenedText; }))
      << postest::toastText().toStdString();
}

// "Save & Open Drawer" whose drawer stays shut (no printer to take the pulse):
// once the receipt is done the cashier is told, after the sale's own message.
TEST_F(CheckoutPanelTest, ADrawerThatStaysShutIsSaidAfterTheReceipt) {
  // With the module switched off the sale goes straight to the back end, so the shift check plays
  // no part in what is observed here.
  start(business(QJsonObject{{"module_cash_drawer", false}}));
  showPanel();
  addLines();
  cart().setAmountTendered(1750);
  // Only the answer of openDrawer() changes. The receipt is built and printed as usual, which the
  // job count below confirms.
  printer->drawerShut = true;
  QTest::mouseClick(panel->openDrawerButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return completed == 1; }, 10000));
  EXPECT_EQ(printer->jobs.size(), 1);
  EXPECT_EQ(printer->kicks, std::vector<bool>{false});
  ASSERT_TRUE(testui::waitUntil([] { return postest::toastText() == CashDrawerService::kFailedText; }))
      << postest::toastText().toStdString();
  // The failed drawer is told in a toast, so the sale's own message stays the only one of its kind
  // and is not turned into an error.
  ASSERT_EQ(fx->snackBars.shown.size(), 1u);
  EXPECT_TRUE(fx->snackBars.shown[0].text.endsWith(" created successfully!"))
      << fx->snackBars.shown[0].text.toStdString();
}

TEST_F(CheckoutPanelTest, AnOfflineSaleIsSavedWithItsLocalNumber) {
  // Without the module no shift has to be fetched, which would be impossible once the back end has
  // stopped.
  start(business(QJsonObject{{"module_cash_drawer", false}}));
  showPanel();
  addLines();
  cart().setAmountTendered(1750);
  // Stopped only after the cart is ready, so the sale request is what meets the missing back end.
  fx->backend.stop();
  QTest::mouseClick(panel->printButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return completed == 1; }, 10000));
  ASSERT_EQ(fx->snackBars.shown.size(), 1u);
  const SnackBar& bar = fx->snackBars.shown[0];
  // The number is made on this device and not known beforehand, so only the text around it is
  // checked.
  EXPECT_TRUE(bar.text.startsWith("Bill #POS-")) << bar.text.toStdString();
  EXPECT_TRUE(bar.text.endsWith(" saved offline (Not Synced)")) << bar.text.toStdString();
  EXPECT_EQ(bar.iconName, "cloud-off");
  // The sale waits here to be sent later. Exactly one entry also shows that it was not queued
  // twice.
  EXPECT_EQ(fx->hive->unSyncedInvoicesBox().length(), 1);
}

TEST_F(CheckoutPanelTest, ThePageShowsTheBillBesideThePanelAndF7SwitchesDiscounts) {
  for (const bool dark : {false, true}) {
    for (const QSize size : {QSize(1366, 900), QSize(500, 900)}) {
      start(business(std::nullopt, 7.5), true, size, dark);
      showPage();
      CheckoutScreen* s = page();
      // The page turns narrow below 600 pixels, so 500 gives the narrow layout and 1366 the wide
      // one. The number pad is shown only in the wide one.
      EXPECT_EQ(s->isNarrow(), size.width() < 600);
      EXPECT_EQ(panel->numberPad()->isVisible(), size.width() >= 600);
      PosProduct tea = cached("tea");
      // Gives the bill a service charge on one of its two products, so that the cards have that
      // row to show besides the tax.
      tea.hasServiceCharge = true;
      tea.serviceChargePercentage = 10;
      cart().addProduct(tea, {.qty = 2});
      cart().addProduct(cached("rice"));
      // The default tax reaches the cart a little after the page appears. The pictures would
      // otherwise show totals without it.
      ASSERT_TRUE(testui::waitUntil([&] { return cart().state().taxRate == 7.5; }));
      EXPECT_EQ(s->preview()->customerText(), "Walk-in Customer (Default)");
      ASSERT_NE(panel->discountCard(), nullptr);
      const QString suffix =
          QStringLiteral("%1_%2").arg(size.width() < 600 ? "narrow" : "wide", dark ? "dark" : "light");
      typeCash("3000");
      testui::saveRestingScreenshot(fx->root.get(), QStringLiteral("checkout_page_cash_") + suffix);
      cart().setPaymentMethod(QStringLiteral("card"));
      testui::saveRestingScreenshot(fx->root.get(), QStringLiteral("checkout_page_card_") + suffix);

      // F7 hides the discount card and shows it again.
      QTest::keyClick(panel->cashField()->lineEdit(), Qt::Key_F7);
      EXPECT_FALSE(cart().state().discountsEnabled);
      // The card is removed and not just hidden, so a pointer to it must not be kept across F7.
      // The tests ask the panel for it each time.
      EXPECT_EQ(panel->discountCard(), nullptr);
      QTest::keyClick(panel->cashField()->lineEdit(), Qt::Key_F7);
      EXPECT_TRUE(cart().state().discountsEnabled);
      EXPECT_NE(panel->discountCard(), nullptr);
      TearDown();
    }
  }
}

// On a phone the page fits the window: nothing asks for more width than it has,
// and the totals, the payment methods and the actions read whole, in both themes.
TEST_F(CheckoutPanelTest, OnAPhoneThePageFitsTheWindowAndItsTextsAreWhole) {
  for (const bool dark : {false, true}) {
    start(business(std::nullopt, 7.5), true, QSize(375, 812), dark);
    showPage();
    cart().addProduct(cached("tea"), {.qty = 2});
    cart().addProduct(cached("rice"));
    CheckoutScreen* s = page();
    ASSERT_TRUE(s->isNarrow());
    // Notes taken twice show their count beside the amount.
    for (const double note : {5000.0, 5000.0, 50.0, 50.0}) QTest::mouseClick(panel->noteChip(note), Qt::LeftButton);
    testui::saveRestingScreenshot(fx->root.get(), QStringLiteral("checkout_page_phone_") + (dark ? "dark" : "light"));
    // The hint is checked besides the actual width, because a child that demands more than 375
    // pixels could make the page wider than the window or be cut off inside it.
    EXPECT_LE(s->minimumSizeHint().width(), 375);
    EXPECT_LE(s->width(), 375);
    // Every control inside the window's width.
    for (QWidget* w : s->findChildren<QWidget*>()) {
      // Hidden children keep geometry from before or were never laid out, so their positions say
      // nothing about what the cashier sees.
      if (!w->isVisibleTo(s) || w->width() <= 0) continue;
      // Maps the point just behind the right edge, so a control that ends exactly at the edge of
      // the page gives a value equal to the width and is accepted.
      const int right = w->mapTo(s, QPoint(w->width(), 0)).x();
      EXPECT_LE(right, s->width()) << w->metaObject()->className() << "#" << w->objectName().toStdString();
    }
    EXPECT_EQ(textaudit::describe(textaudit::clippedTexts(fx->root.get())), QString());
    // The payment methods and the notes paint their own labels, shortened to an
    // ellipsis below the width they ask for.
    QList<QWidget*> painted;
    for (QWidget* w : s->findChildren<PosPaymentMethodButton*>()) painted << w;
    for (QWidget* w : s->findChildren<PosCashNoteChip*>()) painted << w;
    // Three payment methods and twelve notes. The count keeps the loop below from passing merely
    // because no button was found.
    EXPECT_EQ(painted.size(), 3 + 12);
    for (const QWidget* w : painted) {
      EXPECT_GE(w->width(), w->sizeHint().width()) << w->metaObject()->className() << " " << w->width();
    }
    QStringList shown;
    for (const QLabel* label : s->findChildren<QLabel*>()) {
      if (label->isVisibleTo(s)) shown << label->text();
    }
    for (const QAbstractButton* button : s->findChildren<QAbstractButton*>()) {
      if (button->isVisibleTo(s)) shown << button->text();
    }
    // Compared with whole texts and not with parts of them, so a label that had been shortened
    // would not be found.
    for (const QString& text : {QStringLiteral("TOTAL (Rs.)"), QStringLiteral("Print Receipt [F12]"),
                                QStringLiteral("Fixed (Rs.)"), QStringLiteral("Percentage (%)")}) {
      EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    }
    TearDown();
  }
}

// Every key the checkout page shows acts on it, through the sale screen's key
// map, from whatever control has the focus; and every key caption the page
// shows is one it handles.
TEST_F(CheckoutPanelTest, TheKeysThePageShowsActOnIt) {
  start(business(std::nullopt, 0));
  showPage();
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::function<void()> before;
    std::function<bool()> done;
    const char* what;
  };
  // The rows run in order on one page, and each builds on the state the last one left. F6 comes
  // before F5 because cash is the starting method, and F8 leaves a full cash payment that F12 then
  // needs.
  const Case cases[] = {
      {Qt::Key_F3, Qt::NoModifier, [] {}, [&] { return panel->discountCard()->field()->hasFocus(); }, "F3 discount"},
      {Qt::Key_F4, Qt::NoModifier, [&] { panel->discountCard()->field()->setFocus(); },
       [&] { return panel->cashField()->lineEdit()->hasFocus(); }, "F4 cash received"},
      {Qt::Key_F6, Qt::NoModifier, [] {}, [&] { return cart().state().paymentMethod == QLatin1String("card"); },
       "F6 card"},
      {Qt::Key_F5, Qt::NoModifier, [] {}, [&] { return cart().state().paymentMethod == QLatin1String("cash"); },
       "F5 cash"},
      {Qt::Key_F7, Qt::NoModifier, [] {}, [&] { return !cart().state().discountsEnabled; }, "F7 discounts off"},
      {Qt::Key_F7, Qt::NoModifier, [] {}, [&] { return cart().state().discountsEnabled; }, "F7 discounts on"},
      {Qt::Key_F8, Qt::NoModifier, [&] { cart().setPaymentMethod(QStringLiteral("card")); },
       [&] {
         // Starting from card, F8 has to do two things: switch back to cash and set the tender to
         // the total.
         return cart().state().paymentMethod == QLatin1String("cash") &&
                cart().state().amountTendered == cart().state().grandTotal();
       },
       "F8 exact cash"},
      {Qt::Key_F11, Qt::NoModifier, [] {}, [&] { return printer->kicks.size() == 1u; }, "F11 drawer"},
      {Qt::Key_F12, Qt::NoModifier, [] {}, [&] { return posts() == 1; }, "F12 pay"},
      {Qt::Key_Return, Qt::ControlModifier,
       [&] {
         // Back on the page once the sale has ended, with a new cart paid in full.
         ASSERT_TRUE(testui::waitUntil(
             [&] {
               // Three signs that the first sale is over: the page has been left, the print has
               // released the focus, and the cart is empty. Lines added before that could be
               // refused or cleared.
               return router->location() == QLatin1String("/pos/main") &&
                      !fx->container->read(posFocusControllerProvider).isSuspended && cart().state().items.isEmpty();
             },
             10000));
         addLines();
         ASSERT_EQ(cart().state().items.size(), 2);
         router->go(QStringLiteral("/pos/checkout"));
         ASSERT_TRUE(testui::waitUntil([&] { return page() != nullptr && page()->isVisible(); }));
         // The router has built a new page, so the old pointer refers to a deleted panel and must
         // be replaced before the next check uses it.
         panel = page()->panel();
         cart().setAmountTendered(5000);
         // The last sale's print has let the focus ring go.
         ASSERT_TRUE(
             testui::waitUntil([&] { return !fx->container->read(posFocusControllerProvider).isSuspended; }, 5000));
         panel->cashField()->lineEdit()->setFocus();
       },
       [&] { return posts() == 2; }, "Ctrl+Enter pay"},
  };
  addLines();
  ASSERT_TRUE(testui::waitUntil([&] { return panel->discountCard() != nullptr; }));
  // The page opens with the cash field focused (after its first frame).
  ASSERT_TRUE(testui::waitUntil([&] { return panel->cashField()->lineEdit()->hasFocus(); }));
  for (const Case& c : cases) {
    c.before();
    // A failed assertion inside the lambda leaves only the lambda. This stops the test as well,
    // before keys are sent to a page that may not exist.
    if (::testing::Test::HasFatalFailure()) return;
    // The key goes to whatever has the focus, as from a real keyboard, so a control that swallowed
    // it would be noticed. The page itself is the target only when nothing has the focus.
    QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : page();
    QTest::keyClick(focused, c.key, c.modifiers);
    EXPECT_TRUE(testui::waitUntil(c.done, 10000)) << c.what;
  }

  // The captions: each key a control of the page shows is one the page handles.
  start(business(std::nullopt, 0));
  showPage();
  addLines();
  ASSERT_TRUE(testui::waitUntil([&] { return panel->discountCard() != nullptr; }));
  // Matches an F followed by one or two digits as a word of its own, as in "Print Receipt [F12]",
  // and captures the number.
  const QRegularExpression caption(QStringLiteral("\\bF(\\d{1,2})\\b"));
  QStringList seen;
  for (QWidget* w : page()->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(page())) continue;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
    // The method buttons paint their key badges.
    if (auto* method = qobject_cast<PosPaymentMethodButton*>(w)) text = method->shortcutLabel().value_or(QString());
    for (auto it = caption.globalMatch(text); it.hasNext();) {
      const int number = it.next().captured(1).toInt();
      // The function keys have consecutive codes, so F12 is Key_F1 + 12 - 1.
      const QKeyEvent press(QEvent::KeyPress, Qt::Key_F1 + number - 1, Qt::NoModifier);
      EXPECT_TRUE(CheckoutScreen::isPageKey(press)) << "F" << number << " shown in \"" << text.toStdString() << "\"";
      seen << QStringLiteral("F%1").arg(number);
    }
  }
  // Guards the loop above, which would also pass if it had found no captions at all.
  for (const char* shown : {"F3", "F4", "F5", "F6", "F8", "F11", "F12"}) {
    EXPECT_TRUE(seen.contains(QLatin1String(shown))) << shown;
  }
  // And no "&&" in what the page shows or names.
  EXPECT_EQ(textaudit::describe(textaudit::doubledAmpersands(page())), QString());
}

// On a laptop screen the whole payment panel is in view without scrolling: each
// key of the number pad, the cash field, the notes and the closing actions lie
// inside the window and inside the scrolled part's visible area, and no text
// is cut, for cash and card, light and dark.
TEST_F(CheckoutPanelTest, ThePadAndTheActionsAreInViewOnLaptopScreens) {
  // Both tests are needed. The visible region shrinks when the scroll area cuts off a part of the
  // control, and the rectangle check catches a control reaching beyond the window. A missing or
  // hidden control counts as out of view.
  const auto inView = [](QWidget* w) {
    if (!w || !w->isVisible()) return false;
    const QRect onWindow(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    return w->visibleRegion() == QRegion(w->rect()) && w->window()->rect().contains(onWindow);
  };
  const QStringList keys{"1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "0", "⌫"};
  // One active account with long names, so the card view shows its bank box and the combo is tried
  // with a text that could be cut.
  banks = QJsonArray{QJsonObject{{"_id", "a1"},
                                 {"bankName", "Commercial Bank"},
                                 {"accountName", "Perera Stores"},
                                 {"accountNumber", "1002003004"},
                                 {"isActive", true}}};
  for (const QSize size : {QSize(1280, 720), QSize(1366, 768), QSize(1440, 900)}) {
    for (const bool dark : {false, true}) {
      start(business(std::nullopt, 7.5), true, size, dark);
      showPage();
      PosProduct tea = cached("tea");
      tea.hasServiceCharge = true;
      tea.serviceChargePercentage = 10;
      // The service charge and the tax add rows to the summaries, which makes the panel taller and
      // the fit harder to reach.
      cart().addProduct(tea, {.qty = 2});
      cart().addProduct(cached("rice"));
      ASSERT_TRUE(testui::waitUntil([&] { return cart().state().taxRate == 7.5; }));
      typeCash("3000");
      const QString name =
          QStringLiteral("checkout_fit_%1x%2_%3").arg(size.width()).arg(size.height()).arg(dark ? "dark" : "light");
      // Attached to each check, because a failure alone would not tell which of the six runs of
      // size and theme it belongs to.
      const std::string where = name.toStdString();
      // The summaries' rows count from the moment the cart changes, before any
      // event: the panel measures its height for the fit right then.
      for (QLabel* label : panel->calculationsCard()->findChildren<QLabel*>())
        EXPECT_TRUE(label->isVisible()) << where << " " << label->text().toStdString();
      // Gathered before events have run, so a row that became visible only later would be missing
      // from this list.
      QStringList previewRows;
      for (QLabel* label : page()->preview()->findChildren<QLabel*>())
        if (label->isVisible()) previewRows << label->text();
      for (const QString& row :
           {QStringLiteral("Subtotal"), QStringLiteral("Service Charge"), QStringLiteral("Tax (7.5%)")})
        EXPECT_TRUE(previewRows.contains(row)) << where << " " << row.toStdString();
      testui::saveRestingScreenshot(fx->root.get(), name + QStringLiteral("_cash"));
      for (const QString& key : keys)
        EXPECT_TRUE(inView(panel->numberPad()->key(key))) << where << " key " << key.toStdString();
      EXPECT_TRUE(inView(panel->cashField())) << where;
      EXPECT_TRUE(inView(panel->exactChip())) << where;
      EXPECT_TRUE(inView(panel->noteChip(5000))) << where;
      // The casts give the buttons one common type, which a braced list in a range loop requires.
      for (QWidget* action :
           {static_cast<QWidget*>(panel->openDrawerButton()), static_cast<QWidget*>(panel->printButton()),
            static_cast<QWidget*>(panel->manualDrawerButton())}) {
        EXPECT_TRUE(inView(action)) << where << " " << action->objectName().toStdString();
      }
      EXPECT_TRUE(textaudit::clippedTexts(page()).isEmpty())
          << where << "\n"
          << textaudit::describe(textaudit::clippedTexts(page())).toStdString();

      // The bank box takes the place of the cash controls, so the panel has another height and the
      // actions are checked once more.
      cart().setPaymentMethod(QStringLiteral("card"));
      ASSERT_TRUE(testui::waitUntil([&] { return panel->bankBox()->isVisible(); })) << where;
      testui::saveRestingScreenshot(fx->root.get(), name + QStringLiteral("_card"));
      EXPECT_TRUE(inView(panel->bankCombo())) << where;
      EXPECT_TRUE(inView(panel->printButton())) << where;
      EXPECT_TRUE(inView(panel->openDrawerButton())) << where;
      EXPECT_TRUE(textaudit::clippedTexts(page()).isEmpty())
          << where << "\n"
          << textaudit::describe(textaudit::clippedTexts(page())).toStdString();
      TearDown();
    }
  }
}

TEST_F(CheckoutPanelTest, ACompletedSaleOnThePageGoesBackToTheSaleScreen) {
  start();
  showPage();
  addLines();
  cart().setAmountTendered(2000);
  EXPECT_EQ(panel->calculationsCard()->rows().last().first, "Change to Return:");
  // 2,000 - 1,750 leaves 250, which is broken down into two notes of 100 and one of 50.
  EXPECT_EQ(panel->changeCard()->tileTexts(), (QStringList{"Rs. 100.00 x 2", "Rs. 50.00 x 1"}));
  QTest::keyClick(panel->cashField()->lineEdit(), Qt::Key_Return);
  // The page reports the end of a sale by leaving, so the sale screen's widget is waited for
  // instead of the completed counter.
  ASSERT_TRUE(testui::waitUntil([&] { return fx->root->findChild<QWidget*>("saleScreenStandIn") != nullptr; }));
  EXPECT_EQ(posts(), 1);
  EXPECT_DOUBLE_EQ(lastPost().value("change").toDouble(), 250);
}

// The receipt names the branch and puts its phone first only when the business
// works with several branches.
TEST_F(CheckoutPanelTest, TheReceiptTakesTheBranchOnlyWithSeveralBranches) {
  LocationModel branch;
  branch.id = QStringLiteral("B1");
  // The spaces around the name are deliberate: the receipt is expected to carry it trimmed.
  branch.name = QStringLiteral(" Kandy Branch ");
  branch.phone = QStringLiteral("0812223344");
  branch.address = QStringLiteral("5 Peradeniya Road");
  struct Case {
    bool multiBranch;
    std::optional<QString> branchName;
    QString phone;
    QString address;
  };
  // Both cases supply the same branch, so the flag alone makes the difference. With several
  // branches the address is the branch's and the phones are joined, branch first. With one, the
  // business's own details are used and no branch name is set.
  for (const Case& c : {Case{true, QStringLiteral("Kandy Branch"), "0812223344 / 0112345678", "5 Peradeniya Road"},
                        Case{false, std::nullopt, "0112345678", "12 Galle Road, Colombo"}}) {
    start(business(), true, QSize(1366, 900), false,
          PosReceiptBranch{.location = branch, .multiBranch = c.multiBranch});
    showPanel();
    server->setNextNumber(42);
    addLines();
    cart().setAmountTendered(1750);
    QTest::mouseClick(panel->printButton(), Qt::LeftButton);
    ASSERT_TRUE(testui::waitUntil([&] { return completed == 1; }));
    ASSERT_EQ(printer->built.size(), 1u);
    const ReceiptArguments& receipt = printer->built[0];
    // Compares optionals, so in the second case the name has to be absent: an empty text would not
    // be equal.
    EXPECT_EQ(receipt.branchName, c.branchName) << c.multiBranch;
    EXPECT_EQ(receipt.phone, c.phone) << c.multiBranch;
    EXPECT_EQ(receipt.address, c.address) << c.multiBranch;
    EXPECT_EQ(receipt.storeName, "Perera Stores");
    EXPECT_EQ(receipt.currencySymbol, "Rs.");
    EXPECT_EQ(printer->jobs, QStringList{"Receipt_POS-0042"});
    TearDown();
    // The next case waits for the counter to reach 1, which would be true at once if the first
    // sale were still counted.
    completed = 0;
  }
}
