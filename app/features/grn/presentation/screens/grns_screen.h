#pragma once

// The goods received notes ("/grns"): the shared note list searched, filtered
// and sorted on the back end, with the due and cost totals of the filtered set;
// a card table from tablet widths up and cards on phones (one list model,
// painted rows), the next page fetched 200 px before the end, F5 for a fresh
// first page. A note opens its detail in the list's place; "New GRN" opens the
// wizard and the approvals button (for approvers, with the waiting count) the
// approval queue, each reading the list again on the way back.

#include "features/grn/data/models/grn_model.h"

#include "core/providers/provider.h"
#include "core/utils/growing_list.h"
#include "core/widgets/record_list_screen.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

class AppFloatingButton;
class AppRouter;
class AppSearchBar;
class AsyncView;
class BusyIconButton;
class CustomAppBar;
class GrnFilterBar;
class GrnListModel;
class GrnRowDelegate;
class GrnTableHeader;
class QLabel;
class QListView;
class QModelIndex;
class QPushButton;

class GrnsScreen : public RecordListScreen {
  Q_OBJECT

 public:
  GrnsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~GrnsScreen() override;

  // What the body shows: "denied", "loading", "error", "empty" or "list".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] bool isWide() const { return m_wide; }
  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] GrnFilterBar* filterBar() const { return m_filters; }
  [[nodiscard]] QListView* listView() const { return m_view; }
  [[nodiscard]] GrnListModel* listModel() const { return m_model; }
  [[nodiscard]] GrnTableHeader* tableHeader() const { return m_header; }
  // The approvals button; null for a user who may not approve.
  [[nodiscard]] BusyIconButton* approvalsButton() const;
  [[nodiscard]] BusyIconButton* refreshButton() const;
  [[nodiscard]] AppFloatingButton* newButton() const { return m_new; }
  [[nodiscard]] QString errorText() const;
  [[nodiscard]] QPushButton* retryButton() const;
  [[nodiscard]] QString emptyHeading() const;
  [[nodiscard]] QString emptyText() const;
  [[nodiscard]] QPushButton* clearFiltersButton() const { return m_clearFilters; }
  [[nodiscard]] QString currencySymbol() const;
  // Whether the user may approve notes (the owner, an administrator or the
  // right "approveGrn").
  [[nodiscard]] bool mayApprove() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildAppBar();
  void render();
  void scheduleRender();
  void applyForm();
  void placeFab();
  void refetch();
  void openNote(const QModelIndex& index);
  void sessionChanged(bool becameAuthenticated, bool businessLoaded);
  static QCoro::Task<> pickRange(QPointer<GrnsScreen> self);
  static QCoro::Task<> pushThenReload(QPointer<GrnsScreen> self, QString location);

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  bool m_wide = true;
  bool m_allowed = true;
  bool m_renderQueued = false;
  Subscription m_list;
  Subscription m_vendors;
  Subscription m_count;
  Subscription m_business;
  Subscription m_session;
  Subscription m_approveGate;
  CustomAppBar* m_appBar = nullptr;
  QPointer<BusyIconButton> m_approvals;
  QPointer<BusyIconButton> m_refresh;
  AppSearchBar* m_search = nullptr;
  GrnFilterBar* m_filters = nullptr;
  AsyncView* m_body = nullptr;
  QLabel* m_emptyHeading = nullptr;
  QLabel* m_emptyLine = nullptr;
  QPushButton* m_clearFilters = nullptr;
  QWidget* m_listPage = nullptr;
  GrnTableHeader* m_header = nullptr;
  QListView* m_view = nullptr;
  GrnListModel* m_model = nullptr;
  GrnRowDelegate* m_delegate = nullptr;
  AppFloatingButton* m_new = nullptr;
  bool m_canApprove = false;
  GrowingList<GrnModel> m_shownNotes;
  bool m_shownMore = false;
};
