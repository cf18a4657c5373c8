#pragma once

// The title of a section in a document preview's right pane: the text in
// capitals, small, bold, muted and letter-spaced, slightly indented.

#include <QLabel>

class RightPaneSectionTitle : public QLabel {
 public:
  RightPaneSectionTitle(const QString& title, bool isDark, QWidget* parent = nullptr);
};
