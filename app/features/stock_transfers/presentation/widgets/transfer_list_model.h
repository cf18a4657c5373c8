#pragma once

// The transfers list's rows: one list model over the loaded transfers (plus a
// last paging row while more pages exist) and the delegate that paints each as
// a TransferCard (phone widths) or a TransferTableRow on the kit's card-table
// slots (wider). Table rows count down: the first shows the number of rows
// loaded, the last 1. A dispatched or in-transit transfer the user may receive
// carries the green "Receive" chip; a click on it (or R on the focused row)
// opens the receipt instead of the transfer.

#include "features/stock_transfers/data/models/stock_transfer_model.h"

#include "core/widgets/paged_rows_model.h"

#include <QList>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>

class TransferListModel : public PagedRowsModel<StockTransferModel> {
  Q_OBJECT

 public:
  enum Role { TransferIdRole = Qt::UserRole + 1, RowNumberRole, LoadingRowRole, ReceivableRole };

  explicit TransferListModel(QObject* parent = nullptr)
      : PagedRowsModel(QStringLiteral("Loading more transfers"), parent) {}

  // Takes the list; one that extends the held one (a next page) is inserted as
  // new rows, anything else resets the model.
  void setTransfers(const QList<StockTransferModel>& transfers, bool hasMore) { setRecords(transfers, hasMore); }
  [[nodiscard]] int transferCount() const { return recordCount(); }
  [[nodiscard]] const StockTransferModel& transferAt(int row) const { return recordAt(row); }
  // Which transfers show the "Receive" chip (the user's receive right).
  void setReceivable(std::function<bool(const StockTransferModel&)> receivable);
  [[nodiscard]] bool isReceivable(int row) const;

  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::function<bool(const StockTransferModel&)> m_receivable;
};

// The texts both forms show.
namespace TransferRowTexts {
// "1 item (2 units)" on a card, "1 item (2 u)" in the table: the lines and the
// dispatched total's whole part.
[[nodiscard]] QString countText(const StockTransferModel& t, bool table);
// The creation day in Sri Lanka time, or "Date not set".
[[nodiscard]] QString dateText(const StockTransferModel& t);
}  // namespace TransferRowTexts

// The narrow form's card.
struct TransferCard {
  [[nodiscard]] static int height(const StockTransferModel& t);
  static void paint(QPainter& p, const QRect& rect, const StockTransferModel& t, bool receivable, bool isDark,
                    bool hovered, bool focused);
  // Where the "Receive" chip is painted in a card's rectangle.
  [[nodiscard]] static QRect receiveChip(const QRect& rect, const StockTransferModel& t);
};

// The wide form's row: "n.", the number (notes under it), the route, the date,
// the items and units, the status with the chip, a chevron.
struct TransferTableRow {
  static constexpr int kHeight = 68;
  static constexpr int kTrailingWidth = 28;
  [[nodiscard]] static QList<int> flexes() { return {2, 3, 2, 2, 2}; }
  static void paint(QPainter& p, const QRect& rect, const StockTransferModel& t, int rowNumber, bool receivable,
                    bool isDark, bool hovered, bool focused);
  [[nodiscard]] static QRect receiveChip(const QRect& rect, const StockTransferModel& t);
};

class TransferRowDelegate : public QStyledItemDelegate {
 public:
  explicit TransferRowDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

  void setDark(bool isDark) { m_dark = isDark; }
  void setWide(bool wide) { m_wide = wide; }
  [[nodiscard]] bool isWide() const { return m_wide; }
  // The chip's rectangle in the row at its visual rectangle, empty when it shows none.
  [[nodiscard]] QRect receiveChip(const QRect& rect, const QModelIndex& index) const;

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  bool m_dark = false;
  bool m_wide = true;
};
