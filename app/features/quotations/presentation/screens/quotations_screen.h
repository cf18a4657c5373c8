#pragma once

// The business's quotations: the shared quotation list with its search, status
// chips, sort, date range and the banner of the filters in force (those other
// screens set included); a table on wide windows, cards on narrow ones, the
// next page fetched near the end. A card goes to the quotation in place of the
// list; a table row opens it on top of the list, and coming back reloads the
// first page.

#include "features/document_kit/presentation/screens/document_kind_list_screen.h"
#include "features/quotations/presentation/utils/quotation_table_look.h"

#include <memory>

class QuotationListModel;

class QuotationsScreen : public DocumentKindListScreen {
  Q_OBJECT

 public:
  // The filters the documents hub hands on ("yyyy-MM-dd" dates, a status key);
  // empty: none. The table look draws the wide form.
  QuotationsScreen(ProviderContainer& container, AppRouter& router, std::shared_ptr<const QuotationTableLook> table,
                   QString dateFrom = {}, QString dateTo = {}, QString statusFilter = {}, QWidget* parent = nullptr);
  ~QuotationsScreen() override;

  // The quotation ids of the rows, in order.
  [[nodiscard]] QStringList shownIds() const;

 protected:
  [[nodiscard]] QString statusLabel(const QString& key) const override;
  void syncRows() override;
  void openRow(int row) override;

 private:
  QuotationListModel* m_rows = nullptr;
};
