#pragma once

// An appointment's description and notes under their headings ("Description",
// "Notes"), each only when it has text; the card hides itself when neither has.

#include "core/widgets/card.h"

#include <QString>

class QLabel;

class DetailDescNotesCard : public Card {
 public:
  DetailDescNotesCard(bool isDark, QWidget* parent = nullptr);

  void setTexts(const QString& description, const QString& notes);
  // Whether the card has anything to show.
  [[nodiscard]] bool hasText() const { return m_hasText; }
  [[nodiscard]] QLabel* descriptionText() const { return m_description; }
  [[nodiscard]] QLabel* notesText() const { return m_notes; }
  [[nodiscard]] QLabel* notesHeading() const { return m_notesHeading; }
  [[nodiscard]] QLabel* descriptionHeading() const { return m_descriptionHeading; }

 private:
  bool m_hasText = false;
  QLabel* m_descriptionHeading = nullptr;
  QLabel* m_description = nullptr;
  QLabel* m_notesHeading = nullptr;
  QLabel* m_notes = nullptr;
};
