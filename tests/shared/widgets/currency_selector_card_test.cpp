// The billing-currency card on a test page that plays the document form: it
// keeps the code and rate it receives and passes them back in, as the invoice
// and quotation forms will. The business profile reaches the card through the
// business feature's binding.

#include "shared/widgets/currency_selector_card.h"

#include "features/business/data/models/business_model.h"
#include "features/business/presentation/providers/billing_currency_binding.h"
#include "features/business/presentation/providers/business_provider.h"

#include "core/storage/secure_storage_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "support/task_result.h"
#include "support/test_env.h"
#include "support/test_scope_core.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// "eur" repeats "EUR" with another rate, so the results tell which entry was used: 350 means the
// first one won, 360 the second.
const QList<BillingRate> kRates{{"EUR", 350}, {"USD", 300}, {"eur", 360}};

QStringList labels(const CurrencyCardView& v) {
  QStringList out;
  for (const auto& e : v.entries) out << e.label;
  return out;
}

// Totals are in the base currency and are divided by the rate: 35000 at 350 gives 100. Entry 0 is
// the base, so the listed currencies start at index 1.
TEST(CurrencyCardView, EntriesRateAndTotalFollowTheFormsCurrency) {
  // No currency: the base alone is shown, nothing converted.
  const CurrencyCardView none = CurrencyCardView::of("LKR", kRates, std::nullopt, std::nullopt, 35000);
  EXPECT_FALSE(none.foreign);
  EXPECT_EQ(labels(none), (QStringList{"LKR (Base)", "EUR", "USD"}));  // "eur" differs only in case
  EXPECT_EQ(none.shownIndex, 0);
  EXPECT_EQ(none.foreignTotal, 35000);
  // A code made only of blanks counts as no currency.
  EXPECT_FALSE(CurrencyCardView::of("LKR", kRates, QStringLiteral("  "), std::nullopt, 1).foreign);

  // "eur" finds the listed EUR at 350.
  const CurrencyCardView eur = CurrencyCardView::of("LKR", kRates, QStringLiteral("eur"), std::nullopt, 35000);
  EXPECT_TRUE(eur.foreign);
  // The entry carries the listed spelling, not the one the form passed in.
  EXPECT_EQ(eur.rateEntry.code, QStringLiteral("EUR"));
  EXPECT_EQ(eur.rate, 350);
  EXPECT_DOUBLE_EQ(eur.foreignTotal, 100);
  EXPECT_EQ(eur.shownIndex, 1);

  // A code no longer listed gets its entry at the form's rate, 1 without one.
  const CurrencyCardView gone = CurrencyCardView::of("LKR", kRates, QStringLiteral("GBP"), 400.0, 40000);
  // The unlisted code is added at the end, at index 3, and 40000 at the form's rate of 400 gives
  // 100.
  EXPECT_EQ(labels(gone), (QStringList{"LKR (Base)", "EUR", "USD", "GBP"}));
  EXPECT_EQ(gone.shownIndex, 3);
  EXPECT_EQ(gone.rate, 400);
  EXPECT_DOUBLE_EQ(gone.foreignTotal, 100);
  EXPECT_EQ(CurrencyCardView::of("LKR", kRates, QStringLiteral("GBP"), std::nullopt, 50).rate, 1);
}

// Picking the base reports an empty pick. A listed code brings its listed spelling and rate: "eur"
// becomes EUR at 350, so 35000 gives 100. An unlisted code uses the form's rate, 40000 / 400 =
// 100, or 1 when the form has none, which leaves 40 as 40.
TEST(CurrencyCardView, PicksReportCodeRateAndForeignTotal) {
  EXPECT_EQ(CurrencyCardView::pick("LKR", "LKR", kRates, std::nullopt, 30000), CurrencyPick{});
  EXPECT_EQ(CurrencyCardView::pick("USD", "LKR", kRates, std::nullopt, 30000),
            (CurrencyPick{QStringLiteral("USD"), 300.0, 100.0}));
  EXPECT_EQ(CurrencyCardView::pick("eur", "LKR", kRates, std::nullopt, 35000),
            (CurrencyPick{QStringLiteral("EUR"), 350.0, 100.0}));
  EXPECT_EQ(CurrencyCardView::pick("GBP", "LKR", kRates, 400.0, 40000),
            (CurrencyPick{QStringLiteral("GBP"), 400.0, 100.0}));
  EXPECT_EQ(CurrencyCardView::pick("GBP", "LKR", kRates, std::nullopt, 40),
            (CurrencyPick{QStringLiteral("GBP"), 1.0, 40.0}));
}

// The form's part: keeps what the card reports and passes it back in.
class TestFormPage : public QWidget {
 public:
  TestFormPage(ProviderContainer& container, double total) : m_total(total) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->addWidget(new QLabel(QStringLiteral("Pricing"), this));
    // The callback uses the card member, which is set only when this constructor returns, so it
    // relies on not being called during construction.
    card = new CurrencySelectorCard(
        container, std::nullopt, std::nullopt, total,
        [this](const CurrencyPick& pick) {
          // The pick is recorded and stored before it goes back to the card. The total passed back
          // is the one the page was built with, so after a pick the card shows that total again,
          // even if a test had set another.
          picks.append(pick);
          code = pick.code;
          rate = pick.rate;
          card->setInputs(code, rate, m_total);
        },
        this);
    column->addWidget(card);
    below = new QLabel(QStringLiteral("Payment"), this);
    column->addWidget(below);
    // Takes the spare height, so the card keeps its own height and can measure 0 when it is empty.
    column->addStretch(1);
  }
  CurrencySelectorCard* card;
  QLabel* below;
  QList<CurrencyPick> picks;
  // Code and rate are both empty while the form bills in the base currency.
  std::optional<QString> code;
  std::optional<double> rate;

 private:
  double m_total;
};

// The page's card reads its base currency and rates from the container, so profile() can be called
// before open() or while the page is showing.
class CurrencySelectorCardTest : public ::testing::Test {
 protected:
  CurrencySelectorCardTest() {
    store = testscope::secureStore();
    // The test store stands in for secure storage, and the second override connects the card's
    // currency source to the business state that profile() fills.
    container = std::make_unique<ProviderContainer>(
        std::vector<Override>{secureStorageProvider.overrideWithValue(store), billingCurrencyOverride()});
  }
  // The page goes first because its card was built on the container; the container follows, and
  // then the events they left in the queue are run.
  ~CurrencySelectorCardTest() override {
    page.reset();
    container.reset();
    QApplication::processEvents();
  }
  // Only the rates vary; the base currency is LKR in every test of this fixture.
  void profile(const QJsonArray& rates) {
    container->read(businessProvider)
        .updateBusinessState(BusinessModel::fromJson(QJsonObject{
            {"_id", "b1"}, {"businessName", "Perera Stores"}, {"currency", "LKR"}, {"currencyRates", rates}}));
  }
  void open(bool dark, QSize size) {
    // The stored theme mode is awaited before the page is built, so that it and the theme applied
    // to the page below agree from the start.
    tasktest::awaitTask(container->read(themeProvider).setThemeMode(dark ? ThemeMode::dark : ThemeMode::light));
    page = std::make_unique<TestFormPage>(*container, 35000);
    AppTheme::apply(page.get(), dark ? AppTheme::darkTheme(page.get()) : AppTheme::lightTheme(page.get()));
    page->resize(size);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  }
  // Stands in for a user's choice. Changing the index in code doesn't make a combo box emit
  // activated, so the signal is sent by hand; this also reports a choice of the entry already
  // shown.
  void choose(int index) {
    QComboBox* menu = page->card->menu();
    menu->setFocus();
    menu->setCurrentIndex(index);
    emit menu->activated(index);
  }

  std::shared_ptr<SecureStorageService> store;
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<TestFormPage> page;
};

TEST_F(CurrencySelectorCardTest, WithoutRatesTheCardTakesNoSpace) {
  profile({});
  open(false, QSize(375, 300));
  EXPECT_TRUE(page->card->isEmpty());
  EXPECT_EQ(page->card->height(), 0);
  page->card->setInputs(QStringLiteral("EUR"), 350.0, 35000);  // even with a foreign currency held
  // Gives the event loop time to run, so a card that grew a moment later would still be caught.
  QTest::qWait(30);
  EXPECT_EQ(page->card->height(), 0);

  // Rates arriving with the profile bring the card.
  profile({QJsonObject{{"code", "EUR"}, {"rate", 350}, {"symbol", "€"}, {"name", "Euro"}}});
  // The page stays open while the rates arrive, and the new height may need several turns of the
  // event loop.
  ASSERT_TRUE(testui::waitUntil([&] { return page->card->height() > 0; }));
}

TEST_F(CurrencySelectorCardTest, ChoosingEurosAndBack) {
  // The second "eur" has a rate of 999 that must not show up anywhere: the first entry's 350 is
  // the one expected below.
  profile({QJsonObject{{"code", "EUR"}, {"rate", 350}, {"symbol", "€"}, {"name", "Euro"}},
           QJsonObject{{"code", "eur"}, {"rate", 999}}, QJsonObject{{"code", "USD"}, {"rate", 300}}});
  open(false, QSize(1440, 900));
  QComboBox* menu = page->card->menu();
  ASSERT_EQ(menu->count(), 3);  // "EUR" and "eur": one entry
  EXPECT_EQ(menu->itemText(0), QStringLiteral("LKR (Base)"));
  EXPECT_EQ(menu->currentText(), QStringLiteral("LKR (Base)"));
  EXPECT_FALSE(page->card->showsConversion());
  testui::saveScreenshot(page.get(), QStringLiteral("currency_card_base_wide_light"));

  // Set from the form's side with another spelling and no rate: the card takes 350 from the
  // profile, and 35000 / 350 gives the 100.00 shown.
  page->card->setInputs(QStringLiteral("eur"), std::nullopt, 35000);
  EXPECT_EQ(menu->currentText(), QStringLiteral("EUR"));
  EXPECT_TRUE(page->card->showsConversion());
  EXPECT_EQ(page->card->rateLine(), QStringLiteral("1 EUR = 350.00 LKR"));
  EXPECT_EQ(page->card->foreignTotalText(), QStringLiteral("€ 100.00"));
  testui::saveRestingScreenshot(page.get(), QStringLiteral("currency_card_eur_wide_light"));

  choose(2);
  // Exactly one pick, so the setInputs call above reported nothing; only a choice in the menu
  // does.
  ASSERT_EQ(page->picks.size(), 1);
  // The total is written as a division because 35000 / 300 has no exact decimal form to compare
  // with.
  EXPECT_EQ(page->picks.back(), (CurrencyPick{QStringLiteral("USD"), 300.0, 35000.0 / 300}));
  EXPECT_EQ(page->card->rateLine(), QStringLiteral("1 USD = 300.00 LKR"));

  choose(0);
  ASSERT_EQ(page->picks.size(), 2);
  EXPECT_EQ(page->picks.back(), CurrencyPick{});  // none, none, none
  EXPECT_FALSE(page->card->showsConversion());
}

TEST_F(CurrencySelectorCardTest, AnUnlistedCodeKeepsTheFormsRate) {
  profile({QJsonObject{{"code", "EUR"}, {"rate", 350}}});
  open(true, QSize(375, 812));
  page->card->setInputs(QStringLiteral("GBP"), 400.0, 40000);
  QComboBox* menu = page->card->menu();
  // Base, EUR and the added GBP, which puts GBP at index 2.
  ASSERT_EQ(menu->count(), 3);
  EXPECT_EQ(menu->currentText(), QStringLiteral("GBP"));
  EXPECT_EQ(page->card->rateLine(), QStringLiteral("1 GBP = 400.00 LKR"));
  testui::saveRestingScreenshot(page.get(), QStringLiteral("currency_card_unlisted_narrow_dark"));
  // The new total is the one the page itself holds, so the choice below gives 35000 / 400 = 87.5.
  // GBP has no listed rate, and the form's 400 has to survive being chosen again.
  page->card->setInputs(QStringLiteral("GBP"), 400.0, 35000);
  choose(2);
  EXPECT_EQ(page->picks.back(), (CurrencyPick{QStringLiteral("GBP"), 400.0, 87.5}));
}

}  // namespace
