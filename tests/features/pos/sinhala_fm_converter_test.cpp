/*
 * Checks the conversion of Sinhala Unicode text into the character codes of a legacy font, and the
 * receipt labels that pass through it. Short words go through ThermalReceiptBuilder::toFm and
 * whole strings are compared, so a changed order of mapping steps shows up as other letters. The
 * converter holds process-wide state: the first test needs it uninitialised, and toFm leaves it
 * ready for the tests that follow.
 */
#include "features/pos/domain/services/sinhala_fm_converter.h"

#include "features/pos/domain/services/thermal_receipt_builder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Label = ThermalReceiptBuilder::Label;

QString u16(const char16_t* text) { return QString::fromUtf16(text); }

// Runs first in its own process: nothing has converted a Sinhala text yet.
TEST(SinhalaConverterTest, ConvertingBeforeInitialisingFails) {
  // toFm does the initialising: the direct call throws before it and the same call succeeds after
  // it. A test that used toFm earlier in this process would make this one reach FAIL().
  try {
    (void)SinhalaUnicode::legacyToUnicode(u16(u"\u0D9A"));
    FAIL() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "SinhalaUnicode not initialized. Call initialize() first.");
  }
  EXPECT_EQ(ThermalReceiptBuilder::toFm(u16(u"\u0D9A")), u16(u"l"));
  EXPECT_EQ(SinhalaUnicode::legacyToUnicode(u16(u"\u0D9A")), u16(u"l"));
}

TEST(SinhalaConverterTest, ListHasItsThreePhases) {
  // Pins the size of the list, so an entry lost or added by accident fails here even when no
  // sample word uses it.
  EXPECT_EQ(FmAbhaya::kProtectCount, 15);
  EXPECT_EQ(FmAbhaya::kMappingCount, 450);
  EXPECT_EQ(FmAbhaya::kRestoreCount, 14);
}

struct Word {
  const char16_t* source;
  const char16_t* expected;
};

TEST(SinhalaConverterTest, WordsComeOutInDrawingOrder) {
  // Unicode stores a vowel sign after its consonant, the font wants the part drawn on the left
  // first. U+0D9A U+0DDC thus becomes "fld": the consonant's l stands between the two halves of
  // the sign.
  const Word words[] = {
      {u"\u0D9A", u"l"},
      {u"\u0D9A\u0DCF", u"ld"},
      {u"\u0D9A\u0DD2", u"ls"},
      {u"\u0D9A\u0DD9", u"fl"},
      {u"\u0D9A\u0DDC", u"fld"},
      {u"\u0D9A\u0DDD", u"flda"},
      {u"\u0D91\u0D9A\u0DAD\u0DD4\u0DC0", u"tl;=j"},
      {u"\u0D85\u0DBA\u0DD2\u0DAD\u0DB8", u"whs;u"},
      {u"\u0DC0\u0DCA\u200D\u0DBA", u"jH"},
      {u"\u0D9A\u0DCA\u200D\u0DBB", u"l%"},
      {u"\u0DAF\u0DCA\u200D\u0DBB", u"o%"},
      // A joiner before a letter that forms no combination stays in the text.
      {u"\u0D9A\u0DCA\u200D\u0DC2", u"la\u200DI"},
      // A sign without an entry for its consonant stays as it is.
      {u"\u0D9C\u0DDB", u".\u0DDB"},
      {u"\u0DAC", u"\u0DAC"},
      // The colon the mapping writes is itself turned into the font's colon.
      {u"\u0DAE\u0DD9", u"f("},
      // Kombuva with these two letters draws them with their own codes.
      {u"\u0D9B\u0DD9", u"fL"},
      {u"\u0DB3\u0DD9", u"f|"},
      {u"\u0D9A: 5", u"l( 5"},
      {u"\u0D9A, \u0D9A.", u"l\" l'"},
      {u"\u0D9A \u00F7 2", u"l \u203A 2"},
      {u"\u0D9A / \u0D9A? (Rs 10%)!", u"l $ l@ ^Rs 10]&`"},
      {u"\u0D9A \u2022 -", u"l ( )"},
      {u"\u0D9C\u0DD9\u0DC0\u0DD2\u0DBA \u0DBA\u0DD4\u0DAD\u0DD4 \u0DB8\u0DD4\u0DAF\u0DBD:", u"f.\u00FAh hq;= uqo,("},
      {u"Receipt No: ", u"Receipt No: "},
      {u"Rs 1,250.00", u"Rs 1,250.00"},
      {u"", u""},
  };
  for (const Word& word : words) {
    EXPECT_EQ(ThermalReceiptBuilder::toFm(u16(word.source)), u16(word.expected)) << u16(word.source).toStdString();
  }
}

TEST(SinhalaConverterTest, LabelsWithTheRakaransayaKeepTheirJoiner) {
  EXPECT_EQ(ThermalReceiptBuilder::toFm(ThermalReceiptBuilder::label(Label::column4, true)), u16(u"m%udKh"));
  // The same letters without the joiner fall apart into separate glyphs.
  EXPECT_EQ(ThermalReceiptBuilder::toFm(u16(u"\u0DB4\u0DCA\u0DBB\u0DB8\u0DCF\u0DAB\u0DBA")), u16(u"marudKh"));
  EXPECT_EQ(ThermalReceiptBuilder::toFm(ThermalReceiptBuilder::label(Label::paymentMethod, true)),
            u16(u"f.\u00F9f\u00EF l%uh("));
  EXPECT_EQ(ThermalReceiptBuilder::toFm(ThermalReceiptBuilder::label(Label::printedAt, true)),
            u16(u"uqo%s; \u00C8kh$f\u00F5,dj( "));
  EXPECT_EQ(ThermalReceiptBuilder::toFm(ThermalReceiptBuilder::sinhalaMonth(4)), u16(u"wfma%,a"));
  EXPECT_EQ(ThermalReceiptBuilder::label(Label::column4, false), u16(u"QTY"));
}

TEST(SinhalaConverterTest, SinhalaIsTheBlockFromD80ToDFF) {
  EXPECT_FALSE(ThermalReceiptBuilder::containsSinhala(QString()));
  // U+0D7F and U+0E00 are the direct neighbours of the block and must not count; the checks below
  // take its first and last code.
  EXPECT_FALSE(ThermalReceiptBuilder::containsSinhala(u16(u"Receipt \u0D7F\u0E00")));
  EXPECT_TRUE(ThermalReceiptBuilder::containsSinhala(u16(u"Rs \u0D80")));
  EXPECT_TRUE(ThermalReceiptBuilder::containsSinhala(u16(u"\u0DFF")));
}

TEST(SinhalaConverterTest, ProducedCharactersAreFontCodes) {
  const QString produced = FmAbhaya::producedCharacters();
  // Output inside the Sinhala block would make converted text count as Sinhala again.
  for (const QChar c : produced) {
    EXPECT_FALSE(ThermalReceiptBuilder::containsSinhala(QString(c))) << static_cast<int>(c.unicode());
  }
  // Two known members keep the loop above from passing on an empty string.
  EXPECT_TRUE(produced.contains(QLatin1Char('f')));
  EXPECT_TRUE(produced.contains(QChar(0x2122)));
}

}  // namespace
