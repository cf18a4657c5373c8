#pragma once

// The catalogue search of the parts step: a search field (with a scan button
// where asked) and a chevron, and under it a floating list of the items whose
// name, SKU or barcode holds the typed text (all of them while nothing is
// typed), each with its kind, code, price and stock. The list opens when the
// field is tapped or takes the focus and as it is typed in, the chevron opens
// and closes it, a tap outside closes it; Down, Up and Return pick by keyboard,
// Escape closes it. Choosing an item reports it, empties the search and closes
// the list.
//
// The list offered is the owner's (the shared catalogue list); typing also asks
// the owner to search the back end for the trimmed text 350 ms after the last
// key, so items beyond the first page of the catalogue can be reached. Return
// with no row chosen hands the typed text to the owner as a scanned code
// (hardware scanners type into the field and end with Return).

#include "features/products/data/models/product_model.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class AnchoredFloatingList;
class CustomTextField;
class QAbstractListModel;
class QLineEdit;
class QPushButton;
class QTimer;
class RepairPartDropdownRows;

struct RepairPartDropdownOptions {
  QString hintText;
  QString emptyText;
  QString currencySymbol;
  bool isDark = false;
  bool showScanner = false;
  std::function<void(const ProductModel&)> onSelect;
  std::function<void()> onScan;                        // the scan button
  std::function<void(const QString&)> onSearch;        // the typed text, trimmed, after the pause
  std::function<void(const QString&)> onReturnedCode;  // Return with no row chosen
};

class RepairPartDropdown : public QWidget {
 public:
  static constexpr int kSearchDelayMs = 350;
  static constexpr int kListMaxHeight = 250;

  explicit RepairPartDropdown(RepairPartDropdownOptions options, QWidget* parent = nullptr);
  ~RepairPartDropdown() override;

  // The items to offer (the owner's list as it is now).
  void setItems(const QList<ProductModel>& items);
  // The items offered for the query, in list order.
  [[nodiscard]] QList<ProductModel> filteredProducts() const;

  void openDropdown();
  void closeDropdown();
  [[nodiscard]] bool isOpen() const;
  // The item chosen: reported, the search emptied, the list closed.
  void selectProduct(const ProductModel& item);

  [[nodiscard]] QLineEdit* searchField() const;
  [[nodiscard]] QPushButton* chevron() const { return m_chevron; }
  [[nodiscard]] AnchoredFloatingList* floatingList() const;
  // The names the list shows, or its one line when nothing matches.
  [[nodiscard]] QStringList shownLines() const;
  [[nodiscard]] int currentRow() const { return m_current; }
  [[nodiscard]] QString query() const { return m_query; }
  [[nodiscard]] bool isWaitingToSearch() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class RepairPartDropdownRows;
  void typed(const QString& text);
  void refreshList();
  void moveCurrent(int step);

  RepairPartDropdownOptions m_options;
  QList<ProductModel> m_items;
  QString m_query;
  int m_current = -1;
  CustomTextField* m_field = nullptr;
  QPushButton* m_chevron = nullptr;
  QTimer* m_searchTimer = nullptr;
  QPointer<AnchoredFloatingList> m_list;
  RepairPartDropdownRows* m_rows = nullptr;
};
