/*
 * Builds deterministic drawer audit data as JSON and turns live shift objects into the same
 * shapes. The seeding walks back day by day and branch by branch, fills SeedShift values by
 * modular arithmetic, sums them into a day, and writes history records plus details and summaries
 * under matching ids. The run functions take a shift object instead, work out its expected and
 * counted cash, and reuse the same cash flow and summary builders, so seeded and live shifts read
 * alike. The trial balance stands apart and depends only on its three arguments. Nothing here
 * keeps state between calls.
 */
#include "drawer_audit_demo.h"

#include <QDateTime>

#include <cmath>

namespace {

// Working figures of one shift, filled by the seeding loop or from a live shift in
// runShiftSummary. The struct computes nothing: whoever fills it must keep expected, physical and
// variance in agreement, because the builders copy them as they stand.
struct SeedShift {
  QString id;
  int number = 1;
  QString cashier;
  QString status = QStringLiteral("CLOSED");
  QString openedAt;
  QString closedAt;
  // The day totals in seedDrawerAudit use a literal 5000 for the same float, and the day notes
  // mention it, so a new default has to be carried there too. runShiftSummary overwrites this
  // value, giving 0 when the live shift has no opening balance.
  double opening = 5000;
  double cashSales = 0;
  double floatTopup = 0;
  double safeDrop = 0;
  double grnPayout = 0;
  double expense = 0;
  double expected = 0;
  double variance = 0;
  double physical = 0;
  bool forceClosed = false;
  bool afterHours = false;
  // Adds one reversed payout line to the summary and has no effect on the totals.
  bool reversedPayout = false;
};

// A Sri Lanka wall-clock time of the date as the back end writes the instant.
QString auditInstant(const QDate& date, int hour, int minute) {
  // The wall-clock time is labelled UTC first and then moved back 19800 seconds (5 h 30 min), so
  // the result does not depend on the time zone of the machine. For example, 08:00 becomes 02:30
  // UTC on the same date; a time before 05:30 would land on the previous date.
  const QDateTime local(date, QTime(hour, minute), Qt::UTC);
  return local.addSecs(-19800).toString(Qt::ISODateWithMs);
}

// Counts, expectations and variances are objects keyed by payment method, which lets the day
// record add cards and transfers beside the cash.
QJsonObject cashMap(double cash) { return QJsonObject{{"Cash", cash}}; }

// Shift numbers start at 1; 0 would index before the row. The first and third names of each row
// are equal, so a third shift goes back to the cashier who opened the day.
QString cashierOf(int branch, int n) {
  static const char* names[3][3] = {{"Kasun Silva", "Demo Owner", "Kasun Silva"},
                                    {"Nimali Fernando", "Saman Perera", "Nimali Fernando"},
                                    {"Ruwan Jayasinghe", "Dilani Wickrama", "Ruwan Jayasinghe"}};
  return QString::fromLatin1(names[branch % 3][(n - 1) % 3]);
}

// Splits an amount greedily from the largest note down. For 12275 it gives 2 x 5000, 2 x 1000, 2 x
// 100, 1 x 50, 1 x 20 and Coins 5. Notes that are not used get no key, so zero cash gives an empty
// object.
QJsonObject noteCounts(double cash) {
  QJsonObject out;
  // Dropping the fraction keeps a variance such as 0.004 out of the notes and coins.
  double rest = std::floor(cash);
  for (int note : {5000, 1000, 500, 100, 50, 20}) {
    const int count = static_cast<int>(rest / note);
    if (count > 0) out.insert(QString::number(note), count);
    rest -= count * note;
  }
  // Unlike the note keys, which hold how many notes there are, this one holds an amount of money;
  // for a non-negative amount it is below 20.
  if (rest > 0) out.insert(QStringLiteral("Coins"), rest);
  return out;
}

// The receipts of a shift's cash sales: invoices, a repair job, sales at the
// till and a top-up, adding up to its cash in.
QJsonArray cashInLines(const SeedShift& s, int seed) {
  QJsonArray lines;
  const auto line = [&](const char* type, const QString& id, const QString& number, const QString& customer,
                        double amount, int minute) {
    QJsonObject l{{"type", type}, {"customerName", customer}, {"amount", amount}, {"recordedBy", s.cashier}};
    // Lines without a document, such as a top-up, leave the keys out altogether instead of
    // carrying empty strings.
    if (!id.isEmpty()) l.insert("documentId", id);
    if (!number.isEmpty()) l.insert("documentNumber", number);
    l.insert("time",
             QDateTime::fromString(s.openedAt, Qt::ISODateWithMs).addSecs(minute * 60).toString(Qt::ISODateWithMs));
    lines.append(l);
  };
  double left = s.cashSales;
  const int inv = 1 + seed % 12;
  line("invoice", QStringLiteral("inv-demo-%1").arg(inv), QStringLiteral("INV-%1").arg(inv, 4, 10, QLatin1Char('0')),
       QStringLiteral("Nimal Perera"), 1500, 25);
  left -= 1500;
  line("repair", QStringLiteral("rep-demo-%1").arg(1 + seed % 7),
       QStringLiteral("REP-%1").arg(1 + seed % 7, 4, 10, QLatin1Char('0')), QStringLiteral("Chamari Silva"), 750, 70);
  left -= 750;
  // The invoice and the repair take a fixed 2250, and the rest is split into three whole amounts
  // with the remainder on the last. Sales of 8500 leave 6250, which becomes 2083, 2083 and 2084.
  // Sales must stay above 2250 for these to be positive; the seeds start at 6000.
  const double pos = std::floor(left / 3);
  for (int i = 0; i < 3; ++i) {
    const double amount = i < 2 ? pos : left - 2 * pos;
    line("pos", QStringLiteral("pos-demo-%1-%2").arg(seed).arg(i),
         QStringLiteral("POS-%1").arg(seed * 3 + i + 100, 4, 10, QLatin1Char('0')), QStringLiteral("Walk-in Customer"),
         amount, 100 + i * 40);
  }
  // The top-up comes on top of the cash sales and is not part of the split above. It is appended
  // last although its minute 150 is earlier than the third till sale at 180, so the array is not
  // in time order.
  if (s.floatTopup > 0) line("float_topup", QString(), QString(), QStringLiteral("Demo Owner"), s.floatTopup, 150);
  return lines;
}

// Lists the payouts that lower the expected cash, leaving out zero amounts, so the lines add up to
// the total cash out of the shift. The latest offset, 200 minutes, still falls inside the shortest
// seeded shift of 235 minutes.
QJsonArray cashOutLines(const SeedShift& s, int seed) {
  QJsonArray lines;
  const auto line = [&](const char* type, const QString& id, const QString& number, const QString& label, double amount,
                        int minute) {
    QJsonObject l{{"type", type}, {"label", label}, {"amount", amount}, {"recordedBy", s.cashier}};
    if (!id.isEmpty()) l.insert("documentId", id);
    if (!number.isEmpty()) l.insert("documentNumber", number);
    l.insert("time",
             QDateTime::fromString(s.openedAt, Qt::ISODateWithMs).addSecs(minute * 60).toString(Qt::ISODateWithMs));
    lines.append(l);
  };
  if (s.grnPayout > 0) {
    line("grn", QStringLiteral("grn-demo-%1").arg(1 + seed % 5),
         QStringLiteral("GRN-%1").arg(1 + seed % 5, 4, 10, QLatin1Char('0')),
         QStringLiteral("Supplier payout: Lanka Traders"), s.grnPayout, 90);
  }
  if (s.safeDrop > 0) line("safe_drop", QString(), QString(), QStringLiteral("Safe drop"), s.safeDrop, 180);
  if (s.expense > 0) line("expense", QString(), QString(), QStringLiteral("Cleaning supplies"), s.expense, 200);
  return lines;
}

QJsonObject shiftModel(const SeedShift& s) {
  return QJsonObject{{"id", s.id},
                     {"shiftNumber", s.number},
                     {"status", s.status},
                     {"cashierName", s.cashier},
                     {"openedAt", s.openedAt},
                     {"closedAt", s.closedAt},
                     {"openingBalance", s.opening},
                     {"cashSalesTotal", s.cashSales},
                     {"floatTopupTotal", s.floatTopup},
                     {"safeDropTotal", s.safeDrop},
                     {"cashExpenseTotal", s.expense},
                     {"grnDrawerPayoutTotal", s.grnPayout},
                     {"physicalCount", cashMap(s.physical)},
                     {"expectedCount", cashMap(s.expected)},
                     {"variance", cashMap(s.variance)}};
}

// The opening balance is kept out of the total cash in, so expected cash is opening plus total in
// minus total out. That sum is not checked here: the caller passes the expected figure. All eight
// arguments are doubles, so a swapped pair compiles without complaint; note that grn and expense
// come before drop.
QJsonObject cashFlowOf(double opening, double sales, double topup, double grn, double expense, double drop,
                       double expected, double physical) {
  return QJsonObject{{"openingBalance", opening},      {"cashSalesTotal", sales},
                     {"floatTopupTotal", topup},       {"grnCashOut", grn},
                     {"expenseCashOut", expense},      {"safeDropTotal", drop},
                     {"totalCashIn", sales + topup},   {"totalCashOut", grn + expense + drop},
                     {"expectedCash", expected},       {"physicalCash", physical},
                     {"variance", physical - expected}};
}

// The small tolerance hides floating-point noise from subtracting counted and expected cash. It is
// much finer than a cent, so the seeded variance of 0.004 still reads as OVER.
QString varianceTypeOf(double v) {
  if (v > 0.0001) return QStringLiteral("OVER");
  if (v < -0.0001) return QStringLiteral("SHORT");
  return QStringLiteral("BALANCED");
}

QJsonObject summaryOf(const SeedShift& s, const QString& date, const QString& branchName, const QString& notes) {
  QJsonArray drops;
  if (s.safeDrop > 0) {
    drops.append(QJsonObject{{"_id", s.id + "-drop"}, {"type", "safe_drop"}, {"amount", s.safeDrop}, {"reason", ""}});
  }
  QJsonArray payouts;
  if (s.grnPayout > 0) {
    payouts.append(QJsonObject{{"_id", s.id + "-grn"},
                               {"type", "grn_payout"},
                               {"amount", s.grnPayout},
                               {"reason", "Goods received from Lanka Traders"},
                               {"grnId", QJsonObject{{"_id", "grn-demo-1"}, {"grnNumber", "GRN-0001"}}}});
  }
  // The reversed payout appears among the line items with its flag, but its 600 is in neither the
  // payout total nor the expected balance, since the money went back to the drawer.
  if (s.reversedPayout) {
    payouts.append(QJsonObject{{"_id", s.id + "-grn-rev"},
                               {"type", "grn_payout"},
                               {"amount", 600},
                               {"reason", "Paid twice; returned to the drawer"},
                               {"isReversed", true},
                               {"grnId", QJsonObject{{"_id", "grn-demo-2"}, {"grnNumber", "GRN-0002"}}}});
  }
  QJsonArray expenses;
  if (s.expense > 0) {
    expenses.append(QJsonObject{
        {"_id", s.id + "-exp"}, {"type", "expense"}, {"amount", s.expense}, {"reason", "Cleaning supplies"}});
  }
  return QJsonObject{
      {"shiftId", s.id},
      {"shiftNumber", s.number},
      {"drawerDate", date},
      {"status", s.status},
      {"openedAt", s.openedAt},
      {"closedAt", s.closedAt},
      {"cashier", QJsonObject{{"name", s.cashier}, {"email", "cashier@kavori.app"}}},
      {"location", QJsonObject{{"name", branchName}}},
      {"flags", QJsonObject{{"isForceClosed", s.forceClosed},
                            {"forceCloseReason", s.forceClosed ? "Cashier left without closing the drawer" : ""},
                            {"isAfterHours", s.afterHours},
                            {"afterHoursReason", s.afterHours ? "Stocktake after closing time" : ""}}},
      {"formulaBreakdown", QJsonObject{{"openingBalance", s.opening},
                                       {"cashSalesTotal", s.cashSales},
                                       {"floatTopupTotal", s.floatTopup},
                                       {"cashInTotal", 0},
                                       {"safeDropTotal", s.safeDrop},
                                       {"grnDrawerPayoutTotal", s.grnPayout},
                                       {"cashExpenseTotal", s.expense},
                                       {"expectedCashBalance", s.expected},
                                       {"actualCashCount", s.physical},
                                       {"variance", s.variance},
                                       {"varianceType", varianceTypeOf(s.variance)}}},
      {"lineItems", QJsonObject{{"safeDrops", drops}, {"grnPayouts", payouts}, {"expenses", expenses}}},
      {"closingNotes", notes}};
}

}  // namespace

DrawerAuditSeeds seedDrawerAudit(const QJsonArray& locations, const QDate& today) {
  DrawerAuditSeeds out;
  // The index below is taken modulo 8, so the table length and that divisor must change together.
  // Consecutive shifts of a day take neighbouring entries.
  static const double kVariances[] = {0, 0, 0, 150, -275, 0.004, -40, 0};
  // Starting at 1 leaves today without seeds, and counting upwards puts the newest date first in
  // the history.
  for (int d = 1; d <= 60; ++d) {
    const QDate date = today.addDays(-d);
    const QString dateText = date.toString(Qt::ISODate);
    for (int b = 0; b < locations.size(); ++b) {
      const QJsonObject location = locations.at(b).toObject();
      const QString branchId = location.value("_id").toString();
      const QString branchName = location.value("name").toString();
      const QJsonObject branchRef{{"_id", branchId}, {"name", branchName}};
      // Only the last two characters of the branch id go into the tag. Branches must differ there,
      // or their records would share ids and overwrite each other in the details and summaries.
      const QString tag = branchId.right(2) + date.toString(QStringLiteral("yyyyMMdd"));
      // Gives 1 to 3 and never 0, which the first() and last() calls on the shift list rely on.
      // Branch 0 has 2 shifts on day 1, 3 on day 2 and 1 on day 3.
      const int shiftCount = 1 + (d + b) % 3;
      QList<SeedShift> shifts;
      for (int n = 1; n <= shiftCount; ++n) {
        SeedShift s;
        s.id = QStringLiteral("shift-%1-%2").arg(tag).arg(n);
        s.number = n;
        s.cashier = cashierOf(b, n);
        // Shifts open at 08:00, 12:00 and 16:00 and close five minutes before the next slot, at
        // 11:55, 15:55 and 19:55.
        s.openedAt = auditInstant(date, 8 + (n - 1) * 4, 0);
        s.closedAt = auditInstant(date, 11 + (n - 1) * 4, 55);
        // Ranges from 6000 to 15750 in steps of 250. Day 1, branch 0, shift 1 gives 37 + 53 = 90,
        // modulo 40 is 10, so 8500.
        s.cashSales = 6000 + ((d * 37 + b * 101 + n * 53) % 40) * 250;
        s.floatTopup = (d + n) % 6 == 0 ? 2000 : 0;
        s.safeDrop = s.cashSales > 12000 ? 5000 : 0;
        s.grnPayout = (d + b + n) % 9 == 0 ? 1800 : 0;
        s.expense = (d + n) % 4 == 0 ? 350 : 0;
        // The special cases test shift 1 because each day has one, so every branch gets them
        // whatever its shift count.
        if (d == 2 && n == 1) {
          s.status = QStringLiteral("FORCE_CLOSED");
          s.forceClosed = true;
        }
        if (d == 3 && n == 1) {
          s.afterHours = true;
          s.closedAt = auditInstant(date, 22, 40);
        }
        if (d == 4 && n == 1) {
          // Set before the expected cash is worked out below, so this payout is deducted like a
          // regular one.
          s.grnPayout = 1800;
          s.reversedPayout = true;
        }
        // The order matters: expected from the final amounts, then the chosen variance, then the
        // count derived from both. Day 1, branch 0, shift 2 has sales of 11750 and no other
        // movement, so 5000 + 11750 = 16750 expected, variance 150 and 16900 counted.
        s.expected = s.opening + s.cashSales + s.floatTopup - s.safeDrop - s.grnPayout - s.expense;
        s.variance = kVariances[(d + b * 2 + n) % 8];
        s.physical = s.expected + s.variance;
        shifts << s;
      }

      double sales = 0;
      double topups = 0;
      double grn = 0;
      double expenses = 0;
      double drops = 0;
      double variance = 0;
      for (const SeedShift& s : shifts) {
        sales += s.cashSales;
        topups += s.floatTopup;
        grn += s.grnPayout;
        expenses += s.expense;
        drops += s.safeDrop;
        // Shifts that are over and short offset each other in the day's figure: 150, -275 and
        // 0.004 give -124.996.
        variance += s.variance;
      }
      // The float counts once for the day although each shift opens with it, so this is not the
      // sum of the shifts' expected cash. Day 1 at branch 0 has shifts expecting 13500 and 16750,
      // but the day expects 5000 + 20250 = 25250.
      const double expected = 5000 + sales + topups - grn - expenses - drops;
      const double physical = expected + variance;
      const bool approved = d > 3;
      // Every eleventh day is approved without a name, so readers of these records also meet an
      // approval that has no approvedBy key.
      const bool namedApprover = approved && d % 11 != 0;
      const bool blind = d % 5 == 0;
      const QString notes =
          d % 4 == 0 ? QStringLiteral("Counted twice; float of 5000 kept for the morning shift.") : QString();
      const bool nonCash = d % 3 == 0;
      QJsonObject physicalCount = cashMap(physical);
      QJsonObject expectedCount = cashMap(expected);
      QJsonObject byMethod{{"Cash", QJsonObject{{"total", sales}}}};
      // Card and transfer amounts go into both counts unchanged, so they cause no variance and the
      // variance object holds cash alone. The cheque total is listed by method only and appears in
      // neither count.
      if (nonCash) {
        const double card = 4500 + d * 10;
        physicalCount.insert("Card", card);
        expectedCount.insert("Card", card);
        physicalCount.insert("Bank Transfer", 2000);
        expectedCount.insert("Bank Transfer", 2000);
        byMethod.insert("Card", QJsonObject{{"total", card}});
        byMethod.insert("Bank Transfer", QJsonObject{{"total", 2000}});
        byMethod.insert("Cheque", QJsonObject{{"total", 12500}});
      }
      const QJsonObject denominations = noteCounts(physical);
      const QString saver = shifts.first().cashier;
      QJsonObject eodInfo{{"savedBy", saver}, {"isApproved", approved}, {"wasBlindCount", blind}, {"notes", notes}};
      // The session detail carries the approver and the saver as plain strings, while the history
      // record wraps each in an object with fullName.
      if (namedApprover) eodInfo.insert("approvedBy", "Demo Owner");

      const QString eodId = QStringLiteral("eod-%1").arg(tag);
      QJsonObject day{{"_id", eodId},
                      {"drawerDate", dateText},
                      {"locationId", branchRef},
                      {"isShift", false},
                      {"physicalCount", physicalCount},
                      {"expectedCount", expectedCount},
                      {"variance", cashMap(variance)},
                      {"cashDenominations", denominations},
                      {"notes", notes},
                      {"wasBlindCount", blind},
                      {"isApproved", approved},
                      {"savedBy", QJsonObject{{"fullName", saver}}}};
      if (namedApprover) day.insert("approvedBy", QJsonObject{{"fullName", "Demo Owner"}});
      // The day goes in before its shifts, so a branch's end of day is directly followed by the
      // shifts it covers.
      out.history.append(day);

      QJsonArray shiftModels;
      QJsonArray dayIns;
      QJsonArray dayOuts;
      for (const SeedShift& s : shifts) {
        // Only varies document numbers and amounts; shift.number makes it rise by one from shift
        // to shift within a branch's day.
        const int seed = d * 7 + b * 3 + s.number;
        shiftModels.append(shiftModel(s));
        const QJsonArray ins = cashInLines(s, seed);
        const QJsonArray outs = cashOutLines(s, seed);
        // The day's detail repeats the lines of all its shifts, so its receipts add up to the same
        // sales and top-ups as its cash flow.
        for (const QJsonValue& v : ins) dayIns.append(v);
        for (const QJsonValue& v : outs) dayOuts.append(v);
        QJsonObject record{{"_id", s.id},
                           {"drawerDate", dateText},
                           {"locationId", branchRef},
                           {"isShift", true},
                           {"shiftNumber", s.number},
                           {"physicalCount", cashMap(s.physical)},
                           {"expectedCount", cashMap(s.expected)},
                           {"variance", cashMap(s.variance)},
                           {"isApproved", approved},
                           {"savedBy", QJsonObject{{"fullName", s.cashier}}}};
        out.history.append(record);
        QJsonObject shiftInfo{
            {"savedBy", s.cashier}, {"isApproved", approved}, {"wasBlindCount", false}, {"notes", ""}};
        if (namedApprover) shiftInfo.insert("approvedBy", "Demo Owner");
        out.details.insert(s.id, QJsonObject{{"isShift", true},
                                             {"shiftNumber", s.number},
                                             {"cashierName", s.cashier},
                                             {"drawerDate", dateText},
                                             {"locationName", branchName},
                                             {"closedAt", s.closedAt},
                                             {"cashFlow", cashFlowOf(s.opening, s.cashSales, s.floatTopup, s.grnPayout,
                                                                     s.expense, s.safeDrop, s.expected, s.physical)},
                                             {"transactions", ins},
                                             {"cashOuts", outs},
                                             {"denominations", noteCounts(s.physical)},
                                             {"byMethod", QJsonObject{{"Cash", QJsonObject{{"total", s.cashSales}}}}},
                                             {"eodInfo", shiftInfo},
                                             {"shifts", QJsonArray{}}});
        // The day's notes are shown on the first shift only. End-of-day records get no summary, so
        // a lookup with an eod id finds nothing in this map.
        out.summaries.insert(s.id, summaryOf(s, dateText, branchName, s.number == 1 ? notes : QString()));
      }
      // Stored after the shift loop because it needs the collected lines and shift models. Its key
      // equals the _id of the day's history record, which is how the two are matched.
      out.details.insert(
          eodId, QJsonObject{{"isShift", false},
                             {"cashierName", saver},
                             {"drawerDate", dateText},
                             {"locationName", branchName},
                             {"closedAt", shifts.last().closedAt},
                             {"cashFlow", cashFlowOf(5000, sales, topups, grn, expenses, drops, expected, physical)},
                             {"transactions", dayIns},
                             {"cashOuts", dayOuts},
                             {"denominations", denominations},
                             {"byMethod", byMethod},
                             {"eodInfo", eodInfo},
                             {"shifts", shiftModels}});
    }
  }
  return out;
}

namespace {

// Missing or non-numeric fields count as 0. Supplier payouts are not a term here, and the live
// detail and summary both report them as 0, so their breakdowns still add up. With 5000 opening,
// 1200 sales, a 1000 drop and a 200 expense the result is 5000.
double runExpected(const QJsonObject& shift) {
  return shift.value("openingBalance").toDouble() + shift.value("cashSalesTotal").toDouble() +
         shift.value("floatTopupTotal").toDouble() - shift.value("safeDropTotal").toDouble() -
         shift.value("cashExpenseTotal").toDouble();
}

// Without a numeric cash count the expected cash stands in for it, which makes the variance 0. A
// count of 0 is a number and is kept, so an empty drawer shows as short.
double runCounted(const QJsonObject& shift) {
  const QJsonValue counted = shift.value("physicalCount").toObject().value("Cash");
  return counted.isDouble() ? counted.toDouble() : runExpected(shift);
}

}  // namespace

QJsonObject runShiftRecord(const QJsonObject& shift, const QString& branchId, const QString& branchName) {
  const double expected = runExpected(shift);
  const double counted = runCounted(shift);
  // Values are passed through as they are. A key the shift lacks comes back undefined, and
  // QJsonObject then leaves it out of the record instead of storing null.
  return QJsonObject{{"_id", shift.value("id")},
                     {"drawerDate", shift.value("logicalDate")},
                     {"locationId", QJsonObject{{"_id", branchId}, {"name", branchName}}},
                     {"isShift", true},
                     {"shiftNumber", shift.value("shiftNumber")},
                     {"physicalCount", cashMap(counted)},
                     {"expectedCount", cashMap(expected)},
                     {"variance", cashMap(counted - expected)},
                     {"isApproved", false},
                     {"savedBy", QJsonObject{{"fullName", shift.value("cashierName")}}}};
}

// Shares its keys with the seeded shift details. Receipts, payouts, notes by denomination and
// takings by method stay empty but present, so a reader can rely on the keys.
QJsonObject runShiftDetail(const QJsonObject& shift, const QString& branchName) {
  const double expected = runExpected(shift);
  const double counted = runCounted(shift);
  return QJsonObject{
      {"isShift", true},
      {"shiftNumber", shift.value("shiftNumber")},
      {"cashierName", shift.value("cashierName")},
      {"drawerDate", shift.value("logicalDate")},
      {"locationName", branchName},
      {"closedAt", shift.value("closedAt")},
      {"cashFlow", cashFlowOf(shift.value("openingBalance").toDouble(), shift.value("cashSalesTotal").toDouble(),
                              shift.value("floatTopupTotal").toDouble(), 0, shift.value("cashExpenseTotal").toDouble(),
                              shift.value("safeDropTotal").toDouble(), expected, counted)},
      {"transactions", QJsonArray{}},
      {"cashOuts", QJsonArray{}},
      {"denominations", QJsonObject{}},
      {"byMethod", QJsonObject{}},
      {"eodInfo", QJsonObject{{"savedBy", shift.value("cashierName")},
                              {"isApproved", false},
                              {"wasBlindCount", shift.value("wasBlindCount").toBool()},
                              {"notes", shift.value("closingNotes").toString()}}},
      {"shifts", QJsonArray{}}};
}

QJsonObject runShiftSummary(const QJsonObject& shift, const QString& branchName) {
  SeedShift s;
  s.id = shift.value("id").toString();
  // A shift without a number is treated as the first one.
  s.number = shift.value("shiftNumber").toInt(1);
  s.cashier = shift.value("cashierName").toString();
  s.status = shift.value("status").toString();
  s.openedAt = shift.value("openedAt").toString();
  s.closedAt = shift.value("closedAt").toString();
  s.opening = shift.value("openingBalance").toDouble();
  s.cashSales = shift.value("cashSalesTotal").toDouble();
  s.floatTopup = shift.value("floatTopupTotal").toDouble();
  s.safeDrop = shift.value("safeDropTotal").toDouble();
  s.expense = shift.value("cashExpenseTotal").toDouble();
  s.expected = runExpected(shift);
  // An open shift has no count yet, so the fallback in runCounted is bypassed and both count and
  // variance are 0. The expected cash is still reported, and the variance type comes out as
  // BALANCED.
  s.physical = s.status == QLatin1String("OPEN") ? 0 : runCounted(shift);
  s.variance = s.status == QLatin1String("OPEN") ? 0 : s.physical - s.expected;
  return summaryOf(s, shift.value("logicalDate").toString(), branchName, shift.value("closingNotes").toString());
}

QJsonObject demoTrialBalance(double tillCash, double safeCash, double bankCash) {
  // Every movement of cash is two postings: what the drawers, the safe and the
  // banks hold is matched by the sales clearing account's credit.
  const double tillDebit = 845000 + tillCash;
  const double tillCredit = 611250;
  const double safeDebit = 590000 + safeCash;
  const double safeCredit = 410000;
  const double bankDebit = 410000 + bankCash;
  // The clearing credit is whatever makes both sides equal. With 15000 in the tills, 20000 in the
  // safe and 0 at the bank, the debits are 860000 + 610000 + 410000 = 1880000; less credits of
  // 1021250 this leaves 858750. A new account has to enter this sum as well as the totals below.
  const double clearing = tillDebit + safeDebit + bankDebit - tillCredit - safeCredit;
  const QJsonArray accounts{
      QJsonObject{{"accountType", "TILL"},
                  {"debit", tillDebit},
                  {"credit", tillCredit},
                  {"netBalance", tillDebit - tillCredit},
                  {"transactionCount", 1284}},
      QJsonObject{{"accountType", "SAFE"},
                  {"debit", safeDebit},
                  {"credit", safeCredit},
                  {"netBalance", safeDebit - safeCredit},
                  {"transactionCount", 96}},
      QJsonObject{{"accountType", "BANK_ACCOUNT"},
                  {"debit", bankDebit},
                  {"credit", 0},
                  {"netBalance", bankDebit},
                  {"transactionCount", 41}},
      QJsonObject{{"accountType", "CASH_SALES_CLEARING"},
                  {"debit", 0},
                  {"credit", clearing},
                  {"netBalance", -clearing},
                  {"transactionCount", 1180}},
  };
  const double debits = tillDebit + safeDebit + bankDebit;
  const double credits = tillCredit + safeCredit + clearing;
  // Half a cent of tolerance keeps rounding in the double sums from reporting an imbalance.
  return QJsonObject{{"summary", QJsonObject{{"totalDebits", debits},
                                             {"totalCredits", credits},
                                             {"netImbalance", debits - credits},
                                             {"isBalanced", std::abs(debits - credits) < 0.005}}},
                     {"accounts", accounts}};
}
