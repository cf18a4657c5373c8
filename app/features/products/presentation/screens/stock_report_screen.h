#pragma once

// The stock held at one location and what it is worth: four tiles, a search
// with status chips and the table of the products held there, from the branch
// analytics' per-location valuation; and the location's stock as the CSV file
// the back end builds, saved in the app's temporary folder and opened. Which
// location: the active branch when the page opens, kept when the branch changes
// elsewhere; only the page's drop-down changes it.

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AppFilterChip;
class AppRouter;
class AsyncView;
class BusyIconButton;
class CustomAppBar;
class CustomTextField;
class FitListView;
class IconView;
class QLabel;
class QPushButton;
class QScrollArea;
class StockReportModel;
template <class T>
class CustomDropdownField;
struct LocationModel;

class StockReportScreen : public QWidget {
  Q_OBJECT

 public:
  StockReportScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~StockReportScreen() override;

  // The location reported now ("" while none is chosen) and its shown name.
  [[nodiscard]] QString reportLocationId() const;
  [[nodiscard]] QString reportLocationName() const;
  [[nodiscard]] const QString& filterKey() const { return m_filterKey; }
  void setFilterKey(const QString& key);

  // Fetches the report location's CSV, saves it and opens (or shares) it.
  QCoro::Task<> handleExport(QString locationId, QString locationName);

  // The parts a person (and a test) works with.
  [[nodiscard]] AsyncView* states() const { return m_states; }
  [[nodiscard]] QPushButton* exportButton() const { return m_export; }
  [[nodiscard]] BusyIconButton* appBarExport() const { return m_barExport; }
  [[nodiscard]] CustomTextField* searchField() const { return m_search; }
  [[nodiscard]] FitListView* table() const { return m_table; }
  [[nodiscard]] StockReportModel* model() const { return m_model; }
  [[nodiscard]] QLabel* locationLabel() const { return m_locationLabel; }
  [[nodiscard]] CustomDropdownField<QString>* locationDropdown() const { return m_dropdown; }
  [[nodiscard]] AppFilterChip* chip(const QString& key) const;
  [[nodiscard]] QLabel* tileValue(int index) const { return m_tiles[index]; }
  [[nodiscard]] QLabel* noMatch() const { return m_noMatch; }
  [[nodiscard]] bool isExporting() const { return m_exporting; }

 private:
  void buildBody();
  void scheduleRender();
  void render();
  void renderAppBar();
  void renderLocationBar(const QList<LocationModel>& locations, const LocationModel& report, bool multiBranch,
                         bool locked);
  void renderReport();
  void renderChips();
  void watchReport(const QString& locationId);
  void setExporting(bool exporting);
  void startExport();
  void retry();
  [[nodiscard]] QList<LocationModel> locationList() const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;

  std::optional<QString> m_selectedLocationId;
  QString m_filterKey = QStringLiteral("ALL");
  QString m_searchText;
  bool m_exporting = false;
  bool m_renderQueued = false;
  // The first frame is up and the location is still to be pinned.
  bool m_pinPending = false;

  Subscription m_business;
  Subscription m_multiBranch;
  Subscription m_locations;
  Subscription m_branch;
  Subscription m_report;
  QString m_watchedId;
  // What the app bar and the location bar last showed, to rebuild only on change.
  QString m_barKey;
  QString m_locationKey;
  const void* m_shownItems = nullptr;

  CustomAppBar* m_appBar = nullptr;
  BusyIconButton* m_barExport = nullptr;
  IconView* m_building = nullptr;
  QWidget* m_locationSlot = nullptr;
  QLabel* m_locationLabel = nullptr;
  CustomDropdownField<QString>* m_dropdown = nullptr;
  QPushButton* m_export = nullptr;
  AsyncView* m_states = nullptr;
  QScrollArea* m_scroll = nullptr;
  QLabel* m_tiles[4] = {};
  CustomTextField* m_search = nullptr;
  QList<AppFilterChip*> m_chips;
  FitListView* m_table = nullptr;
  StockReportModel* m_model = nullptr;
  QLabel* m_noMatch = nullptr;
};
