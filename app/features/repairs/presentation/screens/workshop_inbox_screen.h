#pragma once

// The workshop's queue at "/repairs/workshop-inbox": the jobs on their way to
// the workshop, on its bench and finished, at the active branch (every branch
// in the all-branches view), narrowed by a search as it is typed. The hub card
// counts the three tabs; each tab is one painted list. "Confirm Receipt" takes
// an arriving job in at once; "Dispatch" and "Mark Pickup" send a finished job
// to the hand-over branch picked. Results are snack bars. F5 reloads.

#include "features/repairs/presentation/utils/workshop_queue_rules.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class AppRouter;
class AppSearchBar;
class AsyncView;
class QIcon;
class QLabel;
class QListView;
class QTabBar;
class QVBoxLayout;
class QStackedWidget;
class WorkshopQueueDelegate;
class WorkshopQueueModel;
class WorkshopQueueNotifier;
struct RepairModel;

class WorkshopInboxScreen : public QWidget {
 public:
  WorkshopInboxScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~WorkshopInboxScreen() override;

  [[nodiscard]] WorkshopQueue::Tab tab() const { return m_tab; }
  void selectTab(WorkshopQueue::Tab tab);
  void setSearch(const QString& text);
  // The jobs a tab shows now, and their count.
  [[nodiscard]] QList<RepairModel> shown(WorkshopQueue::Tab tab) const;
  [[nodiscard]] int shownCount(WorkshopQueue::Tab tab) const;
  [[nodiscard]] bool isLoading() const;
  // A tab's list and body are made when the tab is first shown or asked for.
  [[nodiscard]] QListView* list(WorkshopQueue::Tab tab) const;
  [[nodiscard]] AsyncView* tabBody(WorkshopQueue::Tab tab) const;
  [[nodiscard]] WorkshopQueueDelegate* delegate() const { return m_delegate; }
  [[nodiscard]] QTabBar* tabBar() const { return m_tabBar; }
  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  // The texts of the hub's three chips and the tab bar's badges ("" for none).
  [[nodiscard]] QStringList chipTexts() const;
  [[nodiscard]] QStringList badgeTexts() const;
  [[nodiscard]] QString hubName() const;

  QCoro::Task<> refreshRepairs();
  QCoro::Task<> confirmReceipt(RepairModel job);
  QCoro::Task<> markReadyForPickup(RepairModel job);
  QCoro::Task<> openJob(RepairModel job);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void render();
  // A job change started: its snack bar (the success text, or the failure's
  // without "ApiException:") and, when it worked, a reload.
  QCoro::Task<> runChange(QCoro::Task<RepairModel> call, QString success);
  void runAction(WorkshopQueue::Tab tab, int row);
  void makeTab(int tab);
  // The tab's model and page (loading, empty, content) as the queue is now.
  void fillTab(int tab);
  QWidget* buildWorkshopHubCard();
  QWidget* buildEmptyState(WorkshopQueue::Tab tab, QWidget* parent);

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  std::shared_ptr<WorkshopQueueNotifier> m_queue;
  WorkshopQueue::Tab m_tab = WorkshopQueue::Tab::inbound;
  QString m_searchText;
  WorkshopQueue::Rows m_rows;
  std::optional<QString> m_branchId;
  QLabel* m_hubName = nullptr;
  QWidget* m_hubBadgeSlot = nullptr;
  QVBoxLayout* m_hubBadgeLayout = nullptr;
  QString m_hubBadgeType;
  std::array<QWidget*, WorkshopQueue::kTabCount> m_chips{};
  std::array<QLabel*, WorkshopQueue::kTabCount> m_badges{};
  AppSearchBar* m_search = nullptr;
  QTabBar* m_tabBar = nullptr;
  QStackedWidget* m_pages = nullptr;
  std::array<AsyncView*, WorkshopQueue::kTabCount> m_bodies{};
  std::array<QListView*, WorkshopQueue::kTabCount> m_lists{};
  std::array<WorkshopQueueModel*, WorkshopQueue::kTabCount> m_models{};
  WorkshopQueueDelegate* m_delegate = nullptr;
  // Each tab's icon, plain and selected (made on first use); the tab they were
  // last set for.
  std::vector<QIcon> m_tabIcons;
  int m_iconsTab = -1;
  Subscription m_branch;
};
