#pragma once

// The one country catalogue of the application: every ISO 3166-1 country that
// has a telephone calling code, with its English name, two-letter code and
// calling code. The list is generated when the client is built, from the
// system's ISO code tables and telephone numbering metadata.

#include <QList>
#include <QString>

#include <optional>

struct Country {
  QString name;
  QString isoCode;
  QString callingCode;  // digits, without "+"
  // Whether the country is the main one of its calling code ("US" of 1, "GB"
  // of 44): a number is read as of the main country.
  bool mainOfCode = true;
};

namespace CountryCatalogue {
// Every country, by name.
const QList<Country>& all();
// The country of the ISO code (any case), or none.
std::optional<Country> byIso(const QString& isoCode);
// The country of the English name (any case), or none.
std::optional<Country> byName(const QString& name);
// The flag: the two regional-indicator letters of the ISO code.
QString flagOf(const QString& isoCode);
}  // namespace CountryCatalogue
