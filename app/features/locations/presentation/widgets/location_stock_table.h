#pragma once

// The "Stock" tab of the location page: a search field, four level filter chips
// and the location's stock lines in the kit's data table (a table from 700
// pixels of width on, cards below). It keeps no data
// of its own: the page hands it the detail state's lines, filter and search, and
// it reports searches and chip taps back.

#include "features/locations/data/models/location_stock_item_model.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class AppSearchBar;
class QLabel;
template <class Row>
class AppDataTable;

class LocationStockTable : public QWidget {
  Q_OBJECT

 public:
  struct Badge {
    QString text;
    QColor color;
  };
  // "NEGATIVE: -3", "OUT OF STOCK", "LOW: 4" or "12 pcs", with its colour.
  [[nodiscard]] static Badge badgeOf(const LocationStockItemModel& item);
  // The columns in order: product (its SKU or barcode under it), stock level,
  // available, average cost, total value.
  enum Column { productColumn, levelColumn, availableColumn, averageCostColumn, totalValueColumn };

  LocationStockTable(bool isDark, QString currencyCode, std::function<void(const QString&)> onSearchChanged,
                     std::function<void(const QString&)> onFilterChanged, QWidget* parent = nullptr);

  void setData(const QList<LocationStockItemModel>& items, bool isLoading, const QString& searchQuery,
               const QString& stockFilter);

  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] AppDataTable<LocationStockItemModel>* dataTable() const { return m_table; }
  [[nodiscard]] bool showsTable() const;
  // "spinner", "empty" or "rows".
  [[nodiscard]] QString shownContent() const;
  [[nodiscard]] QString emptyText() const;

 private:
  // Shows one of the spinner, the empty card and the table.
  void showContent(QWidget* content);

  bool m_dark;
  QString m_currency;
  std::function<void(const QString&)> m_onFilterChanged;
  AppSearchBar* m_search = nullptr;
  QWidget* m_chipRow = nullptr;
  QWidget* m_spinner = nullptr;
  QWidget* m_empty = nullptr;
  QLabel* m_emptyText = nullptr;
  AppDataTable<LocationStockItemModel>* m_table = nullptr;
  QString m_filter;
};
