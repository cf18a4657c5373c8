#include "features/products/domain/services/barcode_label_pdf_builder.h"

#include "shared/utils/pdf/documents/pdf_assets.h"
#include "shared/utils/pdf/pdf_document.h"
#include "shared/utils/pdf/pdf_fonts.h"

#include <QCoroFuture>
#include <QRawFont>
#include <QtConcurrent>

#include <cmath>
#include <map>

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kStickerWidthMm = 25.0;
constexpr double kGapMm = 1.0;
constexpr double kHeaderSize = 4.8;
constexpr double kCodeSize = 5.2;
constexpr double kCodeLetterSpacing = 0.3;
constexpr double kBarInset = 0.6;
// What the measured width may use of the line: the layout's shaping may come
// out a hair wider than the font's advances.
constexpr double kFitShare = 0.97;

double mm(double value) { return value * kPointsPerMm; }

// The bold face, registered once; its family and its outlines for measuring.
struct LabelFace {
  QString family;
  QByteArray bytes;
};

const LabelFace& labelFace() {
  static const LabelFace face = [] {
    LabelFace f;
    const QString key = QString::fromLatin1(PdfAssets::kHelveticaBold);
    if (const std::optional<QByteArray> bytes = PdfAssets::load(key)) {
      f.bytes = *bytes;
      f.family = pdf::PdfFonts::registerFont(key, *bytes);
    }
    if (f.family.isEmpty()) f.family = QStringLiteral("Liberation Sans");
    return f;
  }();
  return face;
}

// The face at a size, made once per thread and size (reading a font file's
// tables for every sticker would cost more than the sticker).
const QRawFont* rawFaceAt(double size) {
  const LabelFace& face = labelFace();
  if (face.bytes.isEmpty()) return nullptr;
  thread_local std::map<double, QRawFont> fonts;
  auto it = fonts.find(size);
  if (it == fonts.end()) it = fonts.emplace(size, QRawFont(face.bytes, size)).first;
  return it->second.isValid() ? &it->second : nullptr;
}

// The text as far as it fits on one line of the width: what would pass the
// edge is left out, whole words where asked (unless the first word alone is
// too wide), trailing blanks with it.
QString fitOneLine(const QString& text, double size, double letterSpacing, double width, bool wholeWords) {
  const QRawFont* raw = rawFaceAt(size);
  if (!raw || text.isEmpty()) return text;
  const QVector<quint32> glyphs = raw->glyphIndexesForString(text);
  const QVector<QPointF> advances = raw->advancesForGlyphIndexes(glyphs);
  const double room = width * kFitShare;
  double used = 0.0;
  qsizetype fits = 0;
  for (qsizetype i = 0; i < advances.size() && i < text.size(); ++i) {
    used += advances.at(i).x() + letterSpacing;
    if (used > room) break;
    fits = i + 1;
  }
  if (fits >= text.size()) return text;
  if (wholeWords && !text.at(fits).isSpace()) {
    const qsizetype blank = text.left(fits).lastIndexOf(QLatin1Char(' '));
    if (blank > 0) fits = blank;
  }
  return text.left(fits).trimmed();
}

// The height one line of the face takes at the size.
double lineHeight(double size) {
  if (const QRawFont* raw = rawFaceAt(size)) return raw->ascent() + raw->descent();
  return size * 1.15;
}

pdf::TextStyle labelStyle(double size, double letterSpacing) {
  pdf::TextStyle style;
  style.families = {labelFace().family};
  style.size = size;
  style.weight = QFont::Bold;
  style.letterSpacing = letterSpacing;
  return style;
}

pdf::NodePtr emptySticker(double width, double height) { return pdf::sized(width, height); }

}  // namespace

QString BarcodeLabelPdfBuilder::headerLine(const QString& header) {
  const QString trimmed = header.trimmed();
  return trimmed.isEmpty() ? QStringLiteral("STORE LABEL") : trimmed.toUpper();
}

QStringList BarcodeLabelPdfBuilder::labelTexts(const QList<BarcodePrintItem>& items) {
  QStringList out;
  for (const BarcodePrintItem& item : items) {
    const int copies = item.printCount > 0 ? item.printCount : 1;
    QString value = item.code.trimmed();
    if (value.isEmpty()) value = QStringLiteral("000000");
    QString cleaned;
    cleaned.reserve(value.size());
    for (const QChar c : value) {
      if (c.unicode() >= 0x20 && c.unicode() <= 0x7E) cleaned.append(c);
    }
    // A code of letters beyond ASCII alone cannot be encoded; it prints as an
    // empty code does, so one such code never spoils the roll.
    const QString label = cleaned.isEmpty() ? QStringLiteral("000000") : cleaned;
    for (int i = 0; i < copies; ++i) out.append(label);
  }
  return out;
}

QPageSize BarcodeLabelPdfBuilder::pageSize(BarcodeRollMode mode) {
  const double width = mode == BarcodeRollMode::threeUp80mm ? 80.0 : 25.0;
  return QPageSize(QSizeF(width, 15.0), QPageSize::Millimeter, title(mode), QPageSize::ExactMatch);
}

QMarginsF BarcodeLabelPdfBuilder::margins(BarcodeRollMode mode) {
  if (mode == BarcodeRollMode::threeUp80mm) return {mm(1.5), mm(0.6), mm(1.5), mm(0.6)};
  return {mm(0.8), mm(0.8), mm(0.8), mm(0.8)};
}

int BarcodeLabelPdfBuilder::stickersPerPage(BarcodeRollMode mode) {
  return mode == BarcodeRollMode::threeUp80mm ? 3 : 1;
}

QString BarcodeLabelPdfBuilder::title(BarcodeRollMode mode) {
  return mode == BarcodeRollMode::threeUp80mm ? QStringLiteral("Barcode_Labels_80mm_3Up")
                                              : QStringLiteral("Barcode_Labels_25x15mm_1Up");
}

pdf::NodePtr BarcodeLabelPdfBuilder::buildSingleStickerContent(const QString& header, const QString& label,
                                                               double width, double height) {
  const double headerHeight = lineHeight(kHeaderSize);
  const double codeHeight = lineHeight(kCodeSize);
  const double bars = std::max(1.0, height - headerHeight - codeHeight - 2 * kBarInset);
  pdf::NodePtr top = pdf::text(fitOneLine(header, kHeaderSize, 0.0, width, true), labelStyle(kHeaderSize, 0.0),
                               pdf::TextAlign::center);
  pdf::NodePtr bottom = pdf::text(fitOneLine(label, kCodeSize, kCodeLetterSpacing, width, false),
                                  labelStyle(kCodeSize, kCodeLetterSpacing), pdf::TextAlign::center);
  pdf::NodePtr column =
      pdf::column({top, pdf::spacer(kBarInset), pdf::barcode(label, width, bars), pdf::spacer(kBarInset), bottom},
                  pdf::Cross::stretch);
  // The box holds the sticker to its size whatever the texts measure.
  auto sticker = std::make_shared<pdf::Node>(*pdf::box(column));
  sticker->width = width;
  sticker->height = height;
  return sticker;
}

pdf::Document BarcodeLabelPdfBuilder::document(const QList<BarcodePrintItem>& items, BarcodeRollMode mode,
                                               const QString& header) {
  pdf::Document doc;
  doc.pageSize = pageSize(mode);
  doc.margins = margins(mode);
  doc.title = title(mode);
  doc.author = QString::fromLatin1(kAuthor);
  const QString line = headerLine(header);
  const QStringList labels = labelTexts(items);
  const QMarginsF m = doc.margins;
  const QSizeF page = pdf::pageSizePoints(doc.pageSize);
  const int across = stickersPerPage(mode);
  const double stickerHeight = mode == BarcodeRollMode::threeUp80mm ? mm(13.8) : mm(13.4);
  const double stickerWidth = mode == BarcodeRollMode::threeUp80mm ? mm(kStickerWidthMm) : mm(23.4);
  // Never past the writer's whole-point page.
  const double height = std::min(stickerHeight, page.height() - m.top() - m.bottom() - 0.01);
  doc.body.reserve(static_cast<size_t>(labels.size()) * 2);
  for (qsizetype first = 0; first < labels.size(); first += across) {
    if (first > 0) doc.body.push_back(pdf::pageBreak());
    if (across == 1) {
      doc.body.push_back(buildSingleStickerContent(line, labels.at(first), stickerWidth, height));
      continue;
    }
    std::vector<pdf::NodePtr> row;
    for (int slot = 0; slot < across; ++slot) {
      if (slot > 0) row.push_back(pdf::hspacer(mm(kGapMm)));
      const qsizetype at = first + slot;
      row.push_back(at < labels.size() ? buildSingleStickerContent(line, labels.at(at), stickerWidth, height)
                                       : emptySticker(stickerWidth, height));
    }
    doc.body.push_back(pdf::row(std::move(row)));
  }
  return doc;
}

QCoro::Task<QByteArray> BarcodeLabelPdfBuilder::buildLabels(QList<BarcodePrintItem> items, BarcodeRollMode mode,
                                                            QString header) {
  QFuture<QByteArray> rendered = QtConcurrent::run(
      pdf::renderPool(), [items, mode, header] { return pdf::render(document(items, mode, header)); });
  co_return co_await rendered;
}
