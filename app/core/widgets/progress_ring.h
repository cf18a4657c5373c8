#pragma once

// The turning progress ring of a loading or saving state: a three-quarter arc with
// round ends, announced by its accessible name. It turns only while shown.
//
// The page form draws a 36 px ring in the brand colour centred in whatever room the
// widget gets; the sized form is a widget of exactly its diameter, for rows,
// buttons and small previews. A look gives a shorter arc over a faint track.

#include <QColor>
#include <QWidget>

class QPainter;
class QRectF;
class QVariantAnimation;

class ProgressRing : public QWidget {
 public:
  static constexpr int kPageDiameter = 36;

  struct Look {
    int arcDegrees = 270;
    double trackOpacity = 0;  // 0: no track
    // The pen is the diameter over this (at least 2 px).
    double strokeDivisor = 9;
    // The ring sits a whole pen inside the widget's edge (else half a pen).
    bool fullInset = false;
    int turnMs = 900;
  };
  // A short arc over a track of the same colour, a pen inside the edge.
  static Look trackedLook() { return {100, 0.15, 10, true, 1200}; }

  // Paints one frame of the ring of that diameter centred in the box, turned
  // by `turnDegrees` (the one ring drawer: list rows and painted views use it).
  static void paint(QPainter& painter, const QRectF& box, int diameter, const QColor& color, const Look& look,
                    double turnDegrees);
  // The turn of a ring painted without a widget of its own, from the clock.
  [[nodiscard]] static double turnNow(const Look& look);

  // A row holding a brand ring of that diameter centred, with `padding` above
  // and below (a list's or a card's loading state).
  static QWidget* centredRow(const QString& accessibleName, int diameter, int padding, QWidget* parent = nullptr);

  explicit ProgressRing(const QString& accessibleName, QWidget* parent = nullptr);
  ProgressRing(const QString& accessibleName, int diameter, const QColor& color, QWidget* parent = nullptr);
  ProgressRing(const QString& accessibleName, int diameter, const QColor& color, const Look& look,
               QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  int m_diameter;
  QColor m_color;
  Look m_look;
  QVariantAnimation* m_turn;
};
