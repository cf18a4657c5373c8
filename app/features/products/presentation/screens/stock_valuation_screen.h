#pragma once

// The owner's page on what the whole stock is worth: its cost, its shelf value
// with and without the discounts in force, the projected profit and margins, the
// value the discounts give away and the same figures per category. Only owners
// and administrators see it; anyone else gets the access notice, and the
// valuation is never asked for them.

#include "features/products/data/models/stock_valuation_model.h"

#include "core/providers/provider.h"

#include <QList>
#include <QString>
#include <QWidget>

class AppRouter;
class AsyncView;
class CustomAppBar;
class PullToRefresh;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class ProgressRing;

// What the page keeps between redraws: the category search, as typed.
struct StockValuationScreenState {
  QString categorySearch{};
};

class StockValuationScreen : public QWidget {
  Q_OBJECT

 public:
  StockValuationScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~StockValuationScreen() override;

  // Toasts "Recalculating…", loads the valuation afresh and toasts its outcome.
  void refresh();

  [[nodiscard]] bool isOwnerView() const { return m_states != nullptr; }
  [[nodiscard]] AsyncView* states() const { return m_states; }
  [[nodiscard]] QScrollArea* body() const { return m_scroll; }
  [[nodiscard]] const StockValuationScreenState& state() const { return m_state; }
  // The categories' names as their cards show them now.
  [[nodiscard]] QStringList shownCategories() const;

 private:
  void buildNotice();
  void buildOwnerPage();
  void render();
  void renderBody(const StockValuationModel& v);
  void renderCategories();

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  StockValuationScreenState m_state;
  Subscription m_watch;
  int m_pendingRefreshes = 0;
  bool m_firstLoadDone = false;

  AsyncView* m_states = nullptr;
  QScrollArea* m_scroll = nullptr;
  QWidget* m_bodyContent = nullptr;
  QVBoxLayout* m_bodyColumn = nullptr;
  QVBoxLayout* m_categoryColumn = nullptr;
  ProgressRing* m_pullRing = nullptr;
  QString m_symbol;
  QList<CategoryStockValuationModel> m_categories;
};
