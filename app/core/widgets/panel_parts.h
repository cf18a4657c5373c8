#pragma once

// Pieces the shared dialogs and sheets are built from: their rounded panel, the
// drag handle, an icon on a tinted tile, and buttons in the filled, outlined and
// text looks (real QPushButtons, so they take the focus and read as buttons).

#include "core/theme/theme_colors.h"
#include "core/widgets/line_icons.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
struct TextStyle;

namespace PanelParts {

// Whether the widget is drawn in the dark theme (ThemeBrightness::isDark).
[[nodiscard]] bool isDark(const QWidget* widget);
// The theme's surface colour: white, or #1E293B in the dark theme.
[[nodiscard]] QColor surface(bool isDark);
// The theme's strong text colour.
[[nodiscard]] QColor strongText(bool isDark);
// A thin neutral border.
[[nodiscard]] QColor neutralBorder(bool isDark);
// Muted (secondary) text: the text styles' muted colour, 4.5:1 on the surfaces.
[[nodiscard]] QColor mutedText(bool isDark);
// The fill of a text field inside a panel.
[[nodiscard]] QColor fieldFill(bool isDark);
// The style sheet of a panel's text fields (line, multi-line and drop-down): the
// field fill, strong text, the neutral border and the brand colour once focused.
[[nodiscard]] QString inputStyle(bool isDark);

// A text for a button as it stands: "&" is shown, not taken as a shortcut mark.
[[nodiscard]] QString shownText(const QString& text);

QPushButton* filledButton(const QString& text, const QColor& background, QWidget* parent,
                          const QColor& foreground = ThemeColors::kOnAccent);
QPushButton* outlinedButton(const QString& text, const QColor& border, const QColor& foreground, QWidget* parent);
QPushButton* textButton(const QString& text, const QColor& foreground, QWidget* parent);
// A round icon-only button (a close cross, a month arrow): its name is its
// tooltip and accessible name.
QPushButton* iconButton(LineIcon icon, const QString& name, const QColor& color, int buttonSize, int iconSize,
                        QWidget* parent);
// Lets the page behind a scroll area show through its viewport and content
// (setWidget fills the content's background; call it after setWidget).
void seeThrough(QScrollArea* scroll);
// A thin horizontal line in the neutral border colour.
QWidget* divider(bool isDark, QWidget* parent);
// Shows or hides a widget that takes no space while hidden; a widget without a
// parent yet is only ever hidden here (showing it would open a window of its
// own), so its owner calls this again once it is placed.
void showWhen(QWidget* widget, bool shown);
// Puts the widgets into the keyboard focus chain in this (reading) order; hidden
// ones keep their place.
void setTabChain(const QList<QWidget*>& widgets);
// A label in the style; wrapped text and the alignment as given.
QLabel* label(const QString& text, const TextStyle& style, QWidget* parent, Qt::Alignment alignment = Qt::AlignLeft,
              bool wrap = false);
// Colours a label made by `label`: its text and a rounded fill behind it (its
// style sheet carries both; a palette fill would be painted over).
void tintLabel(QLabel* label, const QColor& text, const QColor& fill, int radius = 6);
// The heading row of a sheet or dialog: an optional leading element, the title
// over a muted line, and a "Close" button that dismisses the overlay holding
// `panel`.
QHBoxLayout* heading(QWidget* panel, const QString& title, const QString& subtitle, bool isDark,
                     QWidget* leading = nullptr);

}  // namespace PanelParts

// A rounded panel in a fill colour: all corners rounded (dialogs), or only the
// top ones (bottom sheets).
class SurfacePanel : public QWidget {
 public:
  SurfacePanel(const QColor& fill, int radius, bool topCornersOnly, QWidget* parent = nullptr);
  void setFill(const QColor& fill);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor m_fill;
  int m_radius;
  bool m_topOnly;
};

// The small grey pill at the top of a bottom sheet, in the theme's shade
// (object name "dragHandle").
class DragHandle : public QWidget {
 public:
  explicit DragHandle(bool isDark, QWidget* parent = nullptr);
  // The theme must be given: a parent alone would be taken as "dark".
  explicit DragHandle(const QWidget* parent) = delete;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_dark;
};

// An icon centred on a tinted circle or rounded square.
class IconBadge : public QWidget {
 public:
  IconBadge(LineIcon icon, const QColor& iconColor, const QColor& tint, int size, int iconSize, bool circle,
            QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LineIcon m_icon;
  QColor m_color;
  QColor m_tint;
  int m_iconSize;
  bool m_circle;
};
