// The demo back end's repair jobs: thirty seeded, "REP-0001" to "REP-0030"
// (newest last), every status the job list's chips offer plus "delivered",
// "completed" and "waiting_for_parts", every payment state, three of "Nimal
// Perera" (cust-demo-1), two walk-in jobs, four at "Kandy Workshop" (sent there
// or received there, their locations populated), one job of three devices, and
// parts with their catalogue items populated ("Screen Protector", "Phone Repair
// Labour"). The paged list with every filter (search over the number and the
// client's name, one or more statuses, payment status or "deactivated", dates as
// Sri Lanka days, customer, catalogue item) and both sorts; one job, create
// (numbered from "REP-0031", its totals worked out as the intake does), update,
// deactivate, the audit log and share links; the job and device status, the
// balance collection, refunds and the inspection-fee refund, each adding an
// entry naming the user to the audit log. REP-0020 is Nimal Perera's job of
// two devices (an iPhone with its screen part, a tablet) and a job-wide
// glass, 1,000 paid; REP-0009 is billed in USD at 300. Kandy Workshop's queue:
// REP-0011 and REP-0021 on their way (REP-0021's Surface Pro with
// an "in_transit" custody record by "Prompt Express", waybill "PR-994821", with
// its charger), REP-0015 and REP-0024 on the bench (REP-0024's iMac with
// "TechFix Labs"), REP-0023 repaired there with no hand-over branch and REP-0022
// ready for pickup at the Main Branch. Custody records are listed per device and
// received one by one; the workshop's receipt of a whole job and its dispatch to
// the hand-over branch change the job's status. It also seeds the business's
// repair presets.

#include "demo_store.h"
#include "support/test_backend.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Answers the repair endpoints from in-memory jobs, an audit log per job and a list of custody
// records for devices on the move. Installation seeds the data, then registers the handlers, which
// share it through shared pointers and guard it with the store's mutex. A change takes a copy of
// the job, edits it, works out the totals again where amounts may have moved, puts the job back
// and logs an entry under the same lock. Customer, branches and catalogue items are filled in
// afterwards on the reply's copy, so stored jobs keep bare ids for filters and lookups to compare.
// Most single-job edits go through one shared wrapper and supply only their own rule.
struct RepairData {
  QJsonArray jobs;  // oldest first; "customerId" as the id text
  // Jobs sent out to "TechFix Labs", seen only on its supplier account: the
  // repair lists keep their seeds.
  QJsonArray partnerJobs;
  // Keyed by job id, oldest entry first; the history route reverses it. The partner jobs have no
  // log here.
  QHash<QString, QJsonArray> history;
  // The number for the next created job, 31 once the thirty seeds are in; stepped under the
  // store's mutex.
  int nextNumber = 1;
};

// At least four digits: 31 gives "REP-0031", and a number above 9999 is written in full.
QString repairNumberText(int n) { return QString("REP-%1").arg(n, 4, 10, QLatin1Char('0')); }

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const QJsonObject& repairMainBranch() {
  static const QJsonObject b{{"_id", kDemoMainBranch}, {"name", "Main Branch"}};
  return b;
}

const QJsonObject& repairWorkshop() {
  static const QJsonObject w{{"_id", kDemoWorkshop}, {"name", "Kandy Workshop"}};
  return w;
}

// A catalogue item as the product routes hold it, populated into a part.
QJsonObject repairCatalogueItem(const QString& id) {
  // Knows just the items the seeded parts use. For another id the result is an empty object, which
  // the caller takes as a sign to leave the id as it is.
  if (id == QLatin1String("prd16")) {
    return QJsonObject{{"_id", "prd16"}, {"name", "Screen Protector"}, {"price", 900}, {"type", "product"}};
  }
  if (id == QLatin1String("prd-rep-screen")) {
    return QJsonObject{{"_id", id}, {"name", "Screen Assembly"}, {"price", 2500}, {"type", "product"}};
  }
  if (id == QLatin1String("prd-rep-glass")) {
    return QJsonObject{{"_id", id}, {"name", "Tempered Glass"}, {"price", 500}, {"type", "product"}};
  }
  if (id == QLatin1String("prd17")) {
    return QJsonObject{{"_id", "prd17"}, {"name", "Phone Repair Labour"}, {"price", 2500}, {"type", "service"}};
  }
  return {};
}

// The totals of a job as the intake works them out: the devices' costs and the
// job-level parts, tax on that, less the discount, plus the inspection charge;
// the balance is what is left of that after the payments.
QJsonObject repairWithTotals(QJsonObject job) {
  // Worked through with REP-0012: the device costs 3,500 and a job-level labour part 2,500, so
  // subtotal and grand total are 6,000; the inspection charge of 500 makes the gross 6,500.
  // Missing numbers count as 0. The job comes in by value, so the caller's copy changes only if
  // the result is assigned back.
  double subtotal = 0;
  for (const QJsonValue& v : job.value("items").toArray()) subtotal += v.toObject().value("cost").toDouble();
  for (const QJsonValue& v : job.value("usedItems").toArray()) {
    const QJsonObject part = v.toObject();
    // A part tied to a device is skipped because the device's cost already includes it. In
    // REP-0020 the 2,500 screen is inside the iPhone's 4,000; only the 500 glass, tied to no
    // device, is added: 4,000 + 1,500 + 500 = 6,000.
    if (part.value("repairItemId").toString().isEmpty()) {
      // A part without a quantity counts as one piece.
      subtotal += part.value("quantity").toDouble(1) * part.value("unitPrice").toDouble();
    }
  }
  // The tax rate is a percentage of the subtotal before the discount, and the discount is taken
  // off as an amount.
  const double tax = subtotal * job.value("taxRate").toDouble() / 100;
  const double grand = subtotal + tax - job.value("discount").toDouble();
  // A refunded inspection charge is no longer billed.
  const double inspection =
      job.value("inspectionChargeRefunded").toBool() ? 0 : job.value("inspectionCharge").toDouble();
  // The inspection charge stays out of "grandTotal" and is neither taxed nor discounted; payments
  // are measured against this gross figure.
  const double gross = grand + inspection;
  const double paid = job.value("paidAmount").toDouble();
  job.insert("subtotal", subtotal);
  job.insert("tax", tax);
  job.insert("grandTotal", grand);
  job.insert("grossBillable", gross);
  // Turns negative when more was paid than is now billed, for example after a device's cost is
  // lowered.
  job.insert("balanceAmount", gross - paid);
  // A payment status already on the job is kept. Callers that want it derived afresh must remove
  // the key first, as the update route and `change` do. With 6,000 billed, 1,000 paid gives
  // "partial" and 6,000 "paid"; a job that bills nothing counts as "paid", since 0 is not less
  // than 0.
  if (!job.contains("paymentStatus"))
    job.insert("paymentStatus", paid >= gross ? "paid" : paid > 0 ? "partial" : "unpaid");
  return job;
}

// Without a user, or with an empty one, the entry names the demo owner.
QJsonObject repairHistoryEntry(const QJsonObject& job, const QString& action, const QString& details,
                               const QJsonObject& user = {}) {
  // Shared by all jobs, so entry ids stay distinct within one log too. The routes step it under
  // the store's mutex.
  static int serial = 0;
  // Only the id and full name are taken from the user record, so its other fields do not end up in
  // the log.
  const QJsonObject by = user.isEmpty() ? QJsonObject{{"_id", "64a000000000000000000001"}, {"fullName", "Demo Owner"}}
                                        : QJsonObject{{"_id", user.value("_id")}, {"fullName", user.value("fullName")}};
  return QJsonObject{{"_id", QString("rhist-%1-%2").arg(job.value("_id").toString()).arg(++serial)},
                     {"userId", by},
                     {"action", action},
                     {"details", details},
                     {"createdAt", demoNowText()}};
}

// One part line of a seeded job: 1 × the price, tied to the device when one is named.
QJsonObject repairSeedPart(const QString& id, const char* product, double price, const QString& device = {}) {
  QJsonObject part{{"_id", id},
                   {"productId", product},
                   {"quantity", 1},
                   {"unitPrice", price},
                   {"discount", 0},
                   {"discountType", "percentage"},
                   {"serialNumbers", QJsonArray{}}};
  // Leaving the key out is what makes a part job-level: the totals then add its price themselves.
  if (!device.isEmpty()) part.insert("repairItemId", device);
  return part;
}

QJsonObject repairDevice(const QString& jobId, int n, const char* name, const char* issue, double cost,
                         const char* status) {
  // The id joins job and position, such as "rep-demo-24-d1"; seeded parts and custody records
  // refer to devices by exactly this form. The serial number uses the last two characters of the
  // job id, here "SN-24-1".
  return QJsonObject{
      {"_id", QString("%1-d%2").arg(jobId).arg(n)},
      {"itemName", name},
      {"deviceType", "Smartphone"},
      {"serialNumber", QString("SN-%1-%2").arg(jobId.right(2)).arg(n)},
      {"issueDescription", issue},
      {"condition", "Scratched"},
      {"status", status},
      {"cost", cost},
      {"accessories", QJsonArray{"Charger"}},
      {"includedAccessories", QJsonArray{QJsonObject{{"type", "Charger"}, {"condition", "Used - Good"}}}}};
}

// Four of the seeded jobs again, sent out to "TechFix Labs": one sent (the
// status in lower case), one repaired and paid, one never sent ("NONE"), one
// whose used part carries "PART-SN-9", and one without a customer.
void routesRepairsPartnerSeed(RepairData& d) {
  struct Sent {
    const char* status;
    const char* payment;
    double cost;
  };
  // Row i is laid over seeded job i. The values differ in letter case, so whoever reads these jobs
  // meets both "unpaid" and "PAID".
  const Sent sent[] = {{"sent_for_repair", "unpaid", 4500},
                       {"REPAIRED", "PAID", 2800},
                       {"NONE", "unpaid", 0},
                       {"RETURNED_TO_STORE", "unpaid", 1500}};
  // Copies jobs that must already be there, so this runs after the main seeding; with fewer than
  // four jobs it copies what it finds.
  for (int i = 0; i < 4 && i < d.jobs.size(); ++i) {
    QJsonObject job = d.jobs.at(i).toObject();
    // A new id and number keep the copy apart from its original, which stays in the normal list
    // unchanged.
    job.insert("_id", QStringLiteral("rep-tf-%1").arg(i + 1));
    job.insert("repairNumber", QStringLiteral("REP-TF-%1").arg(i + 1, 3, 10, QLatin1Char('0')));
    job.insert("isOutsourced", true);
    job.insert("outsourcedTo", "vend-techfix");
    job.insert("outsourceStatus", QString::fromLatin1(sent[i].status));
    job.insert("outsourcePaymentStatus", QString::fromLatin1(sent[i].payment));
    job.insert("outsourceCost", sent[i].cost);
    job.insert("outsourceTrackingNumber", QStringLiteral("TF-TRK-%1").arg(100 + i));
    // Null instead of an id is how a job without a customer is stored.
    if (i == 2) job.insert("customerId", QJsonValue());
    if (i == 3) {
      // Replaces the copied job's parts with the one that carries the serial number.
      job.insert("usedItems", QJsonArray{QJsonObject{{"_id", "rep-tf-4-u1"},
                                                     {"productId", "prd17"},
                                                     {"quantity", 1},
                                                     {"unitPrice", 1500},
                                                     {"discount", 0},
                                                     {"discountType", "percentage"},
                                                     {"serialNumbers", QJsonArray{"PART-SN-9"}}}});
    }
    // Kept out of the normal list: the id-based routes search that list alone, so they answer 404
    // for these copies.
    d.partnerJobs.append(job);
  }
}

// A job sent out whole to the demo partner.
void routesRepairsWholeOutsourceSeed(RepairData& d) {
  const int i = documentIndex(d.jobs, QStringLiteral("rep-demo-15"));
  // Without the job there is nothing to mark, so this too has to run after the main seeding.
  if (i < 0) return;
  QJsonObject job = d.jobs.at(i).toObject();
  job.insert("isOutsourced", true);
  job.insert("outsourcedTo", "vend-returns");
  job.insert("outsourceStatus", "SENT_FOR_REPAIR");
  job.insert("outsourceCost", 3500);
  job.insert("outsourcePaymentStatus", "unpaid");
  job.insert("outsourceTrackingNumber", "TF-WHOLE-15");
  // A fixed moment, unlike the other seeded dates, which count back from now. 19:30 UTC is already
  // 01:00 of the next day in Sri Lanka.
  job.insert("sentToOutsourceDate", "2026-03-01T19:30:00.000Z");
  d.jobs.replace(i, job);
}

// A row's position gives the job its number, and several jobs get special treatment by number
// below (9, 20, 22, 23, 24 and the last). Moving or inserting a row would attach those cases to
// the wrong jobs.
void routesRepairsSeed(RepairData& d) {
  struct Seed {
    const char* customer;  // empty: walk-in
    const char* status;
    const char* payment;
    const char* device;
    const char* issue;
    double cost;
  };
  // Oldest first: REP-0001 ... REP-0030.
  const Seed seeds[] = {
      {"cust-demo-3", "delivered", "paid", "Galaxy S21", "Battery drains fast", 8500},
      {"cust-demo-4", "completed", "paid", "Dell Inspiron 15", "Keyboard not working", 12000},
      {"", "cancelled", "unpaid", "Nokia 3310", "Will not power on", 1500},
      {"cust-demo-5", "returned", "partial", "iPad Air", "Charging port loose", 6500},
      {"cust-demo-1", "delivered", "paid", "iPhone 11", "Cracked back glass", 9000},
      {"cust-demo-6", "repaired", "paid", "HP Pavilion", "Fan noise", 4500},
      {"cust-demo-7", "ready_for_pickup", "partial", "Redmi Note 10", "Camera blurry", 5200},
      {"cust-demo-8", "waiting_for_parts", "unpaid", "MacBook Air", "Screen flicker", 45000},
      {"cust-demo-9", "in_progress", "partial", "Pixel 6", "No signal", 7000},
      {"cust-demo-2", "diagnosing", "unpaid", "Lenovo ThinkPad", "Boot loop", 3000},
      {"cust-demo-10", "sent_to_workshop", "partial", "Galaxy Tab S7", "Touch not responding", 11000},
      {"cust-demo-3", "received", "unpaid", "Huawei P30", "Speaker crackle", 3500},
      {"", "repaired", "paid", "Sony Headphones", "Left side silent", 2800},
      {"cust-demo-4", "in_progress", "unpaid", "Asus ROG", "Overheating", 15000},
      {"cust-demo-5", "workshop_received", "partial", "iPhone 13", "Face ID failure", 18000},
      {"cust-demo-6", "received", "unpaid", "Vivo Y20", "Water damage", 6000},
      {"cust-demo-7", "returned", "paid", "Oppo A74", "Software update", 2000},
      {"cust-demo-8", "diagnosing", "unpaid", "Acer Aspire", "Hinge broken", 5500},
      {"cust-demo-9", "cancelled", "unpaid", "Galaxy A52", "Screen dead", 0},
      {"cust-demo-1", "in_progress", "partial", "Apple Watch", "Strap lug broken", 4000},
      {"cust-demo-2", "sent_to_workshop", "unpaid", "Surface Pro", "Pen not pairing", 9500},
      {"cust-demo-10", "ready_for_pickup", "paid", "OnePlus 9", "Battery swelling", 7500},
      {"cust-demo-3", "repaired", "partial", "Kindle", "Frozen screen", 3200},
      {"cust-demo-4", "workshop_received", "unpaid", "iMac", "No display", 28000},
      {"cust-demo-5", "received", "partial", "Galaxy Watch", "Will not charge", 2500},
      {"cust-demo-6", "diagnosing", "unpaid", "Xperia 5", "Mic not working", 4200},
      {"cust-demo-7", "waiting_for_parts", "partial", "iPhone XR", "Back camera", 8800},
      {"cust-demo-8", "in_progress", "paid", "Realme 8", "Charging slow", 3000},
      {"cust-demo-9", "received", "unpaid", "Canon EOS", "Lens error", 12500},
      {"cust-demo-1", "received", "partial", "iPhone 12", "Screen cracked\nno touch", 0},
  };
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const int count = static_cast<int>(std::size(seeds));
  for (int i = 0; i < count; ++i) {
    const Seed& s = seeds[i];
    const int n = i + 1;
    const QString id = QString("rep-demo-%1").arg(n, 2, 10, QLatin1Char('0'));
    // Jobs lie 36 hours apart and the newest is ten minutes old. REP-0029 is 36 hours and ten
    // minutes old; REP-0001 is 29 steps back, about 43 and a half days.
    const QDateTime created = now.addSecs(-qint64(count - n) * 36 * 3600 - 600);
    QJsonArray items;
    QJsonArray parts;
    const QString status = QString::fromLatin1(s.status);
    // The last job takes its devices from here; device, issue and cost in its seed row are not
    // used.
    if (n == count) {
      // The newest job: three devices, the first with its parts.
      items.append(repairDevice(id, 1, "iPhone 12", "Screen cracked\nno touch", 3400, "received"));
      items.append(repairDevice(id, 2, "AirPods", "Left bud silent", 1500, "received"));
      items.append(repairDevice(id, 3, "Charger", "", 500, "received"));
      // Both parts belong to the first device, whose cost of 3,400 is their sum of 900 and 2,500.
      // The totals skip them, so the job bills 3,400 + 1,500 + 500 = 5,400.
      parts.append(repairSeedPart(id + "-u1", "prd16", 900, id + "-d1"));
      parts.append(repairSeedPart(id + "-u2", "prd17", 2500, id + "-d1"));
    } else if (n == 20) {
      // Nimal Perera's job in progress: the iPhone's cost counts its screen.
      QJsonObject phone = repairDevice(id, 1, "iPhone 12", "Screen cracked", 4000, "under_repair");
      // Replaces the generated serial number, which would be "SN-20-1".
      phone.insert("serialNumber", "F17XK2");
      items.append(phone);
      QJsonObject tablet = repairDevice(id, 2, "Galaxy Tab A7", "Battery swelling", 1500, "received");
      tablet.insert("deviceType", "Tablet");
      items.append(tablet);
      parts.append(repairSeedPart(id + "-u1", "prd-rep-screen", 2500, id + "-d1"));
      // No device is named, so this glass is added to the bill on its own.
      parts.append(repairSeedPart(id + "-u2", "prd-rep-glass", 500));
    } else if (n == 24) {
      // On the bench at Kandy Workshop, its device with "TechFix Labs".
      QJsonObject imac = repairDevice(id, 1, s.device, s.issue, s.cost, "outsourced");
      imac.insert("itemStatus", "outsourced");
      // This id marks the device as being with a partner: the outsource route refuses the device
      // while it is set, and the resolve route finds the device by it. It cannot clash with the
      // ids that route hands out, which end in a bare counter.
      imac.insert("activeOutsourceId", "out-demo-seed-24");
      imac.insert("activeOutsourceVendorName", "TechFix Labs");
      items.append(imac);
    } else {
      // The device follows the job only when the job is delivered; under the other statuses a
      // seeded device starts as "received".
      items.append(repairDevice(id, 1, s.device, s.issue, s.cost,
                                status == QLatin1String("delivered") ? "delivered" : "received"));
      // Reached by jobs 6, 12 and 18, as 24 and 30 have branches of their own. The labour names no
      // device, so it adds 2,500 to the bill: REP-0006 comes to 4,500 + 2,500 = 7,000.
      if (n % 6 == 0) {
        parts.append(repairSeedPart(id + "-u1", "prd17", 2500));
      }
    }
    // The notes and the inspection charge follow from the job number, so that some jobs have them
    // and others do not. The charge falls on every fourth job except REP-0020, whose bill stays at
    // 6,000. Paid amount and payment status are left out here because they depend on the totals.
    QJsonObject job{{"_id", id},
                    {"repairNumber", repairNumberText(n)},
                    {"items", items},
                    {"usedItems", parts},
                    {"taxRate", 0},
                    {"discount", 0},
                    {"inspectionCharge", n % 4 == 0 && n != 20 ? 500 : 0},
                    {"isInspectionChargePaid", true},
                    {"inspectionChargeRefunded", false},
                    {"advancePayment", 0},
                    {"totalRefunded", 0},
                    {"status", status},
                    {"notes", n % 5 == 0 ? "Customer will call before pickup" : ""},
                    {"internalNotes", n % 7 == 0 ? "Check warranty seal" : ""},
                    {"createdBy", "64a000000000000000000001"},
                    {"isActive", true},
                    {"isOutsourced", false},
                    {"outsourceStatus", "NONE"},
                    {"outsourceCost", 0},
                    {"outsourcePaymentStatus", "unpaid"},
                    {"intakeLocationId", kDemoMainBranch},
                    {"createdAt", created.toString(Qt::ISODateWithMs)},
                    {"expectedReturnDate", created.addDays(5).toString(Qt::ISODateWithMs)}};
    // Compares the text, not the pointer. A walk-in job stores null, which the later customer
    // lookup reads as an empty id.
    if (std::string_view(s.customer).empty()) {
      job.insert("customerId", QJsonValue());
    } else {
      job.insert("customerId", QString::fromLatin1(s.customer));
    }
    // Applies to REP-0011, REP-0015, REP-0021 and REP-0024. The other jobs get no current location
    // unless a case below sets one; the transfer route then falls back to the intake branch.
    if (status == QLatin1String("sent_to_workshop") || status == QLatin1String("workshop_received")) {
      job.insert("currentLocationId", kDemoWorkshop);
      job.insert("workshopLocationId", kDemoWorkshop);
    }
    // Finished at Kandy Workshop: one still on the bench with no hand-over
    // branch, one back at the Main Branch for pickup.
    if (n == 23) {
      // The status "repaired" does not trigger the rule above, so the location is set by number.
      job.insert("currentLocationId", kDemoWorkshop);
      job.insert("workshopLocationId", kDemoWorkshop);
    }
    if (n == 22) {
      job.insert("currentLocationId", kDemoMainBranch);
      job.insert("workshopLocationId", kDemoWorkshop);
      // Equal to the current location, which is what "ready_for_pickup" means in the hand-over
      // route below.
      job.insert("handoverLocationId", kDemoMainBranch);
    }
    // The payment state as seeded: the whole bill, part of it or nothing.
    if (n == 9) {
      // Billed in USD: 39,000 at 300 is $130.
      job.insert("foreignCurrency", "USD");
      job.insert("exchangeRate", 300);
      // Qt's JSON values are copies: the device is taken out, changed and put back into the array,
      // and the array into the job. Leaving out either step would lose the new cost.
      QJsonArray usd = job.value("items").toArray();
      QJsonObject device = usd.at(0).toObject();
      device.insert("cost", 39000);
      usd.replace(0, device);
      job.insert("items", usd);
      job.insert("foreignGrandTotal", 130);
    }
    // First pass with nothing paid, only to learn the gross amount the payment below is measured
    // against.
    job = repairWithTotals(job);
    const double gross = job.value("grossBillable").toDouble();
    const QString payment = QString::fromLatin1(s.payment);
    // "partial" means half of the gross. REP-0004 bills 6,500 plus 500 inspection, so 3,500 of
    // 7,000 is paid.
    double paid = payment == QLatin1String("paid") ? gross : payment == QLatin1String("partial") ? gross / 2 : 0;
    // Fixed amounts replace the half for two jobs: REP-0020 keeps a balance of 5,000 and REP-0009
    // one of 30,000.
    if (n == 20) paid = 1000;
    if (n == 9) paid = 9000;
    if (n == 20 || n == 9) job.insert("paymentMethod", "Cash");
    job.insert("paidAmount", paid);
    job.insert("advancePayment", paid);
    // Overwrites the status the first pass derived from a payment of zero. It matters for REP-0019
    // as well, which bills nothing and would be derived as "paid" although its seed says "unpaid".
    job.insert("paymentStatus", payment);
    // The balance from the first pass was the full gross, so it is written again now that the
    // payment is known.
    job.insert("balanceAmount", gross - paid);
    d.history[id] = QJsonArray{repairHistoryEntry(job, "CREATED", "Repair job received")};
    // Entries are appended in the order of events, as the history route expects.
    if (n == 20) {
      d.history[id].append(repairHistoryEntry(job, "PAYMENT", "Down payment of Rs. 1,000.00 (Cash)"));
      d.history[id].append(repairHistoryEntry(job, "STATUS_CHANGED", "Status changed to in_progress"));
    }
    // Appending keeps the list oldest first; the list route reverses it.
    d.jobs.append(job);
  }
  d.nextNumber = count + 1;
}

// The values a client sets on create and update; the number, the status and
// the totals stay the back end's.
QJsonObject repairApplied(QJsonObject job, const QJsonObject& body) {
  // Used by both create and update. "status" is among the keys, which is why create sets
  // "received" again afterwards. The current, workshop and hand-over locations are not: after
  // seeding they move through the transfer, receipt and hand-over routes alone. Number and totals
  // are missing from the list as well, the totals being worked out from the lines.
  return withBodyValues(std::move(job), body,
                        {"customerId",
                         "warrantyEntitlementId",
                         "originalSaleType",
                         "originalSaleId",
                         "expectedReturnDate",
                         "items",
                         "usedItems",
                         "taxRate",
                         "discount",
                         "paidAmount",
                         "inspectionCharge",
                         "isInspectionChargePaid",
                         "advancePayment",
                         "inspectionChargeRefunded",
                         "paymentStatus",
                         "paymentMethod",
                         "notes",
                         "internalNotes",
                         "foreignCurrency",
                         "exchangeRate",
                         "foreignGrandTotal",
                         "status",
                         "isOutsourced",
                         "outsourcedTo",
                         "outsourceCost",
                         "outsourceStatus",
                         "outsourceTrackingNumber",
                         "sentToOutsourceDate",
                         "receivedFromOutsourceDate",
                         "outsourcePaymentStatus",
                         "outsourcePaidDate"});
}

// Each filter rules a job out on its own, so a job has to pass all that are given; an empty
// parameter filters nothing. The customer name comes in from outside because the job holds just
// the id.
bool repairMatches(const QJsonObject& job, const RecordedRequest& r, const QString& customerName) {
  const QString payment = r.param("paymentStatus");
  // "deactivated" comes in through the payment filter and selects the inactive jobs whatever their
  // payment state. With another value, or none, inactive jobs are hidden.
  if (payment == QLatin1String("deactivated")) {
    if (job.value("isActive").toBool(true)) return false;
  } else {
    if (!job.value("isActive").toBool(true)) return false;
    if (!payment.isEmpty() && job.value("paymentStatus").toString() != payment) return false;
  }
  const QString statuses = r.param("status");
  // Several statuses come separated by commas, as in "received,diagnosing"; each must match
  // exactly, without spaces.
  if (!statuses.isEmpty() && !statuses.split(',').contains(job.value("status").toString())) return false;
  if (!r.param("customerId").isEmpty() && job.value("customerId").toString() != r.param("customerId")) return false;
  if (!r.param("productId").isEmpty()) {
    bool used = false;
    for (const QJsonValue& v : job.value("usedItems").toArray()) {
      // One matching part is enough. The comparison works on stored jobs, where a part's product
      // is still an id.
      used = used || v.toObject().value("productId").toString() == r.param("productId");
    }
    if (!used) return false;
  }
  const QString q = r.param("search").trimmed();
  // Finds the text anywhere in the number or the name, in either letter case: "p-003" finds
  // REP-0030.
  if (!q.isEmpty() && !job.value("repairNumber").toString().contains(q, Qt::CaseInsensitive) &&
      !customerName.contains(q, Qt::CaseInsensitive)) {
    return false;
  }
  // Dates are Sri Lanka calendar days.
  const QString day = QDateTime::fromString(job.value("createdAt").toString(), Qt::ISODateWithMs)
                          .toUTC()
                          .addSecs(19800)
                          .date()
                          .toString("yyyy-MM-dd");
  // A bound may come as a local date and time: its date part counts.
  if (!r.param("dateFrom").isEmpty() && day < r.param("dateFrom").left(10)) return false;
  // Both bounds are inclusive. Year-month-day text sorts like the dates themselves, so comparing
  // strings is enough. A job created at 20:00 UTC counts for the next day, since it is 01:30 there
  // by then.
  if (!r.param("dateTo").isEmpty() && day > r.param("dateTo").left(10)) return false;
  return true;
}

}  // namespace

// The handlers hold a plain pointer to the store, so the store must outlive them, while the repair
// data lives as long as some handler holds it. Store hooks such as the customer lookup are tested
// at each use, so they may be set after this call or not at all.
void installRepairRoutes(TestBackend& backend, DemoStore& store) {
  DemoStore* s = &store;
  auto data = std::make_shared<RepairData>();
  // The order matters: the two calls that follow copy and edit jobs this one creates.
  routesRepairsSeed(*data);
  routesRepairsPartnerSeed(*data);
  routesRepairsWholeOutsourceSeed(*data);
  {
    // The business record belongs to the store and is shared, so it is changed under the lock; the
    // repair data above was still private to this function.
    std::scoped_lock lock(s->mutex);
    s->business.insert("repairConfig",
                       QJsonObject{{"brands", QJsonArray{"Apple", "Samsung", "Dell"}},
                                   {"issues", QJsonArray{"Broken Screen", "Battery Degradation", "Boot Loop"}},
                                   {"conditions", QJsonArray{"Scratched", "Like New"}},
                                   {"accessories", QJsonArray{"Charger", "SIM Tray", "Protective Case"}}});
  }

  // The customer, the partner's parts and the locations populated, looked up
  // without the store's lock held.
  auto populated = [s](QJsonObject job) {
    // Without the hook, or when no customer is found, as for a walk-in job, the field keeps what
    // is stored.
    if (s->customerById) {
      const QJsonObject customer = s->customerById(job.value("customerId").toString());
      if (!customer.isEmpty()) job.insert("customerId", customer);
    }
    // Every reply shows the demo owner as creator, whatever id the job holds.
    job.insert("createdBy", QJsonObject{{"_id", "64a000000000000000000001"}, {"fullName", "Demo Owner"}});
    // The repair partners of the demo sent as records, as the back end does.
    const QString partner = job.value("outsourcedTo").toString();
    // Another partner id is sent as the bare text.
    if (partner == QLatin1String("vend-techfix") || partner == QLatin1String("vend-returns")) {
      const char* name = partner == QLatin1String("vend-techfix") ? "TechFix Labs" : "Island Electronics";
      job.insert("outsourcedTo", QJsonObject{{"_id", partner}, {"name", name}});
    }
    for (const char* key : {"intakeLocationId", "currentLocationId", "workshopLocationId", "handoverLocationId"}) {
      // Read once before the comparisons, since an insert turns the field into an object. A
      // location the job lacks gives an empty id and stays absent.
      const QString id = job.value(key).toString();
      if (id == kDemoMainBranch) job.insert(key, repairMainBranch());
      if (id == kDemoWorkshop) job.insert(key, repairWorkshop());
    }
    QJsonArray parts;
    for (const QJsonValue& v : job.value("usedItems").toArray()) {
      QJsonObject part = v.toObject();
      const QJsonObject product = repairCatalogueItem(part.value("productId").toString());
      // A product outside the small catalogue keeps its id.
      if (!product.isEmpty()) part.insert("productId", product);
      parts.append(part);
    }
    job.insert("usedItems", parts);
    return job;
  };
  // Meant for a supplier's account: it takes a partner's id and returns that partner's jobs with
  // their records filled in. It locks the store's mutex itself, so the caller must not hold it.
  store.repairsOutsourcedTo = [s, data, populated](const QString& vendorId) {
    QList<QJsonObject> found;
    {
      std::scoped_lock lock(s->mutex);
      // Both lists are searched: the copies made for "vend-techfix" are in the second, the job
      // sent out whole to "vend-returns" is in the first.
      for (const QJsonArray* list : {&data->jobs, &data->partnerJobs}) {
        for (const QJsonValue& v : *list) {
          if (v.toObject().value("outsourcedTo").toString() == vendorId) found.append(v.toObject());
        }
      }
    }
    QJsonArray out;
    // Filled in after the lock is released, because this calls the customer hook.
    for (const QJsonObject& job : found) out.append(populated(job));
    return out;
  };
  auto customerNameOf = [s](const QJsonObject& job) {
    // An empty name means the search can match such a job by its number alone.
    if (!s->customerById) return QString();
    return s->customerById(job.value("customerId").toString()).value("customerName").toString();
  };
  auto notFound = [] { return ScriptedResponse::message(404, QStringLiteral("Repair job not found")); };
  auto idOf = [](const RecordedRequest& r) { return QString::fromStdString(r.pathParams.at("id")); };

  // Returns a copy of the normal jobs, oldest first; the partner copies are not included.
  store.repairs = [s, data] {
    std::scoped_lock lock(s->mutex);
    return data->jobs;
  };
  backend.on("GET", "/api/v1/repairs", [s, data, populated, customerNameOf](const RecordedRequest& request) {
    // All jobs are copied before filtering, because the filter needs customer names and those are
    // looked up with the lock released.
    QList<QJsonObject> all;
    {
      std::scoped_lock lock(s->mutex);
      // Newest first, as the back end lists them.
      for (const QJsonValue& v : data->jobs) all.prepend(v.toObject());
    }
    QList<QJsonObject> found;
    for (const QJsonObject& job : all) {
      if (repairMatches(job, request, customerNameOf(job))) found.append(job);
    }
    // Only bare ids have been compared up to here; the records are filled in by the function
    // handed to the paging.
    return ScriptedResponse::data(documentPage(std::move(found), request, populated));
  });
  backend.on("GET", "/api/v1/repairs/:id", [s, data, populated, notFound, idOf](const RecordedRequest& request) {
    QJsonObject job;
    {
      std::scoped_lock lock(s->mutex);
      // The index holds only under the lock, so the job is copied out before the block ends.
      const int i = documentIndex(data->jobs, idOf(request));
      if (i < 0) return notFound();
      job = data->jobs.at(i).toObject();
    }
    return ScriptedResponse::data(populated(job));
  });
  backend.on("GET", "/api/v1/repairs/:id/history", [s, data, notFound, idOf](const RecordedRequest& request) {
    const QString id = idOf(request);
    std::scoped_lock lock(s->mutex);
    // Tells an unknown job, 404, from one whose log happens to be empty.
    if (documentIndex(data->jobs, id) < 0) return notFound();
    QJsonArray newestFirst;
    for (const QJsonValue& v : data->history.value(id)) newestFirst.prepend(v);
    return ScriptedResponse::data(newestFirst);
  });
  backend.on("POST", "/api/v1/repairs", [s, data, populated](const RecordedRequest& request) {
    const QJsonObject body = request.json().toObject();
    // Checked before the number is taken, so a refused job uses none up.
    if (body.value("items").toArray().isEmpty()) {
      return ScriptedResponse::message(400, QStringLiteral("A repair job needs at least one item"));
    }
    QJsonObject job;
    {
      std::scoped_lock lock(s->mutex);
      const int n = data->nextNumber++;
      // The base values come first and the client's are laid over them. A new job has an intake
      // branch but no current location until something moves it.
      job = repairApplied(QJsonObject{{"_id", demoNewId()},
                                      {"repairNumber", repairNumberText(n)},
                                      {"status", "received"},
                                      {"isActive", true},
                                      {"isOutsourced", false},
                                      {"outsourceStatus", "NONE"},
                                      {"outsourceCost", 0},
                                      {"outsourcePaymentStatus", "unpaid"},
                                      {"totalRefunded", 0},
                                      {"createdBy", "64a000000000000000000001"},
                                      {"intakeLocationId", kDemoMainBranch},
                                      {"createdAt", demoNowText()}},
                          body);
      // The body may have brought a status of its own; a new job starts as "received" regardless.
      job.insert("status", "received");
      // A payment status sent by the client is kept; without one it is derived from the amount
      // paid.
      job = repairWithTotals(job);
      // At the end, because the list runs oldest first.
      data->jobs.append(job);
      data->history[job.value("_id").toString()].append(repairHistoryEntry(job, "CREATED", "Repair job received"));
    }
    return ScriptedResponse::json(201, QJsonObject{{"success", true}, {"data", populated(job)}});
  });
  backend.on("PUT", "/api/v1/repairs/:id", [s, data, populated, notFound, idOf](const RecordedRequest& request) {
    const QString id = idOf(request);
    const QJsonObject body = request.json().toObject();
    // The caller is looked up before the lock is taken.
    const QJsonObject user = s->caller ? s->caller(request) : QJsonObject{};
    QJsonObject job;
    {
      std::scoped_lock lock(s->mutex);
      const int i = documentIndex(data->jobs, id);
      if (i < 0) return notFound();
      QJsonObject before = data->jobs.at(i).toObject();
      // Without this the old payment status would survive, because the totals keep one that is
      // present: a job raised from half to fully paid would still say "partial".
      before.remove("paymentStatus");
      job = repairWithTotals(repairApplied(before, body));
      // A payment status the client sends outranks the derived one.
      if (body.contains("paymentStatus")) job.insert("paymentStatus", body.value("paymentStatus"));
      data->jobs.replace(i, job);
      data->history[id].append(repairHistoryEntry(job, "UPDATED", "Repair job updated", user));
    }
    return ScriptedResponse::data(populated(job));
  });
  // The job stays in the list with its number and log. It can still be opened by id, but the job
  // list shows it only under the "deactivated" filter.
  backend.on("DELETE", "/api/v1/repairs/:id", [s, data, notFound, idOf](const RecordedRequest& request) {
    const QString id = idOf(request);
    std::scoped_lock lock(s->mutex);
    const int i = documentIndex(data->jobs, id);
    if (i < 0) return notFound();
    QJsonObject job = data->jobs.at(i).toObject();
    job.insert("isActive", false);
    data->jobs.replace(i, job);
    data->history[id].append(repairHistoryEntry(job, "DEACTIVATED", "Repair job deactivated"));
    return ScriptedResponse::data(QJsonObject{{"_id", id}});
  });
  // A change of one job: `apply` edits it (an error text refuses with 400),
  // the totals and payment status are worked out again and the audit log names
  // the caller.
  using RepairEdit = std::function<QString(QJsonObject & job, const QJsonObject& body, QString& details)>;
  // Builds the handler for one kind of change. `apply` runs with the store's mutex held, so it
  // must not call anything that takes that mutex. It edits a copy, so a refusal leaves the stored
  // job as it was, and it should fill `details` with the log text. `action` is kept as a pointer,
  // so it has to be a string literal or something else that lives as long as the route.
  auto change = [s, data, populated, notFound, idOf](const char* action, RepairEdit apply) {
    return [s, data, populated, notFound, idOf, action, apply](const RecordedRequest& request) {
      const QString id = idOf(request);
      const QJsonObject body = request.json().toObject();
      const QJsonObject user = s->caller ? s->caller(request) : QJsonObject{};
      QJsonObject job;
      {
        std::scoped_lock lock(s->mutex);
        const int i = documentIndex(data->jobs, id);
        if (i < 0) return notFound();
        job = data->jobs.at(i).toObject();
        QString details;
        // An empty text means the edit succeeded; any other text goes to the client with status
        // 400, before anything is stored or logged.
        const QString refused = apply(job, body, details);
        if (!refused.isEmpty()) return ScriptedResponse::message(400, refused);
        // Removed so that the next line derives it from the new amounts. REP-0020 with 1,000 of
        // 6,000 paid is "partial"; after a payment of 5,000 it becomes "paid".
        job.remove("paymentStatus");
        job = repairWithTotals(job);
        data->jobs.replace(i, job);
        data->history[id].append(repairHistoryEntry(job, QString::fromLatin1(action), details, user));
      }
      return ScriptedResponse::data(populated(job));
    };
  };
  // "sent_to_handover" is not in this list, so the status route refuses it; the dispatch to the
  // hand-over branch sets it.
  const QStringList jobStatuses{"received",         "diagnosing",        "waiting_for_parts", "in_progress",
                                "sent_to_workshop", "workshop_received", "ready_for_pickup",  "repaired",
                                "returned",         "delivered",         "cancelled",         "completed"};
  backend.on("PATCH", "/api/v1/repairs/:id/status",
             change("STATUS_CHANGED", [jobStatuses](QJsonObject& job, const QJsonObject& body, QString& details) {
               const QString status = body.value("status").toString();
               // Only the name is checked, not the step: a job may go from any status to any
               // listed one.
               if (!jobStatuses.contains(status)) return QStringLiteral("Invalid status");
               job.insert("status", status);
               details = QStringLiteral("Status changed to ") + status;
               return QString();
             }));
  // The device id is known only from the request, so the handler is built for each request with
  // the id captured and then called at once with that same request.
  backend.on("PATCH", "/api/v1/repairs/:id/items/:itemId/status", [change](const RecordedRequest& request) {
    const QString itemId = QString::fromStdString(request.pathParams.at("itemId"));
    return change("ITEM_STATUS_CHANGED", [itemId](QJsonObject& job, const QJsonObject& body, QString& details) {
      QJsonArray items = job.value("items").toArray();
      // Goes by index so that the changed device can be put back into the array at its place.
      for (int i = 0; i < items.size(); ++i) {
        QJsonObject item = items.at(i).toObject();
        if (item.value("_id").toString() != itemId) continue;
        const QString status = body.value("status").toString();
        // Any text is accepted as a device status; only an empty or missing one is refused.
        if (status.isEmpty()) return QStringLiteral("A status is required");
        item.insert("status", status);
        // The device carries its status under two keys, and this route keeps them equal. The
        // dispatch and receipt routes below change "itemStatus" alone.
        item.insert("itemStatus", status);
        // Returned without repair: no labour is charged for the device.
        if (status == QLatin1String("non_repairable")) {
          // A cost of zero lowers the bill when the totals are worked out again. Setting
          // REP-0020's tablet to this status takes 1,500 off 6,000, so 4,500 is billed and, with
          // 1,000 paid, 3,500 remains.
          item.insert("repairFee", 0);
          item.insert("cost", 0);
        }
        if (body.contains("isNonRepairable")) item.insert("isNonRepairable", body.value("isNonRepairable"));
        if (body.contains("nonRepairableReason")) {
          item.insert("nonRepairableReason", body.value("nonRepairableReason"));
        }
        items.replace(i, item);
        // The array was a copy, so it has to be put back into the job for the change to count.
        job.insert("items", items);
        details = item.value("itemName").toString() + QStringLiteral(" set to ") + status;
        return QString();
      }
      // Given as a refusal text, so an unknown device answers 400 here, while an unknown job
      // answers 404.
      return QStringLiteral("Repair item not found");
    })(request);
  });
  // Outsourcing a device opens a partner record on it; resolving closes it
  // with the outcome as the device's status. Both reply "data"."repair".
  auto partnerCounter = std::make_shared<int>(0);
  // Written out instead of using `change`, because the reply wraps the job in "repair" and an
  // unknown device answers 404. The totals are left alone, since sending a device out changes no
  // cost.
  backend.on("POST", "/api/v1/repairs/:id/items/:itemId/outsource",
             [s, data, populated, notFound, idOf, partnerCounter](const RecordedRequest& request) {
               const QString id = idOf(request);
               const QString itemId = QString::fromStdString(request.pathParams.at("itemId"));
               const QJsonObject body = request.json().toObject();
               QJsonObject job;
               {
                 std::scoped_lock lock(s->mutex);
                 const int i = documentIndex(data->jobs, id);
                 if (i < 0) return notFound();
                 job = data->jobs.at(i).toObject();
                 QJsonArray items = job.value("items").toArray();
                 bool found = false;
                 for (int k = 0; k < items.size(); ++k) {
                   QJsonObject item = items.at(k).toObject();
                   if (item.value("_id").toString() != itemId) continue;
                   // A device can be with one partner at a time; resolving the record clears this
                   // id and allows the next one. Returning here leaves the stored job untouched,
                   // as only copies were edited.
                   if (!item.value("activeOutsourceId").toString().isEmpty()) {
                     return ScriptedResponse::message(400, QStringLiteral("Item is already with a vendor"));
                   }
                   const QString vendor = body.value("vendorName").toString();
                   // The counter is shared by all jobs and stepped under the lock, so each record
                   // gets its own id: "out-demo-1", then "out-demo-2".
                   item.insert("activeOutsourceId", QStringLiteral("out-demo-%1").arg(++*partnerCounter));
                   // The vendor's name if it was sent, otherwise the id, so there is something to
                   // show.
                   item.insert("activeOutsourceVendorName",
                               vendor.isEmpty() ? body.value("vendorId").toString() : vendor);
                   item.insert("status", "outsourced");
                   item.insert("itemStatus", "outsourced");
                   items.replace(k, item);
                   found = true;
                 }
                 if (!found) return ScriptedResponse::message(404, QStringLiteral("Repair item not found"));
                 job.insert("items", items);
                 // Stored only once the device was found and marked.
                 data->jobs.replace(i, job);
                 data->history[id].append(repairHistoryEntry(job, "ITEM_OUTSOURCED", "Device sent to a partner"));
               }
               return ScriptedResponse::data(QJsonObject{{"repair", populated(job)}});
             });
  // The path names only the partner record, not the job, so all normal jobs are searched for the
  // device that carries it.
  backend.on("POST", "/api/v1/repairs/outsource/:outsourceId/resolve",
             [s, data, populated](const RecordedRequest& request) {
               const QString outsourceId = QString::fromStdString(request.pathParams.at("outsourceId"));
               const QJsonObject body = request.json().toObject();
               QJsonObject job;
               {
                 std::scoped_lock lock(s->mutex);
                 // `job` stays empty until the device is found, so it ends this loop and later
                 // tells whether there was a match.
                 for (int i = 0; i < data->jobs.size() && job.isEmpty(); ++i) {
                   QJsonObject candidate = data->jobs.at(i).toObject();
                   QJsonArray items = candidate.value("items").toArray();
                   for (int k = 0; k < items.size(); ++k) {
                     QJsonObject item = items.at(k).toObject();
                     if (item.value("activeOutsourceId").toString() != outsourceId) continue;
                     // A reply without a result counts as a successful repair.
                     const QString result = body.value("vendorResult").toString(QStringLiteral("repaired"));
                     // Once the id is gone the device can be sent out again, and resolving the
                     // same record a second time answers 404.
                     item.remove("activeOutsourceId");
                     item.remove("activeOutsourceVendorName");
                     item.insert("status", result);
                     item.insert("itemStatus", result);
                     // Without a final fee the old cost stays. With one, the fee replaces it and
                     // the bill follows: a fee of 20,000 for REP-0024's device, seeded at 28,000,
                     // makes the gross 20,500 with the inspection charge.
                     if (body.contains("finalCustomerFee")) {
                       item.insert("repairFee", body.value("finalCustomerFee"));
                       item.insert("cost", body.value("finalCustomerFee"));
                     }
                     items.replace(k, item);
                     candidate.insert("items", items);
                     job = repairWithTotals(candidate);
                     data->jobs.replace(i, job);
                     data->history[job.value("_id").toString()].append(
                         repairHistoryEntry(job, "OUTSOURCE_RESOLVED", "Device back from its partner"));
                     // Leaves the device loop; the condition of the outer loop then ends the
                     // search.
                     break;
                   }
                 }
               }
               if (job.isEmpty()) return ScriptedResponse::message(404, QStringLiteral("Outsource record not found"));
               return ScriptedResponse::data(QJsonObject{{"repair", populated(job)}});
             });
  // A dispatch: one custody record per device ("in_transit"), the devices on
  // their way and the job sent to the destination as its workshop. Records are
  // kept as the back end lists them: "transferStatus", "courierDetails", the
  // dispatcher and the time; the locations are populated when listed.
  auto custody = std::make_shared<QJsonArray>();
  // Job and device ids must equal those the job seeding builds, or the record would not show up
  // for its device. This one is still on its way, so the receive route accepts it.
  custody->append(
      QJsonObject{{"_id", "trf-demo-seed-21"},
                  {"repairId", "rep-demo-21"},
                  {"repairItemId", "rep-demo-21-d1"},
                  {"transferType", "workshop"},
                  {"fromLocationId", kDemoMainBranch},
                  {"toLocationId", kDemoWorkshop},
                  {"transferStatus", "in_transit"},
                  {"courierDetails", QJsonObject{{"provider", "Prompt Express"}, {"trackingNumber", "PR-994821"}}},
                  {"accompanyingAccessories", QJsonArray{QJsonObject{{"itemId", "rep-demo-21-d1"},
                                                                     {"name", "Charger"},
                                                                     {"serialNumber", ""},
                                                                     {"quantity", 1},
                                                                     {"conditionNotes", "Used - Good"}}}},
                  {"dispatchedBy", "64a000000000000000000001"},
                  {"dispatchedAt", QDateTime::currentDateTimeUtc().addSecs(-3 * 3600).toString(Qt::ISODateWithMs)}});
  // Already received, so it appears in the device's list but a further receipt is refused.
  custody->append(QJsonObject{
      {"_id", "trf-demo-seed-15"},
      {"repairId", "rep-demo-15"},
      {"repairItemId", "rep-demo-15-d1"},
      {"transferType", "workshop"},
      {"fromLocationId", kDemoMainBranch},
      {"toLocationId", kDemoWorkshop},
      {"transferStatus", "received"},
      {"courierDetails", QJsonObject{{"provider", "In-house delivery"}, {"trackingNumber", ""}}},
      {"accompanyingAccessories",
       QJsonArray{QJsonObject{{"itemId", "rep-demo-15-d1"}, {"name", "Charger"}, {"serialNumber", "CH-7781"}}}},
      {"dispatchedBy", "64a000000000000000000001"},
      {"dispatchedAt", QDateTime::currentDateTimeUtc().addDays(-2).toString(Qt::ISODateWithMs)},
      {"receivedBy", "64a000000000000000000009"},
      {"receivedAt", QDateTime::currentDateTimeUtc().addDays(-1).toString(Qt::ISODateWithMs)}});
  backend.on(
      "POST", "/api/v1/repairs/:id/items/transfer",
      [s, data, populated, notFound, idOf, custody](const RecordedRequest& request) {
        const QString id = idOf(request);
        const QJsonObject body = request.json().toObject();
        const QJsonArray transfers = body.value("itemTransfers").toArray();
        // An empty dispatch is refused because the loop below would leave no destination, and the
        // job would be sent to a workshop with an empty id.
        if (transfers.isEmpty()) return ScriptedResponse::message(400, QStringLiteral("No items to transfer"));
        const QJsonObject user = s->caller ? s->caller(request) : QJsonObject{};
        QJsonObject job;
        {
          std::scoped_lock lock(s->mutex);
          const int i = documentIndex(data->jobs, id);
          if (i < 0) return notFound();
          job = data->jobs.at(i).toObject();
          QJsonArray items = job.value("items").toArray();
          // Holds the destination of the last transfer read. The job has a single workshop field,
          // so when the devices go to different places the last one counts.
          QString to;
          for (const QJsonValue& v : transfers) {
            const QJsonObject t = v.toObject();
            to = t.value("toLocationId").toString();
            for (int k = 0; k < items.size(); ++k) {
              QJsonObject item = items.at(k).toObject();
              if (item.value("_id").toString() != t.value("repairItemId").toString()) continue;
              // Only "itemStatus" shows the journey; the repair status in "status" stays, so the
              // bench progress is not lost.
              item.insert("itemStatus", "in_transit");
              items.replace(k, item);
            }
            // The id follows from the length of the list, which only grows: with two seeds the
            // first new record is "trf-demo-3". The origin is the job's current location or, for a
            // job that has not moved yet, its intake branch.
            QJsonObject record{
                {"_id", QStringLiteral("trf-demo-%1").arg(custody->size() + 1)},
                {"repairId", id},
                {"repairItemId", t.value("repairItemId")},
                {"transferType", t.value("transferType")},
                {"fromLocationId", job.value("currentLocationId").toString(job.value("intakeLocationId").toString())},
                {"toLocationId", to},
                {"transferStatus", "in_transit"},
                {"courierDetails", QJsonObject{{"provider", body.value("courierProvider").toString()},
                                               {"trackingNumber", body.value("courierTrackingNumber").toString()}}},
                {"accompanyingAccessories", t.value("accompanyingAccessories")},
                {"dispatchedBy", user.value("_id").toString("64a000000000000000000001")},
                {"dispatchedAt", demoNowText()}};
            if (body.contains("dispatchNotes")) record.insert("dispatchNotes", body.value("dispatchNotes"));
            custody->append(record);
          }
          job.insert("items", items);
          // The current location is left alone: the job counts as being at its old place until a
          // receipt is recorded.
          job.insert("status", "sent_to_workshop");
          job.insert("workshopLocationId", to);
          data->jobs.replace(i, job);
          data->history[id].append(repairHistoryEntry(job, "ITEMS_TRANSFERRED", "Devices dispatched"));
        }
        return ScriptedResponse::data(QJsonObject{{"repair", populated(job)}});
      });
  // The seeded users a custody record names, and the seeded branches.
  auto custodyPopulated = [](QJsonObject record) {
    // Needs nothing from the store but constants, so it can run with or without the lock. A branch
    // it does not know keeps its id.
    for (const char* key : {"fromLocationId", "toLocationId"}) {
      const QString id = record.value(key).toString();
      if (id == kDemoMainBranch) record.insert(key, repairMainBranch());
      if (id == kDemoWorkshop) record.insert(key, repairWorkshop());
      if (id == kDemoWarehouse) record.insert(key, QJsonObject{{"_id", kDemoWarehouse}, {"name", "North Warehouse"}});
    }
    // The two seeded users are recognised; another user's id is sent as it is, and a record not
    // yet received has no receiver to fill in.
    for (const char* key : {"dispatchedBy", "receivedBy"}) {
      const QString id = record.value(key).toString();
      if (id == QLatin1String("64a000000000000000000001")) {
        record.insert(key, QJsonObject{{"_id", id}, {"fullName", "Demo Owner"}, {"email", "owner@kavori.app"}});
      } else if (id == QLatin1String("64a000000000000000000009")) {
        record.insert(key, QJsonObject{{"_id", id}, {"fullName", "Tharindu Jayasena"}, {"email", "tech@kavori.app"}});
      }
    }
    return record;
  };
  backend.on("GET", "/api/v1/repairs/:id/transfers",
             [s, data, notFound, idOf, custody, custodyPopulated](const RecordedRequest& request) {
               const QString id = idOf(request);
               // Optional: without it the records of all the job's devices are listed.
               const QString device = request.param("repairItemId");
               QJsonArray found;
               {
                 std::scoped_lock lock(s->mutex);
                 // A job that never moved gives an empty list, an unknown one 404.
                 if (documentIndex(data->jobs, id) < 0) return notFound();
                 for (const QJsonValue& v : *custody) {
                   const QJsonObject r = v.toObject();
                   if (r.value("repairId").toString() != id) continue;
                   if (!device.isEmpty() && r.value("repairItemId").toString() != device) continue;
                   found.append(r);
                 }
               }
               QJsonArray out;
               for (const QJsonValue& v : found) out.append(custodyPopulated(v.toObject()));
               return ScriptedResponse::data(out);
             });
  // Receiving one record: the receiver and the time on it, the device at the
  // destination.
  backend.on("POST", "/api/v1/repairs/transfers/:transferId/receive",
             [s, data, populated, custody](const RecordedRequest& request) {
               const QString transferId = QString::fromStdString(request.pathParams.at("transferId"));
               const QJsonObject body = request.json().toObject();
               const QJsonObject user = s->caller ? s->caller(request) : QJsonObject{};
               QJsonObject job;
               {
                 std::scoped_lock lock(s->mutex);
                 // The general lookup works here too, as it goes by the "_id" each record carries.
                 const int r = documentIndex(*custody, transferId);
                 if (r < 0) return ScriptedResponse::message(404, QStringLiteral("Transfer record not found"));
                 QJsonObject record = custody->at(r).toObject();
                 // Guards against a second receipt, which would overwrite the receiver and the
                 // time of the first.
                 if (record.value("transferStatus").toString() != QLatin1String("in_transit")) {
                   return ScriptedResponse::message(400, QStringLiteral("Transfer has already been received"));
                 }
                 record.insert("transferStatus", "received");
                 // Falls back to the demo owner when the caller is unknown.
                 record.insert("receivedBy", user.value("_id").toString("64a000000000000000000001"));
                 record.insert("receivedAt", demoNowText());
                 if (body.contains("receivingNotes")) record.insert("receivingNotes", body.value("receivingNotes"));
                 custody->replace(r, record);
                 const QString id = record.value("repairId").toString();
                 const int i = documentIndex(data->jobs, id);
                 if (i < 0) return ScriptedResponse::message(404, QStringLiteral("Repair job not found"));
                 job = data->jobs.at(i).toObject();
                 QJsonArray items = job.value("items").toArray();
                 for (int k = 0; k < items.size(); ++k) {
                   QJsonObject item = items.at(k).toObject();
                   if (item.value("_id").toString() != record.value("repairItemId").toString()) continue;
                   // As with the dispatch, only "itemStatus" changes; the repair status of the
                   // device stays.
                   item.insert("itemStatus", "received");
                   items.replace(k, item);
                 }
                 job.insert("items", items);
                 // The job has one location for all its devices, so the receipt of a single device
                 // already moves the job to that destination. Its status stays "sent_to_workshop"
                 // until the receipt of the whole job is confirmed below.
                 job.insert("currentLocationId", record.value("toLocationId"));
                 data->jobs.replace(i, job);
                 data->history[id].append(repairHistoryEntry(job, "TRANSFER_RECEIVED", "Device received", user));
               }
               return ScriptedResponse::data(QJsonObject{{"repair", populated(job)}});
             });
  // The whole job's arrival at its workshop, and its dispatch to the hand-over
  // branch (ready there at once when it is already where the job is).
  backend.on("PUT", "/api/v1/repairs/:id/confirm-workshop-receipt",
             change("WORKSHOP_RECEIVED", [](QJsonObject& job, const QJsonObject&, QString& details) {
               // Allowed from this one status, so confirming twice is refused the second time.
               if (job.value("status").toString() != QLatin1String("sent_to_workshop")) {
                 return QStringLiteral("Repair is not on its way to a workshop");
               }
               job.insert("status", "workshop_received");
               // The workshop named at dispatch becomes the place where the job is.
               job.insert("currentLocationId", job.value("workshopLocationId"));
               details = QStringLiteral("Received at the workshop");
               return QString();
             }));
  backend.on("PUT", "/api/v1/repairs/:id/dispatch-to-handover",
             change("DISPATCHED_TO_HANDOVER", [](QJsonObject& job, const QJsonObject& body, QString& details) {
               const QString to = body.value("handoverLocationId").toString();
               if (to.isEmpty()) return QStringLiteral("A hand-over branch is required");
               // Decides between the two outcomes. REP-0023 is at Kandy Workshop: sent to the Main
               // Branch it becomes "sent_to_handover", while naming the workshop itself makes it
               // "ready_for_pickup" at once.
               const bool here = job.value("currentLocationId").toString() == to;
               job.insert("handoverLocationId", to);
               job.insert("status", here ? "ready_for_pickup" : "sent_to_handover");
               details =
                   here ? QStringLiteral("Ready for pickup") : QStringLiteral("Dispatched to the hand-over branch");
               return QString();
             }));
  backend.on("POST", "/api/v1/repairs/:id/pay",
             change("PAYMENT", [](QJsonObject& job, const QJsonObject& body, QString& details) {
               const double amount = body.value("amount").toDouble();
               // The balance is an unrounded number, so half a cent of slack is allowed: a balance
               // of 99.996 is shown as 100.00 and can be paid as 100.00. Zero, negative and
               // missing amounts get the same refusal.
               if (amount <= 0 || amount > job.value("balanceAmount").toDouble() + 0.005) {
                 return QStringLiteral("Payment exceeds the balance due");
               }
               // Only the paid amount is changed; `change` then works out the balance and payment
               // status from it. For REP-0020, 1,000 + 5,000 covers the 6,000 and leaves a balance
               // of 0.
               job.insert("paidAmount", job.value("paidAmount").toDouble() + amount);
               job.insert("paymentMethod", body.value("paymentMethod"));
               // Both values go in with a single arg() call, so a percent sign in the payment
               // method is not taken for a placeholder.
               details = QStringLiteral("Recorded payment of Rs. %1 (%2)")
                             .arg(QString::number(amount, 'f', 2), body.value("paymentMethod").toString());
               return QString();
             }));
  backend.on("POST", "/api/v1/repairs/:id/refund",
             change("REFUND", [](QJsonObject& job, const QJsonObject& body, QString& details) {
               const double amount = body.value("amount").toDouble();
               const double paid = job.value("paidAmount").toDouble();
               // Limited by what is still held from the customer, with the same half cent of
               // slack, so repeated refunds cannot add up to more than was paid.
               if (amount <= 0 || amount > paid + 0.005) return QStringLiteral("Refund exceeds the amount paid");
               // Refunded money is owed again: refunding 400 on REP-0020 leaves 600 paid and
               // raises the balance from 5,000 to 5,400.
               job.insert("paidAmount", paid - amount);
               // A running sum over all refunds of the job, the inspection charge included; the
               // totals do not use it.
               job.insert("totalRefunded", job.value("totalRefunded").toDouble() + amount);
               details = QStringLiteral("Refunded Rs. %1 (%2)")
                             .arg(QString::number(amount, 'f', 2), body.value("paymentMethod").toString());
               return QString();
             }));
  backend.on("POST", "/api/v1/repairs/:id/refund-inspection-charge",
             change("INSPECTION_REFUNDED", [](QJsonObject& job, const QJsonObject&, QString& details) {
               const double charge = job.value("inspectionCharge").toDouble();
               // The charge can be refunded once, and only if there was one.
               if (charge <= 0 || job.value("inspectionChargeRefunded").toBool()) {
                 return QStringLiteral("No inspection charge to refund");
               }
               // The totals leave the charge out of the bill from here on, while
               // "inspectionCharge" keeps the amount for the record.
               job.insert("inspectionChargeRefunded", true);
               const double paid = job.value("paidAmount").toDouble();
               // No more goes back than was paid. REP-0004 has paid 3,500 of 7,000: 500 goes back,
               // so 3,000 of 6,500 is paid and the balance stays 3,500. REP-0024 has paid nothing,
               // so nothing goes back and its bill drops from 28,500 to 28,000.
               const double back = std::min(paid, charge);
               job.insert("paidAmount", paid - back);
               job.insert("totalRefunded", job.value("totalRefunded").toDouble() + back);
               details = QStringLiteral("Inspection charge refunded");
               return QString();
             }));
  backend.on("POST", "/api/v1/repairs/:id/share", [s, data, notFound, idOf](const RecordedRequest& request) {
    const QString id = idOf(request);
    std::scoped_lock lock(s->mutex);
    // The one condition is that the job exists; deactivated jobs can be shared too, and nothing is
    // stored or logged.
    if (documentIndex(data->jobs, id) < 0) return notFound();
    return ScriptedResponse::data(QJsonObject{{"shareUrl", QString("https://share.kavori.app/r/%1").arg(id)}});
  });
}
