#pragma once

// The quotation list's rows: the shared document list model over the loaded
// quotations and the delegate that paints each one as a row of the documents'
// table on wide windows or as a quotation card on narrow ones: the status mark,
// the number over the client, the status badge over the compact total.

#include "features/quotations/data/models/quotation_model.h"
#include "features/quotations/presentation/utils/quotation_table_look.h"

#include "shared/widgets/document_list_model.h"

#include <memory>

class QuotationListModel : public DocumentRecordsModel<QuotationModel> {
 public:
  explicit QuotationListModel(QObject* parent = nullptr);

 protected:
  [[nodiscard]] QString describe(int row) const override;
};

class QuotationRowDelegate : public DocumentRecordDelegate<QuotationModel> {
 public:
  explicit QuotationRowDelegate(std::shared_ptr<const QuotationTableLook> table, QObject* parent = nullptr);

 protected:
  [[nodiscard]] int cardHeightOf(const QuotationModel& quotation) const override;
  void paintCardOf(QPainter& p, const QRect& rect, const QuotationModel& quotation,
                   const DocumentRowPaint& how) const override;
  [[nodiscard]] QString cardTipOf(const QuotationModel& quotation) const override;
};
