#pragma once

// Code 128 through zint's vector output: the bars as rectangles scaled to fill a
// box, without the human-readable line.

#include <QRectF>
#include <QString>

#include <vector>

namespace pdf {

// The bars of the data's symbol in a box of the size, from its top-left corner;
// empty when the data cannot be encoded.
std::vector<QRectF> code128Bars(const QString& data, double width, double height);

}  // namespace pdf
