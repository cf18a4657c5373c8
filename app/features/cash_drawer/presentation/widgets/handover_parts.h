#pragma once

// The pieces the two handover pages and the pending-handover banner share: the
// raised card, a tinted status badge, a section caption, a progress ring and a
// small painted icon.

#include "core/widgets/line_icons.h"

#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

namespace HandoverParts {

// A rounded card on the theme's surface with a neutral border.
QFrame* card(bool isDark, QWidget* parent);
// A small upper-case badge tinted in the colour.
QLabel* badge(const QString& text, const QColor& color, QWidget* parent);
// A bold caption above a group of inputs.
QLabel* sectionTitle(const QString& text, bool isDark, QWidget* parent);
// The page's progress ring, centred.
QWidget* spinner(QWidget* parent);
// Paints the icon in the colour into a plain widget made for it.
void setIcon(QWidget* holder, LineIcon icon, const QColor& color);
QWidget* icon(LineIcon icon, const QColor& color, int size, QWidget* parent);

}  // namespace HandoverParts
