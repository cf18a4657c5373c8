#pragma once

// The invoice list's rows: a list model over the loaded invoices (followed by
// one progress row while more pages may come) and the delegate that paints each
// invoice as a table row on wide windows or as a card on narrow ones. The texts
// the rows, the filter banner and the summary show are plain functions here.

#include "features/invoices/data/models/invoice_model.h"
#include "features/invoices/presentation/providers/invoice_provider.h"
#include "features/invoices/presentation/utils/invoice_table_look.h"

#include <QAbstractListModel>
#include <QColor>
#include <QStyledItemDelegate>

#include <memory>

namespace InvoiceListText {
// The colour of the card's badge (InvoiceModel::statusBadge).
[[nodiscard]] QColor badgeColor(const InvoiceModel& invoice, bool isDark);
// The banner label of a status filter key ("" for none).
[[nodiscard]] QString statusLabel(const QString& key);
// The chip label of a sort key ("Newest" for any unknown key).
[[nodiscard]] QString sortLabel(const QString& key);
// The banner's "Filtered: ..." label, its parts joined with " · ".
[[nodiscard]] QString filterLabel(const InvoiceState& state);
// The summed figures of the loaded active invoices, by status filter.
[[nodiscard]] QString summary(const InvoiceState& state, const QString& symbol);
}  // namespace InvoiceListText

class InvoiceListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role {
    InvoiceIdRole = Qt::UserRole + 1,
    ProgressRowRole,
    RowNumberRole,  // counts down: the first of n loaded invoices is n
  };

  explicit InvoiceListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  // The loaded invoices; the same list repaints in place, a longer one with the
  // same start inserts only the new rows.
  void setInvoices(const QList<InvoiceModel>& invoices, bool progressRow);
  [[nodiscard]] int invoiceCount() const { return int(m_invoices.size()); }
  [[nodiscard]] bool isProgressRow(int row) const { return row >= m_invoices.size(); }
  [[nodiscard]] const InvoiceModel& invoiceAt(int row) const { return m_invoices.at(row); }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

 private:
  QList<InvoiceModel> m_invoices;
  bool m_progress = false;
};

// Paints an invoice as a row of the documents' card table on wide windows (the
// row number counting down from the number of invoices loaded) or as a card.
class InvoiceRowDelegate : public QStyledItemDelegate {
 public:
  explicit InvoiceRowDelegate(std::shared_ptr<const InvoiceTableLook> table, QObject* parent = nullptr)
      : QStyledItemDelegate(parent), m_table(std::move(table)) {}

  void setLook(bool wide, bool isDark, QString symbol);
  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 private:
  std::shared_ptr<const InvoiceTableLook> m_table;
  bool m_wide = true;
  bool m_dark = false;
  QString m_symbol;
};
