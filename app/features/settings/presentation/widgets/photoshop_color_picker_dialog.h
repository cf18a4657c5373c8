#pragma once

// The colour picker of the template designer, on the overlay host: a
// saturation-and-brightness square, a hue bar, the new colour over the starting
// one, and the "Hex", "R", "G" and "B" fields, all in step. Hue, saturation and
// brightness are the one source; the texts are views of it, except that red,
// green and blue stay as typed, and the hex text is rewritten only when it names
// another colour. "Select" answers the colour; "Cancel", the cross, Escape and
// a click outside answer nothing. Mouse and keyboard both move the square's ring
// (arrows) and the bar's marker (up and down).

#include "features/settings/domain/template_colours.h"

#include "core/widgets/panel_parts.h"

#include <QColor>
#include <QCoroTask>

#include <optional>

class CustomTextField;

class PhotoshopColorPickerDialog : public SurfacePanel {
 public:
  class Square;
  class HueBar;

  PhotoshopColorPickerDialog(const QColor& start, bool isDark, QWidget* parent = nullptr);

  // Shows the dialog over the context's window and waits for its answer.
  static QCoro::Task<std::optional<QColor>> pick(QWidget* context, QColor start, bool isDark);

  [[nodiscard]] QColor currentColor() const { return templatecolours::colourOfHsv(m_hsv); }
  [[nodiscard]] const templatecolours::Hsv& hsv() const { return m_hsv; }
  [[nodiscard]] Square* square() const { return m_square; }
  [[nodiscard]] HueBar* hueBar() const { return m_bar; }
  [[nodiscard]] CustomTextField* hexField() const { return m_hex; }
  [[nodiscard]] CustomTextField* redField() const { return m_r; }
  [[nodiscard]] CustomTextField* greenField() const { return m_g; }
  [[nodiscard]] CustomTextField* blueField() const { return m_b; }

  // The steps of the controls.
  void setHsv(const templatecolours::Hsv& hsv, bool updateHex = true, bool updateRgb = true);
  void decimalsEdited();
  void hexEdited(const QString& text);

 protected:
  // Enter anywhere in the dialog but on a button selects the colour.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  templatecolours::Hsv m_hsv;
  QColor m_start;
  bool m_dark;
  Square* m_square = nullptr;
  HueBar* m_bar = nullptr;
  QWidget* m_swatch = nullptr;
  CustomTextField* m_hex = nullptr;
  CustomTextField* m_r = nullptr;
  CustomTextField* m_g = nullptr;
  CustomTextField* m_b = nullptr;
};
