#pragma once

// A rounded panel painted with a fill and an optional outline (a tinted notice,
// a highlighted card, a status pill's ground), restyled by setLook without a
// style sheet. Children lie on it as on any widget.

#include <QColor>
#include <QWidget>

class TintPanel : public QWidget {
 public:
  struct Look {
    QColor fill;    // none when invalid
    QColor border;  // none when invalid
    double borderWidth = 1;
    int radius = 12;
  };

  explicit TintPanel(const Look& look, QWidget* parent = nullptr);
  // A panel filling `owner` edge to edge (the owner's one child).
  static TintPanel* filling(QWidget* owner, const Look& look);
  // An outlined look in the theme's line colour on `fill`, with the radius.
  [[nodiscard]] static Look outlined(const QColor& fill, bool isDark, int radius = 12);
  void setLook(const Look& look);
  [[nodiscard]] const Look& look() const { return m_look; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Look m_look;
};
