#pragma once

// "DAILY RECONCILIATION HISTORY" on the cash drawer page (owners and
// administrators): the first three saved end-of-day counts and closed shifts
// of the drawer's history, each with its counted and expected cash, variance
// and approval badges; a tap on a record shows who reconciled and approved it,
// its notes, counted notes and non-cash takings. Buttons lead to the full
// history; the refresh loads the drawer's history again. Which records are
// expanded (by id) survives new history lists.

#include "features/cash_drawer/data/models/drawer_model.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

class DrawerDailyHistoryCard : public QWidget {
 public:
  struct Actions {
    std::function<void()> refresh;      // the drawer's history again
    std::function<void()> openHistory;  // "/cash-drawer/history"
  };

  DrawerDailyHistoryCard(QList<DrawerEODHistoryItem> records, QString currencySymbol, bool isDark, Actions actions,
                         QWidget* parent = nullptr);

  // A new history list; the expanded ids stay.
  void setRecords(QList<DrawerEODHistoryItem> records, QString currencySymbol);
  // Expands the records of the id, or collapses them.
  void toggle(const QString& id);

  // "View All History & Analytics (4 records)" above three records, else
  // "Open Full History & Analytics Screen".
  [[nodiscard]] static QString openButtonText(int records);
  // The variance the tile shows: the "Cash" variance when sent, else counted
  // minus expected.
  [[nodiscard]] static double tileVariance(const DrawerEODHistoryItem& record);

  [[nodiscard]] const QSet<QString>& expandedIds() const { return m_expanded; }
  [[nodiscard]] QList<QWidget*> tiles() const { return m_tiles; }
  [[nodiscard]] QPushButton* viewAll() const { return m_viewAll; }
  [[nodiscard]] QPushButton* refreshButton() const { return m_refresh; }
  [[nodiscard]] QPushButton* openButton() const { return m_open; }
  [[nodiscard]] QLabel* emptyText() const { return m_empty; }

 private:
  void render();
  QWidget* buildTile(const DrawerEODHistoryItem& record, QWidget* parent);

  QList<DrawerEODHistoryItem> m_records;
  QString m_symbol;
  bool m_dark;
  Actions m_actions;
  QSet<QString> m_expanded;
  QVBoxLayout* m_body = nullptr;
  QList<QWidget*> m_tiles;
  QPushButton* m_viewAll = nullptr;
  QPushButton* m_refresh = nullptr;
  QPushButton* m_open = nullptr;
  QLabel* m_empty = nullptr;
  QWidget* m_emptyBox = nullptr;
};
