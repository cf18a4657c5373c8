#pragma once

// The plain pages the PDF benches set their documents beside: A4 at 72 dots an
// inch, written into memory, with one Inter font of the given size.

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

class BenchPlainPdf {
 public:
  explicit BenchPlainPdf(double pointSize) : m_buffer(&m_bytes), m_writer(&m_buffer) {
    m_buffer.open(QIODevice::WriteOnly);
    m_writer.setResolution(72);
    m_writer.setPageSize(QPageSize(QPageSize::A4));
    m_painter.begin(&m_writer);
    QFont f(QStringLiteral("Inter"));
    f.setPointSizeF(pointSize);
    m_painter.setFont(f);
  }
  BenchPlainPdf(const BenchPlainPdf&) = delete;
  BenchPlainPdf& operator=(const BenchPlainPdf&) = delete;

  QPainter& painter() { return m_painter; }
  void newPage() { m_writer.newPage(); }
  // Ends the painting; the written file.
  QByteArray finish() {
    m_painter.end();
    return m_bytes;
  }

 private:
  QByteArray m_bytes;
  QBuffer m_buffer;
  QPdfWriter m_writer;
  QPainter m_painter;
};
