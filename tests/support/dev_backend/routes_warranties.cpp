// The demo back end's warranty claims: forty-five seeded, "WC-0001" (oldest) to
// "WC-0045", over every claim status (one written "pending" in lower case) and
// every disposition (one claim without one); the customer, product and
// supplier populated where the seed names them, a few carrying the ids alone,
// one with its repair job populated and one with a supplier beyond the first
// page of the directory. Beside them, the warranty purchases of "Nimal Perera":
// a "Smartphone X10" (prd12, serialised, "356000000009901", paid 40 days ago;
// that unit sold, the phone's other units in stock) and a "USB-C Charger 20W"
// (prd13, six months, 200 days ago).
//
// The paged list, newest first, with the search over the claim number, serial,
// customer and product, "status" (any case), the claim's Sri Lanka days from
// "dateFrom" to "dateTo", and "productId"; one claim; create, checked against
// the invoice and its line and against the item's warranty period (an expired
// item needs "bypassExpiry", and the bypass the "bypassWarranty" right),
// numbered next with a "CREATED" history entry; edit (moving the claim to
// another customer, invoice, product or date needs the bypass right), resolve
// (a repair opens a linked job "REP-W…", a replacement from stock sells its
// unit), reject and the supplier's status, each logged in the history.

#include "demo_store.h"
#include "support/test_backend.h"

#include <QDateTime>

#include <memory>

namespace {

// One instance is shared by the handlers and used under the store's mutex once they are
// registered. Linked records stay as ids here and are filled in on the way out, so an answer shows
// the customer or product as it is at that moment.
struct WarrantyData {
  QJsonArray claims;  // newest first; linked records as their ids
  // The number the next claim gets. It only goes up, so numbers are not used twice.
  int nextNumber = 1;
};

// Pads to four digits, 7 giving "WC-0007"; a number above 9999 simply gets longer.
// `warrantyPopulated` reads the number back by skipping the three characters of the prefix, so the
// two must change together.
QString warrantyNumberText(int n) { return QString("WC-%1").arg(n, 4, 10, QLatin1Char('0')); }

const QString kWarrantyPhoneInvoice = QStringLiteral("inv-warranty-phone");
const QString kWarrantyChargerInvoice = QStringLiteral("inv-warranty-charger");
// The serial appears both on the seeded invoice line and on the sold stock record, which ties the
// claimable unit to its sale.
const QString kWarrantyPhoneSerial = QStringLiteral("356000000009901");

// Sri Lanka is 5 hours 30 minutes ahead of UTC, which is 19,800 seconds. An instant of 19:00 UTC
// on 9 December is 00:30 on the 10th there, so it belongs to the 10th.
QDate warrantySriLankaDay(const QString& instant) {
  return QDateTime::fromString(instant, Qt::ISODateWithMs).toUTC().addSecs(19800).date();
}

// The date `months` after `from`, a day past the month's end carried into the
// next month (31 January + 1 month is 3 March).
QDate warrantyExpiry(const QDate& from, int months) {
  // Counts months from zero so that the division carries the year: November plus 6 is 10 + 6 = 16,
  // which is one year on and month 16 % 12 + 1 = 5, May. Starting from the first of that month
  // avoids ever building a date that does not exist, such as 31 February.
  const int total = from.month() - 1 + months;
  const QDate first(from.year() + total / 12, total % 12 + 1, 1);
  return first.addDays(from.day() - 1);
}

// A line for one unit. A serial number makes it a serialised line, with the number nested in a
// "serials" list; without one the line stays as the shared builder made it.
QJsonObject warrantyLine(const QString& title, double price, const QString& productId, const QString& serial) {
  QJsonObject line = demoDocumentLine(title, 1, price, productId);
  if (!serial.isEmpty()) {
    line.insert("trackingMethod", "SERIALIZED");
    line.insert("serialNumbers", QJsonArray{QJsonObject{{"serials", QJsonArray{serial}}}});
  }
  return line;
}

// Adds the two purchases through the invoice hook, so the invoice routes must be installed first;
// without the hook they are left out and the rest is still seeded. The hook is called before the
// mutex is taken, in case it locks the mutex itself.
void warrantySeed(WarrantyData& d, DemoStore& store) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  if (store.seedInvoice) {
    store.seedInvoice(QJsonObject{{"_id", kWarrantyChargerInvoice},
                                  {"customerId", "cust-demo-1"},
                                  {"items", QJsonArray{warrantyLine("USB-C Charger 20W", 3500, "prd13", {})}},
                                  {"createdAt", now.addDays(-200).toString(Qt::ISODateWithMs)},
                                  {"paymentStatus", "paid"}});
    store.seedInvoice(
        QJsonObject{{"_id", kWarrantyPhoneInvoice},
                    {"customerId", "cust-demo-1"},
                    {"items", QJsonArray{warrantyLine("Smartphone X10", 85000, "prd12", kWarrantyPhoneSerial)}},
                    {"createdAt", now.addDays(-40).toString(Qt::ISODateWithMs)},
                    {"paymentStatus", "paid"}});
  }
  {
    // The serial stock belongs to the store and is shared with other routes, hence the lock. Being
    // marked "SOLD", this unit is passed over when a replacement is looked for.
    std::scoped_lock lock(store.mutex);
    store.stock.serials.append(QJsonObject{{"_id", "ser-prd12-sold"},
                                           {"productId", "prd12"},
                                           {"serialNumbers", QJsonArray{kWarrantyPhoneSerial}},
                                           {"status", "SOLD"},
                                           {"locationId", kDemoMainBranch}});
  }
  const char* statuses[] = {"PENDING", "APPROVED", "REJECTED", "RESOLVED"};
  const char* dispositions[] = {"STORED_DEFECTIVE",      "SENT_TO_VENDOR",         "SCRAPPED",
                                "REPAIRED_AND_RETURNED", "REPAIRED_AND_RESTOCKED", "PENDING_ASSESSMENT"};
  const char* resolutions[] = {"REPLACEMENT_FROM_STOCK", "REPAIR", "REFUND", "VENDOR_REPLACEMENT"};
  const char* vendorStatuses[] = {"NOT_SENT", "PENDING_RESPONSE", "REPLACED", "REFUNDED", "REJECTED"};
  const char* customers[] = {"cust-demo-1", "cust-demo-2", "cust-demo-3", "cust-demo-4"};
  const char* products[] = {"prd12", "prd13", "prd14"};
  // Runs from the oldest claim to the newest and puts each in front, which leaves the list newest
  // first. The values come from cycles of different lengths, so statuses, products and
  // dispositions mix.
  for (int n = 1; n <= 45; ++n) {
    const int i = n - 1;
    // Claim 1 is dated about 45 days back and claim 45 about one; the extra hours, four at most,
    // never upset that order. Products repeat every three claims, and those for "prd12" alone
    // carry a serial, "356000000008001" being the first. Every fifth claim has a null supplier.
    QJsonObject c{
        {"_id", QString("wc-demo-%1").arg(n)},
        {"claimNumber", warrantyNumberText(n)},
        {"customerId", QString::fromLatin1(customers[i % 4])},
        {"invoiceId", QString("inv-demo-%1").arg(i % 12 + 1)},
        {"productId", QString::fromLatin1(products[i % 3])},
        {"serialNumber", i % 3 == 0 ? QString("35600000000%1").arg(8000 + n) : QString()},
        {"claimDate", now.addDays(-(46 - n)).addSecs(-3600 * (n % 5)).toString(Qt::ISODateWithMs)},
        {"issueDescription", n % 2 ? "Stopped charging" : "Screen flickers"},
        {"status", n == 7 ? "pending" : statuses[i % 4]},
        {"defectiveItemDisposition", dispositions[i % 6]},
        {"vendorId", i % 5 == 4 ? QJsonValue() : QJsonValue(i % 2 ? "vend-demo-1" : "vend-techfix")},
        {"vendorClaimStatus", vendorStatuses[i % 5]},
        {"isActive", true},
        {"notes", ""},
        {"history", QJsonArray{QJsonObject{{"_id", QString("wh-%1").arg(n)},
                                           {"action", "CREATED"},
                                           {"performedBy", "64a000000000000000000001"},
                                           {"details", "Claim filed"},
                                           {"timestamp", now.addDays(-(46 - n)).toString(Qt::ISODateWithMs)}}}}};
    // Reads the status back rather than the cycle, because claim 7 is written in lower case and
    // differs from what its place in the cycle would give.
    const QString status = c.value("status").toString().toUpper();
    if (status == QLatin1String("RESOLVED")) {
      // Resolved claims fall on every fourth index, where `i % 4` is constantly 3, so the division
      // is what moves the type along: claim 4 gets a replacement from stock, claim 8 a repair,
      // claim 12 a refund and claim 16 a supplier's replacement.
      c.insert("resolutionType", resolutions[(i / 4) % 4]);
      // One day after the claim was filed.
      c.insert("resolutionDate", now.addDays(-(45 - n)).toString(Qt::ISODateWithMs));
    }
    if (status == QLatin1String("REJECTED")) c.insert("resolutionType", "REJECTED");
    if (n == 12) c.remove("defectiveItemDisposition");
    // Depot 25 stands 34th in the supplier directory, past its first page of 20. Claim 30 would
    // have had no supplier by the cycle.
    if (n == 30) c.insert("vendorId", "vend-025");
    // A plain id is enough here: `warrantyPopulated` turns it into a job record when the claim is
    // answered.
    if (n == 33) c.insert("repairId", "rep-demo-1");
    d.claims.prepend(c);
  }
  // One past the last seeded number; it has to follow the loop's upper bound, or new claims would
  // repeat or skip numbers.
  d.nextNumber = 46;
}

// The claim with its linked records populated; the seeds of every seventh
// claim keep the customer's and product's ids only.
QJsonObject warrantyPopulated(QJsonObject c, DemoStore& store) {
  // The number decides what is filled in, so the rule reaches claims filed later too: "WC-0049"
  // keeps its customer and product ids as "WC-0014" does.
  const int n = c.value("claimNumber").toString().mid(3).toInt();
  const bool idsOnly = n % 7 == 0;
  // An empty record means the hook did not find it; the id then stays in place. `c` is a copy, so
  // the stored claim keeps its ids.
  auto put = [&c](const char* key, const QJsonObject& record) {
    if (!record.isEmpty()) c.insert(QLatin1String(key), record);
  };
  // The hooks may lock the store's mutex, as the supplier one does, so this function must be
  // called without holding it.
  if (!idsOnly && store.customerById) put("customerId", store.customerById(c.value("customerId").toString()));
  if (!idsOnly && store.productById) put("productId", store.productById(c.value("productId").toString()));
  // A null supplier is left as it is, and claims whose number is a multiple of eleven keep the
  // supplier's id alone.
  if (c.value("vendorId").isString() && store.vendorById && n % 11 != 0) {
    put("vendorId", store.vendorById(c.value("vendorId").toString()));
  }
  // A job opened by resolving the claim is stored whole under "repairRecord". The answer shows it
  // as "repairId" and drops the internal key.
  if (c.value("repairRecord").isObject()) {
    c.insert("repairId", c.value("repairRecord"));
    c.remove("repairRecord");
  } else if (c.value("repairId").isString()) {
    // With an id alone there is no job to show, so fixed sample details are put around it.
    c.insert("repairId", QJsonObject{{"_id", c.value("repairId")},
                                     {"repairNumber", "REP-0001"},
                                     {"status", "in_progress"},
                                     {"isOutsourced", true},
                                     {"outsourceCost", 4500},
                                     {"outsourceTrackingNumber", "TRK-7781"}});
  }
  if (store.invoices) {
    for (const QJsonValue& v : store.invoices()) {
      const QJsonObject inv = v.toObject();
      // An invoice that is not found leaves the claim with the plain id; one that is found is cut
      // down to its id, number and date.
      if (inv.value("_id") != c.value("invoiceId")) continue;
      c.insert("invoiceId", QJsonObject{{"_id", inv.value("_id")},
                                        {"invoiceNumber", inv.value("invoiceNumber")},
                                        {"createdAt", inv.value("createdAt")}});
    }
  }
  return c;
}

// Expects the populated claim, because the search covers names. The filters narrow one another,
// and an empty one is skipped.
bool warrantyMatches(const QJsonObject& populated, const RecordedRequest& r) {
  const QString status = r.param("status");
  // Both sides are put in upper case, so the claim stored as "pending" is found under "PENDING".
  if (!status.isEmpty() && populated.value("status").toString().toUpper() != status.toUpper()) return false;
  const QString product = r.param("productId");
  const QJsonValue p = populated.value("productId");
  // The product is an object when it was populated and a plain id when it was not, so the filter
  // has to read both forms.
  const QString productId = p.isObject() ? p.toObject().value("_id").toString() : p.toString();
  if (!product.isEmpty() && productId != product) return false;
  const QDate day = warrantySriLankaDay(populated.value("claimDate").toString());
  // The first ten characters are the date, so a full timestamp works as well as a plain day. Both
  // ends are included: a claim made on the "dateFrom" or "dateTo" day itself is kept.
  if (!r.param("dateFrom").isEmpty() && day < QDate::fromString(r.param("dateFrom").left(10), Qt::ISODate)) {
    return false;
  }
  if (!r.param("dateTo").isEmpty() && day > QDate::fromString(r.param("dateTo").left(10), Qt::ISODate)) return false;
  const QString search = r.param("search");
  if (search.isEmpty()) return true;
  // For a claim that kept its ids, the names read as empty, and it can be found by its claim
  // number or serial only.
  const QStringList texts{populated.value("claimNumber").toString(), populated.value("serialNumber").toString(),
                          populated.value("customerId").toObject().value("customerName").toString(),
                          p.toObject().value("name").toString()};
  for (const QString& t : texts) {
    if (t.contains(search, Qt::CaseInsensitive)) return true;
  }
  return false;
}

// A replacement issued from stock: its unit of the claimed product is sold.
void warrantySellReplacement(DemoStore& store, const QJsonObject& claim) {
  // Does nothing unless the claim was settled from stock and names a serial, so callers need not
  // check. It takes the store's mutex, which the caller must not hold.
  const QString serial = claim.value("replacementSerialNumber").toString();
  if (serial.isEmpty() || claim.value("resolutionType").toString() != QLatin1String("REPLACEMENT_FROM_STOCK")) return;
  std::scoped_lock lock(store.mutex);
  QJsonArray& serials = store.stock.serials;
  for (int i = 0; i < serials.size(); ++i) {
    QJsonObject record = serials.at(i).toObject();
    // Compares with the plain product id, so it needs the claim in its stored form, not the
    // populated one.
    if (record.value("productId") != claim.value("productId")) continue;
    QJsonArray numbers = record.value("serialNumbers").toArray();
    // A record without this serial, or one already sold, is passed over. If none is left, the
    // stock stays unchanged and the claim is still saved.
    if (!numbers.contains(serial) || record.value("status").toString() == QLatin1String("SOLD")) continue;
    if (numbers.size() == 1) {
      record.insert("status", "SOLD");
      serials.replace(i, record);
    } else {
      // The unit leaves its shared record for a sold one of its own.
      for (int j = 0; j < numbers.size(); ++j) {
        // Removing an entry moves the next one into its place; stepping back keeps that one from
        // being skipped.
        if (numbers.at(j).toString() == serial) numbers.removeAt(j--);
      }
      record.insert("serialNumbers", numbers);
      serials.replace(i, record);
      // The copy takes over the product, location and other fields, then gets an id, serial and
      // status of its own. A record of three units thus becomes one of two still in stock and one
      // sold.
      QJsonObject sold = record;
      sold.insert("_id", demoNewId());
      sold.insert("serialNumbers", QJsonArray{serial});
      sold.insert("status", "SOLD");
      serials.append(sold);
    }
    // Stops at the first match, so one claim sells one unit at most and the loop does not run on
    // over the list it has just changed.
    return;
  }
}

// The caller may file a claim past its warranty period: the owner, an
// administrator, or an employee granted "bypassWarranty".
bool warrantyMayBypass(DemoStore& store, const RecordedRequest& r) {
  // Without a caller hook, or with no user known for the request, the answer is yes; a known user
  // needs the role or the permission, and a missing permission counts as no.
  const QJsonObject user = store.caller ? store.caller(r) : QJsonObject();
  if (user.isEmpty()) return true;
  const QString role = user.value("role").toString();
  if (role == QLatin1String("admin") || role == QLatin1String("business_owner")) return true;
  return user.value("permissions").toObject().value("bypassWarranty").toBool();
}

}  // namespace

// The seeding calls the invoice hook at once, so that hook must be set beforehand. The others are
// looked up on each request and may be set later. The handlers hold a plain pointer to the store,
// which must outlive them.
void installWarrantyRoutes(TestBackend& backend, DemoStore& store) {
  DemoStore* s = &store;
  auto data = std::make_shared<WarrantyData>();
  warrantySeed(*data, store);

  // A copy of the stored claim by id; `mutex` not held.
  auto find = [s, data](const QString& id) {
    std::scoped_lock lock(s->mutex);
    const int i = documentIndex(data->claims, id);
    return i < 0 ? QJsonObject() : data->claims.at(i).toObject();
  };
  // Stores the changed claim with a history entry and answers it populated.
  auto store_ = [s, data](QJsonObject c, const QString& action, const QString& details) {
    // The claim arrives already changed; the entry is added to its own history, so earlier entries
    // are kept in order.
    QJsonArray history = c.value("history").toArray();
    history.append(QJsonObject{
        {"_id", demoNewId()},
        {"action", action},
        {"performedBy",
         QJsonObject{{"_id", "64a000000000000000000001"}, {"fullName", "Demo Owner"}, {"role", "business_owner"}}},
        {"details", details},
        {"timestamp", demoNowText()}});
    c.insert("history", history);
    {
      std::scoped_lock lock(s->mutex);
      const int i = documentIndex(data->claims, c.value("_id").toString());
      // An id not in the list is a new claim and goes to the front, so creating and editing share
      // this one path. An edited claim keeps its place.
      if (i < 0) {
        data->claims.prepend(c);
      } else {
        data->claims.replace(i, c);
      }
    }
    // Filled in after the inner scope has released the mutex, since the hooks may lock it. The
    // stored claim still holds the ids.
    return ScriptedResponse::data(warrantyPopulated(c, *s));
  };

  backend.on("GET", "/api/v1/warranties", [s, data](const RecordedRequest& request) {
    QJsonArray all;
    {
      // Copies the list and lets go of the lock, because populating each claim calls hooks that
      // may take it.
      std::scoped_lock lock(s->mutex);
      all = data->claims;
    }
    QList<QJsonObject> found;
    for (const QJsonValue& v : all) {
      // Populating comes before matching, as the search looks at customer and product names. The
      // paging helper is then given a function that changes nothing.
      const QJsonObject populated = warrantyPopulated(v.toObject(), *s);
      if (warrantyMatches(populated, request)) found.append(populated);
    }
    return ScriptedResponse::data(documentPage(std::move(found), request, [](QJsonObject c) { return c; }));
  });
  backend.on("GET", "/api/v1/warranties/:id", [s, find](const RecordedRequest& request) {
    const QJsonObject c = find(QString::fromStdString(request.pathParams.at("id")));
    if (c.isEmpty()) return ScriptedResponse::message(404, QStringLiteral("Warranty claim not found"));
    return ScriptedResponse::data(warrantyPopulated(c, *s));
  });
  backend.on("POST", "/api/v1/warranties", [s, data, store_](const RecordedRequest& request) {
    const QJsonObject body = request.json().toObject();
    const QString invoiceId = body.value("invoiceId").toString();
    const QString productId = body.value("productId").toString();
    QJsonObject invoice;
    for (const QJsonValue& v : s->invoices ? s->invoices() : QJsonArray()) {
      if (v.toObject().value("_id").toString() == invoiceId) invoice = v.toObject();
    }
    if (invoice.isEmpty()) return ScriptedResponse::message(404, QStringLiteral("Invoice not found"));
    bool onInvoice = false;
    for (const QJsonValue& v : invoice.value("items").toArray()) {
      onInvoice |= v.toObject().value("productId").toString() == productId;
    }
    if (!onInvoice) return ScriptedResponse::message(400, QStringLiteral("The product is not on this invoice"));
    const bool bypass = body.value("bypassExpiry").toBool();
    // The right is checked whenever the bypass is asked for, even if the item turns out to be
    // within its warranty.
    if (bypass && !warrantyMayBypass(*s, request)) {
      return ScriptedResponse::message(403, QStringLiteral("You do not have permission to bypass warranty expiry"));
    }
    // Zero months, from an unknown product or one without a warranty, means there is no expiry to
    // check.
    const int months = s->productById ? s->productById(productId).value("warrantyDurationMonths").toInt() : 0;
    if (months > 0 && !bypass) {
      const QDate expiry = warrantyExpiry(warrantySriLankaDay(invoice.value("createdAt").toString()), months);
      // The expiry day itself no longer counts: an item sold on 10 January with six months is
      // refused from 10 July on. Both dates are Sri Lanka days, so the change comes at midnight
      // there.
      if (QDateTime::currentDateTimeUtc().addSecs(19800).date() >= expiry) {
        return ScriptedResponse::message(400, QStringLiteral("Warranty period has expired for this item"));
      }
    }
    int n = 0;
    {
      // The number is drawn after all the checks, so a refused claim uses none up, and under the
      // lock, so two claims filed together get different ones.
      std::scoped_lock lock(s->mutex);
      n = data->nextNumber++;
    }
    // Linked records are stored as ids. The history starts empty because `store_` adds the
    // "CREATED" entry.
    QJsonObject c{{"_id", demoNewId()},
                  {"claimNumber", warrantyNumberText(n)},
                  {"customerId", body.value("customerId")},
                  {"invoiceId", invoiceId},
                  {"saleSourceType", "INVOICE"},
                  {"productId", productId},
                  {"serialNumber", body.value("serialNumber").toString()},
                  {"claimDate", demoNowText()},
                  {"issueDescription", body.value("issueDescription")},
                  {"status", "PENDING"},
                  {"defectiveItemDisposition", "STORED_DEFECTIVE"},
                  {"isActive", true},
                  {"notes", ""},
                  {"history", QJsonArray{}}};
    return store_(c, QStringLiteral("CREATED"),
                  bypass ? QStringLiteral("Claim filed (warranty expiry bypassed)") : QStringLiteral("Claim filed"));
  });
  backend.on("PUT", "/api/v1/warranties/:id", [s, find, store_](const RecordedRequest& request) {
    QJsonObject c = find(QString::fromStdString(request.pathParams.at("id")));
    if (c.isEmpty()) return ScriptedResponse::message(404, QStringLiteral("Warranty claim not found"));
    const QJsonObject body = request.json().toObject();
    // Moving the claim to another sale or date needs the bypass right.
    for (const char* key : {"customerId", "invoiceId", "productId", "claimDate"}) {
      const QString k = QLatin1String(key);
      // Compares with the stored value, so a form that sends these fields back unchanged needs no
      // special right.
      if (body.contains(k) && body.value(k) != c.value(k) && !warrantyMayBypass(*s, request)) {
        return ScriptedResponse::message(403, QStringLiteral("You do not have permission to change the claimed sale"));
      }
    }
    // True only when this edit is what resolves the claim. It must be worked out before the body
    // is merged in, which overwrites the old status; saving a resolved claim again then neither
    // moves its date nor sells another unit.
    const bool resolving = body.value("status").toString() == QLatin1String("RESOLVED") &&
                           c.value("status").toString().toUpper() != QLatin1String("RESOLVED");
    c = withBodyValues(c, body,
                       {"issueDescription", "notes", "serialNumber", "replacementSerialNumber", "status",
                        "resolutionType", "defectiveItemDisposition", "vendorId", "vendorClaimStatus", "customerId",
                        "productId", "invoiceId", "claimDate"});
    if (resolving) c.insert("resolutionDate", demoNowText());
    // Comes after the merge, because the resolution type and the replacement's serial may have
    // arrived in this same request.
    if (resolving) warrantySellReplacement(*s, c);
    return store_(c, QStringLiteral("UPDATED"), QStringLiteral("Claim edited"));
  });
  backend.on("POST", "/api/v1/warranties/:id/resolve", [s, find, store_](const RecordedRequest& request) {
    QJsonObject c = find(QString::fromStdString(request.pathParams.at("id")));
    if (c.isEmpty()) return ScriptedResponse::message(404, QStringLiteral("Warranty claim not found"));
    const QJsonObject body = request.json().toObject();
    c = withBodyValues(c, body,
                       {"resolutionType", "defectiveItemDisposition", "notes", "replacementSerialNumber", "vendorId",
                        "vendorClaimStatus"});
    c.insert("status", "RESOLVED");
    c.insert("resolutionDate", demoNowText());
    // A repair opens a job of its own, linked to the claim.
    if (body.value("resolutionType").toString() == QLatin1String("REPAIR")) {
      // Any other option, or none, means the repair is done in house.
      const bool outsourced = body.value("repairOption").toString() == QLatin1String("OUTSOURCED");
      const QString id = demoNewId();
      // The id and the whole job are both kept: the id links the claim to the job, and the record
      // is what `warrantyPopulated` shows in its place. The job's number ends in the last four
      // characters of the id, "3f9a" giving "REP-W3F9A".
      c.insert("repairId", id);
      c.insert("repairRecord", QJsonObject{{"_id", id},
                                           {"repairNumber", QStringLiteral("REP-W") + id.right(4).toUpper()},
                                           {"status", "received"},
                                           {"isOutsourced", outsourced},
                                           {"outsourceCost", body.value("outsourceCost")},
                                           {"outsourceTrackingNumber", body.value("outsourceTrackingNumber")}});
    }
    warrantySellReplacement(*s, c);
    return store_(c, QStringLiteral("RESOLVED"), QStringLiteral("Claim resolved"));
  });
  backend.on("POST", "/api/v1/warranties/:id/reject", [find, store_](const RecordedRequest& request) {
    QJsonObject c = find(QString::fromStdString(request.pathParams.at("id")));
    if (c.isEmpty()) return ScriptedResponse::message(404, QStringLiteral("Warranty claim not found"));
    // Notes are the one thing taken from the body; status, type and date are set here whatever was
    // sent.
    c = withBodyValues(c, request.json().toObject(), {"notes"});
    c.insert("status", "REJECTED");
    c.insert("resolutionType", "REJECTED");
    c.insert("resolutionDate", demoNowText());
    return store_(c, QStringLiteral("REJECTED"), QStringLiteral("Claim rejected"));
  });
  backend.on("PATCH", "/api/v1/warranties/:id/vendor-status", [find, store_](const RecordedRequest& request) {
    QJsonObject c = find(QString::fromStdString(request.pathParams.at("id")));
    if (c.isEmpty()) return ScriptedResponse::message(404, QStringLiteral("Warranty claim not found"));
    // Changes the supplier's side and leaves the claim's own status alone. A replacement serial
    // given here is recorded without selling a unit from stock.
    c = withBodyValues(c, request.json().toObject(),
                       {"vendorId", "vendorClaimStatus", "notes", "replacementSerialNumber"});
    return store_(c, QStringLiteral("VENDOR_STATUS_UPDATED"), QStringLiteral("Supplier status updated"));
  });

  // The warranty sales a new repair job may claim (after "/:id": the last
  // route that matches answers): for "Nimal Perera"
  // (cust-demo-1) a point-of-sale sale and an invoice still under warranty;
  // every other client has none.
  backend.on("GET", "/api/v1/warranties/eligible-sales", [](const RecordedRequest& request) {
    if (request.param("customerId") != "cust-demo-1") return ScriptedResponse::data(QJsonArray());
    // Fixed rows, not drawn from the store, so filing a claim does not lower the remaining
    // quantity. The expiry dates are fixed too and do not move with the clock.
    return ScriptedResponse::data(QJsonArray{
        QJsonObject{{"_id", "went-demo-1"},
                    {"sourceType", "POS_SALE"},
                    {"sourceId", "pos-demo-7"},
                    {"productName", "Samsung Galaxy A54"},
                    {"expiresAt", "2026-12-31T00:00:00.000Z"},
                    {"remainingQuantity", 1}},
        QJsonObject{{"_id", "went-demo-2"},
                    {"sourceType", "INVOICE"},
                    {"sourceId", "inv-demo-3"},
                    {"productName", "Dell Inspiron 15"},
                    {"expiresAt", "2027-06-30T00:00:00.000Z"},
                    {"remainingQuantity", 2}},
    });
  });
}
