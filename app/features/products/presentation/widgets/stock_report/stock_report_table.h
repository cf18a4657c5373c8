#pragma once

// The stock report's table: the rows of one location's valuation that pass the
// status chip and the search, as a list model over the report (a location can
// hold ten thousand products), the delegate that paints a row's five columns
// and the header strip above them.

#include "features/analytics/data/models/location_valuation_model.h"

#include "core/theme/status_look.h"
#include "core/utils/wire_status.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>

#include <span>
#include <vector>

namespace StockReport {

// The chips' keys.
inline constexpr const char* kAll = "ALL";
inline constexpr const char* kLowStock = "LOW_STOCK";
inline constexpr const char* kOutOfStock = "OUT_OF_STOCK";
inline constexpr const char* kInStock = "IN_STOCK";

// The row's status: out of stock first, then low stock, else in stock. Spelled
// as the chips' keys; it shows in green, amber and red.
enum class Status { inStock, lowStock, outOfStock, other };
std::span<const StatusSpelling<Status>> statusSpellings(Status);
std::span<const StatusLookRow<Status>> statusLooks(Status);
[[nodiscard]] Status statusOf(const LocationValuationItemModel& item);
[[nodiscard]] QString statusText(Status status);
// The item passes the chip's key and the search (trimmed, any case, a part of
// the name, the SKU or the category).
[[nodiscard]] bool passes(const LocationValuationItemModel& item, const QString& filterKey, const QString& search);

// The relative widths of the columns.
inline constexpr int kColumnWeights[5] = {4, 2, 2, 2, 2};
inline constexpr int kRowHeight = 60;
inline constexpr int kSidePadding = 16;
// The columns' rectangles in a row (or the header) of that rectangle.
[[nodiscard]] std::vector<QRect> columns(const QRect& row);

}  // namespace StockReport

class StockReportModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit StockReportModel(QObject* parent = nullptr);

  // A new report; the rows are filtered again.
  void setItems(QList<LocationValuationItemModel> items);
  void setCurrency(const QString& currencyCode);
  // The chip's key and the search text (trimmed by the caller or not: it is
  // trimmed here).
  void setFilter(const QString& filterKey, const QString& search);

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

  [[nodiscard]] const LocationValuationItemModel& itemAt(int row) const;
  [[nodiscard]] const QString& currency() const { return m_currency; }
  [[nodiscard]] int itemCount() const { return static_cast<int>(m_items.size()); }

 private:
  void refilter();

  QList<LocationValuationItemModel> m_items;
  // Each item's name, SKU and category in lower case, for the search.
  QStringList m_haystacks;
  std::vector<int> m_rows;  // the items shown, in the report's order
  QString m_currency = QStringLiteral("LKR");
  QString m_filterKey = QString::fromLatin1(StockReport::kAll);
  QString m_search;
};

class StockReportDelegate : public QStyledItemDelegate {
 public:
  StockReportDelegate(const StockReportModel* model, bool isDark, QObject* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  const StockReportModel* m_model;
  bool m_dark;
};

// "Product / SKU", "Stock Level", "Avg Cost", "Total Value", "Status" over the
// columns the delegate paints.
class StockReportHeader : public QWidget {
 public:
  StockReportHeader(bool isDark, QWidget* parent = nullptr);
  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_dark;
};
