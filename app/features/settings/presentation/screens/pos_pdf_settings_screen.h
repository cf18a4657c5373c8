#pragma once

// The point-of-sale receipt settings ("/pdf-settings/pos"): the receipt number's
// prefix and starting sequence, the language of the labels, which header,
// transaction, totals and footer lines print, the logo's size, the footer
// greeting and the return policy, beside the live 80 mm receipt. Switch changes
// go into a draft (a screen-scoped holder); the four texts live in their fields.
// The bar of unsaved changes shows while the screen differs from the profile.
//
// The fields are filled when the profile first arrives, so a screen opened
// before it never offers to save placeholders over the stored values.

#include "features/business/data/models/business_model.h"
#include "features/business/data/models/pos_pdf_settings_model.h"
#include "features/settings/domain/pos_receipt_settings.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class AppFilterChip;
class AppRouter;
class AppSlider;
class CustomTextField;
class PosReceiptPreviewCard;
struct PosPdfSaveInput;
class QLabel;
class QScrollArea;
class QStackedWidget;
class ResponsiveContentWrapper;
class SettingsSectionCard;
class SettingsSwitchTile;
class UnsavedChangesBar;

class PosPdfSettingsScreen : public QWidget {
 public:
  PosPdfSettingsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~PosPdfSettingsScreen() override;

  // For tests and the screen's own steps.
  [[nodiscard]] bool showsNoBusiness() const;
  [[nodiscard]] bool showsUnsavedBar() const;
  [[nodiscard]] bool isSideBySide() const { return m_wide; }
  [[nodiscard]] UnsavedChangesBar* unsavedBar() const { return m_bar; }
  [[nodiscard]] CustomTextField* prefixField() const { return m_prefix; }
  [[nodiscard]] CustomTextField* startNumberField() const { return m_start; }
  [[nodiscard]] CustomTextField* footerField() const { return m_footer; }
  [[nodiscard]] CustomTextField* policyField() const { return m_policy; }
  [[nodiscard]] PosReceiptPreviewCard* preview() const { return m_preview; }
  [[nodiscard]] SettingsSwitchTile* switchTile(const QString& title) const;
  [[nodiscard]] QWidget* logoSizeRow() const { return m_logoRow; }
  [[nodiscard]] QLabel* logoBadge() const { return m_logoBadge; }
  [[nodiscard]] AppSlider* logoSlider() const { return m_logoSlider; }
  [[nodiscard]] const std::vector<AppFilterChip*>& logoChips() const { return m_chips; }
  [[nodiscard]] QWidget* toolButton(const QString& tooltip) const;
  // The section titles of the form, in order.
  [[nodiscard]] QStringList sectionTitles() const;
  // The options in effect: the draft, else the stored ones.
  [[nodiscard]] PosPdfSettingsModel currentOptions() const;

  void save();
  void discard();
  void applyTool(posreceipt::ListTool tool);
  void applyTemplate(const QString& text);
  void clearPolicy();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Switch;

  void build();
  void buildForm();
  QWidget* buildLogoRow(QWidget* parent);
  QWidget* buildPolicyEditor(QWidget* parent);
  void arrange();
  void placeBar();
  void render();
  void toggle(PosPdfSettingsModel options);
  void setPolicy(const QString& text);
  // The four fields from the profile, the policy field with the given text.
  void fillFields(const BusinessModel& business, const QString& policy);
  [[nodiscard]] bool isModified() const;

  static QCoro::Task<> runSave(QPointer<PosPdfSettingsScreen> self, ProviderContainer* container,
                               PosPdfSaveInput input);

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  bool m_filled = false;
  bool m_wide = false;
  bool m_arranged = false;
  // The policy was edited in this visit (typed, a tool, a template, "Clear All").
  bool m_policyEdited = false;
  bool m_rendering = false;
  bool m_writingPolicy = false;

  QStackedWidget* m_pages = nullptr;
  QWidget* m_noBusiness = nullptr;
  QWidget* m_main = nullptr;
  QWidget* m_body = nullptr;
  QWidget* m_form = nullptr;
  QWidget* m_previewColumn = nullptr;
  QScrollArea* m_formScroll = nullptr;
  QScrollArea* m_previewScroll = nullptr;
  QScrollArea* m_oneScroll = nullptr;
  QWidget* m_wideRow = nullptr;
  QWidget* m_narrowColumn = nullptr;
  ResponsiveContentWrapper* m_wrapper = nullptr;
  UnsavedChangesBar* m_bar = nullptr;
  PosReceiptPreviewCard* m_preview = nullptr;

  CustomTextField* m_prefix = nullptr;
  CustomTextField* m_start = nullptr;
  CustomTextField* m_footer = nullptr;
  CustomTextField* m_policy = nullptr;
  QWidget* m_logoRow = nullptr;
  QLabel* m_logoBadge = nullptr;
  AppSlider* m_logoSlider = nullptr;
  std::vector<AppFilterChip*> m_chips;
  QWidget* m_policyEditor = nullptr;
  std::vector<QWidget*> m_tools;
  std::vector<QWidget*> m_sections;
  SettingsSectionCard* m_headerSection = nullptr;
  SettingsSectionCard* m_footerSection = nullptr;
  std::vector<Switch> m_switches;

  std::vector<Subscription> m_watches;
};
