#pragma once

// The text input of the forms: an optional caption above a filled, rounded field
// with the hint in muted grey, a thin grey outline, an accent outline while
// focused and the error outline and text while the validator reports an error.
// The caption is the field's accessible name.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class FieldBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QValidator;

enum class KeyboardKind { text, number, decimal, phone, email, multiline };
enum class AutovalidateMode { disabled, onUserInteraction, always };
enum class TextCapitalization { none, characters };

struct CustomTextFieldOptions {
  std::optional<QString> label{};
  std::optional<QString> hintText{};
  QString initialText{};  // the page's text at creation
  bool obscureText = false;
  KeyboardKind keyboardType = KeyboardKind::text;
  bool readOnly = false;
  std::function<void()> onTap{};
  std::function<std::optional<QString>(const QString&)> validator{};
  QWidget* prefixIcon = nullptr;  // taken over by the field
  QWidget* suffixIcon = nullptr;  // taken over by the field
  int maxLines = 1;
  std::optional<int> minLines{};
  std::function<void(const QString&)> onChanged{};
  QValidator* inputFormatter = nullptr;  // taken over by the field
  AutovalidateMode autovalidateMode = AutovalidateMode::disabled;
  QStringList autofillHints{};
  std::optional<bool> isDark{};  // none: the theme's brightness
  TextCapitalization textCapitalization = TextCapitalization::none;
  // Adds a scanner button after the text (after suffixIcon); a scanned code goes
  // here only, the page decides whether it enters the field.
  std::function<void(const QString&)> onScan{};
};

class CustomTextField : public QWidget {
  Q_OBJECT

 public:
  explicit CustomTextField(CustomTextFieldOptions options, QWidget* parent = nullptr);

  [[nodiscard]] QString text() const;
  void setText(const QString& text);
  // Runs the validator and shows its error (if any) under the field; true when
  // there is none.
  bool validate();
  // The validator's answer for the text, shown nowhere.
  [[nodiscard]] std::optional<QString> check() const;
  // Replaces the validator (the next validate() runs the new one).
  void setValidator(std::function<std::optional<QString>(const QString&)> validator);
  [[nodiscard]] std::optional<QString> errorText() const { return m_error; }
  // Once an error line has shown, its room stays while it is empty again, so
  // the fields below do not move under the pointer as the text is corrected.
  void setKeepsErrorRoom(bool keeps);

  [[nodiscard]] QLabel* caption() const { return m_caption; }
  [[nodiscard]] FieldBox* box() const { return m_box; }
  // The input itself: a line edit, or a plain text edit for more than one line.
  [[nodiscard]] QWidget* input() const;
  [[nodiscard]] QLineEdit* lineEdit() const { return m_line; }
  [[nodiscard]] bool isDark() const { return m_dark; }
  // The scanner button, or none without onScan.
  [[nodiscard]] QWidget* scannerButton() const { return m_scanner; }

 signals:
  void textChanged(const QString& text);
  // The user changed the text (not setText).
  void edited(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void applyColors();
  void onEdited(const QString& text);
  void showError(std::optional<QString> error);

  CustomTextFieldOptions m_options;
  bool m_dark;
  QLabel* m_caption = nullptr;
  FieldBox* m_box = nullptr;
  QLineEdit* m_line = nullptr;
  QPlainTextEdit* m_multi = nullptr;
  QLabel* m_errorLabel = nullptr;
  QWidget* m_scanner = nullptr;
  std::optional<QString> m_error;
  bool m_keepsErrorRoom = false;
};
