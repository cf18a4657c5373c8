#pragma once

// Own accessible interfaces for widgets whose default one tells assistive
// technology the wrong thing (a container listing only some of its children, a
// notice without its role).

#include <QAccessible>

class QObject;

namespace AccessibleAdoption {

// Makes `iface` the accessible interface of its object, in place of any made
// before (by Qt's own factory); returns the role the replaced one gave, or the
// new one's role when there was none.
QAccessible::Role adopt(QAccessibleInterface* iface);

// Sends an accessibility event about the object.
void notify(QObject* object, QAccessible::Event type);

}  // namespace AccessibleAdoption
