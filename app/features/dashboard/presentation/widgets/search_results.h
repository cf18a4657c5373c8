#pragma once

// The global search's results as one list: a header row per shown group, then
// one tile row per result, for the dashboard's drop-down and the search screen.
// A group shows only when its list is not empty and the user holds its
// permission. The delegate paints headers and SearchResultTile rows.

#include "features/dashboard/data/models/global_search_result_model.h"

#include "core/theme/status_look.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

namespace SearchTargets {
// The route a result opens ("/expenses/edit/<id>", the id one encoded
// segment); none for a serial without its product and for an unknown kind.
std::optional<QString> pathOf(const SearchResultItem& item);
// The look of a result's status: its kind's row for an invoice or a
// quotation, the neutral look for any other kind.
ShownStatus statusOf(const SearchResultItem& item);
// The right column's second line: the status in capitals, else the badge,
// else the date "d MMM yyyy" (Sri Lanka calendar); "" for none.
QString chipText(const SearchResultItem& item);
}  // namespace SearchTargets

class SearchResultsModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role { IsHeaderRole = Qt::UserRole + 1, TypeRole, SubtitleRole, AmountRole, ChipRole, ChipColorRole, PathRole };

  // headerScreen: the search screen's headings ("Serial / IMEI Numbers"); else
  // the drop-down's ("Serial / IMEI").
  explicit SearchResultsModel(bool screenHeadings, QObject* parent = nullptr)
      : QAbstractListModel(parent), m_screenHeadings(screenHeadings) {}

  // allowed(key) says whether the user holds a permission key.
  void setResults(const std::optional<GlobalSearchResultModel>& results,
                  const std::function<bool(const QString&)>& allowed, const QString& currencySymbol);
  [[nodiscard]] bool isHeader(int row) const { return m_rows.at(row).header; }
  [[nodiscard]] const SearchResultItem& itemAt(int row) const { return m_rows.at(row).item; }
  [[nodiscard]] QStringList headings() const;

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  struct Row {
    bool header = false;
    QString heading;
    SearchResultItem item;
  };
  bool m_screenHeadings;
  QList<Row> m_rows;
  QString m_symbol;
};

// One result line: the kind badge, title over subtitle, the amount over the
// status, badge or date, and a chevron.
struct SearchResultTile {
  static constexpr int kHeight = 64;
  static void paint(QPainter& p, const QRect& rect, const QModelIndex& index, bool isDark, bool hovered, bool focused);
};

class SearchResultDelegate : public QStyledItemDelegate {
 public:
  SearchResultDelegate(bool isDark, QObject* parent = nullptr) : QStyledItemDelegate(parent), m_dark(isDark) {}
  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  bool m_dark;
};
