#pragma once

// The notes dialog of a device card: its title, a bordered multi-line field
// ("Enter notes...", 3 to 5 lines high, Enter starts a new line), "Cancel" and
// "Save". Save hands the text without its outer blanks to onSave (an empty text
// included) and closes; Cancel, Escape or a click outside close it and report
// nothing.

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>

class CustomTextField;
class QPushButton;

class EditNotesDialog : public QWidget {
 public:
  using OnSave = std::function<void(const QString&)>;
  EditNotesDialog(const QString& title, const QString& initialNotes, bool isDark, OnSave onSave,
                  QWidget* parent = nullptr);

  // Opens the dialog over the context's page; completes when it has closed.
  static QCoro::Task<> open(QWidget* context, QString title, QString initialNotes, bool isDark, OnSave onSave);

  [[nodiscard]] CustomTextField* field() const { return m_field; }
  [[nodiscard]] QPushButton* saveButton() const { return m_save; }
  [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }

 private:
  void save();

  OnSave m_onSave;
  CustomTextField* m_field = nullptr;
  QPushButton* m_save = nullptr;
  QPushButton* m_cancel = nullptr;
};
