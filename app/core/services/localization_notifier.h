#pragma once

// The language of the user interface: the current language code, the
// translation map in use and the languages the user may pick. The state is
// restored from the preferences store when the holder is created and refreshed
// from the back end in the background; views look texts up with
// LocalizationRefExtension::tr.

#include "core/providers/provider.h"
#include "core/services/fallback_translations.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class Preferences;
class QJsonValue;

// One language the user may pick.
struct AppLanguage {
  QString code;
  QString name;

  [[nodiscard]] QJsonObject toJson() const;
  // Both keys are required and must be text; throws JsonReadError otherwise
  // (std::invalid_argument for a value that is not an object).
  static AppLanguage fromJson(const QJsonValue& json);

  bool operator==(const AppLanguage&) const = default;
};

struct LocalizationState {
  QString currentLanguageCode = QStringLiteral("en");
  TranslationMap translations;
  bool isLoading = false;
  bool isLanguageSelected = false;
  bool isInitialized = false;
  QList<AppLanguage> supportedLanguages;

  // Any subset of the six fields; the others are kept.
  struct Changes {
    std::optional<QString> currentLanguageCode;
    std::optional<TranslationMap> translations;
    std::optional<bool> isLoading;
    std::optional<bool> isLanguageSelected;
    std::optional<bool> isInitialized;
    std::optional<QList<AppLanguage>> supportedLanguages;
  };
  [[nodiscard]] LocalizationState copyWith(const Changes& changes) const;

  // The initial value: "en", the built-in English table, the default list.
  static LocalizationState initial();
  // The one entry ("en", "English").
  static QList<AppLanguage> defaultLanguages();
};

class LocalizationNotifier : public StateNotifier<LocalizationState> {
 public:
  // Starts the restore without waiting for it (the restore itself reads the
  // preferences synchronously, so the state is initialised on return unless the
  // store could not be opened).
  explicit LocalizationNotifier(Ref ref);

  // Switches to the language; completes when the switch is applied and stored.
  QCoro::Task<> changeLanguage(QString code);

  // Refreshes translations and the language list from "/api/v1/localizations".
  QCoro::Task<> fetchLatestTranslations();

  // The text for the key: the current map, then the built-in English table, then
  // the key itself.
  [[nodiscard]] QString translate(const QString& key) const;
  static QString lookup(const LocalizationState& state, const QString& key);

 private:
  void init();
  TranslationMap languageMapFor(const QString& code) const;
  static QCoro::Task<> fetchLatestTranslationsImpl(OperationGuard alive, LocalizationNotifier* self);

  Ref m_ref;
  Preferences* m_prefs = nullptr;  // absent until the restore opened it
};

extern const Provider<LocalizationNotifier> localizationProvider;

// Text lookup on a provider handle. The Ref form watches the language state, so
// the provider (or view holder) reading through it is rebuilt on every change.
struct LocalizationRefExtension {
  static QString tr(const Ref& ref, const QString& key);
  static QString tr(ProviderContainer& container, const QString& key);
};
