#pragma once

// The invoices and quotations of the financials and quotations tabs as painted
// rows over the shared list's records: an avatar with a document icon in the
// row's colour, the number ("DRAFT" without one) over the customer's name
// ("Unnamed Client" without a customer), and at the right the status badge
// over the total (millions shortened). A last row says more are loading while
// the list has more pages. Rows are whole records' looks, made once per record.

#include "features/invoices/data/models/invoice_model.h"
#include "features/quotations/data/models/quotation_model.h"

#include "core/theme/status_look.h"
#include "core/widgets/paged_rows_model.h"

#include <QString>
#include <QStyledItemDelegate>

struct AnalyticsDocumentRow {
  QString id;
  QString title;
  QString subtitle;
  QString badge;
  StatusRole role = StatusRole::neutral;
  double amount = 0;

  // "PAID", "PARTIAL", "UNPAID" (any other status) or "VOID" for an inactive invoice.
  [[nodiscard]] static AnalyticsDocumentRow of(const InvoiceModel& invoice);
  // The status in capitals as it came, or "VOID" for an inactive quotation; a
  // status outside the table looks as a draft does.
  [[nodiscard]] static AnalyticsDocumentRow of(const QuotationModel& quotation);
};

class AnalyticsDocumentModel : public PagedRowsModel<AnalyticsDocumentRow> {
 public:
  static constexpr int kRowHeight = 72;

  // `amountTip`: each total's tooltip ("Total amount of this invoice."), or none.
  AnalyticsDocumentModel(QString currencySymbol, QString amountTip, QObject* parent = nullptr);

  void setCurrencySymbol(const QString& symbol);
  [[nodiscard]] const QString& currencySymbol() const { return m_symbol; }

  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

 private:
  QString m_symbol;
  QString m_amountTip;
};

class AnalyticsDocumentDelegate : public QStyledItemDelegate {
 public:
  AnalyticsDocumentDelegate(bool dark, QObject* parent = nullptr);

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  bool m_dark;
};
