/*
 * Builds barcode label PDFs and checks them from the outside: page count and size, fonts,
 * extracted text, and bars decoded from a rendered image. build() turns print items into a saved
 * file, and scanSticker() cuts one sticker out of a page and returns the code it reads. Cleaning
 * of codes and pagination are also checked directly on the builder, without a file.
 */
#include "features/products/domain/services/barcode_label_pdf_builder.h"

#include "shared/utils/pdf/pdf_document.h"
#include "shared/utils/pdf/pdf_test_tools.h"

#include <QCoroTask>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

BarcodePrintItem label(const QString& code, int count) {
  BarcodePrintItem item;
  item.code = code;
  item.printCount = count;
  return item;
}

// Blocks until the builder's coroutine finishes, then returns the path of the saved file, since
// the PDF checks work on files and not on bytes.
QString build(const QList<BarcodePrintItem>& items, BarcodeRollMode mode, const QString& header, const QString& name) {
  const QByteArray bytes = QCoro::waitFor(BarcodeLabelPdfBuilder::buildLabels(items, mode, header));
  const QString path = pdftest::save(bytes, name);
  pdftest::keepArtifact(path, name);
  return path;
}

// What a scanner reads on one sticker, cut out of the page at 600 dpi and given
// a white quiet zone of its own (stickers 1 mm apart leave none between them).
QString scanSticker(const QString& pdf, int page, BarcodeRollMode mode, int slot) {
  const double pxPerMm = 600 / 25.4;
  // Three-across stickers repeat every 26 mm, 25 mm of sticker and 1 mm of gap, after a 1.5 mm
  // margin. Slot 2 therefore starts at 53.5 mm and ends at 78.5 mm of the 80 mm roll.
  const double leftMm = mode == BarcodeRollMode::threeUp80mm ? 1.5 + slot * 26.0 : 0.8;
  const double topMm = mode == BarcodeRollMode::threeUp80mm ? 0.6 : 0.8;
  const double widthMm = mode == BarcodeRollMode::threeUp80mm ? 25.0 : 23.4;
  const double heightMm = mode == BarcodeRollMode::threeUp80mm ? 13.8 : 13.4;
  const QString base = QStringLiteral("%1-p%2-s%3").arg(pdf).arg(page).arg(slot);
  // The crop is given in pixels at the -r resolution, hence the conversion from millimetres. With
  // -singlefile no page number is added to the name, so the image is found at base plus ".png".
  pdftest::run(QStringLiteral("pdftoppm"),
               {"-png", "-r", "600", "-f", QString::number(page), "-l", QString::number(page), "-x",
                QString::number(qRound(leftMm * pxPerMm)), "-y", QString::number(qRound(topMm * pxPerMm)), "-W",
                QString::number(qRound(widthMm * pxPerMm)), "-H", QString::number(qRound(heightMm * pxPerMm)),
                "-singlefile", pdf, base});
  const QImage cut(base + QStringLiteral(".png"));
  // A failed rendering comes back as a text that matches no expected code, so the caller's
  // comparison fails with a readable reason.
  if (cut.isNull()) return QStringLiteral("<no image>");
  QImage padded(cut.width() + 200, cut.height() + 200, QImage::Format_RGB32);
  padded.fill(Qt::white);
  {
    // The inner block ends the painter before the image is saved.
    QPainter p(&padded);
    p.drawImage(100, 100, cut);
  }
  const QString png = base + QStringLiteral("-padded.png");
  padded.save(png);
  const QString read = pdftest::zbar(png);
  // Only the CODE-128 prefix, nine characters long, is removed. A sticker decoded as another
  // symbology keeps its prefix and fails the comparison.
  return read.startsWith(QStringLiteral("CODE-128:")) ? read.mid(9) : read;
}

TEST(BarcodeLabelPdfTest, LabelTextsAreCleanedAndRepeated) {
  // Counts below 1 still give one sticker, so 2, 0, 1, 1 and -2 make six texts. Accents are folded
  // to plain letters, and a code with nothing left after cleaning becomes "000000".
  const QList<BarcodePrintItem> items{label(" ab-12 ", 2), label(QStringLiteral("CAF\u00C9 7"), 0), label("", 1),
                                      label(QStringLiteral("\u0D9A\u0DD2\u0DBB\u0DD2"), 1),
                                      label(QStringLiteral("  "), -2)};
  EXPECT_EQ(BarcodeLabelPdfBuilder::labelTexts(items),
            (QStringList{"ab-12", "ab-12", "CAF 7", "000000", "000000", "000000"}));
  EXPECT_EQ(BarcodeLabelPdfBuilder::headerLine(QStringLiteral("   ")), "STORE LABEL");
  EXPECT_EQ(BarcodeLabelPdfBuilder::headerLine(QStringLiteral(" sunrise ")), "SUNRISE");
}

TEST(BarcodeLabelPdfTest, SingleRollPagesTextsFontAndBars) {
  const QString pdf = build({label(" ab-12 ", 2), label(QStringLiteral("CAF\u00C9 7"), 0)}, BarcodeRollMode::single1Up,
                            QStringLiteral("sunrise"), "labels-1up.pdf");
  const QString info = pdftest::pdfinfo(pdf);
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\n"))) << info.toStdString();
  // 25 x 15 mm is about 70.9 x 42.5 points, rounded here to 71 x 43.
  EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+71 x 43 pts"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Barcode_Labels_25x15mm_1Up"))) << info.toStdString();
  const QString fonts = pdftest::pdffonts(pdf);
  EXPECT_TRUE(fonts.contains("LiberationSans-Bold")) << fonts.toStdString();
  EXPECT_FALSE(fonts.contains("Regular")) << fonts.toStdString();

  const QStringList expected{"ab-12", "ab-12", "CAF 7"};
  for (int page = 1; page <= 3; ++page) {
    const QString text = pdftest::pdftext(pdf, page, page);
    EXPECT_TRUE(text.contains("SUNRISE")) << page;
    EXPECT_TRUE(text.contains(expected.at(page - 1))) << text.toStdString();
    // The printed text and the bars are checked separately, since either could be wrong while the
    // other is right.
    EXPECT_EQ(scanSticker(pdf, page, BarcodeRollMode::single1Up, 0), expected.at(page - 1)) << page;
  }
}

TEST(BarcodeLabelPdfTest, ThreeAcrossRollFillsRowsLeftFirst) {
  // A Sinhala-only code and an empty one print as "000000"; the roll still builds.
  const QString pdf = build({label("A1", 2), label(QStringLiteral("\u0D9A\u0DD2"), 1), label("", 1)},
                            BarcodeRollMode::threeUp80mm, QStringLiteral("  "), "labels-3up.pdf");
  // Four stickers at three to a page need two pages, the second holding just one.
  const QString info = pdftest::pdfinfo(pdf);
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+227 x 43 pts"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Barcode_Labels_80mm_3Up"))) << info.toStdString();
  // The blank header falls back to the default on each sticker, so counting it counts the stickers
  // on the page.
  EXPECT_EQ(pdftest::pdftext(pdf, 1, 1).count("STORE LABEL"), 3);
  EXPECT_EQ(pdftest::pdftext(pdf, 2, 2).count("STORE LABEL"), 1);
  EXPECT_EQ(scanSticker(pdf, 1, BarcodeRollMode::threeUp80mm, 0), "A1");
  EXPECT_EQ(scanSticker(pdf, 1, BarcodeRollMode::threeUp80mm, 1), "A1");
  EXPECT_EQ(scanSticker(pdf, 1, BarcodeRollMode::threeUp80mm, 2), "000000");
  EXPECT_EQ(scanSticker(pdf, 2, BarcodeRollMode::threeUp80mm, 0), "000000");
  // The later positions of the last page are blank paper.
  QImage page = pdftest::raster(pdf, 2, 150);
  ASSERT_FALSE(page.isNull());
  // Left edge of the second slot at 150 dpi: 27.5 mm is about 162 pixels.
  const int fromX = qRound((1.5 + 26.0) / 25.4 * 150);
  for (int y = 0; y < page.height(); y += 2) {
    for (int x = fromX; x < page.width(); x += 2) ASSERT_EQ(page.pixelColor(x, y), Qt::white) << x << "," << y;
  }
}

TEST(BarcodeLabelPdfTest, LongHeaderTakesOneLine) {
  const QString header = QStringLiteral("SUNRISE SUPERMARKET AND PHARMACY");
  const pdf::Document doc =
      BarcodeLabelPdfBuilder::document({label("R1", 1), label("R2", 1)}, BarcodeRollMode::single1Up, header);
  // One page per sticker shows that the long header does not push content onto an extra page.
  EXPECT_EQ(pdf::paginate(doc).pageCount, 2);
  const QString pdf = build({label("R1", 1)}, BarcodeRollMode::single1Up, header, "labels-long-header.pdf");
  const QStringList lines = pdftest::pdftext(pdf).split('\n', Qt::SkipEmptyParts);
  QStringList shown;
  for (const QString& l : lines) {
    if (!l.trimmed().isEmpty() && !l.trimmed().startsWith('\f')) shown << l.trimmed();
  }
  ASSERT_GE(shown.size(), 2) << lines.join('|').toStdString();
  // The header's first words that fit, then the code.
  EXPECT_TRUE(header.startsWith(shown.first() + QLatin1Char(' '))) << shown.join('|').toStdString();
  // The check above looks for a space after the shown part, so the cut has to fall between two
  // words.
  EXPECT_LT(shown.first().size(), header.size());
  EXPECT_EQ(shown.at(1), "R1") << shown.join('|').toStdString();
  // A header wrapped onto a second line would make this three.
  EXPECT_EQ(shown.size(), 2) << shown.join('|').toStdString();
}

}  // namespace
