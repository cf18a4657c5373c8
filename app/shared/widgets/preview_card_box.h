#pragma once

// The box every document preview card draws: a rounded, bordered frame on the
// page background, or, for the cards that sit on the wide layout's document
// sheet, in a light tint of it; and the heading above a card.

#include <QString>

class QFrame;
class QLabel;
class QWidget;

namespace PreviewCardBox {

// Styles the frame (its object name must be set) as a preview card.
void style(QFrame* frame, bool onSheet, bool isDark);
// A section heading ("Bill To", "Line Items") in the h3 style.
QLabel* heading(const QString& text, bool isDark, QWidget* parent);

}  // namespace PreviewCardBox
