#pragma once

// The export and share actions of a shown invoice, over the one document share
// core: the word "Invoice" and the file prefix "Invoice_", the invoice's detail
// map for the PDF, and its public link from the back end. Every action works on
// the working invoice: the invoice the page saved, else the one it was opened
// with, taken afresh each time.

#include "features/invoices/data/models/invoice_model.h"

#include "core/providers/provider.h"
#include "shared/widgets/bill_to_card.h"
#include "shared/widgets/document_share_core.h"

#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <optional>

class LoadingDialog;
class QWidget;

class InvoiceShareHelper : public DocumentShareSource {
 public:
  using SavedTest = std::function<bool()>;
  using SavedInvoice = std::function<std::optional<InvoiceModel>()>;
  using CustomerDetails = std::function<BillToDetails(const InvoiceModel&)>;

  InvoiceShareHelper(ProviderContainer& container, InvoiceModel pageInvoice, SavedTest isSaved,
                     SavedInvoice savedInvoice, CustomerDetails customerDetails, LoadingDialog& loadingDialog,
                     QWidget* page);

  // Opens the sheet (not awaited); the chosen action runs once it has closed.
  void showActionsBottomSheet();
  [[nodiscard]] DocumentShareCore* core() const { return m_core; }

  [[nodiscard]] InvoiceModel workingInvoice() const;
  // The document detail map the PDF generator reads for an invoice.
  [[nodiscard]] static QVariantMap docDetails(const InvoiceModel& invoice, const BillToDetails& customer,
                                              const QDateTime& now);
  [[nodiscard]] static ShareWording wording();
  [[nodiscard]] static QString buildShareMessage(const QString& customerName, const QString& link);

  // DocumentShareSource
  [[nodiscard]] bool isSaved() const override;
  [[nodiscard]] ShareDocument workingDocument() const override;
  [[nodiscard]] std::optional<ShareBusiness> business() const override;
  QCoro::Task<QByteArray> buildPdf(QString pageSize) override;
  QCoro::Task<QString> shareLink(QString id) override;

 private:
  ProviderContainer& m_container;
  InvoiceModel m_pageInvoice;
  SavedTest m_isSaved;
  SavedInvoice m_savedInvoice;
  CustomerDetails m_customerDetails;
  QPointer<DocumentShareCore> m_core;
};
