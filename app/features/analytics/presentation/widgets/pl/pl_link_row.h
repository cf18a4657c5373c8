#pragma once

// One line of the profit-and-loss cards: an optional dot in the line's colour,
// the label (one line, cut with an ellipsis), and the amount at the right. A
// line that leads somewhere is a button (hover and press tint it, it takes the
// focus, Enter and Space press it) with a chevron after its label or its
// amount; a line with a hint shows it as a tooltip. The trend's detail rows,
// the statement's lines, the breakdown blocks' rows and the cheque card's rows.

#include <QColor>
#include <QPushButton>
#include <QString>

#include <optional>

struct PLLinkRowLook {
  QString label;
  QString amount;
  std::optional<QColor> dot;          // none: no dot
  std::optional<QColor> labelColor;   // none: the text colour
  std::optional<QColor> amountColor;  // none: the text colour
  bool linked = false;
  bool chevronAfterAmount = false;  // else after the label
  bool boldLabel = false;
  int size = 12;
  int height = 26;
  QString hint;
  bool dark = false;
};

class PLLinkRow : public QPushButton {
 public:
  explicit PLLinkRow(PLLinkRowLook look, QWidget* parent = nullptr);

  [[nodiscard]] const PLLinkRowLook& look() const { return m_look; }
  void setAmount(const QString& amount);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PLLinkRowLook m_look;
};
