#pragma once

// The frame the financials and quotations tabs stand on: figures (the tab's
// own cards) and, where the tab shows it, the period's documents from a shared
// list state under a heading that counts them, a search field (500 ms after the
// last key; its clear button at once) and a painted list that asks for the next
// page when scrolled within 200 pixels of its end. Narrow, one page scrolls with
// every row in it (a FitListView); wide (960 pixels and more) the figures and
// the list stand side by side and the list scrolls by itself. A failed load with
// no rows held shows its text and "Retry"; rows held stay.
//
// The tab stays alive while another inner page is shown (scroll, search text,
// a pending search survive). When it comes in sight, and on each change of its
// dates, customer or employee while in sight, it applies them to the list after
// the current frame, unless the list holds them already.

#include "features/analytics/presentation/widgets/analytics_hub_pages.h"

#include "core/providers/provider.h"
#include "shared/providers/paged_document_list.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

class AnalyticsDocumentModel;
class AppRouter;
class AppSearchBar;
class AsyncView;
class FitListView;
class QLabel;
class QListView;
class QScrollArea;
class QScrollBar;
class QVBoxLayout;

// What the frame reads of the shared list state.
struct AnalyticsListSnapshot {
  PagedListStatus status = PagedListStatus::initial;
  bool hasMore = true;
  int held = 0;
  std::optional<QString> error;
  QString dateFrom;
  QString dateTo;
  QString customerId;
  QString createdBy;
};

class AnalyticsListTab : public AnalyticsTabPage {
 public:
  struct Texts {
    QString objectName;
    QString heading;  // "Invoices in this Period"
    QString hint;
    QString empty;
    QString listName;
    QString amountTip;  // each total's tooltip, or none
  };

  ~AnalyticsListTab() override;

  void setInputs(const AnalyticsTabInputs& inputs) override;

  [[nodiscard]] const AnalyticsTabInputs& inputs() const { return m_inputs; }
  [[nodiscard]] bool isWide() const { return m_wide; }
  [[nodiscard]] AnalyticsDocumentModel* model() const { return m_model; }
  // The list view in place now (a FitListView when narrow), none without a list.
  [[nodiscard]] QListView* listView() const;
  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] QLabel* heading() const { return m_heading; }
  // "loading", "error", "empty" or "content" of the list; "" without a list.
  [[nodiscard]] QString listState() const;
  [[nodiscard]] AsyncView* listStates() const;
  // The scroll that pages the list: the page's narrow, the list's wide.
  [[nodiscard]] QScrollBar* pagingBar() const;
  [[nodiscard]] QWidget* figures() const { return m_figures; }

 protected:
  AnalyticsListTab(ProviderContainer& container, AppRouter& router, Texts texts, QWidget* parent);

  // Subscriptions and the first showing; the tab's constructor calls it last.
  void start();

  [[nodiscard]] virtual bool listShown() const = 0;
  [[nodiscard]] virtual AnalyticsListSnapshot snapshot() const = 0;
  // The rows of the records held, into the model.
  virtual void syncRows(AnalyticsDocumentModel& model) = 0;
  virtual void applyFilters(const AnalyticsTabInputs& inputs) = 0;
  virtual void applySearch(const QString& text) = 0;
  virtual void fetchNext() = 0;
  virtual void reloadList() = 0;
  virtual void openRow(int row) = 0;
  [[nodiscard]] virtual Subscription listenList(std::function<void()> changed) = 0;
  // The figures of the dashboard record and the inputs, into the emptied column.
  virtual void buildFigures(QVBoxLayout* column) = 0;

  // The figures again (the dashboard record or the inputs changed).
  void renderFigures();

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark;

 private:
  void loadingRule();
  void renderList();
  void relayout();
  void onScroll(QScrollBar* bar);
  void scheduleList();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  Texts m_texts;
  AnalyticsTabInputs m_inputs;
  bool m_hasInputs = false;
  bool m_wide = false;
  bool m_placed = false;
  bool m_listPlaced = false;
  bool m_listQueued = false;
  AnalyticsDocumentModel* m_model;
  QWidget* m_figures;
  QVBoxLayout* m_figureColumn;
  QWidget* m_listHead;
  QLabel* m_heading;
  AppSearchBar* m_search;
  AsyncView* m_narrowStates;
  AsyncView* m_wideStates;
  FitListView* m_fitList;
  QListView* m_plainList;
  QScrollArea* m_page;
  QWidget* m_pageHolder;
  QScrollArea* m_figureScroll;
  QWidget* m_wideList;
  std::vector<Subscription> m_watches;
  // Each paging bar's range, and the bars whose value a smaller range clamps.
  QHash<const QScrollBar*, int> m_ranges;
  QSet<const QScrollBar*> m_clamped;
};
