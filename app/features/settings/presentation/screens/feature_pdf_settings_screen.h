#pragma once

// The PDF settings of one document kind ("/pdf-settings/feature?title=&type="):
// which blocks the kind's PDF shows, its logo and watermark, pre-printed paper,
// its template and its numbering, beside a live preview that follows every
// change. Edits stay in a working copy (three screen-scoped holders) until "Save
// Changes"; the bar of unsaved changes shows while they differ from the stored
// profile. Without a kind it edits the business's default settings.
//
// The numbering fields are filled once, when the business profile is first
// there: a screen opened before the profile arrives says so and fills them then,
// so it never offers to save "" and 1 over the stored numbering.

#include "features/settings/domain/pdf_settings_kinds.h"

#include "core/providers/provider.h"
#include "core/utils/responsive_utils.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class AppRouter;
class AsyncView;
class CustomTextField;
class CustomDropdownFieldBase;
struct FeaturePdfSaveInput;
class PdfTemplatePreviewCard;
class QLabel;
class QStackedWidget;
class ResponsiveContentWrapper;
class SettingsSectionCard;
class SettingsSliderTile;
class SettingsSwitchTile;
class UnsavedChangesBar;
class WatermarkUploadTile;

class FeaturePdfSettingsScreen : public QWidget {
 public:
  FeaturePdfSettingsScreen(ProviderContainer& container, AppRouter& router, std::optional<QString> type, QString title,
                           QWidget* parent = nullptr);
  ~FeaturePdfSettingsScreen() override;

  [[nodiscard]] const QString& title() const { return m_title; }
  [[nodiscard]] const PdfSettingsKind& kind() const { return m_kind; }
  // What the screen shows, for tests: "noBusiness", "denied", "loading",
  // "templatesError" or "form".
  [[nodiscard]] QString shownState() const;
  [[nodiscard]] bool showsUnsavedBar() const;
  [[nodiscard]] UnsavedChangesBar* unsavedBar() const { return m_bar; }
  [[nodiscard]] CustomTextField* prefixField() const { return m_prefix; }
  [[nodiscard]] CustomTextField* startNumberField() const { return m_start; }
  [[nodiscard]] CustomDropdownFieldBase* templateField() const { return m_templateField; }
  [[nodiscard]] PdfTemplatePreviewCard* preview() const { return m_preview; }
  [[nodiscard]] WatermarkUploadTile* watermarkTile() const { return m_watermark; }
  [[nodiscard]] QString templatesErrorText() const;
  // The failed template list's "Retry", or null while it has not failed.
  [[nodiscard]] QWidget* templatesRetryButton() const;
  // A switch or slider row by its title (shown or not), or null.
  [[nodiscard]] SettingsSwitchTile* switchTile(const QString& title) const;
  [[nodiscard]] SettingsSliderTile* sliderTile(const QString& title) const;
  // The titles of the shown switch rows, in order.
  [[nodiscard]] QStringList shownSwitchTitles() const;
  // The section titles in their columns, left to right, for the width class now.
  [[nodiscard]] std::vector<QStringList> columnsShown() const;
  [[nodiscard]] QWidget* manageTemplatesButton() const { return m_manage; }

  // The values in effect now.
  [[nodiscard]] PdfSettingsModel settingsInEffect() const;
  [[nodiscard]] std::optional<QString> templateIdInEffect() const;

  // The screen's steps, as its buttons run them.
  void save();
  void discard();
  void pickWatermark();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Control;

  void build();
  void buildForm();
  void placeBar();
  void render();
  void renderForm(const BusinessModel& business);
  void arrange(DeviceType type);
  void setTemplates(const QList<PdfTemplateModel>& templates);
  void change(PdfSettingsModel settings);
  [[nodiscard]] bool isUnsaved(const BusinessModel& business) const;
  [[nodiscard]] QWidget* section(const QString& title) const;

  static QCoro::Task<> runSave(QPointer<FeaturePdfSettingsScreen> self, ProviderContainer* container,
                               FeaturePdfSaveInput input);
  static QCoro::Task<> runPick(QPointer<FeaturePdfSettingsScreen> self, ProviderContainer* container);

  ProviderContainer& m_container;
  AppRouter& m_router;
  PdfSettingsKind m_kind;
  QString m_title;
  bool m_dark = false;
  bool m_filled = false;
  std::optional<DeviceType> m_arranged;

  QStackedWidget* m_pages = nullptr;
  QWidget* m_noBusiness = nullptr;
  QWidget* m_denied = nullptr;
  QWidget* m_main = nullptr;
  AsyncView* m_body = nullptr;
  QWidget* m_formPage = nullptr;
  ResponsiveContentWrapper* m_wrapper = nullptr;
  QWidget* m_form = nullptr;
  UnsavedChangesBar* m_bar = nullptr;

  QWidget* m_banner = nullptr;
  QWidget* m_centre = nullptr;
  QWidget* m_templateSection = nullptr;
  QWidget* m_numbering = nullptr;
  QWidget* m_manage = nullptr;
  QWidget* m_templateHolder = nullptr;
  CustomDropdownFieldBase* m_templateField = nullptr;
  std::vector<std::optional<QString>> m_templateIds;
  QList<PdfTemplateModel> m_templates;
  std::optional<QList<PdfTemplateModel>> m_shownTemplates;
  PdfTemplatePreviewCard* m_preview = nullptr;
  CustomTextField* m_prefix = nullptr;
  CustomTextField* m_start = nullptr;
  WatermarkUploadTile* m_watermark = nullptr;
  std::vector<SettingsSectionCard*> m_sections;
  std::vector<Control> m_controls;

  std::vector<Subscription> m_watches;
};
