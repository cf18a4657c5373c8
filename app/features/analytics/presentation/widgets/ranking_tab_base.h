#pragma once

// What the leaderboards and the employee data tab share: in sight, they make
// the shared list states load the hub's filters (after the current frame,
// unless a list holds them already) and count every document of that query, which the
// documents reader (analyticsDocumentsProvider) reads page after page. A
// failed read with nothing held shows its text and "Retry"; what was read stays.
// The cards are built again, once per turn of the event loop, on each change.

#include "features/analytics/presentation/widgets/analytics_hub_pages.h"

#include "core/providers/provider.h"

#include <QString>

#include <optional>
#include <vector>

class AppRouter;
class AsyncView;
class QScrollArea;
class QVBoxLayout;

class RankingTabBase : public AnalyticsTabPage {
 public:
  ~RankingTabBase() override;

  void setInputs(const AnalyticsTabInputs& inputs) override;

  [[nodiscard]] const AnalyticsTabInputs& inputs() const { return m_inputs; }
  [[nodiscard]] AsyncView* states() const { return m_states; }
  [[nodiscard]] QScrollArea* page() const { return m_page; }

 protected:
  // `quotations`: the tab counts the quotations too.
  RankingTabBase(ProviderContainer& container, AppRouter& router, bool quotations, const QString& objectName,
                 QWidget* parent);
  // Subscriptions and the first showing; the tab's constructor calls it last.
  void start();
  // The cards from what is held now, into the emptied column.
  virtual void buildCards(QVBoxLayout* column) = 0;
  void scheduleRender();
  // Wide: 960 pixels and more.
  [[nodiscard]] bool isWide() const;
  // What the cards' layout follows; a change builds them again (the wide form).
  [[nodiscard]] virtual int layoutKey() const { return isWide() ? 1 : 0; }
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark;
  std::vector<Subscription> m_watches;

 private:
  void fetchData();
  void followLists();
  void render();

  bool m_quotations;
  AnalyticsTabInputs m_inputs;
  bool m_hasInputs = false;
  bool m_renderQueued = false;
  int m_layoutKey = -1;
  AsyncView* m_states;
  QScrollArea* m_page;
  QVBoxLayout* m_column;
};
