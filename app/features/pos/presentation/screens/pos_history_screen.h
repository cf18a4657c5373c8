#pragma once

// The point of sale's sales history at "/pos/history": the sales of
// posHistoryProvider as day groups of cards, with search, branch, period,
// custom range, payment and sort filters, pull-to-refresh (dragging or wheeling
// past the top), the next page 200 px before the end, a user's upload of the
// offline queue and, for owners and managers, the way to the POS analytics.
// A route range ("dateFrom", "dateTo") selects the custom range; bare dates
// count from the first day's start to the last day's end.

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <utility>

class AppDateRangeChip;
class AppFilterChip;
class AppIconButton;
class AppRouter;
class AppSearchBar;
class AsyncView;
class BranchFilterChip;
class CustomAppBar;
class PosHistoryListDelegate;
class PosHistoryListModel;
class ProgressRing;
class QLabel;
class QListView;
class PosSaleModel;
template <class T>
class AppDropdownFilterChip;

class PosHistoryScreen : public QWidget {
 public:
  PosHistoryScreen(ProviderContainer& container, AppRouter& router, QString dateFrom = {}, QString dateTo = {},
                   QWidget* parent = nullptr);
  ~PosHistoryScreen() override;

  // "loading", "error", "empty" or "list".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] QString activePreset() const { return m_activePreset; }
  [[nodiscard]] QListView* listView() const { return m_view; }
  [[nodiscard]] PosHistoryListModel* listModel() const { return m_model; }
  [[nodiscard]] PosHistoryListDelegate* listDelegate() const { return m_delegate; }
  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] QList<AppFilterChip*> periodChips() const { return m_periodChips; }
  [[nodiscard]] AppDateRangeChip* rangeChip() const { return m_rangeChip; }
  [[nodiscard]] AppDropdownFilterChip<QString>* paymentChip() const { return m_paymentChip; }
  [[nodiscard]] AppDropdownFilterChip<QString>* sortChip() const { return m_sortChip; }
  [[nodiscard]] BranchFilterChip* branchChip() const { return m_branchChip; }
  // The app bar's buttons (null while the bar has not built them, or when the
  // analytics button is not offered).
  [[nodiscard]] AppIconButton* syncButton() const;
  [[nodiscard]] AppIconButton* analyticsButton() const;
  [[nodiscard]] bool offersAnalytics() const { return m_offersAnalytics; }
  [[nodiscard]] bool isPullRefreshing() const;

  // What the chips do.
  void setPresetFilter(const QString& key);
  // The dates a preset filters by on `today` ("week" from Monday); both empty
  // for "all".
  [[nodiscard]] static std::pair<QString, QString> presetRange(const QString& key, QDate today);
  // "Cash", "Card", "Pay Later" or "All" for a payment filter value.
  [[nodiscard]] static QString getPaymentMethodLabel(const QString& value);
  [[nodiscard]] static QString sortLabel(const QString& value);
  // "01 Dec – 14 Dec" for a range, "Custom Range" without one.
  [[nodiscard]] static QString rangeLabel(const QString& dateFrom, const QString& dateTo);
  // Whether the signed-in user may open the analytics.
  [[nodiscard]] static bool mayOpenAnalytics(ProviderContainer& container);

  // Opens a sale's page, as a tap on its card does.
  void openSale(const PosSaleModel& sale);
  // The sync button's action.
  void startSync();
  // Pull-to-refresh.
  void pullToRefresh();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildAppBar();
  void render();
  void renderSync();
  void relayoutList();
  void onScrolled(int value);
  void activateFocused();
  void applyRouteRange();
  static QCoro::Task<> pickRange(QPointer<PosHistoryScreen> self);
  static QCoro::Task<> syncFlow(QPointer<PosHistoryScreen> self, ProviderContainer* container);
  static QCoro::Task<> refreshFlow(QPointer<PosHistoryScreen> self, ProviderContainer* container);
  static QCoro::Task<> userSync(QPointer<PosHistoryScreen> self, ProviderContainer* container, QString localId);

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_routeFrom;
  QString m_routeTo;
  QString m_activePreset = QStringLiteral("today");
  bool m_dark = false;
  bool m_started = false;
  bool m_offersAnalytics = false;
  bool m_refreshing = false;
  Subscription m_history;
  Subscription m_sync;
  Subscription m_business;

  CustomAppBar* m_appBar = nullptr;
  QPointer<AppIconButton> m_syncButton;
  QPointer<AppIconButton> m_analyticsButton;
  AppSearchBar* m_search = nullptr;
  BranchFilterChip* m_branchChip = nullptr;
  QList<AppFilterChip*> m_periodChips;
  QStringList m_periodKeys;
  AppDateRangeChip* m_rangeChip = nullptr;
  AppDropdownFilterChip<QString>* m_paymentChip = nullptr;
  AppDropdownFilterChip<QString>* m_sortChip = nullptr;
  AsyncView* m_body = nullptr;
  QWidget* m_empty = nullptr;
  QWidget* m_list = nullptr;
  ProgressRing* m_pullRing = nullptr;
  QListView* m_view = nullptr;
  PosHistoryListModel* m_model = nullptr;
  PosHistoryListDelegate* m_delegate = nullptr;
};
