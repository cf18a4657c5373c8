#pragma once

// The catalogue picker of the document forms: active items from the back end,
// page by page, narrowed by a search (typed, scanned, or Return at any length)
// and a type segment; a tap hands the item to onSelected and closes the sheet.
// It keeps no list of its own: it drives and reads the shared product list.
// Users who may create products can create one on the spot from a search that
// found nothing; its price is checked before anything is sent.

#include "core/providers/provider.h"

#include <QString>
#include <QWidget>

#include <functional>

class AppSearchBar;
class AsyncView;
class QAbstractItemModel;
class QLabel;
class QListView;
class QPushButton;
class PickerProductModel;
struct ProductModel;
struct SelectProductTasks;

class SelectProductBottomSheet : public QWidget {
  Q_OBJECT

 public:
  using OnSelected = std::function<void(const ProductModel&)>;
  SelectProductBottomSheet(ProviderContainer& container, OnSelected onSelected, QWidget* parent = nullptr);
  ~SelectProductBottomSheet() override;

  // Opens the sheet over the context's page and waits for it to close.
  static QCoro::Task<std::optional<ProductModel>> show(QWidget* context, ProviderContainer& container);

  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] QListView* listView() const { return m_list; }
  [[nodiscard]] QAbstractItemModel* model() const;
  [[nodiscard]] QPushButton* segment(int index) const { return m_segments[index]; }
  [[nodiscard]] QPushButton* createButton() const { return m_create; }
  [[nodiscard]] const QString& selectedType() const { return m_selectedType; }

  void search(const QString& text);
  void chooseType(const QString& type);
  void choose(const ProductModel& item);
  // The quick creation from the empty view, with the search text as the name.
  void quickCreateAndSelect(const QString& name);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  friend struct SelectProductTasks;

  void render();
  void onScroll();

  ProviderContainer& m_container;
  OnSelected m_onSelected;
  bool m_dark = false;
  bool m_opened = false;
  bool m_creating = false;
  QString m_selectedType;
  Subscription m_products;
  AppSearchBar* m_search = nullptr;
  QPushButton* m_segments[3] = {};
  AsyncView* m_body = nullptr;
  QLabel* m_emptyTitle = nullptr;
  QLabel* m_emptyLine = nullptr;
  QPushButton* m_create = nullptr;
  QWidget* m_createSpinner = nullptr;
  QListView* m_list = nullptr;
  PickerProductModel* m_model = nullptr;
};
