#pragma once

// The page of the settings branch ("/settings"): who is signed in and for which
// business, the links to the other settings pages (owner-only ones for the
// owner), the user's own preferences (theme, language, app lock, biometric
// unlock), the application-update card, the help links and the log-out button.
// It keeps no data of its own and redraws from the holders it watches.
//
// The business profile is asked for once per opening and once more for each
// change of the signed-in user; a load that ends without a profile is not
// repeated by the page.

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AppRouter;
class QAbstractButton;
class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace settingshub {
class Avatar;
class CardGrid;
class LinkCard;
class StatusChip;
class SwitchCard;
}  // namespace settingshub

class SettingsScreen : public QWidget {
  Q_OBJECT

 public:
  SettingsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~SettingsScreen() override;

  // What the page shows, for tests: the titles of the visible cards of each
  // grid, in order, and the profile card's texts.
  [[nodiscard]] QStringList preferenceCardTitles() const;
  [[nodiscard]] QStringList securityCardTitles() const;
  [[nodiscard]] QStringList helpCardTitles() const;
  [[nodiscard]] QString profileTitle() const;
  [[nodiscard]] QString profileSubtitle() const;
  [[nodiscard]] QString avatarLetter() const;
  [[nodiscard]] QString languageName() const;
  [[nodiscard]] QString syncChipText() const;
  [[nodiscard]] int gridColumns() const;
  [[nodiscard]] int sideMargin() const;
  // The card with this title (visible or not), or null.
  [[nodiscard]] QWidget* card(const QString& title) const;
  [[nodiscard]] QAbstractButton* lockSwitch() const;
  [[nodiscard]] QAbstractButton* biometricSwitch() const;
  [[nodiscard]] QAbstractButton* themeSwitch() const;
  [[nodiscard]] QPushButton* logoutButton() const { return m_logout; }
  [[nodiscard]] QWidget* updateSection() const { return m_update; }
  [[nodiscard]] int businessLoadsAsked() const { return m_loadsAsked; }
  [[nodiscard]] double biometricOpacity() const;

  // The language a row of the language sheet is labelled with.
  [[nodiscard]] static QString languageRowLabel(const QString& code, const QString& name);
  // The language card's name of the current code.
  [[nodiscard]] static QString currentLanguageName(const QString& code,
                                                   const QList<QPair<QString, QString>>& languages);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build();
  void render();
  void relayout();
  void loadForUser();
  void open(const QString& path);
  void openGated(const QString& module, const QString& path, const QString& featureName);
  void openLocations();
  void onLockSwitch();
  void showLanguageSheet();
  void showLogoutSheet();
  [[nodiscard]] bool isDark() const;
  [[nodiscard]] bool isMobile() const;
  [[nodiscard]] QString text(const char* key) const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  Subscription m_authWatch;
  Subscription m_businessWatch;
  Subscription m_securityWatch;
  Subscription m_languageWatch;
  Subscription m_themeWatch;
  Subscription m_branchWatch;
  int m_networkListener = -1;
  bool m_online = true;
  bool m_opened = false;
  // The user the profile was last asked for ("" for nobody), none before the first.
  std::optional<QString> m_loadedFor;
  int m_loadsAsked = 0;

  QWidget* m_body = nullptr;
  QVBoxLayout* m_column = nullptr;
  settingshub::Avatar* m_avatar = nullptr;
  QLabel* m_profileTitle = nullptr;
  QLabel* m_profileSubtitle = nullptr;
  QWidget* m_profileCard = nullptr;
  QList<QLabel*> m_sectionTitles;
  settingshub::CardGrid* m_preferences = nullptr;
  settingshub::CardGrid* m_security = nullptr;
  settingshub::CardGrid* m_help = nullptr;
  QHash<QString, QWidget*> m_cards;
  QList<QWidget*> m_ownerCards;
  settingshub::LinkCard* m_trash = nullptr;
  settingshub::LinkCard* m_locations = nullptr;
  settingshub::LinkCard* m_language = nullptr;
  settingshub::SwitchCard* m_theme = nullptr;
  settingshub::SwitchCard* m_lock = nullptr;
  settingshub::SwitchCard* m_biometric = nullptr;
  QGraphicsOpacityEffect* m_biometricOpacity = nullptr;
  settingshub::LinkCard* m_changePin = nullptr;
  settingshub::StatusChip* m_syncChip = nullptr;
  QWidget* m_update = nullptr;
  QPushButton* m_logout = nullptr;
  QWidget* m_logoutRow = nullptr;
};
