#pragma once

// The X report of one cashier shift, as GET "/api/v1/reports/shift-summary/<id>"
// sends it under "data": who ran the shift, where and when, its audit flags,
// the cash formula the back end worked out, and the payouts and safe drops of
// the shift. Read strictly (fromJson throws JsonReadError naming the key): a
// number where a number belongs, a whole number (a JSON integer) for the shift
// number and the posting counts, texts, flags and objects of their kind. The
// client computes none of the figures; it shows them as they come. Times are
// Sri Lanka wall-clock values (TimeSyncService::parseSriLanka).

#include "features/cash_drawer/data/models/drawer_model.h"

#include "core/theme/status_look.h"
#include "core/utils/wire_status.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <span>

// The X report shows a shift's status as sent, on a pale badge of its own
// colour: closed green, force-closed red, suspended amber, anything else blue.
[[nodiscard]] std::span<const StatusLookRow<ShiftStatus>> xReportStatusLooks();

// How the back end judged the counted cash against the expected: "BALANCED",
// "SHORT" or "OVER". Any other text is shown as balanced on a blue box.
enum class XReportVarianceType { balanced, shortage, over, other };
std::span<const StatusSpelling<XReportVarianceType>> statusSpellings(XReportVarianceType);
std::span<const StatusLookRow<XReportVarianceType>> statusLooks(XReportVarianceType);

// The figures from which the back end derives the cash the drawer should hold.
struct FormulaBreakdownModel {
  double openingBalance = 0;
  double cashSalesTotal = 0;
  double floatTopupTotal = 0;
  double cashInTotal = 0;
  double safeDropTotal = 0;
  double grnDrawerPayoutTotal = 0;
  double cashExpenseTotal = 0;
  double expectedCashBalance = 0;
  double actualCashCount = 0;
  double variance = 0;
  WireStatus<XReportVarianceType> varianceType = XReportVarianceType::balanced;

  static FormulaBreakdownModel fromJson(const QJsonObject& json);
};

// One cash movement of the shift (a safe drop, a supplier payout, an expense).
struct XReportLineItem {
  QString id;  // "_id" of any kind, as its text
  QString type = QStringLiteral("misc");
  double amount = 0;
  QString reason;
  bool isReversed = false;
  // The goods received note's number; "grnId" must be that note (an object) or absent.
  std::optional<QString> grnNumber;

  static XReportLineItem fromJson(const QJsonObject& json);
};

struct XReportModel {
  qint64 shiftNumber = 1;
  QString drawerDate;
  WireStatus<ShiftStatus> status = ShiftStatus::open;
  std::optional<QDateTime> openedAt;
  std::optional<QDateTime> closedAt;
  QString cashierName = QStringLiteral("Unknown");
  QString locationName = QStringLiteral("Main Store");
  bool isForceClosed = false;
  QString forceCloseReason;
  bool isAfterHours = false;
  QString afterHoursReason;
  FormulaBreakdownModel formulaBreakdown;
  QList<XReportLineItem> safeDrops;
  QList<XReportLineItem> grnPayouts;
  QList<XReportLineItem> expenses;
  QString closingNotes;

  static XReportModel fromJson(const QJsonObject& json);
  // The payouts, safe drops and expenses together.
  [[nodiscard]] qsizetype disbursementCount() const { return grnPayouts.size() + safeDrops.size() + expenses.size(); }
};
