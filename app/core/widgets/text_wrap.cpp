#include "core/widgets/text_wrap.h"

#include <QFontMetrics>
#include <QTextLayout>

namespace TextWrap {

QStringList lines(const QString& text, const QFont& font, int width, int maxLines) {
  QStringList out;
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  QList<QTextLine> parts;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    parts.append(line);
  }
  layout.endLayout();
  const QFontMetrics fm(font);
  for (int i = 0; i < parts.size() && i < maxLines; ++i) {
    QString piece = text.mid(parts[i].textStart(), parts[i].textLength());
    if (i == maxLines - 1 && parts.size() > maxLines) {
      piece = fm.elidedText(text.mid(parts[i].textStart()).simplified(), Qt::ElideRight, width);
    }
    while (piece.endsWith(QLatin1Char('\n')) || piece.endsWith(QLatin1Char(' '))) piece.chop(1);
    out.append(piece);
  }
  return out;
}

}  // namespace TextWrap
