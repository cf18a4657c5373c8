#pragma once

// The command-line PDF tools the PDF tests read their output with: pdfinfo,
// pdftotext, pdffonts, pdftoppm, zbarimg and hb-shape.

#include "support/test_env.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace pdftest {

inline QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The folder of the files the tests write (kept for a person to look at).
inline QString workDir() {
  const QString dir = testenv::artifactsDir() + QStringLiteral("/pdf/work");
  QDir().mkpath(dir);
  return dir;
}

inline QString save(const QByteArray& bytes, const QString& name) {
  const QString path = workDir() + QLatin1Char('/') + name;
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  return path;
}

// Copies a file under build/dev/test-artifacts/pdf for a person to look at.
inline void keepArtifact(const QString& path, const QString& name) {
  const QString dir = testenv::artifactsDir() + QStringLiteral("/pdf");
  QDir().mkpath(dir);
  QFile::remove(dir + QLatin1Char('/') + name);
  QFile::copy(path, dir + QLatin1Char('/') + name);
}

inline QString pdfinfo(const QString& pdf) { return run(QStringLiteral("pdfinfo"), {pdf}); }
inline QString pdfinfoBox(const QString& pdf, int page) {
  return run(QStringLiteral("pdfinfo"),
             {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf});
}
inline QString pdftext(const QString& pdf, int first = 0, int last = 0) {
  QStringList args{QStringLiteral("-layout")};
  if (first > 0) args << QStringLiteral("-f") << QString::number(first);
  if (last > 0) args << QStringLiteral("-l") << QString::number(last);
  args << pdf << QStringLiteral("-");
  return run(QStringLiteral("pdftotext"), args);
}
inline QString pdftextBbox(const QString& pdf) {
  return run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
}
inline QString pdffonts(const QString& pdf) { return run(QStringLiteral("pdffonts"), {pdf}); }

// The page as a picture at the resolution; its PNG path in `pngPath` when given.
inline QImage raster(const QString& pdf, int page, int dpi, QString* pngPath = nullptr) {
  const QString base = pdf + QStringLiteral("-p") + QString::number(page) + QStringLiteral("-") + QString::number(dpi);
  run(QStringLiteral("pdftoppm"),
      {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
       QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"), pdf, base});
  if (pngPath) *pngPath = base + QStringLiteral(".png");
  return QImage(base + QStringLiteral(".png"));
}

inline QString zbar(const QString& png) {
  return run(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), png}).trimmed();
}

// hb-shape's glyph ids of the text in the font file.
inline QList<quint32> hbGlyphs(const QString& fontFile, const QString& text) {
  const QString out =
      run(QStringLiteral("hb-shape"), {QStringLiteral("--no-glyph-names"), QStringLiteral("--no-positions"),
                                       QStringLiteral("--no-clusters"), fontFile, text})
          .trimmed();
  QList<quint32> ids;
  QString inner = out.mid(1, out.size() - 2);
  for (const QString& part : inner.split(QLatin1Char('|'), Qt::SkipEmptyParts)) ids.append(part.toUInt());
  return ids;
}

}  // namespace pdftest
