#pragma once

// The sales history's list as one model and one painting delegate (no widget
// per sale): each day group is a header row followed by rows of sale cards, 4,
// 3, 2 or 1 to a row from 1200, 850, 550 logical pixels of width, and, while a
// next page loads, a last row with a progress circle. The rows are rebuilt
// when the sales or the number of columns change.
//
// The delegate paints the header (label, bill count, time line, payment
// summary) and the cards (number within the day, sale number, state and branch
// badges, total, customer, time, payment and status badges, item count, the
// conflict or refusal panel) and tells which card, or which of its buttons
// ("View Details", "Resolve", "Send Again"), a point falls on.

#include "features/pos/presentation/widgets/pos_history_screen/day_sales_group.h"

#include <QAbstractListModel>
#include <QList>
#include <QRect>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PosHistoryListModel : public QAbstractListModel {
 public:
  enum class RowKind { header, cards, loadingMore };
  struct Row {
    RowKind kind = RowKind::header;
    int group = -1;
    QList<int> sales;  // indexes into the group's sales
  };

  explicit PosHistoryListModel(QObject* parent = nullptr);
  ~PosHistoryListModel() override;

  // 4 from 1200, 3 from 850, 2 from 550, else 1.
  [[nodiscard]] static int columnsFor(int width);

  // A list that starts with the shown sales (a next page) adds rows for the new
  // ones only; any other list is grouped and laid out anew.
  void setSales(const QList<PosSaleModel>& sales, bool isLoadingMore);
  // Rebuilds the rows when the count changes.
  void setColumns(int columns);
  [[nodiscard]] int columns() const { return m_columns; }

  [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

  [[nodiscard]] const Row& rowAt(int row) const { return m_rows.at(row); }
  [[nodiscard]] const QList<DaySalesGroup>& groups() const;
  [[nodiscard]] const PosSaleModel& saleAt(const Row& row, int slot) const;
  [[nodiscard]] int dayNumberOf(int group, const QString& saleId) const;
  // The sale numbers of the cards in list order, and the rows' card counts.
  [[nodiscard]] QStringList shownSaleNumbers() const;
  [[nodiscard]] QList<int> cardsPerRow() const;
  [[nodiscard]] qsizetype shownSaleCount() const;

 private:
  void buildRows();
  void appendGroupRows(int group, QList<Row>& rows) const;
  [[nodiscard]] bool extendsShown(const QList<PosSaleModel>& sales) const;
  void appendSales(const QList<PosSaleModel>& sales, bool isLoadingMore);

  QList<PosSaleModel> m_sales;
  std::unique_ptr<DaySalesGrouping> m_grouping;
  // Each day's numbers by sale id, worked out when first read.
  mutable std::vector<std::optional<QHash<QString, int>>> m_numbers;
  QList<Row> m_rows;
  int m_columns = 1;
  bool m_loadingMore = false;
};

class PosHistoryListDelegate : public QStyledItemDelegate {
 public:
  enum class Part { card, viewDetails, resolve, sendAgain };
  struct Hit {
    int slot = -1;
    Part part = Part::card;
  };
  using OnHit = std::function<void(const PosSaleModel&, Part)>;

  PosHistoryListDelegate(PosHistoryListModel* model, OnHit onHit, QObject* parent = nullptr);

  void setLook(int width, bool isDark, QString currencyCode);
  // The keyboard's card within the current row (-1: none).
  void setFocusSlot(int slot) { m_focusSlot = slot; }
  [[nodiscard]] int focusSlot() const { return m_focusSlot; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

  // The card or button under `point` in a row drawn in `rect`.
  [[nodiscard]] std::optional<Hit> hitTest(const QModelIndex& index, const QRect& rect, QPoint point) const;
  // Where the card of a slot and its buttons are drawn in a row at `rect`.
  [[nodiscard]] QRect cardRect(const QModelIndex& index, const QRect& rect, int slot) const;
  [[nodiscard]] QList<std::pair<Part, QRect>> buttonRects(const PosSaleModel& sale, const QRect& card) const;

  [[nodiscard]] int headerHeight(const DaySalesGroup& group) const;
  [[nodiscard]] int cardHeight(const PosSaleModel& sale, int cardWidth) const;
  [[nodiscard]] int cardWidth() const;

  static constexpr int kGap = 12;
  static constexpr int kSidePadding = 4;
  // From this width the header's label block and summary stand side by side.
  static constexpr int kHeaderWideFrom = 650;

 private:
  void paintHeader(QPainter* p, const QRect& rect, const DaySalesGroup& group) const;
  void paintCard(QPainter* p, const QRect& rect, const PosSaleModel& sale, int dayNumber, bool focused) const;
  [[nodiscard]] int panelHeight(const PosSaleModel& sale, int cardWidth) const;
  [[nodiscard]] QList<QRect> pillRects(const QList<PaymentPill>& pills, int left, int top, int width) const;

  PosHistoryListModel* m_model;
  OnHit m_onHit;
  int m_width = 800;
  bool m_dark = false;
  QString m_currency = QStringLiteral("LKR");
  int m_focusSlot = -1;
};
