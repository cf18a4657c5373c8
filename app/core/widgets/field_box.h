#pragma once

// The filled, rounded box that text and dropdown fields share: the theme's fill,
// a thin grey outline, an accent outline while the input inside has the focus,
// the error outline while the field shows an error.

#include <QFrame>

class QLabel;

class FieldBox : public QFrame {
  Q_OBJECT

 public:
  FieldBox(bool isDark, QWidget* parent = nullptr);

  // The widget whose focus lights the outline.
  void watchFocusOf(QWidget* input);
  void setError(bool error);
  void setDark(bool isDark);
  void setOutlineWhenEnabled(bool outlined);  // the dropdown has none while disabled
  [[nodiscard]] bool isFocusedLook() const { return m_focused; }
  [[nodiscard]] bool hasError() const { return m_error; }

  // The caption above a field and the error line under it.
  [[nodiscard]] static QLabel* makeCaption(const QString& text, bool isDark, QWidget* parent);
  [[nodiscard]] static QLabel* makeErrorLine(bool isDark, QWidget* parent);
  static void styleCaption(QLabel* caption, bool isDark);

  [[nodiscard]] static QColor fillColor(bool isDark);
  [[nodiscard]] static QColor textColor(bool isDark);
  [[nodiscard]] static QColor hintColor(bool isDark);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool m_isDark;
  bool m_focused = false;
  bool m_error = false;
};
