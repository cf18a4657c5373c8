#pragma once

// The floating product list under the add card's search: the catalogue's
// loaded products of the searched type, exact and leading code matches first,
// at most 50 rows of the name, the code tags and the stock; a progress row
// while the first answer is awaited; "No products found" with "Create …" when
// nothing is left. It floats as a child of the window, so the search keeps the
// keyboard focus: Up and Down move through it, Enter picks, Escape closes.

#include "features/products/data/models/product_model.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class AnchoredFloatingList;
class GrnProductRows;
class QLineEdit;
class QLabel;
class QPushButton;
class QWidget;

class GrnProductSearchDropdown : public QObject {
 public:
  static constexpr int kMaxRows = 50;
  static constexpr int kMaxHeight = 280;

  // `includeIngredients`: the catalogue type is "product,ingredient".
  GrnProductSearchDropdown(QLineEdit* field, QWidget* anchor, bool isDark, QObject* parent = nullptr);
  ~GrnProductSearchDropdown() override;

  std::function<void(const ProductModel&)> onSelect;
  std::function<void()> onCreate;

  void setIncludeIngredients(bool on);
  // The product list state as it stands.
  void setProducts(const QList<ProductModel>& products, bool loading);

  void open();
  void close();
  [[nodiscard]] bool isOpen() const;
  // Refilters for the field's text.
  void refresh();

  // Up / Down, and Enter on the current row: false when there is none.
  void moveCurrent(int step);
  bool pickCurrent();

  [[nodiscard]] AnchoredFloatingList* floatingList() const;
  [[nodiscard]] QStringList shownNames() const;
  [[nodiscard]] QPushButton* createButton() const { return m_create; }
  [[nodiscard]] bool showsEmpty() const;
  [[nodiscard]] bool showsProgress() const;

 private:
  QLineEdit* m_field;
  QWidget* m_anchor;
  bool m_dark;
  bool m_ingredients = false;
  QList<ProductModel> m_products;
  bool m_loading = false;
  GrnProductRows* m_rows;
  QPointer<AnchoredFloatingList> m_list;
  QLabel* m_empty = nullptr;
  QLabel* m_progress = nullptr;
  QPushButton* m_create = nullptr;
  QWidget* m_emptyBox = nullptr;
  int m_current = -1;
};
