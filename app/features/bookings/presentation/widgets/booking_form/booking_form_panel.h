#pragma once

// The panel every card of the booking form is drawn in: a rounded card with a
// small, extra-bold, letter-spaced heading in the brand blue, an optional
// control at the heading's right, and the card's content below.

#include "core/widgets/card.h"

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

class BookingFormPanel : public Card {
 public:
  BookingFormPanel(const QString& title, bool isDark, QWidget* parent = nullptr);

  [[nodiscard]] QLabel* heading() const { return m_heading; }
  [[nodiscard]] QHBoxLayout* headingRow() const { return m_headingRow; }
  [[nodiscard]] QVBoxLayout* content() const { return m_content; }
  [[nodiscard]] bool isDark() const { return m_dark; }

 private:
  bool m_dark = false;
  QLabel* m_heading = nullptr;
  QHBoxLayout* m_headingRow = nullptr;
  QVBoxLayout* m_content = nullptr;
};
