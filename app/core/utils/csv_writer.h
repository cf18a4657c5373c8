#pragma once

// Comma-separated files people open in a spreadsheet: RFC 4180 records (a field
// with a comma, a quote, a carriage return or a line feed is quoted, its quotes
// doubled; records end in CR LF), UTF-8 with a byte-order mark so spreadsheet
// programs read Sinhala and Tamil, and numbers written the same whatever the
// machine's locale ("1234.50": a point, no grouping).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class CsvWriter {
 public:
  // The field as it stands in a record.
  [[nodiscard]] static QString field(const QString& text);
  // One record, without its line end.
  [[nodiscard]] static QString record(const QStringList& fields);
  // A number with the decimals given: 1234.5, 2 -> "1234.50"; -0.004 -> "0.00".
  // A value that is no finite number gives an empty field.
  [[nodiscard]] static QString number(double value, int decimals = 2);

  // Appends one record.
  void addRecord(const QStringList& fields);
  // An empty line between parts of a file.
  void addBlankLine();
  [[nodiscard]] int recordCount() const { return static_cast<int>(m_records.size()); }
  // The file's bytes: the byte-order mark, then every record and its CR LF.
  [[nodiscard]] QByteArray bytes() const;
  // Writes the bytes to the path in one step (a partly written file is never
  // left); false when the file cannot be written.
  [[nodiscard]] bool writeTo(const QString& path) const;

 private:
  QStringList m_records;
};
