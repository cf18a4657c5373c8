// The demo back end's goods received notes under /api/v1/grns: thirty seeded
// notes ("GRN-0001" to "GRN-0030", ids "grn1" to "grn30") over the last 60 days,
// the filtered, sorted and paged list with the totals of the whole filtered set,
// one note, create ("GRN-0031" on), update and delete, the notes text, and the
// approval workflow (submission with its settlement, the pending queue, approve
// and reject for approvers only, each adding to the note's approval log; an
// approved payout other than credit becomes the note's first payment), and the
// supplier payments against a note ("PAY-0001" on, each change settling the
// note's paid amount, balance and payment status again). Notes are stored with
// plain supplier and location ids and given out populated.

#include "demo_store.h"
#include "support/test_backend.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>

namespace {

// Keeps a set of notes in memory and registers the HTTP handlers that read and change it, all
// sharing one GrnDemo through a shared pointer and guarding it with the store's mutex. A handler
// copies the JSON it needs under the lock, changes the copy, puts it back, and populates the reply
// once the lock is released, because populating takes the same mutex. Each change of a total or a
// paid amount passes through grnDemoSettle, so balance, payment status and paid flag agree. The
// tolerance below is the largest balance that still counts as paid: 0.0005 is settled, 0.01 is
// owed.
constexpr double kGrnPaidTolerance = 0.001;

// The state behind the routes. It is seeded before any handler is registered and from then on is
// read and written under the store's mutex. JSON values are copied out, so an edited note must be
// put back with replace or the edit is lost.
struct GrnDemo {
  QJsonArray notes;  // stored, newest last
  // Notes seen only on their supplier's account and by their id ("Demo
  // Supplies"): the list screens keep their 30.
  QJsonArray supplierNotes;
  // A note without entries has no key here; readers use find and answer an empty array, so reading
  // adds nothing to the map.
  std::map<QString, QJsonArray> logs;      // approval log by note id
  std::map<QString, QJsonArray> payments;  // supplier payments by note id, oldest first
  // Gives both the id and the number of a created note and is not lowered by a deletion, so a
  // deleted note's id does not come back.
  int nextNumber = 31;
  // Counts over all notes together. Seeding moves it on past the payments it stores itself.
  int nextPayment = 1;
};

// The submitter in the seeded workflows, logs and first payment, held in one place so that they
// name the same person.
const QJsonObject& grnDemoStoresClerk() {
  static const QJsonObject clerk{{"_id", "64a000000000000000000007"},
                                 {"fullName", "Saman Kumara"},
                                 {"email", "stores@kavori.app"},
                                 {"role", "employee"}};
  return clerk;
}

// Writes a fixed-width UTC text such as "2026-01-02T03:04:05.678Z". Texts of this form sort as the
// instants do, which grnDemoSort relies on when it compares dates as strings.
QString grnDemoTime(const QDateTime& utc) { return utc.toUTC().toString(Qt::ISODateWithMs); }

// A user as the back end populates one: id, full name, e-mail and role.
QJsonObject grnDemoWho(const QJsonObject& user) {
  // An account may carry its name under "name" instead of "fullName"; the result has "fullName" in
  // both cases, so readers need one key.
  const QJsonValue name = user.value("fullName").toString().isEmpty() ? user.value("name") : user.value("fullName");
  return QJsonObject{
      {"_id", user.value("_id")}, {"fullName", name}, {"email", user.value("email")}, {"role", user.value("role")}};
}

// "PAID" when nothing is owed on a note above 0, "PARTIALLY_PAID" with some
// paid, else "UNPAID".
QString grnDemoPaymentStatus(double total, double paid, double balance) {
  // The balance is tested before the paid amount, so a remainder within the tolerance counts as
  // paid: 1200 paid of 1200.0005 is "PAID". A total of 0 cannot be "PAID"; with nothing paid it is
  // "UNPAID".
  if (balance <= kGrnPaidTolerance && total > 0) return QStringLiteral("PAID");
  if (paid > 0) return QStringLiteral("PARTIALLY_PAID");
  return QStringLiteral("UNPAID");
}

// Two lines from the catalogue whose totals add up to the note's.
QJsonArray grnDemoLines(double total, int seed) {
  static const char* const products[][2] = {
      {"prd01", "Ceylon Black Tea 200g"}, {"prd08", "White Sugar 1kg"},  {"prd11", "Full Cream Milk Powder 400g"},
      {"prd09", "Coconut Oil 750ml"},     {"prd16", "Screen Protector"}, {"prd13", "USB-C Charger 20W"}};
  const auto line = [](const char* const product[2], double quantity, double amount) {
    // The unit cost is rounded to cents while "totalCost" keeps the amount given, so the line
    // totals, not cost times quantity, are what adds up to the note.
    const double cost = std::round(amount / quantity * 100) / 100;
    return QJsonObject{
        {"productId", QJsonObject{{"_id", product[0]}, {"name", product[1]}, {"trackingMethod", "QUANTITY"}}},
        {"quantityReceived", quantity},
        {"costPrice", cost},
        {"originalCostPrice", cost},
        {"discount", 0},
        {"discountType", "fixed"},
        {"totalCost", amount}};
  };
  // Multiplying by 60 and dividing the rounded result by 100 gives 60 % of the total in whole
  // cents. The second line takes the remainder, so rounding cannot shift the sum: 1234.50 splits
  // into 740.70 and 493.80.
  const double first = std::round(total * 60) / 100;
  // The offset of 3 within six products makes the two lines name different products for any seed
  // from 0 up.
  return QJsonArray{line(products[seed % 6], 5, first), line(products[(seed + 3) % 6], 2, total - first)};
}

// The demo owner as a populated user.
const QJsonObject& grnDemoOwnerRef() {
  static const QJsonObject owner{{"_id", "64a000000000000000000001"},
                                 {"fullName", "Demo Owner"},
                                 {"email", "demo@kavori.app"},
                                 {"role", "business_owner"}};
  return owner;
}

// The lines of the notes that show a card's finer points: GRN-0026 written with
// its costs after the bill discount (the costs before it kept), GRN-0025 with a
// serialised line, a weighed line and a line discount of 12.5 %.
void grnDemoSpecialLines(QJsonObject& o, int n) {
  // Replaces the "items" that grnDemoLines put in, so it has to run after them. The line totals
  // are written by hand and must match the note totals set in grnDemoNote; other note numbers are
  // left as they are.
  const auto product = [](const char* id, const char* name, const char* tracking) {
    return QJsonObject{{"_id", id}, {"name", name}, {"trackingMethod", tracking}};
  };
  if (n == 26) {
    // The original costs add up to 600 + 400 = 1000. The note's bill discount of 100 is 10 % of
    // that, spread over the lines as 540 and 360, which gives the note's total of 900.
    o.insert("items", QJsonArray{QJsonObject{{"productId", product("prd01", "Ceylon Black Tea 200g", "QUANTITY")},
                                             {"quantityReceived", 1},
                                             {"costPrice", 540},
                                             {"originalCostPrice", 600},
                                             {"discount", 0},
                                             {"discountType", "fixed"},
                                             {"totalCost", 540}},
                                 QJsonObject{{"productId", product("prd08", "White Sugar 1kg", "QUANTITY")},
                                             {"quantityReceived", 1},
                                             {"costPrice", 360},
                                             {"originalCostPrice", 400},
                                             {"discount", 0},
                                             {"discountType", "fixed"},
                                             {"totalCost", 360}}});
  } else if (n == 25) {
    // Sold by weight, so the quantity below is a fraction: 2.5 at 300 makes 750.
    QJsonObject weighed = product("prd08", "Loose Sugar", "QUANTITY");
    weighed.insert("isWeighted", true);
    weighed.insert("pluCode", "0101");
    weighed.insert("measurementUnit", "kg");
    // The line totals 5000 + 750 + 3500 make the note's 9250. The last line's cost is 400 less
    // 12.5 %, so 350, times 10. The first line received two units and lists two serials to match.
    o.insert(
        "items",
        QJsonArray{QJsonObject{{"productId", product("prd13", "USB-C Charger 20W", "SERIALIZED")},
                               {"quantityReceived", 2},
                               {"costPrice", 2500},
                               {"originalCostPrice", 2500},
                               {"discount", 0},
                               {"discountType", "fixed"},
                               {"serialNumbers", QJsonArray{QJsonObject{{"serials", QJsonArray{"IMEI-1", "IMEI-2"}}}}},
                               {"totalCost", 5000}},
                   QJsonObject{{"productId", weighed},
                               {"quantityReceived", 2.5},
                               {"costPrice", 300},
                               {"originalCostPrice", 300},
                               {"discount", 0},
                               {"discountType", "fixed"},
                               {"totalCost", 750}},
                   QJsonObject{{"productId", product("prd01", "Ceylon Black Tea 200g", "QUANTITY")},
                               {"quantityReceived", 10},
                               {"costPrice", 350},
                               {"originalCostPrice", 400},
                               {"discount", 12.5},
                               {"discountType", "percentage"},
                               {"totalCost", 3500}}});
  }
}

// Builds seeded note n in layers: defaults, a payment pattern by n % 3, single overrides, then the
// special cases of the switch. The amounts that depend on these are worked out at the end, so a
// new special case needs to set only the total, the paid amount and the status.
QJsonObject grnDemoNote(int n, const QDateTime& now) {
  static const char* const suppliers[] = {"vend-lanka-tea", "vend-spice", "vend-packaging", "vend-demo-1",
                                          "vend-techfix"};
  const QString id = QStringLiteral("grn%1").arg(n);
  // Note 1 comes to 1500 + 750 + 125 = 2375, and note 9 to 1500 + 0 + 1125 = 2625.
  const double total = 1500 + 750.0 * (n % 9) + 125.0 * n;
  QJsonObject o{{"_id", id},
                {"grnNumber", QStringLiteral("GRN-%1").arg(n, 4, 10, QLatin1Char('0'))},
                {"vendorId", QString::fromLatin1(suppliers[n % 5])},
                {"locationId", kDemoMainBranch},
                {"grnDate", grnDemoTime(now.addDays(-2 * (30 - n)).addSecs(-3600 * (n % 7)))},
                {"supplierInvoiceNumber", QStringLiteral("SI-%1").arg(7000 + n * 13)},
                {"status", "RECEIVED"},
                {"totalAmount", total},
                {"creditDays", 30},
                {"paymentMethod", "CASH"},
                {"cashSource", "SAFE"},
                {"drawerPayoutAmount", 0}};
  // The rest: paid, part paid or on credit, what is owed due ahead.
  double paid = total;
  // A third of the notes is paid in full, a third has 40 % paid, a third is unpaid credit. Note 1
  // has 950 of 2375 paid and falls due in 6 days. These due dates all lie ahead; the overdue notes
  // come from the switch below.
  switch (n % 3) {
    case 0:
      break;
    case 1:
      paid = std::round(total * 40) / 100;
      o.insert("dueDate", grnDemoTime(now.addDays(5 + n % 20)));
      break;
    default:
      paid = 0;
      o.insert("paymentMethod", "CREDIT");
      o.insert("dueDate", grnDemoTime(now.addDays(10 + n % 15)));
      break;
  }
  if (n == 18 || n == 25) o.insert("status", "APPROVED");
  // A cancelled note owes nothing.
  if (n == 20) {
    // Note 20 comes out of the credit branch above with a due date and nothing paid. Taking the
    // due date away and setting the paid amount to the total brings the balance to 0, and the
    // payment status works out as "PAID".
    o.insert("status", "CANCELLED");
    o.remove("dueDate");
    paid = total;
  }
  if (n == 15 || n == 21) o.insert("locationId", kDemoWarehouse);
  // Replaces the supplier that n % 5 picked, which gives "vend-demo-1" a note from the far end of
  // the period.
  if (n == 1) o.insert("vendorId", "vend-demo-1");
  // Writes the total and status into the note and hands the paid amount back for the local `paid`,
  // which is stored further down together with the balance.
  const auto owe = [&o](double amount, double paidAmount, const QString& status) {
    o.insert("totalAmount", amount);
    o.insert("status", status);
    return paidAmount;
  };
  switch (n) {
    case 30:
      // Drafts, notes awaiting approval and rejected notes have nothing paid and no due date; the
      // removal undoes the one the n % 3 branch may have set.
      paid = owe(4500, 0, "DRAFT");
      o.remove("dueDate");
      o.insert("notes", "Waiting for the delivery note");
      break;
    case 29:
      paid = owe(1234.50, 0, "PENDING_APPROVAL");
      o.remove("dueDate");
      o.insert("vendorId", "vend-demo-1");
      // This note keeps the method "CREDIT" from the branch for n % 3 = 2, so approving it records
      // no payment in spite of the payout (see grnDemoPost).
      o.insert("drawerPayoutAmount", 12.5);
      o.insert("approvalWorkflow", QJsonObject{{"submittedBy", grnDemoStoresClerk()},
                                               {"submittedAt", grnDemoTime(now.addSecs(-3 * 3600))}});
      break;
    case 28:
      paid = owe(3200, 0, "REJECTED");
      o.remove("dueDate");
      o.insert("approvalWorkflow", QJsonObject{{"submittedBy", grnDemoStoresClerk()},
                                               {"submittedAt", grnDemoTime(now.addDays(-4))},
                                               {"rejectionNote", "Quantities do not match delivery invoice"}});
      break;
    case 27:
      // The 4000 paid must equal the two payments seedGrns stores for this note, 2500 and 1500.
      // Its due date five days back and the 6000 still open make it overdue.
      paid = owe(10000, 4000, "RECEIVED");
      o.insert("dueDate", grnDemoTime(now.addDays(-5)));
      o.insert("notes", "Balance on the next visit");
      o.insert("approvalWorkflow", QJsonObject{{"submittedBy", grnDemoStoresClerk()},
                                               {"submittedAt", grnDemoTime(now.addDays(-12))},
                                               {"approvedBy", grnDemoOwnerRef()},
                                               {"approvedAt", grnDemoTime(now.addDays(-12).addSecs(5400))}});
      break;
    case 26:
      // Costs after the bill discount, with the costs before it kept.
      paid = owe(900, 0, "RECEIVED");
      o.insert("billDiscount", 100);
      break;
    case 25:
      // 9250 is the sum of the three lines grnDemoSpecialLines writes. 3700 is 40 % of it, and the
      // due date set above stays.
      paid = owe(9250, 3700, "APPROVED");
      break;
    case 12:
      // Note 12 is paid in cash by its n % 3 branch and is turned into unpaid credit here. With
      // note 27 it makes up what the "OVERDUE" filter finds among the notes as seeded.
      paid = owe(2750, 0, "RECEIVED");
      o.insert("paymentMethod", "CREDIT");
      o.insert("dueDate", grnDemoTime(now.addDays(-10)));
      break;
    default:
      break;
  }
  // Read back from the note, since a special case may have replaced the total and the local
  // `total` would be out of date.
  const double amount = o.value("totalAmount").toDouble();
  const double balance = std::max(0.0, amount - paid);
  // The plain lines go in first for each note; the next call then overwrites them for the two
  // notes that have their own.
  o.insert("items", grnDemoLines(amount, n));
  grnDemoSpecialLines(o, n);
  o.insert("paidAmount", paid);
  o.insert("balanceAmount", balance);
  o.insert("paymentStatus", grnDemoPaymentStatus(amount, paid, balance));
  o.insert("isPaid", balance <= kGrnPaidTolerance && amount > 0);
  return o;
}

QJsonObject grnDemoLogEntry(const QString& toStatus, const QJsonObject& actor, const QString& note,
                            const QDateTime& at) {
  // The actor is stored as a full object, not an id, so the log can be given out as it is. The
  // role is copied beside it from the same object.
  return QJsonObject{{"_id", demoNewId()},
                     {"toStatus", toStatus},
                     {"actor", actor},
                     {"actorRole", actor.value("role")},
                     {"performedAt", grnDemoTime(at)},
                     {"note", note}};
}

// The supplier account's odd cases, on "vend-demo-1": an empty number, a
// lower-case status, one awaiting approval, an overdue unpaid note, a part-paid
// one, a balance below the tolerance, and one late in the UTC evening with a
// serial number.
QJsonArray grnDemoSupplierNotes(const QDateTime& now) {
  QJsonArray out;
  // Appends one note dated 40 + n days back, with amounts and status derived as for the main
  // notes. Entries in `extra` are applied last and win over the defaults.
  const auto note = [&out, &now](int n, const QString& number, const QString& status, double total, double paid,
                                 const QJsonObject& extra) {
    // Left without a lower bound: no call below pays more than its total, and the small remainder
    // of the sixth note has to survive.
    const double balance = total - paid;
    QJsonObject o{{"_id", QStringLiteral("grn-vd-%1").arg(n)},
                  {"grnNumber", number},
                  {"vendorId", "vend-demo-1"},
                  {"locationId", kDemoMainBranch},
                  {"grnDate", grnDemoTime(now.addDays(-40 - n))},
                  {"supplierInvoiceNumber", QStringLiteral("DS-%1").arg(900 + n)},
                  {"status", status},
                  {"totalAmount", total},
                  {"paidAmount", paid},
                  {"balanceAmount", balance},
                  {"paymentStatus", grnDemoPaymentStatus(total, paid, balance)},
                  {"isPaid", balance <= kGrnPaidTolerance && total > 0},
                  {"paymentMethod", paid > 0 ? "CASH" : "CREDIT"},
                  {"cashSource", "SAFE"},
                  {"drawerPayoutAmount", 0},
                  {"items", grnDemoLines(total, n)}};
    for (auto it = extra.begin(); it != extra.end(); ++it) o.insert(it.key(), it.value());
    out.append(o);
  };
  note(1, QString(), "RECEIVED", 2000, 2000, {});
  note(2, "GRN-VD-02", "received", 1800, 1800, {});
  note(3, "GRN-VD-03", "PENDING_APPROVAL", 950, 0, {});
  note(4, "GRN-VD-04", "RECEIVED", 6400, 0, {{"dueDate", grnDemoTime(now.addDays(-6))}});
  note(5, "GRN-VD-05", "RECEIVED", 5000, 2000, {{"dueDate", grnDemoTime(now.addDays(12))}});
  // Leaves a balance of about 0.0005, below the tolerance, so the note counts as paid although its
  // balance is not 0.
  note(6, "GRN-VD-06", "RECEIVED", 1200.0005, 1200, {{"paymentStatus", "PAID"}});
  // 20:15 UTC is 01:45 on 8 March in Sri Lanka, so the note falls on different days depending on
  // the clock used. The date is fixed and does not move with the day of the run, unlike the
  // others.
  note(7, "GRN-VD-07", "RECEIVED", 3500, 3500,
       {{"grnDate", "2026-03-07T20:15:00Z"},
        {"items", QJsonArray{QJsonObject{
                      {"productId",
                       QJsonObject{{"_id", "prd13"}, {"name", "USB-C Charger 20W"}, {"trackingMethod", "SERIALIZED"}}},
                      {"quantityReceived", 1},
                      {"costPrice", 3500},
                      {"originalCostPrice", 3500},
                      {"discount", 0},
                      {"discountType", "fixed"},
                      {"serialNumbers", QJsonArray{QJsonObject{{"serials", QJsonArray{"SN-VD-001"}}}}},
                      {"totalCost", 3500}}}}});
  return out;
}

// Runs once, before the routes exist, and therefore takes no lock. Notes are appended from 1 to
// 30, which gives the newest-last order of the list.
void seedGrns(GrnDemo& d) {
  // One instant serves all the seeding, so times written in two places, such as a workflow's
  // "submittedAt" and its log entry, are identical.
  const QDateTime now = QDateTime::currentDateTimeUtc();
  for (int n = 1; n <= 30; ++n) d.notes.append(grnDemoNote(n, now));
  d.supplierNotes = grnDemoSupplierNotes(now);
  // The log entries repeat the people, times and texts of the workflows set in grnDemoNote; a
  // change there has to be made here as well.
  d.logs[QStringLiteral("grn29")] = QJsonArray{
      grnDemoLogEntry("PENDING_APPROVAL", grnDemoStoresClerk(), "Submitted for approval", now.addSecs(-3 * 3600))};
  d.logs[QStringLiteral("grn27")] =
      QJsonArray{grnDemoLogEntry("PENDING_APPROVAL", grnDemoStoresClerk(), "Submitted for approval", now.addDays(-12)),
                 grnDemoLogEntry("APPROVED", grnDemoOwnerRef(), "Approved by Owner", now.addDays(-12).addSecs(5400))};
  // The two amounts add up to the note's paid amount of 4000. The first carries the time of the
  // approval, as a payment made by grnDemoPost would.
  d.payments[QStringLiteral("grn27")] =
      QJsonArray{QJsonObject{{"_id", demoNewId()},
                             {"paymentNumber", "PAY-0001"},
                             {"amount", 2500},
                             {"paymentMethod", "CASH"},
                             {"cashSource", "TILL"},
                             {"paymentDate", grnDemoTime(now.addDays(-12).addSecs(5400))},
                             {"grnId", "grn27"},
                             {"chequeNumber", ""},
                             {"transactionReference", ""},
                             {"notes", "Initial payment at GRN entry"},
                             {"createdBy", grnDemoStoresClerk()}},
                 QJsonObject{{"_id", demoNewId()},
                             {"paymentNumber", "PAY-0002"},
                             {"amount", 1500},
                             {"paymentMethod", "BANK_TRANSFER"},
                             {"cashSource", "SAFE"},
                             {"bankAccountId", "bank-commercial-1"},
                             {"paymentDate", grnDemoTime(now.addDays(-6))},
                             {"grnId", "grn27"},
                             {"chequeNumber", ""},
                             {"transactionReference", "TRX-5521"},
                             {"notes", ""},
                             {"createdBy", grnDemoOwnerRef()}}};
  // Two payment numbers are used up above, so the next one handed out is "PAY-0003".
  d.nextPayment = 3;
  d.logs[QStringLiteral("grn28")] =
      QJsonArray{grnDemoLogEntry("PENDING_APPROVAL", grnDemoStoresClerk(), "Submitted for approval", now.addDays(-4)),
                 grnDemoLogEntry("REJECTED", grnDemoOwnerRef(), "Quantities do not match delivery invoice",
                                 now.addDays(-4).addSecs(3600))};
}

// Gives the position of the note, or -1. The position holds only while the caller keeps the
// store's mutex, since a deletion moves the notes behind it.
int grnDemoIndex(const QJsonArray& notes, const QString& id) {
  for (qsizetype i = 0; i < notes.size(); ++i) {
    if (notes.at(i).toObject().value("_id").toString() == id) return int(i);
  }
  return -1;
}

// The caller holds the store's mutex. An unknown id gives an empty object, which grnDemoPopulated
// takes as a sign to leave the plain id in place.
QJsonObject grnDemoLocation(const DemoStore& store, const QString& id) {
  for (const QJsonValue& v : store.locations) {
    const QJsonObject l = v.toObject();
    if (l.value("_id").toString() == id) {
      return QJsonObject{{"_id", id}, {"name", l.value("name")}, {"type", l.value("type")}};
    }
  }
  return {};
}

// The note with its supplier and location populated (called without the
// store's mutex, which the supplier hook and the location lookup take).
QJsonObject grnDemoPopulated(QJsonObject note, DemoStore& store) {
  // `note` is a copy, so the stored one keeps its plain ids. Without a supplier hook, or when it
  // returns an empty object, "vendorId" stays the plain id and the reply is still sent.
  const QJsonObject vendor = store.vendorById ? store.vendorById(note.value("vendorId").toString()) : QJsonObject{};
  if (!vendor.isEmpty()) {
    note.insert("vendorId", QJsonObject{{"_id", vendor.value("_id")},
                                        {"name", vendor.value("name")},
                                        {"contactPerson", vendor.value("contactPerson")},
                                        {"phone", vendor.value("phone")},
                                        {"address", vendor.value("address")},
                                        {"email", vendor.value("email")}});
  }
  QJsonObject location;
  {
    // The lock covers the lookup alone and is taken after the supplier hook has returned, so the
    // two do not overlap.
    std::scoped_lock lock(store.mutex);
    location = grnDemoLocation(store, note.value("locationId").toString());
  }
  if (!location.isEmpty()) note.insert("locationId", location);
  return note;
}

// The Sri Lanka calendar day of an instant the back end wrote.
QString grnDemoSriLankaDay(const QString& instant) {
  // Sri Lanka is 5 h 30 min ahead of UTC, which is 19800 seconds: 20:15 UTC on the 7th gives the
  // 8th. The year-first form lets callers compare days as plain text.
  return QDateTime::fromString(instant, Qt::ISODateWithMs).toUTC().addSecs(19800).date().toString("yyyy-MM-dd");
}

// A note has to pass each filter that is given; an empty parameter filters nothing. The note is in
// its stored form with a plain supplier id, so the supplier's name comes in separately for the
// search.
bool grnDemoMatches(const QJsonObject& note, const QString& supplierName, const RecordedRequest& r,
                    const QDateTime& now) {
  const QString q = r.param("search").trimmed();
  if (!q.isEmpty()) {
    // One hit is enough, in the supplier's name or one of the three text fields, whatever the
    // letter case.
    bool found = supplierName.contains(q, Qt::CaseInsensitive);
    for (const char* key : {"grnNumber", "supplierInvoiceNumber", "notes"}) {
      if (note.value(QLatin1String(key)).toString().contains(q, Qt::CaseInsensitive)) found = true;
    }
    if (!found) return false;
  }
  if (!r.param("status").isEmpty() && note.value("status").toString() != r.param("status")) return false;
  const QString payment = r.param("paymentStatus");
  // "OVERDUE" is not a stored payment status but is worked out at the time of the request from the
  // balance and due date. A note without a readable due date, or due exactly now, does not match.
  if (payment == QLatin1String("OVERDUE")) {
    const QDateTime due = QDateTime::fromString(note.value("dueDate").toString(), Qt::ISODateWithMs);
    if (note.value("balanceAmount").toDouble() <= kGrnPaidTolerance || !due.isValid() || due >= now) return false;
  } else if (!payment.isEmpty() && note.value("paymentStatus").toString() != payment) {
    return false;
  }
  if (!r.param("vendorId").isEmpty() && note.value("vendorId").toString() != r.param("vendorId")) return false;
  const QString day = grnDemoSriLankaDay(note.value("grnDate").toString());
  // Both ends are included: a note of the 8th matches from the 8th to the 8th. The parameters have
  // to be written as yyyy-MM-dd for the text comparison to hold.
  if (!r.param("dateFrom").isEmpty() && day < r.param("dateFrom")) return false;
  if (!r.param("dateTo").isEmpty() && day > r.param("dateTo")) return false;
  return true;
}

// The order "sortBy" asks: newest (by date, the default), oldest, the highest or
// lowest total, the highest balance.
void grnDemoSort(QList<QJsonObject>& notes, const QString& sortBy) {
  const auto number = [](const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toDouble(); };
  const auto date = [](const QJsonObject& o) { return o.value("grnDate").toString(); };
  // A stable sort keeps notes with equal keys in stored order, so the same request gives the same
  // pages. An unknown or empty "sortBy" falls through to newest first.
  std::stable_sort(notes.begin(), notes.end(), [&](const QJsonObject& a, const QJsonObject& b) {
    if (sortBy == QLatin1String("oldest")) return date(a) < date(b);
    if (sortBy == QLatin1String("total_desc")) return number(a, "totalAmount") > number(b, "totalAmount");
    if (sortBy == QLatin1String("total_asc")) return number(a, "totalAmount") < number(b, "totalAmount");
    if (sortBy == QLatin1String("balance_desc")) return number(a, "balanceAmount") > number(b, "balanceAmount");
    return date(a) > date(b);
  });
}

bool grnDemoMayApprove(const QJsonObject& caller) {
  // An empty caller stands for the demo owner throughout these routes, so it may approve.
  if (caller.isEmpty()) return true;  // the demo owner
  const QString role = caller.value("role").toString();
  // Either role is enough by itself; other users need the "approveGrn" permission set to true, and
  // a missing one reads as false.
  return role == QLatin1String("business_owner") || role == QLatin1String("admin") ||
         caller.value("permissions").toObject().value("approveGrn").toBool();
}

// The amounts, payment status and flag after a change of the total or the paid amount.
void grnDemoSettle(QJsonObject& note) {
  // Works out the dependent fields from "totalAmount" and "paidAmount", so those two have to be
  // set first. An overpaid note is held at a balance of 0: 5000 paid of 4500 leaves 0 and "PAID".
  // It changes the object passed in; storing it is up to the caller.
  const double total = note.value("totalAmount").toDouble();
  const double paid = note.value("paidAmount").toDouble();
  const double balance = std::max(0.0, total - paid);
  note.insert("balanceAmount", balance);
  note.insert("paymentStatus", grnDemoPaymentStatus(total, paid, balance));
  note.insert("isPaid", balance <= kGrnPaidTolerance && total > 0);
}

// A stored note from a create or update body: plain ids, the totals worked out.
QJsonObject grnDemoFromBody(QJsonObject note, const QJsonObject& body) {
  // The key list leaves out the id, the note number, the approval workflow and the drawer payout,
  // which other code here sets.
  note = withBodyValues(note, body,
                        {"vendorId", "locationId", "grnDate", "supplierInvoiceNumber", "supplierInvoiceDate", "status",
                         "items", "totalAmount", "paidAmount", "dueDate", "creditDays", "notes", "paymentMethod",
                         "cashSource", "bankAccountId", "chequeNumber", "chequeDate", "chequeStatus", "billDiscount"});
  // A client may send back the populated supplier or location it was given. Reducing it to the id
  // keeps stored notes uniform; the filters and grnsOfVendor compare "vendorId" as text and would
  // miss an object.
  for (const char* key : {"vendorId", "locationId"}) {
    const QJsonValue v = note.value(QLatin1String(key));
    if (v.isObject()) note.insert(QLatin1String(key), v.toObject().value("_id"));
  }
  // A total in the body is taken as given. Otherwise the lines are added up and the bill discount
  // taken off: lines of 700 and 300 with a discount of 50 give 950, and a discount above the lines
  // gives 0.
  if (!body.contains("totalAmount")) {
    double total = 0;
    for (const QJsonValue& line : note.value("items").toArray()) total += line.toObject().value("totalCost").toDouble();
    note.insert("totalAmount", std::max(0.0, total - note.value("billDiscount").toDouble()));
  }
  grnDemoSettle(note);
  return note;
}

// The number prefix of the note's location ("GRN" without one).
QString grnDemoPrefix(const DemoStore& store, const QString& locationId) {
  // Reads the locations, so the caller holds the store's mutex. An unknown location and one
  // without a prefix both end in "GRN".
  const int at = documentIndex(store.locations, locationId);
  const QString prefix = at < 0 ? QString() : store.locations.at(at).toObject().value("grnPrefix").toString();
  return prefix.isEmpty() ? QStringLiteral("GRN") : prefix;
}

// A received note's goods enter its location (the main branch without one):
// the quantities, and each serial as a unit in stock there.
void grnDemoReceive(DemoStore& store, const QJsonObject& note) {
  // Changes the store's stock, so the caller holds the mutex. It needs the note as grnDemoFromBody
  // leaves it, with the location as a plain id.
  QString location = note.value("locationId").toString();
  if (location.isEmpty()) location = kDemoMainBranch;
  for (const QJsonValue& v : note.value("items").toArray()) {
    const QJsonObject line = v.toObject();
    const QString product = line.value("productId").toString();
    store.stock.add(location, product, line.value("quantityReceived").toDouble());
    for (const QJsonValue& entry : line.value("serialNumbers").toArray()) {
      const QJsonArray serials = entry.toObject().value("serials").toArray();
      // An entry without serials adds no stock record; its goods are already counted in the
      // quantity above.
      if (serials.isEmpty()) continue;
      // Makes one record per entry of "serialNumbers", carrying that entry's whole list of
      // serials. "grnId" ties the record to the note it came in with.
      store.stock.serials.append(QJsonObject{{"_id", demoNewId()},
                                             {"productId", product},
                                             {"serialNumbers", serials},
                                             {"status", "IN_STOCK"},
                                             {"locationId", location},
                                             {"grnId", note.value("_id")}});
    }
  }
}

// The caller as the back end records it: the signed-in account, or the demo
// owner (called without the store's mutex).
QJsonObject grnDemoCaller(DemoStore& store, const RecordedRequest& r) {
  // An unset hook and an empty account both lead to the store's owner, the same reading
  // grnDemoMayApprove gives an empty caller.
  const QJsonObject caller = store.caller ? store.caller(r) : QJsonObject{};
  return grnDemoWho(caller.isEmpty() ? store.owner : caller);
}

// Stores a payment against the note (its number the next of the business) and
// settles the note; the payment as stored.
QJsonObject grnDemoAddPayment(GrnDemo& d, QJsonObject& note, const QJsonObject& body, const QJsonObject& who) {
  // The caller holds the store's mutex, has checked the amount, and stores the note afterwards;
  // this function changes the note passed in and the payment list. The list is stored at once, so
  // nothing that can still refuse the request should follow.
  const QString id = note.value("_id").toString();
  const double amount = body.value("amount").toDouble();
  QJsonObject payment{{"_id", demoNewId()},
                      {"paymentNumber", QStringLiteral("PAY-%1").arg(d.nextPayment++, 4, 10, QLatin1Char('0'))},
                      {"amount", amount},
                      {"paymentMethod", body.value("paymentMethod").toString("CASH")},
                      {"cashSource", body.value("cashSource").toString("SAFE")},
                      {"paymentDate", body.value("paymentDate").toString(demoNowText())},
                      {"grnId", id},
                      {"chequeNumber", body.value("chequeNumber").toString()},
                      {"transactionReference", body.value("transactionReference").toString()},
                      {"notes", body.value("notes").toString()},
                      {"createdBy", who}};
  // These two keys are left out when the body has no text for them, while the other texts are
  // stored as empty strings.
  for (const char* key : {"bankAccountId", "chequeDate"}) {
    if (body.value(QLatin1String(key)).isString()) payment.insert(QLatin1String(key), body.value(QLatin1String(key)));
  }
  // The first payment of a note creates its list.
  d.payments[id].append(payment);
  // Added to the running amount instead of summed from the list, because seeded notes can have a
  // paid amount without stored payments.
  note.insert("paidAmount", note.value("paidAmount").toDouble() + amount);
  grnDemoSettle(note);
  return payment;
}

// A note posted (approved, or submitted by one who may approve): the payout of
// a settlement other than credit becomes its first payment.
void grnDemoPost(GrnDemo& d, QJsonObject& note, const QJsonObject& who) {
  // Expects the settlement fields to be on the note already and the store's mutex to be held.
  // Status and approver are set before the payout is looked at, so a credit note is approved too.
  note.insert("status", "APPROVED");
  // Starts from the existing workflow, so who submitted the note and when is kept beside the
  // approver.
  QJsonObject workflow = note.value("approvalWorkflow").toObject();
  workflow.insert("approvedBy", who);
  workflow.insert("approvedAt", demoNowText());
  note.insert("approvalWorkflow", workflow);
  // The payout is capped at what is owed: 5000 handed over on a note of 4500 records a payment of
  // 4500. A note already settled gives 0 and so no payment.
  const double payout = std::min(note.value("drawerPayoutAmount").toDouble(), note.value("balanceAmount").toDouble());
  if (note.value("paymentMethod").toString() == QLatin1String("CREDIT") || payout <= 0) return;
  // Shaped like a request body so that grnDemoAddPayment can serve both paths. Without a
  // "paymentDate" the payment is dated now.
  QJsonObject body{{"amount", payout},
                   {"paymentMethod", note.value("paymentMethod")},
                   {"cashSource", note.value("cashSource")},
                   {"notes", "Initial payment at GRN entry"}};
  if (note.value("bankAccountId").isString()) body.insert("bankAccountId", note.value("bankAccountId"));
  grnDemoAddPayment(d, note, body, who);
}

int grnDemoPaymentIndex(const QJsonArray& payments, const QString& id) {
  for (qsizetype i = 0; i < payments.size(); ++i) {
    if (payments.at(i).toObject().value("_id").toString() == id) return int(i);
  }
  return -1;
}

// Runs `edit` on the stored note of the id under the store's lock and stores
// the note it leaves: the note as stored, or the refusal (404 for an unknown
// note, or edit's own).
using GrnDemoEdit = std::function<std::optional<ScriptedResponse>(QJsonObject& note)>;
// `edit` works on a copy, so a refusal leaves the stored note as it was. Changes it makes to the
// logs or payments are not undone, so it has to finish its checks before touching them. It runs
// with the mutex held and must not call the populating helpers, which lock it again.
std::variant<QJsonObject, ScriptedResponse> grnDemoEditNote(DemoStore& store, GrnDemo& d, const QString& id,
                                                            const GrnDemoEdit& edit) {
  std::scoped_lock lock(store.mutex);
  const int at = grnDemoIndex(d.notes, id);
  // Looks in the main notes alone; the notes kept for the supplier's account get a 404 and cannot
  // be changed by these routes.
  if (at < 0) return ScriptedResponse::message(404, QStringLiteral("GRN not found"));
  QJsonObject note = d.notes.at(at).toObject();
  if (std::optional<ScriptedResponse> refused = edit(note)) return *refused;
  d.notes.replace(at, note);
  return note;
}

// An amount of a payment that leaves `balance` and may be at most it (0.001 of slack).
std::optional<ScriptedResponse> grnDemoPaymentRefusal(double amount, double balance) {
  // Written as "not above 0" so that a value that is not a number is refused too. A missing amount
  // reads as 0 and ends here.
  if (!(amount > 0)) return ScriptedResponse::message(400, QStringLiteral("Enter a valid payment amount"));
  // With 100 owed, 100.0005 is accepted and 100.01 refused. grnDemoSettle brings the slight excess
  // back to a balance of 0.
  if (amount > balance + kGrnPaidTolerance) {
    return ScriptedResponse::message(400, QStringLiteral("Amount exceeds remaining balance"));
  }
  return std::nullopt;
}

}  // namespace

// The handlers keep a plain pointer to the store, so it must outlive the back end. The notes
// belong to the handlers and to the store's grnsOfVendor hook together and live as long as one of
// them does.
void installGrnRoutes(TestBackend& backend, DemoStore& store) {
  DemoStore* s = &store;
  auto data = std::make_shared<GrnDemo>();
  seedGrns(*data);
  const auto populate = [s](const QJsonObject& note) { return grnDemoPopulated(note, *s); };
  const auto supplierName = [s](const QString& id) {
    return s->vendorById ? s->vendorById(id).value("name").toString() : QString();
  };
  // Lets other code read a supplier's notes without knowing GrnDemo. It takes the mutex itself, so
  // it must be called without it, and returns stored notes with plain ids, the main list before
  // the supplier's own.
  store.grnsOfVendor = [s, data](const QString& vendorId) {
    std::scoped_lock lock(s->mutex);
    QJsonArray out;
    for (const QJsonArray* list : {&data->notes, &data->supplierNotes}) {
      for (const QJsonValue& v : *list) {
        if (v.toObject().value("vendorId").toString() == vendorId) out.append(v);
      }
    }
    return out;
  };

  backend.on("GET", "/api/v1/grns", [s, data, populate, supplierName](const RecordedRequest& r) {
    QList<QJsonObject> all;
    {
      // The whole list is copied out first, because filtering and populating call the supplier
      // hook, which must not run under this lock.
      std::scoped_lock lock(s->mutex);
      for (const QJsonValue& v : data->notes) all.append(v.toObject());
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<QJsonObject> found;
    double cost = 0;
    double paid = 0;
    double due = 0;
    for (const QJsonObject& note : all) {
      if (!grnDemoMatches(note, supplierName(note.value("vendorId").toString()), r, now)) continue;
      found.append(note);
      // Summed while filtering, before the page is cut, so the totals stay the same from page to
      // page.
      cost += note.value("totalAmount").toDouble();
      paid += note.value("paidAmount").toDouble();
      due += note.value("balanceAmount").toDouble();
    }
    grnDemoSort(found, r.param("sortBy"));
    // A missing, unreadable or negative page becomes 1, and a limit that is not above 0 becomes
    // 20.
    const int page = std::max(1, r.param("page").toInt());
    const int limit = r.param("limit").toInt() > 0 ? r.param("limit").toInt() : 20;
    QJsonArray docs;
    // With 30 notes and a limit of 20, page 2 runs over positions 20 to 29. The products are
    // formed in the wider type so that a huge page number does not overflow int; a page past the
    // end gives an empty list.
    for (qsizetype i = qsizetype(page - 1) * limit; i < found.size() && i < qsizetype(page) * limit; ++i) {
      docs.append(populate(found.at(i)));
    }
    const int count = int(found.size());
    // Pages are rounded up: (30 + 19) / 20 is 2. An empty result still reports one page.
    return ScriptedResponse::data(QJsonObject{{"docs", docs},
                                              {"totalDocs", count},
                                              {"page", page},
                                              {"totalPages", std::max(1, (count + limit - 1) / limit)},
                                              {"totalCost", cost},
                                              {"totalPaid", paid},
                                              {"totalDue", due}});
  });

  backend.on("GET", "/api/v1/grns/:id", [s, data, populate](const RecordedRequest& r) {
    const QString id = QString::fromStdString(r.pathParams.at("id"));
    QJsonObject note;
    {
      std::scoped_lock lock(s->mutex);
      const int at = grnDemoIndex(data->notes, id);
      // The supplier's extra notes can be opened by id although the list leaves them out. The main
      // list wins if both had the id.
      const int supplierAt = grnDemoIndex(data->supplierNotes, id);
      if (at < 0 && supplierAt < 0) return ScriptedResponse::message(404, QStringLiteral("GRN not found"));
      note = at >= 0 ? data->notes.at(at).toObject() : data->supplierNotes.at(supplierAt).toObject();
    }
    return ScriptedResponse::data(populate(note));
  });

  backend.on("POST", "/api/v1/grns", [s, data, populate](const RecordedRequest& r) {
    const QJsonObject body = r.json().toObject();
    // A populated supplier is an object, and toString gives an empty text for it, so it needs the
    // second test to be let through.
    if (body.value("vendorId").toString().isEmpty() && !body.value("vendorId").isObject()) {
      return ScriptedResponse::message(400, QStringLiteral("Supplier is required"));
    }
    QJsonObject note;
    {
      std::scoped_lock lock(s->mutex);
      // Taken after the supplier check, so a refused request uses up no number, and under the
      // lock, so two requests cannot get the same one.
      const int n = data->nextNumber++;
      const QString prefix = grnDemoPrefix(*s, body.value("locationId").toString());
      // Defaults for what the body may leave out; without a status the note is a draft. Number 31
      // gives the id "grn31" and, with the usual prefix, "GRN-0031".
      note = QJsonObject{{"_id", QStringLiteral("grn%1").arg(n)},
                         {"grnNumber", QStringLiteral("%1-%2").arg(prefix).arg(n, 4, 10, QLatin1Char('0'))},
                         {"status", "DRAFT"},
                         {"grnDate", demoNowText()},
                         {"paidAmount", 0},
                         {"cashSource", "SAFE"},
                         {"drawerPayoutAmount", 0}};
      note = grnDemoFromBody(note, body);
      // Has to follow the merge, which settles the status, the plain location id and the lines. A
      // note created in another status moves no stock here.
      if (note.value("status").toString() == QLatin1String("RECEIVED")) grnDemoReceive(*s, note);
      data->notes.append(note);
    }
    // Populated outside the block above, once the mutex is free again.
    return ScriptedResponse::json(201, QJsonObject{{"success", true}, {"data", populate(note)}});
  });

  backend.on("PUT", "/api/v1/grns/:id", [s, data, populate](const RecordedRequest& r) {
    const QString id = QString::fromStdString(r.pathParams.at("id"));
    QJsonObject note;
    {
      std::scoped_lock lock(s->mutex);
      const int at = grnDemoIndex(data->notes, id);
      if (at < 0) return ScriptedResponse::message(404, QStringLiteral("GRN not found"));
      note = grnDemoFromBody(data->notes.at(at).toObject(), r.json().toObject());
      // Put back at the same position, which keeps the stored order that breaks ties in the sort.
      data->notes.replace(at, note);
    }
    return ScriptedResponse::data(populate(note));
  });

  backend.on("DELETE", "/api/v1/grns/:id", [s, data](const RecordedRequest& r) {
    const QString id = QString::fromStdString(r.pathParams.at("id"));
    std::scoped_lock lock(s->mutex);
    const int at = grnDemoIndex(data->notes, id);
    if (at < 0) return ScriptedResponse::message(404, QStringLiteral("GRN not found"));
    data->notes.removeAt(at);
    // The log and payments are keyed by the note's id and go with it; otherwise they would stay in
    // the maps with no note to reach them by.
    data->logs.erase(id);
    data->payments.erase(id);
    return ScriptedResponse::json(200, QJsonObject{{"success", true}, {"message", "GRN deleted"}});
  });

  // After ":id": the literal path is matched first.
  backend.on("GET", "/api/v1/grns/pending-approvals", [s, data, populate](const RecordedRequest& r) {
    QList<QJsonObject> pending;
    {
      std::scoped_lock lock(s->mutex);
      for (const QJsonValue& v : data->notes) {
        if (v.toObject().value("status").toString() == QLatin1String("PENDING_APPROVAL")) pending.append(v.toObject());
      }
    }
    // An empty order means newest first.
    grnDemoSort(pending, QString());
    const int page = std::max(1, r.param("page").toInt());
    const int limit = r.param("limit").toInt() > 0 ? r.param("limit").toInt() : 20;
    QJsonArray docs;
    for (qsizetype i = qsizetype(page - 1) * limit; i < pending.size() && i < qsizetype(page) * limit; ++i) {
      docs.append(populate(pending.at(i)));
    }
    // The shape differs from the list route: "data" is the array itself, and the count and paging
    // sit beside it under "pagination".
    return ScriptedResponse::json(
        200,
        QJsonObject{{"success", true},
                    {"data", docs},
                    {"pagination", QJsonObject{{"total", int(pending.size())}, {"page", page}, {"limit", limit}}}});
  });

  // Approve and reject: approvers only, a note waiting for approval only; each
  // adds to the note's log.
  const auto decide = [s, data, populate](const RecordedRequest& r, bool approve) {
    const QString id = QString::fromStdString(r.pathParams.at("id"));
    // The account is looked up before the mutex is taken. Permission is checked ahead of the note,
    // so a user who may not approve gets 403 even for an unknown id.
    const QJsonObject caller = s->caller ? s->caller(r) : QJsonObject{};
    if (!grnDemoMayApprove(caller)) {
      return ScriptedResponse::message(403, QStringLiteral("You do not have permission to approve GRNs"));
    }
    const QJsonObject body = r.json().toObject();
    QJsonObject note;
    {
      std::scoped_lock lock(s->mutex);
      const int at = grnDemoIndex(data->notes, id);
      if (at < 0) return ScriptedResponse::message(404, QStringLiteral("GRN not found"));
      note = data->notes.at(at).toObject();
      // Checked under the same lock as the change, so of two decisions on one note the second
      // finds it already decided and gets the 400.
      if (note.value("status").toString() != QLatin1String("PENDING_APPROVAL")) {
        return ScriptedResponse::message(400, QStringLiteral("GRN is not pending approval"));
      }
      const QJsonObject who = grnDemoWho(caller.isEmpty() ? s->owner : caller);
      QString logNote;
      if (approve) {
        // May add a payment and settle the copy as well as approve it; the replace below stores
        // all of that at once.
        grnDemoPost(*data, note, who);
        logNote = body.value("notes").toString();
      } else {
        // Rejection keeps the submitter in the workflow, adds the reason and leaves the amounts
        // alone. The note may then be submitted again.
        QJsonObject workflow = note.value("approvalWorkflow").toObject();
        note.insert("status", "REJECTED");
        workflow.insert("rejectionNote", body.value("rejectionNote").toString());
        note.insert("approvalWorkflow", workflow);
        logNote = body.value("rejectionNote").toString();
      }
      data->notes.replace(at, note);
      // The status is read from the edited note, so this one line logs "APPROVED" or "REJECTED" as
      // it applies.
      data->logs[id].append(
          grnDemoLogEntry(note.value("status").toString(), who, logNote, QDateTime::currentDateTimeUtc()));
    }
    return ScriptedResponse::json(
        200, QJsonObject{
                 {"success", true}, {"message", approve ? "GRN approved" : "GRN rejected"}, {"data", populate(note)}});
  };
  backend.on("PUT", "/api/v1/grns/:id/approve", [decide](const RecordedRequest& r) { return decide(r, true); });
  backend.on("PUT", "/api/v1/grns/:id/reject", [decide](const RecordedRequest& r) { return decide(r, false); });

  backend.on("GET", "/api/v1/grns/:id/approval-log", [s, data](const RecordedRequest& r) {
    const QString id = QString::fromStdString(r.pathParams.at("id"));
    std::scoped_lock lock(s->mutex);
    // Tells an unknown note, a 404, from a known one without entries, which gets an empty array.
    if (grnDemoIndex(data->notes, id) < 0) return ScriptedResponse::message(404, QStringLiteral("GRN not found"));
    const auto it = data->logs.find(id);
    return ScriptedResponse::data(it == data->logs.end() ? QJsonArray{} : it->second);
  });

  // Submission with its settlement: a user who may approve posts the note at
  // once, anyone else queues it for approval.
  backend.on("PUT", "/api/v1/grns/:id/submit", [s, data, populate](const RecordedRequest& r) {
    const QString id = QString::fromStdString(r.pathParams.at("id"));
    // Looked up once and before the lock; the same account decides both the name on record and
    // whether the note is posted directly.
    const QJsonObject caller = s->caller ? s->caller(r) : QJsonObject{};
    const QJsonObject who = grnDemoWho(caller.isEmpty() ? s->owner : caller);
    const bool posts = grnDemoMayApprove(caller);
    const QJsonObject body = r.json().toObject();
    const auto edited = grnDemoEditNote(*s, *data, id, [&](QJsonObject& note) -> std::optional<ScriptedResponse> {
      const QString status = note.value("status").toString();
      // A rejected note may be submitted again after correction. Other statuses are refused before
      // anything is changed, so the log gets no stray entry.
      if (status != QLatin1String("DRAFT") && status != QLatin1String("REJECTED")) {
        return ScriptedResponse::message(400, QStringLiteral("Only draft or rejected GRNs can be submitted"));
      }
      // Without a method the note goes on credit, and grnDemoPost then records no payment whatever
      // the payout.
      note.insert("paymentMethod", body.value("paymentMethod").toString("CREDIT"));
      note.insert("cashSource", body.value("cashSource").toString("SAFE"));
      if (body.value("bankAccountId").isString()) {
        note.insert("bankAccountId", body.value("bankAccountId"));
      } else {
        // A rejected note may still hold the account of its earlier settlement; dropping it keeps
        // it off the new payment.
        note.remove("bankAccountId");
      }
      note.insert("drawerPayoutAmount", body.value("drawerPayoutAmount").toDouble());
      QJsonObject workflow = note.value("approvalWorkflow").toObject();
      workflow.insert("submittedBy", who);
      workflow.insert("submittedAt", demoNowText());
      // The reason for an earlier rejection leaves the workflow, but the rejection itself stays in
      // the log.
      workflow.remove("rejectionNote");
      note.insert("approvalWorkflow", workflow);
      const QString notes = body.value("notes").toString();
      const QDateTime now = QDateTime::currentDateTimeUtc();
      // Written for a direct posting too, so that log shows the submission and then the approval,
      // both with the same time.
      data->logs[id].append(grnDemoLogEntry("PENDING_APPROVAL", who,
                                            notes.isEmpty() ? QStringLiteral("Submitted for approval") : notes, now));
      if (posts) {
        // Comes after the settlement fields are set, because grnDemoPost reads the method, the
        // payout and the account from the note.
        grnDemoPost(*data, note, who);
        data->logs[id].append(grnDemoLogEntry("APPROVED", who, QStringLiteral("Submitted and finalized"), now));
      } else {
        note.insert("status", "PENDING_APPROVAL");
      }
      return std::nullopt;
    });
    if (const auto* refused = std::get_if<ScriptedResponse>(&edited)) return *refused;
    return ScriptedResponse::json(200,
                                  QJsonObject{{"success", true}, {"data", populate(std::get<QJsonObject>(edited))}});
  });

  backend.on("PUT", "/api/v1/grns/:id/notes", [s, data, populate](const RecordedRequest& r) {
    const QString text = r.json().toObject().value("notes").toString();
    const auto edited = grnDemoEditNote(*s, *data, QString::fromStdString(r.pathParams.at("id")),
                                        [&text](QJsonObject& note) -> std::optional<ScriptedResponse> {
                                          // Works in any status and touches no amounts. A body
                                          // without "notes" clears the text.
                                          note.insert("notes", text);
                                          return std::nullopt;
                                        });
    if (const auto* refused = std::get_if<ScriptedResponse>(&edited)) return *refused;
    return ScriptedResponse::data(populate(std::get<QJsonObject>(edited)));
  });

  backend.on("GET", "/api/v1/grns/:id/payments", [s, data](const RecordedRequest& r) {
    const QString id = QString::fromStdString(r.pathParams.at("id"));
    std::scoped_lock lock(s->mutex);
    if (grnDemoIndex(data->notes, id) < 0) return ScriptedResponse::message(404, QStringLiteral("GRN not found"));
    const auto it = data->payments.find(id);
    return ScriptedResponse::data(it == data->payments.end() ? QJsonArray{} : it->second);
  });

  backend.on("POST", "/api/v1/grns/:id/payments", [s, data, populate](const RecordedRequest& r) {
    // Resolved before grnDemoEditNote takes the mutex, as the caller hook must not run under it.
    const QJsonObject who = grnDemoCaller(*s, r);
    const QJsonObject body = r.json().toObject();
    QJsonObject payment;
    const auto edited =
        grnDemoEditNote(*s, *data, QString::fromStdString(r.pathParams.at("id")),
                        [&](QJsonObject& note) -> std::optional<ScriptedResponse> {
                          // Read inside the edit, so the check and the payment see the same
                          // balance and two requests cannot both spend it.
                          const double balance = note.value("balanceAmount").toDouble();
                          if (auto refused = grnDemoPaymentRefusal(body.value("amount").toDouble(), balance)) {
                            return refused;
                          }
                          // Handed out through the captured variable, which holds a payment only
                          // once the edit has been accepted; a refusal returns before it is read.
                          payment = grnDemoAddPayment(*data, note, body, who);
                          return std::nullopt;
                        });
    if (const auto* refused = std::get_if<ScriptedResponse>(&edited)) return *refused;
    return ScriptedResponse::json(
        201,
        QJsonObject{{"success", true},
                    {"data", QJsonObject{{"payment", payment}, {"grn", populate(std::get<QJsonObject>(edited))}}}});
  });

  // A change within what remains plus the payment itself; voiding gives the
  // amount back to what remains due.
  const auto changePayment = [s, data](const RecordedRequest& r, bool voiding, QJsonObject& payment) {
    const QString id = QString::fromStdString(r.pathParams.at("id"));
    const QString paymentId = QString::fromStdString(r.pathParams.at("paymentId"));
    const QJsonObject body = r.json().toObject();
    return grnDemoEditNote(*s, *data, id, [&](QJsonObject& note) -> std::optional<ScriptedResponse> {
      // A reference into the map, so removals and replacements below take effect at once,
      // independently of the note's copy. Both refusals come before the first of them.
      QJsonArray& payments = data->payments[id];
      const int p = grnDemoPaymentIndex(payments, paymentId);
      if (p < 0) return ScriptedResponse::message(404, QStringLiteral("Payment not found"));
      payment = payments.at(p).toObject();
      const double was = payment.value("amount").toDouble();
      // An update without an amount keeps the old one; voiding counts as a change to 0.
      const double amount = voiding ? 0 : body.value("amount").toDouble(was);
      if (voiding) {
        payments.removeAt(p);
      } else {
        // The old amount is free to be spent again. With 6000 owed and a payment of 1500, the new
        // amount may go up to 7500.
        if (auto refused = grnDemoPaymentRefusal(amount, note.value("balanceAmount").toDouble() + was)) return refused;
        payment = withBodyValues(payment, body,
                                 {"amount", "paymentMethod", "cashSource", "bankAccountId", "paymentDate",
                                  "chequeNumber", "chequeDate", "transactionReference", "notes"});
        // The body has to repeat these two to keep them; leaving one out removes it, for instance
        // when a bank transfer is changed to cash.
        if (!body.contains("bankAccountId")) payment.remove("bankAccountId");
        if (!body.contains("chequeDate")) payment.remove("chequeDate");
        payments.replace(p, payment);
      }
      // Moves the running amount by the difference. With 4000 paid, changing 1500 to 2000 gives
      // 4500, and voiding the 1500 gives 2500. The lower bound stops a paid amount that was edited
      // down separately from going below 0.
      note.insert("paidAmount", std::max(0.0, note.value("paidAmount").toDouble() - was + amount));
      grnDemoSettle(note);
      return std::nullopt;
    });
  };
  backend.on("PUT", "/api/v1/grns/:id/payments/:paymentId", [changePayment, populate](const RecordedRequest& r) {
    QJsonObject payment;
    const auto edited = changePayment(r, false, payment);
    if (const auto* refused = std::get_if<ScriptedResponse>(&edited)) return *refused;
    return ScriptedResponse::data(QJsonObject{{"payment", payment}, {"grn", populate(std::get<QJsonObject>(edited))}});
  });
  backend.on("DELETE", "/api/v1/grns/:id/payments/:paymentId", [changePayment, populate](const RecordedRequest& r) {
    // Filled by changePayment with the voided payment but not part of this reply, which returns
    // the settled note directly under "data".
    QJsonObject payment;
    const auto edited = changePayment(r, true, payment);
    if (const auto* refused = std::get_if<ScriptedResponse>(&edited)) return *refused;
    return ScriptedResponse::json(
        200, QJsonObject{
                 {"success", true}, {"message", "Payment voided"}, {"data", populate(std::get<QJsonObject>(edited))}});
  });
}
