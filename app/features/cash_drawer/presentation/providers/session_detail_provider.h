#pragma once

// The audit detail of one closed shift or business day, loaded once per set of
// parameters and dropped when no screen watches them any more. Equal
// parameters share one load; invalidating them loads again.

#include "features/cash_drawer/data/models/drawer_model.h"

#include "core/network/api_types.h"
#include "core/providers/provider.h"

#include <QHashFunctions>
#include <QString>

#include <compare>
#include <optional>

struct SessionDetailParams {
  std::optional<QString> drawerDate;
  std::optional<QString> locationId;
  std::optional<QString> shiftId;
  std::optional<QString> eodId;

  // Equal when all four are (an absent text equals only an absent text); the
  // order is the family's key order.
  friend bool operator==(const SessionDetailParams&, const SessionDetailParams&) = default;
  friend std::strong_ordering operator<=>(const SessionDetailParams& a, const SessionDetailParams& b);

  // "drawerDate", "locationId", "shiftId", "eodId", in that order, each only
  // when present and not empty.
  [[nodiscard]] QueryParams query() const;
};

// The exclusive-or of the four texts' hashes (an absent text hashes as empty).
size_t qHash(const SessionDetailParams& params, size_t seed = 0) noexcept;

extern const FutureProviderFamily<CashDrawerSessionDetail, SessionDetailParams> sessionDetailProvider;
