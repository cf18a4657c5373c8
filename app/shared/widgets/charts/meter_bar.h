#pragma once

// A thin determinate bar: a rounded track filled from its left to a fraction
// of its width (0 or less an empty track, 1 or more a full bar). Without a
// track colour only the fill is drawn (a full bar of one colour is an accent
// stripe). Its accessible name is what it shows ("25.0%" unless given).

#include <QColor>
#include <QWidget>

#include <optional>

class MeterBar : public QWidget {
 public:
  struct Look {
    QColor fill;
    std::optional<QColor> track;  // none: no track
    double radius = 4;
    int height = 5;
  };

  MeterBar(const Look& look, double fraction, QWidget* parent = nullptr);

  void setFraction(double fraction);
  [[nodiscard]] double fraction() const { return m_fraction; }
  // The drawn share of the width, between 0 and 1.
  [[nodiscard]] double shownFraction() const;
  [[nodiscard]] const QColor& fillColor() const { return m_look.fill; }

  [[nodiscard]] QSize sizeHint() const override { return {80, m_look.height}; }
  [[nodiscard]] QSize minimumSizeHint() const override { return {1, m_look.height}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Look m_look;
  double m_fraction = 0;
};
