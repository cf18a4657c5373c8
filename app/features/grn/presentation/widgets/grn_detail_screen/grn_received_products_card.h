#pragma once

// The received products of a goods received note: the heading "Received
// Products" over a box whose tinted band names the columns PRODUCT, QTY, UNIT
// COST and TOTAL (4 : 1 : 3 : 3), then one painted row per line in the note's
// order (a delivery may carry hundreds): the name (the catalogue's, else the
// line's own, else "Product") with a weighed line's PLU chip and, for a line of
// a saved product, a chevron; the serials; the line discount with the cost
// before it and the gross struck through. A row of a saved product (24
// hexadecimal digits) opens it; any other tells it is not in the catalogue.
// Rows are as high as the tallest line needs; the list grows with the page.

#include "features/grn/data/models/grn_item_model.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class FitListView;

// The lines as rows, their texts worked out when first shown.
class GrnProductLinesModel : public QAbstractListModel {
 public:
  struct Row {
    QString name;
    QString chip;  // "PLU: 0101", "SCALE" or empty
    bool linked = false;
    QString serials;
    QString discount;
    QString quantity;
    QString unitCost;
    QString base;  // "Base: ..." under a discounted line's cost
    QString total;
    QString gross;  // "Gross: ..."
  };

  explicit GrnProductLinesModel(QObject* parent = nullptr);

  void setLines(const QList<GrnItemModel>& lines, const QString& currencySymbol);
  // The catalogue's names by product id; the rows take them at once.
  void setCatalogue(QHash<QString, QString> namesById);

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] const Row& rowAt(int row) const;
  [[nodiscard]] const GrnItemModel& lineAt(int row) const { return m_lines.at(row); }
  // Whether any line needs a second line of text (serials or a discount).
  [[nodiscard]] bool anyTwoLines() const;

 private:
  QList<GrnItemModel> m_lines;
  QString m_symbol;
  QHash<QString, QString> m_names;
  mutable std::vector<std::optional<Row>> m_rows;
};

class GrnReceivedProductsCard : public QWidget {
 public:
  using OpenProduct = std::function<void(const QString& productId)>;

  static constexpr int kRowHeight = 48;
  static constexpr int kTwoLineRowHeight = 66;

  GrnReceivedProductsCard(bool isDark, OpenProduct openProduct, QWidget* parent = nullptr);

  void setLines(const QList<GrnItemModel>& lines, const QString& currencySymbol);
  void setCatalogue(QHash<QString, QString> namesById);

  [[nodiscard]] FitListView* list() const { return m_list; }
  [[nodiscard]] GrnProductLinesModel* model() const { return m_model; }
  // A tap on the row.
  void activate(int row);

  static QCoro::Task<> showNotLinked(QWidget* context, QString name, bool isDark);

 private:
  bool m_dark;
  OpenProduct m_open;
  GrnProductLinesModel* m_model = nullptr;
  FitListView* m_list = nullptr;
};
