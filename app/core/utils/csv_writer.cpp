/*
 * Collects finished record lines in m_records without line ends; bytes() adds the byte-order mark
 * and the CR LF after each, and writeTo() saves that result. Escaping happens as a record is
 * added, so the stored lines are not changed again.
 */
#include "core/utils/csv_writer.h"

#include <QSaveFile>

#include <algorithm>
#include <cmath>

QString CsvWriter::field(const QString& text) {
  const bool quoted = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                      text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
  if (!quoted) return text;
  QString out = text;
  // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
  // too: a"b becomes "a""b".
  out.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + out + QLatin1Char('"');
}

QString CsvWriter::record(const QStringList& fields) {
  QString line;
  for (qsizetype i = 0; i < fields.size(); ++i) {
    if (i > 0) line += QLatin1Char(',');
    line += field(fields.at(i));
  }
  return line;
}

QString CsvWriter::number(double value, int decimals) {
  if (!std::isfinite(value)) return {};
  // QString::number is locale-free. A value that rounds to zero is written
  // without a sign ("-0.00" would read as a negative amount).
  QString text = QString::number(value, 'f', decimals);
  // The rounded text is tested, not the value: at two decimals -0.004 loses its sign, while -0.006
  // stays "-0.01".
  const bool zero = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
    return c == QLatin1Char('-') || c == QLatin1Char('0') || c == QLatin1Char('.');
  });
  if (zero && text.startsWith(QLatin1Char('-'))) text.remove(0, 1);
  return text;
}

void CsvWriter::addRecord(const QStringList& fields) { m_records.append(record(fields)); }

void CsvWriter::addBlankLine() { m_records.append(QString()); }

QByteArray CsvWriter::bytes() const {
  QByteArray out("\xEF\xBB\xBF");
  for (const QString& line : m_records) {
    out += line.toUtf8();
    out += "\r\n";
  }
  return out;
}

bool CsvWriter::writeTo(const QString& path) const {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QByteArray data = bytes();
  // A short write is cancelled, so an existing file at the path keeps its old content.
  if (file.write(data) != data.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}
