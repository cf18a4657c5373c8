#pragma once

// What the supplier directory shows of the shared list: the balance filter and
// the sort over the loaded suppliers (never sent to the back end), and the
// filter bar's figures: the server totals while the list is freshly loaded,
// else counted from the suppliers in memory. A balance above 0.001 is
// outstanding, anything else settled.

#include "features/vendors/data/models/vendor_model.h"

#include <QList>
#include <QString>

#include <utility>
#include <vector>

struct VendorState;

namespace VendorDirectory {

enum class BalanceFilter { all, outstanding, settled };
enum class SortOption { newest, balanceDesc, balanceAsc, nameAsc, nameDesc };

// The sort menu in its order: the value and its text ("Newest First", …).
[[nodiscard]] const std::vector<std::pair<SortOption, QString>>& sortOptions();
[[nodiscard]] QString sortText(SortOption option);

[[nodiscard]] bool isOutstanding(const VendorModel& vendor);

// The loaded suppliers through the filter, then sorted ("newest": as delivered).
[[nodiscard]] QList<VendorModel> shown(const QList<VendorModel>& vendors, BalanceFilter filter, SortOption sort);

struct Figures {
  int all = 0;
  int outstanding = 0;
  int settled = 0;
  double payable = 0;
};
[[nodiscard]] Figures figuresOf(const VendorState& state);

// The first character of the name in upper case, or the fallback when empty.
[[nodiscard]] QString initialOf(const QString& name, QChar fallback);

}  // namespace VendorDirectory
