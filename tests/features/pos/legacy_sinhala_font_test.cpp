/*
 * Checks the two Sinhala receipt fonts against the converter that writes text for them. One test
 * walks through the characters the converter can produce and requires a drawn glyph for each in
 * both fonts. The other compares sample codes with the Noto glyphs they stand for. The receipt
 * fonts are read from Qt resources, while the Noto fonts must be installed at the paths in the
 * table, or the second test fails.
 */
#include "features/pos/domain/services/sinhala_fm_converter.h"
#include "features/pos/domain/services/thermal_receipt_builder.h"

#include <QFile>
#include <QPainterPath>
#include <QRawFont>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives an empty array, which then shows up as an invalid font or a
// missing licence text.
QByteArray resource(const char* asset) {
  QFile file(QStringLiteral(":/") + QString::fromLatin1(asset));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns an empty path unless the text maps to exactly one real glyph. Index 0 is the font's
// missing-glyph shape, which must not be compared as if it were a letter.
QPainterPath outline(const QRawFont& font, const QString& text) {
  const QList<quint32> glyphs = font.glyphIndexesForString(text);
  if (glyphs.size() != 1 || glyphs.front() == 0) return {};
  return font.pathForGlyph(glyphs.front());
}

struct BuiltFont {
  const char* asset;
  const char* family;
  const char* notoFile;
};

// Each font is paired with the Noto file of the same weight, since bold and regular outlines would
// not have matching bounds.
const BuiltFont kFonts[] = {
    {ThermalReceiptBuilder::kSinhalaBoldFontAsset, "Kavori Legacy Sinhala Bold",
     "/usr/share/fonts/truetype/noto/NotoSansSinhala-Bold.ttf"},
    {ThermalReceiptBuilder::kSinhalaFontAsset, "Kavori Legacy Sinhala",
     "/usr/share/fonts/truetype/noto/NotoSansSinhala-Regular.ttf"},
};

TEST(LegacySinhalaFontTest, EveryCodeTheConverterWritesHasAGlyph) {
  const QString produced = FmAbhaya::producedCharacters();
  // Guards against a short or empty list, with which the loop below would pass while checking
  // little or nothing.
  ASSERT_GT(produced.size(), 100);
  for (const BuiltFont& built : kFonts) {
    SCOPED_TRACE(built.asset);
    const QRawFont font(resource(built.asset), 100);
    ASSERT_TRUE(font.isValid());
    EXPECT_EQ(font.familyName(), QString::fromLatin1(built.family));
    // The codes, and the digits and space a converted text keeps.
    for (const QChar code : produced + QStringLiteral("0123456789 ")) {
      const QList<quint32> glyphs = font.glyphIndexesForString(QString(code));
      // Must stop the test on failure, because the next line reads the first element.
      ASSERT_EQ(glyphs.size(), 1);
      EXPECT_NE(glyphs.front(), 0u) << "no glyph for U+" << QString::number(code.unicode(), 16).toStdString();
      // A space has a glyph but rightly no outline, so it is exempt from the shape check.
      if (code != QLatin1Char(' ')) {
        EXPECT_FALSE(font.pathForGlyph(glyphs.front()).isEmpty())
            << "empty glyph for U+" << QString::number(code.unicode(), 16).toStdString();
      }
    }
  }
  EXPECT_TRUE(resource("assets/fonts/OFL.txt").contains("licensed under the SIL Open Font License, Version 1.1"));
}

// The codes are ordinary characters drawn as something else: "," shows the letter la, so a printed
// comma needs the code for a double quote. Both fonts are loaded at size 100, because the bounds
// must be equal for the comparison to hold.
TEST(LegacySinhalaFontTest, CodesDrawWhatNotoDrawsForTheirSource) {
  // code, the Sinhala (or mark) it stands for
  const std::pair<const char16_t*, const char16_t*> pairs[] = {
      {u"l", u"\u0D9A"},  // ka
      {u"L", u"\u0D9B"},  // kha
      {u",", u"\u0DBD"},  // la, though a quotation mark is written on it too
      {u"d", u"\u0DCF"},  // aela-pilla
      {u"f", u"\u0DD9"},  // kombuva
      {u"a", u"\u0DCA"},  // al-lakuna
      {u"(", u":"},       // the colon and the bullet
      {u"\"", u","},      // the comma
      {u"'", u"."},       // the full stop
      {u"$", u"/"},       // the solidus
  };
  for (const BuiltFont& built : kFonts) {
    SCOPED_TRACE(built.asset);
    const QRawFont legacy(resource(built.asset), 100);
    const QRawFont noto(QString::fromLatin1(built.notoFile), 100);
    ASSERT_TRUE(legacy.isValid());
    ASSERT_TRUE(noto.isValid());
    for (const auto& [code, source] : pairs) {
      const QPainterPath drawn = outline(legacy, QString::fromUtf16(code));
      const QPainterPath expected = outline(noto, QString::fromUtf16(source));
      // Two empty paths have equal bounds, so a glyph missing from both fonts would otherwise
      // count as a match.
      ASSERT_FALSE(expected.isEmpty());
      EXPECT_EQ(drawn.boundingRect(), expected.boundingRect()) << QString::fromUtf16(code).toStdString();
    }
    // Different letters keep different shapes.
    EXPECT_NE(outline(legacy, QStringLiteral("l")).boundingRect(), outline(legacy, QStringLiteral("L")).boundingRect());
  }
}

}  // namespace
