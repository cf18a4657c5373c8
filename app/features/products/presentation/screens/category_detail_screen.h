#pragma once

// One category ("/categories/:id"): its state, code and description, how many
// items it holds and those items (asked of the back end for this category), with
// the edit and delete actions. A category missing from the held list is looked
// for once more in a fresh list; when it is not there either, the page says so.

#include "core/providers/provider.h"

#include <QString>
#include <QWidget>

#include <optional>

class AppRouter;
class AsyncView;
class CustomAppBar;
class QAbstractItemModel;
class QLabel;
class QListView;
class CategoryItemsModel;
struct CategoryDetailTasks;
struct CategoryModel;

class CategoryDetailScreen : public QWidget {
  Q_OBJECT

 public:
  CategoryDetailScreen(ProviderContainer& container, AppRouter& router, QString categoryId, QWidget* parent = nullptr);
  ~CategoryDetailScreen() override;

  [[nodiscard]] QListView* itemsView() const { return m_items; }
  [[nodiscard]] QAbstractItemModel* itemsModel() const;
  [[nodiscard]] QLabel* countLabel() const { return m_count; }
  // Opens the delete confirmation (the bin of the app bar).
  void confirmDelete();
  void openEdit();

 private:
  friend struct CategoryDetailTasks;

  void render();
  void renderItems();
  [[nodiscard]] std::optional<CategoryModel> category() const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_id;
  bool m_dark = false;
  bool m_fetched = false;
  QString m_shownTitle;
  Subscription m_categories;
  Subscription m_itemsLookup;
  CustomAppBar* m_appBar = nullptr;
  AsyncView* m_body = nullptr;
  QWidget* m_missing = nullptr;  // the category is not in a fresh list
  QWidget* m_content = nullptr;
  QLabel* m_count = nullptr;
  QLabel* m_badge = nullptr;
  QWidget* m_detailsBox = nullptr;
  QLabel* m_code = nullptr;
  QLabel* m_description = nullptr;
  AsyncView* m_itemsBody = nullptr;
  QListView* m_items = nullptr;
  QLabel* m_moreNote = nullptr;
  CategoryItemsModel* m_itemsModel = nullptr;
};
