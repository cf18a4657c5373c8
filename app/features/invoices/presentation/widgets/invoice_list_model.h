#pragma once

// The invoice list's rows: the shared document list model over the loaded
// invoices and the delegate that paints each invoice as a table row on wide
// windows (the documents' table look) or as an invoice card on narrow ones. The
// texts the rows, the filter banner and the summary show are plain functions
// here.

#include "features/invoices/data/models/invoice_model.h"
#include "features/invoices/presentation/providers/invoice_provider.h"
#include "features/invoices/presentation/utils/invoice_table_look.h"

#include "shared/widgets/document_list_model.h"

#include <QColor>

#include <memory>

namespace InvoiceListText {
// The banner label of a status filter key ("" for none).
[[nodiscard]] QString statusLabel(const QString& key);
// The chip label of a sort key ("Newest" for any unknown key).
[[nodiscard]] QString sortLabel(const QString& key);
// The banner's "Filtered: ..." label, its parts joined with " · ".
[[nodiscard]] QString filterLabel(const InvoiceState& state);
// The summed figures of the loaded active invoices, by status filter.
[[nodiscard]] QString summary(const InvoiceState& state, const QString& symbol);
}  // namespace InvoiceListText

class InvoiceListModel : public DocumentRecordsModel<InvoiceModel> {
 public:
  explicit InvoiceListModel(QObject* parent = nullptr);

  // The loaded invoices; the same list repaints in place, a longer one with the
  // same start inserts only the new rows.
  void setInvoices(const GrowingList<InvoiceModel>& invoices, bool progressRow) { setRecords(invoices, progressRow); }
  [[nodiscard]] int invoiceCount() const { return recordCount(); }
  [[nodiscard]] const InvoiceModel& invoiceAt(int row) const { return recordAt(row); }

 protected:
  [[nodiscard]] QString describe(int row) const override;
};

// Paints an invoice as a row of the documents' card table on wide windows (the
// row number counting down from the number of invoices loaded) or as a card.
class InvoiceRowDelegate : public DocumentRecordDelegate<InvoiceModel> {
 public:
  explicit InvoiceRowDelegate(std::shared_ptr<const InvoiceTableLook> table, QObject* parent = nullptr);

 protected:
  [[nodiscard]] int cardHeightOf(const InvoiceModel& invoice) const override;
  void paintCardOf(QPainter& p, const QRect& rect, const InvoiceModel& invoice,
                   const DocumentRowPaint& how) const override;
  [[nodiscard]] QString cardTipOf(const InvoiceModel& invoice) const override;
};
