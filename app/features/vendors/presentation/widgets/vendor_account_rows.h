#pragma once

// The rows of the supplier account's tabs: what a goods received note, an
// outsourced repair job or a statement entry shows (texts and colours worked
// out once, in Sri Lanka time), the on-device filters of the two record tabs,
// a list model over the rows and the delegate painting each row as a card.

#include "features/vendors/data/models/vendor_account_model.h"

#include <QAbstractListModel>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

struct VendorRowBadge {
  QString text;
  QColor color;
};

struct VendorAccountRow {
  QString id;
  QString route;  // pushed on a tap; empty: the row opens nothing
  QString title;
  QStringList lines;  // muted, under the title
  QString summary;    // at most two lines, cut with an ellipsis
  QList<VendorRowBadge> badges;
  QString amount;
  QColor amountColor;  // invalid: the text colour
  QString footer;      // under the amount ("Bal: …", "Running Balance: …")
  QColor footerColor;  // invalid: muted
};

// The filters of a record tab; an empty text is a filter that is off. The
// range holds with both ends ("yyyy-MM-dd", Sri Lanka days).
struct VendorRecordFilter {
  QString search;  // trimmed, as the search field reported it
  QString status;
  QString payment;
  QString dateFrom;
  QString dateTo;

  [[nodiscard]] bool hasRange() const { return !dateFrom.isEmpty() && !dateTo.isEmpty(); }
  [[nodiscard]] bool isActive() const {
    return !search.isEmpty() || !status.isEmpty() || !payment.isEmpty() || hasRange();
  }
  // Whether the instant falls on a Sri Lanka day of the range (no range: true).
  [[nodiscard]] bool inRange(const std::optional<QDateTime>& when) const;
  // The date chip: "Date Filter", "08 Mar 2026" or "01 Mar – 05 Mar".
  [[nodiscard]] QString rangeLabel() const;
};

namespace VendorAccountRows {

// The colours the rows use, for the theme.
struct Palette {
  QColor green, orange, deepOrange, red, amber, blue, grey;
};
[[nodiscard]] Palette palette(bool isDark);

[[nodiscard]] bool grnPasses(const GrnModel& note, const VendorRecordFilter& filter);
[[nodiscard]] bool repairPasses(const RepairModel& job, const VendorRecordFilter& filter);

// "Ceylon Black Tea 200g (x5.0), Sugar 1kg (x2.5)".
[[nodiscard]] QString lineSummary(const GrnModel& note);
[[nodiscard]] VendorAccountRow grnRow(const GrnModel& note, const QString& symbol, const QDateTime& nowUtc,
                                      const Palette& colors);
[[nodiscard]] VendorAccountRow repairRow(const RepairModel& job, const QString& symbol, const Palette& colors);
[[nodiscard]] VendorAccountRow ledgerRow(const VendorLedgerEntryModel& entry, const QString& symbol,
                                         const Palette& colors);
// "08 Mar 2026, 01:45 AM" in Sri Lanka time, "-" without a time.
[[nodiscard]] QString ledgerTime(const std::optional<QDateTime>& when);

}  // namespace VendorAccountRows

class VendorRowModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role { RowRole = Qt::UserRole + 1 };

  explicit VendorRowModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  // Rows added at the end of the same list are inserted; anything else resets.
  void setRows(QList<VendorAccountRow> rows);
  [[nodiscard]] const QList<VendorAccountRow>& rows() const { return m_rows; }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

 private:
  QList<VendorAccountRow> m_rows;
};

class VendorAccountRowDelegate : public QStyledItemDelegate {
 public:
  VendorAccountRowDelegate(bool isDark, QObject* parent = nullptr) : QStyledItemDelegate(parent), m_dark(isDark) {}

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  static constexpr int kGap = 10;  // between two cards

 private:
  bool m_dark;
};
