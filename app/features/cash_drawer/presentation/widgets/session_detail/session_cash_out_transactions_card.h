#pragma once

// "CASH-OUT TRANSACTIONS": every cash payment out of the drawer in the session
// on a painted list; a goods received note's line with its id opens the note.

#include "features/cash_drawer/data/models/drawer_model.h"

#include <QString>
#include <QWidget>

#include <functional>

class FitListView;
class QLabel;
class SessionLineModel;

class SessionCashOutTransactionsCard : public QWidget {
 public:
  using Open = std::function<void(const QString& path)>;

  SessionCashOutTransactionsCard(const CashDrawerSessionDetail& detail, const QString& currencyCode, bool isDark,
                                 Open onOpen, QWidget* parent = nullptr);

  [[nodiscard]] FitListView* list() const { return m_list; }
  [[nodiscard]] SessionLineModel* model() const { return m_model; }
  [[nodiscard]] QLabel* header() const { return m_header; }
  [[nodiscard]] QLabel* emptyText() const { return m_empty; }

 private:
  Open m_open;
  QLabel* m_header = nullptr;
  FitListView* m_list = nullptr;
  SessionLineModel* m_model = nullptr;
  QLabel* m_empty = nullptr;
};
