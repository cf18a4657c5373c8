/*
 * Turns the suppliers held in memory into the rows and figures the directory shows. The list
 * passes through the balance filter into a copy, and that copy is then ordered, so the caller's
 * list keeps its delivered order. Filter and counted figures share one test for an outstanding
 * balance, which keeps a counted chip in step with the rows behind it. No state is kept beyond the
 * constant menu table.
 */
#include "features/vendors/presentation/utils/vendor_directory.h"

#include "features/vendors/presentation/providers/vendor_provider.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// By the lowered name, each name lowered once rather than at every comparison
// (a sort of the 2 000 held suppliers made some 40 000 lowered copies); equal
// names keep their delivered order.
void sortByName(QList<VendorModel>& vendors, bool descending) {
  std::vector<std::pair<QString, qsizetype>> keys;
  keys.reserve(std::size_t(vendors.size()));
  for (qsizetype i = 0; i < vendors.size(); ++i) keys.emplace_back(vendors.at(i).name.toLower(), i);
  std::stable_sort(keys.begin(), keys.end(), [descending](const auto& a, const auto& b) {
    // Descending swaps the operands instead of negating the result: equal names then compare false
    // both ways, which the sort requires and which keeps their delivered order in either
    // direction.
    return descending ? b.first < a.first : a.first < b.first;
  });
  QList<VendorModel> sorted;
  sorted.reserve(vendors.size());
  // Each index sits in exactly one key, so a supplier is moved out only once before the emptied
  // list is replaced.
  for (const auto& key : keys) sorted.append(std::move(vendors[key.second]));
  vendors = std::move(sorted);
}

}  // namespace

namespace VendorDirectory {

const std::vector<std::pair<SortOption, QString>>& sortOptions() {
  static const std::vector<std::pair<SortOption, QString>> options{
      {SortOption::newest, QStringLiteral("Newest First")},
      {SortOption::balanceDesc, QStringLiteral("Highest Outstanding")},
      {SortOption::balanceAsc, QStringLiteral("Lowest Outstanding")},
      {SortOption::nameAsc, QStringLiteral("Name (A - Z)")},
      {SortOption::nameDesc, QStringLiteral("Name (Z - A)")},
  };
  return options;
}

QString sortText(SortOption option) {
  for (const auto& [value, text] : sortOptions()) {
    if (value == option) return text;
  }
  // Reached only for a value that has no entry in the menu table.
  return {};
}

// The small margin keeps a rounding remainder such as 0.0004 from counting as debt; a negative
// balance is settled too.
bool isOutstanding(const VendorModel& vendor) { return vendor.currentBalance > 0.001; }

QList<VendorModel> shown(const QList<VendorModel>& vendors, BalanceFilter filter, SortOption sort) {
  QList<VendorModel> out;
  out.reserve(vendors.size());
  for (const VendorModel& v : vendors) {
    if (filter == BalanceFilter::outstanding && !isOutstanding(v)) continue;
    if (filter == BalanceFilter::settled && isOutstanding(v)) continue;
    out.append(v);
  }
  switch (sort) {
    case SortOption::newest:
      break;
    case SortOption::balanceDesc:
      // Stable, so suppliers with equal balances stay in delivered order; the ascending case
      // relies on the same.
      std::stable_sort(out.begin(), out.end(),
                       [](const VendorModel& a, const VendorModel& b) { return a.currentBalance > b.currentBalance; });
      break;
    case SortOption::balanceAsc:
      std::stable_sort(out.begin(), out.end(),
                       [](const VendorModel& a, const VendorModel& b) { return a.currentBalance < b.currentBalance; });
      break;
    case SortOption::nameAsc:
      sortByName(out, false);
      break;
    case SortOption::nameDesc:
      sortByName(out, true);
      break;
  }
  return out;
}

Figures figuresOf(const VendorState& state) {
  Figures f;
  if (state.status == VendorStatus::loaded) {
    f.all = state.totalVendorsCount;
    f.outstanding = state.outstandingVendorsCount;
    f.settled = state.settledVendorsCount;
    f.payable = state.totalPayable;
    return f;
  }
  // Counted from memory: balances of 500, 0 and -20 give all 3, outstanding 1, settled 2 and
  // payable 500, because a negative balance is not set off against the debt.
  f.all = int(state.vendors.size());
  for (const VendorModel& v : state.vendors) {
    if (isOutstanding(v)) {
      ++f.outstanding;
      f.payable += v.currentBalance;
    }
  }
  f.settled = f.all - f.outstanding;
  return f;
}

QString initialOf(const QString& name, QChar fallback) {
  return name.isEmpty() ? QString(fallback) : name.left(1).toUpper();
}

}  // namespace VendorDirectory
