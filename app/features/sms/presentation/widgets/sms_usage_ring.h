#pragma once

// The dashboard's gauge of the cycle's use: a ring filled to the share used (red
// when the allocation runs low, green otherwise) on a grey track, with the
// messages sent in large figures, "/ " and the allocation, and "Sent" inside.

#include <QColor>
#include <QWidget>

class SmsUsageRing : public QWidget {
 public:
  explicit SmsUsageRing(bool isDark, QWidget* parent = nullptr);

  void setFigures(int used, int allocation, double progress, bool low);
  [[nodiscard]] double progress() const { return m_progress; }
  [[nodiscard]] QColor arcColor() const;

  [[nodiscard]] QSize sizeHint() const override { return {200, 200}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_dark;
  int m_used = 0;
  int m_allocation = 0;
  double m_progress = 0;
  bool m_low = false;
};
