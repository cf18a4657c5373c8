/*
 * Flattens a widget's accessible interfaces into a preorder list with depths, which findNode scans
 * for the first exact match.
 */
#include "support/accessibility_tree.h"

#include <QWidget>

#include <functional>

namespace testui {

QList<AccessibleNode> accessibleTree(QWidget* from) {
  QList<AccessibleNode> nodes;
  std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* iface, int depth) {
    // An interface refused here drops its whole subtree; the cap of 64 also ends a walk through
    // interfaces that lead back to each other.
    if (!iface || !iface->isValid() || depth > 64) return;
    nodes.append(
        {iface->role(), iface->text(QAccessible::Name), iface->text(QAccessible::Value), iface->object(), depth});
    for (int i = 0; i < iface->childCount(); ++i) walk(iface->child(i), depth + 1);
  };
  walk(QAccessible::queryAccessibleInterface(from), 0);
  return nodes;
}

const AccessibleNode* findNode(const QList<AccessibleNode>& tree, QAccessible::Role role, const QString& name) {
  for (const AccessibleNode& node : tree) {
    // The pointer aims into the caller's list and dangles once that list goes away.
    if (node.role == role && node.name == name) return &node;
  }
  return nullptr;
}

}  // namespace testui
