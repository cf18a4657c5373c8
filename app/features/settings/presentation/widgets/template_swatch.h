#pragma once

// A colour swatch of the template screens: a circle or a rounded square in a
// colour (none: transparent, only the outline shows), optionally carrying the
// colour-filter icon in a tone that reads on the colour, optionally clickable
// (a hand cursor, Space and Enter too).

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class TemplateSwatch : public QWidget {
 public:
  struct Options {
    int size = 28;
    bool round = true;
    double radius = 4;  // of the square
    double outline = 1.5;
    bool withIcon = false;
    std::function<void()> onClick{};
    QString accessibleName{};
  };
  TemplateSwatch(Options options, std::optional<QColor> colour, bool isDark, QWidget* parent = nullptr);

  void setColour(std::optional<QColor> colour);
  [[nodiscard]] const std::optional<QColor>& colour() const { return m_colour; }
  // The icon drawn dark on a light colour (luminance above 0.5), else light.
  [[nodiscard]] bool iconIsDark() const;

  [[nodiscard]] QSize sizeHint() const override { return {m_options.size, m_options.size}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Options m_options;
  std::optional<QColor> m_colour;
  bool m_dark;
};
