#pragma once

// A list model whose last row, while more pages may come, is the loading-more
// row (core/widgets/loading_more_row.h): the row is inserted and removed in
// place, so the rows above it keep their place, selection and focus.

#include <QAbstractListModel>

class LoadingRowModel : public QAbstractListModel {
 public:
  [[nodiscard]] bool hasLoadingRow() const { return m_loadingRow; }

 protected:
  using QAbstractListModel::QAbstractListModel;

  // Shows or hides the row after the first `at` rows.
  void showLoadingRow(bool shown, int at);
  // Within a reset of the model, where no row is announced.
  void setLoadingRowInReset(bool shown) { m_loadingRow = shown; }

 private:
  bool m_loadingRow = false;
};
