#pragma once

// The one password rule of the application and its display. A password is
// strong when it meets all five criteria: at least 8 characters (UTF-16 code
// units, untrimmed), an ASCII upper-case letter, an ASCII lower-case letter, a
// digit, and one of the twenty special symbols ! @ # $ % ^ & * ( ) , . ? : { } |
// < > and the double quote. The display shows, under a new-password field, the
// strength ("Weak", "Medium", "Strong") with a three-part bar and the checklist;
// nothing at all while the password is empty. Once shown it keeps its room when
// the password is cleared, so the fields under it do not jump as it is retyped.

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class CriterionItem;

class PasswordValidator : public QWidget {
 public:
  enum class Level { weak, medium, strong };

  PasswordValidator(QString password = {}, bool isDark = false, QWidget* parent = nullptr);

  // The screens call this on every change of the field.
  void setPassword(const QString& password);
  [[nodiscard]] const QString& password() const { return m_password; }

  // 0 to 5.
  [[nodiscard]] static int metCriteriaCount(const QString& password);
  [[nodiscard]] static bool isStrong(const QString& password);
  [[nodiscard]] static bool hasUppercase(const QString& password);
  [[nodiscard]] static bool hasLowercase(const QString& password);
  [[nodiscard]] static bool hasDigit(const QString& password);
  [[nodiscard]] static bool hasSpecialChar(const QString& password);

  [[nodiscard]] static Level levelOf(int metCriteria);
  [[nodiscard]] static QString levelWord(Level level);
  [[nodiscard]] static QColor levelColor(Level level);
  // How many of the three bar segments the level fills.
  [[nodiscard]] static int filledSegments(Level level);
  // The five checklist texts, in order.
  [[nodiscard]] static const QStringList& criteriaTexts();

  // What is shown now.
  [[nodiscard]] QString levelText() const;
  [[nodiscard]] QList<bool> shownCriteria() const;
  [[nodiscard]] int shownSegments() const;

  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  [[nodiscard]] int heightForWidth(int width) const override;
  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  int layoutItems(int width, bool apply) const;
  void applyVisibility();

  QString m_password;
  bool m_shownOnce = false;
  bool m_dark;
  QLabel* m_caption;
  QList<CriterionItem*> m_items;
};
