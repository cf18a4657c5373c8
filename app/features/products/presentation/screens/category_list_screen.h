#pragma once

// The business's item categories ("/categories"): a search over the names, one
// row per category with its state and how many items it holds, and the button
// that starts a new one. The counts are asked of the back end one category after
// another, so a category with more items than a page still reads its whole count.

#include "core/providers/provider.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <map>
#include <optional>

class AppRouter;
class AppSearchBar;
class AsyncView;
class CustomAppBar;
class QAbstractItemModel;
class QLabel;
class QListView;
class QPushButton;
class CategoryListModel;

class CategoryListScreen : public QWidget {
  Q_OBJECT

 public:
  CategoryListScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~CategoryListScreen() override;

  // The count text of a number of items: "1 item", else "N items".
  [[nodiscard]] static QString itemCountText(int count);

  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] QListView* listView() const { return m_list; }
  [[nodiscard]] QAbstractItemModel* model() const;
  [[nodiscard]] QPushButton* newButton() const { return m_fab; }
  // The shown row's count text ("" until its count is known).
  [[nodiscard]] QString countTextOf(const QString& categoryId) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void render();
  void requestNextCount();
  void openCategory(const QString& id);
  void placeFab();

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  QString m_query;
  Subscription m_categories;
  // Counts already known, and the lookups kept alive while the screen is shown.
  QHash<QString, std::optional<int>> m_counts;
  std::map<QString, Subscription> m_countLookups;
  QString m_pendingCount;
  CustomAppBar* m_appBar = nullptr;
  AppSearchBar* m_search = nullptr;
  AsyncView* m_body = nullptr;
  QLabel* m_emptyTitle = nullptr;
  QLabel* m_emptyLine = nullptr;
  QListView* m_list = nullptr;
  CategoryListModel* m_model = nullptr;
  QPushButton* m_fab = nullptr;
};
