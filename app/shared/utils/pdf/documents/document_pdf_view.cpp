/*
 * Turns a loosely typed detail map into the typed view the page layout works from, and lists that
 * view's texts for the script scan. fromDetails reads the document's own fields and passes each
 * entry of "items" to documentViewLine, so both levels use the same pdfdoc readers. Fields read as
 * optional can stay none, which lets the layout tell a value that was not given from a zero. scan
 * works on the filled view, not on the map.
 */
#include "shared/utils/pdf/documents/document_pdf_view.h"

#include "shared/utils/pdf/documents/pdf_kind.h"
#include "shared/utils/pdf/documents/pdf_section_kit.h"

namespace {

std::optional<QString> documentViewText(const QVariantMap& m, const QString& key) {
  if (!pdfdoc::has(m, key)) return std::nullopt;
  return pdfdoc::textOf(m.value(key));
}

// The fallback key is read only when the first one yields no date, so a document holding both
// "issueDate" and "createdAt" gets the former.
std::optional<QDateTime> documentViewDate(const QVariantMap& m, const char* key, const char* fallbackKey) {
  if (auto v = pdfdoc::dateOf(m.value(QString::fromLatin1(key)))) return v;
  return pdfdoc::dateOf(m.value(QString::fromLatin1(fallbackKey)));
}

DocumentPdfLine documentViewLine(const QVariantMap& item) {
  using namespace pdfdoc;
  DocumentPdfLine line;
  line.title = textOf(item.value(QStringLiteral("title")));
  // Tests for the key itself, so a description that is present but null still becomes a value and
  // keeps its line in the table.
  if (item.contains(QStringLiteral("description")))
    line.description = textOf(item.value(QStringLiteral("description")));
  // "quantity" is read twice: the double goes into the sums, the text is what the table prints.
  line.quantity = number(item, QStringLiteral("quantity"));
  line.quantityText = textOf(item.value(QStringLiteral("quantity")));
  line.unitPrice = number(item, QStringLiteral("unitPrice"));
  line.total = optNumber(item, QStringLiteral("total"));
  line.discount = optNumber(item, QStringLiteral("discount"));
  line.discountType = documentViewText(item, QStringLiteral("discountType"));
  line.warrantyDuration = textOf(item.value(QStringLiteral("warrantyDuration")));
  for (const QVariant& e : listOf(item, QStringLiteral("serialNumbers"))) {
    const QVariantMap entry = e.toMap();
    // toMap gives an empty map for a value that is not a map, so such an entry ends here too
    // instead of passing as a unit without serials.
    if (!entry.contains(QStringLiteral("serials"))) {
      throw PdfInputError("Invalid value under \"serialNumbers\": an entry without \"serials\"");
    }
    QStringList serials;
    for (const QVariant& s : listOf(entry, QStringLiteral("serials"))) serials << textOf(s);
    line.serialNumbers << serials;
  }
  line.returnedQuantity = optNumber(item, QStringLiteral("returnedQuantity"));
  for (const QVariant& s : listOf(item, QStringLiteral("returnedSerials"))) line.returnedSerials << textOf(s);
  return line;
}

}  // namespace

DocumentPdfView DocumentPdfView::fromDetails(const QVariantMap& doc, const QString& numberKey) {
  using namespace pdfdoc;
  DocumentPdfView v;
  v.number = textOf(doc.value(numberKey));
  v.issueDate = documentViewDate(doc, "issueDate", "createdAt");
  v.dueDate = documentViewDate(doc, "dueDate", "expiryDate");
  const QVariant customerValue = doc.value(QStringLiteral("customerId"));
  // An unexpanded customer, such as a bare id string, is read as an empty map; the page then falls
  // back to its default client name and prints no contact lines.
  const QVariantMap customer =
      customerValue.metaType().id() == QMetaType::QVariantMap ? customerValue.toMap() : QVariantMap();
  v.customerName = documentViewText(customer, QStringLiteral("customerName"));
  v.customerEmail = textOf(customer.value(QStringLiteral("email")));
  v.customerPhone = textOf(customer.value(QStringLiteral("phone")));
  v.customerAddress = textOf(customer.value(QStringLiteral("address")));
  v.returnStatus = documentViewText(doc, QStringLiteral("returnStatus"));
  v.paymentMethod = documentViewText(doc, QStringLiteral("paymentMethod"));
  // The pdfdoc:: prefix is needed: inside this member function a plain "number" finds the view's
  // own QString field, which hides the function.
  v.paidAmount = pdfdoc::number(doc, QStringLiteral("paidAmount"));
  v.totalRefunded = optNumber(doc, QStringLiteral("totalRefunded"));
  v.balanceAmount = pdfdoc::number(doc, QStringLiteral("balanceAmount"));
  v.subtotal = pdfdoc::number(doc, QStringLiteral("subtotal"));
  v.discount = pdfdoc::number(doc, QStringLiteral("discount"));
  v.discountType = textOf(doc.value(QStringLiteral("discountType")));
  v.discountPercentage = pdfdoc::number(doc, QStringLiteral("discountPercentage"));
  v.serviceCharge = optNumber(doc, QStringLiteral("serviceCharge"));
  v.tax = optNumber(doc, QStringLiteral("tax"));
  v.grandTotal = pdfdoc::number(doc, QStringLiteral("grandTotal"));
  v.foreignCurrency = textOf(doc.value(QStringLiteral("foreignCurrency")));
  // Without a currency the rate stays none, and the layout then leaves the amounts unconverted.
  if (!v.foreignCurrency.isEmpty()) v.exchangeRate = optNumber(doc, QStringLiteral("exchangeRate"));
  v.foreignGrandTotal = optNumber(doc, QStringLiteral("foreignGrandTotal"));
  v.notes = documentViewText(doc, QStringLiteral("notes"));
  for (const QVariant& item : listOf(doc, QStringLiteral("items"))) v.lines << documentViewLine(item.toMap());
  return v;
}

// A text added to the view and printed has to be added here as well, or its script goes unnoticed.
// Absent optionals are skipped.
void DocumentPdfView::scan(ScriptScan& scripts) const {
  const auto optional = [&scripts](const std::optional<QString>& t) {
    if (t) scripts.scan(*t);
  };
  for (const QString& t : {number, customerEmail, customerPhone, customerAddress, discountType, foreignCurrency}) {
    scripts.scan(t);
  }
  for (const std::optional<QString>& t : {customerName, returnStatus, paymentMethod, notes}) optional(t);
  for (const DocumentPdfLine& line : lines) {
    // Checked once per line, so a long document stops early when the scan has nothing more to
    // learn.
    if (scripts.done()) return;
    for (const QString& t : {line.title, line.quantityText, line.warrantyDuration}) scripts.scan(t);
    optional(line.description);
    optional(line.discountType);
    for (const QStringList& unit : line.serialNumbers) {
      for (const QString& serial : unit) scripts.scan(serial);
    }
    for (const QString& serial : line.returnedSerials) scripts.scan(serial);
  }
}
