#pragma once

// The title of a section of a page or form ("1. Physical Cash Counted in
// Drawer"): the large body style in bold, wrapped, with a little room above.

#include <QLabel>
#include <QString>

class SectionHeader : public QLabel {
 public:
  SectionHeader(const QString& text, bool isDark, QWidget* parent = nullptr);
};
