#include "core/widgets/keyboard_conventions.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QWheelEvent>

namespace {

// The combo box or spin box the widget is, or is a part of (a spin box's line
// edit); none otherwise.
QWidget* keyboardWheelControl(QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  for (int depth = 0; widget && depth < 2; ++depth, widget = widget->parentWidget()) {
    if (qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget)) return widget;
    if (widget->isWindow()) break;
  }
  return nullptr;
}

bool keyboardPressesButton(QObject* receiver, const QKeyEvent& key) {
  if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) return false;
  if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key.isAutoRepeat()) return false;
  auto* button = qobject_cast<QAbstractButton*>(receiver);
  // Every kind of button (push and tool buttons, the kit's pills, chips, tiles and
  // cards) but the boxes a form's Return must not tick.
  if (!button || qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) return false;
  if (!button->hasFocus() || !button->isEnabled() || !button->isVisible()) return false;
  // A panel with a default button answers Return with that one, whichever of its
  // buttons holds the focus.
  for (const QWidget* w = button->parentWidget(); w; w = w->parentWidget()) {
    for (const QPushButton* other : w->findChildren<const QPushButton*>(Qt::FindDirectChildrenOnly)) {
      if (other != button && other->isDefault() && other->isVisible()) return false;
    }
    if (w->isWindow()) break;
  }
  return true;
}

class KeyboardConventionFilter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // The button has its say first: one that takes Return itself (a dialog's
        // default button, a key-collecting control) keeps it. One that leaves it
        // sends it on to its parent, and it is pressed there.
        auto* parent = qobject_cast<QWidget*>(watched);
        if (event == pendingKey_ && pendingButton_ && parent && parent->isAncestorOf(pendingButton_)) {
          QAbstractButton* button = pendingButton_;
          pendingKey_ = nullptr;
          pendingButton_ = nullptr;
          if (!button->hasFocus() || !button->isEnabled() || !button->isVisible()) return false;
          button->click();
          return true;
        }
        pendingKey_ = nullptr;
        pendingButton_ = nullptr;
        if (!keyboardPressesButton(watched, *key)) return false;
        pendingKey_ = event;
        pendingButton_ = static_cast<QAbstractButton*>(watched);
        return false;
      }
      case QEvent::ShortcutOverride:
      case QEvent::KeyRelease:
        // A key the button kept ends here: the next key is a new one.
        pendingKey_ = nullptr;
        pendingButton_ = nullptr;
        return false;
      case QEvent::Polish: {
        // The wheel never gives these controls the focus: a page scrolled over
        // them would otherwise start changing them half-way.
        if (QWidget* control = keyboardWheelControl(watched);
            control == watched && control->focusPolicy() == Qt::WheelFocus)
          control->setFocusPolicy(Qt::StrongFocus);
        return false;
      }
      case QEvent::Wheel: {
        // Over the control or a part of it (a spin box's line edit).
        QWidget* control = keyboardWheelControl(watched);
        if (!control) return false;
        if (!KeyboardConventions::wheelGoesToPage(control)) return false;
        // Not for the control: the page's.
        KeyboardConventions::handWheelToPage(control, *static_cast<QWheelEvent*>(event));
        return true;
      }
      default:
        return false;
    }
  }

 private:
  // The Return on its way through a focused button, until it reaches a parent.
  const QEvent* pendingKey_ = nullptr;
  QPointer<QAbstractButton> pendingButton_;
};

QPointer<KeyboardConventionFilter>& keyboardConventionFilter() {
  static QPointer<KeyboardConventionFilter> filter;
  return filter;
}

}  // namespace

namespace KeyboardConventions {

void install() {
  if (keyboardConventionFilter() || !QCoreApplication::instance()) return;
  auto* filter = new KeyboardConventionFilter(QCoreApplication::instance());
  keyboardConventionFilter() = filter;
  QCoreApplication::instance()->installEventFilter(filter);
}

bool isInstalled() { return keyboardConventionFilter() != nullptr; }

bool wheelGoesToPage(const QWidget* control) {
  if (!control || control->hasFocus()) return false;
  // A combo box's open list is a window of its own: the search stops there.
  for (const QWidget* w = control->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
    if (qobject_cast<const QAbstractScrollArea*>(w)) return true;
  }
  return false;
}

bool handWheelToPage(const QWidget* from, const QWheelEvent& event) {
  for (const QWidget* w = from ? from->parentWidget() : nullptr; w && !w->isWindow(); w = w->parentWidget()) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(w);
    if (!area) continue;
    QWidget* viewport = area->viewport();
    const QPointF global = event.globalPosition();
    QWheelEvent copy(viewport->mapFromGlobal(global), global, event.pixelDelta(), event.angleDelta(), event.buttons(),
                     event.modifiers(), event.phase(), event.inverted(), event.source());
    QCoreApplication::sendEvent(viewport, &copy);
    return true;
  }
  return false;
}

}  // namespace KeyboardConventions
