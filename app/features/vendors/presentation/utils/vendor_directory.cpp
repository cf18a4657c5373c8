#include "features/vendors/presentation/utils/vendor_directory.h"

#include "features/vendors/presentation/providers/vendor_provider.h"

#include <algorithm>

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
  return {};
}

bool isOutstanding(const VendorModel& vendor) { return vendor.currentBalance > 0.001; }

QList<VendorModel> shown(const QList<VendorModel>& vendors, BalanceFilter filter, SortOption sort) {
  QList<VendorModel> out;
  out.reserve(vendors.size());
  for (const VendorModel& v : vendors) {
    if (filter == BalanceFilter::outstanding && !isOutstanding(v)) continue;
    if (filter == BalanceFilter::settled && isOutstanding(v)) continue;
    out.append(v);
  }
  const auto byName = [](const VendorModel& a, const VendorModel& b) { return a.name.toLower() < b.name.toLower(); };
  switch (sort) {
    case SortOption::newest:
      break;
    case SortOption::balanceDesc:
      std::stable_sort(out.begin(), out.end(),
                       [](const VendorModel& a, const VendorModel& b) { return a.currentBalance > b.currentBalance; });
      break;
    case SortOption::balanceAsc:
      std::stable_sort(out.begin(), out.end(),
                       [](const VendorModel& a, const VendorModel& b) { return a.currentBalance < b.currentBalance; });
      break;
    case SortOption::nameAsc:
      std::stable_sort(out.begin(), out.end(), byName);
      break;
    case SortOption::nameDesc:
      std::stable_sort(out.begin(), out.end(),
                       [&byName](const VendorModel& a, const VendorModel& b) { return byName(b, a); });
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
