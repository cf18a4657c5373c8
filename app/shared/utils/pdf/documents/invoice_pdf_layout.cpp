// The invoice and quotation pages: the worker side of generateOfflinePdf.

#include "core/services/time_sync_service.h"
#include "core/theme/theme_colors.h"
#include "core/utils/currency_utils.h"
#include "shared/utils/pdf/documents/offline_pdf_generator.h"
#include "shared/utils/pdf/documents/pdf_section_kit.h"
#include "shared/utils/pdf/pdf_document.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcPdfWorker, "kavori.pdf.worker")

using namespace pdfdoc;
using pdf::Cross;
using pdf::Main;
using pdf::NodePtr;

namespace {

struct Invoice {
  Page p;
  BusinessModel business;  // pdfSettings holds the document's settings
  PdfTemplateModel tpl;
  PdfSettingsModel settings;
  QVariantMap doc;  // converted copy
  QVariantList items;
  bool isInvoice = true;
  QString number;
  QString issueDate;
  std::optional<QDateTime> dueDate;
  double grossSum = 0, itemDiscountSum = 0;
  QImage logo, signature, watermark;
  Socials social;
};

// ---- header

NodePtr buildPdfHeader(const Invoice& d) {
  const Page& p = d.p;
  const QString layout = d.tpl.headerLayout;
  const bool right = layout == QLatin1String("right");
  const NodePtr number = d.settings.showDocBarcode
                             ? buildBarcodeBlock(p, d.number, d.number.isEmpty() ? QStringLiteral("N/A") : d.number,
                                                 right ? Cross::start : Cross::end)
                             : pdf::sized(0, 0);
  const Cross titleAlign = right ? Cross::start : Cross::end;
  const NodePtr title = pdf::column(
      {p.txt(d.isInvoice ? QStringLiteral("INVOICE") : QStringLiteral("QUOTATION"), 20, true, p.primary, true),
       p.gap(6), number},
      titleAlign);
  return buildPdfHeaderFrame(p, d.business, d.settings, d.social, d.logo, layout, title);
}

// ---- client and payment

QString returnText(const QVariantMap& doc) {
  return textOf(doc.value(QStringLiteral("returnStatus"))).toLower() == QLatin1String("fully_returned")
             ? QStringLiteral("Fully Returned")
             : QStringLiteral("Partially Returned");
}

bool hasReturn(const QVariantMap& doc) {
  return has(doc, QStringLiteral("returnStatus")) &&
         textOf(doc.value(QStringLiteral("returnStatus"))).toLower() != QLatin1String("none");
}

NodePtr buildPdfClientSection(const Invoice& d) {
  const Page& p = d.p;
  const QVariant customerValue = d.doc.value(QStringLiteral("customerId"));
  const QVariantMap customer =
      customerValue.metaType().id() == QMetaType::QVariantMap ? customerValue.toMap() : QVariantMap();
  const QString name = has(customer, QStringLiteral("customerName"))
                           ? textOf(customer.value(QStringLiteral("customerName")))
                           : QStringLiteral("Valued Client");
  std::vector<NodePtr> left{p.txt(QStringLiteral("BILLED TO:"), 9, true, p.primary, true), p.gap(3),
                            p.txt(name, 10, true, p.text)};
  for (const char* key : {"email", "phone", "address"}) {
    const QString value = textOf(customer.value(QString::fromLatin1(key)));
    if (value.trimmed().isEmpty()) continue;
    left.push_back(p.gap(2));
    left.push_back(p.txt(value, 8, false, p.text));
  }
  std::vector<NodePtr> labels, values;
  auto tableRow = [&](const QString& label, const NodePtr& value) {
    labels.push_back(pdf::box(p.txt(label, 8.5, true, p.text, true), QMarginsF(0, 0, 15 * p.s, 4 * p.s)));
    values.push_back(pdf::box(value, QMarginsF(0, 0, 0, 4 * p.s)));
  };
  tableRow(d.isInvoice ? QStringLiteral("Invoice No:") : QStringLiteral("Quotation No:"),
           p.txt(d.number.isEmpty() ? QStringLiteral("N/A") : d.number, 8.5, false, p.text));
  tableRow(QStringLiteral("Issue Date:"), p.txt(d.issueDate, 8.5, false, p.text));
  if (d.dueDate) {
    tableRow(d.isInvoice ? QStringLiteral("Due Date:") : QStringLiteral("Expiry Date:"),
             p.txt(localDate(*d.dueDate, "MMM dd, yyyy"), 8.5, false, p.text));
  }
  if (d.isInvoice && hasReturn(d.doc)) {
    tableRow(QStringLiteral("Return Status:"),
             p.txt(returnText(d.doc), 8.5, true, p.ink(ThemeColors::Palette::Vivid::kOrange600)));
  }
  const NodePtr table = pdf::row({pdf::column(labels), pdf::column(values)});
  return pdf::row({pdf::column(left), table}, Main::spaceBetween, Cross::start);
}

NodePtr buildPdfPaymentDetailsColumn(const Invoice& d) {
  const Page& p = d.p;
  std::vector<NodePtr> col;
  auto line = [&](const QString& label, const QString& value, bool bold, QColor labelColour, QColor valueColour) {
    col.push_back(pdf::row({p.txt(label, 7, bold, labelColour, true), p.txt(value, 7, bold, valueColour)}, Main::start,
                           Cross::center));
  };
  auto money = [&](double v) { return p.symbol + QStringLiteral(" ") + grouped(v); };
  if (d.isInvoice && d.settings.showPaymentInfo) {
    col.push_back(p.txt(QStringLiteral("PAYMENT DETAILS"), 8, true, p.primary, true));
    col.push_back(p.gap(3));
    const QString method = has(d.doc, QStringLiteral("paymentMethod"))
                               ? textOf(d.doc.value(QStringLiteral("paymentMethod")))
                               : QStringLiteral("N/A");
    line(QStringLiteral("Method: "), method, false, p.text, p.text);
    col.push_back(p.gap(2));
    line(QStringLiteral("Amount Paid: "), money(number(d.doc, QStringLiteral("paidAmount"))), false, p.text, p.text);
    if (const auto refunded = optNumber(d.doc, QStringLiteral("totalRefunded")); refunded && *refunded > 0) {
      col.push_back(p.gap(2));
      line(QStringLiteral("Total Refunded: "), money(*refunded), false, ThemeColors::Palette::Vivid::kRed600,
           p.ink(ThemeColors::Palette::Vivid::kRed600));
    }
    if (hasReturn(d.doc)) {
      col.push_back(p.gap(2));
      line(QStringLiteral("Return Status: "), returnText(d.doc), true, ThemeColors::Palette::Vivid::kOrange600,
           p.ink(ThemeColors::Palette::Vivid::kOrange600));
    }
    if (const double balance = number(d.doc, QStringLiteral("balanceAmount")); balance != 0) {
      col.push_back(p.gap(2));
      line(QStringLiteral("Balance Due: "), money(balance), true, p.primary, p.primary);
    }
    col.push_back(p.gap(10));
  }
  if (d.settings.showPaymentDetails && d.business.paymentDetails && !d.business.paymentDetails->isEmpty()) {
    col.push_back(p.txt(QStringLiteral("PAYMENT INSTRUCTIONS"), 8, true, p.primary, true));
    col.push_back(p.gap(3));
    pdf::TextStyle st = p.style(7, false, p.text, true);
    st.lineSpacing = 1.3;
    col.push_back(pdf::text(*d.business.paymentDetails, st));
    col.push_back(p.gap(10));
  }
  return pdf::withFlex(pdf::column(col), 6);
}

// ---- items

NodePtr buildPdfItemsTable(const Invoice& d) {
  const Page& p = d.p;
  const double shares[] = {1, 5, 2, 3, 3};
  auto cells = [&](std::vector<NodePtr> c) {
    for (size_t i = 0; i < c.size(); ++i) c[i] = pdf::withFlex(c[i], shares[i]);
    return pdf::row(c, Main::start, Cross::center);
  };
  auto head = [&](const QString& t, pdf::TextAlign a) { return p.txt(t, 9, true, p.tableHeaderText, true, a); };
  std::vector<NodePtr> rows;
  rows.push_back(pdf::box(cells({head(QStringLiteral("#"), pdf::TextAlign::left),
                                 head(QStringLiteral("Item Description"), pdf::TextAlign::left),
                                 head(QStringLiteral("Qty"), pdf::TextAlign::right),
                                 head(QStringLiteral("Unit Price"), pdf::TextAlign::right),
                                 head(QStringLiteral("Total Price"), pdf::TextAlign::right)}),
                          QMarginsF(8 * p.s, 6 * p.s, 8 * p.s, 6 * p.s), p.tableHeaderBg, {}, 0, 2));
  rows.push_back(pdf::rule(1 * p.s, p.fill(p.primary)));
  const QColor& red = ThemeColors::Palette::Vivid::kRed600;
  int index = 0;
  for (const QVariant& value : d.items) {
    ++index;
    const QVariantMap item = value.toMap();
    const double qty = number(item, QStringLiteral("quantity"));
    const double unit = number(item, QStringLiteral("unitPrice"));
    const double total = number(item, QStringLiteral("total"));
    std::vector<NodePtr> desc{p.txt(textOf(item.value(QStringLiteral("title"))), 9, true, p.text)};
    if (d.settings.showDescription && item.contains(QStringLiteral("description"))) {
      desc.push_back(
          p.txt(textOf(item.value(QStringLiteral("description"))), 8, false, ThemeColors::Palette::Vivid::kGrey600));
    }
    const QString warranty = textOf(item.value(QStringLiteral("warrantyDuration")));
    if (!warranty.trimmed().isEmpty()) {
      desc.push_back(p.txt(QStringLiteral("Warranty: ") + warranty, 8, true, p.primary, true));
    }
    if (d.isInvoice && d.settings.showSerialNumbers) {
      QStringList entries;
      for (const QVariant& e : listOf(item, QStringLiteral("serialNumbers"))) {
        const QVariantMap entry = e.toMap();
        if (!entry.contains(QStringLiteral("serials"))) {
          throw PdfInputError("Invalid value under \"serialNumbers\": an entry without \"serials\"");
        }
        QStringList serials;
        for (const QVariant& s : listOf(entry, QStringLiteral("serials"))) serials << textOf(s);
        entries << serials.join(QStringLiteral(" / "));
      }
      if (!entries.isEmpty()) {
        desc.push_back(
            p.txt(QStringLiteral("Serials: ") + entries.join(QStringLiteral(", ")), 8, true, p.primary, true));
      }
    }
    if (const auto returned = optNumber(item, QStringLiteral("returnedQuantity")); returned && *returned > 0) {
      desc.push_back(
          p.txt(QStringLiteral("Returned Qty: ") + QString::number(static_cast<qint64>(std::trunc(*returned))), 8, true,
                red));
    }
    QStringList returnedSerials;
    for (const QVariant& s : listOf(item, QStringLiteral("returnedSerials"))) returnedSerials << textOf(s);
    if (!returnedSerials.isEmpty()) {
      desc.push_back(
          p.txt(QStringLiteral("Returned Serials: ") + returnedSerials.join(QStringLiteral(" / ")), 8, true, red));
    }
    if (const auto discount = optNumber(item, QStringLiteral("discount")); discount && *discount > 0) {
      const bool fixed = textOf(item.value(QStringLiteral("discountType"))) == QLatin1String("fixed");
      const QString line = fixed ? QStringLiteral("Discount: -") + p.symbol + grouped(*discount)
                                 : QStringLiteral("Discount: -") + QString::number(*discount, 'f', 1) +
                                       QStringLiteral("% (-") + p.symbol + grouped(qty * unit - total) +
                                       QStringLiteral(")");
      desc.push_back(p.txt(line, 8, true, red));
    }
    const QVariant q = item.value(QStringLiteral("quantity"));
    const QString qtyText = textOf(q);
    rows.push_back(pdf::box(
        cells({p.txt(QString::number(index), 9, false, p.text), pdf::column(desc),
               p.txt(qtyText, 9, false, p.text, false, pdf::TextAlign::right),
               p.txt(p.symbol + QStringLiteral(" ") + grouped(unit), 9, false, p.text, false, pdf::TextAlign::right),
               p.txt(p.symbol + QStringLiteral(" ") + grouped(total), 9, false, p.text, false, pdf::TextAlign::right)}),
        QMarginsF(8, 5, 8, 5)));
    rows.push_back(pdf::rule(0.5 * p.s, p.fill(ThemeColors::Palette::Vivid::kGrey200)));
  }
  return pdf::flowColumn(rows);
}

// ---- totals

NodePtr buildPdfTotalsColumn(const Invoice& d) {
  const Page& p = d.p;
  std::vector<NodePtr> col;
  auto money = [&](double v) { return p.symbol + QStringLiteral(" ") + grouped(v); };
  auto line = [&](const QString& label, const QString& value, QColor colour, bool bold = false, double size = 9,
                  double gap = 20) {
    col.push_back(
        pdf::row({p.txt(label, size, bold, colour, true), pdf::hspacer(gap), p.txt(value, size, bold, colour)},
                 Main::end, Cross::center));
  };
  if (d.itemDiscountSum > 0.01) {
    line(QStringLiteral("Gross Subtotal: "), money(d.grossSum), p.text);
    if (d.settings.showUnitDiscount) {
      col.push_back(p.gap(5));
      line(QStringLiteral("Item Discounts: "), QStringLiteral("-") + money(d.itemDiscountSum),
           p.ink(ThemeColors::Palette::Vivid::kRed600));
    }
    col.push_back(p.gap(5));
  }
  line(QStringLiteral("Subtotal: "), money(number(d.doc, QStringLiteral("subtotal"))), p.text);
  const double discount = number(d.doc, QStringLiteral("discount"));
  if (d.settings.showDocumentDiscount && discount > 0) {
    col.push_back(p.gap(5));
    QString label = QStringLiteral("Discount: ");
    if (textOf(d.doc.value(QStringLiteral("discountType"))) == QLatin1String("percentage")) {
      QString pct = pointZero(number(d.doc, QStringLiteral("discountPercentage")));
      if (pct.endsWith(QLatin1String(".0"))) pct.chop(2);
      label = QStringLiteral("Discount (") + pct + QStringLiteral("%): ");
    }
    line(label, QStringLiteral("-") + money(discount), p.text);
  }
  if (const auto service = optNumber(d.doc, QStringLiteral("serviceCharge")); service && *service > 0.009) {
    col.push_back(p.gap(5));
    line(QStringLiteral("Service Charge: "), QStringLiteral("+") + money(*service), p.text);
  }
  if (const auto tax = optNumber(d.doc, QStringLiteral("tax")); d.settings.showTax && tax && *tax > 0.009) {
    col.push_back(p.gap(5));
    line(QStringLiteral("Tax Amount: "), QStringLiteral("+") + money(*tax), p.text);
  }
  col.push_back(p.gap(5));
  col.push_back(pdf::row({pdf::bar(150 * p.s, 1 * p.s, p.fill(p.secondary))}, Main::end));
  col.push_back(p.gap(5));
  line(QStringLiteral("Grand Total: "), money(number(d.doc, QStringLiteral("grandTotal"))), p.primary, true, 12, 10);
  const QString foreign = textOf(d.doc.value(QStringLiteral("foreignCurrency")));
  if (!foreign.isEmpty() && p.symbol == CurrencyUtils::getSymbol(d.business.currency) &&
      has(d.doc, QStringLiteral("foreignGrandTotal"))) {
    col.push_back(p.gap(5));
    line(QStringLiteral("Billing Total (") + foreign + QStringLiteral("): "),
         CurrencyUtils::getSymbol(foreign) + QStringLiteral(" ") +
             grouped(number(d.doc, QStringLiteral("foreignGrandTotal"))),
         p.primary, true, 10, 10);
  }
  if (d.isInvoice) {
    if (const auto refunded = optNumber(d.doc, QStringLiteral("totalRefunded")); refunded && *refunded > 0) {
      col.push_back(p.gap(5));
      col.push_back(pdf::row(
          {p.txt(QStringLiteral("Total Refunded: "), 9, false, p.text, true), pdf::hspacer(20),
           p.txt(QStringLiteral("-") + money(*refunded), 9, false, p.ink(ThemeColors::Palette::Vivid::kRed600))},
          Main::end, Cross::center));
    }
    if (const double balance = number(d.doc, QStringLiteral("balanceAmount")); balance != 0) {
      col.push_back(p.gap(5));
      const QColor c =
          p.ink(balance > 0 ? ThemeColors::Palette::Vivid::kAmber700 : ThemeColors::Palette::Vivid::kGreen600);
      col.push_back(pdf::row({p.txt(QStringLiteral("Balance Due: "), 9, true, p.text, true), pdf::hspacer(20),
                              p.txt(money(balance), 9, true, c)},
                             Main::end, Cross::center));
    }
  }
  return pdf::withFlex(pdf::column(col, Cross::stretch), 5);
}

// ---- conversion

void convert(Invoice& d, double rate) {
  for (const char* key : {"subtotal", "tax", "serviceCharge", "discount", "grandTotal"}) {
    d.doc.insert(QString::fromLatin1(key), number(d.doc, QString::fromLatin1(key)) / rate);
  }
  for (const char* key : {"paidAmount", "totalRefunded", "balanceAmount"}) {
    if (d.doc.contains(QString::fromLatin1(key))) {
      d.doc.insert(QString::fromLatin1(key), number(d.doc, QString::fromLatin1(key)) / rate);
    }
  }
  QVariantList converted;
  for (const QVariant& value : d.items) {
    QVariantMap item = value.toMap();
    const double qty = number(item, QStringLiteral("quantity"));
    const double unit = number(item, QStringLiteral("unitPrice")) / rate;
    item.insert(QStringLiteral("unitPrice"), unit);
    const QString type = has(item, QStringLiteral("discountType")) ? textOf(item.value(QStringLiteral("discountType")))
                                                                   : QStringLiteral("percentage");
    double total = 0;
    if (type == QLatin1String("fixed")) {
      const double discount = number(item, QStringLiteral("discount")) / rate;
      item.insert(QStringLiteral("discount"), discount);
      total = qty * unit - discount;
    } else {
      total = qty * unit * (100 - number(item, QStringLiteral("discount"))) / 100;
    }
    if (total < 0 && unit >= 0) total = 0;
    item.insert(QStringLiteral("total"), round2(total));
    converted.append(item);
  }
  d.items = converted;
}

std::optional<PdfTemplateModel> templateOf(const std::optional<QJsonObject>& json) {
  if (!json) return std::nullopt;
  return PdfTemplateModel::fromJson(*json);
}

}  // namespace

QByteArray OfflinePdfGenerator::buildPdfSync(const InvoicePdfRequest& request) {
  QElapsedTimer clock;
  clock.start();
  qCDebug(lcPdfWorker).noquote() << "⏱️ [PdfWorker] START: 0ms";
  Invoice d;
  d.doc = request.docDetails;
  BusinessModel business = BusinessModel::fromJson(request.businessJson);
  if (auto t = templateOf(request.pdfTemplateJson)) business.pdfTemplate = t;
  if (auto t = templateOf(request.invoicePdfTemplateJson)) business.invoicePdfTemplate = t;
  if (auto t = templateOf(request.quotationPdfTemplateJson)) business.quotationPdfTemplate = t;
  if (auto t = templateOf(request.repairPdfTemplateJson)) business.repairPdfTemplate = t;
  if (auto t = templateOf(request.bookingPdfTemplateJson)) business.bookingPdfTemplate = t;
  d.settings = resolveActivePdfSettings(business, d.doc);
  BusinessModel::Changes changes;
  changes.pdfSettings = d.settings;
  d.business = business.copyWith(changes);
  d.tpl = resolveActiveTemplate(d.business, d.doc);
  qCDebug(lcPdfWorker).noquote() << "⏱️ [PdfWorker] DESERIALIZE:" << clock.elapsed() << "ms";

  Page& p = d.p;
  chooseColours(p, d.tpl, d.settings.prePrintedMode);
  chooseFonts(p, request.fonts, d.tpl);
  p.s = d.settings.pageSize == QLatin1String("A5") ? 0.72 : 1.0;

  d.isInvoice = d.doc.contains(QStringLiteral("invoiceNumber"));
  d.number = textOf(d.doc.value(d.isInvoice ? QStringLiteral("invoiceNumber") : QStringLiteral("quotationNumber")));
  if (d.number.isEmpty()) d.number = QStringLiteral("N/A");
  auto firstDate = [&](const char* a, const char* b) {
    auto v = dateOf(d.doc.value(QString::fromLatin1(a)));
    return v ? v : dateOf(d.doc.value(QString::fromLatin1(b)));
  };
  const auto issued = firstDate("issueDate", "createdAt");
  d.issueDate = localDate(issued ? *issued : TimeSyncService::instance().nowLocal(), "MMM dd, yyyy hh:mm a");
  d.dueDate = firstDate("dueDate", "expiryDate");
  d.items = listOf(d.doc, QStringLiteral("items"));

  const QString foreign = textOf(d.doc.value(QStringLiteral("foreignCurrency")));
  std::optional<double> rate;
  if (!foreign.isEmpty()) rate = optNumber(d.doc, QStringLiteral("exchangeRate"));
  const bool converted = rate && *rate > 0;
  if (converted) convert(d, *rate);
  p.symbol = CurrencyUtils::getSymbol(converted ? foreign : d.business.currency);
  for (const QVariant& value : d.items) {
    const QVariantMap item = value.toMap();
    const double gross = number(item, QStringLiteral("quantity")) * number(item, QStringLiteral("unitPrice"));
    d.grossSum += gross;
    d.itemDiscountSum += gross - optNumber(item, QStringLiteral("total")).value_or(gross);
  }
  d.logo = decode(request.logoBytes);
  d.signature = decode(request.signatureBytes);
  d.watermark = decode(request.watermarkBytes);
  QMap<QString, QImage> icons;
  for (auto it = request.socialIconBytes.cbegin(); it != request.socialIconBytes.cend(); ++it) {
    icons.insert(it.key(), decode(it.value()));
  }
  d.social = socials(d.business, d.settings, icons);

  pdf::Document document;
  document.pageSize = QPageSize(p.s < 1 ? QPageSize::A5 : QPageSize::A4);
  const double margin = 50 * p.s;
  document.margins = QMarginsF(margin, margin, margin, margin);
  document.title = (d.isInvoice ? QStringLiteral("Invoice ") : QStringLiteral("Quotation ")) + d.number;
  document.author = d.business.businessName;
  document.creator = QStringLiteral("Kavori App");

  auto& body = document.body;
  body.push_back(buildPdfHeader(d));
  body.push_back(p.gap(20));
  body.push_back(buildPdfClientSection(d));
  body.push_back(p.gap(25));
  body.push_back(buildPdfItemsTable(d));
  body.push_back(p.gap(20));
  body.push_back(
      pdf::row({buildPdfPaymentDetailsColumn(d), p.hgap(20), buildPdfTotalsColumn(d)}, Main::start, Cross::start));
  const QString notes = textOf(d.doc.value(QStringLiteral("notes")));
  if (d.settings.showNotes && has(d.doc, QStringLiteral("notes")) && !notes.trimmed().isEmpty()) {
    body.push_back(p.gap(20));
    body.push_back(pdf::column(
        {p.txt(QStringLiteral("Notes / Remarks:"), 10, true, p.primary), p.gap(4), p.txt(notes, 9, false, p.text)},
        Cross::stretch));
  }
  if (!d.settings.prePrintedMode && d.settings.showTermsConditions && d.business.termsAndConditions &&
      !d.business.termsAndConditions->trimmed().isEmpty()) {
    if (d.settings.showTermsOnSeparatePage) body.push_back(pdf::pageBreak());
    body.push_back(p.gap(20));
    body.push_back(p.txt(QStringLiteral("Terms & Conditions"), 12, true, p.primary));
    body.push_back(pdf::rule(1 * p.s, p.secondary));
    body.push_back(p.gap(10));
    pdf::TextStyle st = p.style(9, false, p.text);
    st.extraLineSpacing = 2;
    body.push_back(pdf::text(*d.business.termsAndConditions, st));
  }
  const PdfSettingsModel& s = d.settings;
  const bool companyShown = !s.prePrintedMode && s.showCompanyDetails &&
                            (s.showCompanyName || s.showCompanyRegistration || s.showCompanyTaxNumber ||
                             s.showCompanyAddress || s.showCompanyEmail || anySocialShown(d.social));
  if (companyShown) body.push_back(buildCompanyBlock(p, d.business, s, d.social));

  const QImage signature = s.showSignature ? d.signature : QImage();
  const Page page = p;
  document.footer = [page, signature](int number, int count) {
    return pdf::column(
        {pdf::row({buildPdfSignatureColumn(QStringLiteral("Customer Signature"), QImage(), page.pre, page.s, page),
                   buildPdfSignatureColumn(QStringLiteral("Authorized Signature"), signature, page.pre, page.s, page)},
                  Main::spaceBetween),
         page.gap(6), pdf::rule(0.5 * page.s, page.fill(ThemeColors::Palette::Vivid::kGrey300)), page.gap(4),
         buildPdfBrandFooter(number, count, page.pre, page.s, page)},
        Cross::center);
  };
  if (!d.watermark.isNull() && !s.prePrintedMode) {
    const QImage watermark = d.watermark;
    const double width = s.backgroundLogoSize * 0.6 * p.s;
    const double opacity = s.backgroundLogoOpacity;
    document.background = [watermark, width, opacity](QPainter& painter, const QRectF& rect, int, int) {
      paintWatermark(painter, rect, watermark, width, opacity);
    };
  }
  qCDebug(lcPdfWorker).noquote() << "⏱️ [PdfWorker] LAYOUT COMPLETE:" << clock.elapsed() << "ms";
  QByteArray bytes = pdf::render(document);
  qCDebug(lcPdfWorker).noquote() << "⏱️ [PdfWorker] DONE:" << clock.elapsed() << "ms";
  return bytes;
}
