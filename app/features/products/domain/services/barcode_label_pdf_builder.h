#pragma once

// The label roll as a print-ready PDF: one 25 × 15 mm sticker a page for a
// single roll, or three stickers across an 80 × 15 mm page. Every sticker has
// the shop header, a Code 128 symbol and the code in plain text, in Liberation
// Sans Bold (Helvetica's metrics), each text on one line. Laid out and written
// on the PDF worker, so a roll of thousands never stalls the window.

#include "features/products/data/models/barcode_print_item.h"

#include "shared/utils/pdf/pdf_node.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QMarginsF>
#include <QPageSize>
#include <QString>
#include <QStringList>

namespace pdf {
struct Document;
}

struct BarcodeLabelPdfBuilder {
  // The author the documents name.
  static constexpr const char* kAuthor = "Kavori Barcode Center";

  // The header line of every sticker: trimmed, upper case; "STORE LABEL" for
  // an empty header.
  [[nodiscard]] static QString headerLine(const QString& header);
  // The label texts in print order: each code trimmed ("000000" when empty),
  // its characters beyond printable ASCII dropped ("000000" when nothing is
  // left), once per sticker (a count below 1 prints one).
  [[nodiscard]] static QStringList labelTexts(const QList<BarcodePrintItem>& items);

  // The page of a roll layout, its margins in points, the stickers a page and
  // the document's title ("Barcode_Labels_25x15mm_1Up", "Barcode_Labels_80mm_3Up"),
  // which is also the print job's name.
  [[nodiscard]] static QPageSize pageSize(BarcodeRollMode mode);
  [[nodiscard]] static QMarginsF margins(BarcodeRollMode mode);
  [[nodiscard]] static int stickersPerPage(BarcodeRollMode mode);
  [[nodiscard]] static QString title(BarcodeRollMode mode);

  // One sticker's content in a box of the size (points): header, bars, code.
  [[nodiscard]] static pdf::NodePtr buildSingleStickerContent(const QString& header, const QString& label, double width,
                                                              double height);
  // The whole document (any thread).
  [[nodiscard]] static pdf::Document document(const QList<BarcodePrintItem>& items, BarcodeRollMode mode,
                                              const QString& header);
  // The PDF's bytes, made on the PDF worker; throws pdf::RenderError.
  static QCoro::Task<QByteArray> buildLabels(QList<BarcodePrintItem> items, BarcodeRollMode mode, QString header);
};
