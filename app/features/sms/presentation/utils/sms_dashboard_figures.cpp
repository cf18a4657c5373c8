/*
 * Turns a quota record into the numbers and the single banner a dashboard shows.
 * SmsDashboardFigures::of computes the figures first and then picks the banner from them, so a
 * caller takes the banner from that result and passes it to toneOf, titleOf and textOf. Of these,
 * textOf alone reads a figure, so it must run on the object that of returned.
 */
#include "features/sms/presentation/utils/sms_dashboard_figures.h"

#include <algorithm>

SmsDashboardFigures SmsDashboardFigures::of(const SmsQuotaModel& quota) {
  SmsDashboardFigures f;
  f.allocation = quota.monthlyAllocation;
  f.used = quota.usedCount;
  f.remaining = f.allocation - f.used;
  // The casts avoid integer division, and the clamp covers overuse: 120 used of 100 leaves
  // remaining at -20 but progress at 1.
  f.progress = f.allocation >= 1 ? std::clamp(double(f.used) / double(f.allocation), 0.0, 1.0) : 1.0;
  f.low = double(f.remaining) <= 0.15 * double(f.allocation);
  f.exhausted = f.remaining <= 0;
  // The order decides: an exhausted quota of 0 or more is also low, so testing low first would
  // hide the exhausted banner. With 200 allocated and 180 used, 20 remain against a limit of 30,
  // giving low.
  if (!quota.adminSmsEnabled) {
    f.banner = Banner::adminDisabled;
  } else if (!quota.smsEnabled) {
    f.banner = Banner::paused;
  } else if (f.exhausted) {
    f.banner = Banner::exhausted;
  } else if (f.low) {
    f.banner = Banner::low;
  }
  return f;
}

SmsDashboardFigures::Tone SmsDashboardFigures::toneOf(Banner banner) {
  return banner == Banner::paused || banner == Banner::low ? Tone::warning : Tone::danger;
}

QString SmsDashboardFigures::titleOf(Banner banner) {
  switch (banner) {
    case Banner::adminDisabled:
      return QStringLiteral("SMS Disabled by Admin");
    case Banner::paused:
      return QStringLiteral("Automated SMS Paused");
    case Banner::exhausted:
      return QStringLiteral("Quota Exhausted");
    case Banner::low:
      return QStringLiteral("Low SMS Quota Alert");
  }
  return {};
}

QString SmsDashboardFigures::textOf(Banner banner) const {
  switch (banner) {
    case Banner::adminDisabled:
      return QStringLiteral("SMS feature is disabled by platform administrators. Please contact admin.");
    case Banner::paused:
      return QStringLiteral(
          "Automated SMS Sending is currently disabled by you. Enable it in settings to resume alerts.");
    case Banner::exhausted:
      return QStringLiteral(
          "Your monthly SMS quota has been fully exhausted. Automated alerts are paused. Please contact admin to "
          "top-up.");
    case Banner::low:
      return QStringLiteral("Only ") + QString::number(remaining) +
             QStringLiteral(" messages remaining. Please contact admin to top-up.");
  }
  return {};
}
