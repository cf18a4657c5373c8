#pragma once

// One day of a location's sales as a painted card: the date (with its weekday
// when it reads as a date), the number of sales, the day's profit in a pill in
// green (0 or more) or red with its margin, and a strip with the day's sales,
// product cost and net profit. The location page's analytics tab and the branch
// analytics screen list their days with it, one row of the model per day.

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>

// A day as the cards show it.
struct DayRecord {
  QString date;  // "yyyy-MM-dd" as sent; shown as it came when it does not read
  double revenue = 0;
  double cogs = 0;
  double profit = 0;
  int transactions = 0;
};

namespace DayRecords {
inline constexpr int kCardHeight = 118;
inline constexpr int kGap = 10;
// The card's row height (the card and the gap under it).
inline constexpr int kRowHeight = kCardHeight + kGap;

// "05 Mar 2025" of a date that reads, else the text as it came.
[[nodiscard]] QString dateLabel(const QString& date);
// "Wednesday" of a date that reads, else empty.
[[nodiscard]] QString weekday(const QString& date);
// "1 sale", "0 sales", "3 sales".
[[nodiscard]] QString salesText(int transactions);
[[nodiscard]] bool isPositive(const DayRecord& day);
// The day's profit over its sales with one decimal and "%", "0.0%" without sales.
[[nodiscard]] QString marginText(const DayRecord& day);
// "+Rs. 120.00 (12.0%)" for a day of profit (0 included), "-Rs. 50.00 (-5.0%)" else.
[[nodiscard]] QString profitText(const DayRecord& day, const QString& currencyCode);
}  // namespace DayRecords

// The days, one row each; Qt::AccessibleTextRole reads a row's figures.
class DayRecordModel : public QAbstractListModel {
 public:
  DayRecordModel(QString currencyCode, QObject* parent = nullptr);

  void setDays(QList<DayRecord> days);
  [[nodiscard]] const DayRecord& day(int row) const { return m_days.at(row); }
  [[nodiscard]] const QString& currencyCode() const { return m_currency; }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

 private:
  QList<DayRecord> m_days;
  QString m_currency;
};

class DayRecordDelegate : public QStyledItemDelegate {
 public:
  DayRecordDelegate(bool isDark, QObject* parent = nullptr);

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  bool m_dark;
};
