#pragma once

// The SMS settings ("/sms/settings"): the business's master switch (or the
// operator's notice while the operator has sending off), the seven repair
// stages' switches, each with its template editor while on, and the sender
// name the operator set up. The page keeps its own copy of the switches and
// templates; every change goes to the back end at once. Nothing can be changed
// before the first load has answered: until then the switches and the save
// buttons are off, and a failed load says so with "Retry".

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <memory>

class AppButton;
class AppRouter;
class AppSwitch;
class QBoxLayout;
class QLabel;
class SmsEventRow;
class SmsRepository;
class SmsTemplateEditor;

class SmsSettingsScreen : public QWidget {
  Q_OBJECT

 public:
  SmsSettingsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~SmsSettingsScreen() override;

  // The page's operations (the switches and buttons call them).
  void reload();
  void toggleSms(bool value);
  void toggleEvent(const QString& eventKey, bool value);
  void saveTemplate(const QString& eventKey);

  // "loading", "failed" or "loaded": the first load's state.
  [[nodiscard]] QString loadState() const;
  [[nodiscard]] bool isWide() const { return m_wide; }
  [[nodiscard]] bool smsEnabled() const { return m_smsEnabled; }
  [[nodiscard]] bool eventOn(const QString& eventKey) const { return m_events.value(eventKey); }
  [[nodiscard]] AppSwitch* masterSwitch() const { return m_master; }
  [[nodiscard]] QWidget* operatorNotice() const { return m_operatorNotice; }
  [[nodiscard]] AppSwitch* eventSwitch(const QString& eventKey) const;
  [[nodiscard]] SmsTemplateEditor* editor(const QString& eventKey) const;
  // Whether the stage's editor is open under its row.
  [[nodiscard]] bool editorOpen(const QString& eventKey) const;
  [[nodiscard]] bool eventsDimmed() const;
  [[nodiscard]] bool eventsSaving() const { return m_eventsSaving; }
  [[nodiscard]] QLabel* senderLabel() const { return m_sender; }
  [[nodiscard]] QLabel* senderStatusLabel() const { return m_senderStatus; }
  [[nodiscard]] QWidget* loadErrorPanel() const { return m_loadError; }
  [[nodiscard]] AppButton* retryButton() const { return m_retry; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  enum class Load { loading, failed, loaded };

  static QCoro::Task<> loadTemplatesAndConfig(QPointer<SmsSettingsScreen> self, std::shared_ptr<SmsRepository> sms);
  static QCoro::Task<> sendMaster(QPointer<SmsSettingsScreen> self, std::shared_ptr<SmsRepository> sms, bool value);
  static QCoro::Task<> sendEvent(QPointer<SmsSettingsScreen> self, std::shared_ptr<SmsRepository> sms, QString key,
                                 bool value);
  static QCoro::Task<> sendTemplate(QPointer<SmsSettingsScreen> self, std::shared_ptr<SmsRepository> sms, QString key,
                                    QString body);

  void build();
  void render();
  void applyWidth();

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  bool m_wide = false;
  Load m_load = Load::loading;
  QString m_loadErrorText;

  // The page's copy of the set-up.
  QMap<QString, bool> m_events;
  bool m_smsEnabled = true;
  bool m_adminSmsEnabled = true;
  QString m_senderId;
  QString m_senderIdStatus;
  bool m_masterSaving = false;
  bool m_eventsSaving = false;
  QSet<QString> m_templatesSaving;

  QBoxLayout* m_columns = nullptr;
  QWidget* m_loading = nullptr;
  QWidget* m_loadError = nullptr;
  QLabel* m_loadErrorLabel = nullptr;
  AppButton* m_retry = nullptr;
  QWidget* m_masterCard = nullptr;
  AppSwitch* m_master = nullptr;
  QWidget* m_masterRow = nullptr;
  QWidget* m_operatorNotice = nullptr;
  QWidget* m_eventsSpinner = nullptr;
  QWidget* m_eventsGroup = nullptr;
  QMap<QString, SmsEventRow*> m_rows;
  QLabel* m_sender = nullptr;
  QLabel* m_senderStatus = nullptr;
  QWidget* m_senderStatusRow = nullptr;
};
