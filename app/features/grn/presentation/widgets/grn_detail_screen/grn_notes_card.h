#pragma once

// The notes of a goods received note: the heading "Notes" with, for a user who
// may write them, a pencil "Edit Notes"; under it the notes, or "No notes added
// yet." in muted italics.

#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;

class GrnNotesCard : public QWidget {
 public:
  GrnNotesCard(const QString& notes, bool mayEdit, bool isDark, std::function<void()> onEdit,
               QWidget* parent = nullptr);

  [[nodiscard]] QPushButton* editButton() const { return m_edit; }

 private:
  QPushButton* m_edit = nullptr;
};
