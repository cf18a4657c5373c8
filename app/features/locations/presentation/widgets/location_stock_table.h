#pragma once

// The "Stock" tab of the location page: a search field, four level filter chips
// and the location's stock lines, as a table (more than 700 pixels of width) or
// as cards. It keeps no data of its own: the page hands it the detail state's
// lines, filter and search, and it reports searches and chip taps back.

#include "features/locations/data/models/location_stock_item_model.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class AppSearchBar;
class QLabel;
class QListView;
class QStackedWidget;

// The lines as a list model; the texts each line shows are its roles.
class LocationStockListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role {
    BadgeTextRole = Qt::UserRole + 1,
    BadgeColorRole,
    SubtitleRole,     // the table's line under the name
    AvailableRole,    // "<available> <unit>"
    AverageCostRole,  // amount
    TotalValueRole,   // amount
    ReservedRole,     // "Reserved: <n>", empty when nothing is reserved
    CardSkuRole,      // "SKU: <sku>", empty without a SKU
  };

  explicit LocationStockListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  void setItems(QList<LocationStockItemModel> items, QString currencyCode);
  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

 private:
  QList<LocationStockItemModel> m_items;
  QString m_currency = QStringLiteral("LKR");
};

class LocationStockTable : public QWidget {
  Q_OBJECT

 public:
  struct Badge {
    QString text;
    QColor color;
  };
  // "NEGATIVE: -3", "OUT OF STOCK", "LOW: 4" or "12 pcs", with its colour.
  [[nodiscard]] static Badge badgeOf(const LocationStockItemModel& item);

  LocationStockTable(bool isDark, QString currencyCode, std::function<void(const QString&)> onSearchChanged,
                     std::function<void(const QString&)> onFilterChanged, QWidget* parent = nullptr);

  void setData(const QList<LocationStockItemModel>& items, bool isLoading, const QString& searchQuery,
               const QString& stockFilter);

  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] LocationStockListModel* model() const { return m_model; }
  [[nodiscard]] bool showsTable() const;
  // "spinner", "empty" or "rows".
  [[nodiscard]] QString shownContent() const;
  [[nodiscard]] QString emptyText() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fitHeight();

  bool m_dark;
  QString m_currency;
  std::function<void(const QString&)> m_onFilterChanged;
  AppSearchBar* m_search = nullptr;
  QWidget* m_chipRow = nullptr;
  QStackedWidget* m_content = nullptr;
  QWidget* m_spinner = nullptr;
  QWidget* m_empty = nullptr;
  QLabel* m_emptyText = nullptr;
  QWidget* m_rows = nullptr;
  QWidget* m_header = nullptr;
  QListView* m_view = nullptr;
  LocationStockListModel* m_model = nullptr;
  QString m_filter;
};
