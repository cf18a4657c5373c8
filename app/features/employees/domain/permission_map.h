#pragma once

// An employee's permission map: permission key to granted, each key once, in the
// order the keys were put in. Deliberately not a QJsonObject, which sorts its
// keys: a new employee's map is sent in the catalogue's order, and the staff
// list shows the granted keys as chips in the map's order. A key that is absent
// counts as not granted.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class OrderedJson;
class QJsonObject;

class PermissionMap {
 public:
  struct Entry {
    QString key;
    bool granted = false;
    friend bool operator==(const Entry& a, const Entry& b) { return a.key == b.key && a.granted == b.granted; }
  };

  PermissionMap() = default;

  // False for a key the map does not hold.
  [[nodiscard]] bool value(const QString& key) const;
  [[nodiscard]] bool contains(const QString& key) const { return index().contains(key); }
  // A held key keeps its place; a new one goes at the end.
  void set(const QString& key, bool granted);
  // Adds a key the map does not hold yet, at the end (the caller knows it is new).
  void append(const QString& key, bool granted);
  void remove(const QString& key);
  // Room for `size` keys in all.
  void reserve(qsizetype size);

  [[nodiscard]] qsizetype size() const { return m_entries.size(); }
  [[nodiscard]] bool isEmpty() const { return m_entries.isEmpty(); }
  [[nodiscard]] const QList<Entry>& entries() const { return m_entries; }
  [[nodiscard]] QStringList keys() const;
  // The granted keys, in the map's order.
  [[nodiscard]] QStringList grantedKeys() const;

  // A JSON object with the keys in the map's order.
  [[nodiscard]] OrderedJson toJson() const;
  // Every member of the object, granted exactly when its value is the JSON
  // boolean true (a text "true" or the number 1 is not). The members come in
  // the order QJsonObject gives, which is by name: a reply read through
  // QJsonDocument no longer holds the order the back end wrote.
  [[nodiscard]] static PermissionMap fromJson(const QJsonObject& object);

  // The same entries in the same order.
  friend bool operator==(const PermissionMap& a, const PermissionMap& b) { return a.m_entries == b.m_entries; }

 private:
  // Key to position, made at the first look-up: a list of thousands of
  // employees only walks their maps.
  const QHash<QString, qsizetype>& index() const;

  QList<Entry> m_entries;
  mutable QHash<QString, qsizetype> m_index;
  mutable bool m_indexed = false;
};
