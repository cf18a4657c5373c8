#pragma once

// The turning progress ring of a page's loading or saving state: a 36 px arc in
// the brand colour, centred in the widget, announced by its accessible name.

#include <QWidget>

class QVariantAnimation;

class ProgressRing : public QWidget {
 public:
  explicit ProgressRing(const QString& accessibleName, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QVariantAnimation* m_turn;
};
