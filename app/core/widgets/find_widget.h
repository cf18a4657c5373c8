#pragma once

// Finding a child of a widget class that has no Q_OBJECT of its own.
//
// QObject::findChild<T*>() matches on T's meta-object; for a class without
// Q_OBJECT that is its base's (QWidget's), so it hands back the first widget of
// any class, cast to T*. These look the object up by its C++ type instead.

#include <QList>
#include <QObject>
#include <QString>

namespace WidgetLookup {

// The first descendant of `root` that is a T (and named `name`, when given), or nullptr.
template <class T>
T* find(const QObject* root, const QString& name = QString()) {
  if (!root) return nullptr;
  for (QObject* o : root->findChildren<QObject*>(name)) {
    if (auto* t = dynamic_cast<T*>(o)) return t;
  }
  return nullptr;
}

// Every descendant of `root` that is a T (and named `name`, when given), in findChildren order.
template <class T>
QList<T*> findAll(const QObject* root, const QString& name = QString()) {
  QList<T*> out;
  if (!root) return out;
  for (QObject* o : root->findChildren<QObject*>(name)) {
    if (auto* t = dynamic_cast<T*>(o)) out << t;
  }
  return out;
}

}  // namespace WidgetLookup
