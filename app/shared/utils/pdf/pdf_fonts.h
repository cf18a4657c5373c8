#pragma once

// Font files registered with the font database once per run, from their bytes,
// and then used by family name on any thread. Qt shapes each script run of a
// text with HarfBuzz in the first family of the list that covers it.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pdf {

struct PdfFonts {
  // Registers the bytes under the key (an asset path) the first time and gives
  // the family they bring; the same key later gives the same family without
  // registering again. Empty when the bytes are not a font. Thread-safe.
  static QString registerFont(const QString& key, const QByteArray& bytes);
  // The family registered under the key, or empty.
  static QString familyOf(const QString& key);
  // How many fonts were added to the font database so far (for checks).
  static int registrations();
};

}  // namespace pdf
