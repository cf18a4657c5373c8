#pragma once

// A list model over the records a paged list holds, plus one last row while
// more pages exist (the row that says more are loading). A list that extends
// the held one (a next page) goes in as new rows after the held ones, so those
// keep their place, selection and focus; the same shared list again changes
// nothing; any other list resets the model.
// Subclasses give data() for the record rows and answer the loading row with
// loadingRowData().

#include "core/widgets/loading_more_row.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <utility>

template <typename Record>
class PagedRowsModel : public QAbstractListModel {
 public:
  // The loading row reads `loadingText` ("Loading more clients").
  PagedRowsModel(QString loadingText, QObject* parent)
      : QAbstractListModel(parent), m_loadingText(std::move(loadingText)) {}

  void setRecords(const QList<Record>& records, bool hasMore) {
    // The same held list again (one shared copy) changes nothing.
    if (records.constData() == m_records.constData() && records.size() == m_records.size() && hasMore == m_hasMore &&
        !records.isEmpty()) {
      return;
    }
    const qsizetype held = m_records.size();
    bool extends = records.size() > held && held > 0;
    for (qsizetype i = 0; extends && i < held; ++i) extends = records.at(i).id == m_records.at(i).id;
    if (!extends) {
      beginResetModel();
      m_records = records;
      m_hasMore = hasMore;
      endResetModel();
      return;
    }
    if (m_hasMore && !hasMore) {
      beginRemoveRows({}, int(held), int(held));
      m_hasMore = false;
      endRemoveRows();
    }
    beginInsertRows({}, int(held), int(records.size()) - 1);
    m_records = records;
    endInsertRows();
    if (hasMore != m_hasMore) {
      beginInsertRows({}, int(records.size()), int(records.size()));
      m_hasMore = hasMore;
      endInsertRows();
    }
  }

  [[nodiscard]] int recordCount() const { return int(m_records.size()); }
  [[nodiscard]] const Record& recordAt(int row) const { return m_records.at(row); }
  [[nodiscard]] bool isLoadingRow(int row) const { return row >= m_records.size(); }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override {
    if (parent.isValid()) return 0;
    return int(m_records.size()) + (m_hasMore && !m_records.isEmpty() ? 1 : 0);
  }

 protected:
  // What the loading row answers: true for the model's `flagRole` (none when
  // it has none), its text for the display and accessible texts.
  [[nodiscard]] QVariant loadingRowData(int role, int flagRole = -1) const {
    if (flagRole >= 0 && role == flagRole) return true;
    return LoadingMoreRow::text(role, m_loadingText);
  }

 private:
  QString m_loadingText;
  QList<Record> m_records;
  bool m_hasMore = false;
};
