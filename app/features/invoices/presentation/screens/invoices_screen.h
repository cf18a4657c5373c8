#pragma once

// The business's invoices: the shared invoice list with its search, status
// chips, sort, date range, the banner of the filters in force (those other
// screens set included) and the figures of the loaded invoices; a table on wide
// windows, cards on narrow ones, the next page fetched near the end. A tap opens
// the invoice; coming back reloads the first page.

#include "features/document_kit/presentation/screens/document_kind_list_screen.h"
#include "features/invoices/presentation/utils/invoice_table_look.h"

#include <memory>

class InvoiceListModel;
class InvoiceRowDelegate;

class InvoicesScreen : public DocumentKindListScreen {
  Q_OBJECT

 public:
  // The filters the documents hub hands on ("yyyy-MM-dd" dates, a status key
  // or a comma-joined list of keys); empty: none. The table look draws the wide
  // form.
  InvoicesScreen(ProviderContainer& container, AppRouter& router, std::shared_ptr<const InvoiceTableLook> table,
                 QString dateFrom = {}, QString dateTo = {}, QString statusFilter = {}, QWidget* parent = nullptr);
  ~InvoicesScreen() override;

  // The invoice ids of the rows, in order.
  [[nodiscard]] QStringList shownIds() const;

 protected:
  [[nodiscard]] QString statusLabel(const QString& key) const override;
  void syncRows() override;
  void openRow(int row) override;
  [[nodiscard]] bool showsSummary() const override { return true; }
  [[nodiscard]] QString summaryFor(const QString& symbol) const override;

 private:
  InvoiceListModel* m_rows = nullptr;
};
