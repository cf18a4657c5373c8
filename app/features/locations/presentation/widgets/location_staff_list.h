#pragma once

// The "Staff" tab of the location page: the employees whose home branch is the
// location ("HOME BRANCH") or who may work there ("FLOATER ACCESS"), with links
// to add and edit employees and to call them.

#include "core/providers/provider.h"

#include <QString>
#include <QWidget>

#include <any>

class AppRouter;

class LocationStaffList : public QWidget {
  Q_OBJECT

 public:
  LocationStaffList(ProviderContainer& container, AppRouter& router, QString locationId, bool isDark,
                    QWidget* parent = nullptr);
  ~LocationStaffList() override;

 private:
  void render();
  void openForm(const QString& path, std::any employee);

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_locationId;
  bool m_dark;
  Subscription m_employees;
  QWidget* m_body = nullptr;
};
