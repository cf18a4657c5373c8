#pragma once

// The calendar pill that says which dates a profit-and-loss figure covers: a
// range AppDateBadge given the dates the back end reported for the figures
// (start and end) and the dates the screen asked for (date from, date to) with
// its period key. Reported dates that read as dates win over the asked ones;
// with neither, the period "all" reads "All Time" and any other shows nothing.
// A label goes before the range, followed by one space. Each caller picks its
// own sizes; no state, no callback.

#include "core/widgets/app_date_badge.h"

struct PLDateBadgeOptions {
  std::optional<QString> startDate{};  // reported by the back end
  std::optional<QString> endDate{};
  std::optional<QString> dateFrom{};  // asked for, "yyyy-MM-dd"; none or empty with a period key alone
  std::optional<QString> dateTo{};
  std::optional<QString> periodKey{};  // "this_month", "all", ...
  bool isDark = false;
  std::optional<QColor> accentColor{};  // none: the muted look
  double fontSize = 11;
  double iconSize = 12;
  std::optional<QMargins> inset{};  // none: 8 across, 3 down
  std::optional<QString> label{};

  friend bool operator==(const PLDateBadgeOptions&, const PLDateBadgeOptions&) = default;
};

class PLDateBadge : public AppDateBadge {
 public:
  explicit PLDateBadge(const PLDateBadgeOptions& options, QWidget* parent = nullptr);

  // The range badge's options, every input handed on unchanged.
  [[nodiscard]] static AppDateBadgeRange rangeOptions(const PLDateBadgeOptions& options);
};
