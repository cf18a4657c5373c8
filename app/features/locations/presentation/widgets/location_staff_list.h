#pragma once

// The "Staff" tab of the location page: the employees whose home branch is the
// location ("HOME BRANCH") or who may work there ("FLOATER ACCESS"), with links
// to add and edit employees and to call them. The cards are kept per employee
// id and rebuilt only when what one shows changes.

#include "core/providers/provider.h"

#include <QString>
#include <QWidget>

#include <any>

class AppRouter;
class QLabel;
struct EmployeeModel;
class KeyedColumn;

class LocationStaffList : public QWidget {
  Q_OBJECT

 public:
  LocationStaffList(ProviderContainer& container, AppRouter& router, QString locationId, bool isDark,
                    QWidget* parent = nullptr);
  ~LocationStaffList() override;

 private:
  void render();
  void openForm(const QString& path, std::any employee);
  // Opens the edit form with the employee as the holder has it now.
  void openEdit(const QString& id);
  QWidget* buildCard(const EmployeeModel& e);
  QWidget* buildError(const QString& message);
  QWidget* buildEmpty();

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_locationId;
  bool m_dark;
  Subscription m_employees;
  QLabel* m_count = nullptr;
  KeyedColumn* m_state = nullptr;
  KeyedColumn* m_cards = nullptr;
};
