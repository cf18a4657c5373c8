/*
 * Prints receipts to PDF and reads them back from the saved file: text, page size, fonts, word
 * positions and the barcode. Most tests take plainReceipt(), change a few fields and compare the
 * printed text or the estimated height, so its values are the shared baseline. These hand finished
 * figures to generateReceipt, while the tests that start from a cart go through buildReceipt,
 * which works out the lines and sums and loads the Sinhala fonts. The estimated height is not a
 * limit: a printed page may grow past it.
 */
#include "features/pos/domain/models/cart_state.h"
#include "features/pos/domain/services/thermal_receipt_builder.h"

#include "support/test_env.h"
#include "utils/pdf/pdf_test_tools.h"

#include <QCoroTask>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The total is worked out without a discount, so a test that sets a discount on the line has to
// set the total as well.
ReceiptItem thermalReceiptLine(const QString& name, double quantity = 1, double price = 100) {
  ReceiptItem item;
  item.name = name;
  item.quantity = quantity;
  item.unitPrice = price;
  item.total = quantity * price;
  return item;
}

// Default options, a 10-character store, one short item, no discounts, tax or
// service charge, no address, telephone or tax number.
ReceiptParams plainReceipt() {
  ReceiptParams p;
  p.storeName = QStringLiteral("DEMO SHOPS");
  p.saleNumber = QStringLiteral("POS-0041");
  // 9:30 PM in Sri Lanka.
  p.dateTime = QDateTime(QDate(2026, 1, 5), QTime(16, 0), Qt::UTC);
  // Both times are the fixed 16:00 UTC. Sri Lanka is 5:30 ahead, which gives 21:30, the "09:30 PM"
  // looked for in the printed text.
  p.printedAt = p.dateTime;
  p.cashierName = QStringLiteral("Nimal Perera");
  p.customerName = ThermalReceiptBuilder::kWalkInCustomer;
  p.items = {thermalReceiptLine(QStringLiteral("Tea"))};
  p.subtotal = 100;
  p.grandTotal = 100;
  p.paymentMethod = QStringLiteral("cash");
  p.amountTendered = 100;
  p.currencySymbol = QStringLiteral("Rs ");
  return p;
}

struct Printed {
  QString pdf;
  QString text;
};

// The name becomes the file name, so two receipts of one test need different names if both files
// are to be kept.
Printed print(const ReceiptParams& p, const QString& name) {
  const QByteArray bytes = ThermalReceiptBuilder::generateReceipt(p);
  const QString path = pdftest::save(bytes, name + QStringLiteral(".pdf"));
  return {path, pdftest::pdftext(path)};
}

// Takes the second number of pdfinfo's page size, in points. If that line is not found the capture
// is empty and the result is 0, which fails a check for a minimum height instead of passing it.
double pageHeight(const QString& pdf) {
  const QRegularExpression size(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
  return size.match(pdftest::pdfinfo(pdf)).captured(2).toDouble();
}

TEST(ThermalReceiptTest, PlainReceiptIsOne70MillimetrePage) {
  const ReceiptParams p = plainReceipt();
  // The tests on wrapped lines and on the return policy compare differences only, so this is the
  // line that pins the absolute height.
  EXPECT_DOUBLE_EQ(ThermalReceiptBuilder::estimateHeightMm(p), 179.0);
  const Printed out = print(p, QStringLiteral("receipt-plain"));
  const QString info = pdftest::pdfinfo(out.pdf);
  // 70 mm are 70 * 72 / 25.4 = 198.4 points; the page is expected with a whole 198 and a whole
  // height.
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("198 x \\d+ pts")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
  for (const char* expected : {"DEMO SHOPS",
                               "Receipt No: POS-0041",
                               "05 Jan 2026, 09:30 PM",
                               "Cashier: Nimal",
                               "Customer: Walk-in Customer",
                               "ITEM",
                               "ORIGINAL",
                               "OUR",
                               "PRICE",
                               "QTY",
                               "TOTAL",
                               "1) Tea",
                               "Subtotal",
                               "Rs 100.00",
                               "GRAND TOTAL:",
                               "Payment Method:",
                               "CASH",
                               "Amount Tendered:",
                               "Change Return:",
                               "THANK YOU & COME AGAIN!",
                               "Exchange within 7 days with receipt.",
                               "Printed Date/Time:",
                               "Powered by Kavori"}) {
    // Each text is looked for on its own, so the check does not depend on the order in which the
    // columns are extracted.
    EXPECT_TRUE(out.text.contains(QString::fromUtf8(expected))) << expected;
  }
  QString png;
  // 203 dots per inch is the usual resolution of receipt printers; the barcode has to be readable
  // from the page drawn that coarsely, not only from the exact PDF.
  pdftest::raster(out.pdf, 1, 203, &png);
  pdftest::keepArtifact(png, QStringLiteral("receipt-english-203dpi.png"));
  EXPECT_EQ(pdftest::zbar(png), QStringLiteral("CODE-128:POS-0041"));
}

TEST(ThermalReceiptTest, EstimateCountsWrappedLines) {
  ReceiptParams p = plainReceipt();
  const double base = ThermalReceiptBuilder::estimateHeightMm(p);
  p.storeName = QString(80, QLatin1Char('S'));
  // The plain receipt already contains one line for the store name, so three lines add two of 6
  // mm, 12 mm in all.
  EXPECT_DOUBLE_EQ(ThermalReceiptBuilder::estimateHeightMm(p) - base, 2 * 6.0);  // 3 lines, not 4
  struct Case {
    int length;
    int lines;
  };
  // 24 characters still fit one line and the 25th opens a second. 100 characters would fill five
  // lines of 24, but the estimate stops at four, which adds 3 * 4.5 = 13.5 mm.
  for (const Case c : {Case{24, 1}, Case{25, 2}, Case{100, 4}}) {
    // Starts afresh, since the long store name set above would otherwise be part of the
    // difference.
    p = plainReceipt();
    p.items = {thermalReceiptLine(QString(c.length, QLatin1Char('n')))};
    EXPECT_DOUBLE_EQ(ThermalReceiptBuilder::estimateHeightMm(p) - base, (c.lines - 1) * 4.5) << c.length;
  }
}

TEST(ThermalReceiptTest, LongNamesGrowThePagePastTheEstimate) {
  ReceiptParams p = plainReceipt();
  // Words of four letters wrap over far more than the four lines the estimate counts.
  QString name;
  for (int i = 0; i < 200; ++i) name += QStringLiteral("Wwww ");
  p.items = {thermalReceiptLine(name), thermalReceiptLine(name)};
  // The estimate is in millimetres and pdfinfo reports points, hence the factor 72 / 25.4.
  const double estimate = ThermalReceiptBuilder::estimateHeightMm(p) * 72 / 25.4;
  const Printed out = print(p, QStringLiteral("receipt-long-names"));
  // A margin of 100 points makes sure that the page really grew with its content and that no
  // rounding explains the difference.
  EXPECT_GT(pageHeight(out.pdf), estimate + 100);
  // Growing must not turn into a page break: a receipt stays one strip, and its last line has to
  // be on it.
  EXPECT_TRUE(pdftest::pdfinfo(out.pdf).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
  EXPECT_TRUE(out.text.contains(QStringLiteral("Powered by Kavori")));
}

TEST(ThermalReceiptTest, FiguresAndNamesAsPrinted) {
  // Tax rates show at most two decimals and no trailing zeros: 8 stays "8", 7.5 stays "7.5" and
  // 2.254 becomes "2.25".
  EXPECT_EQ(ThermalReceiptBuilder::formatTaxRate(8), QStringLiteral("8"));
  EXPECT_EQ(ThermalReceiptBuilder::formatTaxRate(7.5), QStringLiteral("7.5"));
  EXPECT_EQ(ThermalReceiptBuilder::formatTaxRate(2.254), QStringLiteral("2.25"));
  // A quantity is shown in kg when the line is marked as weighed or when its unit is kg, whatever
  // the case and the spaces around it; "pcs" leaves the bare number. 0.3333 is cut to three
  // decimals, and 1.25 is not padded to 1.250.
  ReceiptItem weighed = thermalReceiptLine(QStringLiteral("Rice"), 1.25);
  weighed.isWeighted = true;
  ReceiptItem kilo = thermalReceiptLine(QStringLiteral("Sugar"), 0.3333);
  kilo.measurementUnit = QStringLiteral(" KG ");
  ReceiptItem pieces = thermalReceiptLine(QStringLiteral("Soap"), 2);
  pieces.measurementUnit = QStringLiteral("pcs");
  EXPECT_EQ(weighed.quantityDisplay(), QStringLiteral("1.25 kg"));
  EXPECT_EQ(kilo.quantityDisplay(), QStringLiteral("0.333 kg"));
  EXPECT_EQ(pieces.quantityDisplay(), QStringLiteral("2"));
  EXPECT_EQ(thermalReceiptLine(QStringLiteral("Tea"), 3).quantityDisplay(), QStringLiteral("3"));
  EXPECT_EQ(ThermalReceiptBuilder::formatCashierDisplayName(QStringLiteral("  ")), QStringLiteral("Cashier"));
  // Names are shortened to their first word, but a telephone number in place of a name contains
  // spaces too and would shrink to "+94", so it is kept whole. An empty name gives the walk-in
  // customer.
  EXPECT_EQ(ThermalReceiptBuilder::formatCustomerDisplayName(QStringLiteral("+94 77 123 4567")),
            QStringLiteral("+94 77 123 4567"));
  EXPECT_EQ(ThermalReceiptBuilder::formatCustomerDisplayName(QStringLiteral(" Kamal  Silva ")),
            QStringLiteral("Kamal"));
  EXPECT_EQ(ThermalReceiptBuilder::formatCustomerDisplayName(QString()), QStringLiteral("Walk-in Customer"));

  ReceiptParams p = plainReceipt();
  p.items = {weighed, kilo};
  p.taxRate = 7.5;
  p.taxAmount = 10;
  p.customerName = QStringLiteral("+94 77 123 4567");
  const Printed out = print(p, QStringLiteral("receipt-figures"));
  for (const char* expected : {"1.25 kg", "0.333 kg", "Tax (7.5%)", "Customer: +94 77 123 4567", "Cashier: Nimal"}) {
    EXPECT_TRUE(out.text.contains(QString::fromUtf8(expected))) << expected;
  }
  // The surname must not turn up anywhere on the page, not just be absent from the cashier line.
  EXPECT_FALSE(out.text.contains(QStringLiteral("Perera")));
  p.taxRate = 8;
  EXPECT_TRUE(print(p, QStringLiteral("receipt-tax8")).text.contains(QStringLiteral("Tax (8%)")));
}

TEST(ThermalReceiptTest, DiscountRowsFollowTheOptions) {
  ReceiptParams p = plainReceipt();
  p.orderDiscount = 10;
  p.grandTotal = 90;
  PosPdfSettingsModel options;
  // The option hides the rows and does not undo the discount: the total stays at 100 - 10 = 90.
  options.showDiscount = false;
  p.settings = options;
  Printed out = print(p, QStringLiteral("receipt-discount-off"));
  EXPECT_FALSE(out.text.contains(QStringLiteral("Order Discount")));
  EXPECT_FALSE(out.text.contains(QStringLiteral("Total Discounts")));
  EXPECT_TRUE(out.text.contains(QStringLiteral("Rs 90.00")));

  // Without options the defaults apply, and these print the discount rows. The 5.00 on the item
  // and the 10.00 on the order make the 15.00 of "Total Discounts".
  p.settings.reset();
  p.items[0].discount = 5;
  p.items[0].total = 95;
  out = print(p, QStringLiteral("receipt-discounts"));
  for (const char* expected : {"Gross Subtotal", "Item Discounts", "-Rs 5.00", "Order Discount", "-Rs 10.00",
                               "Total Discounts", "-Rs 15.00"}) {
    EXPECT_TRUE(out.text.contains(QString::fromUtf8(expected))) << expected;
  }
}

TEST(ThermalReceiptTest, ReturnPolicyLinesAndTerms) {
  ReceiptParams p = plainReceipt();
  PosPdfSettingsModel options;
  // A bullet typed into the policy comes out as a hyphen in print, which the two text checks below
  // rely on.
  options.returnPolicyText = QStringLiteral(u"\u2022 Keep receipt\n\n\u2022 No refunds");
  p.settings = options;
  const double base = ThermalReceiptBuilder::estimateHeightMm(plainReceipt());
  EXPECT_DOUBLE_EQ(ThermalReceiptBuilder::estimateHeightMm(p) - base, 4.0);
  Printed out = print(p, QStringLiteral("receipt-policy"));
  EXPECT_TRUE(out.text.contains(QStringLiteral("- Keep receipt")));
  EXPECT_TRUE(out.text.contains(QStringLiteral("- No refunds")));

  p = plainReceipt();
  // Terms given with the receipt take the place of the default exchange text and are not added to
  // it, as the last check shows.
  p.termsText = QStringLiteral("Goods once sold are not returned.");
  out = print(p, QStringLiteral("receipt-terms"));
  EXPECT_TRUE(out.text.contains(QStringLiteral("Goods once sold are not returned.")));
  EXPECT_FALSE(out.text.contains(QStringLiteral("Exchange within 7 days")));
}

TEST(ThermalReceiptTest, SinhalaWithoutFontsPrintsEnglish) {
  ReceiptParams p = plainReceipt();
  PosPdfSettingsModel options;
  options.enableSinhalaText = true;
  p.settings = options;
  // Bytes that are no font must lead to the English labels. The converted Sinhala labels are
  // ordinary Latin characters such as "l" and "f", which in any other font would print as
  // nonsense.
  p.sinhalaFontBytes = QByteArray("not a font");
  const Printed out = print(p, QStringLiteral("receipt-sinhala-no-font"));
  EXPECT_TRUE(out.text.contains(QStringLiteral("GRAND TOTAL:")));
  EXPECT_TRUE(out.text.contains(QStringLiteral("Receipt No: POS-0041")));
}

TEST(ThermalReceiptTest, CartGivesTheLinesAndFigures) {
  CartState cart;
  CartItem tea;
  tea.product.serverId = QStringLiteral("p1");
  tea.product.name = QStringLiteral("Tea");
  tea.quantity = 2;
  tea.unitPrice = 150;
  cart.items = {tea};
  // The figures follow from the cart: 2 * 150 = 300.00 to pay and 500 - 300 = 200.00 change. The
  // cart names no customer, hence the walk-in text, and the spaces around the telephone number are
  // expected to be gone.
  cart.amountTendered = 500;
  const QByteArray bytes = QCoro::waitFor(ThermalReceiptBuilder::buildReceipt(
      std::nullopt, QStringLiteral("Demo Shop"), cart, QStringLiteral("Nimal"), QStringLiteral(" 011 222 3333 "),
      QStringLiteral("Rs "), QStringLiteral("POS-0042"), std::nullopt, std::nullopt, std::nullopt, QString(),
      QStringLiteral("TIN-9")));
  const QString path = pdftest::save(bytes, QStringLiteral("receipt-cart.pdf"));
  const QString text = pdftest::pdftext(path);
  for (const char* expected : {"DEMO SHOP", "Tel: 011 222 3333", "TIN/VAT: TIN-9", "1) Tea", "300.00", "Rs 300.00",
                               "Rs 500.00", "Rs 200.00", "Walk-in Customer"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  }
}

}  // namespace

namespace {

// The receipt in Sinhala mode, through the calling side, which loads the two
// built legacy fonts from the program's assets.
// Where the words of a receipt lie on its page (pdftotext's boxes, in points).
struct ReceiptWords {
  double pageWidth = 0;
  double pageHeight = 0;
  // The starting values are chosen so that the first word replaces them: left shrinks from a huge
  // number, right and bottom grow from 0. Vertical positions count from the top of the page, so
  // the largest yMax belongs to the lowest word.
  double left = 1e9, right = 0, bottom = 0;
  int count = 0;
};
ReceiptWords receiptWords(const QString& pdf) {
  ReceiptWords out;
  const QString boxes = pdftest::pdftextBbox(pdf);
  // The delimiter re is needed because the pattern itself contains a closing bracket followed by a
  // quote, which would end a plain raw string early.
  const QRegularExpression page(QStringLiteral(R"re(<page width="([0-9.]+)" height="([0-9.]+)")re"));
  const QRegularExpressionMatch pm = page.match(boxes);
  out.pageWidth = pm.captured(1).toDouble();
  out.pageHeight = pm.captured(2).toDouble();
  const QRegularExpression word(
      QStringLiteral(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">)re"));
  for (auto it = word.globalMatch(boxes); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out.left = std::min(out.left, m.captured(1).toDouble());
    out.right = std::max(out.right, m.captured(3).toDouble());
    out.bottom = std::max(out.bottom, m.captured(4).toDouble());
    ++out.count;
  }
  return out;
}

// Short and long receipts, in English and in Sinhala: every word lies inside the
// side margins, and the page ends with the last line and the bottom margin (no
// blank strip, nothing cut).
TEST(ThermalReceiptTest, EveryLineInsideTheMarginsAndThePageEndsWithTheLastLine) {
  const double mm = 72.0 / 25.4;
  const double side = ThermalReceiptBuilder::kSideMarginMm * mm;
  const double end = ThermalReceiptBuilder::kEndMarginMm * mm;
  for (const bool sinhala : {false, true}) {
    // One line and fourteen lines give a short and a long page, so a page height that does not
    // follow the content fails in at least one of them.
    for (const int lines : {1, 14}) {
      CartState cart;
      for (int i = 0; i < lines; ++i) {
        CartItem item;
        item.product.serverId = QStringLiteral("p%1").arg(i);
        item.product.name = sinhala ? QString::fromUtf16(u"\u0DAD\u0DDA \u0D9A\u0DDC\u0DC5") + QString::number(i)
                                    : QStringLiteral("Basmati Rice Premium Long Grain 5kg %1").arg(i);
        item.quantity = 2;
        item.unitPrice = 1250.5;
        cart.items.append(item);
      }
      // Enough for the longest cart: 14 lines of 2 * 1250.5 = 2501 come to 35014, so the change
      // never becomes negative.
      cart.amountTendered = 100000;
      PosPdfSettingsModel options;
      options.enableSinhalaText = sinhala;
      const QByteArray bytes = QCoro::waitFor(ThermalReceiptBuilder::buildReceipt(
          QStringLiteral("Colombo Main Branch"), QStringLiteral("Perera Brothers Trading Company"), cart,
          QStringLiteral("Nimal Perera"), QStringLiteral("011 222 3333"), QStringLiteral("Rs. "),
          QStringLiteral("POS-0041"), std::nullopt, std::nullopt, options,
          QStringLiteral("No. 12, Galle Road, Colombo 03"), std::nullopt,
          QDateTime(QDate(2026, 4, 5), QTime(4, 0), Qt::UTC)));
      const QString name = QStringLiteral("receipt-%1-%2").arg(sinhala ? "sinhala" : "english").arg(lines);
      const QString path = pdftest::save(bytes, name + QStringLiteral(".pdf"));
      const ReceiptWords w = receiptWords(path);
      const std::string what = name.toStdString();
      // Without a single word found, left would stay at 1e9 and right and bottom at 0, and the
      // margin checks below would pass for nothing. Hence the assertion, which ends the test here.
      ASSERT_GT(w.count, 20) << what;
      EXPECT_NEAR(w.pageWidth, 198, 0.5) << what;
      // Half a point, about 0.2 mm, allows for rounding in the reported boxes.
      EXPECT_GE(w.left, side - 0.5) << what;
      EXPECT_LE(w.right, w.pageWidth - side + 0.5) << what;
      // Below the last word only the bottom margin (and the line's own descent).
      EXPECT_GE(w.pageHeight - w.bottom, end - 0.5) << what;
      // The lower bound above catches a last line that runs into the bottom margin; this upper one
      // catches a blank strip, with 6 points or about 2 mm of play.
      EXPECT_LE(w.pageHeight - w.bottom, end + 6) << what;
      EXPECT_TRUE(pdftest::pdfinfo(path).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << what;
      QString png;
      pdftest::raster(path, 1, 203, &png);
      pdftest::keepArtifact(png, name + QStringLiteral("-203dpi.png"));
    }
  }
}

TEST(ThermalReceiptTest, SinhalaModePrintsWithTheBuiltLegacyFont) {
  CartState cart;
  CartItem tea;
  tea.product.serverId = QStringLiteral("p1");
  tea.product.name = QString::fromUtf16(u"\u0DAD\u0DDA");  // tea, in Sinhala
  tea.quantity = 2;
  tea.unitPrice = 150;
  cart.items = {tea};
  cart.amountTendered = 500;
  PosPdfSettingsModel options;
  options.enableSinhalaText = true;
  const QByteArray bytes = QCoro::waitFor(ThermalReceiptBuilder::buildReceipt(
      std::nullopt, QStringLiteral("Demo Shop"), cart, QStringLiteral("Nimal"), QStringLiteral("011 222 3333"),
      QStringLiteral("Rs "), QStringLiteral("POS-0043"), std::nullopt, std::nullopt, options, QString(), std::nullopt,
      QDateTime(QDate(2026, 4, 5), QTime(4, 0), Qt::UTC)));
  const QString path = pdftest::save(bytes, QStringLiteral("receipt-sinhala.pdf"));
  pdftest::keepArtifact(path, QStringLiteral("receipt-sinhala.pdf"));
  // Finding the font in the file shows that Sinhala mode was really used and did not fall back to
  // English.
  EXPECT_TRUE(pdftest::pdffonts(path).contains(QStringLiteral("KavoriLegacySinhalaBold")));
  const QString text = pdftest::pdftext(path);
  // The labels in the legacy codes, the store name and the figures as they are.
  for (const QString& expected :
       {ThermalReceiptBuilder::toFm(ThermalReceiptBuilder::label(ThermalReceiptBuilder::Label::grandTotal, true)),
        QStringLiteral("DEMO SHOP"), QStringLiteral("Rs 300.00"), QStringLiteral("POS-0043")}) {
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
  }
  EXPECT_FALSE(text.contains(QStringLiteral("GRAND TOTAL:")));
  QString png;
  const QImage page = pdftest::raster(path, 1, 203, &png);
  // An empty image ends the test here, so that a failed drawing is not mistaken for an unreadable
  // barcode.
  ASSERT_FALSE(page.isNull());
  pdftest::keepArtifact(png, QStringLiteral("receipt-sinhala-203dpi.png"));
  // The barcode carries the plain sale number and must read the same as on an English receipt.
  EXPECT_EQ(pdftest::zbar(png), QStringLiteral("CODE-128:POS-0043"));
}

}  // namespace
