#pragma once

// The template editor of one repair stage: the multi-line template field, the
// segment counter under it (the mode at the left, length, limit and messages at
// the right), a chip per placeholder of the stage and "Save Template". A
// tapped placeholder replaces the selection (a plain cursor: goes in at it) and
// leaves the cursor right after it; in a field where no cursor was placed since
// its text was loaded, it goes at the end.

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class AppButton;
class AppFilterChip;
class CustomTextField;
class QLabel;
class QPlainTextEdit;

class SmsTemplateEditor : public QWidget {
 public:
  SmsTemplateEditor(const QString& eventKey, bool isDark, std::function<void()> onSave, QWidget* parent = nullptr);

  [[nodiscard]] const QString& eventKey() const { return m_key; }
  [[nodiscard]] QString text() const;
  // The loaded text; the field then has no cursor placed until the user puts one.
  void setLoadedText(const QString& text);
  void insertPlaceholder(const QString& placeholder);

  void setSaving(bool saving);
  void setSaveEnabled(bool enabled);

  [[nodiscard]] CustomTextField* field() const { return m_field; }
  [[nodiscard]] QPlainTextEdit* editor() const;
  [[nodiscard]] const QList<AppFilterChip*>& chips() const { return m_chips; }
  [[nodiscard]] AppButton* saveButton() const { return m_save; }
  [[nodiscard]] QLabel* modeLabel() const { return m_mode; }
  [[nodiscard]] QLabel* counterLabel() const { return m_counter; }
  // Whether a placeholder goes in at the cursor (one was placed since loading).
  [[nodiscard]] bool hasPlacedCursor() const { return m_cursorPlaced; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void recount();

  QString m_key;
  bool m_dark;
  bool m_cursorPlaced = false;
  CustomTextField* m_field = nullptr;
  QLabel* m_mode = nullptr;
  QLabel* m_counter = nullptr;
  QList<AppFilterChip*> m_chips;
  AppButton* m_save = nullptr;
};
