#pragma once

// A yes-or-no question on the overlay host: its title (in a colour of its own
// when given), the text, "Cancel" (or the given word) and the confirming button
// in its colour. The answer is true only for the confirming button; "Cancel",
// Escape and a click outside answer false.

#include <QColor>
#include <QCoroTask>
#include <QString>

#include <optional>

class QWidget;

struct YesNoQuestion {
  QString title;
  QString text;
  QString confirm;
  QColor confirmColor;
  std::optional<QColor> titleColor;
  QString objectName;
  QString cancel = QStringLiteral("Cancel");
  // Only the two buttons (and Escape, as "Cancel") close it; a click beside it does not.
  bool buttonsOnly = false;
};

namespace QuestionDialog {

QCoro::Task<bool> ask(QWidget* context, YesNoQuestion question, bool isDark);

}  // namespace QuestionDialog
