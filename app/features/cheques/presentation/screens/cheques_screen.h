#pragma once

// The cheque register ("/cheques"): the totals, the received and issued tabs,
// the maturity chips and the list of the holder's cheques searched on the
// device, as painted cards. A card opens its detail; "New Cheque" opens the
// form and refreshes the register when it closes; F5 refreshes. With nothing
// held a failed load shows the error with "Retry"; with cheques held they stay
// and a toast gives the failure.

#include "features/cheques/data/models/cheque_model.h"

#include "core/providers/provider.h"
#include "core/widgets/record_list_screen.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class AppFilterChip;
class AppRouter;
class AppSearchBar;
class AsyncView;
class ChequeCard;
class ChequeListModel;
class CustomAppBar;
class QLabel;
class QListView;
class QModelIndex;
class QPushButton;
class AppFloatingButton;

class ChequesScreen : public RecordListScreen {
  Q_OBJECT

 public:
  ChequesScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~ChequesScreen() override;

  // "denied", "loading", "error", "empty" or "list".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] QListView* listView() const { return m_view; }
  [[nodiscard]] ChequeListModel* listModel() const { return m_model; }
  [[nodiscard]] QPushButton* tab(int index) const { return m_tabs[index]; }
  [[nodiscard]] AppFilterChip* chip(int index) const { return m_chips[index]; }
  [[nodiscard]] QString filterKey() const { return m_filter; }
  // The three tiles' values.
  [[nodiscard]] QStringList tileValues() const;
  [[nodiscard]] QString emptyLine() const;
  [[nodiscard]] AppFloatingButton* newChequeButton() const { return m_fab; }
  [[nodiscard]] QPushButton* retryButton() const;  // the error page's "Retry"
  [[nodiscard]] QString currencyCode() const;

  // The search text as the search field reports it (filtered on the device).
  void setSearchText(const QString& text);
  void selectTab(int index);
  void selectFilter(const QString& key);
  void refresh();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* buildTiles();
  QWidget* buildTabsAndChips();
  void sendFilters();
  void render();
  void renderAppBar(bool loading);
  [[nodiscard]] bool keysFit(const QList<ChequeModel>& cheques) const;
  void makeSearchKeys();
  void open(const QModelIndex& index);
  void placeFab();

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  bool m_allowed = true;
  bool m_started = false;
  bool m_wasLoading = false;
  int m_tab = 0;
  QString m_filter = QStringLiteral("PENDING");
  QString m_searchText;
  // The search keys of the list last searched (made again when the list changes).
  QList<ChequeModel> m_keyed;
  QStringList m_keys;
  // Whether the app bar shows the loading ring (its actions are made again only on a change).
  std::optional<bool> m_barLoading;
  Subscription m_cheques;
  Subscription m_business;
  CustomAppBar* m_appBar = nullptr;
  AppSearchBar* m_search = nullptr;
  QPushButton* m_tabs[2] = {nullptr, nullptr};
  AppFilterChip* m_chips[4] = {nullptr, nullptr, nullptr, nullptr};
  QLabel* m_tileValues[3] = {nullptr, nullptr, nullptr};
  QLabel* m_emptyLine = nullptr;
  AsyncView* m_body = nullptr;
  QListView* m_view = nullptr;
  ChequeListModel* m_model = nullptr;
  ChequeCard* m_card = nullptr;
  AppFloatingButton* m_fab = nullptr;
};
