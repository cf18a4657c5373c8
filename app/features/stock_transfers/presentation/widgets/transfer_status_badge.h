#pragma once

// The status pill of a transfer, in the pale colours of its status's look
// (read without regard to case: "in_transit" shows "In Transit"; a text outside
// the six shows as it came): an icon and the label in bold, compact (11 px
// icon, size 11, corner 6, no outline) or regular (13 px icon, size 12, corner
// 8, a thin outline in the text colour). Painted, so list rows draw the same
// pill as the widget.

#include <QString>
#include <QWidget>

class QPainter;

class TransferStatusBadge : public QWidget {
 public:
  TransferStatusBadge(const QString& status, bool compact, bool isDark, QWidget* parent = nullptr);

  void setStatus(const QString& status);
  [[nodiscard]] QString label() const;
  [[nodiscard]] QSize sizeHint() const override;

  // The pill's size, and the pill painted with its left edge at `left` and
  // centred on `centreY`; returns its width.
  [[nodiscard]] static QSize sizeOf(const QString& status, bool compact);
  static int paint(QPainter& painter, int left, int centreY, const QString& status, bool compact, bool isDark);
  [[nodiscard]] static QString labelOf(const QString& status);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_status;
  bool m_compact;
  bool m_dark;
};
