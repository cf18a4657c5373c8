/*
 * Keeps permission keys with their granted flags in a list, which holds the order, and finds a key
 * through a hash of key to position. The hash is a cache: the first look-up builds it, append()
 * extends it once built, and remove() drops it because later positions shift. Walks such as
 * toJson() and fromJson() do not build it.
 */
#include "features/employees/domain/permission_map.h"

#include "core/utils/ordered_json.h"

#include <QJsonObject>

const QHash<QString, qsizetype>& PermissionMap::index() const {
  if (!m_indexed) {
    m_index.clear();
    m_index.reserve(m_entries.size());
    for (qsizetype i = 0; i < m_entries.size(); ++i) m_index.insert(m_entries.at(i).key, i);
    m_indexed = true;
  }
  return m_index;
}

bool PermissionMap::value(const QString& key) const {
  const auto it = index().constFind(key);
  return it != index().constEnd() && m_entries.at(*it).granted;
}

void PermissionMap::set(const QString& key, bool granted) {
  const auto it = index().constFind(key);
  if (it != index().constEnd()) {
    m_entries[*it].granted = granted;
    return;
  }
  append(key, granted);
}

void PermissionMap::append(const QString& key, bool granted) {
  // The position is the size before the append: with 3 entries held, the new key maps to 3. These
  // two lines must keep this order.
  if (m_indexed) m_index.insert(key, m_entries.size());
  m_entries.append(Entry{key, granted});
}

void PermissionMap::remove(const QString& key) {
  const auto it = index().constFind(key);
  if (it == index().constEnd()) return;
  m_entries.removeAt(*it);
  // Removing position 1 of 4 moves 2 and 3 down to 1 and 2, so the stored positions are stale; the
  // next look-up rebuilds them.
  m_indexed = false;
}

void PermissionMap::reserve(qsizetype size) { m_entries.reserve(size); }

QStringList PermissionMap::keys() const {
  QStringList out;
  out.reserve(m_entries.size());
  for (const Entry& e : m_entries) out.append(e.key);
  return out;
}

QStringList PermissionMap::grantedKeys() const {
  QStringList out;
  for (const Entry& e : m_entries) {
    if (e.granted) out.append(e.key);
  }
  return out;
}

OrderedJson PermissionMap::toJson() const {
  OrderedJson out = OrderedJson::object();
  out.reserve(static_cast<std::size_t>(m_entries.size()));
  for (const Entry& e : m_entries) out.insert(e.key, e.granted);
  return out;
}

PermissionMap PermissionMap::fromJson(const QJsonObject& object) {
  PermissionMap out;
  out.reserve(object.size());
  // An object's keys are unique already.
  for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
    const QJsonValue v = it.value();
    out.append(it.key(), v.isBool() && v.toBool());
  }
  return out;
}
