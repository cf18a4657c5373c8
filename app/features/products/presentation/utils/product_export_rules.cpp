/*
 * Turns the export page's choices into a filter count, a button label, a date range, a request and
 * a file name. The functions share no state: they read the choices passed in, and chooseFromDay
 * and chooseToDay also change them, so the range is in order by the time requestFilters makes
 * instants of it. Nothing here reads the clock; today and the current time come from the caller.
 */
#include "features/products/presentation/utils/product_export_rules.h"

#include "core/services/time_sync_service.h"

#include <QTimeZone>

namespace ProductExportRules {

namespace {

// A fixed offset from UTC, so a day starts at the same instant whatever zone the computer is set
// to.
QTimeZone shopZone() { return QTimeZone(int(TimeSyncService::kSriLankaOffsetSeconds)); }

std::optional<QString> unlessEmpty(const QString& text) {
  return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

}  // namespace

int activeFiltersCount(const ProductExportChoices& c) {
  int count = 0;
  for (const QString* text : {&c.type, &c.category, &c.stockStatus, &c.trackingMethod}) count += !text->isEmpty();
  count += !c.search.trimmed().isEmpty();
  // A flag counts once it is set, even to false: "not weighted" filters as much as "weighted"
  // does.
  for (const std::optional<bool>* flag : {&c.isActive, &c.isWeighted, &c.hasDiscount}) count += flag->has_value();
  count += c.fromDay.has_value() || c.toDay.has_value();
  return count;
}

QString exportButtonLabel(int activeFilters) {
  if (activeFilters == 0) return QStringLiteral("Export All Products to Excel");
  return QStringLiteral("Export Matching Products (%1 filter%2)")
      .arg(activeFilters)
      .arg(activeFilters >= 2 ? QStringLiteral("s") : QString());
}

QDateTime dayStart(QDate day) { return QDateTime(day, QTime(0, 0), shopZone()); }

QDateTime dayEnd(QDate day) { return QDateTime(day, QTime(23, 59, 59), shopZone()); }

// With 3 to 5 May chosen, a from day of 8 May gives 8 to 8 May; an unset to day stays unset.
void chooseFromDay(ProductExportChoices& c, QDate day) {
  c.fromDay = day;
  if (c.toDay && *c.toDay < day) c.toDay = day;
}

void chooseToDay(ProductExportChoices& c, QDate day) {
  c.toDay = day;
  if (c.fromDay && *c.fromDay > day) c.fromDay = day;
}

QDate pickerStartDay(const ProductExportChoices& c, bool forFrom, QDate today) {
  QDate start = today;
  if (forFrom && c.fromDay) start = *c.fromDay;
  if (!forFrom) start = c.toDay ? *c.toDay : c.fromDay.value_or(today);
  return start > today ? today : start;
}

QDate firstPickableDay() { return {2020, 1, 1}; }

QDate lastPickableDay(QDate today) { return today.addDays(365); }

ProductExportFilters requestFilters(const ProductExportChoices& c) {
  ProductExportFilters f;
  f.category = unlessEmpty(c.category);
  if (c.fromDay) f.createdFrom = dayStart(*c.fromDay);
  if (c.toDay) f.createdTo = dayEnd(*c.toDay);
  f.hasDiscount = c.hasDiscount;
  f.isActive = c.isActive;
  f.isWeighted = c.isWeighted;
  // The low-stock level goes out twice, as this flag and as the stockStatus text below.
  if (c.stockStatus == QLatin1String("low_stock")) f.lowStock = true;
  f.search = unlessEmpty(c.search.trimmed());
  f.stockStatus = unlessEmpty(c.stockStatus);
  f.trackingMethod = unlessEmpty(c.trackingMethod);
  f.type = unlessEmpty(c.type);
  return f;
}

QString fileName(const QDateTime& nowSriLanka) {
  return QStringLiteral("products_export_") + nowSriLanka.toString(QStringLiteral("yyyy_MM_dd_HHmm")) +
         QStringLiteral(".xlsx");
}

}  // namespace ProductExportRules
