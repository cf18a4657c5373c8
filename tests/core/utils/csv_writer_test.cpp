// Comma-separated files read back by another program: python's csv module
// must see the cells that were written, whatever the texts hold.

#include "core/utils/csv_writer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString kCsvSinhala = QString::fromUtf8("\u0DC1\u0DCA\u200D\u0DBB\u0DD3 \u0DBD\u0D82\u0D9A\u0DCF");

// The rows python's csv module reads from the file (UTF-8 with its mark).
QList<QStringList> csvReadWithPython(const QString& path) {
  // Python prints the rows as JSON, whose default output escapes non-ASCII characters, so the
  // result does not depend on the encoding of the child's standard output.
  QProcess python;
  // With newline='' the csv module gets line breaks inside quoted cells unchanged, so "cr\r\nlf"
  // survives. The utf-8-sig codec drops the byte-order mark, which would otherwise stick to the
  // first cell, "Customer".
  python.start(QStringLiteral("python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import csv, json, sys\n"
                               "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                               "    print(json.dumps(list(csv.reader(f))))\n"),
                path});
  // EXPECT is used because gtest's ASSERT macros need a function returning void. After a failure
  // the function goes on and returns whatever rows it could parse.
  EXPECT_TRUE(python.waitForFinished(30000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  QList<QStringList> rows;
  for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
    QStringList cells;
    for (const QJsonValue& cell : row.toArray()) cells << cell.toString();
    rows << cells;
  }
  return rows;
}

TEST(CsvWriter, AnotherProgramReadsBackTheCellsThatWereWritten) {
  // The cells cover what needs quoting (a comma, quotes, a line feed, a CR LF pair) and what must
  // pass unchanged (outer blanks, a leading "="). The null QString comes back as an empty cell,
  // and Qt compares the two as equal.
  const QList<QStringList> written{
      {QStringLiteral("Customer"), QStringLiteral("Note"), QStringLiteral("Amount")},
      {kCsvSinhala, QStringLiteral("Paid, in full"), CsvWriter::number(1234.5)},
      {QStringLiteral("Nimal \"Nimo\" Perera"), QStringLiteral("line one\nline two"), CsvWriter::number(-20)},
      {QStringLiteral("  spaced  "), QStringLiteral("cr\r\nlf"), QString()},
      {QStringLiteral("=1+2"), QStringLiteral("\"quoted\""), CsvWriter::number(0.004)},
  };
  CsvWriter csv;
  for (const QStringList& row : written) csv.addRecord(row);
  const QByteArray bytes = csv.bytes();
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "the byte-order mark";
  EXPECT_TRUE(bytes.contains("Nimal \"\"Nimo\"\" Perera"));
  // 0.004 at two decimals is 0.00, and the last record ends with CR LF like the others.
  EXPECT_TRUE(bytes.endsWith("0.00\r\n"));

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("report.csv"));
  ASSERT_TRUE(csv.writeTo(path));
  EXPECT_EQ(csvReadWithPython(path), written);

  // A folder that does not exist: nothing written, and it says so.
  EXPECT_FALSE(csv.writeTo(dir.filePath(QStringLiteral("missing/report.csv"))));
}

TEST(CsvWriter, NumbersAreTheSameInEveryLocale) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // 2.675 is stored just below the tie and gives 2.67, while 0.125 is an exact tie and goes away
  // from zero to 0.13. -0.004 rounds to zero and loses its sign.
  const Case cases[] = {{1234.5, 2, "1234.50"},  {1234567.891, 2, "1234567.89"},
                        {-0.004, 2, "0.00"},     {-12.5, 2, "-12.50"},
                        {2.675, 2, "2.67"},      {7, 0, "7"},
                        {1.0 / 3.0, 3, "0.333"}, {0.125, 2, "0.13"}};
  // A default-constructed QLocale takes the current default. It is kept because setDefault acts on
  // the whole process, so later tests would otherwise run under the last locale of the loop.
  const QLocale before;
  for (const QLocale& locale : {QLocale(QLocale::German), QLocale(QLocale::Tamil, QLocale::India), QLocale::c()}) {
    QLocale::setDefault(locale);
    for (const Case& c : cases) {
      EXPECT_EQ(CsvWriter::number(c.value, c.decimals), QLatin1String(c.text))
          << c.value << " in " << locale.name().toStdString();
    }
  }
  QLocale::setDefault(before);
  EXPECT_EQ(CsvWriter::number(std::nan("")), QString());
  // Only the cell with a comma is quoted, the empty cell leaves two commas side by side, and a
  // single record carries no line ending.
  EXPECT_EQ(CsvWriter::record({QStringLiteral("a"), QString(), QStringLiteral("b,c")}), "a,,\"b,c\"");
}

}  // namespace
