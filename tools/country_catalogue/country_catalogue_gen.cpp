// Writes the country catalogue's table as C++: reads the ISO 3166-1 JSON table
// and asks the telephone numbering metadata for each country's calling code;
// countries without one are left out. Names are the common English name where
// the table has one, else its name. Run at build time:
//   country_catalogue_gen <iso_3166-1.json> <output.cpp>

#include <QCollator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <phonenumbers/phonenumberutil.h>
#include <vector>

namespace {

struct Row {
  QString name;
  QString iso;
  int callingCode = 0;
  bool mainOfCode = true;
};

// A C++ string literal of UTF-8 text (non-ASCII bytes as octal escapes).
QString literal(const QString& text) {
  QString out = QStringLiteral("\"");
  for (const unsigned char byte : text.toUtf8()) {
    if (byte == '"' || byte == '\\') {
      out += QLatin1Char('\\');
      out += QLatin1Char(char(byte));
    } else if (byte < 0x20 || byte >= 0x7F) {
      out += QStringLiteral("\\%1").arg(unsigned(byte), 3, 8, QLatin1Char('0'));
    } else {
      out += QLatin1Char(char(byte));
    }
  }
  return out + QLatin1Char('"');
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <iso_3166-1.json> <output.cpp>\n", argv[0]);
    return 2;
  }
  QFile input(QString::fromLocal8Bit(argv[1]));
  if (!input.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  const QJsonArray entries = QJsonDocument::fromJson(input.readAll()).object().value("3166-1").toArray();
  if (entries.isEmpty()) {
    std::fprintf(stderr, "%s holds no 3166-1 entries\n", argv[1]);
    return 1;
  }
  const i18n::phonenumbers::PhoneNumberUtil& util = *i18n::phonenumbers::PhoneNumberUtil::GetInstance();
  std::vector<Row> rows;
  for (const QJsonValue& value : entries) {
    const QJsonObject entry = value.toObject();
    Row row;
    row.iso = entry.value("alpha_2").toString();
    row.name = entry.value("common_name").toString(entry.value("name").toString());
    row.callingCode = util.GetCountryCodeForRegion(row.iso.toStdString());
    std::string main;
    util.GetRegionCodeForCountryCode(row.callingCode, &main);
    row.mainOfCode = QString::fromStdString(main) == row.iso;
    if (row.iso.size() == 2 && !row.name.isEmpty() && row.callingCode > 0) rows.push_back(row);
  }
  QCollator byName{QLocale(QLocale::English)};
  std::sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) { return byName.compare(a.name, b.name) < 0; });

  QSaveFile output(QString::fromLocal8Bit(argv[2]));
  if (!output.open(QIODevice::WriteOnly)) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  QTextStream out(&output);
  out << "// Generated when the client is built (tools/country_catalogue): do not edit.\n"
         "#include \"core/utils/country_catalogue.h\"\n\n#include <iterator>\n\n"
         "namespace {\n\nstruct Row {\n  const char* name;\n  const char* iso;\n  const char* callingCode;\n  bool "
         "mainOfCode;\n};\n\n"
         "constexpr Row kRows[] = {\n";
  for (const Row& row : rows) {
    out << "    {" << literal(row.name) << ", \"" << row.iso << "\", \"" << row.callingCode << "\", "
        << (row.mainOfCode ? "true" : "false") << "},\n";
  }
  out << "};\n\n}  // namespace\n\n"
         "const QList<Country>& CountryCatalogue::all() {\n"
         "  static const QList<Country> countries = [] {\n"
         "    QList<Country> list;\n"
         "    list.reserve(std::size(kRows));\n"
         "    for (const Row& row : kRows) {\n"
         "      list.append({QString::fromUtf8(row.name), QString::fromLatin1(row.iso), "
         "QString::fromLatin1(row.callingCode), row.mainOfCode});\n"
         "    }\n"
         "    return list;\n"
         "  }();\n"
         "  return countries;\n"
         "}\n";
  out.flush();
  return output.commit() ? 0 : 1;
}
