#pragma once

// The full-screen search over the business's records, route "/search": the
// field in the app bar feeds the search holder on every change; the results
// come grouped by kind, and a result opens its record above the search.

#include "core/providers/provider.h"
#include "core/widgets/line_icons.h"

#include <QString>
#include <QWidget>

class AppRouter;
class AppSearchBar;
class AsyncView;
class QLabel;
class QListView;
class SearchResultsModel;

class GlobalSearchScreen : public QWidget {
  Q_OBJECT

 public:
  GlobalSearchScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~GlobalSearchScreen() override;

  // "prompt", "blank", "loading", "error", "results" or "none".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] QListView* listView() const { return m_view; }
  [[nodiscard]] SearchResultsModel* results() const { return m_model; }
  [[nodiscard]] QString messageText() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void render();
  void open(const QModelIndex& index);
  QWidget* block(LineIcon icon, const QColor& color, QLabel*& title, QLabel*& message);

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  bool m_started = false;
  Subscription m_search_state;
  Subscription m_business;
  AppSearchBar* m_search = nullptr;
  AsyncView* m_body = nullptr;
  QWidget* m_prompt = nullptr;
  QWidget* m_blank = nullptr;
  QLabel* m_noneText = nullptr;
  QListView* m_view = nullptr;
  SearchResultsModel* m_model = nullptr;
};
