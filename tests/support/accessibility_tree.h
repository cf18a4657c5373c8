#pragma once

// What assistive technology reads, in-process: the accessible interface tree below
// a widget. (The events Qt sends to assistive technology cannot be watched here:
// on the offscreen platform accessibility is never active.)

#include <QAccessible>
#include <QList>
#include <QString>

class QWidget;

namespace testui {

struct AccessibleNode {
  QAccessible::Role role = QAccessible::NoRole;
  QString name;
  QString value;
  QObject* object = nullptr;
  int depth = 0;
};

// Every interface reachable from the widget's through child(), depth first.
QList<AccessibleNode> accessibleTree(QWidget* from);

// The first node with the role and name, or none.
const AccessibleNode* findNode(const QList<AccessibleNode>& tree, QAccessible::Role role, const QString& name);

}  // namespace testui
