#include "core/services/localization_notifier.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/network/api_client.h"
#include "core/providers/detached_task.h"
#include "core/storage/preferences.h"

Q_LOGGING_CATEGORY(lcLocalization, "kavori.core.localization")

namespace {

// The text form of a translation value: texts unchanged, numbers and flags
// printed, null as "null".
QString valueText(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String:
      return value.toString();
    case QJsonValue::Bool:
      return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
      const double d = value.toDouble();
      if (value.isDouble() && d == static_cast<double>(static_cast<qint64>(d)) && std::abs(d) < 1e15) {
        return QString::number(static_cast<qint64>(d));
      }
      return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
      return QStringLiteral("null");
    case QJsonValue::Array:
      return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
      return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
  }
  return {};
}

TranslationMap textMap(const QJsonObject& object) {
  TranslationMap map;
  for (auto it = object.begin(); it != object.end(); ++it) map.insert(it.key(), valueText(it.value()));
  return map;
}

QJsonObject mapToJson(const TranslationMap& map) {
  QJsonObject object;
  for (auto it = map.begin(); it != map.end(); ++it) object.insert(it.key(), it.value());
  return object;
}

QString jsonText(const QJsonValue& v) {
  if (v.isArray()) return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
  return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}

// A text field of a server element: the text, none when absent, an error for
// any other kind of value.
std::optional<QString> optionalText(const QJsonObject& object, const QString& key) {
  const QJsonValue v = object.value(key);
  if (v.isUndefined() || v.isNull()) return std::nullopt;
  if (!v.isString()) throw std::invalid_argument(("\"" + key + "\" is not a text").toStdString());
  return v.toString();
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
  const QJsonObject o = json.toObject();
  const QJsonValue code = o.value(QStringLiteral("code"));
  const QJsonValue name = o.value(QStringLiteral("name"));
  if (!code.isString()) throw std::invalid_argument("language entry without a text \"code\"");
  if (!name.isString()) throw std::invalid_argument("language entry without a text \"name\"");
  return AppLanguage{code.toString(), name.toString()};
}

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
  init();
}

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
  if (map.isEmpty()) {
    const TranslationMap* builtIn = FallbackTranslations::tableFor(code);
    map = builtIn ? *builtIn : FallbackTranslations::english();
  }
  return map;
}

void LocalizationNotifier::init() {
  try {
    m_prefs = &m_ref.read(preferencesProvider);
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
    runDetached(fetchLatestTranslations(), "LocalizationNotifier::fetchLatestTranslations");
  } catch (const std::exception& e) {
    qCWarning(lcLocalization).noquote() << QStringLiteral("Localization init error: ") + QString::fromUtf8(e.what());
    LocalizationState::Changes c;
    c.isInitialized = true;
    setState(state().copyWith(c));
  }
}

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

QCoro::Task<> LocalizationNotifier::fetchLatestTranslations() {
  return fetchLatestTranslationsImpl(guard(), this);
}

QCoro::Task<> LocalizationNotifier::fetchLatestTranslationsImpl(OperationGuard alive,
                                                                LocalizationNotifier* self) {
  try {
    ApiClient& api = self->m_ref.read(apiClientProvider);
    const ApiResponse response = co_await api.get(QStringLiteral("/api/v1/localizations"));
    if (alive.lost()) co_return;
    if (response.statusCode != 200 || response.body.isNull() || response.body.isUndefined()) co_return;
    if (!response.body.isObject()) throw std::invalid_argument("reply body is not an object");

    const QJsonValue data = response.body.toObject().value(QStringLiteral("data"));
    QJsonArray items;
    if (data.isArray()) {
      items = data.toArray();
    } else if (!data.isUndefined() && !data.isNull()) {
      throw std::invalid_argument("\"data\" is not a list");
    }

    Preferences* prefs = self->m_prefs;
    QList<AppLanguage> languages;
    for (const QJsonValue& item : items) {
      if (!item.isObject()) throw std::invalid_argument("a language entry is not an object");
      const QJsonObject entry = item.toObject();
      const std::optional<QString> code = optionalText(entry, QStringLiteral("languageCode"));
      const std::optional<QString> name = optionalText(entry, QStringLiteral("languageName"));
      const QJsonValue rawTranslations = entry.value(QStringLiteral("translations"));
      const bool hasTranslations = !rawTranslations.isUndefined() && !rawTranslations.isNull();
      if (hasTranslations && !rawTranslations.isObject()) {
        throw std::invalid_argument("\"translations\" is not an object");
      }
      if (!code || !name) continue;

      languages.append(AppLanguage{*code, *name});
      if (hasTranslations) {
        const TranslationMap map = textMap(rawTranslations.toObject());
        if (prefs) prefs->setLocalizationCache(*code, jsonText(mapToJson(map)));
        if (*code == self->state().currentLanguageCode) {
          LocalizationState::Changes c;
          c.translations = map;
          self->setState(self->state().copyWith(c));
        }
      }
    }

    if (!languages.isEmpty()) {
      QJsonArray list;
      for (const AppLanguage& l : languages) list.append(l.toJson());
      if (prefs) prefs->setSupportedLanguages(jsonText(list));

      QString code = self->state().currentLanguageCode;
      TranslationMap translations = self->state().translations;
      const bool listed = std::any_of(languages.begin(), languages.end(),
                                      [&code](const AppLanguage& l) { return l.code == code; });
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
    qCWarning(lcLocalization).noquote()
        << QStringLiteral("Background localization sync failed: ") + QString::fromUtf8(e.what());
  }
}

QString LocalizationNotifier::lookup(const LocalizationState& state, const QString& key) {
  auto it = state.translations.constFind(key);
  if (it != state.translations.constEnd()) return it.value();
  const TranslationMap& english = FallbackTranslations::english();
  auto en = english.constFind(key);
  if (en != english.constEnd()) return en.value();
  return key;
}

QString LocalizationNotifier::translate(const QString& key) const { return lookup(state(), key); }

const Provider<LocalizationNotifier> localizationProvider(
    "localizationProvider", [](Ref& ref) { return std::make_shared<LocalizationNotifier>(ref); });

QString LocalizationRefExtension::tr(const Ref& ref, const QString& key) {
  return ref.watch(localizationProvider).translate(key);
}

QString LocalizationRefExtension::tr(ProviderContainer& container, const QString& key) {
  return container.read(localizationProvider).translate(key);
}
