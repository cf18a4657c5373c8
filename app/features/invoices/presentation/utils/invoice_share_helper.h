#pragma once

// The export and share actions of a shown invoice: the document kit's share
// actions with the invoice's detail map for the PDF and its public link.

#include "features/document_kit/presentation/utils/document_share_helper.h"
#include "features/invoices/data/models/invoice_model.h"

#include "shared/widgets/bill_to_card.h"

#include <QDateTime>
#include <QVariantMap>

#include <functional>

using InvoiceShareBase = DocumentShareHelperOf<DocumentKind::invoice, InvoiceModel, &InvoiceModel::invoiceNumber>;

class InvoiceShareHelper : public InvoiceShareBase {
 public:
  using WorkingInvoice = Working;

  InvoiceShareHelper(ProviderContainer& container, std::function<bool()> isSaved, WorkingInvoice working,
                     LoadingDialog& loadingDialog, QWidget* page);

  // The document detail map the PDF generator reads for an invoice.
  [[nodiscard]] static QVariantMap docDetails(const InvoiceModel& invoice, const BillToDetails& customer,
                                              const QDateTime& now);
};
