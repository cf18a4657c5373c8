// The invoice, quotation and repair-receipt PDFs, generated end to end through
// the document generator and read back with the PDF tools.

#include "features/repairs/data/models/repair_model.h"

#include "core/providers/sign_out_notice.h"
#include "shared/utils/pdf/documents/document_pdf_view.h"
#include "shared/utils/pdf/documents/offline_pdf_generator.h"
#include "shared/utils/pdf/pdf_test_tools.h"
#include "support/task_result.h"
#include "support/test_backend.h"

#include <QBuffer>
#include <QCoroTask>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Feeds invoice and quotation maps and repair models to the generator and inspects the resulting
// files for text, page size, fonts, barcodes and word positions. The helpers first build a
// business and a document, then wait for the PDF and save it, and the tests pass the saved path to
// the PDF tools. An invoice or quotation goes in as a detail map whose keys decide its kind, while
// a repair job goes in as a model with its page size given separately. Layout is mostly checked
// through ratios between A4 and A5, where A5 is drawn at 0.72 of the A4 measures.
const QString kSinhalaName = QString::fromUtf8("\u0DC1\u0DCA\u200D\u0DBB\u0DD3 \u0DBD\u0D82\u0D9A\u0DCF");
const QString kTamilName = QString::fromUtf8("\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD\u0BA8\u0BBE\u0B9F\u0BC1");

// The callback edits the shared pdfSettings after the other fields are filled in. It is tested
// before the call because an empty std::function throws when called.
BusinessModel business(std::function<void(PdfSettingsModel&)> change = {}) {
  BusinessModel b;
  b.businessName = QStringLiteral("Acme Stores");
  b.email = QStringLiteral("hello@acme.lk");
  b.phone = QStringLiteral("0771234567");
  b.address = QStringLiteral("12 Main Street");
  b.city = QStringLiteral("Colombo");
  b.registrationNumber = QStringLiteral("PV-123");
  b.termsAndConditions = QStringLiteral("Goods once sold are not returned.");
  b.paymentDetails = QStringLiteral("Bank: BOC 1234");
  if (change) change(b.pdfSettings);
  return b;
}

// The quantity stays a QVariant so that its type reaches the generator: 2 prints as "2" but 2.0 as
// "2.0". The total is taken as given and not computed from the other values.
QVariantMap item(const QString& title, QVariant qty, double unit, double total) {
  return {{QStringLiteral("title"), title},
          {QStringLiteral("quantity"), qty},
          {QStringLiteral("unitPrice"), unit},
          {QStringLiteral("total"), total}};
}

// Each line is 2 x 100 = 200, so the default three lines give a subtotal, grand total and balance
// of 600. With 0 lines the list is empty, for tests that put in items of their own.
QVariantMap invoice(int lines = 3) {
  QVariantList items;
  for (int i = 1; i <= lines; ++i) items << item(QStringLiteral("Line item %1").arg(i), 2.0, 100, 200);
  return {
      {QStringLiteral("invoiceNumber"), QStringLiteral("INV-0042")},
      {QStringLiteral("issueDate"), QStringLiteral("2025-03-05T08:30:00Z")},
      {QStringLiteral("items"), items},
      {QStringLiteral("subtotal"), 200.0 * lines},
      {QStringLiteral("grandTotal"), 200.0 * lines},
      {QStringLiteral("paidAmount"), 0.0},
      {QStringLiteral("balanceAmount"), 200.0 * lines},
      {QStringLiteral("notes"), QStringLiteral("Deliver before noon")},
      {QStringLiteral("customerId"), QVariantMap{{QStringLiteral("customerName"), QStringLiteral("Nimal Perera")}}}};
}

// The invoice or quotation of a detail map, as the share pages make it.
QCoro::Task<QByteArray> generated(OfflinePdfGenerator& g, BusinessModel b, QVariantMap doc) {
  // The kind is bound by reference because the next statement compares its address with
  // PdfKinds::invoice to tell which number key to read. A copy would never compare equal, and
  // every document would be read as a quotation.
  const PdfKind<DocumentPdfView>& kind = PdfKinds::documentOfDetails(doc);
  const DocumentPdfView view = DocumentPdfView::fromDetails(
      doc, &kind == &PdfKinds::invoice ? QStringLiteral("invoiceNumber") : QStringLiteral("quotationNumber"));
  // The business, the map and the view live in the coroutine's frame, so they last until the
  // awaited generation ends. The generator is held by reference and must outlive the task.
  co_return co_await g.generate(kind, b, view);
}

// Blocks until the task has finished. The failure test runs generated itself, because it needs the
// error as a value.
QByteArray generate(OfflinePdfGenerator& g, const BusinessModel& b, const QVariantMap& doc) {
  return QCoro::waitFor(generated(g, b, doc));
}

// withPageSize supplies the business settings with the wanted size, so a repair's size comes from
// the argument and callers need not set pageSize themselves.
QByteArray repairPdf(OfflinePdfGenerator& g, const BusinessModel& b, const RepairModel& job, const QString& size) {
  return QCoro::waitFor(g.generate(PdfKinds::repair, PdfKinds::repair.withPageSize(b, size), job));
}

// With keep set, the first page is also rasterised at 80 dpi and kept as an image under the same
// name, with .png in place of .pdf.
QString save(const QByteArray& bytes, const QString& name, bool keep = false) {
  const QString path = pdftest::save(bytes, name);
  if (keep) {
    QString png;
    pdftest::raster(path, 1, 80, &png);
    pdftest::keepArtifact(png, QString(name).replace(QLatin1String(".pdf"), QLatin1String(".png")));
  }
  return path;
}

// The height of the first word's box (in points) on the page.
double wordHeight(const QString& pdf, const QString& word, int page = 1) {
  // With -bbox, pdftotext writes each word as an element carrying its box. The pattern needs the
  // whole word between ">" and "<", so "Page" does not match inside a longer word, and only the
  // first hit counts.
  const QString bbox = pdftest::run(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                     QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
  QRegularExpression re(QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">") +
                        QRegularExpression::escape(word) + QStringLiteral("<"));
  const auto m = re.match(bbox);
  // -1 marks a word that was not found. No real box has a negative height, so a comparison with an
  // expected size fails instead of passing by chance.
  return m.hasMatch() ? m.captured(3).toDouble() - m.captured(2).toDouble() : -1;
}

// The left edge of the first box holding exactly this word, in points, or -1 if there is none. For
// a word set at the margin this is the margin's width.
double wordLeft(const QString& pdf, const QString& word) {
  const QString bbox = pdftest::pdftextBbox(pdf);
  QRegularExpression re(QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">") +
                        QRegularExpression::escape(word) + QStringLiteral("<"));
  const auto m = re.match(bbox);
  return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

// As with the list report, output without a page count gives 0.
int pages(const QString& pdf) {
  const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(pdftest::pdfinfo(pdf));
  return m.captured(1).toInt();
}

// A4 has to come first, because the later cases compare their heading height with the one stored
// from it. Lower-case "a5" is expected to come out as A4: size names match exactly, and an unknown
// one falls back to A4.
TEST(DocumentPdf, PageSizeMarginsAndScale) {
  struct Case {
    QString size;
    const char* expected;
  } cases[] = {{QStringLiteral("A4"), "595 x 842 pts"},
               {QStringLiteral("A5"), "420 x 595 pts"},
               {QStringLiteral("a5"), "595 x 842 pts"}};
  OfflinePdfGenerator g;
  double notesA4 = 0;
  for (const Case& c : cases) {
    const QString path = save(generate(g, business([&](PdfSettingsModel& s) { s.pageSize = c.size; }), invoice()),
                              QStringLiteral("size-%1.pdf").arg(c.size), c.size == QLatin1String("A4"));
    EXPECT_TRUE(pdftest::pdfinfo(path).contains(QString::fromLatin1(c.expected))) << c.size.toStdString();
    const double notes = wordHeight(path, QStringLiteral("Remarks:"));
    if (c.size == QLatin1String("A4")) {
      notesA4 = notes;
      EXPECT_NEAR(wordLeft(path, QStringLiteral("BILLED")), 50.0, 0.6);
    } else if (c.size == QLatin1String("A5")) {
      EXPECT_NEAR(notes / notesA4 * 10, 7.2, 0.05);  // the 10-point heading at 0.72
      // The A4 margin scaled like the text: 50 * 0.72 = 36.
      EXPECT_NEAR(wordLeft(path, QStringLiteral("BILLED")), 36.0, 0.6);
    } else {
      EXPECT_NEAR(notes, notesA4, 0.01);
    }
  }
}

// The same 40-line A5 invoice is made twice, plain and pre-printed. In pre-printed mode the brand
// line, its link, the terms and the company details must go, while customer, notes and page
// numbers stay.
TEST(DocumentPdf, FootersBrandAndPrePrintedMode) {
  OfflinePdfGenerator g;
  const QString a4 = save(generate(g, business(), invoice(2)), QStringLiteral("footer-a4.pdf"));
  const QByteArray plainBytes =
      generate(g, business([](PdfSettingsModel& s) { s.pageSize = QStringLiteral("A5"); }), invoice(40));
  const QString plain = save(plainBytes, QStringLiteral("invoice-a5-plain.pdf"), true);
  ASSERT_EQ(pages(plain), 3);
  EXPECT_TRUE(pdftest::pdftext(plain, 3, 3).contains(QStringLiteral("Page 3 of 3")));
  // Dividing the two box heights cancels the font's own box proportions and leaves the scale, so
  // the 7-point footer text must come out at 7 * 0.72 = 5.04.
  EXPECT_NEAR(wordHeight(plain, QStringLiteral("Page"), 3) / wordHeight(a4, QStringLiteral("Page")) * 7, 5.04, 0.05);
  EXPECT_TRUE(pdftest::pdftext(plain).contains(QStringLiteral("Powered by Kavori")));
  // Looks in the raw bytes, since a link annotation does not show in the extracted text.
  EXPECT_TRUE(plainBytes.contains("/Link"));
  EXPECT_TRUE(pdftest::pdftext(plain).contains(QStringLiteral("COMPANY IDENTIFICATION DETAILS")));
  EXPECT_TRUE(pdftest::pdftext(plain).contains(QStringLiteral("Terms & Conditions")));

  const QByteArray preBytes = generate(g, business([](PdfSettingsModel& s) {
                                         s.pageSize = QStringLiteral("A5");
                                         s.prePrintedMode = true;
                                         s.showBackgroundLogo = true;
                                       }),
                                       invoice(40));
  const QString pre = save(preBytes, QStringLiteral("invoice-a5-preprinted.pdf"), true);
  const QString text = pdftest::pdftext(pre);
  EXPECT_FALSE(text.contains(QStringLiteral("Powered by")));
  EXPECT_FALSE(preBytes.contains("/Link"));
  EXPECT_FALSE(text.contains(QStringLiteral("Terms & Conditions")));
  EXPECT_FALSE(text.contains(QStringLiteral("COMPANY IDENTIFICATION")));
  EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of")));
  EXPECT_TRUE(text.contains(QStringLiteral("Nimal Perera")));  // the variable data stays
  EXPECT_TRUE(text.contains(QStringLiteral("Deliver before noon")));
}

// A quotation reads as one in every page size and mode: its own title, number and
// expiry rows, and none of the invoice's payment block or balance. The rasters are
// kept to be looked at beside the invoice's.
TEST(DocumentPdf, QuotationsInEverySizeAndMode) {
  OfflinePdfGenerator g;
  QVariantMap quotation = invoice(3);
  // The number key has to be removed and not just blanked: a map that still holds invoiceNumber,
  // even with a null value, counts as an invoice.
  quotation.remove(QStringLiteral("invoiceNumber"));
  quotation.insert(QStringLiteral("quotationNumber"), QStringLiteral("QTN-0007"));
  quotation.insert(QStringLiteral("expiryDate"), QStringLiteral("2025-03-20T08:30:00Z"));
  quotation.insert(QStringLiteral("customerId"), QVariantMap{{QStringLiteral("customerName"), kSinhalaName}});
  struct Case {
    const char* size;
    bool prePrinted;
  } cases[] = {{"A4", false}, {"A4", true}, {"A5", false}, {"A5", true}};
  for (const Case& c : cases) {
    const QString name = QStringLiteral("quotation-%1-%2.pdf")
                             .arg(QString::fromLatin1(c.size).toLower(),
                                  c.prePrinted ? QStringLiteral("preprinted") : QStringLiteral("plain"));
    const QString path = save(generate(g, business([&](PdfSettingsModel& s) {
                                         s.pageSize = QString::fromLatin1(c.size);
                                         s.prePrintedMode = c.prePrinted;
                                       }),
                                       quotation),
                              name, true);
    SCOPED_TRACE(name.toStdString());
    const QString text = pdftest::pdftext(path);
    EXPECT_TRUE(text.contains(QStringLiteral("QUOTATION")));
    EXPECT_TRUE(text.contains(QStringLiteral("Quotation No:")));
    EXPECT_TRUE(text.contains(QStringLiteral("QTN-0007")));
    EXPECT_TRUE(text.contains(QStringLiteral("Expiry Date:")));
    EXPECT_TRUE(text.contains(QStringLiteral("Mar 20, 2025")));
    EXPECT_FALSE(text.contains(QStringLiteral("INVOICE")));
    EXPECT_FALSE(text.contains(QStringLiteral("Due Date:")));
    EXPECT_FALSE(text.contains(QStringLiteral("PAYMENT DETAILS")));
    EXPECT_FALSE(text.contains(QStringLiteral("Balance Due")));
    EXPECT_EQ(text.contains(QStringLiteral("Powered by Kavori")), !c.prePrinted);
    // The second character, 4 or 5, selects the expected page size.
    const QString pageSize = QString::fromLatin1(c.size[1] == '4' ? "595 x 842 pts" : "420 x 595 pts");
    EXPECT_TRUE(pdftest::pdfinfo(path).contains(pageSize));
  }
}

// The barcode is read back from the picture, so this covers the drawn bars and not only the
// encoded string. The page is rasterised at 300 dpi, finer than in the other tests, to keep the
// narrow bars apart.
TEST(DocumentPdf, TheNumberIsACode128Barcode) {
  OfflinePdfGenerator g;
  QVariantMap noNumber = invoice();
  // A null value keeps the key, so the document is still an invoice, and its barcode must then
  // carry N/A.
  noNumber.insert(QStringLiteral("invoiceNumber"), QVariant());
  for (const auto& [doc, expected] : {std::pair{invoice(), "CODE-128:INV-0042"}, std::pair{noNumber, "CODE-128:N/A"}}) {
    const QString path =
        save(generate(g, business([](PdfSettingsModel& s) { s.pageSize = QStringLiteral("A5"); }), doc),
             QStringLiteral("barcode.pdf"));
    QString png;
    pdftest::raster(path, 1, 300, &png);
    EXPECT_TRUE(pdftest::zbar(png).contains(QString::fromLatin1(expected))) << expected;
  }
}

TEST(DocumentPdf, LineTextsAndConversion) {
  OfflinePdfGenerator g;
  // 2 x 600 = 1200, less the fixed 50, gives the total of 1150.
  QVariantMap fixed = item(QStringLiteral("Fixed"), 2, 600, 1150);
  fixed.insert(QStringLiteral("discount"), 50.0);
  fixed.insert(QStringLiteral("discountType"), QStringLiteral("fixed"));
  // 2 x 100 = 200, less 12.5 % or 25, gives 175. A percentage line must show both the rate and the
  // amount taken off.
  QVariantMap pct = item(QStringLiteral("Pct"), 2.0, 100, 175);
  pct.insert(QStringLiteral("discount"), 12.5);
  pct.insert(QStringLiteral("discountType"), QStringLiteral("percentage"));
  // Expected to print as 2: the fraction is cut off, where rounding would give 3.
  pct.insert(QStringLiteral("returnedQuantity"), 2.7);
  QVariantMap doc = invoice(0);
  doc.insert(QStringLiteral("items"), QVariantList{fixed, pct});
  // On the document itself discount is the amount taken off and discountPercentage the rate,
  // unlike on a line, where discount holds the rate when the type is percentage.
  doc.insert(QStringLiteral("discount"), 25.0);
  doc.insert(QStringLiteral("discountType"), QStringLiteral("percentage"));
  doc.insert(QStringLiteral("discountPercentage"), 12.5);
  doc.insert(QStringLiteral("customerId"), QVariantMap{{QStringLiteral("customerName"), kTamilName}});
  const QString path = save(generate(g, business(), doc), QStringLiteral("invoice-lines-tamil.pdf"), true);
  const QString text = pdftest::pdftext(path);
  EXPECT_TRUE(text.contains(QStringLiteral("Discount: -Rs.50.00")));
  EXPECT_TRUE(text.contains(QStringLiteral("Discount: -12.5% (-Rs.25.00)")));
  // The character after the 2 is part of the check, as "Returned Qty: 2" alone would also match
  // "2.7".
  EXPECT_TRUE(text.contains(QStringLiteral("Returned Qty: 2\n")) || text.contains(QStringLiteral("Returned Qty: 2 ")));
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b2\\.0\\s+Rs\\. 100\\.00"))));  // a double quantity
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\s2\\s+Rs\\. 600\\.00"))));      // an integer one
  EXPECT_TRUE(text.contains(QStringLiteral("Discount (12.5%):")));
  // A Tamil customer in an English invoice brings the Tamil font only.
  const QString fonts = pdftest::pdffonts(path);
  EXPECT_TRUE(fonts.contains(QStringLiteral("NotoSansTamil")));
  EXPECT_FALSE(fonts.contains(QStringLiteral("NotoSansSinhala")));
  // Every text, the page footer included, is set in the document's typefaces:
  // none falls to whatever the system offers.
  for (const QString& row : fonts.split(QLatin1Char('\n')).mid(2)) {
    // The first two lines of pdffonts are its table head. The first column is the font name,
    // compared with contains because an embedded subset carries a prefix before the name.
    const QString name = row.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    if (name.isEmpty()) continue;
    EXPECT_TRUE(name.contains(QLatin1String("Inter")) || name.contains(QLatin1String("NotoSansTamil")))
        << name.toStdString();
  }

  // Rate 300: 2 x 600 with a fixed 1500 off gives 2.00, 5.00 and 0.00.
  QVariantMap line = item(QStringLiteral("Converted"), 2, 600, 0);
  line.insert(QStringLiteral("discount"), 1500.0);
  line.insert(QStringLiteral("discountType"), QStringLiteral("fixed"));
  QVariantMap foreign = invoice(0);
  foreign.insert(QStringLiteral("items"), QVariantList{line});
  foreign.insert(QStringLiteral("foreignCurrency"), QStringLiteral("USD"));
  foreign.insert(QStringLiteral("exchangeRate"), 300.0);
  const QString converted = pdftest::pdftext(save(generate(g, business(), foreign), QStringLiteral("usd.pdf")));
  EXPECT_TRUE(converted.contains(QStringLiteral("$ 2.00"))) << converted.toStdString();
  EXPECT_TRUE(converted.contains(QStringLiteral("Discount: -$5.00")));
  // The unit price and the line total must stand next to each other in one row, so a "$ 2.00" from
  // elsewhere on the page does not count.
  EXPECT_TRUE(converted.contains(QRegularExpression(QStringLiteral("\\$ 2\\.00\\s+\\$ 0\\.00"))));
}

// Each case breaks one field by giving it the wrong type, and the error must name that field in
// quotes. The rate "300" is refused even though the text looks like a number, so values are not
// silently converted from strings.
TEST(DocumentPdf, BadInputFailsWithAClearMessage) {
  OfflinePdfGenerator g;
  QVariantMap textQuantity = invoice(1);
  textQuantity.insert(QStringLiteral("items"), QVariantList{item(QStringLiteral("X"), QStringLiteral("two"), 1, 1)});
  QVariantMap notAList = invoice(1);
  notAList.insert(QStringLiteral("items"), QStringLiteral("none"));
  QVariantMap badRate = invoice(1);
  badRate.insert(QStringLiteral("foreignCurrency"), QStringLiteral("USD"));
  badRate.insert(QStringLiteral("exchangeRate"), QStringLiteral("300"));
  for (const auto& [doc, key] :
       {std::pair{textQuantity, "quantity"}, std::pair{notAList, "items"}, std::pair{badRate, "exchangeRate"}}) {
    // The view is built inside the coroutine, so an error from reading the map arrives through the
    // task just like one from drawing.
    const auto result = tasktest::run(generated(g, business(), doc));
    EXPECT_FALSE(result.value) << key;
    // Must stop the test here, because rethrowing a null exception pointer is undefined.
    ASSERT_TRUE(result.error) << key;
    try {
      std::rethrow_exception(result.error);
    } catch (const PdfInputError& e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("\"%1\"").arg(QString::fromLatin1(key))))
          << e.what();
    } catch (...) {
      ADD_FAILURE() << "not an input error: " << key;
    }
  }
}

// The logo sizes 11 and 22 act as markers that show whose settings were picked. Only the quotation
// has a template of its own, so an invoice is expected to fall back to Classic Blue.
TEST(DocumentPdf, KindsAndColours) {
  BusinessModel b = business();
  PdfSettingsModel inv;
  inv.logoSize = 11;
  PdfSettingsModel quo;
  quo.logoSize = 22;
  b.invoicePdfSettings = inv;
  b.quotationPdfSettings = quo;
  PdfTemplateModel t;
  t.name = QStringLiteral("Q");
  b.quotationPdfTemplate = t;
  struct Case {
    QVariantMap doc;
    double logoSize;
    QString templateName;
  } cases[] = {
      {{{QStringLiteral("invoiceNumber"), 1}, {QStringLiteral("quotationNumber"), 2}},
       11,
       QStringLiteral("Classic Blue")},
      {{{QStringLiteral("invoiceNumber"), QVariant()}}, 11, QStringLiteral("Classic Blue")},
      {{{QStringLiteral("quotationNumber"), 2}}, 22, QStringLiteral("Q")},
      {{{QStringLiteral("repairNumber"), 3}}, 50, QStringLiteral("Classic Blue")},
      {{}, 50, QStringLiteral("Classic Blue")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PdfKinds::ofDetails(c.doc).settingsOf(b).logoSize, c.logoSize);
    EXPECT_EQ(PdfKinds::ofDetails(c.doc).templateOf(b).name, c.templateName);
  }
  // Five digits are not a colour, so the second argument is parsed instead. The checks below add
  // that a leading # is optional in both arguments, that letter case does not matter, that eight
  // digits start with the alpha value, and that non-hex letters also lead to the fallback.
  const QColor fallback = OfflinePdfGenerator::parseHex(QStringLiteral("#12345"), QStringLiteral("1E3A8A"));
  EXPECT_EQ(fallback, QColor(0x1E, 0x3A, 0x8A));
  EXPECT_EQ(OfflinePdfGenerator::parseHex(QStringLiteral("#ff8800"), QStringLiteral("000000")),
            OfflinePdfGenerator::parseHex(QStringLiteral("FF8800"), QStringLiteral("000000")));
  const QColor half = OfflinePdfGenerator::parseHex(QStringLiteral("80FF0000"), QStringLiteral("000000"));
  EXPECT_EQ(half.alpha(), 0x80);
  EXPECT_EQ(half.red(), 255);
  EXPECT_EQ(OfflinePdfGenerator::parseHex(QStringLiteral("zzzzzz"), QStringLiteral("#3B82F6")),
            QColor(0x3B, 0x82, 0xF6));
}

// A solid image in one colour, encoded in memory so the test needs no picture file. The buffer
// writes straight into the returned bytes.
QByteArray png(int w, int h, QColor c) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(c);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return bytes;
}

// The red columns of a 144 dpi raster, in points.
double redWidth(const QString& pdf) {
  // 144 dpi is two pixels to the point, hence the division by 2 at the end. Only the middle row of
  // the page is scanned, so the image must cross the vertical centre and be solid red to be
  // measured rightly.
  const QImage page = pdftest::raster(pdf, 1, 144);
  const int y = page.height() / 2;
  int count = 0;
  for (int x = 0; x < page.width(); ++x) {
    const QColor c = page.pixelColor(x, y);
    if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++count;
  }
  return count / 2.0;
}

// The sums agree: 2 x 1500 = 3000, 15 % tax is 450, which makes 3450, and 3750 paid leaves a
// balance of -300. The overpayment is deliberate input for the customer credit row, and both
// batteries have a serial number.
RepairModel repairJob() {
  RepairModel j;
  j.repairNumber = QStringLiteral("REP-7");
  CustomerModel c;
  c.customerName = QStringLiteral("Kamal");
  c.phone = QStringLiteral("0711111111");
  j.customer = c;
  RepairUsedItemModel battery;
  ProductModel product;
  product.name = QStringLiteral("Battery");
  battery.product = product;
  battery.quantity = 2;
  battery.unitPrice = 1500;
  battery.serialNumbers = {QStringLiteral("B1"), QStringLiteral("B2")};
  j.usedItems = {battery};
  j.subtotal = 3000;
  j.taxRate = 15;
  j.tax = 450;
  j.grandTotal = 3450;
  j.paidAmount = 3750;
  j.balanceAmount = -300;
  return j;
}

TEST(DocumentPdf, WatermarkWidthFollowsThePage) {
  // The watermark comes over the network here: a signature-less profile whose
  // custom watermark address the test server answers.
  TestBackend server;
  const QByteArray red = png(400, 200, Qt::red);
  server.on("GET", "/mark.png", [red](const RecordedRequest&) {
    ScriptedResponse r;
    r.body = red.toStdString();
    r.contentType = "image/png";
    return r;
  });
  OfflinePdfGenerator g;
  // The width follows the page scale: 120 * 0.72 = 86.4.
  for (const auto& [size, width] : {std::pair{"A4", 120.0}, std::pair{"A5", 86.4}}) {
    BusinessModel b = business([&](PdfSettingsModel& s) {
      s.pageSize = QString::fromLatin1(size);
      s.showBackgroundLogo = true;
      s.useCustomWatermarkLogo = true;
      s.watermarkLogo = server.baseUrl() + QStringLiteral("/mark.png");
      // Full opacity keeps the red strong enough for redWidth's colour limits; a faint mark would
      // blend into the white page and count as nothing.
      s.backgroundLogoOpacity = 1.0;
      s.showLogo = false;
    });
    const QString path =
        save(generate(g, b, invoice(1)), QStringLiteral("watermark-%1.pdf").arg(QString::fromLatin1(size)));
    EXPECT_NEAR(redWidth(path), width, 1.0) << size;
    RepairModel j = repairJob();
    const QString repair = save(repairPdf(g, b, j, QString::fromLatin1(size)),
                                QStringLiteral("repair-watermark-%1.pdf").arg(QString::fromLatin1(size)));
    EXPECT_NEAR(redWidth(repair), width, 1.0) << size;
  }
  // The business images go at sign-out; the icons stay.
  ProviderContainer container;
  // The generator and the sign-out notice must come from the same container, since the notice has
  // to reach this very instance. The PDF made next is thrown away; it is generated only to fill
  // the image cache.
  OfflinePdfGenerator& shared = container.read(offlinePdfGeneratorProvider);
  (void)generate(shared, business([&](PdfSettingsModel& s) {
                   s.showBackgroundLogo = true;
                   s.useCustomWatermarkLogo = true;
                   s.watermarkLogo = server.baseUrl() + QStringLiteral("/mark.png");
                 }),
                 invoice(1));
  // The cache key is the image address with _500 added, so a change in how keys are formed shows
  // up in the assertion below, before sign-out is tested.
  const QString key = server.baseUrl() + QStringLiteral("/mark.png_500");
  ASSERT_TRUE(shared.imageCached(key));
  container.read(signOutNoticeProvider).signedOut();
  EXPECT_FALSE(shared.imageCached(key));
  EXPECT_TRUE(shared.imageCached(QStringLiteral("assets/images/call_logo.png")));
}

// A job without devices lists its parts as additional ones; once a device is present the same
// parts come under the plain heading.
TEST(DocumentPdf, RepairReceiptTexts) {
  OfflinePdfGenerator g;
  RepairModel j = repairJob();
  // No device: the billed parts are still listed.
  const QString none =
      save(repairPdf(g, business(), j, QStringLiteral("A4")), QStringLiteral("repair-a4-no-device.pdf"), true);
  const QString text = pdftest::pdftext(none);
  EXPECT_TRUE(text.contains(QStringLiteral("Additional Parts / Materials:")));
  EXPECT_TRUE(text.contains(QStringLiteral("- Battery (x2) - Rs. 3000.00 [S/N: B1, B2]"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Tax (15.0%)")));
  // The balance of -300 is split into two rows: the amount due stops at zero and the surplus is
  // shown as positive credit.
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Balance Due\\s+Rs\\.0\\.00"))));
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Customer Credit\\s+Rs\\.300\\.00"))));
  EXPECT_TRUE(text.contains(QStringLiteral("Walk-in Customer")) == false);
  EXPECT_TRUE(pdftest::pdfinfo(none).contains(QStringLiteral("595 x 842 pts")));

  RepairItemModel phone;
  phone.id = QStringLiteral("d1");
  phone.itemName = QStringLiteral("Phone");
  phone.issueDescription = QStringLiteral("Cracked screen");
  j.items = {phone};
  j.customer->customerName = kSinhalaName;
  const QString one =
      save(repairPdf(g, business(), j, QStringLiteral("A5")), QStringLiteral("repair-a5-sinhala.pdf"), true);
  EXPECT_TRUE(pdftest::pdfinfo(one).contains(QStringLiteral("420 x 595 pts")));
  const QString oneText = pdftest::pdftext(one);
  EXPECT_TRUE(oneText.contains(QStringLiteral("Parts / Materials:")));
  // Needed beside the check above, because "Parts / Materials:" is also contained in the longer
  // heading.
  EXPECT_FALSE(oneText.contains(QStringLiteral("Additional Parts")));
  // The customer's Sinhala name brings the Sinhala font onto the receipt.
  EXPECT_TRUE(pdftest::pdffonts(one).contains(QStringLiteral("NotoSansSinhala")));
}

// One document of each kind on fixed inputs (no clock), kept to compare page
// for page from one change of the generator to the next.
TEST(DocumentPdf, EachKindOnFixedInputs) {
  OfflinePdfGenerator g;
  QVariantMap inv = invoice(24);
  // 3 x 1500 = 4500, less 5 % or 225, gives 4275. This line carries description, discount,
  // warranty and serial number together, so one row shows all the optional texts.
  QVariantMap first = item(QStringLiteral("Phone case"), 3, 1500, 4275);
  first.insert(QStringLiteral("description"), QStringLiteral("Clear, shock-proof"));
  first.insert(QStringLiteral("discount"), 5.0);
  first.insert(QStringLiteral("discountType"), QStringLiteral("percentage"));
  first.insert(QStringLiteral("warrantyDuration"), QStringLiteral("6 Months"));
  first.insert(QStringLiteral("serialNumbers"),
               QVariantList{QVariantMap{{QStringLiteral("serials"), QStringList{QStringLiteral("SN-1")}}}});
  QVariantList items = inv.value(QStringLiteral("items")).toList();
  items.prepend(first);
  // toList returned a copy, so the extended list has to be put back or the new first line would be
  // lost.
  inv.insert(QStringLiteral("items"), items);
  inv.insert(QStringLiteral("dueDate"), QStringLiteral("2025-04-05T08:30:00Z"));
  inv.insert(QStringLiteral("paymentMethod"), QStringLiteral("Cash"));
  inv.insert(QStringLiteral("paidAmount"), 1000.0);
  inv.insert(QStringLiteral("tax"), 120.0);
  inv.insert(QStringLiteral("customerId"), QVariantMap{{QStringLiteral("customerName"), kSinhalaName},
                                                       {QStringLiteral("phone"), QStringLiteral("0770000000")}});
  QVariantMap quo = invoice(6);
  quo.remove(QStringLiteral("invoiceNumber"));
  quo.insert(QStringLiteral("quotationNumber"), QStringLiteral("QTN-0007"));
  quo.insert(QStringLiteral("expiryDate"), QStringLiteral("2025-03-20T08:30:00Z"));
  RepairModel j = repairJob();
  j.createdAt = QDateTime(QDate(2025, 3, 5), QTime(9, 15), Qt::UTC);
  // The two dates print differently: the creation date as "Mar 05, 2025", the expected return as
  // "2025-03-12". The cases below check one format each.
  j.expectedReturnDate = QDateTime(QDate(2025, 3, 12), QTime(0, 0), Qt::UTC);
  j.status = QStringLiteral("in_progress");
  RepairItemModel phone;
  phone.id = QStringLiteral("d1");
  phone.itemName = QStringLiteral("Phone");
  phone.issueDescription = QStringLiteral("Cracked screen");
  phone.cost = 4500;
  j.items = {phone};
  struct Case {
    const char* name;
    QByteArray bytes;
    int pages;
    const char* text;
  };
  // The PDFs are generated while this array is being built, so the maps and the job must be
  // complete by now. The page counts are part of the expectation: the 25-line invoice takes two A4
  // pages, the others one each.
  const Case cases[] = {
      {"kind-invoice-a4.pdf", generate(g, business(), inv), 2, "INV-0042"},
      {"kind-quotation-a5.pdf",
       generate(g, business([](PdfSettingsModel& s) { s.pageSize = QStringLiteral("A5"); }), quo), 1, "QTN-0007"},
      {"kind-repair-a4.pdf", repairPdf(g, business(), j, QStringLiteral("A4")), 1, "Mar 05, 2025"},
      {"kind-repair-a5.pdf", repairPdf(g, business(), j, QStringLiteral("A5")), 1, "Expected Return: 2025-03-12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = save(c.bytes, QString::fromLatin1(c.name));
    // Keeps the PDF itself and not an image of its first page, so all pages can be compared.
    pdftest::keepArtifact(path, QString::fromLatin1(c.name));
    EXPECT_EQ(pages(path), c.pages);
    EXPECT_TRUE(pdftest::pdftext(path).contains(QString::fromLatin1(c.text)));
  }
}

}  // namespace
