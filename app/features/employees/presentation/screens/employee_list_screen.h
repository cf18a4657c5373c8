#pragma once

// The owner's staff directory ("/employees"): every employee account of the
// business as phone cards (granted permissions as chips, the reset line,
// "Suspend" or "Activate" and "Edit Account") or, from 600 pixels, as a card
// table whose rows open the edit form; one list model, painted rows. A status
// change asks first and is sent through the shared list, which replaces the one
// record.

#include "features/employees/data/models/employee_model.h"

#include "core/providers/provider.h"
#include "core/widgets/record_list_screen.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

class AppCardTableHeader;
class AppFloatingButton;
class AppRouter;
class AsyncView;
class CustomAppBar;
class EmployeeListModel;
class EmployeeRowDelegate;
class QListView;
class QModelIndex;
class QPushButton;
enum class EmployeeRowAction;

class EmployeeListScreen : public RecordListScreen {
  Q_OBJECT

 public:
  EmployeeListScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~EmployeeListScreen() override;

  // "loading", "error", "empty" or "list".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] bool isWide() const { return m_wide; }
  [[nodiscard]] QListView* listView() const { return m_view; }
  [[nodiscard]] EmployeeListModel* listModel() const { return m_model; }
  [[nodiscard]] EmployeeRowDelegate* rowDelegate() const { return m_delegate; }
  [[nodiscard]] AppCardTableHeader* tableHeader() const { return m_header; }
  [[nodiscard]] AppFloatingButton* addButton() const { return m_fab; }
  [[nodiscard]] QPushButton* retryButton() const;
  [[nodiscard]] QPushButton* emptyAddButton() const { return m_emptyAdd; }
  [[nodiscard]] QString errorText() const;

  // The suspend or activate flow of the employee of the row.
  void toggleStatus(int row);
  // The edit form of the employee of the row.
  void openEdit(int row);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static QCoro::Task<> confirmStatus(QPointer<EmployeeListScreen> self, EmployeeModel employee);

  void render();
  void applyForm();
  void placeFab();
  void openCreate();
  void rowAction(const QModelIndex& index, EmployeeRowAction action);

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  bool m_wide = true;
  bool m_gatesChanged = true;
  Subscription m_employees;
  Subscription m_session;
  Subscription m_business;
  CustomAppBar* m_bar = nullptr;
  AsyncView* m_body = nullptr;
  QWidget* m_list = nullptr;
  AppCardTableHeader* m_header = nullptr;
  QListView* m_view = nullptr;
  EmployeeListModel* m_model = nullptr;
  EmployeeRowDelegate* m_delegate = nullptr;
  QPushButton* m_emptyAdd = nullptr;
  AppFloatingButton* m_fab = nullptr;
};
