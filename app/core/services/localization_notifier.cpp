/*
 * Keeps the interface language as one state value that is replaced as a whole on each change. At
 * construction init restores the chosen code, its texts and the language list from the
 * preferences; a background fetch then brings the caches and the state up to date from the server.
 * languageMapFor is the shared way from a code to a usable map, and lookup the way from a key to a
 * text. m_prefs stays null if the store could not be opened, so code running after init must test
 * it, and the language then works in memory only.
 */
#include "core/services/localization_notifier.h"

#include "core/network/api_client.h"
#include "core/providers/detached_task.h"
#include "core/storage/preferences.h"
#include "core/utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>

#include <algorithm>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcLocalization, "kavori.core.localization")

namespace {

// Translation values are taken by their text: texts unchanged, numbers and flags
// printed, null as "null".
TranslationMap textMap(const QJsonObject& object) {
  TranslationMap map;
  for (auto it = object.begin(); it != object.end(); ++it) map.insert(it.key(), JsonReader::textOf(it.value()));
  return map;
}

// QHash iterates in arbitrary order, but QJsonObject keeps its keys sorted, so equal maps give the
// same cached text.
QJsonObject mapToJson(const TranslationMap& map) {
  QJsonObject object;
  for (auto it = map.begin(); it != map.end(); ++it) object.insert(it.key(), it.value());
  return object;
}

}  // namespace

QJsonObject AppLanguage::toJson() const {
  QJsonObject o;
  o.insert(QStringLiteral("code"), code);
  o.insert(QStringLiteral("name"), name);
  return o;
}

AppLanguage AppLanguage::fromJson(const QJsonValue& json) {
  if (!json.isObject()) throw std::invalid_argument("language entry is not an object");
  const JsonReader r = JsonReader::strict(json.toObject());
  return AppLanguage{r.requiredText(QStringLiteral("code")), r.requiredText(QStringLiteral("name"))};
}

// Each test asks whether a change is present, not what it holds, so false flags and empty lists
// are applied too: isLoading set to false ends the loading state, while isLoading left out keeps
// it.
LocalizationState LocalizationState::copyWith(const Changes& c) const {
  LocalizationState s = *this;
  if (c.currentLanguageCode) s.currentLanguageCode = *c.currentLanguageCode;
  if (c.translations) s.translations = *c.translations;
  if (c.isLoading) s.isLoading = *c.isLoading;
  if (c.isLanguageSelected) s.isLanguageSelected = *c.isLanguageSelected;
  if (c.isInitialized) s.isInitialized = *c.isInitialized;
  if (c.supportedLanguages) s.supportedLanguages = *c.supportedLanguages;
  return s;
}

QList<AppLanguage> LocalizationState::defaultLanguages() {
  return {AppLanguage{QStringLiteral("en"), QStringLiteral("English")}};
}

LocalizationState LocalizationState::initial() {
  LocalizationState s;
  s.currentLanguageCode = QStringLiteral("en");
  s.translations = FallbackTranslations::english();
  s.supportedLanguages = defaultLanguages();
  return s;
}

LocalizationNotifier::LocalizationNotifier(Ref ref)
    : StateNotifier<LocalizationState>(LocalizationState::initial()), m_ref(std::move(ref)) {
  // Must stay in the constructor body: it reads through m_ref and calls setState, so both the base
  // and the member have to be ready.
  init();
}

// Tries the cached server map, then the built-in table of the code, then English, and never merges
// them. For "fr" without a cache tableFor gives null, so the English texts are returned although
// the caller keeps "fr" as its code.
TranslationMap LocalizationNotifier::languageMapFor(const QString& code) const {
  TranslationMap map;
  const std::optional<QString> cached = m_prefs ? m_prefs->localizationCache(code) : std::nullopt;
  if (cached && !cached->isEmpty()) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(cached->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
      qCWarning(lcLocalization).noquote() << "Failed to decode cached localizations: " + error.errorString();
    } else if (!doc.isObject()) {
      qCWarning(lcLocalization).noquote() << "Failed to decode cached localizations: not a JSON object";
    } else {
      map = textMap(doc.object());
    }
  }
  // Reached with no cache, with a broken one and with the valid but empty object "{}"; all three
  // fall back to the built-in texts.
  if (map.isEmpty()) {
    const TranslationMap* builtIn = FallbackTranslations::tableFor(code);
    map = builtIn ? *builtIn : FallbackTranslations::english();
  }
  return map;
}

void LocalizationNotifier::init() {
  try {
    m_prefs = &m_ref.read(preferencesProvider);
    // Asked separately because the code defaults to "en" on the next line: without this, a user
    // who picked English could not be told from one who has not picked yet.
    const bool selected = m_prefs->containsKey(QString::fromLatin1(Preferences::kSelectedLanguageCode));
    const QString code = m_prefs->selectedLanguageCode().value_or(QStringLiteral("en"));
    TranslationMap translations = languageMapFor(code);

    QList<AppLanguage> languages = LocalizationState::defaultLanguages();
    const std::optional<QString> stored = m_prefs->supportedLanguages();
    if (stored && !stored->isEmpty()) {
      try {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(stored->toUtf8(), &error);
        if (error.error != QJsonParseError::NoError) throw std::invalid_argument(error.errorString().toStdString());
        if (!doc.isArray()) throw std::invalid_argument("not a JSON array");
        // Entries gather in a list of their own, which is taken over only once all of them decode.
        // If the third of four throws, the two already read are dropped and the default list
        // stays, while the restored code and texts are unaffected.
        QList<AppLanguage> decoded;
        for (const QJsonValue& item : doc.array()) decoded.append(AppLanguage::fromJson(item));
        languages = decoded;
      } catch (const std::exception& e) {
        qCWarning(lcLocalization).noquote()
            << QStringLiteral("Failed to decode cached supported languages: ") + QString::fromUtf8(e.what());
      }
    }

    LocalizationState next;
    next.currentLanguageCode = code;
    next.translations = std::move(translations);
    next.isLoading = false;
    next.isLanguageSelected = selected;
    next.isInitialized = true;
    next.supportedLanguages = std::move(languages);
    setState(std::move(next));
    // Started after setState because the fetch compares the reply with the current code in the
    // state; before it, that would still be the initial "en" and not the restored code.
    runDetached(fetchLatestTranslations(), "LocalizationNotifier::fetchLatestTranslations");
  } catch (const std::exception& e) {
    qCWarning(lcLocalization).noquote() << QStringLiteral("Localization init error: ") + QString::fromUtf8(e.what());
    // The state is marked initialised even after a failure, so nothing waits for the flag forever.
    // The other fields are kept: if opening the preferences threw, that means the initial English
    // state.
    LocalizationState::Changes c;
    c.isInitialized = true;
    setState(state().copyWith(c));
  }
}

// Nothing is awaited, so the switch is complete when the call returns, after one state marked
// loading and one final state. The texts come from the cache or the built-in tables, so it works
// offline. A failed write is only logged: the language still changes for this session.
QCoro::Task<> LocalizationNotifier::changeLanguage(QString code) {
  {
    LocalizationState::Changes c;
    c.isLoading = true;
    setState(state().copyWith(c));
  }
  if (m_prefs && !m_prefs->setSelectedLanguageCode(code)) {
    qCWarning(lcLocalization) << "Could not store the selected language";
  }
  LocalizationState next;
  next.currentLanguageCode = code;
  next.translations = languageMapFor(code);
  next.isLoading = false;
  next.isLanguageSelected = true;
  next.isInitialized = true;
  next.supportedLanguages = state().supportedLanguages;
  setState(std::move(next));
  runDetached(fetchLatestTranslations(), "LocalizationNotifier::fetchLatestTranslations");
  co_return;
}

// Not a coroutine itself: the guard is taken while the object is surely alive and travels as an
// argument into the operation.
QCoro::Task<> LocalizationNotifier::fetchLatestTranslations() { return fetchLatestTranslationsImpl(guard(), this); }

QCoro::Task<> LocalizationNotifier::fetchLatestTranslationsImpl(OperationGuard alive, LocalizationNotifier* self) {
  try {
    ApiClient& api = self->m_ref.read(apiClientProvider);
    const ApiResponse response = co_await api.get(QStringLiteral("/api/v1/localizations"));
    // The notifier may be gone after the wait, so self must not be used before this check. No
    // later step waits, so one check is enough; a new co_await below would need its own.
    if (alive.lost()) co_return;
    if (response.statusCode != 200 || response.body.isNull() || response.body.isUndefined()) co_return;
    if (!response.body.isObject()) throw std::invalid_argument("reply body is not an object");

    Preferences* prefs = self->m_prefs;
    QList<AppLanguage> languages;
    for (const QJsonObject& entry : JsonReader::strict(response.body.toObject()).objectList(QStringLiteral("data"))) {
      const JsonReader item = JsonReader::strict(entry);
      const std::optional<QString> code = item.optText(QStringLiteral("languageCode"));
      const std::optional<QString> name = item.optText(QStringLiteral("languageName"));
      const std::optional<QJsonObject> translations = item.optObject(QStringLiteral("translations"));
      // An entry without a code or name is skipped. One without translations still joins the list
      // and leaves an earlier cache for its code in place.
      if (!code || !name) continue;

      languages.append(AppLanguage{*code, *name});
      if (translations) {
        const TranslationMap map = textMap(*translations);
        if (prefs) prefs->setLocalizationCache(*code, JsonReader::textOf(mapToJson(map)));
        // Compared with the state as it is now, not as it was when the request went out: after a
        // switch from "en" to "ta" during the wait, the "ta" entry is the one shown.
        if (*code == self->state().currentLanguageCode) {
          LocalizationState::Changes c;
          c.translations = map;
          self->setState(self->state().copyWith(c));
        }
      }
    }

    // A reply without a usable entry leaves the stored and the current language list as they were.
    if (!languages.isEmpty()) {
      QJsonArray list;
      for (const AppLanguage& l : languages) list.append(l.toJson());
      if (prefs) prefs->setSupportedLanguages(JsonReader::textOf(list));

      QString code = self->state().currentLanguageCode;
      TranslationMap translations = self->state().translations;
      const bool listed =
          std::any_of(languages.begin(), languages.end(), [&code](const AppLanguage& l) { return l.code == code; });
      // The server does not offer the current language. With "ta" in use and a reply listing "en"
      // and "si", the code becomes "en", and languageMapFor can pick up the "en" map that the loop
      // above has just cached.
      if (!listed) {
        code = QStringLiteral("en");
        if (prefs) prefs->setSelectedLanguageCode(code);
        translations = self->languageMapFor(code);
      }
      LocalizationState::Changes c;
      c.currentLanguageCode = code;
      c.translations = std::move(translations);
      c.supportedLanguages = languages;
      c.isLanguageSelected = true;
      c.isInitialized = true;
      self->setState(self->state().copyWith(c));
    }
  } catch (const std::exception& e) {
    // An exception ends only this refresh; caches written and texts published for earlier entries
    // stay.
    qCWarning(lcLocalization).noquote() << QStringLiteral("Background localization sync failed: ") +
                                               QString::fromUtf8(e.what());
  }
}

QString LocalizationNotifier::lookup(const LocalizationState& state, const QString& key) {
  // A row with an empty text counts as found and is returned empty; only a missing key moves on to
  // the next source.
  auto it = state.translations.constFind(key);
  if (it != state.translations.constEnd()) return it.value();
  const TranslationMap& english = FallbackTranslations::english();
  auto en = english.constFind(key);
  if (en != english.constEnd()) return en.value();
  return key;
}

QString LocalizationNotifier::translate(const QString& key) const { return lookup(state(), key); }

const Provider<LocalizationNotifier> localizationProvider("localizationProvider", [](Ref& ref) {
  return std::make_shared<LocalizationNotifier>(ref);
});

QString LocalizationRefExtension::tr(const Ref& ref, const QString& key) {
  return ref.watch(localizationProvider).translate(key);
}

// Reads once without subscribing, so the caller has to ask again after a language change.
QString LocalizationRefExtension::tr(ProviderContainer& container, const QString& key) {
  return container.read(localizationProvider).translate(key);
}
