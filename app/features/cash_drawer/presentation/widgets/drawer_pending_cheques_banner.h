#pragma once

// "PENDING CHEQUES IN DRAWER": how many received cheques still lie in the
// drawer and their total, with a way to the cheque register.

#include "features/cash_drawer/data/models/drawer_model.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

class DrawerPendingChequesBanner : public QWidget {
 public:
  DrawerPendingChequesBanner(const TodayDrawerModel& data, const QString& currencySymbol, bool isDark,
                             std::function<void(const QString&)> openRoute, QWidget* parent = nullptr);

  [[nodiscard]] QLabel* countLine() const { return m_line; }
  [[nodiscard]] QPushButton* openButton() const { return m_open; }

 private:
  QLabel* m_line = nullptr;
  QPushButton* m_open = nullptr;
};
