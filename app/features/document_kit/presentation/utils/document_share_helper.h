#pragma once

// The export and share actions of a shown document, for every kind, over the
// one document share core: the kind's word and file prefix, the working
// document's detail map for the PDF, and its public link from the back end.
// Every action works on the working document the kind gives (the one the page
// saved, else the one it was opened with), taken afresh each time.

#include "core/providers/provider.h"
#include "shared/models/document_kind_spec.h"
#include "shared/widgets/document_share_core.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariantMap>

#include <functional>

class LoadingDialog;
class QWidget;

// What the kind's page gives the actions.
struct DocumentShareParts {
  std::function<bool()> isSaved;
  // The working document as the actions name it (id, number, customer).
  std::function<ShareDocument()> document;
  // The working document's detail map for the PDF layout.
  std::function<QVariantMap()> pdfDetails;
  // The working document's public link, by its id.
  std::function<QCoro::Task<QString>(QString)> shareLink;
};

class DocumentShareHelper : public DocumentShareSource {
 public:
  DocumentShareHelper(ProviderContainer& container, const DocumentKindSpec& spec, DocumentShareParts parts,
                      LoadingDialog& loadingDialog, QWidget* page);

  // Opens the sheet (not awaited); the chosen action runs once it has closed.
  void showActionsBottomSheet();
  [[nodiscard]] DocumentShareCore* core() const { return m_core; }

  // The kind's word and file prefix ("Invoice", "Invoice_").
  [[nodiscard]] static ShareWording wording(const DocumentKindSpec& spec);

  // DocumentShareSource
  [[nodiscard]] bool isSaved() const override;
  [[nodiscard]] ShareDocument workingDocument() const override;
  [[nodiscard]] std::optional<ShareBusiness> business() const override;
  QCoro::Task<QByteArray> buildPdf(QString pageSize) override;
  QCoro::Task<QString> shareLink(QString id) override;

 private:
  ProviderContainer& m_container;
  const DocumentKindSpec& m_spec;
  DocumentShareParts m_parts;
  QPointer<DocumentShareCore> m_core;
};
