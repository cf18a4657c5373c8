#include "core/widgets/money_input.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace {

const QRegularExpression& plainPattern() {
  static const QRegularExpression pattern(QStringLiteral(R"(^\d*(\.\d{0,2})?$)"));
  return pattern;
}

const QRegularExpression& groupedPattern() {
  // Digits with grouping commas wherever the field put them while it was being
  // typed ("1,2345" after a pad key), then the decimals.
  static const QRegularExpression pattern(QStringLiteral(R"(^(\d[\d,]*)?(\.\d{0,2})?$)"));
  return pattern;
}

// Selects the whole text when the field takes the focus (after the click that
// gave it would have placed the cursor).
class SelectOnFocus final : public QObject {
 public:
  explicit SelectOnFocus(QLineEdit* field) : QObject(field), m_field(field) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_field && event->type() == QEvent::FocusIn) {
      if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
        // The press that gave the focus places the cursor after this notice.
        QPointer<QLineEdit> field(m_field);
        QTimer::singleShot(0, m_field, [field] {
          if (field && field->hasFocus() && !field->hasSelectedText()) field->selectAll();
        });
      } else {
        m_field->selectAll();
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QLineEdit* m_field;
};

}  // namespace

MoneyValidator::MoneyValidator(QObject* parent, bool allowGrouping)
    : QValidator(parent), m_allowGrouping(allowGrouping) {}

QValidator::State MoneyValidator::validate(QString& input, int&) const {
  const QRegularExpression& pattern = m_allowGrouping ? groupedPattern() : plainPattern();
  if (!pattern.match(input).hasMatch()) return Invalid;
  if (input.isEmpty() || input == QLatin1String(".")) return Intermediate;
  return Acceptable;
}

namespace MoneyInput {

void apply(QLineEdit* field, bool allowGrouping) {
  if (!field) return;
  field->setValidator(new MoneyValidator(field, allowGrouping));
  field->setInputMethodHints(field->inputMethodHints() | Qt::ImhFormattedNumbersOnly);
  field->installEventFilter(new SelectOnFocus(field));
}

bool reads(const QString& text) {
  const QString t = text.trimmed();
  return !t.isEmpty() && t != QLatin1String(".") && plainPattern().match(t).hasMatch();
}

}  // namespace MoneyInput
