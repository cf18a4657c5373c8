#pragma once

// A pill: a short text in an accent colour on a tint of that colour. The text
// takes the accent deepened (or, in the dark theme, lightened) only as far as it
// must to read at 4.5:1 on the tint over the theme's surface; the pill works out
// its colours again whenever it is shown in another theme. A badge with a fixed
// pair of colours (a pale fill and its deep text) gives both in its look.

#include <QColor>
#include <QLabel>
#include <QString>

class QPainter;

class Pill : public QLabel {
 public:
  // The painted form, for rows a delegate draws: the text in small bold letters
  // of the colour on a light tint of it, its left edge at `left`, centred on
  // `centreY`; returns its width.
  static int paintTag(QPainter& painter, int left, int centreY, const QString& text, const QColor& color,
                      int fontSize = 10);
  [[nodiscard]] static int tagWidth(const QString& text, int fontSize = 10);

  struct Look {
    double fill = 0.12;                           // the tint's opacity
    int radius = 8;                               // px
    QString padding = QStringLiteral("2px 8px");  // style-sheet padding
    int fontPixelSize = 0;                        // 0: keep the widget's font
    int fontWeight = 0;                           // CSS weight, 0: keep
    QColor background;                            // the fill as given; invalid: the accent's tint
    QColor ink;                                   // the text as given; invalid: worked out
    double outline = 0.0;                         // a 1 px border in the text colour at this opacity
  };

  Pill(const QString& text, const QColor& accent, QWidget* parent);
  Pill(const QString& text, const QColor& accent, const Look& look, QWidget* parent);

  [[nodiscard]] QColor color() const { return m_accent; }
  // The text colour as last worked out.
  [[nodiscard]] QColor textColor() const { return m_ink; }
  void setLook(const Look& look);
  void setAccent(const QColor& accent);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void restyle();

  QColor m_accent;
  Look m_look;
  QColor m_ink;
  bool m_styledDark = false;
};
