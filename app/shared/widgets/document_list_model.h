#pragma once

// The rows of a document list (invoices, quotations): a list model over the
// loaded records, followed by one progress row while more pages may come, and
// the delegate that paints each record as a row of the card table on wide
// windows (through the kind's table look) or as the kind's card on narrow ones.
// The kinds add only their card and their texts.

#include "core/utils/growing_list.h"
#include "core/widgets/loading_row_model.h"
#include "shared/widgets/document_table_look.h"

#include <QAbstractListModel>
#include <QColor>
#include <QFont>
#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>
#include <utility>

class DocumentListModel : public LoadingRowModel {
  Q_OBJECT

 public:
  enum Role {
    RecordIdRole = Qt::UserRole + 1,
    ProgressRowRole,
    RowNumberRole,  // counts down: the first of n loaded records is n
  };

  [[nodiscard]] int recordCount() const { return int(m_count); }
  // A replaced list of many records waits here to be freed after the paint of
  // the rows that replaced it, so a filter's answer is on screen first; it is
  // then freed off the window's thread, so a list of a million records does
  // not hold up the next page either.
  [[nodiscard]] bool holdsReplaced() const { return m_replaced != nullptr; }
  void releaseReplaced();
  [[nodiscard]] bool isProgressRow(int row) const { return row >= m_count; }
  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

 protected:
  // The progress row reads `progressText` ("Loading more invoices").
  DocumentListModel(QString progressText, QObject* parent);

  // Replaces the rows by `count` new records whose ids `newIdAt` gives: the same
  // ids repaint in place, a longer list starting with the shown ids inserts
  // only the new rows (the scroll position stays), anything else resets.
  // `swap` puts the new records in place at the step the views expect. The ids
  // are compared where they lie: a list of thousands is not copied to do it.
  // The first `knownSame` records are known to be the shown ones.
  void replaceRows(qsizetype count, const std::function<const QString&(qsizetype)>& newIdAt, bool progressRow,
                   const std::function<void()>& swap, qsizetype knownSame = 0);
  // The id of a shown record.
  [[nodiscard]] virtual const QString& recordId(qsizetype row) const = 0;
  // The row read out to assistive technology.
  [[nodiscard]] virtual QString describe(int row) const = 0;
  // Keeps a replaced list until releaseReplaced (the view calls it once the
  // new rows are painted); a later replacement frees the earlier one.
  void holdReplaced(std::shared_ptr<void> held) { m_replaced = std::move(held); }

 private:
  qsizetype m_count = 0;
  QString m_progressText;
  std::shared_ptr<void> m_replaced;
};

// The model over one kind's records.
template <class Record>
class DocumentRecordsModel : public DocumentListModel {
 public:
  static constexpr qsizetype kReleaseLaterFrom = 200;

  void setRecords(const GrowingList<Record>& records, bool progressRow) {
    GrowingList<Record> old;
    // A list grown from the shown one (a next page) starts with the same
    // records: their ids need no comparing.
    const qsizetype same = records.extends(m_records) ? m_records.size() : 0;
    replaceRows(
        records.size(), [&records](qsizetype i) -> const QString& { return records.at(i).id; }, progressRow,
        [&] { old = std::exchange(m_records, records); }, same);
    // A list of thousands that the new one does not grow from (a filter's
    // reply replacing it) is let go after the reply's rows are painted, not
    // before.
    if (old.size() > kReleaseLaterFrom && !m_records.extends(old)) {
      holdReplaced(std::make_shared<GrowingList<Record>>(std::move(old)));
    }
  }
  [[nodiscard]] const Record& recordAt(int row) const { return m_records.at(row); }
  // The ids of the rows, in order.
  [[nodiscard]] QStringList ids() const {
    QStringList out;
    for (qsizetype i = 0; i < recordCount(); ++i) out << m_records.at(i).id;
    return out;
  }

 protected:
  using DocumentListModel::DocumentListModel;
  [[nodiscard]] const QString& recordId(qsizetype row) const override { return m_records.at(row).id; }

 private:
  GrowingList<Record> m_records;
};

// Paints the progress row, the table rows and the cards; the kinds paint their
// records through the hooks.
class DocumentRowDelegate : public QStyledItemDelegate {
 public:
  void setLook(bool wide, bool isDark, QString symbol);
  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  DocumentRowDelegate(QString progressText, QObject* parent);
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

  [[nodiscard]] virtual int tableRowHeight() const = 0;
  virtual void paintTableRow(QPainter& p, const QRect& rect, const QModelIndex& index,
                             const DocumentRowPaint& how) const = 0;
  [[nodiscard]] virtual QString tableTip(const QModelIndex& index) const = 0;
  // A card's height, the gap below it included.
  [[nodiscard]] virtual int cardHeight(const QModelIndex& index) const = 0;
  virtual void paintCard(QPainter& p, const QRect& rect, const QModelIndex& index,
                         const DocumentRowPaint& how) const = 0;
  [[nodiscard]] virtual QString cardTip(const QModelIndex& index) const = 0;

  [[nodiscard]] bool isDark() const { return m_dark; }
  [[nodiscard]] const QString& symbol() const { return m_symbol; }
  // The width of the list's rows as last measured (the view's viewport), for
  // cards whose height follows their wrapped lines.
  [[nodiscard]] int measureWidth() const { return m_measureWidth; }

 private:
  QString m_progressText;
  bool m_wide = true;
  bool m_dark = false;
  QString m_symbol;
  mutable int m_measureWidth = 360;
};

// The delegate over one kind's records and its table look.
template <class Record>
class DocumentRecordDelegate : public DocumentRowDelegate {
 protected:
  DocumentRecordDelegate(std::shared_ptr<const DocumentTableLook<Record>> table, QString progressText, QObject* parent)
      : DocumentRowDelegate(std::move(progressText), parent), m_table(std::move(table)) {}

  [[nodiscard]] static const Record& recordOf(const QModelIndex& index) {
    return static_cast<const DocumentRecordsModel<Record>*>(index.model())->recordAt(index.row());
  }
  [[nodiscard]] virtual int cardHeightOf(const Record& record) const = 0;
  virtual void paintCardOf(QPainter& p, const QRect& rect, const Record& record, const DocumentRowPaint& how) const = 0;
  [[nodiscard]] virtual QString cardTipOf(const Record& record) const = 0;

 private:
  int tableRowHeight() const final { return m_table->rowHeight(); }
  void paintTableRow(QPainter& p, const QRect& rect, const QModelIndex& index,
                     const DocumentRowPaint& how) const final {
    m_table->paintRow(p, rect, recordOf(index), how);
  }
  QString tableTip(const QModelIndex& index) const final { return m_table->amountTip(recordOf(index), symbol()); }
  int cardHeight(const QModelIndex& index) const final { return cardHeightOf(recordOf(index)); }
  void paintCard(QPainter& p, const QRect& rect, const QModelIndex& index, const DocumentRowPaint& how) const final {
    paintCardOf(p, rect, recordOf(index), how);
  }
  QString cardTip(const QModelIndex& index) const final { return cardTipOf(recordOf(index)); }

  std::shared_ptr<const DocumentTableLook<Record>> m_table;
};

// The pieces every document card is drawn from.
namespace DocumentCardPaint {
constexpr int kGap = 8;  // below each card

[[nodiscard]] QFont font(int px, int weight);
// The card's rounded frame (accent border while hovered or focused); returns
// the card's rect without the gap below it.
QRect frame(QPainter& p, const QRect& row, const DocumentRowPaint& how);
// The round status mark at the card's left: a document in the status colour
// on a tint of it; returns the x where the texts start.
int statusMark(QPainter& p, const QRect& card, const QColor& color);
// A pill with the text in the colour on a tint of it, at the box's left or right.
void badge(QPainter& p, const QString& text, const QColor& color, const QRect& box, Qt::Alignment align, bool isDark);
// A line of text cut with an ellipsis to the rect.
void line(QPainter& p, const QRect& rect, const QString& text, const QFont& font, const QColor& color,
          Qt::Alignment align = Qt::AlignLeft);

// A row of the card table (the wide lists): the card in `rect` above its gap of
// `gap` (its frame through the cached painter), the row number in its slot;
// returns the slots of CardTablePainter::cells (the number slot first, one per
// flex, the trailing slot last), lined up with the header's columns.
QList<QRect> tableRow(QPainter& p, const QRect& rect, const DocumentRowPaint& how, int gap, const QList<int>& flexes,
                      int trailing = 0);

// What a document's card shows: the number over the customer at the left, the
// status badge over the amount at the right.
struct CardTexts {
  QString number;
  QString customer;
  QString badge;
  QString amount;
  QColor status;       // the mark and the badge
  QColor amountColor;  // as painted
};
// Where more lines of a card go: the card, the left column (from its x, its
// width) and the right column's first box.
struct CardColumns {
  QRect card;
  int left = 0;
  int textWidth = 0;
  QRect right;
};
// The card's frame, status mark and texts.
CardColumns card(QPainter& p, const QRect& row, const DocumentRowPaint& how, const CardTexts& texts);
}  // namespace DocumentCardPaint
