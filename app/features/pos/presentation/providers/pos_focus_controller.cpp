/*
 * Keeps the registered widgets in an array indexed by the enum and moves the keyboard focus to
 * them. Each registration relinks the tab chain, and every focus request passes one check that
 * drops it while suspended or when the widget cannot take the focus. Checkout and overlay requests
 * go to the panels' callbacks and do nothing while none is set.
 */
#include "features/pos/presentation/providers/pos_focus_controller.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

// The enum's order is both the slot in m_targets and the Tab order, so a sixth value also needs a
// larger array.
constexpr std::size_t indexOf(PosFocusTarget target) { return static_cast<std::size_t>(target); }

}  // namespace

QString PosFocusController::label(PosFocusTarget target) {
  switch (target) {
    case PosFocusTarget::search:
      return QStringLiteral("pos_search");
    case PosFocusTarget::customer:
      return QStringLiteral("pos_customer");
    case PosFocusTarget::discount:
      return QStringLiteral("pos_discount");
    case PosFocusTarget::cash:
      return QStringLiteral("pos_cash");
    case PosFocusTarget::checkout:
      return QStringLiteral("pos_checkout");
  }
  return {};
}

void PosFocusController::registerTarget(PosFocusTarget target, QWidget* widget) {
  m_targets[indexOf(target)] = widget;
  applyTabOrder();
}

QWidget* PosFocusController::target(PosFocusTarget target) const { return m_targets[indexOf(target)].data(); }

bool PosFocusController::canTakeFocus(PosFocusTarget t) const {
  const QWidget* w = target(t);
  return w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

bool PosFocusController::hasFocus(PosFocusTarget t) const {
  const QWidget* w = target(t);
  return w && w->hasFocus();
}

bool PosFocusController::anyHasFocus() const {
  for (const auto& w : m_targets) {
    if (w && w->hasFocus()) return true;
  }
  return false;
}

void PosFocusController::focus(PosFocusTarget t) const {
  if (isSuspended || !canTakeFocus(t)) return;
  target(t)->setFocus(Qt::OtherFocusReason);
}

void PosFocusController::resetToStart() {
  if (isSuspended) return;
  // A queued call runs after the layout and paint requests already posted.
  const std::weak_ptr<bool> alive = m_alive;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [this, alive] {
        // The token is tested first because isSuspended may not be read once the controller is
        // gone. Suspension is tested again since it can begin while the call is queued.
        if (alive.expired() || isSuspended) return;
        focus(PosFocusTarget::search);
      },
      Qt::QueuedConnection);
}

void PosFocusController::triggerCheckout() const {
  if (onCheckout) onCheckout(false);
}

void PosFocusController::closeAllOverlays() const {
  if (onCloseOverlays) onCloseOverlays();
}

void PosFocusController::applyTabOrder() const {
  QWidget* previous = nullptr;
  for (const auto& w : m_targets) {
    if (!w) continue;
    // Qt links only widgets of the same window. Empty slots are skipped: with customer and
    // discount unregistered, search is followed directly by cash.
    if (previous && previous->window() == w->window()) QWidget::setTabOrder(previous, w);
    previous = w;
  }
}

const Provider<PosFocusController> posFocusControllerProvider("posFocusControllerProvider", [](Ref&) {
  return std::make_shared<PosFocusController>();
});
