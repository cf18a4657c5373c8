#pragma once

// Unicode Sinhala to the character codes of the legacy Sinhala receipt fonts.
// Those fonts have no shaping of their own: their glyphs sit on ASCII and
// Latin-1 code points and a text lists them in drawing order (the kombuva
// before its consonant). The conversion is one fixed list of replacements.

#include <QString>

class SinhalaUnicode {
 public:
  // Sets the process's converter flag; the first call writes a console line.
  static void initialize();
  // Converts Unicode Sinhala to legacy font codes (the name is the converter's
  // historical one). Throws std::logic_error before initialize().
  [[nodiscard]] static QString legacyToUnicode(const QString& text);
};

class FmAbhaya {
 public:
  // Applies every entry of the replacement list in order; each replaces all
  // occurrences of its source, left to right, without overlaps.
  [[nodiscard]] static QString convert(const QString& text);
  // Every code point the list can write into a converted text.
  [[nodiscard]] static QString producedCharacters();
  // The number of entries of the protect, mapping and restore phases.
  static const int kProtectCount;
  static const int kMappingCount;
  static const int kRestoreCount;
};
