#pragma once

// "/cash-drawer/owner-handovers": the owner's inbox of cash handed over by the
// branches. "Pending" (with a red pill counting them) lists the handovers that
// wait for the owner's count under their total; a card opens the count sheet.
// "History" lists those already answered. Both lists load on opening and on a
// pull at the top of either; the lists held from an earlier visit show at once.
// Amounts are in the business currency. A failed load with nothing held is the
// error with "Retry"; with a list held, a red toast.

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class AsyncView;
class FitListView;
class OwnerHandoverListModel;
class QAbstractButton;
class QLabel;
class QListView;
class QStackedWidget;
struct OwnerHandoverState;

class OwnerHandoverListScreen : public QWidget {
  Q_OBJECT

 public:
  OwnerHandoverListScreen(ProviderContainer& container, QWidget* parent = nullptr);
  ~OwnerHandoverListScreen() override;

  // Both lists, at once.
  void refresh();
  void showTab(int index);
  // Opens the count sheet of the waiting handover in that row.
  void openPending(int row);

  [[nodiscard]] int currentTab() const;
  [[nodiscard]] QAbstractButton* tabButton(int index) const { return m_tabs[index]; }
  // The waiting count on the "Pending" tab; empty while none waits.
  [[nodiscard]] QString pendingBadge() const;
  [[nodiscard]] AsyncView* pendingView() const { return m_pending; }
  [[nodiscard]] AsyncView* historyView() const { return m_history; }
  [[nodiscard]] FitListView* pendingList() const { return m_pendingList; }
  [[nodiscard]] QListView* historyList() const { return m_historyList; }
  [[nodiscard]] OwnerHandoverListModel* pendingModel() const { return m_pendingModel; }
  [[nodiscard]] OwnerHandoverListModel* historyModel() const { return m_historyModel; }
  [[nodiscard]] QLabel* totalLabel() const { return m_total; }
  [[nodiscard]] QString currencySymbol() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  static QCoro::Task<> count(QPointer<OwnerHandoverListScreen> self, int row);
  void stateChanged(const OwnerHandoverState& before, const OwnerHandoverState& now);
  void render();

  ProviderContainer& m_container;
  bool m_dark = false;
  bool m_started = false;
  Subscription m_state;
  QAbstractButton* m_tabs[2] = {};
  QStackedWidget* m_pages = nullptr;
  AsyncView* m_pending = nullptr;
  AsyncView* m_history = nullptr;
  QLabel* m_total = nullptr;
  FitListView* m_pendingList = nullptr;
  QListView* m_historyList = nullptr;
  OwnerHandoverListModel* m_pendingModel = nullptr;
  OwnerHandoverListModel* m_historyModel = nullptr;
};
