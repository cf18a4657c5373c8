#pragma once

// A determinate ring: a track circle and, from twelve o'clock clockwise, an arc
// over a fraction of it (0 or less none, 1 or more the whole circle), with
// whatever the caller puts in its centre (centre()). Its accessible name is the
// shown share unless given.

#include <QColor>
#include <QWidget>

class QVBoxLayout;

class ValueRing : public QWidget {
 public:
  struct Look {
    int diameter = 140;
    double stroke = 12;
    QColor fill;
    QColor track;
  };

  ValueRing(const Look& look, double fraction, QWidget* parent = nullptr);

  void setFraction(double fraction);
  [[nodiscard]] double fraction() const { return m_fraction; }
  [[nodiscard]] double shownFraction() const;
  // The centre's column, for the texts inside the ring.
  [[nodiscard]] QVBoxLayout* centre() const { return m_centre; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Look m_look;
  double m_fraction = 0;
  QVBoxLayout* m_centre;
};
