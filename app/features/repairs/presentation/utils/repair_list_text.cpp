/*
 * Produces the texts of the repair list from a job or a filter value, along with the choices of
 * its filter and sort menus. Job texts fall back step by step when data is missing, so a row can
 * still be labelled. Filter labels are looked up from the stored filter value, which ties them to
 * the values that statusChips() and paymentChoices() hand out.
 */
#include "features/repairs/presentation/utils/repair_list_text.h"

#include "core/services/time_sync_service.h"
#include "core/theme/status_look.h"
#include "core/utils/currency_utils.h"

#include <QLocale>

namespace RepairListText {

// No customer record gives "Walk-in Client"; a record whose name, phone, WhatsApp number and email
// are all blank gives "Unnamed Client". Otherwise the first non-blank one is used.
QString client(const RepairModel& job) {
  if (!job.customer) return QStringLiteral("Walk-in Client");
  const CustomerModel& c = *job.customer;
  for (const QString& text : {c.customerName, c.phone, c.whatsAppNumber, c.email}) {
    if (!text.trimmed().isEmpty()) return text;
  }
  return QStringLiteral("Unnamed Client");
}

QString deviceSummary(const RepairModel& job) {
  if (job.items.isEmpty()) return {};
  const RepairItemModel& first = job.items.first();
  QString out = first.itemName;
  const QString issue = first.issueDescription.trimmed();
  // The issue is trimmed before its line breaks become ", ", so a trailing break leaves no stray
  // comma. Three devices, the first a "Phone" with two issue lines, give "Phone: no power, cracked
  // (+2 more)".
  if (!issue.isEmpty()) out += QStringLiteral(": ") + QString(issue).replace(QLatin1Char('\n'), QStringLiteral(", "));
  const qsizetype more = job.items.size() - 1;
  if (more >= 1) out += QStringLiteral(" (+") + QString::number(more) + QStringLiteral(" more)");
  return out;
}

// Internal notes stand in when the job's notes are none or blank.
QString note(const RepairModel& job) {
  const QString notes = job.notes.value_or(QString()).trimmed();
  if (!notes.isEmpty()) return notes;
  return job.internalNotes.value_or(QString()).trimmed();
}

QString deviceCount(const RepairModel& job) {
  const qsizetype n = job.items.size();
  return QString::number(n) + (n == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
}

QString amount(const QString& symbol, double value) { return symbol + CurrencyNumExt::toCurrencyFormat(value); }

QString date(const std::optional<QDateTime>& time, const QString& pattern, const QString& none) {
  if (!time || !time->isValid()) return none;
  // The instant is shifted to Sri Lanka time first, and the English locale keeps month and day
  // names the same whatever language the system uses.
  return QLocale(QLocale::English).toString(TimeSyncService::sriLankaOfInstant(*time), pattern);
}

// Each pair is label first, then filter value; an empty value means no filter. The choices of
// payment and sort below are the other way round, value first.
QList<std::pair<QString, QString>> statusChips() {
  using S = RepairJobStatus;
  QList<std::pair<QString, QString>> chips{{QStringLiteral("All"), QString()}};
  chips << StatusLooks::chipsOf({S::received, S::diagnosing, S::inProgress});
  // One chip for a job on its way to the workshop or there.
  chips.append(
      {StatusLooks::chipOf(S::sentToWorkshop).first,
       WireStatus<S>::spelling(S::sentToWorkshop) + QLatin1Char(',') + WireStatus<S>::spelling(S::workshopReceived)});
  chips << StatusLooks::chipsOf({S::repaired, S::readyForPickup, S::returned, S::cancelled});
  return chips;
}

QString statusFilterLabel(const QString& filter) {
  for (const auto& [label, value] : statusChips()) {
    // The whole value is compared, so the combined workshop chip is found only with both spellings
    // in the same order. An unmatched filter is shown as it stands.
    if (value == filter) return label;
  }
  return filter;
}

QList<std::pair<QString, QString>> paymentChoices() {
  return {{QString(), QStringLiteral("All Payments")},
          {QStringLiteral("paid"), QStringLiteral("Paid")},
          {QStringLiteral("partial"), QStringLiteral("Partially Paid")},
          {QStringLiteral("unpaid"), QStringLiteral("Unpaid / Due")}};
}

QList<std::pair<QString, QString>> sortChoices() {
  return {{QStringLiteral("newest"), QStringLiteral("Newest First")},
          {QStringLiteral("oldest"), QStringLiteral("Oldest First")}};
}

QString paymentBannerLabel(const QString& filter) {
  const WireStatus<RepairPaymentStatus> status = WireStatus<RepairPaymentStatus>::fromWire(filter);
  return status.isKnown() ? StatusLooks::of(status).label : filter;
}

// Differs from the banner label in its fallback: an unknown filter reads "All" here, while the
// banner repeats the raw value.
QString paymentChipLabel(const QString& filter) {
  const WireStatus<RepairPaymentStatus> status = WireStatus<RepairPaymentStatus>::fromWire(filter);
  return status.isKnown() ? StatusLooks::of(status).label : QStringLiteral("All");
}

}  // namespace RepairListText
