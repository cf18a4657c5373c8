// The PDF engine, read back with the command-line PDF tools: page sizes, the
// flow over pages (tables never split a row, tall blocks cut between lines),
// footers that know the page count, metadata and links, Code 128 bars that a
// scanner decodes, and script shaping in a worker.

#include "shared/utils/pdf/pdf_code128.h"
#include "shared/utils/pdf/pdf_document.h"
#include "shared/utils/pdf/pdf_fonts.h"
#include "shared/utils/pdf/pdf_test_tools.h"
#include "support/test_env.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QtConcurrent>
#include <gtest/gtest.h>

namespace {

const QString kSinhalaWord = QString::fromUtf8("\u0DC1\u0DCA\u200D\u0DBB\u0DD3\u0020\u0DBD\u0D82\u0D9A\u0DCF");
const QString kTamilWord = QString::fromUtf8("\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD\u0BA8\u0BBE\u0B9F\u0BC1");
const QString kInterFile = QStringLiteral("/usr/share/fonts/opentype/inter/Inter-Regular.otf");
const QString kSinhalaFile = QStringLiteral("/usr/share/fonts/truetype/noto/NotoSansSinhala-Regular.ttf");
const QString kTamilFile = QStringLiteral("/usr/share/fonts/truetype/noto/NotoSansTamil-Regular.ttf");

QString family(const QString& file) { return pdf::PdfFonts::registerFont(file, testenv::readFile(file)); }

pdf::TextStyle style(double size = 10, const QStringList& families = {}) {
  pdf::TextStyle s;
  s.families = families.isEmpty() ? QStringList{family(kInterFile)} : families;
  s.size = size;
  return s;
}

pdf::Document doc(QPageSize size = QPageSize(QPageSize::A4), double margin = 50) {
  pdf::Document d;
  d.pageSize = size;
  d.margins = QMarginsF(margin, margin, margin, margin);
  return d;
}

TEST(PdfEngine, PagesHaveTheirSizeInWholePoints) {
  struct Case {
    QPageSize size;
    const char* expected;
  } cases[] = {{QPageSize(QPageSize::A4), "595 x 842 pts"}, {QPageSize(QPageSize::A5), "420 x 595 pts"}};
  for (const auto& c : cases) {
    pdf::Document d = doc(c.size);
    d.body = {pdf::text(QStringLiteral("Hello"), style())};
    const QString path = pdftest::save(pdf::render(d), QStringLiteral("size.pdf"));
    EXPECT_TRUE(pdftest::pdfinfo(path).contains(QString::fromLatin1(c.expected))) << c.expected;
  }
}

TEST(PdfEngine, MetadataLinksAndEmbeddedFontWithExtractableText) {
  pdf::Document d = doc();
  d.title = QStringLiteral("Invoice INV-7");
  d.creator = QStringLiteral("Kavori App");
  d.author = QStringLiteral("Acme Stores");
  d.body = {pdf::text({pdf::Span{QStringLiteral("Powered by Kavori"), style(), QStringLiteral("https://kavori.app")}})};
  const QByteArray bytes = pdf::render(d);
  const QString path = pdftest::save(bytes, QStringLiteral("meta.pdf"));
  const QString info = pdftest::pdfinfo(path);
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Invoice INV-7")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Kavori App")))) << info.toStdString();
  EXPECT_TRUE(bytes.contains("/Subtype /Link") || bytes.contains("/Subtype/Link"));
  EXPECT_TRUE(bytes.contains("https://kavori.app"));
  EXPECT_TRUE(bytes.contains("Acme Stores"));  // the author, in the document's metadata stream
  EXPECT_TRUE(pdftest::pdftext(path).contains(QStringLiteral("Powered by Kavori")));
  const QString fonts = pdftest::pdffonts(path);
  EXPECT_TRUE(fonts.contains(QStringLiteral("Inter"))) << fonts.toStdString();
  EXPECT_TRUE(fonts.contains(
      QRegularExpression(QStringLiteral("Inter\\S*\\s+CID TrueType\\s+Identity-H\\s+yes\\s+\\w+\\s+yes"))))
      << fonts.toStdString();  // embedded, with a Unicode map
}

// A table of 120 rows over A5 pages with a footer "Page n of N": every row lands
// on exactly one page, whole, and the header is printed once.
TEST(PdfEngine, TablesNeverSplitARowAndFootersKnowThePageCount) {
  pdf::Document d = doc(QPageSize(QPageSize::A5), 36);
  std::vector<pdf::NodePtr> rows{
      pdf::box(pdf::text(QStringLiteral("HEADER ROW"), style(9)), {4, 4, 4, 4}, QColor("#F3F4F6"))};
  for (int i = 1; i <= 120; ++i) {
    // Rows of two lines each, so a split row would show one line on each page.
    rows.push_back(pdf::text(QStringLiteral("Row %1 first\nRow %1 second").arg(i), style(9)));
  }
  d.body = {pdf::text(QStringLiteral("Title"), style(14)), pdf::flowColumn(rows)};
  d.footer = [](int page, int count) {
    return pdf::row({pdf::text(QStringLiteral("Page %1 of %2").arg(page).arg(count), style(5.04))}, pdf::Main::end);
  };
  const pdf::Pagination p = pdf::paginate(d);
  ASSERT_GE(p.pageCount, 3);
  const QString path = pdftest::save(pdf::render(d), QStringLiteral("table.pdf"));
  const QString last = pdftest::pdftext(path, p.pageCount, p.pageCount);
  EXPECT_TRUE(last.contains(QStringLiteral("Page %1 of %1").arg(p.pageCount))) << last.toStdString();
  const QString all = pdftest::pdftext(path);
  EXPECT_EQ(all.count(QStringLiteral("HEADER ROW")), 1);
  for (int page = 1; page <= p.pageCount; ++page) {
    const QString text = pdftest::pdftext(path, page, page);
    const auto firsts = text.count(QRegularExpression(QStringLiteral("Row \\d+ first")));
    const auto seconds = text.count(QRegularExpression(QStringLiteral("Row \\d+ second")));
    EXPECT_EQ(firsts, seconds) << "page " << page;
  }
  for (int i = 1; i <= 120; ++i) {
    EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("Row %1 first\\b").arg(i))), 1) << i;
  }
}

// One paragraph taller than a page goes on over the next pages, cut between
// its lines: each line printed once, none cut in two.
TEST(PdfEngine, ABlockTallerThanAPageIsCutBetweenLines) {
  pdf::Document d = doc(QPageSize(QPageSize::A5), 36);
  QStringList lines;
  for (int i = 1; i <= 150; ++i) lines << QStringLiteral("Line %1 of the long terms").arg(i);
  d.body = {pdf::spacer(100), pdf::text(lines.join(QLatin1Char('\n')), style(9))};
  const pdf::Pagination p = pdf::paginate(d);
  ASSERT_GE(p.blocks[1].size(), 3u);
  const QString path = pdftest::save(pdf::render(d), QStringLiteral("long.pdf"));
  const QString all = pdftest::pdftext(path);
  for (int i = 1; i <= 150; ++i) {
    EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("Line %1 of").arg(i))), 1) << i;
  }
  // Every word's box lies inside the page's content area.
  const QString bbox = pdftest::pdftextBbox(path);
  QRegularExpression word(QStringLiteral("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\""));
  for (auto it = word.globalMatch(bbox); it.hasNext();) {
    const auto m = it.next();
    EXPECT_GE(m.captured(1).toDouble(), 35.0);
    EXPECT_LE(m.captured(2).toDouble(), 595.0 - 35.0);
  }
}

TEST(PdfEngine, PageBreaksAndBlocksThatDoNotFitMoveOn) {
  pdf::Document d = doc(QPageSize(QPageSize::A5), 36);
  d.body = {pdf::sized(10, 400), pdf::text(QStringLiteral("A\nB\nC\nD\nE\nF\nG\nH\nI\nJ\nK"), style(12)),
            pdf::pageBreak(), pdf::text(QStringLiteral("After the break"), style())};
  const pdf::Pagination p = pdf::paginate(d);
  ASSERT_EQ(p.pageCount, 3);
  ASSERT_EQ(p.blocks[1].size(), 1u);  // fits on a fresh page: moved whole
  EXPECT_EQ(p.blocks[1][0].page, 2);
  EXPECT_DOUBLE_EQ(p.blocks[1][0].y, 0.0);
  EXPECT_EQ(p.blocks[3][0].page, 3);
}

// The barcode of an A5 label's box (72 x 23.04) read back from a 300 dpi raster.
TEST(PdfEngine, Code128DecodesFromARaster) {
  for (const QString& data : {QStringLiteral("INV-0042"), QStringLiteral("N/A")}) {
    pdf::Document d = doc(QPageSize(QPageSize::A5), 36);
    d.body = {pdf::barcode(data, 72, 23.04)};
    const QString path = pdftest::save(pdf::render(d), QStringLiteral("code.pdf"));
    QString png;
    pdftest::raster(path, 1, 300, &png);
    EXPECT_EQ(pdftest::zbar(png), QStringLiteral("CODE-128:") + data);
  }
  EXPECT_TRUE(pdf::code128Bars(QString(), 100, 32).empty());
  const auto bars = pdf::code128Bars(QStringLiteral("INV-0042"), 100, 32);
  ASSERT_FALSE(bars.empty());
  double right = 0;
  for (const QRectF& b : bars) right = std::max(right, b.right());
  EXPECT_NEAR(right, 100.0, 0.01);  // the bars fill the box, no quiet zone or text below
  EXPECT_NEAR(bars.front().height(), 32.0, 0.01);
}

TEST(PdfEngine, FontsAreRegisteredOncePerKey) {
  const QString first = family(kTamilFile);
  const int count = pdf::PdfFonts::registrations();
  EXPECT_EQ(family(kTamilFile), first);
  EXPECT_EQ(pdf::PdfFonts::registrations(), count);
  EXPECT_EQ(first, QStringLiteral("Noto Sans Tamil"));
  EXPECT_TRUE(pdf::PdfFonts::registerFont(QStringLiteral("not-a-font"), QByteArray("xyz")).isEmpty());
}

// A small picture of where the ink is: the ink's bounding box scaled to 48 x 16
// cells, each on or off.
QVector<bool> fingerprint(const QImage& source) {
  const QImage img = source.convertToFormat(QImage::Format_Grayscale8);
  QRect ink;
  for (int y = 0; y < img.height(); ++y) {
    const uchar* line = img.constScanLine(y);
    for (int x = 0; x < img.width(); ++x) {
      if (line[x] < 128) ink |= QRect(x, y, 1, 1);
    }
  }
  QVector<bool> cells;
  if (ink.isEmpty()) return cells;
  const QImage cut = img.copy(ink).scaled(48, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  for (int y = 0; y < cut.height(); ++y) {
    for (int x = 0; x < cut.width(); ++x) cells.append(qGray(cut.pixel(x, y)) < 160);
  }
  return cells;
}

int difference(const QVector<bool>& a, const QVector<bool>& b) {
  if (a.size() != b.size()) return 48 * 16;
  int d = 0;
  for (int i = 0; i < a.size(); ++i) d += a[i] != b[i];
  return d;
}

QImage painted(const pdf::NodePtr& node) {
  QImage img(int(200 * 300 / 72), int(40 * 300 / 72), QImage::Format_ARGB32);
  img.setDotsPerMeterX(2835);  // laid out in points, drawn at 300 dpi
  img.setDotsPerMeterY(2835);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(300.0 / 72.0, 300.0 / 72.0);
  pdf::paintNode(p, node, 200);
  return img;
}

// Sinhala and Tamil are shaped as HarfBuzz shapes them (conjuncts, reordered
// vowel signs), in a worker thread, and the PDF shows the shaped word.
TEST(PdfEngine, SinhalaAndTamilAreShapedInAWorker) {
  struct Case {
    QString word;
    QString file;
    QString family;
    QList<quint32> expected;
  } cases[] = {{kSinhalaWord, kSinhalaFile, QStringLiteral("Noto Sans Sinhala"), {350, 167, 3, 57, 4, 24, 66}},
               {kTamilWord, kTamilFile, QStringLiteral("Noto Sans Tamil"), {25, 29, 42, 94, 26, 41, 116}}};
  for (const Case& c : cases) {
    const QString fam = family(c.file);
    ASSERT_EQ(fam, c.family);
    // The word after an English one, with Inter first and the script font as the fallback.
    const auto node = pdf::text(c.word, style(16, {family(kInterFile), fam}));
    const auto runs = QtConcurrent::run([node] { return pdf::shapedGlyphs(node, 400); }).result();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].family, c.family);
    const QList<quint32> ids(runs[0].glyphIds.begin(), runs[0].glyphIds.end());
    EXPECT_EQ(ids, pdftest::hbGlyphs(c.file, c.word));
    EXPECT_EQ(ids, c.expected);

    pdf::Document d = doc(QPageSize(QPageSize::A5), 36);
    d.body = {pdf::box(node, {}, {}, {}, 0, 0)};
    const QString path = pdftest::save(pdf::renderAsync(d).result(), QStringLiteral("script-%1.pdf").arg(c.family));
    QString png;
    const QImage page = pdftest::raster(path, 1, 300, &png);
    pdftest::keepArtifact(png,
                          QStringLiteral("engine-%1.png").arg(c.family).replace(QLatin1Char(' '), QLatin1Char('-')));
    const auto fromPdf = fingerprint(page);
    const auto shaped = fingerprint(painted(node));
    std::vector<pdf::NodePtr> letters;
    for (const QChar ch : c.word) letters.push_back(pdf::text(QString(ch), style(16, {family(kInterFile), fam})));
    const auto oneByOne = fingerprint(painted(pdf::row(letters)));
    const int same = difference(fromPdf, shaped);
    const int apart = difference(fromPdf, oneByOne);
    EXPECT_LT(same, 48 * 16 / 12) << c.family.toStdString();
    EXPECT_GT(apart, same * 2 + 40) << c.family.toStdString();
  }
}

// A shaped Sinhala or Tamil text reads back from the PDF as it was written:
// every word (a cluster drawn as one glyph used to carry no text, so a name
// lost its first word) and each vowel sign after its consonant, also beside
// Latin text on one line and over two lines.
TEST(PdfEngine, ShapedScriptsReadBackInTheirWrittenOrder) {
  const QString sinhala = family(kSinhalaFile), tamil = family(kTamilFile), inter = family(kInterFile);
  const QString name = QString::fromUtf8("\u0DB1\u0DD2\u0DB8\u0DBD\u0DCA \u0DB4\u0DD9\u0DBB\u0DDA\u0DBB\u0DCF");
  struct Case {
    QString text;
    double width;
  } cases[] = {{name, 400},
               {kSinhalaWord, 400},
               {kTamilWord, 400},
               {QStringLiteral("Bill to: ") + name + QStringLiteral(" (Colombo 7)"), 400},
               {name + QLatin1Char(' ') + name + QLatin1Char(' ') + kTamilWord, 110}};
  for (const Case& c : cases) {
    pdf::Document d = doc(QPageSize(QPageSize::A5), 36);
    d.body = {pdf::withWidth(pdf::box(pdf::text(c.text, style(12, {inter, sinhala, tamil}))), c.width)};
    const QString path = pdftest::save(pdf::render(d), QStringLiteral("script-order.pdf"));
    QString read = pdftest::pdftext(path);
    read.remove(QChar(0x200D));
    QString written = c.text;
    written.remove(QChar(0x200D));
    EXPECT_EQ(read.simplified(), written.simplified()) << c.text.toStdString();
  }
}

}  // namespace

namespace {

// Every page's header knows its number and the count; a picture cut to its
// circle, a box rounded at its top only and a box bordered on three sides,
// read back from a raster (72 dpi: a point is a pixel).
TEST(PdfEngine, HeadersOnEveryPageCirclesTopCornersAndSideBorders) {
  pdf::Document d = doc(QPageSize(QPageSize::A5), 36);
  d.header = [](int page, int count) { return pdf::text(QStringLiteral("HEAD %1/%2").arg(page).arg(count), style(9)); };
  std::vector<pdf::NodePtr> rows;
  for (int i = 1; i <= 80; ++i) rows.push_back(pdf::text(QStringLiteral("Line %1").arg(i), style(9)));
  d.body = {pdf::flowColumn(rows)};
  const pdf::Pagination p = pdf::paginate(d);
  ASSERT_GE(p.pageCount, 2);
  const QString paged = pdftest::save(pdf::render(d), QStringLiteral("headers.pdf"));
  for (int page = 1; page <= p.pageCount; ++page) {
    EXPECT_TRUE(pdftest::pdftext(paged, page, page).contains(QStringLiteral("HEAD %1/%2").arg(page).arg(p.pageCount)))
        << page;
  }

  QImage red(100, 100, QImage::Format_RGB32);
  red.fill(Qt::red);
  const QColor ink = Qt::black;
  pdf::Document shapes = doc(QPageSize(QPageSize::A5), 36);
  shapes.body = {
      pdf::column({pdf::circleImage(red, 100), pdf::spacer(20),
                   pdf::withTopCornersOnly(pdf::box(pdf::sized(200, 60), {}, ink, {}, 0, 20)), pdf::spacer(20),
                   pdf::withBorderSides(pdf::box(pdf::sized(200, 60), {}, {}, ink, 3),
                                        pdf::borderLeft | pdf::borderRight | pdf::borderBottom)})};
  const QString path = pdftest::save(pdf::render(shapes), QStringLiteral("shapes.pdf"));
  const QImage page = pdftest::raster(path, 1, 72);
  ASSERT_FALSE(page.isNull());
  auto dark = [&page](int x, int y) { return qGray(page.pixel(x, y)) < 100; };
  auto redAt = [&page](int x, int y) { return qRed(page.pixel(x, y)) > 200 && qGreen(page.pixel(x, y)) < 80; };
  EXPECT_TRUE(redAt(86, 86));    // the circle's centre
  EXPECT_FALSE(redAt(39, 39));   // its box's corner, outside the circle
  EXPECT_FALSE(dark(38, 158));   // the top corner, rounded away
  EXPECT_TRUE(dark(38, 214));    // the bottom corner, square
  EXPECT_TRUE(dark(37, 266));    // the left border
  EXPECT_TRUE(dark(234, 266));   // the right border
  EXPECT_TRUE(dark(136, 294));   // the bottom border
  EXPECT_FALSE(dark(136, 237));  // no top border
}

}  // namespace
