#pragma once

// The repair presets page ("/repairs/config"): four tabs (brands, common
// issues, condition grades, accessories), each with its header and counter
// ("3 / 50 items"), an add field (Enter or "Add"; blank, duplicate and over-limit
// entries refused), the entries with their positions, a filter from five
// entries up and a remove button each, and the save bar ("Unsaved changes",
// "Revert", "Save Configurations"). The page edits copies of the held presets
// and sends all four lists in one save, then closes; leaving with changes asks
// first. Without the right to change repairs it only shows the lists.

#include "features/business/data/models/repair_config_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>

class AppButton;
class QAbstractButton;
class AsyncView;
class AppRouter;
class CustomTextField;
class PresetTabButton;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class UnsavedChangesGuard;

class RepairConfigSettingsScreen : public QWidget {
  Q_OBJECT

 public:
  RepairConfigSettingsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~RepairConfigSettingsScreen() override;

  // The most entries a tab's list takes: 50, 100 for the accessories.
  [[nodiscard]] static int limitOf(int index);
  [[nodiscard]] static QString singularOf(int index);

  // The page's state, for its tests.
  [[nodiscard]] int currentTab() const { return m_tab; }
  void selectTab(int index);
  [[nodiscard]] const QStringList& getListForIndex(int index) const { return m_lists.at(size_t(index)); }
  [[nodiscard]] bool hasChanges() const;
  [[nodiscard]] bool isViewOnly() const { return !m_canEdit; }
  [[nodiscard]] bool isInitialised() const { return m_initialised; }
  // The header's counter ("3 / 50 items"), the empty state's heading, the
  // texts of the shown rows ("#2 Samsung") and the no-match line.
  [[nodiscard]] QString counterText() const;
  [[nodiscard]] QStringList shownRows() const;
  [[nodiscard]] QString emptyHeading() const;
  [[nodiscard]] QString noMatchText() const;
  [[nodiscard]] CustomTextField* addField() const { return m_addField; }
  [[nodiscard]] CustomTextField* filterField() const { return m_filterField; }
  [[nodiscard]] QPushButton* addButton() const { return m_addButton; }
  [[nodiscard]] QPushButton* saveButton() const;
  [[nodiscard]] QPushButton* revertButton() const { return m_revert; }
  [[nodiscard]] QWidget* unsavedPill() const { return m_unsavedPill; }
  [[nodiscard]] QWidget* viewOnlyBanner() const { return m_banner; }
  [[nodiscard]] QList<QPushButton*> removeButtons() const;
  [[nodiscard]] QAbstractButton* tabButton(int index) const;
  [[nodiscard]] UnsavedChangesGuard* guard() const { return m_guard; }

  void addItem(int index);
  void removeItem(int index, int position);
  void revertChanges();
  static QCoro::Task<> saveChanges(QPointer<RepairConfigSettingsScreen> self);

 private:
  void render();
  void initLocalLists();
  void renderTab();
  void renderRows();
  [[nodiscard]] RepairConfigModel localConfig() const;
  [[nodiscard]] const RepairConfigModel& heldConfig() const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  bool m_canEdit = false;
  bool m_initialised = false;
  int m_tab = 0;
  QString m_filter;
  std::array<QStringList, 4> m_lists;
  std::array<QStringList, 4> m_takenLists;  // the held presets the lists were taken from
  Subscription m_config;
  Subscription m_permission;

  UnsavedChangesGuard* m_guard = nullptr;
  QStackedWidget* m_body = nullptr;
  QWidget* m_loading = nullptr;
  QWidget* m_page = nullptr;
  QWidget* m_banner = nullptr;
  std::array<PresetTabButton*, 4> m_tabButtons{};
  QLabel* m_title = nullptr;
  QLabel* m_subtitle = nullptr;
  QLabel* m_counter = nullptr;
  QWidget* m_addCard = nullptr;
  QLabel* m_addHeading = nullptr;
  CustomTextField* m_addField = nullptr;
  QPushButton* m_addButton = nullptr;
  CustomTextField* m_filterField = nullptr;
  QWidget* m_empty = nullptr;
  QLabel* m_emptyHeading = nullptr;
  QLabel* m_noMatch = nullptr;
  QVBoxLayout* m_rowsLayout = nullptr;
  QList<QWidget*> m_rows;  // kept and reused: the shown entries update in place
  QWidget* m_saveBar = nullptr;
  QWidget* m_unsavedPill = nullptr;
  QPushButton* m_revert = nullptr;
  AppButton* m_save = nullptr;
};
