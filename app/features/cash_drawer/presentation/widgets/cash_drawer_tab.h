#pragma once

// The body of the cash drawer page: loads the active branch's drawer for the
// selected date and lays out the drawer's cards in four sections chosen with
// the section switcher ("overview", "live", "settle", "history"). Owners and
// administrators get every card, the date picker and the branch overview;
// everyone else the shift banner, the cash movements, their own transactions
// and the day's receipt summary.
//
// Without a day record it shows a spinner (loading), the error with "Retry", or
// "No drawer data available."; once a record is there it stays through later
// loads and failures. A drag past the top of the page or F5 reloads the day
// (pull to refresh).

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppRouter;
class AsyncView;
class DrawerDailyHistoryCard;
class DrawerWeeklyHistoryChart;
class CashDrawerSectionSwitcher;
class EODReconciliationCard;
class ProgressRing;
class QLabel;
class QPushButton;
class QScrollArea;

// The cards a section body can hold.
enum class DrawerCard {
  activeShiftBanner,
  shiftList,
  drawerEvents,
  paymentBreakdown,
  transactions,
  eodReconciliation,
  dailyReceiptSummary,
  pendingCheques,
  deferredTransactions,
  weeklyHistoryChart,
  dailyHistoryCard,
};

// What decides which cards a section shows.
struct DrawerSectionRules {
  bool owner = false;         // "business_owner" or "admin"
  bool shifts = false;        // owner, and the day has shifts
  bool cheques = false;       // owner, pending cheques, and the "cheques" permission
  bool deferred = false;      // owner, and the day has late payments
  bool weeklyChart = false;   // owner, and the week's chart has days
  bool dailyHistory = false;  // owner, and the history list has come
};

// A section body: one column, or two (left 6 : right 5).
struct DrawerSectionLayout {
  QList<DrawerCard> left;
  QList<DrawerCard> right;
  bool twoColumns = false;
};

class CashDrawerTab : public QWidget {
 public:
  static constexpr double kWideFrom = 980;

  CashDrawerTab(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~CashDrawerTab() override;

  // The cards of a section, top to bottom; an unknown key is laid out as
  // "overview". `wide` only matters for the overview.
  [[nodiscard]] static DrawerSectionLayout sectionLayout(const QString& key, const DrawerSectionRules& rules,
                                                         bool wide);
  // The section body is wide from 980 logical pixels.
  [[nodiscard]] static bool isWideBody(double width) { return width >= kWideFrom; }
  // "Wednesday, May 07, 2025".
  [[nodiscard]] static QString dateText(const QDateTime& date);

  // The reloads: each calls the drawer holder with the date and location its
  // trigger takes (none: the holder's own rule; "": no branch).
  void selectSection(const QString& key);
  QCoro::Task<> pullToRefresh();
  void retry();
  void loadDate(const QDate& date);
  void selectDrawerDate();

  [[nodiscard]] const QString& section() const { return m_section; }
  [[nodiscard]] bool isWide() const { return m_wide; }
  [[nodiscard]] bool isRefreshing() const { return m_refreshing; }
  // "spinner", "error", "empty" or "content".
  [[nodiscard]] QString shownState() const;
  // The error's text or the empty text; none while neither is shown.
  [[nodiscard]] QLabel* messageLabel() const;
  // "Retry" while the error is shown.
  [[nodiscard]] QPushButton* retryButton() const;
  [[nodiscard]] QLabel* dateLabel() const { return m_date; }
  [[nodiscard]] QPushButton* calendarButton() const { return m_calendar; }
  [[nodiscard]] CashDrawerSectionSwitcher* switcher() const { return m_switcher; }
  [[nodiscard]] QScrollArea* scrollArea() const { return m_scroll; }
  [[nodiscard]] QWidget* body() const { return m_body; }
  // The section body's columns (one, or left and right).
  [[nodiscard]] QList<QWidget*> columns() const { return m_columns; }
  [[nodiscard]] QList<DrawerCard> shownCards() const { return m_shownCards; }
  [[nodiscard]] QWidget* branchCard() const { return m_branchCard; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  static QCoro::Task<> runPull(QPointer<CashDrawerTab> self);
  static QCoro::Task<> pickDate(QPointer<CashDrawerTab> self);
  [[nodiscard]] std::optional<QString> locationOrNone() const;
  [[nodiscard]] QString locationOrEmpty() const;
  [[nodiscard]] bool isOwner() const;
  [[nodiscard]] double bodyWidth() const;
  void scheduleRender();
  void followBodyWidth();
  void render();
  // What the page shows of the theme, the user, the business and the branch.
  [[nodiscard]] QString lookKey() const;
  // Hides the cards that show received or expected cash while a blind count is
  // typed, and brings them back after.
  void applyBlindCount();
  [[nodiscard]] static bool revealsCash(DrawerCard card);
  void renderStatus();
  void renderContent();
  QWidget* buildCard(DrawerCard card, QWidget* parent);
  QWidget* buildBranchCard(QWidget* parent);
  void openRoute(const QString& route);
  void setPullDistance(int distance);

  ProviderContainer& m_container;
  AppRouter& m_router;
  Subscription m_drawer;
  Subscription m_branch;
  Subscription m_auth;
  Subscription m_business;
  Subscription m_theme;
  QString m_section = QStringLiteral("overview");
  bool m_dark = false;
  bool m_wide = false;
  bool m_started = false;
  bool m_renderPending = false;
  // The day (or the section) changed since the page was last built.
  bool m_dayChanged = true;
  QString m_renderedKey;
  // The day changed while the tab was hidden: its content is built again once
  // the tab shows.
  bool m_contentStale = false;
  bool m_refreshing = false;
  int m_pullStartY = -1;
  int m_pullDistance = 0;

  AsyncView* m_states = nullptr;
  QLabel* m_emptyText = nullptr;
  QWidget* m_pullStrip = nullptr;
  ProgressRing* m_pullRing = nullptr;
  QScrollArea* m_scroll = nullptr;
  QWidget* m_page = nullptr;
  QWidget* m_body = nullptr;
  QLabel* m_date = nullptr;
  QPushButton* m_calendar = nullptr;
  CashDrawerSectionSwitcher* m_switcher = nullptr;
  QWidget* m_branchCard = nullptr;
  QList<QWidget*> m_columns;
  QList<DrawerCard> m_shownCards;
  // Kept across rebuilds, so counts being typed survive a reload of the same day.
  QPointer<EODReconciliationCard> m_eod;
  // Kept across rebuilds too: the expanded records and the touched day stay, and
  // the bars move from their heights to the new ones.
  QPointer<DrawerWeeklyHistoryChart> m_weekly;
  QPointer<DrawerDailyHistoryCard> m_daily;
  static constexpr const char* kCardProperty = "drawerCard";
  static constexpr const char* kRevealsCashProperty = "drawerRevealsCash";
  bool m_blindShown = false;
  QPointer<QWidget> m_blindApplied;
  // While the page is being built (the end-of-day card, given its data, reports
  // its blind count before the cards after it exist): applied once it is whole.
  bool m_buildingPage = false;
};
