#pragma once

// Breaks a text into the lines it takes in a width, at most maxLines of them; the
// last line is elided when more text would follow.

#include <QStringList>

class QFont;
class QString;

namespace TextWrap {

[[nodiscard]] QStringList lines(const QString& text, const QFont& font, int width, int maxLines);

}  // namespace TextWrap
