#pragma once

// The rows of one of the drawer page's lists: the records in the order shown and
// the currency symbol their amounts are written with. Each list adds what its
// rows say to assistive technology.

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <utility>

template <class Record>
class DrawerListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  void setRows(QList<Record> rows, QString currencySymbol) {
    beginResetModel();
    m_rows = std::move(rows);
    m_symbol = std::move(currencySymbol);
    endResetModel();
  }
  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
  }
  [[nodiscard]] const Record& at(int row) const { return m_rows.at(row); }
  [[nodiscard]] const QString& currencySymbol() const { return m_symbol; }

 protected:
  QList<Record> m_rows;
  QString m_symbol;
};
