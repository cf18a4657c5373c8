/*
 * Answers the share core's questions about the shown document: whether it is saved, what it is
 * called, its PDF bytes and its link. The answers come from the functions in the parts, called
 * again for each request, and from the business profile held at that moment. For a PDF, the detail
 * map built from the lines and the customer is turned into a view and drawn by the offline
 * generator in the layout that matches the kind.
 */
#include "features/document_kit/presentation/utils/document_share_helper.h"

#include "features/business/presentation/providers/business_provider.h"

#include "core/providers/detached_task.h"
#include "shared/utils/pdf/documents/document_pdf_view.h"
#include "shared/utils/pdf/documents/offline_pdf_generator.h"
#include "shared/utils/pdf/documents/pdf_kind.h"

#include <QVariantList>

#include <stdexcept>

namespace {

// The registry's document kind of the kind description's PDF kind.
const PdfKind<DocumentPdfView>& documentShareKindOf(const DocumentKindSpec& spec) {
  // The names are compared by content, not by pointer. A kind whose PDF name matches neither
  // layout throws, so a new document kind needs its layout listed here.
  for (const PdfKind<DocumentPdfView>* kind : {&PdfKinds::invoice, &PdfKinds::quotation}) {
    if (QLatin1String(kind->name) == QLatin1String(spec.pdfKind)) return *kind;
  }
  throw std::logic_error("No document PDF layout for this kind");
}

}  // namespace

DocumentShareHelper::DocumentShareHelper(ProviderContainer& container, const DocumentKindSpec& spec,
                                         DocumentShareParts parts, LoadingDialog& loadingDialog, QWidget* page)
    : m_container(container),
      m_spec(spec),
      m_parts(std::move(parts)),
      m_core(new DocumentShareCore(container, wording(spec), *this, loadingDialog, page)) {}

ShareWording DocumentShareHelper::wording(const DocumentKindSpec& spec) {
  return ShareWording(QString::fromLatin1(spec.singular), QString::fromLatin1(spec.singular) + QLatin1Char('_'));
}

void DocumentShareHelper::showActionsBottomSheet() {
  // The core is handed over as a QPointer, which turns null if the core is destroyed while the
  // detached sheet is still open.
  runDetached(DocumentShareCore::showActionsBottomSheet(m_core), "DocumentShareHelper.sheet");
}

// A missing function counts as not saved. The other parts are called without this check, and an
// empty std::function would throw there.
bool DocumentShareHelper::isSaved() const { return m_parts.isSaved && m_parts.isSaved(); }

ShareDocument DocumentShareHelper::workingDocument() const { return m_parts.document(); }

std::optional<ShareBusiness> DocumentShareHelper::business() const {
  const BusinessState& state = m_container.read(businessProvider).state();
  if (!state.business) return std::nullopt;
  return ShareBusiness{state.business->businessName, state.business->pdfSettings.pageSize};
}

QCoro::Task<QByteArray> DocumentShareHelper::buildPdf(QString pageSize) {
  // Everything is taken now: the task holds values and the generator of the run.
  const BusinessState& state = m_container.read(businessProvider).state();
  // This is a plain function that returns the generator's task, not a coroutine, so this throw and
  // the one for an unknown kind happen during the call itself, before a task exists.
  if (!state.business) throw std::runtime_error("No active business profile loaded.");
  const QVariantMap details = m_parts.pdfDetails();
  const PdfKind<DocumentPdfView>& kind = documentShareKindOf(m_spec);
  // The chosen size goes into the kind's own settings when the profile has
  // them, else into the general ones; the stored profile is not changed.
  const BusinessModel sized = kind.withPageSize(*state.business, pageSize);
  // The last argument is the key under which the details hold the number: a kind id of "invoice"
  // gives "invoiceNumber".
  return m_container.read(offlinePdfGeneratorProvider)
      .generate(kind, sized,
                DocumentPdfView::fromDetails(details, QString::fromLatin1(m_spec.id) + QStringLiteral("Number")));
}

QCoro::Task<QString> DocumentShareHelper::shareLink(QString id) { return m_parts.shareLink(std::move(id)); }

// An absent text becomes an invalid QVariant, so its key stays in the map and differs from a text
// that is present but empty.
QVariant DocumentShareHelper::textOrNone(const std::optional<QString>& text) {
  return text ? QVariant(*text) : QVariant();
}

QVariantMap DocumentShareHelper::linesAndCustomer(const QList<DocumentItemModel>& items, const BillToDetails& customer,
                                                  bool withUnits) {
  QVariantList lines;
  for (const DocumentItemModel& line : items) {
    QVariantMap shown{{QStringLiteral("title"), line.title},
                      {QStringLiteral("description"), textOrNone(line.description)},
                      {QStringLiteral("quantity"), line.quantity},
                      {QStringLiteral("unitPrice"), line.unitPrice},
                      {QStringLiteral("discount"), line.discount},
                      {QStringLiteral("discountType"), line.discountType},
                      {QStringLiteral("total"), line.totalPrice()},
                      {QStringLiteral("serialNumbers"), QVariant()},
                      {QStringLiteral("warrantyDuration"), line.warrantyDuration}};
    // With units, insert() replaces the empty "serialNumbers" value set above by one map per
    // serial entry, and the two returned keys are added. Without units those two keys are absent
    // from the line.
    if (withUnits) {
      QVariantList serials;
      for (const GrnSerialEntry& unit : line.serialNumbers) {
        serials << QVariantMap{{QStringLiteral("serials"), unit.serials}};
      }
      shown.insert(QStringLiteral("serialNumbers"), serials);
      shown.insert(QStringLiteral("returnedQuantity"), line.returnedQuantity);
      shown.insert(QStringLiteral("returnedSerials"), line.returnedSerials);
    }
    lines << shown;
  }
  QVariantMap d;
  d.insert(QStringLiteral("items"), lines);
  // Under "customerId" the map carries the whole customer block, not an id.
  d.insert(QStringLiteral("customerId"), QVariantMap{{QStringLiteral("customerName"), customer.customerName},
                                                     {QStringLiteral("email"), customer.email},
                                                     {QStringLiteral("phone"), customer.phone},
                                                     {QStringLiteral("address"), customer.address}});
  return d;
}
