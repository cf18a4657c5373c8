#pragma once

// "BRANCH CASH DRAWERS OVERVIEW": one tile per branch with its opening float,
// cash in and out, the net cash in the drawer and how far its day's count has
// got. The active branch's tile is highlighted; another tile's "View Drawer"
// makes that branch active (or, for a branch outside the location list, loads
// its drawer without changing the active branch).

#include "features/cash_drawer/data/models/drawer_model.h"

#include "core/providers/provider.h"

#include <QColor>
#include <QWidget>

class QPushButton;

class BranchDrawersOverviewCard : public QWidget {
 public:
  BranchDrawersOverviewCard(ProviderContainer& container, QList<BranchDrawerSummaryItem> branchSummaries,
                            QString currencySymbol, bool isDark, QWidget* parent = nullptr);

  struct Badge {
    QString text;
    QColor color;
  };
  // "Approved"; "Reconciled" or "Counted (Variance +40.0)" once counted; "Open".
  [[nodiscard]] static Badge buildStatusBadge(const BranchDrawerSummaryItem& summary);
  // Whether the tiles pair up at this available width (above 650).
  [[nodiscard]] static bool pairsUp(int availableWidth) { return availableWidth > 650; }

  // Switches the screen to that branch's drawer.
  void selectBranch(const QString& locationId);

  [[nodiscard]] QList<QWidget*> tiles() const { return m_tiles; }
  [[nodiscard]] QList<QPushButton*> viewButtons() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* buildBranchDrawerTile(const BranchDrawerSummaryItem& summary, bool active);
  QWidget* buildMiniStat(const QString& label, const QString& value, QWidget* parent, const QColor& valueColor = {});
  void placeTiles();

  ProviderContainer& m_container;
  QString m_symbol;
  bool m_dark;
  QWidget* m_tileArea = nullptr;
  QList<QWidget*> m_tiles;
};
