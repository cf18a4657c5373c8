/*
 * Turns invoices, quotations and employees into leaderboards and per-person totals, returning new
 * lists and keeping no state between calls. The grouping functions share one pattern: a list holds
 * the records in the order met, and a hash maps each key to a position in that list, so a repeated
 * key finds its earlier record. Sorting comes last because it moves the records and leaves those
 * positions stale. The small helpers turn the totals and counts into fractions and text.
 */
#include "features/analytics/presentation/utils/analytics_rankings.h"

#include <QHash>

#include <algorithm>

namespace AnalyticsRankings {

namespace {

template <class Entry>
QList<Entry> rankingsTop(QList<Entry> entries, int count) {
  // Stable, so equal totals keep the order met: A 50, B 80, C 50 becomes B, A, C.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.total > b.total; });
  // Cuts only a longer list; resizing a shorter one would pad it with blank entries.
  if (entries.size() > count) entries.resize(count);
  return entries;
}

}  // namespace

QList<CustomerSalesEntry> topCustomers(const QList<InvoiceModel>& invoices, int count) {
  QList<CustomerSalesEntry> entries;
  // Positions rather than pointers, since an append may move the entries in memory.
  QHash<QString, qsizetype> byKey;
  for (const InvoiceModel& inv : invoices) {
    if (!inv.isActive) continue;
    const QString name = inv.customer && !inv.customer->customerName.isEmpty() ? inv.customer->customerName
                                                                               : QStringLiteral("Unnamed Client");
    const bool byId = inv.customerId && !inv.customerId->isEmpty();
    // The prefix keeps a customer known only by name apart from one whose id is the same text.
    const QString key = byId ? *inv.customerId : QStringLiteral("name_") + name;
    const auto found = byKey.constFind(key);
    if (found != byKey.constEnd()) {
      entries[*found].total += inv.grandTotal;
      continue;
    }
    byKey.insert(key, entries.size());
    entries.append({byId ? inv.customerId : std::nullopt, name, inv.customer, inv.grandTotal});
  }
  return rankingsTop(std::move(entries), count);
}

QList<ProductSalesEntry> topProducts(const QList<InvoiceModel>& invoices, int count) {
  QList<ProductSalesEntry> entries;
  QHash<QString, qsizetype> byKey;
  for (const InvoiceModel& inv : invoices) {
    if (!inv.isActive) continue;
    for (const DocumentItemModel& line : inv.items) {
      const bool byId = line.productId && !line.productId->isEmpty();
      const QString key = byId ? *line.productId : QStringLiteral("title_") + line.title;
      // Revenue is built up per line, so two lines of 2 x 150 and 1 x 100 for one product add 400.
      const double revenue = line.quantity * line.unitPrice;
      const auto found = byKey.constFind(key);
      if (found != byKey.constEnd()) {
        entries[*found].total += revenue;
        continue;
      }
      byKey.insert(key, entries.size());
      entries.append({byId ? line.productId : std::nullopt, line.title, revenue});
    }
  }
  return rankingsTop(std::move(entries), count);
}

double barFraction(double total, double leading) {
  // Written as a negation so that a NaN leading total gives 0 too, as does an empty board's 0.
  if (!(leading > 0)) return 0;
  return std::clamp(total / leading, 0.0, 1.0);
}

QList<PersonFigures> personMap(const std::optional<SignedInPerson>& user, const QList<EmployeeModel>& employees,
                               const QList<InvoiceModel>& invoices, const QList<QuotationModel>& quotations) {
  QList<PersonFigures> people;
  QHash<QString, qsizetype> byId;
  // A later record with a known id overwrites the earlier one but keeps its place in the list.
  const auto put = [&](PersonFigures p) {
    const auto found = byId.constFind(p.id);
    if (found != byId.constEnd()) {
      people[*found] = std::move(p);
      return;
    }
    // The id is copied into the hash before the move below empties the record.
    byId.insert(p.id, people.size());
    people.append(std::move(p));
  };
  if (user) put({user->id, user->fullName + QStringLiteral(" (You)"), user->email, QStringLiteral("Owner")});
  for (const EmployeeModel& e : employees) put({e.id, e.fullName, e.email, e.role.toUpper()});
  // Finds or adds the person behind a document. The pointer is good only until the next append, so
  // callers use it at once. A document without a creator gives null and counts for nobody here,
  // though businessTotal still includes it.
  const auto creator = [&](const std::optional<QString>& id) -> PersonFigures* {
    if (!id || id->isEmpty()) return nullptr;
    auto found = byId.constFind(*id);
    if (found == byId.constEnd()) {
      found = byId.insert(*id, people.size());
      people.append({*id, QStringLiteral("Inactive Team Member"), QString(), QStringLiteral("MEMBER")});
    }
    return &people[*found];
  };
  for (const InvoiceModel& inv : invoices) {
    if (!inv.isActive) continue;
    if (PersonFigures* p = creator(inv.createdBy)) {
      ++p->invoiceCount;
      p->invoiceTotal += inv.grandTotal;
    }
  }
  for (const QuotationModel& q : quotations) {
    if (!q.isActive) continue;
    if (PersonFigures* p = creator(q.createdBy)) {
      ++p->quotationCount;
      p->quotationTotal += q.grandTotal;
    }
  }
  std::stable_sort(people.begin(), people.end(), [](const PersonFigures& a, const PersonFigures& b) {
    return a.invoiceTotal + a.quotationTotal > b.invoiceTotal + b.quotationTotal;
  });
  return people;
}

double businessTotal(const QList<InvoiceModel>& invoices) {
  double total = 0;
  for (const InvoiceModel& inv : invoices) total += inv.isActive ? inv.grandTotal : 0;
  return total;
}

// Quotations don't count: 300 invoiced of a total of 1200 gives 0.25.
double salesShare(const PersonFigures& person, double total) { return total > 0 ? person.invoiceTotal / total : 0; }

// Only exactly 1 is singular, so 0 reads "0 invoices created".
QString countLine(int count, const QString& noun) {
  return QString::number(count) + QStringLiteral(" ") + noun + (count == 1 ? QString() : QStringLiteral("s")) +
         QStringLiteral(" created");
}

// Matches anywhere in the text, so "BUSINESS_OWNER" passes too.
bool isOwnerRole(const QString& role) { return role.contains(QLatin1String("OWNER")); }

}  // namespace AnalyticsRankings
