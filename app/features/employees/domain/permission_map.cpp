#include "features/employees/domain/permission_map.h"

#include "core/utils/ordered_json.h"

#include <QJsonObject>

bool PermissionMap::value(const QString& key) const {
  const auto it = m_index.constFind(key);
  return it != m_index.constEnd() && m_entries.at(*it).granted;
}

void PermissionMap::set(const QString& key, bool granted) {
  const auto it = m_index.constFind(key);
  if (it != m_index.constEnd()) {
    m_entries[*it].granted = granted;
    return;
  }
  m_index.insert(key, m_entries.size());
  m_entries.append(Entry{key, granted});
}

void PermissionMap::remove(const QString& key) {
  const auto it = m_index.constFind(key);
  if (it == m_index.constEnd()) return;
  const qsizetype at = *it;
  m_entries.removeAt(at);
  m_index.erase(it);
  for (qsizetype i = at; i < m_entries.size(); ++i) m_index[m_entries.at(i).key] = i;
}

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
  out.m_entries.reserve(object.size());
  for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
    const QJsonValue v = it.value();
    out.set(it.key(), v.isBool() && v.toBool());
  }
  return out;
}
