/*
 * Finds countries by scanning all() in order and returning a copy of the first match, and builds
 * flags from code letters.
 */
#include "core/utils/country_catalogue.h"

namespace CountryCatalogue {

std::optional<Country> byIso(const QString& isoCode) {
  for (const Country& c : all()) {
    if (c.isoCode.compare(isoCode, Qt::CaseInsensitive) == 0) return c;
  }
  return std::nullopt;
}

std::optional<Country> byName(const QString& name) {
  const QString wanted = name.trimmed();
  for (const Country& c : all()) {
    if (c.name.compare(wanted, Qt::CaseInsensitive) == 0) return c;
  }
  return std::nullopt;
}

QString flagOf(const QString& isoCode) {
  QString flag;
  for (const QChar letter : isoCode.toUpper()) {
    // The offset maps 'A' (65) to 127462, U+1F1E6, the first regional indicator; the other
    // capitals follow in order.
    const char32_t indicator = char32_t(letter.unicode()) + 127397;
    flag += QString::fromUcs4(&indicator, 1);
  }
  return flag;
}

}  // namespace CountryCatalogue
