#pragma once

// The rows of the supplier account's statement: what an entry shows (texts and
// colours worked out once, in Sri Lanka time), a list model over the rows and
// the delegate painting each row as a card; and the colours every tab's rows use.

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

namespace VendorAccountRows {

// The colours the rows use, for the theme.
struct Palette {
  QColor green, orange, deepOrange, red, amber, blue, grey, text;
};
[[nodiscard]] Palette palette(bool isDark);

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
