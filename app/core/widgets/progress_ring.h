#pragma once

// The turning progress ring of a loading or saving state: a three-quarter arc with
// round ends, announced by its accessible name. It turns only while shown.
//
// The page form draws a 36 px ring in the brand colour centred in whatever room the
// widget gets; the sized form is a widget of exactly its diameter, for rows,
// buttons and small previews.

#include <QColor>
#include <QWidget>

class QVariantAnimation;

class ProgressRing : public QWidget {
 public:
  static constexpr int kPageDiameter = 36;

  explicit ProgressRing(const QString& accessibleName, QWidget* parent = nullptr);
  ProgressRing(const QString& accessibleName, int diameter, const QColor& color, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  int m_diameter;
  QColor m_color;
  QVariantAnimation* m_turn;
};
