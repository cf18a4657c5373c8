/*
 * Swaps the accessible interface Qt keeps for an object and sends accessibility events.
 */
#include "core/widgets/accessible_adoption.h"

#include <QObject>

QAccessible::Role AccessibleAdoption::adopt(QAccessibleInterface* iface) {
  QAccessible::Role oldRole = iface->role();
  if (QAccessibleInterface* old = QAccessible::queryAccessibleInterface(iface->object())) {
    oldRole = old->role();
    // The role is read first, because this call destroys the old interface, and the new one is
    // registered only after it.
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
  }
  QAccessible::registerAccessibleInterface(iface);
  return oldRole;
}

void AccessibleAdoption::notify(QObject* object, QAccessible::Event type) {
  QAccessibleEvent event(object, type);
  QAccessible::updateAccessibility(&event);
}
