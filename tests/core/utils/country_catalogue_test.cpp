// The generated country catalogue against the system tables it is made from.

#include "core/utils/country_catalogue.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <gtest/gtest.h>

#include <phonenumbers/phonenumberutil.h>

namespace {

// Each row is looked up twice, by a lower-cased code and by an upper-cased name, so both lookups
// have to ignore case while the stored isoCode stays in capitals.
TEST(CountryCatalogueTest, KnownRows) {
  struct Case {
    const char* iso;
    const char* name;
    const char* code;
  };
  for (const Case& c :
       {Case{"LK", "Sri Lanka", "94"}, Case{"GB", "United Kingdom", "44"}, Case{"US", "United States", "1"},
        Case{"CA", "Canada", "1"}, Case{"IN", "India", "91"}, Case{"AE", "United Arab Emirates", "971"},
        Case{"KR", "South Korea", "82"}, Case{"VN", "Vietnam", "84"}, Case{"TR", "T\u00fcrkiye", "90"}}) {
    const std::optional<Country> country = CountryCatalogue::byIso(QString::fromLatin1(c.iso).toLower());
    ASSERT_TRUE(country) << c.iso;
    EXPECT_EQ(country->name, QString::fromUtf8(c.name)) << c.iso;
    EXPECT_EQ(country->callingCode, QString::fromLatin1(c.code)) << c.iso;
    // Upper-casing turns the ü of Türkiye into Ü, so the name match has to fold letters beyond
    // ASCII too.
    EXPECT_EQ(CountryCatalogue::byName(country->name.toUpper())->isoCode, QString::fromLatin1(c.iso));
  }
  EXPECT_FALSE(CountryCatalogue::byIso(QStringLiteral("XX")));
  // Of the countries sharing a code, one is its main country.
  for (const auto& [iso, main] :
       {std::pair{"US", true}, std::pair{"CA", false}, std::pair{"GB", true}, std::pair{"GG", false},
        std::pair{"LK", true}, std::pair{"RU", true}, std::pair{"KZ", false}}) {
    // US and CA share 1, GB and GG share 44, RU and KZ share 7. LK has 94 to itself and still
    // counts as the main country of its code.
    EXPECT_EQ(CountryCatalogue::byIso(QString::fromLatin1(iso))->mainOfCode, main) << iso;
  }
  // A flag is two regional indicator symbols, one for each letter: L gives U+1F1F1 and K gives
  // U+1F1F0, here from a lower-case code.
  EXPECT_EQ(CountryCatalogue::flagOf(QStringLiteral("lk")), QStringLiteral("\U0001F1F1\U0001F1F0"));
}

TEST(CountryCatalogueTest, HoldsEveryIsoCountryWithACallingCodeOnce) {
  QFile file(QStringLiteral(KAVORI_ISO_3166_JSON));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonArray entries = QJsonDocument::fromJson(file.readAll()).object().value("3166-1").toArray();
  // JSON that fails to parse, or lacks the "3166-1" key, gives an empty array. Stopping here shows
  // that as the cause, before the sets are compared.
  ASSERT_GT(entries.size(), 240);
  const auto& util = *i18n::phonenumbers::PhoneNumberUtil::GetInstance();
  QSet<QString> expected;
  for (const QJsonValue& v : entries) {
    const QString iso = v.toObject().value("alpha_2").toString();
    // The phone library answers 0 for a region it has no calling code for, so such ISO entries are
    // not expected in the catalogue.
    if (util.GetCountryCodeForRegion(iso.toStdString()) > 0) expected.insert(iso);
  }
  QSet<QString> held;
  for (const Country& c : CountryCatalogue::all()) {
    // Duplicates have to be caught before the insert, because a set swallows them and the
    // comparison at the end would still pass.
    EXPECT_FALSE(held.contains(c.isoCode)) << c.isoCode.toStdString();
    held.insert(c.isoCode);
    EXPECT_FALSE(c.name.isEmpty());
    EXPECT_EQ(QString::number(util.GetCountryCodeForRegion(c.isoCode.toStdString())), c.callingCode);
  }
  EXPECT_EQ(held, expected);
  EXPECT_GT(held.size(), 230);
  // Listed by name.
  const QList<Country>& all = CountryCatalogue::all();
  EXPECT_EQ(all.first().isoCode, QStringLiteral("AF"));
  const auto lk = std::find_if(all.begin(), all.end(), [](const Country& c) { return c.isoCode == "LK"; });
  ASSERT_NE(lk, all.end());
  EXPECT_LT(lk->name.compare((lk + 1)->name), 0);
}

}  // namespace
