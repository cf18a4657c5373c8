#pragma once

// A titled text of a document preview ("Notes", "Terms & Conditions"): an icon
// at the left, the title (small, muted, bold) over the text.

#include "core/widgets/line_icons.h"

#include <QFrame>

class QLabel;

class NotesCard : public QFrame {
 public:
  NotesCard(const QString& title, const QString& content, bool isDark, LineIcon icon = LineIcon::document,
            QWidget* parent = nullptr);
  [[nodiscard]] QString content() const;

 private:
  QLabel* m_content = nullptr;
};
