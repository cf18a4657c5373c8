/*
 * Merges cached and directory customers into one list and searches it. merge settles duplicates,
 * CandidateList then sorts the result and prepares each entry's search keys once, and filter turns
 * the search text into a Query and tests every entry against it. The positions filter returns
 * index the same list's all(), so they must not be used with a list built from another merge.
 */
#include "features/pos/domain/services/pos_customer_candidates.h"

#include <QHash>

#include <algorithm>

namespace pos_customers {

namespace {

QString digitsOf(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    // Only ASCII digits count, so spaces, "+" and dashes drop out: "+94 77-12" becomes "947712".
    if (c >= u'0' && c <= u'9') out.append(c);
  }
  return out;
}

std::optional<QString> nonEmpty(const QString& text) {
  return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

}  // namespace

QString displayText(const std::optional<PosCustomer>& customer) {
  if (!customer) return QStringLiteral("Walk-in Customer (Default)");
  const QString phone = subtitle(*customer);
  return phone.isEmpty() ? customer->name : customer->name + QStringLiteral(" (") + phone + QStringLiteral(")");
}

QString subtitle(const PosCustomer& customer) {
  // A customer without a name is listed under the phone number, so repeating it here would show it
  // twice.
  if (!customer.phone || customer.phone->isEmpty() || *customer.phone == customer.name) return {};
  return *customer.phone;
}

QString badgeLetter(const QString& name) { return name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper(); }

QString badgeInitials(const QString& name) {
  const QStringList words = name.trimmed().split(u' ', Qt::SkipEmptyParts);
  if (words.isEmpty()) return QStringLiteral("?");
  QString out;
  for (qsizetype i = 0; i < std::min<qsizetype>(2, words.size()); ++i) out.append(words.at(i).left(1));
  return out.toUpper();
}

QList<PosCustomer> merge(const QList<PosCustomer>& local, const QList<CustomerModel>& directory, const QDateTime& now) {
  QList<PosCustomer> out;
  out.reserve(local.size() + directory.size());
  // Maps each key to its position in `out`. Positions stay right while the list grows because
  // entries are only appended or replaced in place.
  QHash<QString, qsizetype> at;
  at.reserve(local.size() + directory.size());
  for (const PosCustomer& c : local) {
    // The name stands in for a missing id, so records without ids merge when their names are
    // equal; with neither there is nothing to match on and the record is dropped.
    const QString key = c.serverId.isEmpty() ? c.name : c.serverId;
    if (key.isEmpty()) continue;
    if (const auto it = at.constFind(key); it != at.constEnd()) {
      // A later local record replaces the whole earlier one but keeps its position.
      out[*it] = c;
    } else {
      at.insert(key, out.size());
      out.append(c);
    }
  }
  for (const CustomerModel& d : directory) {
    const QString name = d.customerName.trimmed();
    const QString phone = d.phone.trimmed();
    const QString display = !name.isEmpty() ? name : !phone.isEmpty() ? phone : QStringLiteral("Unnamed Customer");
    const QString key = d.id.isEmpty() ? display : d.id;
    if (const auto it = at.constFind(key); it != at.constEnd()) {
      // Only the fields set here change; the rest of the held record stays. An empty directory
      // phone or e-mail clears the held one, while a missing creation time leaves cachedAt alone.
      PosCustomer& held = out[*it];
      held.name = display;
      held.phone = nonEmpty(phone);
      held.email = nonEmpty(d.email.trimmed());
      if (d.createdAt) held.cachedAt = *d.createdAt;
      continue;
    }
    PosCustomer added;
    added.serverId = d.id;
    added.name = display;
    added.phone = nonEmpty(phone);
    added.email = nonEmpty(d.email.trimmed());
    added.cachedAt = d.createdAt.value_or(now);
    // Registered as well, so a second directory record with the same key updates this entry
    // instead of adding another.
    at.insert(key, out.size());
    out.append(std::move(added));
  }
  return out;
}

Query Query::of(const QString& search) {
  Query q;
  q.text = search.trimmed().toLower();
  q.digits = digitsOf(q.text);
  return q;
}

Candidate Candidate::of(PosCustomer customer) {
  Candidate c;
  c.lowerName = customer.name.toLower();
  c.lowerPhone = customer.phone.value_or(QString()).toLower();
  c.nameDigits = digitsOf(customer.name);
  c.phoneDigits = digitsOf(customer.phone.value_or(QString()));
  // Moved last, because the keys above are read from `customer`.
  c.customer = std::move(customer);
  return c;
}

bool Candidate::matches(const Query& query) const {
  if (query.text.isEmpty()) return true;
  if (lowerName.contains(query.text) || lowerPhone.contains(query.text)) return true;
  // One or two digits would match far too many phone numbers, so "77" is only looked for as typed,
  // in the lower-cased name and phone.
  if (query.digits.size() < 3) return false;
  return (!nameDigits.isEmpty() && nameDigits.contains(query.digits)) ||
         (!phoneDigits.isEmpty() && phoneDigits.contains(query.digits));
}

CandidateList::CandidateList(QList<PosCustomer> merged) {
  m_all.reserve(static_cast<std::size_t>(merged.size()));
  for (PosCustomer& c : merged) m_all.push_back(Candidate::of(std::move(c)));
  // Entries equal in both time and name keep their merge order, local ones first, so the list does
  // not shuffle between rebuilds.
  std::stable_sort(m_all.begin(), m_all.end(), [](const Candidate& a, const Candidate& b) {
    if (a.customer.cachedAt != b.customer.cachedAt) return a.customer.cachedAt > b.customer.cachedAt;
    return a.customer.name < b.customer.name;
  });
}

std::vector<int> CandidateList::filter(const QString& search) const {
  const Query query = Query::of(search);
  std::vector<int> out;
  out.reserve(m_all.size());
  for (std::size_t i = 0; i < m_all.size(); ++i) {
    if (m_all[i].matches(query)) out.push_back(static_cast<int>(i));
  }
  return out;
}

}  // namespace pos_customers
