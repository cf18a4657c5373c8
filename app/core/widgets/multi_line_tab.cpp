#include "core/widgets/multi_line_tab.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool isCtrlTab(const QKeyEvent* key) { return key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier; }

// Types a tab character on Ctrl+Tab into an editable field; the key's shortcut
// check is claimed first, so no shortcut of the window takes it.
template <class Field>
class CtrlTabInserter : public QObject {
 public:
  explicit CtrlTabInserter(Field* field) : QObject(field), m_field(field) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != m_field || m_field->isReadOnly()) return false;
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!isCtrlTab(key)) return false;
    if (event->type() == QEvent::ShortcutOverride) {
      event->accept();
      return true;
    }
    m_field->textCursor().insertText(QStringLiteral("\t"));
    m_field->ensureCursorVisible();
    return true;
  }

 private:
  Field* m_field;
};

template <class Field>
void applyTo(Field* field) {
  field->setTabChangesFocus(true);
  field->installEventFilter(new CtrlTabInserter<Field>(field));
}

}  // namespace

void MultiLineTab::apply(QPlainTextEdit* field) { applyTo(field); }
void MultiLineTab::apply(QTextEdit* field) { applyTo(field); }
