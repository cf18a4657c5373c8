// The demo back end's quotations: eight seeded for the demo customers (each
// status, one deactivated, one billed in USD at 300), the paged list with its
// filters and sorts, one quotation and its history, create (numbered from
// "QT-0001") and update with the totals worked out from the lines by the same
// function the forms use, status changes, delete (the quotation is
// deactivated, as the trash bin shows it), reactivation, share links and the
// conversion into an invoice of the invoice routes (a draft or sent quotation
// becomes accepted). Replies carry the customer
// populated under "customerId", newest first.

#include "demo_store.h"
#include "support/test_backend.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <memory>

namespace {

// Answers the quotation endpoints from an in-memory list that is seeded at installation and shared
// by the route handlers through one shared pointer. The store's mutex guards that list, and a
// change copies a quotation out, edits the copy, puts it back at the same index and appends a
// history entry before the lock is released. Calls into other parts of the store (customer lookup,
// trash, invoice creation) are made with the lock released. Stored quotations keep the customer as
// a bare id, and only the copy made for a reply gets the customer record put in. Totals are
// recalculated on creation and on each full update, so they follow the stored lines.
struct QuotationData {
  QJsonArray quotations;  // newest first, "customerId" as the id text
  // Keyed by quotation id, each log oldest entry first because entries are appended; the history
  // route turns the order round for the reply.
  QHash<QString, QJsonArray> history;
  // The number the next created quotation gets. Seeding moves it past the seeds, and afterwards it
  // is read and stepped only under the store's mutex.
  int nextNumber = 1;
};

// Four digits are a minimum width, not a limit: 9 gives "QT-0009" and 12345 gives "QT-12345".
QString quotationNumberText(int n) { return QString("QT-%1").arg(n, 4, 10, QLatin1Char('0')); }

// The grand total under both of the keys the client reads.
QJsonObject totalled(QJsonObject q) {
  // The recalculation has to come first: "total" is a plain copy of "grandTotal" and would
  // otherwise keep the figure from before the edit.
  q = documentWithTotals(q);
  q.insert("total", q.value("grandTotal"));
  return q;
}

// The entry copies the status and grand total of `q` as they are now, so callers pass the
// quotation after their edit, not before it.
QJsonObject quotationHistoryEntry(const QJsonObject& q, const QString& action, const QString& details) {
  // One counter for all quotations, so two entries of the same quotation never share an id. It is
  // a plain int; the routes step it while they hold the store's mutex.
  static int serial = 0;
  return QJsonObject{{"_id", QString("qhist-%1-%2").arg(q.value("_id").toString()).arg(++serial)},
                     {"quotationId", q.value("_id")},
                     {"userId", QJsonObject{{"_id", "64a000000000000000000001"}, {"fullName", "Demo Owner"}}},
                     {"action", action},
                     {"details", details},
                     {"status", q.value("status")},
                     {"grandTotal", q.value("grandTotal")},
                     {"createdAt", demoNowText()}};
}

// Runs on data no handler can reach yet, which is why it takes no lock.
void routesQuotationsSeed(QuotationData& d) {
  struct Seed {
    const char* customer;
    QJsonArray items;
    const char* status;
    bool active;
    int daysAgo;
    // Seeds that leave out the sixth value get this creator; the two that name "e2" belong to
    // another user.
    const char* creator = "64a000000000000000000001";  // the demo owner
  };
  // Oldest first. A seed's position decides its id and number, and the note and the USD billing
  // below are tied to positions too, so a seed put in the middle shifts all of these.
  const QList<Seed> seeds{
      {"cust-demo-1",
       {demoDocumentLine("Red Lentils 1kg", 20, 450, "prd26"), demoDocumentLine("Delivery", 1, 250)},
       "draft",
       true,
       28},
      {"cust-demo-2",
       {demoDocumentLine("Catering for 40 guests", 40, 1500), demoDocumentLine("Red Lentils 1kg", 5, 450, "prd26")},
       "sent",
       true,
       24,
       "e2"},
      {"cust-demo-3",
       {demoDocumentLine("Shop fit-out design", 1, 85000), demoDocumentLine("Site visit", 2, 5000)},
       "accepted",
       true,
       20},
      {"cust-demo-4", {demoDocumentLine("Kitchen Scale", 3, 7800)}, "rejected", true, 17},
      {"cust-demo-5", {demoDocumentLine("Consulting hour", 10, 30000)}, "draft", true, 13},
      {"cust-demo-2", {demoDocumentLine("Gift Hamper", 12, 5500)}, "sent", false, 10},
      {"cust-demo-6",
       {demoDocumentLine("Full Cream Milk Powder 400g", 24, 1250, "prd11"), demoDocumentLine("Transport", 1, 1500)},
       "accepted",
       true,
       6,
       "e2"},
      {"cust-demo-7", {demoDocumentLine("Wheat Flour 1kg", 50, 260, "prd10")}, "draft", true, 2},
  };
  const QDateTime now = QDateTime::currentDateTimeUtc();
  for (int i = 0; i < seeds.size(); ++i) {
    const Seed& s = seeds.at(i);
    // Dates count back from now, so the seeds have the same age on every run. The expiry is 30
    // days after creation: the first seed, 28 days old, runs out in 2 days, the last, 2 days old,
    // in 28.
    const QString created = now.addDays(-s.daysAgo).toString(Qt::ISODateWithMs);
    QJsonObject q{{"_id", QString("qt-demo-%1").arg(i + 1)},
                  {"quotationNumber", quotationNumberText(i + 1)},
                  {"customerId", QString::fromLatin1(s.customer)},
                  {"issueDate", created},
                  {"expiryDate", now.addDays(30 - s.daysAgo).toString(Qt::ISODateWithMs)},
                  {"items", s.items},
                  {"taxRate", 10},
                  {"discount", 0},
                  {"discountType", "fixed"},
                  {"discountPercentage", 0},
                  {"applyServiceCharge", true},
                  {"notes", i == 2 ? "Fit-out to start next month" : ""},
                  {"terms", "Valid for 30 days"},
                  {"status", QString::fromLatin1(s.status)},
                  {"isActive", s.active},
                  {"createdBy", QString::fromLatin1(s.creator)},
                  {"createdAt", created}};
    // The fifth seed, "QT-0005". The currency is set before the totals are worked out, so the
    // calculation sees the finished quotation.
    if (i == 4) {
      q.insert("foreignCurrency", "USD");
      q.insert("exchangeRate", 300);
    }
    // Totals before the history entry, because the entry copies the grand total.
    q = totalled(q);
    d.history[q.value("_id").toString()] = QJsonArray{quotationHistoryEntry(q, "CREATED", "Quotation created")};
    // Prepending the seeds from oldest to newest leaves the newest at the front, the order in
    // which created quotations are added too.
    d.quotations.prepend(q);
  }
  // Eight seeds give 9, so the first quotation a client creates is "QT-0009".
  d.nextNumber = static_cast<int>(seeds.size()) + 1;
}

// The values a client sets on create and update; number, status and totals
// stay the back end's.
QJsonObject quotationApplied(QJsonObject q, const QJsonObject& body) {
  // Create and update both go through this list of keys. "status" is not among them; after
  // creation it changes through the status route or a conversion.
  return withBodyValues(
      std::move(q), body,
      {"customerId", "issueDate", "expiryDate", "items", "taxRate", "discount", "discountType", "discountPercentage",
       "notes", "terms", "applyServiceCharge", "repairId", "foreignCurrency", "exchangeRate"});
}

// The status parameter has two meanings: "deactivated" selects by the active flag whatever the
// status, and another value must equal the status exactly. `customersFound` holds the customers
// the search text matched, worked out by the caller before it takes the lock.
bool quotationMatches(const QJsonObject& q, const RecordedRequest& r, const QSet<QString>& customersFound) {
  const QString status = r.param("status");
  if (status == QLatin1String("deactivated")) {
    // A quotation without the flag counts as active.
    if (q.value("isActive").toBool(true)) return false;
  } else if (!status.isEmpty() && q.value("status").toString() != status) {
    return false;
  }
  return documentMatches(q, r, QStringLiteral("quotationNumber"), QStringLiteral("issueDate"), customersFound);
}

// The create body of the invoice a quotation becomes: every line as stored,
// the customer, pricing, service-charge switch and billing currency; unpaid.
QJsonObject invoiceBodyOf(const QJsonObject& q) {
  // Works on the stored form, where the customer is still an id. The quotation's number and totals
  // are not passed on.
  QJsonArray lines;
  for (const QJsonValue& v : q.value("items").toArray()) {
    const QJsonObject from = v.toObject();
    QJsonObject l;
    for (const char* key : {"title", "description", "quantity", "unitPrice", "discount", "discountType", "productId",
                            "trackingMethod", "warrantyDuration", "applyServiceCharge", "serviceChargePercentage"}) {
      // A key the line lacks stays absent from the invoice line instead of turning up as null.
      if (from.contains(QLatin1String(key))) l.insert(QLatin1String(key), from.value(QLatin1String(key)));
    }
    // The new invoice line starts with no serial numbers chosen and nothing returned.
    l.insert("serialNumbers", QJsonArray{});
    l.insert("returnedQuantity", 0);
    l.insert("returnedSerials", QJsonArray{});
    lines.append(l);
  }
  // The invoice is dated at the moment of conversion, not with the quotation's issue date.
  QJsonObject body{{"customerId", q.value("customerId")}, {"issueDate", demoNowText()}, {"items", lines},
                   {"paymentStatus", "unpaid"},           {"paymentMethod", ""},        {"notes", q.value("notes")}};
  for (const char* key : {"taxRate", "discount", "discountType", "discountPercentage", "applyServiceCharge",
                          "foreignCurrency", "exchangeRate"}) {
    if (q.contains(QLatin1String(key))) body.insert(QLatin1String(key), q.value(QLatin1String(key)));
  }
  return body;
}

}  // namespace

// The handlers keep a plain pointer to the store, so the store has to outlive them; the quotation
// data lives as long as a handler holds it. The store's hooks are looked up when a request comes
// in, so they may be set after this call.
void installQuotationRoutes(TestBackend& backend, DemoStore& store) {
  DemoStore* s = &store;
  auto data = std::make_shared<QuotationData>();
  routesQuotationsSeed(*data);
  // Hands out a copy of the array, so the caller can go through it without the lock. It takes the
  // mutex itself and must be called without it held.
  store.quotations = [s, data] {
    std::scoped_lock lock(s->mutex);
    return data->quotations;
  };

  // The customer populated, looked up without the store's lock held.
  auto populated = [s](QJsonObject q) {
    // Without the hook, or for a customer it does not find, the reply keeps the bare id.
    if (s->customerById) {
      const QJsonObject customer = s->customerById(q.value("customerId").toString());
      if (!customer.isEmpty()) q.insert("customerId", customer);
    }
    return q;
  };
  auto notFound = [] { return ScriptedResponse::message(404, QStringLiteral("Quotation not found")); };
  // at() needs the parameter to exist, so this belongs only in routes whose path has ":id".
  auto idOf = [](const RecordedRequest& r) { return QString::fromStdString(r.pathParams.at("id")); };

  backend.on("GET", "/api/v1/quotations", [s, data, populated](const RecordedRequest& request) {
    // The search finds a client's quotations by her name or phone too.
    const QSet<QString> clients =
        s->customersMatching ? s->customersMatching(request.param("search")) : QSet<QString>();
    // Matches are copied out under the lock; paging and the customer lookups then work on the
    // copies.
    QList<QJsonObject> found;
    {
      std::scoped_lock lock(s->mutex);
      for (const QJsonValue& v : data->quotations) {
        if (quotationMatches(v.toObject(), request, clients)) found.append(v.toObject());
      }
    }
    return ScriptedResponse::data(documentPage(std::move(found), request, populated));
  });
  backend.on("GET", "/api/v1/quotations/:id", [s, data, populated, notFound, idOf](const RecordedRequest& request) {
    QJsonObject q;
    {
      std::scoped_lock lock(s->mutex);
      // An index is good only while the lock is held, since a create shifts every entry by one;
      // the quotation is therefore copied before the block ends.
      const int i = documentIndex(data->quotations, idOf(request));
      if (i < 0) return notFound();
      q = data->quotations.at(i).toObject();
    }
    return ScriptedResponse::data(populated(q));
  });
  backend.on("GET", "/api/v1/quotations/:id/history", [s, data, notFound, idOf](const RecordedRequest& request) {
    const QString id = idOf(request);
    std::scoped_lock lock(s->mutex);
    // An unknown id would otherwise give an empty log instead of a 404.
    if (documentIndex(data->quotations, id) < 0) return notFound();
    QJsonArray newestFirst;
    for (const QJsonValue& v : data->history.value(id)) newestFirst.prepend(v);
    return ScriptedResponse::data(newestFirst);
  });
  backend.on("POST", "/api/v1/quotations", [s, data, populated](const RecordedRequest& request) {
    const QJsonObject body = request.json().toObject();
    // Checked before a number is taken, so a refused body leaves no gap in the numbering.
    if (const QString refused = documentRefusal(body); !refused.isEmpty())
      return ScriptedResponse::message(400, refused);
    QJsonObject q;
    {
      std::scoped_lock lock(s->mutex);
      const int n = data->nextNumber++;
      q = quotationApplied(QJsonObject{{"_id", QString("qt-%1").arg(n)},
                                       {"quotationNumber", quotationNumberText(n)},
                                       {"status", "draft"},
                                       {"isActive", true},
                                       {"createdBy", "64a000000000000000000001"},
                                       {"createdAt", demoNowText()}},
                           body);
      // Only a missing issue date is filled in; one the client sent stays as it came.
      if (!q.contains("issueDate")) q.insert("issueDate", demoNowText());
      q = totalled(q);
      data->quotations.prepend(q);
      data->history[q.value("_id").toString()].append(quotationHistoryEntry(q, "CREATED", "Quotation created"));
    }
    return ScriptedResponse::json(201, QJsonObject{{"success", true}, {"data", populated(q)}});
  });
  backend.on("PUT", "/api/v1/quotations/:id", [s, data, populated, notFound, idOf](const RecordedRequest& request) {
    const QString id = idOf(request);
    const QJsonObject body = request.json().toObject();
    QJsonObject q;
    {
      std::scoped_lock lock(s->mutex);
      const int i = documentIndex(data->quotations, id);
      if (i < 0) return notFound();
      // The id is looked up first, so an unknown quotation answers 404 even when the body is bad
      // as well.
      if (const QString refused = documentRefusal(body); !refused.isEmpty())
        return ScriptedResponse::message(400, refused);
      q = totalled(quotationApplied(data->quotations.at(i).toObject(), body));
      // Replaced in place: an update does not move the quotation to the front.
      data->quotations.replace(i, q);
      data->history[id].append(quotationHistoryEntry(q, "UPDATED", "Quotation updated"));
    }
    return ScriptedResponse::data(populated(q));
  });
  backend.on(
      "PATCH", "/api/v1/quotations/:id/status", [s, data, populated, notFound, idOf](const RecordedRequest& request) {
        const QString id = idOf(request);
        const QString status = request.json().toObject().value("status").toString();
        // Exact, lower-case names. Any of the four may follow any other, and setting the current
        // status again is logged too.
        if (!QStringList{"draft", "sent", "accepted", "rejected"}.contains(status)) {
          return ScriptedResponse::message(400, QStringLiteral("Invalid status"));
        }
        QJsonObject q;
        {
          std::scoped_lock lock(s->mutex);
          const int i = documentIndex(data->quotations, id);
          if (i < 0) return notFound();
          q = data->quotations.at(i).toObject();
          // Read before the insert below overwrites it; the log entry names both.
          const QString before = q.value("status").toString();
          q.insert("status", status);
          data->quotations.replace(i, q);
          data->history[id].append(
              quotationHistoryEntry(q, "STATUS_CHANGED", QString("Status changed from %1 to %2").arg(before, status)));
        }
        return ScriptedResponse::data(populated(q));
      });
  // A deleted quotation is deactivated and joins the trash bin; restored from
  // there, it is active again.
  backend.on("DELETE", "/api/v1/quotations/:id", [s, data, notFound, idOf, populated](const RecordedRequest& request) {
    const QString id = idOf(request);
    QJsonObject q;
    {
      std::scoped_lock lock(s->mutex);
      const int i = documentIndex(data->quotations, id);
      if (i < 0) return notFound();
      q = data->quotations.at(i).toObject();
      q.insert("isActive", false);
      data->quotations.replace(i, q);
      data->history[id].append(quotationHistoryEntry(q, "DELETED", "Quotation moved to the trash"));
    }
    // The trash hook is called after the lock is released, and the deletion stands even when no
    // hook is set.
    if (s->addToTrash) {
      // For an unknown customer "customerId" is still text, so toObject() is empty and the names
      // below come out blank.
      const QJsonObject client = populated(q).value("customerId").toObject();
      s->addToTrash(QJsonObject{{"id", id},
                                {"type", "quotation"},
                                {"displayTitle", q.value("quotationNumber")},
                                {"displaySubtitle", client.value("customerName").toString()},
                                {"deletedAt", demoNowText()},
                                {"amount", q.value("grandTotal")},
                                {"metadata", client.value("customerName").toString()}});
    }
    return ScriptedResponse::data(QJsonObject{{"_id", id}});
  });
  // The key has to equal the "type" given to the trash above. False means there is no such
  // quotation.
  store.restoreFromTrash["quotation"] = [s, data](const QString& id) {
    std::scoped_lock lock(s->mutex);
    const int i = documentIndex(data->quotations, id);
    if (i < 0) return false;
    QJsonObject q = data->quotations.at(i).toObject();
    q.insert("isActive", true);
    data->quotations.replace(i, q);
    data->history[id].append(quotationHistoryEntry(q, "RESTORED", "Quotation restored from the trash"));
    return true;
  };
  backend.on("POST", "/api/v1/quotations/:id/activate", [s, data, notFound, idOf](const RecordedRequest& request) {
    const QString id = idOf(request);
    std::scoped_lock lock(s->mutex);
    const int i = documentIndex(data->quotations, id);
    if (i < 0) return notFound();
    QJsonObject q = data->quotations.at(i).toObject();
    q.insert("isActive", true);
    data->quotations.replace(i, q);
    data->history[id].append(quotationHistoryEntry(q, "RESTORED", "Quotation restored"));
    return ScriptedResponse::data(q);
  });
  backend.on("POST", "/api/v1/quotations/:id/convert", [s, data, notFound, idOf](const RecordedRequest& request) {
    const QString id = idOf(request);
    QJsonObject q;
    {
      std::scoped_lock lock(s->mutex);
      const int i = documentIndex(data->quotations, id);
      if (i < 0) return notFound();
      // A copy, because the invoice is created with the lock released.
      q = data->quotations.at(i).toObject();
    }
    if (!q.value("isActive").toBool(true)) {
      return ScriptedResponse::message(400, QStringLiteral("A deactivated quotation cannot be converted"));
    }
    if (!s->createInvoice) return ScriptedResponse::message(500, QStringLiteral("Invoices are not available"));
    // Called without the lock, so other requests may change the list in the meantime.
    const QJsonObject invoice = s->createInvoice(invoiceBodyOf(q));
    {
      std::scoped_lock lock(s->mutex);
      // Looked up and read again for that reason: the old index may point to another quotation,
      // and writing back the old copy would undo an edit made in between.
      const int i = documentIndex(data->quotations, id);
      if (i >= 0) {
        q = data->quotations.at(i).toObject();
        q.insert("convertedInvoiceId", invoice.value("_id"));
        // An open quotation turned into an invoice has been taken up.
        const QString status = q.value("status").toString();
        // A rejected quotation keeps its status even though it now has an invoice.
        if (status == QLatin1String("draft") || status == QLatin1String("sent")) q.insert("status", "accepted");
        data->quotations.replace(i, q);
      }
      data->history[id].append(
          quotationHistoryEntry(q, "CONVERTED_TO_INVOICE",
                                QString("Converted to invoice %1").arg(invoice.value("invoiceNumber").toString())));
    }
    return ScriptedResponse::data(
        QJsonObject{{"invoiceId", invoice.value("_id")}, {"invoiceNumber", invoice.value("invoiceNumber")}});
  });
  backend.on("POST", "/api/v1/quotations/:id/share", [s, data, notFound, idOf](const RecordedRequest& request) {
    const QString id = idOf(request);
    std::scoped_lock lock(s->mutex);
    // Sharing stores nothing and writes no log entry; the quotation only has to exist.
    if (documentIndex(data->quotations, id) < 0) return notFound();
    return ScriptedResponse::data(QJsonObject{{"shareUrl", QString("https://share.kavori.app/q/%1").arg(id)}});
  });
}
