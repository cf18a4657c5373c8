#pragma once

// The invoice list's rows: a list model over the loaded invoices (followed by
// one progress row while more pages may come) and the delegate that paints each
// invoice as a table row on wide windows or as a card on narrow ones. The texts
// the rows, the filter banner and the summary show are plain functions here.

#include "features/invoices/data/models/invoice_model.h"
#include "features/invoices/presentation/providers/invoice_provider.h"

#include <QAbstractListModel>
#include <QColor>
#include <QStyledItemDelegate>

namespace InvoiceListText {
// The card badge: "PAID", "PARTIAL", "UNPAID", or "VOID" for an inactive invoice.
[[nodiscard]] QString badge(const InvoiceModel& invoice);
[[nodiscard]] QColor badgeColor(const InvoiceModel& invoice);
// The first of name, phone, WhatsApp number and e-mail that is not blank;
// "Unnamed Client" without one.
[[nodiscard]] QString customerName(const InvoiceModel& invoice);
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
  enum Role { InvoiceIdRole = Qt::UserRole + 1, ProgressRowRole };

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

class InvoiceRowDelegate : public QStyledItemDelegate {
 public:
  explicit InvoiceRowDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

  void setLook(bool wide, bool isDark, QString symbol);
  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The table's column shares, header and rows alike.
  static QList<int> columnStretch() { return {1, 3, 4, 3, 3, 2, 3}; }

 private:
  bool m_wide = true;
  bool m_dark = false;
  QString m_symbol;
};
