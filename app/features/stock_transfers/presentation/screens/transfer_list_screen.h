#pragma once

// The stock transfers ("/stock-transfers"): the business's transfers from the
// list holder, kept with their filters for the run, with the status chips, the
// branch drop-down and the search; cards on phones and a card table from
// tablet widths up (one model, painted rows), the next page asked for 200 px
// before the end. The app bar counts the transfers on their way to the user's
// branch (a tap shows them) and refreshes (also F5). A row opens the transfer;
// its "Receive" chip, shown to those who may receive it, opens the receipt;
// "New Transfer" opens the form and the list reloads when it closes.

#include "core/providers/provider.h"
#include "core/widgets/busy_icon_button.h"
#include "core/widgets/record_list_screen.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class AppRouter;
class AppSearchBar;
class AsyncView;
class CustomAppBar;
class QLabel;
class QListView;
class QModelIndex;
class QPushButton;
class TransferFilterBar;
class TransferListModel;
class TransferRowDelegate;
class AppCardTableHeader;
class AppFloatingButton;
struct StockTransferModel;

class TransferListScreen : public RecordListScreen {
  Q_OBJECT

 public:
  TransferListScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~TransferListScreen() override;

  // What the body shows: "denied", "loading", "error", "empty", "filtered" or "list".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] TransferFilterBar* filterBar() const { return m_filters; }
  [[nodiscard]] QListView* listView() const { return m_view; }
  [[nodiscard]] TransferListModel* listModel() const { return m_model; }
  [[nodiscard]] TransferRowDelegate* rowDelegate() const { return m_delegate; }
  [[nodiscard]] AppCardTableHeader* tableHeader() const { return m_header; }
  // The pending button (hidden while nothing is on its way) and the refresh.
  [[nodiscard]] BusyIconButton* pendingButton() const { return m_pending; }
  [[nodiscard]] BusyIconButton* refreshButton() const { return m_refresh; }
  [[nodiscard]] QPushButton* clearFiltersButton() const { return m_clear; }
  [[nodiscard]] QPushButton* retryButton() const;
  [[nodiscard]] QString errorText() const;
  [[nodiscard]] QString emptyText() const;
  [[nodiscard]] AppFloatingButton* newTransferButton() const { return m_fab; }
  [[nodiscard]] bool isWide() const { return m_wide; }

  void openTransfer(int row);
  void openReceipt(int row);
  void refresh();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void render();
  void renderActions();
  void applyForm();
  void newTransfer();
  void nextPage();
  void clearFilters();

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  bool m_wide = true;
  bool m_allowed = true;
  Subscription m_list;
  Subscription m_pendingSub;
  Subscription m_locations;
  AppSearchBar* m_search = nullptr;
  TransferFilterBar* m_filters = nullptr;
  CustomAppBar* m_appBar = nullptr;
  // Made by the app bar whenever it builds its actions.
  QPointer<BusyIconButton> m_pending;
  QPointer<BusyIconButton> m_refresh;
  int m_pendingCount = 0;
  QString m_receivableFor;  // the rights the Receive chips were decided by
  AsyncView* m_body = nullptr;
  QWidget* m_listPage = nullptr;
  QLabel* m_emptyText = nullptr;
  QPushButton* m_clear = nullptr;
  AppCardTableHeader* m_header = nullptr;
  QListView* m_view = nullptr;
  TransferListModel* m_model = nullptr;
  TransferRowDelegate* m_delegate = nullptr;
  AppFloatingButton* m_fab = nullptr;
};
