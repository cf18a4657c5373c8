/*
 * Turns a repair job into editable form values, applies the edits that touch more than one field,
 * and turns the values into the update body. The functions keep no state of their own: one Values
 * starts in fromJob, passes through the setters, is checked by saveError and ends in body. The
 * cost stays text throughout, so half-typed input can be held and is judged only by cost().
 */
#include "features/repairs/presentation/utils/repair_outsource_form.h"

#include "core/services/time_sync_service.h"

#include <QTimeZone>

#include <cmath>

namespace RepairOutsourceForm {

namespace {

const QString kSent = QStringLiteral("SENT_FOR_REPAIR");

// An invalid time counts as absent, so the plain null checks on the form's dates cover both cases.
std::optional<QDateTime> outsourceFormLocal(const std::optional<QDateTime>& value) {
  if (!value || !value->isValid()) return std::nullopt;
  return TimeSyncService::toSriLanka(*value);
}

// A fixed offset from UTC has no daylight-saving gap or repeat, so a picked wall time maps to
// exactly one instant.
QTimeZone outsourceFormZone() { return QTimeZone(int(TimeSyncService::kSriLankaOffsetSeconds)); }

}  // namespace

const std::vector<std::pair<QString, QString>>& statuses() {
  static const std::vector<std::pair<QString, QString>> list = {
      {kSent, QStringLiteral("SENT FOR REPAIR")},
      {QStringLiteral("REPAIRED"), QStringLiteral("REPAIRED")},
      {QStringLiteral("UNREPAIRABLE"), QStringLiteral("UNREPAIRABLE")},
      {QStringLiteral("RETURNED_TO_STORE"), QStringLiteral("RETURNED TO STORE")},
  };
  return list;
}

const std::vector<std::pair<QString, QString>>& paymentStatuses() {
  static const std::vector<std::pair<QString, QString>> list = {
      {QStringLiteral("unpaid"), QStringLiteral("UNPAID")},
      {QStringLiteral("paid"), QStringLiteral("PAID")},
  };
  return list;
}

QString costText(double cost) {
  // Rounds to two decimals first: 1234.5 becomes "1234.50" and is cut to "1234.5", while 12.25
  // keeps both digits.
  QString text = QString::number(cost, 'f', 2);
  // Trailing zeros go, one decimal place stays.
  while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0"))) text.chop(1);
  return text;
}

Values fromJob(const RepairModel& job) {
  Values v;
  v.outsourced = job.isOutsourced;
  v.vendor = job.outsourceVendor;
  // "NONE" is what body writes for a switched-off form and is not among statuses(), so it must be
  // replaced by a value the picker offers.
  v.status =
      job.outsourceStatus == QLatin1String("NONE") || job.outsourceStatus.isEmpty() ? kSent : job.outsourceStatus;
  v.paymentStatus = job.outsourcePaymentStatus.isEmpty() ? QStringLiteral("unpaid") : job.outsourcePaymentStatus;
  v.sentDate = outsourceFormLocal(job.sentToOutsourceDate);
  v.returnedDate = outsourceFormLocal(job.receivedFromOutsourceDate);
  v.paidDate = outsourceFormLocal(job.outsourcePaidDate);
  v.costText = costText(job.outsourceCost);
  v.trackingText = job.outsourceTrackingNumber.value_or(QString());
  return v;
}

void setOutsourced(Values& v, bool on, const QDateTime& now) {
  if (on) {
    v.outsourced = true;
    // Only an empty date is filled, so a sending date loaded from the job survives.
    if (!v.sentDate) v.sentDate = now;
    return;
  }
  // Vendor, cost and tracking number go too; switching on again starts from the defaults plus a
  // new sending date.
  v = Values{};
}

void chooseStatus(Values& v, const QString& status, const QDateTime& now) {
  if (status.isEmpty()) return;
  v.status = status;
  if (status == kSent) {
    // Going from "REPAIRED" to "UNREPAIRABLE" keeps the first returned date; passing through
    // "SENT_FOR_REPAIR" drops it, so the next status dates it afresh.
    v.returnedDate.reset();
  } else if (!v.returnedDate) {
    v.returnedDate = now;
  }
}

void choosePaymentStatus(Values& v, const QString& status, const QDateTime& now) {
  if (status.isEmpty()) return;
  v.paymentStatus = status;
  if (status == QLatin1String("paid")) {
    if (!v.paidDate) v.paidDate = now;
  } else {
    v.paidDate.reset();
  }
}

std::optional<double> cost(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return 0.0;
  for (const QChar c : t) {
    // Digits and one point only: no grouping, exponent or sign words.
    if (!c.isDigit() && c != QLatin1Char('.')) return std::nullopt;
  }
  bool ok = false;
  const double value = t.toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<QString> saveError(const Values& v) {
  // Both checks apply only when switched on, because body ignores vendor and cost otherwise. A
  // missing vendor is reported before a bad cost.
  if (v.outsourced && !v.vendor) return kVendorError;
  if (v.outsourced && !cost(v.costText)) return kCostError;
  return std::nullopt;
}

OrderedJson body(const Values& v, double cost) {
  OrderedJson b = OrderedJson::object();
  const bool on = v.outsourced;
  b.insert(QStringLiteral("isOutsourced"), on);
  b.insert(QStringLiteral("outsourcedTo"), on && v.vendor ? OrderedJson(v.vendor->id) : OrderedJson());
  b.insert(QStringLiteral("outsourceCost"), on ? OrderedJson(cost) : OrderedJson(0));
  b.insert(QStringLiteral("outsourceStatus"), on ? v.status : QStringLiteral("NONE"));
  b.insert(QStringLiteral("outsourceTrackingNumber"), on ? v.trackingText.trimmed() : QString());
  b.insert(QStringLiteral("sentToOutsourceDate"), on ? OrderedJson::instantOrNull(v.sentDate) : OrderedJson());
  b.insert(QStringLiteral("receivedFromOutsourceDate"),
           on ? OrderedJson::instantOrNull(v.returnedDate) : OrderedJson());
  b.insert(QStringLiteral("outsourcePaymentStatus"), on ? v.paymentStatus : QStringLiteral("unpaid"));
  b.insert(QStringLiteral("outsourcePaidDate"), on ? OrderedJson::instantOrNull(v.paidDate) : OrderedJson());
  return b;
}

QDateTime dayStart(QDate day) { return QDateTime(day, QTime(0, 0), outsourceFormZone()); }

QDateTime dayAt(QDate day, QTime time) {
  return QDateTime(day, QTime(time.hour(), time.minute()), outsourceFormZone());
}

}  // namespace RepairOutsourceForm
