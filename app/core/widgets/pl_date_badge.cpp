/*
 * Maps the profit-and-loss options onto a range badge before the base class is built: the reported
 * dates become the main pair, the asked-for dates the fallback pair, and everything else goes
 * across as given.
 */
#include "core/widgets/pl_date_badge.h"

AppDateBadgeRange PLDateBadge::rangeOptions(const PLDateBadgeOptions& o) {
  AppDateBadgeRange range;
  range.startDate = o.startDate;
  range.endDate = o.endDate;
  range.fallbackStart = o.dateFrom;
  range.fallbackEnd = o.dateTo;
  range.period = o.periodKey;
  range.prefix = o.label;
  range.isDark = o.isDark;
  range.color = o.accentColor;
  range.fontSize = o.fontSize;
  range.iconSize = o.iconSize;
  range.insets = o.inset;
  return range;
}

PLDateBadge::PLDateBadge(const PLDateBadgeOptions& options, QWidget* parent)
    : AppDateBadge(rangeOptions(options), parent) {
  setObjectName(QStringLiteral("plDateBadge"));
}
