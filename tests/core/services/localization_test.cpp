/*
 * Drives the localization holder through a provider container, a preferences file on disk and a
 * scripted HTTP back end, and checks which text a key yields and what is left in the file. The
 * fixture's back end refuses the localizations route until a test scripts it, so start() gives a
 * holder shaped by the preferences written beforehand. Tests therefore write preferences first,
 * start, script the route, and then await a refresh or a language change. Saved results are read
 * back through a fresh Preferences on the same path. The last two tests need no fixture and check
 * the JSON form of a language and the built-in tables.
 */
#include "core/config/api_config.h"
#include "core/services/localization_notifier.h"
#include "core/storage/preferences.h"
#include "core/storage/secure_storage_service.h"
#include "core/utils/json_reader.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/test_scope_core.h"
#include "support/widget_fixture.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>

namespace {

// Undefined means the field is left out, which is not the same as an empty object: a refresh lists
// a language without a map but caches nothing for it, while {} is cached as "{}".
QJsonObject language(const char* code, const char* name, const QJsonValue& translations = QJsonValue::Undefined) {
  QJsonObject o{{"languageCode", code}, {"languageName", name}};
  if (!translations.isUndefined()) o.insert(QStringLiteral("translations"), translations);
  return o;
}

// Members are destroyed in reverse order of declaration, so the container goes first, before the
// store, the preferences and the back end that its holder works with.
class LocalizationTest : public ::testing::Test {
 protected:
  LocalizationTest() {
    // Set before a container exists, because reading the provider already sends a request to this
    // address.
    ApiConfig::setBaseUrl(backend.baseUrl());
    prefsPath = testenv::makeDir(QStringLiteral("prefs")) + QStringLiteral("/preferences.ini");
    prefs = std::make_shared<Preferences>(prefsPath);
    store = testscope::secureStore();
    // Until a test scripts the route, the back end refuses, which changes nothing.
    backend.onJson("GET", "/api/v1/localizations", 503, QJsonObject{{"message", "down"}});
  }

  // The holder, after its start-up refresh has been answered.
  LocalizationNotifier& start() {
    // The new container is built before the assignment destroys the old one. A reference returned
    // by an earlier start() is dead after this line.
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        preferencesProvider.overrideWithValue(prefs), secureStorageProvider.overrideWithValue(store)});
    LocalizationNotifier& n = container->read(localizationProvider);
    EXPECT_TRUE(testui::waitUntil([this] { return backend.count("GET", "/api/v1/localizations") >= 1; }));
    // The count above shows only that the request arrived; this wait gives the holder time to take
    // in the reply.
    QTest::qWait(150);
    return n;
  }

  // Affects requests made from now on. Called after start(), it leaves the start-up refresh
  // refused, so the awaited fetch is the one that brings the data.
  void serve(const QJsonArray& data) {
    backend.onJson("GET", "/api/v1/localizations", 200, QJsonObject{{"data", data}});
  }

  TestBackend backend;
  // Kept so that a test can open a second Preferences on the same file and see what was really
  // written.
  QString prefsPath;
  std::shared_ptr<Preferences> prefs;
  std::shared_ptr<SecureStorageService> store;
  std::unique_ptr<ProviderContainer> container;
};

TEST_F(LocalizationTest, FirstStartWithoutNetworkIsEnglishOnly) {
  // start() cannot be used here: it waits for a request to reach the back end, and a stopped one
  // receives none.
  backend.stop();
  container = std::make_unique<ProviderContainer>(std::vector<Override>{
      preferencesProvider.overrideWithValue(prefs), secureStorageProvider.overrideWithValue(store)});
  LocalizationNotifier& n = container->read(localizationProvider);
  const LocalizationState& s = n.state();
  // The test runs no event loop between the read and these checks, so the state must be usable at
  // once, without waiting for the refresh.
  EXPECT_TRUE(s.isInitialized);
  EXPECT_FALSE(s.isLanguageSelected);
  EXPECT_FALSE(s.isLoading);
  EXPECT_EQ(s.currentLanguageCode, QStringLiteral("en"));
  EXPECT_EQ(s.supportedLanguages, (QList<AppLanguage>{{QStringLiteral("en"), QStringLiteral("English")}}));
  EXPECT_EQ(n.translate(QStringLiteral("login_title")), QStringLiteral("Workspace Login"));
  // Pins the size of the built-in English table, as the table test further down does; adding a key
  // means changing both numbers.
  EXPECT_EQ(s.translations.size(), 103);
  QTest::qWait(100);  // the failed refresh changes nothing
  EXPECT_EQ(n.state().currentLanguageCode, QStringLiteral("en"));
}

TEST_F(LocalizationTest, LookupFallsBackFromCurrentToEnglishToTheKey) {
  // The holder takes its language from the saved code when it is created, so this has to come
  // before start().
  prefs->setSelectedLanguageCode(QStringLiteral("si"));
  LocalizationNotifier& n = start();
  ASSERT_EQ(n.state().currentLanguageCode, QStringLiteral("si"));
  EXPECT_TRUE(n.state().isLanguageSelected);
  // The three steps of the lookup in turn: "cancel" is in the Sinhala table, "customers" is only
  // in the English one, and "no_such_key" is in neither, so the key itself comes back.
  EXPECT_EQ(n.translate(QStringLiteral("cancel")), QString::fromUtf8("අවලංගු කරන්න"));
  EXPECT_EQ(n.translate(QStringLiteral("customers")), QStringLiteral("Customers"));
  EXPECT_EQ(n.translate(QStringLiteral("no_such_key")), QStringLiteral("no_such_key"));
  // The result looks like the English text, but a lookup that ignored case would have found the
  // Sinhala "cancel" here.
  EXPECT_EQ(n.translate(QStringLiteral("Cancel")), QStringLiteral("Cancel"));  // keys are case-sensitive
  EXPECT_EQ(LocalizationRefExtension::tr(*container, QStringLiteral("invalid_pin")),
            QString::fromUtf8("වලංගු නොවන PIN අංකයකි, නැවත උත්සාහ කරන්න"));

  // A code without a built-in table uses English; Tamil lacks "invoices".
  QCoro::waitFor(n.changeLanguage(QStringLiteral("fr")));
  EXPECT_EQ(n.translate(QStringLiteral("cancel")), QStringLiteral("Cancel"));
  QCoro::waitFor(n.changeLanguage(QStringLiteral("ta")));
  EXPECT_EQ(n.translate(QStringLiteral("cancel")), QString::fromUtf8("ரத்து செய்"));
  EXPECT_EQ(n.translate(QStringLiteral("invoices")), QStringLiteral("Invoices"));
  // The choice must already be in the file when the awaited change ends, since this object reads
  // it afresh.
  EXPECT_EQ(Preferences(prefsPath).selectedLanguageCode(), QStringLiteral("ta"));
}

TEST_F(LocalizationTest, CachedMapsReplaceTheBuiltInTableAndEmptyTextsStayEmpty) {
  prefs->setSelectedLanguageCode(QStringLiteral("si"));
  // One value of each simple JSON kind. Values that are not strings are turned into text instead
  // of being dropped, so 5 reads as "5" and null as "null".
  prefs->setLocalizationCache(QStringLiteral("si"),
                              QStringLiteral(R"({"home":"Server home","blank":"","n":5,"f":true,"z":null})"));
  LocalizationNotifier& n = start();
  EXPECT_EQ(n.translate(QStringLiteral("home")), QStringLiteral("Server home"));
  // An empty text counts as a translation that was found; otherwise the lookup would go on and
  // return the key "blank".
  EXPECT_EQ(n.translate(QStringLiteral("blank")), QString());
  EXPECT_EQ(n.translate(QStringLiteral("n")), QStringLiteral("5"));
  EXPECT_EQ(n.translate(QStringLiteral("f")), QStringLiteral("true"));
  EXPECT_EQ(n.translate(QStringLiteral("z")), QStringLiteral("null"));
  // Keys the server map lacks fall to English, not to the built-in Sinhala table.
  EXPECT_EQ(n.translate(QStringLiteral("cancel")), QStringLiteral("Cancel"));
}

TEST_F(LocalizationTest, EmptyOrBrokenCachesFallBackToTheBuiltInTable) {
  // A valid but empty map, text that does not parse, and valid JSON that is not an object all have
  // to count as no cache.
  for (const char* cached : {"{}", "{broken", "[1,2]"}) {
    prefs->setSelectedLanguageCode(QStringLiteral("si"));
    prefs->setLocalizationCache(QStringLiteral("si"), QString::fromUtf8(cached));
    prefs->setSupportedLanguages(QStringLiteral(R"([{"code":"si"}])"));  // no name: a broken list
    // Each pass gets a new container, so a fresh holder reads the cache written just above.
    LocalizationNotifier& n = start();
    EXPECT_EQ(n.translate(QStringLiteral("cancel")), QString::fromUtf8("අවලංගු කරන්න")) << cached;
    // One entry without a name rejects the stored list as a whole, which leaves the default
    // languages.
    EXPECT_EQ(n.state().supportedLanguages, LocalizationState::defaultLanguages()) << cached;
    EXPECT_TRUE(n.state().isInitialized);
  }
}

TEST_F(LocalizationTest, RefreshCachesMapsStoresTheListAndAppliesTheCurrentLanguage) {
  prefs->setSelectedLanguageCode(QStringLiteral("si"));
  LocalizationNotifier& n = start();
  serve(QJsonArray{language("en", "English", QJsonObject{{"home", "Home (server)"}}),
                   language("si", "Sinhala", QJsonObject{{"home", "Server si"}, {"count", 3}}),
                   QJsonObject{{"languageCode", "ta"}},  // no name: neither listed nor cached
                   language("de", "Deutsch")});
  // Once this returns, both the state and the preferences file have been updated, so the checks
  // below need no further wait.
  QCoro::waitFor(n.fetchLatestTranslations());

  const LocalizationState& s = n.state();
  EXPECT_EQ(s.currentLanguageCode, QStringLiteral("si"));
  EXPECT_EQ(n.translate(QStringLiteral("home")), QStringLiteral("Server si"));
  EXPECT_EQ(n.translate(QStringLiteral("count")), QStringLiteral("3"));
  EXPECT_TRUE(s.isLanguageSelected);
  // Four entries were served and the one without a name is dropped. The others keep the server's
  // order, which puts "de" at index 2.
  ASSERT_EQ(s.supportedLanguages.size(), 3);
  EXPECT_EQ(s.supportedLanguages[2], (AppLanguage{QStringLiteral("de"), QStringLiteral("Deutsch")}));

  Preferences reread(prefsPath);
  // Compares parsed JSON, so spacing and key order in the stored text do not matter.
  EXPECT_EQ(QJsonDocument::fromJson(reread.localizationCache(QStringLiteral("en"))->toUtf8()).object(),
            (QJsonObject{{"home", "Home (server)"}}));
  EXPECT_FALSE(reread.localizationCache(QStringLiteral("ta")).has_value());
  // "de" came without translations: it is listed, but no cache is written for it.
  EXPECT_FALSE(reread.localizationCache(QStringLiteral("de")).has_value());
  // The stored list uses the keys "code" and "name" of AppLanguage, not the server's
  // "languageCode" and "languageName".
  EXPECT_EQ(
      QJsonDocument::fromJson(reread.supportedLanguages()->toUtf8()).array(),
      (QJsonArray{QJsonObject{{"code", "en"}, {"name", "English"}}, QJsonObject{{"code", "si"}, {"name", "Sinhala"}},
                  QJsonObject{{"code", "de"}, {"name", "Deutsch"}}}));
}

TEST_F(LocalizationTest, AServerListWithoutTheCurrentCodeMovesToEnglish) {
  prefs->setSelectedLanguageCode(QStringLiteral("ta"));
  prefs->setLocalizationCache(QStringLiteral("en"), QStringLiteral(R"({"home":"Cached English home"})"));
  LocalizationNotifier& n = start();
  // Neither entry carries a map, so the cached English text stored above is not overwritten by
  // this refresh.
  serve(QJsonArray{language("en", "English"), language("si", "Sinhala")});
  QCoro::waitFor(n.fetchLatestTranslations());
  EXPECT_EQ(n.state().currentLanguageCode, QStringLiteral("en"));
  EXPECT_EQ(Preferences(prefsPath).selectedLanguageCode(), QStringLiteral("en"));
  // Moving to English loads its cached map; "cancel" is not in that map and comes from the
  // built-in English table.
  EXPECT_EQ(n.translate(QStringLiteral("home")), QStringLiteral("Cached English home"));
  EXPECT_EQ(n.translate(QStringLiteral("cancel")), QStringLiteral("Cancel"));
}

TEST_F(LocalizationTest, AnEmptyServerMapShowsEnglishNowAndTheBuiltInTableNextStart) {
  prefs->setSelectedLanguageCode(QStringLiteral("si"));
  LocalizationNotifier& n = start();
  serve(QJsonArray{language("si", "Sinhala", QJsonObject{})});
  QCoro::waitFor(n.fetchLatestTranslations());
  // The empty map is applied as it stands, so each lookup misses it and goes on to English.
  EXPECT_TRUE(n.state().translations.isEmpty());
  EXPECT_EQ(n.translate(QStringLiteral("cancel")), QStringLiteral("Cancel"));
  // Saved as "{}", which the next start treats as no cache; that is why the Sinhala text returns
  // below.
  EXPECT_EQ(Preferences(prefsPath).localizationCache(QStringLiteral("si")), QStringLiteral("{}"));

  // Ends the first holder, as closing the application would; n must not be used after this.
  container.reset();
  // The route must refuse again, or the start-up refresh would apply the empty map once more and
  // hide the built-in table.
  backend.onJson("GET", "/api/v1/localizations", 503, QJsonObject{{"message", "down"}});
  LocalizationNotifier& again = start();
  EXPECT_EQ(again.translate(QStringLiteral("cancel")), QString::fromUtf8("අවලංගු කරන්න"));
}

TEST_F(LocalizationTest, RepliesThatAreNotUsableChangeNothing) {
  prefs->setSelectedLanguageCode(QStringLiteral("si"));
  LocalizationNotifier& n = start();
  // A copy, so that the comparisons below are with the state from before the replies.
  const LocalizationState before = n.state();
  // In turn: a good body under a status other than 200, an empty list, data that is not a list, a
  // list whose only entry has a number as its code, and a server error.
  const std::vector<std::pair<int, QJsonValue>> replies{
      {201, QJsonObject{{"data", QJsonArray{language("en", "English", QJsonObject{{"home", "x"}})}}}},
      {200, QJsonObject{{"data", QJsonArray{}}}},
      {200, QJsonObject{{"data", QJsonObject{{"en", "English"}}}}},
      {200, QJsonObject{{"data", QJsonArray{QJsonObject{{"languageCode", 5}, {"languageName", "x"}}}}}},
      {500, QJsonObject{{"message", "boom"}}},
  };
  for (const auto& [status, body] : replies) {
    backend.onJson("GET", "/api/v1/localizations", status, body);
    QCoro::waitFor(n.fetchLatestTranslations());
    EXPECT_EQ(n.state().currentLanguageCode, before.currentLanguageCode) << status;
    EXPECT_EQ(n.state().translations, before.translations) << status;
    EXPECT_EQ(n.state().supportedLanguages, before.supportedLanguages) << status;
  }
  // The start-up refresh was refused too, so a value here could only have been written by one of
  // these replies.
  EXPECT_FALSE(Preferences(prefsPath).supportedLanguages().has_value());
  EXPECT_FALSE(Preferences(prefsPath).localizationCache(QStringLiteral("en")).has_value());
}

TEST_F(LocalizationTest, ChangeIsLoadingUntilAppliedAndReportsEachStep) {
  LocalizationNotifier& n = start();
  std::vector<LocalizationState> seen;
  // Subscribed after start(), so the first state recorded is the first step of the change.
  auto sub = container->listenState(
      localizationProvider, [&seen](const LocalizationState&, const LocalizationState& next) { seen.push_back(next); });
  QCoro::waitFor(n.changeLanguage(QStringLiteral("si")));
  // More states may follow; only the first two are fixed by this test.
  ASSERT_GE(seen.size(), 2u);
  EXPECT_TRUE(seen[0].isLoading);
  // The old language stays in place while the new one loads.
  EXPECT_EQ(seen[0].currentLanguageCode, QStringLiteral("en"));
  EXPECT_FALSE(seen[1].isLoading);
  EXPECT_EQ(seen[1].currentLanguageCode, QStringLiteral("si"));
  EXPECT_TRUE(seen[1].isLanguageSelected);
  EXPECT_TRUE(seen[1].isInitialized);
}

TEST(AppLanguage, JsonNeedsBothTexts) {
  EXPECT_EQ(AppLanguage::fromJson(QJsonObject{{"code", "si"}, {"name", "Sinhala"}}),
            (AppLanguage{QStringLiteral("si"), QStringLiteral("Sinhala")}));
  // A missing text and one of the wrong type both throw. Unlike the values of a translation map, a
  // number is not turned into text here.
  EXPECT_THROW(AppLanguage::fromJson(QJsonObject{{"code", "si"}}), JsonReadError);
  EXPECT_THROW(AppLanguage::fromJson(QJsonObject{{"code", 1}, {"name", "x"}}), JsonReadError);
  EXPECT_EQ((AppLanguage{QStringLiteral("en"), QStringLiteral("English")}).toJson(),
            (QJsonObject{{"code", "en"}, {"name", "English"}}));
}

TEST(FallbackTranslations, TablesOfTheThreeLanguages) {
  EXPECT_EQ(FallbackTranslations::english().size(), 103);
  EXPECT_EQ(FallbackTranslations::english().value(QStringLiteral("grns")), QStringLiteral("Goods Received (GRN)"));
  EXPECT_EQ(FallbackTranslations::english().value(QStringLiteral("insights_leaderboards")),
            QStringLiteral("Insights & leaderboards"));
  // ASSERT stops the test on a null table, because the loop below dereferences these pointers.
  ASSERT_NE(FallbackTranslations::tableFor(QStringLiteral("si")), nullptr);
  ASSERT_NE(FallbackTranslations::tableFor(QStringLiteral("ta")), nullptr);
  EXPECT_EQ(FallbackTranslations::tableFor(QStringLiteral("fr")), nullptr);
  for (const QString& code : {QStringLiteral("si"), QStringLiteral("ta")}) {
    // A key that a translated table has and English lacks would show as the bare key in other
    // languages.
    for (const QString& key : FallbackTranslations::tableFor(code)->keys()) {
      EXPECT_TRUE(FallbackTranslations::english().contains(key)) << key.toStdString();
    }
  }
  // The lookup test relies on this gap to reach English from Sinhala.
  EXPECT_FALSE(FallbackTranslations::tableFor(QStringLiteral("si"))->contains(QStringLiteral("customers")));
  EXPECT_FALSE(FallbackTranslations::tableFor(QStringLiteral("ta"))->contains(QStringLiteral("welcome_title")));
}

}  // namespace
