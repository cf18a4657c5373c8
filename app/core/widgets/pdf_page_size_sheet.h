#pragma once

// Asks which paper size one PDF export uses, just before the document is built:
// A4 ("Standard") or A5 ("Compact"), each with a miniature page. The choice is
// for that export only; nothing is stored.

#include "core/widgets/panel_parts.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QString>

#include <optional>

class QPushButton;
class QVariantAnimation;

// The chosen size, or none when the user cancels or dismisses the sheet.
QCoro::Task<std::optional<QString>> showPdfPageSizeDialog(QWidget* context, QString currentSize);

// A miniature page: header bar and text lines, marked in the accent colour.
struct PagePreview {
  double pageRatio = 1.414;  // height / width
  bool marked = false;
  bool isDark = false;
  int height = 72;
  int lines = 5;
  // Draws the page with its top-left corner at the point.
  void paint(QPainter& painter, QPointF topLeft, double markProgress) const;
  [[nodiscard]] double width() const { return height / pageRatio; }
};

class SizeTile : public QAbstractButton {
 public:
  SizeTile(QString size, QString dimensions, QString caption, bool marked, bool isDark, double pageRatio,
           int previewHeight, int previewLines, QWidget* parent = nullptr);
  void setMarked(bool marked);
  [[nodiscard]] bool isMarked() const { return m_marked; }
  [[nodiscard]] const QString& size() const { return m_size; }
  [[nodiscard]] QSize sizeHint() const override { return {150, 196}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_size;
  QString m_dimensions;
  QString m_caption;
  bool m_marked;
  bool m_dark;
  PagePreview m_preview;
  QVariantAnimation* m_anim;
  double m_progress;
};

class PdfPageSizeSheet : public SurfacePanel {
 public:
  PdfPageSizeSheet(QString currentSize, bool isDark);

  [[nodiscard]] const QString& selected() const { return m_selected; }
  void select(const QString& size);
  [[nodiscard]] SizeTile* tile(const QString& size) const;
  [[nodiscard]] QPushButton* exportButton() const { return m_export; }
  [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }

 private:
  QString m_selected;
  QList<SizeTile*> m_tiles;
  QPushButton* m_export = nullptr;
  QPushButton* m_cancel = nullptr;
};
