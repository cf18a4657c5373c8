#pragma once

// The rows of a report page: a note when the result reached the row limit, the
// page as a table ("No." and the report's compact columns, from 700 pixels of
// width) or as record cards (narrower), rows that stand for a record opening it,
// and the pager: the count, the page of the pages, previous and next. A page
// without rows or columns shows "No matching records" and no pager.

#include "features/reports/domain/entities/report_entities.h"

#include "core/widgets/app_data_table.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class ReportMessage;

// One row as the view shows it: its place in the page (from 0) and the route it opens.
struct ReportDataRow {
  int index = 0;
  ReportRow row;
  std::optional<QString> route;
};

// What a row's card shows: the first of the number, title, name, product and
// date as its title ("Record" without), the places it went between (from → to)
// or its party as the subtitle, the status as a badge and the first amount in
// bold under it, and a chevron when it opens a record.
struct ReportMobileRecordCard {
  static constexpr int kTrailingWidth = 104;
  [[nodiscard]] static AppMobileCardContent content(const ReportRow& row, const QList<ReportColumn>& columns,
                                                    const QString& currencyCode, int index, bool opens);
};

class ReportDataView : public QWidget {
 public:
  ReportDataView(bool isDark, std::function<void(int page)> onPage, std::function<void(const QString& route)> onOpen,
                 QWidget* parent = nullptr);

  void setPreview(const ReportPreview& preview, const QString& currencyCode);

  [[nodiscard]] AppDataTable<ReportDataRow>* table() const { return m_table; }
  [[nodiscard]] QLabel* truncatedNote() const { return m_truncated; }
  [[nodiscard]] ReportMessage* emptyMessage() const { return m_empty; }
  [[nodiscard]] QWidget* pager() const { return m_pager; }
  [[nodiscard]] QLabel* pagerLabel() const { return m_pagerLabel; }
  [[nodiscard]] QAbstractButton* previousButton() const { return m_previous; }
  [[nodiscard]] QAbstractButton* nextButton() const { return m_next; }
  // "134 records · Page 2 of 3" (a page count below 1 reads 1).
  [[nodiscard]] static QString pagerText(const ReportPreview& preview);

 private:
  bool m_dark;
  std::function<void(int)> m_onPage;
  std::function<void(const QString&)> m_onOpen;
  int m_page = 1;
  QLabel* m_truncated = nullptr;
  ReportMessage* m_empty = nullptr;
  AppDataTable<ReportDataRow>* m_table = nullptr;
  QWidget* m_pager = nullptr;
  QLabel* m_pagerLabel = nullptr;
  QAbstractButton* m_previous = nullptr;
  QAbstractButton* m_next = nullptr;
};
