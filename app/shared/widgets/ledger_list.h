#pragma once

// The rows of the ledger pages: a list model over the entries a page shows
// (optionally followed by one progress row while more rows are being revealed)
// and the delegate painting each entry as a card: the document card (title,
// subtitle, further lines, a summary, a note, one or two pills, the amount and a
// balance line) or the calendar card (a left border in
// the status colour, title, date and pill).

#include "core/widgets/loading_row_model.h"
#include "shared/widgets/ledger_entry.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

class FitListView;
class QLabel;
class QListView;

class LedgerEntryModel : public LoadingRowModel {
  Q_OBJECT

 public:
  enum Role { EntryIdRole = Qt::UserRole + 1, ProgressRowRole };

  explicit LedgerEntryModel(QObject* parent = nullptr) : LoadingRowModel(parent) {}

  // Shows the first `shown` entries; rows beyond those already shown of the
  // same list are inserted, anything else resets the model.
  void setEntries(const QList<LedgerEntry>& entries, int shown);
  void setProgressRow(bool shown) { showLoadingRow(shown, int(m_entries.size())); }
  [[nodiscard]] bool hasProgressRow() const { return hasLoadingRow(); }
  [[nodiscard]] int entryCount() const { return int(m_entries.size()); }
  [[nodiscard]] const LedgerEntry& entryAt(int row) const { return m_entries.at(row); }
  [[nodiscard]] const QList<LedgerEntry>& entries() const { return m_entries; }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

 private:
  QList<LedgerEntry> m_entries;
};

class LedgerCardDelegate : public QStyledItemDelegate {
 public:
  LedgerCardDelegate(LedgerPageKind kind, bool isDark, QObject* parent = nullptr)
      : QStyledItemDelegate(parent), m_kind(kind), m_dark(isDark) {}

  void setSymbol(QString symbol) { m_symbol = std::move(symbol); }
  // The amount as shown: the symbol directly followed by the grouped amount.
  [[nodiscard]] QString amountText(double amount) const;
  // The document card's height for the entry, its gap below included.
  [[nodiscard]] int cardHeight(const LedgerEntry& entry) const;
  // Every card this tall from now on (a list of uniform rows); 0: each its own.
  void setFixedHeight(int height) { m_fixedHeight = height; }

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  static constexpr int kGap = 10;  // between two cards

 private:
  LedgerPageKind m_kind;
  bool m_dark;
  QString m_symbol;
  int m_fixedHeight = 0;
};

namespace LedgerCards {
// A borderless list of painted cards over the model, named for assistive technology.
QListView* list(QAbstractItemModel* model, QStyledItemDelegate* delegate, const QString& name, QWidget* parent);
// Every row of a list that fits its page as tall as the tallest of the first
// `count` entries (none: the list's height stays).
void fitRowHeight(FitListView* list, LedgerCardDelegate* delegate, const QList<LedgerEntry>& entries, qsizetype count);
// What a page shows without rows: the kind's icon above the text, centred, and
// below them `below` when given (a button).
QWidget* emptyView(LineIcon icon, int iconSize, QLabel* text, bool isDark, QWidget* parent, QWidget* below = nullptr);
}  // namespace LedgerCards
