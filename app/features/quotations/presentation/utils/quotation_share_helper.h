#pragma once

// The export and share actions of a shown quotation: the document kit's share
// actions with the quotation's detail map for the PDF and its public link.

#include "features/document_kit/presentation/utils/document_share_helper.h"
#include "features/quotations/data/models/quotation_model.h"

#include "shared/widgets/bill_to_card.h"

#include <QVariantMap>

#include <functional>

using QuotationShareBase =
    DocumentShareHelperOf<DocumentKind::quotation, QuotationModel, &QuotationModel::quotationNumber>;

class QuotationShareHelper : public QuotationShareBase {
 public:
  using WorkingQuotation = Working;

  QuotationShareHelper(ProviderContainer& container, std::function<bool()> isSaved, WorkingQuotation working,
                       LoadingDialog& loadingDialog, QWidget* page);

  // The document detail map the PDF generator reads for a quotation.
  [[nodiscard]] static QVariantMap docDetails(const QuotationModel& quotation, const BillToDetails& customer);
};
