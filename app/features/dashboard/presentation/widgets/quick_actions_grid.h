#pragma once

// The "Quick Actions" card of the home page and its "Customize Workspaces"
// sheet, both over the shortcut list of DashboardShortcutsNotifier. The card
// shows a tile for each listed key whose business module and permission are on,
// then "Finance" (for analytics or financials) and "More Actions", in a grid of
// four columns; the sheet switches the workspaces on and off. A tile or row
// whose screen is not built yet (AppRouter::showsNoScreen) is left out; the other
// tiles open their screens.

#include "features/dashboard/presentation/widgets/dashboard_cards.h"

#include "core/providers/provider.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>

class AppRouter;
class QAbstractButton;
class QuickActionTile;
class QuickActionTileGrid;

class QuickActionsGrid : public dashboardui::Card {
 public:
  QuickActionsGrid(ProviderContainer& container, AppRouter& router, bool isDark, QWidget* parent = nullptr);
  ~QuickActionsGrid() override;

  // The sheet opens over this page (so it stays open while the card is rebuilt);
  // over the card itself when none is set.
  void setSheetContext(QWidget* page) { m_sheetContext = page; }

  // The tiles in order; their accessible names are their labels.
  [[nodiscard]] QList<QAbstractButton*> tiles() const;
  [[nodiscard]] QStringList tileLabels() const;
  [[nodiscard]] QAbstractButton* customizeButton() const { return m_customize; }

 private:
  void rebuild();
  void openSheet();

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark;
  QuickActionTileGrid* m_grid = nullptr;
  QAbstractButton* m_customize = nullptr;
  QPointer<QWidget> m_sheetContext;
  Subscription m_shortcuts;
};

// The sheet's rows: the workspaces the user may switch, each with its switch,
// on while its key is in the shortcut list. "done" closes it.
class EditShortcutsBottomSheet : public SurfacePanel {
 public:
  EditShortcutsBottomSheet(ProviderContainer& container, AppRouter& router, bool isDark, QWidget* parent = nullptr);
  ~EditShortcutsBottomSheet() override;

  // Opens the sheet over the context's page; completes when it has closed.
  static QCoro::Task<> show(QWidget* context, ProviderContainer& container, AppRouter& router);

  [[nodiscard]] QStringList rowLabels() const;
  // The switch of a row by its shortcut key, or null when the row is not shown.
  [[nodiscard]] QAbstractButton* switchFor(const QString& key) const;
  [[nodiscard]] QAbstractButton* doneButton() const { return m_done; }

 private:
  void rebuild();
  void syncSwitches();

  struct Row {
    QString key;
    QString label;
    QAbstractButton* toggle;
  };

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark;
  QWidget* m_list = nullptr;
  QAbstractButton* m_done = nullptr;
  QList<Row> m_rows;
  std::vector<Subscription> m_subscriptions;
  bool m_rebuildPending = false;
};
