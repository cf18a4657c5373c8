#pragma once

// The export and share actions of a shown quotation, over the one document
// share core: the word "Quotation" and the file prefix "Quotation_", the
// quotation's detail map for the PDF, and its public link from the back end.
// Every action works on the working quotation: the quotation the page saved,
// else the one it was opened with, taken afresh each time.

#include "features/quotations/data/models/quotation_model.h"

#include "core/providers/provider.h"
#include "shared/widgets/bill_to_card.h"
#include "shared/widgets/document_share_core.h"

#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <optional>

class LoadingDialog;
class QWidget;

class QuotationShareHelper : public DocumentShareSource {
 public:
  using SavedTest = std::function<bool()>;
  using SavedQuotation = std::function<std::optional<QuotationModel>()>;
  using CustomerDetails = std::function<BillToDetails(const QuotationModel&)>;

  QuotationShareHelper(ProviderContainer& container, QuotationModel pageQuotation, SavedTest isSaved,
                       SavedQuotation savedQuotation, CustomerDetails customerDetails, LoadingDialog& loadingDialog,
                       QWidget* page);

  // Opens the sheet (not awaited); the chosen action runs once it has closed.
  void showActionsBottomSheet();
  [[nodiscard]] DocumentShareCore* core() const { return m_core; }

  [[nodiscard]] QuotationModel workingQuotation() const;
  // The document detail map the PDF generator reads for a quotation.
  [[nodiscard]] static QVariantMap docDetails(const QuotationModel& quotation, const BillToDetails& customer);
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
  QuotationModel m_pageQuotation;
  SavedTest m_isSaved;
  SavedQuotation m_savedQuotation;
  CustomerDetails m_customerDetails;
  QPointer<DocumentShareCore> m_core;
};
