#pragma once

// A card: a rounded panel on the theme's raised surface with a border (the
// neutral border unless one is given). The card paints its own look, so a card
// keeps it whatever its children set, and making, filling or moving a card costs
// no style sheet of its own (a screen of cards with dozens of fields spent more
// on their sheets than on the rest of the page). Its contents sit inside the
// border, as they would inside a style sheet's.

#include <QColor>
#include <QFrame>
#include <QString>

class Card : public QFrame {
 public:
  struct Look {
    QColor border = QColor();  // invalid: the theme's neutral border
    double borderWidth = 1;
    int radius = 14;
    QString objectName = QStringLiteral("card");
  };

  Card(bool isDark, const Look& look, QWidget* parent = nullptr);
  // A card with the default look under the given object name.
  Card(bool isDark, const QString& objectName, QWidget* parent = nullptr);
  // The card of the location pages ("locationCard").
  static Card* location(bool isDark, QWidget* parent, const QColor& border = {}, double borderWidth = 1,
                        int radius = 14);

  // The style sheet of a card with the look (for frames that are not a Card).
  [[nodiscard]] static QString styleSheet(bool isDark, const Look& look);

  [[nodiscard]] QColor fillColor() const { return m_fill; }
  [[nodiscard]] QColor borderColor() const { return m_border; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor m_fill;
  QColor m_border;
  double m_borderWidth;
  int m_radius;
};
