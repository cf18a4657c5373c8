#pragma once

// The trash bin's rows: one list model over the held records, one filter proxy
// for the kind chip and the search text, and the delegate that paints each
// shown record as a card-table row (wide windows) or a card (narrow ones), with
// its "Restore Item" and "Purge Permanently" buttons. Row numbers are read from
// the proxy's count when painted: the first shown row carries n, the last 1.

#include "features/trash/data/models/trash_item_model.h"

#include "core/widgets/line_icons.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>
#include <utility>
#include <vector>

// What the screen shows for a kind ("invoice", "quotation", "product",
// "customer", "vendor", any other), looked up by the lower-cased type.
struct TrashKind {
  QString key;    // the lower-cased kind, "" for any other
  QString label;  // "Invoice", ..., "Item"
  LineIcon icon = LineIcon::trash;
  QColor color;
  QString pathPrefix;  // "" when a tap opens nothing

  [[nodiscard]] static TrashKind of(const QString& type);
};

namespace TrashTexts {
// The subtitle the card shows: the grand-total line of an invoice or quotation
// with an amount, the product line of a product with an amount, else
// displaySubtitle. Amounts in the currency of the code.
QString subtitle(const TrashItemModel& item, const QString& currencyCode);
// The deletion date, "MMM dd, yyyy", on the Sri Lanka calendar.
QString deletedDate(const TrashItemModel& item);
// The route of the record ("/invoices/<id>", the id one encoded segment), or ""
// for a kind that opens nothing.
QString detailPath(const TrashItemModel& item);
// The purge sheet's question and warning, with its line break.
QString purgeQuestion(const TrashItemModel& item);
}  // namespace TrashTexts

class TrashListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role {
    TypeRole = Qt::UserRole + 1,
    IdRole,
    KindRole,  // the lower-cased kind key
    SubtitleRole,
    DateRole,
    BusyRole,  // the record's action is out: its buttons are off
  };

  explicit TrashListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  // Takes the records; the rows are laid out again only when the records change.
  void setItems(const QList<TrashItemModel>& items, const QString& currencyCode, const QStringList& busyKeys);
  [[nodiscard]] const TrashItemModel& itemAt(int row) const { return m_items.at(row); }
  // Worked out the first time a row is read and kept until the records change:
  // the filter reads them for every row on each keystroke, and the painter on
  // every paint, but a list of a million records is not worked through before
  // its first rows show.
  [[nodiscard]] const QString& kindAt(int row) const;
  [[nodiscard]] const QString& subtitleAt(int row) const;

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

 private:
  struct Texts {
    QString kind;
    QString subtitle;
    bool known = false;
  };
  const Texts& textsAt(int row) const;

  QList<TrashItemModel> m_items;
  mutable std::vector<Texts> m_texts;
  QString m_currency = QStringLiteral("LKR");
  QString m_symbol = QStringLiteral("Rs.");
  QStringList m_busy;
};

// Keeps the records of the selected kind ("" for all) whose title or subtitle
// contains the search text, whatever the case; the model's order stays.
class TrashFilterProxy : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  explicit TrashFilterProxy(QObject* parent = nullptr) : QSortFilterProxyModel(parent) {}
  void setKind(const QString& kind);
  void setQuery(const QString& query);
  [[nodiscard]] const QString& kind() const { return m_kind; }
  [[nodiscard]] const QString& query() const { return m_query; }

 protected:
  [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  QString m_kind;
  QString m_query;
};

// The button of a row the point is on, if any.
enum class TrashButton { none, restore, purge };

class TrashRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 76;
  static constexpr int kCardHeight = 100;
  static constexpr int kGap = 8;

  explicit TrashRowDelegate(bool isDark, QObject* parent = nullptr) : QStyledItemDelegate(parent), m_dark(isDark) {}
  void setWide(bool wide) { m_wide = wide; }
  [[nodiscard]] bool isWide() const { return m_wide; }

  // The restore and purge button rectangles of a row's rectangle.
  [[nodiscard]] QRect buttonRect(const QRect& row, TrashButton button) const;
  [[nodiscard]] TrashButton buttonAt(const QRect& row, const QPoint& point) const;
  // Whether the last mouse release landed on a button (then cleared): the row
  // does not open under a button.
  bool takeButtonHit() { return std::exchange(m_buttonHit, false); }

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 signals:
  // A button of an idle record was clicked (the proxy's index).
  void buttonClicked(const QModelIndex& index, TrashButton button);

 protected:
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 private:
  void paintWide(QPainter& p, const QRect& rect, const QModelIndex& index, bool hovered, bool focused) const;
  void paintCard(QPainter& p, const QRect& rect, const QModelIndex& index, bool hovered, bool focused) const;
  void paintButtons(QPainter& p, const QRect& rect, bool busy, const QPoint& mouse) const;

  bool m_dark;
  bool m_wide = true;
  bool m_buttonHit = false;
};

// The table's header band: "No.", "Item / Record", "Deleted Date", "Details",
// "Actions".
[[nodiscard]] QStringList trashTableHeadings();
