/*
 * Encodes a text with zint and turns the resulting linked list of rectangles into bars relative to
 * the box's top-left corner, which paintLaid then moves to the barcode's place on the page.
 */
#include "shared/utils/pdf/pdf_code128.h"

#include <memory>
#include <zint.h>

namespace pdf {

std::vector<QRectF> code128Bars(const QString& data, double width, double height) {
  std::vector<QRectF> bars;
  if (data.isEmpty() || width <= 0 || height <= 0) return bars;
  std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
  if (!symbol) return bars;
  symbol->symbology = BARCODE_CODE128;
  symbol->show_hrt = 0;
  symbol->input_mode = UNICODE_MODE;
  const QByteArray utf8 = data.toUtf8();
  const int status = ZBarcode_Encode_and_Buffer_Vector(
      symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()), static_cast<int>(utf8.size()), 0);
  // Statuses below ZINT_ERROR are warnings and still come with a usable symbol. Each early return
  // frees the symbol through the unique_ptr's deleter.
  if (status >= ZINT_ERROR || !symbol->vector || symbol->vector->width <= 0 || symbol->vector->height <= 0) {
    return bars;
  }
  // The symbol's extent is that of its bars (no text, no quiet zone asked for).
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (auto* r = symbol->vector->rectangles; r; r = r->next) {
    minX = std::min<double>(minX, r->x);
    maxX = std::max<double>(maxX, r->x + r->width);
    minY = std::min<double>(minY, r->y);
    maxY = std::max<double>(maxY, r->y + r->height);
  }
  if (maxX <= minX || maxY <= minY) return bars;
  // Each axis is scaled on its own: bars spanning 200 units in a box 100 wide get a factor of 0.5,
  // whatever the height.
  const double sx = width / (maxX - minX);
  const double sy = height / (maxY - minY);
  for (auto* r = symbol->vector->rectangles; r; r = r->next) {
    bars.emplace_back((r->x - minX) * sx, (r->y - minY) * sy, r->width * sx, r->height * sy);
  }
  return bars;
}

}  // namespace pdf
