#pragma once

// The business's locations ("/locations"): type chips with counts over the whole
// list, a search, the active-filter banner, and the locations as cards (narrow
// window) or as a numbered table (wide), each with its actions menu: view, edit,
// set as default, switch the active branch, deactivate.

#include "core/providers/provider.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class AppFilterChip;
class AppRouter;
class AppSearchBar;
class AsyncView;
class CustomAppBar;
class QLabel;
class QPushButton;
class QScrollArea;
struct LocationModel;
class KeyedColumn;

class LocationsListScreen : public QWidget {
  Q_OBJECT

 public:
  LocationsListScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~LocationsListScreen() override;

  // The menu entries of a location, as (text, action value), under the screen's
  // conditions; `inTable` leaves out "View Details".
  [[nodiscard]] std::vector<std::pair<QString, QString>> menuEntries(const LocationModel& location, bool inTable) const;
  // Runs one action value ("view", "edit", "set_default", "switch_to",
  // "deactivate") for the location.
  void runAction(const QString& action, const LocationModel& location);

  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] bool isWide() const { return m_wide; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void render();
  void renderChips();
  void renderBanner();
  void renderContent();
  QWidget* buildCard(const LocationModel& location, bool isActive);
  QWidget* buildTableRow(const LocationModel& location, bool isActive, int number);
  QWidget* buildEmptyView(bool filtered);
  // The actions button of a location's row; its menu reads the location by id.
  QWidget* menuButton(const QString& id, bool inTable);
  [[nodiscard]] std::optional<LocationModel> locationById(const QString& id) const;
  void viewLocation(const QString& id);
  void clearFilters();
  void openCreate();
  void placeFab();

  ProviderContainer& m_container;
  AppRouter& m_router;
  Subscription m_locations;
  Subscription m_branch;
  Subscription m_theme;
  bool m_dark = false;
  bool m_wide = true;
  bool m_started = false;
  CustomAppBar* m_appBar = nullptr;
  QWidget* m_filterBar = nullptr;
  QWidget* m_chipRow = nullptr;
  QList<AppFilterChip*> m_typeChips;
  AppSearchBar* m_search = nullptr;
  QWidget* m_banner = nullptr;
  QLabel* m_bannerText = nullptr;
  QScrollArea* m_scroll = nullptr;
  // Loading, the load error, the empty page or the rows.
  AsyncView* m_states = nullptr;
  // The empty page's form on screen: "none" or "no match".
  QString m_emptyForm;
  QWidget* m_tableHeader = nullptr;
  KeyedColumn* m_rows = nullptr;
  QPushButton* m_fab = nullptr;
};
