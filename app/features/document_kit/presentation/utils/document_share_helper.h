#pragma once

// The export and share actions of a shown document, for every kind, over the
// one document share core: the kind's word and file prefix, the working
// document's detail map for the PDF, and its public link from the back end.
// Every action works on the working document the kind gives (the one the page
// saved, else the one it was opened with), taken afresh each time.

#include "core/providers/provider.h"
#include "shared/models/document_item_model.h"
#include "shared/models/document_kind_spec.h"
#include "shared/widgets/bill_to_card.h"
#include "shared/widgets/document_share_core.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <optional>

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

namespace DocumentShare {

// The parts over a kind's record: `working` gives the record the actions work
// on with its customer block, `details` its PDF map and `link` its public link.
template <class Record, QString Record::*Number>
DocumentShareParts partsOf(std::function<bool()> isSaved, std::function<std::pair<Record, BillToDetails>()> working,
                           std::function<QVariantMap(const Record&, const BillToDetails&)> details,
                           std::function<QCoro::Task<QString>(QString)> link) {
  DocumentShareParts parts;
  parts.isSaved = std::move(isSaved);
  parts.document = [working] {
    const auto [record, customer] = working();
    return ShareDocument{record.id, record.*Number, customer.customerName, customer.phone, customer.whatsAppNumber};
  };
  parts.pdfDetails = [working, details] {
    const auto [record, customer] = working();
    return details(record, customer);
  };
  parts.shareLink = std::move(link);
  return parts;
}

}  // namespace DocumentShare

class DocumentShareHelper : public DocumentShareSource {
 public:
  DocumentShareHelper(ProviderContainer& container, const DocumentKindSpec& spec, DocumentShareParts parts,
                      LoadingDialog& loadingDialog, QWidget* page);

  // Opens the sheet (not awaited); the chosen action runs once it has closed.
  void showActionsBottomSheet();
  [[nodiscard]] DocumentShareCore* core() const { return m_core; }

  // The kind's word and file prefix ("Invoice", "Invoice_").
  [[nodiscard]] static ShareWording wording(const DocumentKindSpec& spec);

  // The keys of the PDF detail map every priced kind has: the lines (each with
  // its serial units and what was returned of it when `withUnits`), the totals
  // and pricing, the notes, the billing currency and the customer block.
  template <class Document>
  [[nodiscard]] static QVariantMap commonDetails(const Document& doc, const BillToDetails& customer, bool withUnits) {
    QVariantMap d = linesAndCustomer(doc.items, customer, withUnits);
    d.insert(QStringLiteral("subtotal"), doc.subtotal);
    d.insert(QStringLiteral("tax"), doc.taxAmount);
    d.insert(QStringLiteral("serviceCharge"), doc.serviceCharge);
    d.insert(QStringLiteral("discount"), doc.discount);
    d.insert(QStringLiteral("discountType"), doc.discountType);
    d.insert(QStringLiteral("discountPercentage"), doc.discountPercentage);
    d.insert(QStringLiteral("grandTotal"), doc.grandTotal);
    d.insert(QStringLiteral("notes"), textOrNone(doc.notes));
    d.insert(QStringLiteral("foreignCurrency"), textOrNone(doc.foreignCurrency));
    d.insert(QStringLiteral("exchangeRate"), doc.exchangeRate ? QVariant(*doc.exchangeRate) : QVariant());
    d.insert(QStringLiteral("foreignGrandTotal"),
             doc.foreignGrandTotal ? QVariant(*doc.foreignGrandTotal) : QVariant());
    return d;
  }
  [[nodiscard]] static QVariant textOrNone(const std::optional<QString>& text);

  // DocumentShareSource
  [[nodiscard]] bool isSaved() const override;
  [[nodiscard]] ShareDocument workingDocument() const override;
  [[nodiscard]] std::optional<ShareBusiness> business() const override;
  QCoro::Task<QByteArray> buildPdf(QString pageSize) override;
  QCoro::Task<QString> shareLink(QString id) override;

 private:
  [[nodiscard]] static QVariantMap linesAndCustomer(const QList<DocumentItemModel>& items,
                                                    const BillToDetails& customer, bool withUnits);

  ProviderContainer& m_container;
  const DocumentKindSpec& m_spec;
  DocumentShareParts m_parts;
  QPointer<DocumentShareCore> m_core;
};

// The share actions of one kind over its record (its number under `Number`):
// the kind's wording, and the parts from the record the actions work on
// (`working`: the saved one, else the page's, with its customer block), its
// PDF map (`details`) and its public link (`link`).
template <DocumentKind Kind, class Record, QString Record::*Number>
class DocumentShareHelperOf : public DocumentShareHelper {
 public:
  using Working = std::function<std::pair<Record, BillToDetails>()>;

  [[nodiscard]] static ShareWording wording() { return DocumentShareHelper::wording(documentKindSpec(Kind)); }
  [[nodiscard]] static QString buildShareMessage(const QString& customerName, const QString& link) {
    return wording().shareMessage(customerName, link);
  }

 protected:
  DocumentShareHelperOf(ProviderContainer& container, std::function<bool()> isSaved, Working working,
                        std::function<QVariantMap(const Record&, const BillToDetails&)> details,
                        std::function<QCoro::Task<QString>(QString)> link, LoadingDialog& loadingDialog, QWidget* page)
      : DocumentShareHelper(container, documentKindSpec(Kind),
                            DocumentShare::partsOf<Record, Number>(std::move(isSaved), std::move(working),
                                                                   std::move(details), std::move(link)),
                            loadingDialog, page) {}
};
