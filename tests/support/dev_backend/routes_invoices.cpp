// The demo back end's invoices: twelve seeded for the demo customers (paid, part
// paid, unpaid, one in the trash, one billed in USD at 300), the paged list with
// its filters and sorts, one invoice, create (numbered from "INV-0001") and
// update with the totals worked out from the lines by the same function the
// forms use, payments (never above the balance due), customer returns (never more
// than was sold or paid), restore, share links (to a page this back end serves)
// and each invoice's change log.
// Replies carry the customer populated under "customerId", newest first.

#include "demo_store.h"
#include "shared/models/document_totals.h"
#include "support/test_backend.h"

#include <QDateTime>
#include <QHash>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// One instance is shared by every handler and store hook set up in installInvoiceRoutes, which
// read and change it with the store's mutex held. The order of the array is a rule: paging and
// sorting take it as newest first and never look at the dates.
struct InvoiceData {
  QJsonArray invoices;  // newest first, "customerId" as the id text
  // Keyed by the invoice's "_id". Each array is oldest first, because changes are appended; the
  // history route turns it round for the reply.
  QHash<QString, QJsonArray> history;
  // Used for both the "_id" and the printed number of a new invoice. It only goes up, so purging
  // an invoice does not free its number.
  int nextNumber = 1;
};

double cents(double v) { return CurrencyUtils::roundToCents(v); }

// The paid amount against the total: the stored status word ("partial" as the
// back end writes it) follows what was paid.
QJsonObject settled(QJsonObject inv, double paid) {
  const double total = inv.value("grandTotal").toDouble();
  // Clamped to between 0 and the total. With a total of 4950, a paid value of 6000 is stored as
  // 4950 with balance 0 and "paid", while 2000 leaves 2950 and "partial". The outer max also keeps
  // the result at 0 if the total were negative.
  paid = std::max(0.0, std::min(paid, total));
  inv.insert("paidAmount", cents(paid));
  inv.insert("balanceAmount", cents(total - paid));
  // The total must be above zero for "paid", so an invoice of 0 is "unpaid" although nothing is
  // due on it.
  const QString status = total > 0 && paid >= total ? "paid" : (paid > 0 ? "partial" : "unpaid");
  inv.insert("paymentStatus", status);
  // Only fills a gap: a "paidAt" already set by the caller, or kept from an earlier payment,
  // stays. Callers that want another date set it before this call or overwrite it after.
  if (status != QLatin1String("unpaid") && !inv.contains("paidAt")) inv.insert("paidAt", demoNowText());
  return inv;
}

// The entry is a snapshot of the amounts as they stand in the object passed in, so call it after
// the totals and settled() have run; otherwise the log would show the state before the change.
QJsonObject invoiceHistoryEntry(const QJsonObject& inv, const QString& action, const QString& details) {
  return QJsonObject{
      {"_id", QString("hist-%1-%2").arg(inv.value("_id").toString()).arg(QDateTime::currentMSecsSinceEpoch())},
      {"invoiceId", inv.value("_id")},
      {"userId", QJsonObject{{"_id", "64a000000000000000000001"}, {"fullName", "Demo Owner"}}},
      {"action", action},
      {"details", details},
      {"paymentStatus", inv.value("paymentStatus")},
      {"paidAmount", inv.value("paidAmount")},
      {"balanceAmount", inv.value("balanceAmount")},
      {"grandTotal", inv.value("grandTotal")},
      {"paymentMethod", inv.value("paymentMethod")},
      {"cashSource", inv.value("cashSource")},
      {"createdAt", demoNowText()}};
}

// Pads to four digits and never cuts: 7 gives "INV-0007" and 12345 gives "INV-12345".
QString invoiceNumberText(int n) { return QString("INV-%1").arg(n, 4, 10, QLatin1Char('0')); }

// Builds each seed through the same steps as a created invoice: fields first, then
// documentWithTotals(), then settled(), then the log entry. Each step reads what the one before it
// wrote.
void routesInvoicesSeed(InvoiceData& d) {
  struct Seed {
    const char* customer;
    QJsonArray items;
    const char* status;  // what was paid: "paid", "partial" or "unpaid"
    // Read for every status but "paid", so an unpaid seed must have 0 here. A "paid" seed takes
    // its computed total instead.
    double partPaid;
    int daysAgo;
    const char* creator = "64a000000000000000000001";  // the demo owner
  };
  // Lines of catalogue items carry their product ids; most invoices are the
  // owner's, some Dilani Fernando's ("e2") and one a removed account's.
  const char* dilani = "e2";
  const char* removed = "64a0000000000000000000ff";
  // Listed oldest first, with daysAgo falling from 40 to 1. The loop prepends each one, which
  // leaves the array newest first, so a seed added out of date order would break the list's order.
  // The position also gives the number and picks the special cases by index below.
  const QList<Seed> seeds{
      {"cust-demo-1",
       {demoDocumentLine("Red Lentils 1kg", 10, 450, "prd26"), demoDocumentLine("Delivery", 1, 250)},
       "paid",
       0,
       40},
      {"cust-demo-1", {demoDocumentLine("Basmati Rice 5kg", 4, 2400, "prd27")}, "partial", 5000, 33},
      {"cust-demo-2", {demoDocumentLine("Coconut Oil 750ml", 6, 850, "prd09")}, "paid", 0, 30, dilani},
      {"cust-demo-3",
       {demoDocumentLine("White Sugar 1kg", 12, 320, "prd08"), demoDocumentLine("Tea Leaves 400g", 3, 1150)},
       "unpaid",
       0,
       26},
      {"cust-demo-1", {demoDocumentLine("Dhal Curry Pack", 8, 600)}, "unpaid", 0, 21, dilani},
      {"cust-demo-4", {demoDocumentLine("Kitchen Scale", 1, 7800)}, "paid", 0, 18},
      {"cust-demo-5", {demoDocumentLine("Consulting hour", 3, 30000)}, "partial", 30000, 15},
      {"cust-demo-2", {demoDocumentLine("Gift Hamper", 1, 5500)}, "unpaid", 0, 12},
      {"cust-demo-6", {demoDocumentLine("Full Cream Milk Powder 400g", 5, 1250, "prd11")}, "paid", 0, 9, dilani},
      {"cust-demo-1", {demoDocumentLine("Red Lentils 1kg", 2, 450, "prd26")}, "partial", 400, 6, removed},
      {"cust-demo-7", {demoDocumentLine("Wheat Flour 1kg", 20, 260, "prd10")}, "unpaid", 0, 3, dilani},
      {"cust-demo-3", {demoDocumentLine("Spice Box", 2, 1800)}, "paid", 0, 1},
  };
  const QDateTime now = QDateTime::currentDateTimeUtc();
  for (int i = 0; i < seeds.size(); ++i) {
    const Seed& s = seeds.at(i);
    // UTC text with milliseconds has a fixed width, so two such texts compare as strings in time
    // order. store.seedInvoice relies on that to find its place.
    const QString created = now.addDays(-s.daysAgo).toString(Qt::ISODateWithMs);
    // The "inv-demo-" prefix keeps these ids apart from the "inv-<n>" ids given to created
    // invoices. The due date is 14 days after creation: the first seed, 40 days old, was due 26
    // days ago.
    QJsonObject inv{{"_id", QString("inv-demo-%1").arg(i + 1)},
                    {"invoiceNumber", invoiceNumberText(i + 1)},
                    {"customerId", QString::fromLatin1(s.customer)},
                    {"items", s.items},
                    {"taxRate", 10},
                    {"discount", 0},
                    {"discountType", "fixed"},
                    {"discountPercentage", 0},
                    {"applyServiceCharge", true},
                    {"notes", i == 0 ? "Delivered to the shop" : ""},
                    {"paymentMethod", "Cash"},
                    {"totalRefunded", 0},
                    {"returnStatus", "none"},
                    {"isActive", i != 7},
                    {"createdBy", QString::fromLatin1(s.creator)},
                    {"createdAt", created},
                    {"issueDate", created},
                    {"dueDate", now.addDays(14 - s.daysAgo).toString(Qt::ISODateWithMs)}};
    // The currency and rate have to be in place before documentWithTotals(), which reads both to
    // work out the foreign total.
    if (i == 6) {
      inv.insert("foreignCurrency", "USD");
      inv.insert("exchangeRate", 300);
      inv.insert("paymentMethod", "Bank Transfer");
    }
    if (i == 5) {  // paid by the cheque the cheque register links to it
      inv.insert("paymentMethod", "Cheque");
      inv.insert("chequeNumber", "100377");
      inv.insert("chequeDate", now.addDays(4).toString(Qt::ISODateWithMs));
      inv.insert("chequeStatus", "PENDING");
    }
    inv = documentWithTotals(inv);
    const double total = inv.value("grandTotal").toDouble();
    inv = settled(inv, QLatin1String(s.status) == QLatin1String("paid") ? total : s.partPaid);
    // settled() has just stamped "paidAt" with the present moment; a seed counts as paid on the
    // day it was created, so that is replaced.
    if (inv.value("paymentStatus").toString() != QLatin1String("unpaid")) inv.insert("paidAt", created);
    d.history[inv.value("_id").toString()] = QJsonArray{invoiceHistoryEntry(inv, "CREATED", "Invoice created")};
    d.invoices.prepend(inv);
  }
  // Twelve seeds took 1 to 12, so the next invoice is 13, "INV-0013".
  d.nextNumber = static_cast<int>(seeds.size()) + 1;
}

// The values a client sets on create and update; numbers, totals and the
// return state stay the back end's.
QJsonObject invoiceApplied(QJsonObject inv, const QJsonObject& body) {
  // A key missing from the body keeps its old value and a null removes it. "paidAmount" and
  // "paymentStatus" are left out of the list on purpose for the callers to read, since settled()
  // must work them out against the new total.
  inv = withBodyValues(
      std::move(inv), body,
      {"customerId", "issueDate", "dueDate", "items", "taxRate", "discount", "discountType", "discountPercentage",
       "notes", "paymentMethod", "cashSource", "bankAccountId", "chequeNumber", "chequeDate", "chequeStatus",
       "applyServiceCharge", "repairId", "foreignCurrency", "exchangeRate"});
  // Set before the caller runs settled(), which then finds "paidAt" present and leaves this date
  // alone.
  if (body.value("paymentDate").isString()) inv.insert("paidAt", body.value("paymentDate"));
  return inv;
}

bool invoiceMatches(const QJsonObject& inv, const RecordedRequest& r, const QSet<QString>& customersFound) {
  // One status key or a comma-joined list of them; "partial" and
  // "partially_paid" both mean the stored "partial".
  const QStringList statuses = r.param("status").split(QLatin1Char(','), Qt::SkipEmptyParts);
  // Matching one of the statuses is enough, so "paid,returned" lists invoices that are either.
  // With no status the check is skipped, and invoices in the trash are listed along with the
  // active ones.
  if (!statuses.isEmpty()) {
    const QString held = inv.value("paymentStatus").toString();
    bool any = false;
    for (const QString& status : statuses) {
      if (status == QLatin1String("deactivated")) {
        // An invoice without the field counts as active.
        any |= !inv.value("isActive").toBool(true);
      } else if (status == QLatin1String("returned")) {
        any |= inv.value("returnStatus").toString("none") != QLatin1String("none");
      } else if (status == QLatin1String("partial") || status == QLatin1String("partially_paid")) {
        any |= held == QLatin1String("partial");
      } else {
        any |= held == status;
      }
    }
    if (!any) return false;
  }
  // The status is settled here; customer, creator, product, search and date filters are shared
  // with other numbered documents, so the keys of the number and the date are passed in.
  return documentMatches(inv, r, QStringLiteral("invoiceNumber"), QStringLiteral("createdAt"), customersFound);
}

}  // namespace

// Returns the position or -1. The position holds only until the list changes, so callers look it
// up and use it under one lock.
int documentIndex(const QJsonArray& list, const QString& id) {
  for (int i = 0; i < list.size(); ++i) {
    if (list.at(i).toObject().value("_id").toString() == id) return i;
  }
  return -1;
}

// A UUID in Id128 form is 32 hex digits without dashes; the first 24 give the same length as the
// demo owner's id.
QString demoNewId() { return QUuid::createUuid().toString(QUuid::Id128).left(24); }

// Always UTC with milliseconds, so stored times can be compared as plain strings.
QString demoNowText() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); }

// 19800 seconds is Sri Lanka's offset of 5 hours 30 minutes. The instant is moved forward and its
// UTC date read: 20:00 UTC on 1 May becomes 01:30 on 2 May, so the answer is 2 May.
QDate demoSriLankaToday() { return QDateTime::currentDateTimeUtc().addSecs(19800).date(); }

// The way back from Sri Lanka clock time to a UTC instant: midnight on 2 May gives 18:30 UTC on 1
// May.
QString demoSriLankaInstant(QDate day, QTime time) {
  return QDateTime(day, time, Qt::UTC).addSecs(-19800).toString(Qt::ISODateWithMs);
}

// Returns an invalid QDateTime for empty or unreadable text, so callers must test isValid(). A
// time ending in "Z" or an offset such as "+05:30" is taken as that instant.
QDateTime demoParseTime(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return {};
  // An offset like "+05:30" is six characters long, so its sign stands sixth from the end. In
  // "2024-05-01T10:00:00" that place holds a colon, so the text counts as having no zone.
  const bool zoned =
      t.endsWith(QLatin1Char('Z')) || t.endsWith(QLatin1Char('z')) ||
      (t.size() > 6 && (t.at(t.size() - 6) == QLatin1Char('+') || t.at(t.size() - 6) == QLatin1Char('-')));
  QDateTime at = QDateTime::fromString(t, Qt::ISODateWithMs);
  if (!at.isValid()) at = QDateTime::fromString(t, Qt::ISODate);
  if (!at.isValid()) return {};
  if (zoned) return at.toUTC();
  // Without a zone the clock reading is Sri Lanka time. Qt parsed it as the machine's local time,
  // so only the date and time fields are taken over and shifted: 10:00 becomes 04:30 UTC.
  return QDateTime(at.date(), at.time(), Qt::UTC).addSecs(-19800);
}

// Merges the listed keys of a request into a stored document and ignores all others, which is how
// fields the back end owns stay out of a client's reach.
QJsonObject withBodyValues(QJsonObject document, const QJsonObject& body, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    const QString k = QLatin1String(key);
    // Needed to tell "not sent" from "sent as null". An absent key reads as an undefined value,
    // and inserting that into a QJsonObject would remove the stored field.
    if (!body.contains(k)) continue;
    if (body.value(k).isNull()) {
      document.remove(k);
    } else {
      document.insert(k, body.value(k));
    }
  }
  return document;
}

// An empty string means the body is accepted; any other text is the message for a 400 reply.
// Updates go through it as well as creates, so a PUT must always carry its full list of items.
QString documentRefusal(const QJsonObject& body) {
  if (!body.value("items").isArray() || body.value("items").toArray().isEmpty()) return "Add at least one item";
  for (const QJsonValue& v : body.value("items").toArray()) {
    const QJsonObject l = v.toObject();
    if (!l.value("quantity").isDouble() || !l.value("unitPrice").isDouble()) return "Invalid line item";
  }
  return {};
}

QJsonObject demoDocumentLine(const QString& title, double qty, double price, const QString& productId) {
  QJsonObject l{{"title", title},
                {"quantity", qty},
                {"unitPrice", price},
                {"discount", 0},
                {"discountType", "fixed"},
                {"trackingMethod", "NONE"},
                {"warrantyDuration", ""},
                {"returnedQuantity", 0},
                {"returnedSerials", QJsonArray{}},
                {"applyServiceCharge", false},
                {"serviceChargePercentage", 0}};
  // Left out rather than stored empty, so a typed-in line has no product. The return route then
  // has to match such a line by its title.
  if (!productId.isEmpty()) l.insert("productId", productId);
  return l;
}

// All filters given must hold together; an empty one passes everything. customersFound holds the
// ids the caller found for the same search text, so a customer's name can match although the
// document stores only the id.
bool documentMatches(const QJsonObject& doc, const RecordedRequest& r, const QString& numberKey, const QString& dateKey,
                     const QSet<QString>& customersFound) {
  if (!r.param("customerId").isEmpty() && doc.value("customerId").toString() != r.param("customerId")) return false;
  if (!r.param("createdBy").isEmpty() && doc.value("createdBy").toString() != r.param("createdBy")) return false;
  const QString productId = r.param("productId");
  const QString q = r.param("search").trimmed();
  // Both flags start true when their filter is empty. Otherwise one line of the document is enough
  // to satisfy each, and it need not be the same line.
  bool product = productId.isEmpty();
  bool found = q.isEmpty() || doc.value(numberKey).toString().contains(q, Qt::CaseInsensitive) ||
               doc.value("notes").toString().contains(q, Qt::CaseInsensitive) ||
               customersFound.contains(doc.value("customerId").toString());
  for (const QJsonValue& v : doc.value("items").toArray()) {
    const QJsonObject l = v.toObject();
    if (l.value("productId").toString() == productId) product = true;
    if (!q.isEmpty() && l.value("title").toString().contains(q, Qt::CaseInsensitive)) found = true;
  }
  if (!product || !found) return false;
  // Dates are Sri Lanka calendar days.
  const QString day = QDateTime::fromString(doc.value(dateKey).toString(), Qt::ISODateWithMs)
                          .toUTC()
                          .addSecs(19800)
                          .date()
                          .toString("yyyy-MM-dd");
  // A bound may come as a local date and time: its date part counts.
  if (!r.param("dateFrom").isEmpty() && day < r.param("dateFrom").left(10)) return false;
  // Both bounds are inclusive. The days are "yyyy-MM-dd" texts, which sort as dates do. An invoice
  // made at 19:00 UTC on 1 May falls on 2 May in Sri Lanka, so a range ending on 1 May leaves it
  // out.
  if (!r.param("dateTo").isEmpty() && day > r.param("dateTo").left(10)) return false;
  return true;
}

// Expects the documents newest first and returns that order for any "sortBy" it does not know.
// populate runs only for the documents on the page and may do its own locking, so call this with
// the store's mutex released.
QJsonObject documentPage(QList<QJsonObject> found, const RecordedRequest& request,
                         const std::function<QJsonObject(QJsonObject)>& populate) {
  // toInt() gives 0 for missing or unreadable text, so such a page becomes 1 and such a limit
  // becomes 20.
  const int page = std::max(1, request.param("page").toInt());
  const int limit = request.param("limit").toInt() > 0 ? request.param("limit").toInt() : 20;
  const QString sort = request.param("sortBy");
  auto total = [](const QJsonObject& o) { return o.value("grandTotal").toDouble(); };
  if (sort == QLatin1String("oldest")) std::reverse(found.begin(), found.end());
  if (sort == QLatin1String("highest")) {
    // The stable sort keeps documents with equal totals newest first, so pages do not shuffle
    // between requests.
    std::stable_sort(found.begin(), found.end(), [&](const auto& a, const auto& b) { return total(a) > total(b); });
  }
  if (sort == QLatin1String("lowest")) {
    std::stable_sort(found.begin(), found.end(), [&](const auto& a, const auto& b) { return total(a) < total(b); });
  }
  QJsonArray docs;
  // Page 2 with a limit of 20 covers indexes 20 to 39. A page past the end gives an empty "docs",
  // while "total" still counts every match.
  for (int i = (page - 1) * limit; i < found.size() && i < page * limit; ++i) docs.append(populate(found.at(i)));
  return QJsonObject{{"docs", docs}, {"total", static_cast<int>(found.size())}, {"page", page}};
}

// Replaces the computed amounts from the lines and rates held in the document. It leaves the paid
// amount, balance and status alone, so settled() has to follow whenever the total may have
// changed.
QJsonObject documentWithTotals(QJsonObject inv) {
  DocumentTotals::Input in;
  for (const QJsonValue& v : inv.value("items").toArray()) {
    const QJsonObject l = v.toObject();
    DocumentTotals::Line line;
    line.quantity = l.value("quantity").toDouble();
    line.unitPrice = l.value("unitPrice").toDouble();
    line.discount = l.value("discount").toDouble();
    line.discountType = l.value("discountType").toString("fixed");
    line.chargeApplies = l.value("applyServiceCharge").toBool();
    line.chargeRate = l.value("serviceChargePercentage").toDouble();
    in.lines.append(line);
  }
  in.percentageDiscount = inv.value("discountType").toString() == QLatin1String("percentage");
  // For a percentage the input is "discountPercentage", because "discount" is overwritten below
  // with the computed amount. Reading that back as a rate on the next update would give a wrong
  // total.
  in.discountValue =
      in.percentageDiscount ? inv.value("discountPercentage").toDouble() : inv.value("discount").toDouble();
  in.taxRate = inv.value("taxRate").toDouble();
  // The defaults differ: a document without the flag has the service charge on, a line without it
  // has it off.
  in.serviceChargeOn = inv.value("applyServiceCharge").toBool(true);
  in.foreignCurrency = inv.value("foreignCurrency").toString();
  if (inv.value("exchangeRate").isDouble()) in.exchangeRate = inv.value("exchangeRate").toDouble();
  const DocumentTotals::Result r = DocumentTotals::compute(in);
  inv.insert("subtotal", r.subtotal);
  inv.insert("discount", r.discount);
  inv.insert("serviceCharge", r.serviceCharge);
  inv.insert("taxAmount", r.taxAmount);
  inv.insert("grandTotal", r.total);
  if (r.foreignGrandTotal) {
    inv.insert("foreignGrandTotal", *r.foreignGrandTotal);
  } else {
    // Clears the foreign total of an earlier calculation, for instance after an update that
    // removed the currency.
    inv.remove("foreignGrandTotal");
  }
  return inv;
}

// The handlers keep a plain pointer to the store, so it must outlive them; the invoice data is
// kept alive by the shared pointer they copy. Most handlers change or copy an invoice inside a
// locked block and call populated() after that block has ended.
void installInvoiceRoutes(TestBackend& backend, DemoStore& store) {
  DemoStore* s = &store;
  auto data = std::make_shared<InvoiceData>();
  routesInvoicesSeed(*data);
  store.records["invoices"] = [s, data] {
    std::scoped_lock lock(s->mutex);
    return data->invoices;
  };

  // The customer populated, looked up without the store's lock held.
  auto populated = [s](QJsonObject inv) {
    // The hook is looked at on each call, so it may be set after these routes are installed.
    // Without it, or for an unknown customer, "customerId" stays the id text.
    if (s->customerById) {
      const QJsonObject customer = s->customerById(inv.value("customerId").toString());
      if (!customer.isEmpty()) inv.insert("customerId", customer);
    }
    return inv;
  };

  backend.on("GET", "/api/v1/invoices", [s, data, populated](const RecordedRequest& request) {
    // The search finds a customer's invoices by her name or phone too.
    const QSet<QString> clients =
        s->customersMatching ? s->customersMatching(request.param("search")) : QSet<QString>();
    QList<QJsonObject> found;
    {
      // Only the filtering is under the lock. It ends with this block, before documentPage()
      // populates the customers.
      std::scoped_lock lock(s->mutex);
      for (const QJsonValue& v : data->invoices) {
        if (invoiceMatches(v.toObject(), request, clients)) found.append(v.toObject());
      }
    }
    return ScriptedResponse::data(documentPage(std::move(found), request, populated));
  });
  backend.on("GET", "/api/v1/invoices/:id", [s, data, populated](const RecordedRequest& request) {
    const QString id = QString::fromStdString(request.pathParams.at("id"));
    QJsonObject inv;
    {
      std::scoped_lock lock(s->mutex);
      const int i = documentIndex(data->invoices, id);
      if (i < 0) return ScriptedResponse::message(404, QStringLiteral("Invoice not found"));
      inv = data->invoices.at(i).toObject();
    }
    return ScriptedResponse::data(populated(inv));
  });
  backend.on("GET", "/api/v1/invoices/:id/history", [s, data](const RecordedRequest& request) {
    const QString id = QString::fromStdString(request.pathParams.at("id"));
    std::scoped_lock lock(s->mutex);
    if (documentIndex(data->invoices, id) < 0)
      return ScriptedResponse::message(404, QStringLiteral("Invoice not found"));
    QJsonArray newestFirst;
    for (const QJsonValue& v : data->history.value(id)) newestFirst.prepend(v);
    return ScriptedResponse::data(newestFirst);
  });
  // A new invoice from a create body, numbered and totalled; `mutex` held.
  auto create = [data](const QJsonObject& body) {
    // One counter value makes both names: 13 gives "inv-13" and "INV-0013". The callers hold the
    // lock, so two requests cannot take the same value.
    const int n = data->nextNumber++;
    QJsonObject inv = invoiceApplied(QJsonObject{{"_id", QString("inv-%1").arg(n)},
                                                 {"invoiceNumber", invoiceNumberText(n)},
                                                 {"totalRefunded", 0},
                                                 {"returnStatus", "none"},
                                                 {"isActive", true},
                                                 {"createdBy", "64a000000000000000000001"},
                                                 {"createdAt", demoNowText()}},
                                     body);
    if (!inv.contains("issueDate")) inv.insert("issueDate", demoNowText());
    inv = documentWithTotals(inv);
    const QString status = body.value("paymentStatus").toString();
    // Needs the total, so it comes after documentWithTotals(). "paid" means the whole total
    // whatever "paidAmount" says; otherwise that amount counts, 0 if missing, and a "partial" sent
    // without an amount ends up "unpaid".
    const double paid =
        status == QLatin1String("paid") ? inv.value("grandTotal").toDouble() : body.value("paidAmount").toDouble();
    inv = settled(inv, paid);
    data->invoices.prepend(inv);
    data->history[inv.value("_id").toString()].append(invoiceHistoryEntry(inv, "CREATED", "Invoice created"));
    return inv;
  };
  store.invoices = [s, data] {
    std::scoped_lock lock(s->mutex);
    return data->invoices;
  };
  // Adds an invoice dated in the past. The caller supplies "_id", "createdAt", the customer and
  // the items; the fields set below replace any it sent, and only a "paid" status is taken into
  // account, with all others becoming unpaid.
  store.seedInvoice = [s, data](QJsonObject seed) {
    std::scoped_lock lock(s->mutex);
    const int n = data->nextNumber++;
    seed.insert("invoiceNumber", invoiceNumberText(n));
    seed.insert("issueDate", seed.value("createdAt"));
    seed.insert("taxRate", 0);
    seed.insert("discount", 0);
    seed.insert("paymentMethod", "Cash");
    seed.insert("totalRefunded", 0);
    seed.insert("returnStatus", "none");
    seed.insert("isActive", true);
    seed.insert("createdBy", "64a000000000000000000001");
    const bool paid = seed.value("paymentStatus").toString() == QLatin1String("paid");
    seed.remove("paymentStatus");
    seed = documentWithTotals(seed);
    seed = settled(seed, paid ? seed.value("grandTotal").toDouble() : 0);
    if (paid) seed.insert("paidAt", seed.value("createdAt"));
    // Walks past every newer invoice to keep the array newest first. Among invoices 1, 3 and 6
    // days old, one of 4 days goes in at index 2. "createdAt" must be in the demoNowText() format
    // for the string comparison to hold.
    int at = 0;
    while (at < data->invoices.size() &&
           data->invoices.at(at).toObject().value("createdAt").toString() > seed.value("createdAt").toString())
      ++at;
    data->invoices.insert(at, seed);
    data->history[seed.value("_id").toString()] = QJsonArray{invoiceHistoryEntry(seed, "CREATED", "Invoice created")};
    return seed;
  };
  // A quotation converted on the back end's side makes its invoice as a POST does.
  store.createInvoice = [s, create](const QJsonObject& body) {
    std::scoped_lock lock(s->mutex);
    return create(body);
  };
  backend.on("POST", "/api/v1/invoices/:id/return", [s, data, populated](const RecordedRequest& request) {
    const QString id = QString::fromStdString(request.pathParams.at("id"));
    const QJsonObject body = request.json().toObject();
    const QJsonArray returned = body.value("items").toArray();
    if (returned.isEmpty()) return ScriptedResponse::message(400, QStringLiteral("No items to return"));
    // The amount must be sent, but 0 is accepted: goods can come back without money being
    // returned.
    if (!body.value("refundAmount").isDouble() || body.value("refundAmount").toDouble() < 0) {
      return ScriptedResponse::message(400, QStringLiteral("Invalid refund amount"));
    }
    QJsonObject inv;
    {
      std::scoped_lock lock(s->mutex);
      const int i = documentIndex(data->invoices, id);
      if (i < 0) return ScriptedResponse::message(404, QStringLiteral("Invoice not found"));
      // A working copy. Every refusal below returns before the replace() further down, so a return
      // with one bad item changes nothing.
      inv = data->invoices.at(i).toObject();
      QJsonArray items = inv.value("items").toArray();
      for (const QJsonValue& v : returned) {
        const QJsonObject r = v.toObject();
        const double quantity = r.value("quantity").toDouble();
        int at = -1;
        for (int k = 0; k < items.size() && at < 0; ++k) {
          const QJsonObject l = items.at(k).toObject();
          // A product id decides when one is sent; the title is compared only without one. The
          // first line that fits is used.
          const bool sameProduct = r.contains("productId") && l.value("productId") == r.value("productId");
          if (sameProduct || (!r.contains("productId") && l.value("title") == r.value("title"))) at = k;
        }
        if (at < 0) return ScriptedResponse::message(400, QStringLiteral("Item not on the invoice"));
        QJsonObject l = items.at(at).toObject();
        // Counts earlier returns and earlier entries of this same request, since the copy is
        // updated on each pass. Of 10 sold, a first entry of 6 leaves 4, so a second entry of 6 is
        // refused.
        const double left = l.value("quantity").toDouble() - l.value("returnedQuantity").toDouble();
        // Only whole quantities above zero pass, which also refuses a missing one, read as 0. The
        // tiny margin absorbs floating-point error.
        if (quantity <= 0 || quantity != std::floor(quantity) || quantity > left + 1e-9) {
          return ScriptedResponse::message(400, QStringLiteral("Return quantity exceeds the quantity sold"));
        }
        l.insert("returnedQuantity", l.value("returnedQuantity").toDouble() + quantity);
        QJsonArray serials = l.value("returnedSerials").toArray();
        for (const QJsonValue& serial : r.value("serialNumbers").toArray()) serials.append(serial);
        l.insert("returnedSerials", serials);
        items.replace(at, l);
      }
      const double refund = body.value("refundAmount").toDouble();
      const double refunded = inv.value("totalRefunded").toDouble();
      // "paidAmount" is not lowered by a return, so earlier refunds are taken off here: 5000 paid
      // and 1500 refunded leaves 3500. Half a cent of slack allows for rounding.
      if (refund > inv.value("paidAmount").toDouble() - refunded + 0.005) {
        return ScriptedResponse::message(400, QStringLiteral("Refund exceeds the amount paid"));
      }
      // Looks at every line of the invoice, not just those in this request, so several partial
      // returns can add up to "fully_returned".
      bool all = true;
      for (const QJsonValue& v : items) {
        const QJsonObject l = v.toObject();
        all = all && l.value("returnedQuantity").toDouble() >= l.value("quantity").toDouble();
      }
      inv.insert("items", items);
      inv.insert("totalRefunded", cents(refunded + refund));
      inv.insert("returnStatus", all ? "fully_returned" : "partial");
      data->invoices.replace(i, inv);
      data->history[id].append(invoiceHistoryEntry(inv, "CUSTOMER_RETURN", "Customer return processed"));
    }
    return ScriptedResponse::data(populated(inv));
  });
  backend.on("POST", "/api/v1/invoices", [s, create, populated](const RecordedRequest& request) {
    const QJsonObject body = request.json().toObject();
    // Checked before create() runs, so a refused body uses up no number.
    if (const QString refused = documentRefusal(body); !refused.isEmpty())
      return ScriptedResponse::message(400, refused);
    QJsonObject inv;
    {
      std::scoped_lock lock(s->mutex);
      inv = create(body);
    }
    return ScriptedResponse::json(201, QJsonObject{{"success", true}, {"data", populated(inv)}});
  });
  backend.on("PUT", "/api/v1/invoices/:id", [s, data, populated](const RecordedRequest& request) {
    const QString id = QString::fromStdString(request.pathParams.at("id"));
    const QJsonObject body = request.json().toObject();
    if (const QString refused = documentRefusal(body); !refused.isEmpty())
      return ScriptedResponse::message(400, refused);
    QJsonObject inv;
    {
      std::scoped_lock lock(s->mutex);
      const int i = documentIndex(data->invoices, id);
      if (i < 0) return ScriptedResponse::message(404, QStringLiteral("Invoice not found"));
      const QJsonObject before = data->invoices.at(i).toObject();
      // Starts from the stored invoice, so fields the body leaves out survive, and the totals are
      // worked out afresh from the result.
      inv = documentWithTotals(invoiceApplied(before, body));
      const double total = inv.value("grandTotal").toDouble();
      // The paid amount comes from the stored invoice, not from the body. Sending "paid" can raise
      // it to the new total, but no other status lowers it.
      double paid = before.value("paidAmount").toDouble();
      if (body.value("paymentStatus").toString() == QLatin1String("paid")) paid = std::max(paid, total);
      // With 5000 paid and the total lowered to 4200, 800 is added to "totalRefunded" and the paid
      // amount becomes 4200. If the total rises to 6000 instead, settled() makes the invoice
      // "partial" with 1000 due.
      if (paid > total) {
        // A lowered total of a paid invoice refunds the difference.
        inv.insert("totalRefunded", cents(before.value("totalRefunded").toDouble() + paid - total));
        paid = total;
      }
      inv = settled(inv, paid);
      data->invoices.replace(i, inv);
      data->history[id].append(invoiceHistoryEntry(inv, "UPDATED", "Invoice updated"));
    }
    return ScriptedResponse::data(populated(inv));
  });
  backend.on("POST", "/api/v1/invoices/:id/pay", [s, data, populated](const RecordedRequest& request) {
    const QString id = QString::fromStdString(request.pathParams.at("id"));
    const QJsonObject body = request.json().toObject();
    if (!body.value("amount").isDouble() || body.value("amount").toDouble() <= 0) {
      return ScriptedResponse::message(400, QStringLiteral("Payment amount must be greater than zero"));
    }
    QJsonObject inv;
    {
      std::scoped_lock lock(s->mutex);
      const int i = documentIndex(data->invoices, id);
      if (i < 0) return ScriptedResponse::message(404, QStringLiteral("Invoice not found"));
      inv = data->invoices.at(i).toObject();
      // Nothing above the balance due, not even a fraction of a cent.
      if (body.value("amount").toDouble() > inv.value("balanceAmount").toDouble()) {
        return ScriptedResponse::message(400, QStringLiteral("Payment exceeds the balance due"));
      }
      for (const char* key :
           {"paymentMethod", "cashSource", "bankAccountId", "chequeNumber", "chequeDate", "chequeStatus"}) {
        if (body.contains(QLatin1String(key))) inv.insert(QLatin1String(key), body.value(QLatin1String(key)));
      }
      // Overwritten on each payment, so it holds the date of the latest one. It has to be set
      // here, as settled() would keep the older date.
      inv.insert("paidAt", body.value("paymentDate").toString(demoNowText()));
      inv = settled(inv, inv.value("paidAmount").toDouble() + body.value("amount").toDouble());
      data->invoices.replace(i, inv);
      QJsonObject entry = invoiceHistoryEntry(inv, "PAYMENT_RECORDED", "Payment recorded");
      if (body.value("cashSource").isString()) entry.insert("cashSource", body.value("cashSource"));
      data->history[id].append(entry);
    }
    return ScriptedResponse::data(populated(inv));
  });
  backend.on("POST", "/api/v1/invoices/:id/activate", [s, data](const RecordedRequest& request) {
    const QString id = QString::fromStdString(request.pathParams.at("id"));
    std::scoped_lock lock(s->mutex);
    const int i = documentIndex(data->invoices, id);
    if (i < 0) return ScriptedResponse::message(404, QStringLiteral("Invoice not found"));
    QJsonObject inv = data->invoices.at(i).toObject();
    inv.insert("isActive", true);
    data->invoices.replace(i, inv);
    data->history[id].append(invoiceHistoryEntry(inv, "RESTORED", "Invoice restored"));
    // Sent while the lock is still held, so the customer is not populated and "customerId" is the
    // id text.
    return ScriptedResponse::data(inv);
  });
  // A void invoice restored from the trash bin is active again; purged, it is gone.
  store.restoreFromTrash["invoice"] = [s, data](const QString& id) {
    std::scoped_lock lock(s->mutex);
    const int i = documentIndex(data->invoices, id);
    if (i < 0) return false;
    QJsonObject inv = data->invoices.at(i).toObject();
    inv.insert("isActive", true);
    data->invoices.replace(i, inv);
    data->history[id].append(invoiceHistoryEntry(inv, "RESTORED", "Invoice restored from the trash"));
    return true;
  };
  store.purgeFromTrash["invoice"] = [s, data](const QString& id) {
    std::scoped_lock lock(s->mutex);
    const int i = documentIndex(data->invoices, id);
    // An unknown id is ignored. Once the invoice is gone its log cannot be read either, because
    // the history route looks for the invoice first.
    if (i >= 0) data->invoices.removeAt(i);
  };
  // The public link points at this back end's own host, which serves the page.
  backend.on("POST", "/api/v1/invoices/:id/share", [s, data](const RecordedRequest& request) {
    const QString id = QString::fromStdString(request.pathParams.at("id"));
    std::scoped_lock lock(s->mutex);
    if (documentIndex(data->invoices, id) < 0)
      return ScriptedResponse::message(404, QStringLiteral("Invoice not found"));
    // The Host header carries the port the client used, so the link leads back to this same
    // server.
    const QString host = request.header("host");
    return ScriptedResponse::data(
        QJsonObject{{"shareUrl", QString("http://%1/share/invoices/%2").arg(host.isEmpty() ? "127.0.0.1" : host, id)}});
  });
  backend.on("GET", "/share/invoices/:id", [s, data](const RecordedRequest& request) {
    const QString id = QString::fromStdString(request.pathParams.at("id"));
    QJsonObject inv;
    {
      std::scoped_lock lock(s->mutex);
      const int i = documentIndex(data->invoices, id);
      if (i < 0) return ScriptedResponse::message(404, QStringLiteral("Invoice not found"));
      inv = data->invoices.at(i).toObject();
    }
    ScriptedResponse page;
    page.contentType = "text/html; charset=utf-8";
    // The number is escaped because it goes into HTML. All values are passed in one arg() call,
    // which fills both uses of %1 and does not search the inserted text for further placeholders.
    page.body = QString(
                    "<!doctype html><html><head><title>Invoice %1</title></head><body><h1>Invoice %1</h1>"
                    "<p>Total: %2</p><p>Balance due: %3</p></body></html>")
                    .arg(inv.value("invoiceNumber").toString().toHtmlEscaped(),
                         CurrencyUtils::formatNumber(inv.value("grandTotal").toDouble()),
                         CurrencyUtils::formatNumber(inv.value("balanceAmount").toDouble()))
                    .toStdString();
    return page;
  });
}
