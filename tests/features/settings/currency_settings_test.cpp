// The exchange-rate holder and the currency settings screen over the real
// business profile holder and the test back end (the rates travel with the
// profile's PUT).

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/settings/presentation/providers/currency_rate_provider.h"
#include "features/settings/presentation/screens/currency_settings_screen.h"
#include "features/settings/settings_screen_fixture.h"

#include "core/config/api_config.h"
#include "core/routes/app_router.h"
#include "core/storage/secure_storage_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/global_keys.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/toast_card.h"
#include "support/notice_recorder.h"
#include "support/router_window.h"
#include "support/task_result.h"
#include "support/test_auth.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using tasktest::awaitTask;

// Builds one rate for the lists below. The code is read as Latin-1 and the name as UTF-8, so a
// name may hold other scripts; fields not set here keep their defaults.
CurrencyRate rate(const char* code, double value, const char* name = "") {
  CurrencyRate r;
  r.code = QString::fromLatin1(code);
  r.rate = value;
  r.name = QString::fromUtf8(name);
  return r;
}

// Reduces a list to its codes, keeping their order and letter case, so one comparison shows both
// where an entry landed and how its code is spelled.
QStringList codes(const QList<CurrencyRate>& rates) {
  QStringList out;
  for (const CurrencyRate& r : rates) out << r.code;
  return out;
}

// The three builders take a list and return a new one, without a container or a request. They
// match codes without regard to case but keep the spelling of the entry passed in.
TEST(CurrencyRateLists, ChangesBuildTheListTheySend) {
  const QList<CurrencyRate> listed = {rate("USD", 300), rate("EUR", 350), rate("GBP", 400)};
  // Adding a code that is already listed drops the old entry and appends the new one: USD, EUR,
  // GBP plus "usd" gives EUR, GBP, usd. A new code is simply appended.
  EXPECT_EQ(codes(CurrencyRateNotifier::withAdded(listed, rate("usd", 310))), (QStringList{"EUR", "GBP", "usd"}));
  EXPECT_EQ(codes(CurrencyRateNotifier::withAdded(listed, rate("INR", 3.6))),
            (QStringList{"USD", "EUR", "GBP", "INR"}));
  // Unlike adding, updating keeps the position: "eur" takes index 1, where EUR stood, and brings
  // its own rate of 355.
  const QList<CurrencyRate> updated = CurrencyRateNotifier::withUpdated(listed, rate("eur", 355));
  EXPECT_EQ(codes(updated), (QStringList{"USD", "eur", "GBP"}));
  EXPECT_EQ(updated[1].rate, 355);
  // Updating a code that is not listed changes nothing; it does not fall back to adding.
  EXPECT_EQ(CurrencyRateNotifier::withUpdated(listed, rate("JPY", 2)), listed);
  EXPECT_EQ(codes(CurrencyRateNotifier::withDeleted(listed, QStringLiteral("gbp"))), (QStringList{"USD", "EUR"}));
  EXPECT_TRUE(CurrencyRateNotifier::withDeleted({rate("USD", 300)}, QStringLiteral("USD")).isEmpty());
}

TEST(CurrencySettingsTexts, RatesShowWithFourDecimalsAndTheirCatalogueEntry) {
  EXPECT_EQ(CurrencySettingsScreen::rateLine(rate("USD", 300), QStringLiteral("LKR")),
            QStringLiteral("1 USD = 300.0000 LKR"));
  EXPECT_EQ(CurrencySettingsScreen::rateLine(rate("EUR", 0.5), QStringLiteral("LKR")),
            QStringLiteral("1 EUR = 0.5000 LKR"));
  // The catalogue is searched without regard to case and the result carries the catalogue's own
  // spelling, so "usd" comes back as "USD".
  const CurrencyInfo usd = CurrencySettingsScreen::catalogueEntry(rate("usd", 1));
  EXPECT_EQ(usd.code, QStringLiteral("USD"));
  // The globe is the flag of a code the catalogue does not know, as XYZ shows below, so any other
  // flag means a real entry was found.
  EXPECT_NE(usd.flag, QStringLiteral("🌍"));
  const CurrencyInfo unknown = CurrencySettingsScreen::catalogueEntry(rate("XYZ", 2, "Zed"));
  EXPECT_EQ(unknown.flag, QStringLiteral("🌍"));
  // For an unknown code the name comes from the rate itself, which is why this one is built with a
  // name.
  EXPECT_EQ(unknown.name, QStringLiteral("Zed"));
}

// Runs the screen and the rate holder against a scripted PUT. The profile member plays the
// server's copy: makeContainer loads it into the business holder and the PUT handler rewrites it.
// Call makeContainer before rates() or open().
class CurrencySettingsTest : public settingstest::SettingsScreenFixture {
 protected:
  CurrencySettingsTest() : SettingsScreenFixture(QStringLiteral("currency_")) {
    // The flag is read on every request, so a test can switch between refusing and accepting
    // without installing the route again. A refused PUT leaves the stored profile as it was.
    backend.on("PUT", "/api/v1/business/b1", [this](const RecordedRequest& request) {
      if (putFails) return ScriptedResponse::message(500, "Server error");
      // The reply is the stored profile with its currencyRates replaced by the list sent; other
      // fields in the body are ignored. Storing the reply makes the next PUT build on it.
      QJsonObject reply = profile;
      reply.insert("currencyRates",
                   QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object().value("currencyRates"));
      profile = reply;
      return ScriptedResponse::data(reply);
    });
  }
  // Signs in a user with the given role. The profile is converted here, so a test that needs rates
  // in it must insert them before this call.
  void makeContainer(const QString& role, bool withProfile = true) {
    UserModel u;
    u.id = QStringLiteral("u1");
    u.fullName = QStringLiteral("Nimal");
    u.role = role;
    u.businessId = QStringLiteral("b1");
    // The state is captured by copy below because the provider may be built after this function
    // has returned.
    const AuthState auth{.user = u, .status = AuthStatus::authenticated};
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        secureStorageProvider.overrideWithValue(store),
        authProvider.overrideWith([auth](Ref& ref) { return std::make_shared<TestAuth>(ref, auth); }),
    });
    // Puts the profile straight into the holder, with no GET. Passing false leaves the holder
    // without a profile, which is the case the first screen test needs.
    if (withProfile) container->read(businessProvider).updateBusinessState(BusinessModel::fromJson(profile));
  }
  CurrencyRateNotifier& rates() { return container->read(currencyRateProvider); }

  // Opens the route and waits for its page. A failed assertion in here leaves just this helper,
  // and the calling test goes on.
  void open(QSize size = QSize(1440, 900), bool dark = false) {
    RouteTable routes;
    routes.push_back(AppRoute(QStringLiteral("/settings/currency"), [](const PageContext& c) -> QWidget* {
      return new CurrencySettingsScreen(c.container, c.router);
    }));
    openOn(QStringLiteral("/settings/currency"), std::move(routes), size, dark);
    ASSERT_TRUE(testui::waitUntil([&] { return screen() != nullptr; }));
  }
  // Null while the current page is of another type or there is none, which is what open() waits
  // on.
  CurrencySettingsScreen* screen() const { return dynamic_cast<CurrencySettingsScreen*>(router->currentPage()); }
  QWidget* top() const { return host->topContent(); }
  // Searches the topmost overlay alone. While the currency picker lies over the rate sheet, the
  // sheet's buttons are not found and this returns null.
  QPushButton* topButton(const char* name) const {
    return top() ? top()->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
  }
  QLineEdit* rateField() const { return top() ? top()->findChild<QLineEdit*>(QStringLiteral("rateField")) : nullptr; }
  // Types key by key so that the field's handling of single keystrokes takes part. The Backspace
  // is needed for empty text: keyClicks then sends nothing, and the old entry would stay. The rate
  // sheet must be on top.
  void typeRate(const QString& text) {
    QLineEdit* field = rateField();
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
  }
  // Expects the rate sheet to be the one open overlay: opening the picker raises the count to 2,
  // and choosing a row brings it back to 1. Rows are found by an accessible name that ends in the
  // code in brackets, such as "(USD)".
  void pick(const QString& code) {
    QTest::mouseClick(topButton("targetCurrency"), Qt::LeftButton);
    ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 2; }));
    for (QPushButton* row : top()->findChildren<QPushButton*>(QStringLiteral("currencyPickerRow"))) {
      if (row->accessibleName().endsWith(QStringLiteral("(") + code + QStringLiteral(")"))) {
        QTest::mouseClick(row, Qt::LeftButton);
        // The count is tested first because topButton finds the sheet's button only once the
        // picker is gone; before that it would be null.
        ASSERT_TRUE(testui::waitUntil([&] {
          return host->count() == 1 && topButton("targetCurrency")->text().contains(QStringLiteral("(") + code);
        }));
        // Leave the loop at once: the click has closed the picker, so the remaining rows may no
        // longer exist.
        return;
      }
    }
    FAIL() << "no picker row for " << code.toStdString();
  }

  // There is no currencyRates entry, so a screen opened on this profile starts with its empty
  // state. LKR is the base currency the rate lines end in.
  QJsonObject profile{{"_id", "b1"}, {"businessName", "Perera Stores"}, {"currency", "LKR"}, {"status", "approved"}};
  bool putFails = false;
};

TEST_F(CurrencySettingsTest, WithoutAProfileNothingIsReportedAsSaved) {
  makeContainer(QStringLiteral("business_owner"), false);
  // run hands the failure back in its result instead of throwing, so the holder's state can be
  // checked afterwards.
  const auto result = tasktest::run(rates().addCurrencyRate(rate("USD", 300)));
  ASSERT_TRUE(result.error);
  EXPECT_EQ(rates().state().error, QStringLiteral("No business profile is loaded."));
  EXPECT_FALSE(rates().state().isLoading);
  // No request went out, so the refusal comes from the holder itself and not from the back end.
  EXPECT_EQ(backend.count("PUT", "/api/v1/business/b1"), 0);

  // On the screen: the error toast, the sheet stays.
  open();
  QTest::mouseClick(screen()->addRateButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 1; }));
  pick(QStringLiteral("USD"));
  typeRate(QStringLiteral("300"));
  QTest::mouseClick(topButton("saveRate"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !toast().isEmpty(); }));
  // The screen puts its own prefix before the message that the holder stored above.
  EXPECT_EQ(toast(), QStringLiteral("Error saving exchange rate: No business profile is loaded."));
  EXPECT_EQ(host->count(), 1);
}

// The profile is loaded as usual, so the denial rests on the manager role alone.
TEST_F(CurrencySettingsTest, OnlyTheOwnerMayManageRates) {
  makeContainer(QStringLiteral("manager"));
  open();
  EXPECT_TRUE(screen()->isAccessDenied());
  shot(QStringLiteral("denied_wide_light"));
}

TEST_F(CurrencySettingsTest, AddingEditingAndDeletingARate) {
  makeContainer(QStringLiteral("business_owner"));
  open();
  EXPECT_EQ(screen()->baseText(), QStringLiteral("LKR (Rs.)"));
  EXPECT_TRUE(screen()->showsEmptyState());
  shot(QStringLiteral("empty_wide_light"));

  QTest::mouseClick(screen()->addRateButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 1; }));
  // Checks before anything is sent.
  QTest::mouseClick(topButton("saveRate"), Qt::LeftButton);
  // The toast is read without a wait, so this check has to run within the click. The currency is
  // asked for before the rate is judged.
  EXPECT_EQ(toast(), QStringLiteral("Please select a target currency."));
  QTest::mouseClick(topButton("targetCurrency"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 2; }));
  EXPECT_EQ(top()->findChildren<QPushButton*>(QStringLiteral("currencyPickerRow")).size(), 16);
  shot(QStringLiteral("picker_narrow_light"));
  // Closing the picker without a choice must leave the sheet open, since pick() starts from
  // exactly one overlay.
  OverlayHost::dismiss(top());
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 1; }));
  pick(QStringLiteral("USD"));
  for (const char* bad : {"", ".", "0"}) {
    SCOPED_TRACE(bad);
    // Every round expects the same text, so a toast left over from the round before would let a
    // missing one pass.
    AppToast::dismiss();
    typeRate(QString::fromLatin1(bad));
    QTest::mouseClick(topButton("saveRate"), Qt::LeftButton);
    EXPECT_EQ(toast(), QStringLiteral("Please enter a valid rate greater than 0."));
  }
  // Letters and a second point are dropped as typed.
  typeRate(QStringLiteral("3a00..5"));
  EXPECT_EQ(rateField()->text(), QStringLiteral("300.5"));
  typeRate(QStringLiteral("300"));
  shot(QStringLiteral("rate_sheet_wide_light"));

  // A refused save keeps the sheet with its entries.
  putFails = true;
  QTest::mouseClick(topButton("saveRate"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return toast().startsWith(QStringLiteral("Error saving exchange rate: ")); }));
  EXPECT_EQ(host->count(), 1);
  EXPECT_EQ(rateField()->text(), QStringLiteral("300"));
  EXPECT_TRUE(top()->findChild<QPushButton*>(QStringLiteral("targetCurrency"))->text().contains("USD"));
  // The refused rate must not show up in the list: the holder takes over a rate after the back end
  // has accepted it.
  EXPECT_TRUE(screen()->showsEmptyState());

  // Saving again without retyping shows that the entries kept in the sheet are still good to send.
  putFails = false;
  QTest::mouseClick(topButton("saveRate"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return toast() == QStringLiteral("Exchange rate added."); }));
  EXPECT_EQ(host->count(), 0);
  // One refused and one accepted PUT. The checks on the empty, "." and "0" entries sent none.
  EXPECT_EQ(backend.count("PUT", "/api/v1/business/b1"), 2);
  EXPECT_EQ(screen()->cardRateLines(), QStringList{"1 USD = 300.0000 LKR"});
  shot(QStringLiteral("list_wide_light"));

  // Edit: the rate in its shortest form, the currency fixed.
  QTest::mouseClick(screen()->editButton(QStringLiteral("USD")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 1; }));
  // A whole number keeps one decimal here, unlike the "300" that was typed and the "300.0000" on
  // the card.
  EXPECT_EQ(rateField()->text(), QStringLiteral("300.0"));
  QTest::mouseClick(topButton("targetCurrency"), Qt::LeftButton);
  // A picker that stays closed gives nothing to wait for, so it gets 100 ms in which it could open
  // before the count is checked.
  QTest::qWait(100);
  EXPECT_EQ(host->count(), 1);
  typeRate(QStringLiteral("0.5"));
  QTest::mouseClick(topButton("saveRate"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return toast() == QStringLiteral("Exchange rate updated."); }));
  EXPECT_EQ(screen()->cardRateLines(), QStringList{"1 USD = 0.5000 LKR"});

  QTest::mouseClick(screen()->deleteButton(QStringLiteral("USD")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 1; }));
  QTest::mouseClick(topButton("deleteConfirm"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return toast() == QStringLiteral("Exchange rate for USD deleted."); }));
  EXPECT_TRUE(screen()->showsEmptyState());
  // The whole body is compared: it holds currencyRates and no other field, and deleting the last
  // rate sends an empty array rather than leaving the field out.
  EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(backend.requests().back().body)).object(),
            (QJsonObject{{"currencyRates", QJsonArray{}}}));
}

TEST_F(CurrencySettingsTest, TheCurrencyPickerIsWalkedAndPickedByKeys) {
  makeContainer(QStringLiteral("business_owner"));
  open();
  QTest::mouseClick(screen()->addRateButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 1; }));
  QTest::mouseClick(topButton("targetCurrency"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 2; }));
  const QList<QPushButton*> rows = top()->findChildren<QPushButton*>(QStringLiteral("currencyPickerRow"));
  // The key walk below ends on the third row.
  ASSERT_GE(rows.size(), 3);
  rows.at(0)->setFocus();
  ASSERT_TRUE(testui::waitUntil([&] { return rows.at(0)->hasFocus(); }));
  // From row 0, Up stays at 0, then Down, Down, Up, Down lead to 1, 2, 1, 2. If Up wrapped round
  // to the last row, the walk would not end on row 2.
  for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Down}) {
    QTest::keyClick(QApplication::focusWidget(), key);
  }
  ASSERT_EQ(QApplication::focusWidget(), rows.at(2));
  // The rows' parent has to present itself to assistive technology as a named list.
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(rows.at(2)->parentWidget());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->role(), QAccessible::List);
  EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Currencies"));
  const QString name = rows.at(2)->accessibleName();
  // Takes the text after the last opening bracket, less the closing one, so "Name (USD)" gives
  // "USD". It is read before Return, because choosing closes the picker and its rows.
  const QString code = name.mid(name.lastIndexOf(QLatin1Char('(')) + 1).chopped(1);
  QTest::keyClick(rows.at(2), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] {
    return host->count() == 1 && topButton("targetCurrency")->text().contains(QStringLiteral("(") + code);
  })) << topButton("targetCurrency")->text().toStdString();
}

TEST_F(CurrencySettingsTest, TheDarkNarrowStates) {
  makeContainer(QStringLiteral("business_owner"));
  open(QSize(375, 812), true);
  EXPECT_TRUE(screen()->showsEmptyState());
  shot(QStringLiteral("empty_narrow_dark"));
  QTest::mouseClick(screen()->addRateButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 1; }));
  pick(QStringLiteral("EUR"));
  typeRate(QStringLiteral("350"));
  shot(QStringLiteral("rate_sheet_narrow_dark"));
  // Opened again after a choice, so the picture shows the picker with EUR already chosen.
  QTest::mouseClick(topButton("targetCurrency"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 2; }));
  shot(QStringLiteral("picker_narrow_dark"));
}

TEST_F(CurrencySettingsTest, ALowerCaseCodeReplacesItsRateAtTheEnd) {
  // Inserted before makeContainer, which converts the profile into the model the holder starts
  // from.
  profile.insert("currencyRates", QJsonArray{QJsonObject{{"code", "USD"}, {"rate", 300}, {"symbol", "$"}},
                                             QJsonObject{{"code", "EUR"}, {"rate", 350}, {"symbol", "€"}}});
  makeContainer(QStringLiteral("business_owner"));
  awaitTask(rates().addCurrencyRate(rate("usd", 310)));
  // USD is gone from the front and "usd" stands at the end, the same rule as withAdded, here after
  // the trip through the PUT and its reply.
  EXPECT_EQ(codes(rates().state().rates), (QStringList{"EUR", "usd"}));
  open(QSize(375, 812), true);
  EXPECT_EQ(screen()->cardRateLines(), (QStringList{"1 EUR = 350.0000 LKR", "1 usd = 310.0000 LKR"}));
  shot(QStringLiteral("list_narrow_dark"));
}

}  // namespace
