#pragma once

// The figures of the handover page, worked in whole cents: the cash the drawer
// should hold, how a counted amount splits into a safe drop and the float left
// for the incoming cashier, and the counted cash against the expectation.

#include <QString>

#include <optional>

struct DrawerShiftModel;

namespace HandoverCash {

// At most this much stays in the drawer when the counted cash is split.
inline constexpr double kDefaultFloat = 5000.0;

// Opening + cash sales + top-ups + cash in − safe drops − cash expenses − GRN
// payouts; card and bank-transfer totals do not enter it.
[[nodiscard]] double expectedCash(const DrawerShiftModel& shift);

// A field's text as an amount: none when it is no number.
[[nodiscard]] std::optional<double> amountOf(const QString& text);

// "7500.00": two decimals, no grouping.
[[nodiscard]] QString plain(double amount);

struct Split {
  double drop = 0;
  double floatLeft = 0;
};
// The split of a counted amount: the float the smaller of it and 5000, the rest
// to the safe; none for 0, a negative amount or no number.
[[nodiscard]] std::optional<Split> splitCounted(const std::optional<double>& counted);
// The other field after one was edited to `part`: counted − part, none when that
// is negative.
[[nodiscard]] std::optional<double> remainder(double counted, double part);
// Whether drop and float add up to the counted cash, to the cent.
[[nodiscard]] bool addsUp(double counted, double drop, double floatLeft);

enum class VarianceKind { balanced, over, shortage };
struct Variance {
  VarianceKind kind = VarianceKind::balanced;
  QString text;
};
// The line under the counted cash: balanced within a cent, else over or short by
// the difference, with the currency symbol.
[[nodiscard]] Variance varianceOf(double counted, double expected, const QString& symbol);

}  // namespace HandoverCash
