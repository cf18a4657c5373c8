// The demo back end's customers: 40 seeded customers (their figures worked out
// from the stored invoices when those routes are installed; one
// hotel guest with stay preferences, one with two bounced cheques), the paged
// list with its search on name, phone, e-mail, ID and passport, and create,
// read, update and delete of one customer. Newest first, as the back end lists.

#include "demo_store.h"
#include "support/test_backend.h"

#include <QDateTime>
#include <QUuid>

#include <cmath>
#include <memory>
#include <optional>

namespace {

// State shared by the customer handlers and store hooks through one shared_ptr, and touched only
// under the store's mutex once the routes are installed. Deleting moves a customer from one array
// to the other and restoring moves it back, so the same customer is not in both.
struct CustomerData {
  QJsonArray customers;  // newest first
  QJsonArray deleted;    // in the trash bin, until restored
  // Suffix of the next "cust-demo-" id. It only grows after seeding, so the id of a deleted
  // customer is not handed out again and a restore cannot clash with a newer one.
  int nextNumber = 1;
};

// Expects a fresh CustomerData: the customer list is replaced as a whole, but the trash entry is
// appended, so a second call would put it in the bin twice.
void routesCustomersSeed(CustomerData& d) {
  const QStringList first{"Nimal",  "Kumari",   "Sunil",  "Dilani",  "Ruwan",    "Chamari", "Kasun",
                          "Anjali", "Tharindu", "Malini", "Pradeep", "Nadeesha", "Lahiru",  "Ishara",
                          "Saman",  "Gayani",   "Mahesh", "Sanduni", "Chathura", "Hiruni"};
  const QStringList last{"Perera", "Silva", "Fernando", "Jayasinghe"};
  const QDateTime base(QDate(2026, 3, 20), QTime(9, 0), Qt::UTC);
  // The two customers the point of sale has always known come first.
  QJsonArray list{
      QJsonObject{{"_id", "cust-demo-1"},
                  {"customerName", "Nimal Perera"},
                  {"phone", "+94771234567"},
                  {"whatsAppNumber", "+94771234567"},
                  {"email", "nimal@example.lk"},
                  {"address", "45 Temple Road, Kandy"},
                  {"nationality", "Sri Lanka"},
                  {"idType", "nic"},
                  {"idNumber", "198512345678"},
                  {"outstandingBalance", 12500},
                  {"totalInvoiced", 48500},
                  {"totalPaid", 36000},
                  {"invoiceCount", 6},
                  {"bouncedChequeCount", 0},
                  {"createdAt", "2026-02-01T04:30:00.000Z"}},
      QJsonObject{{"_id", "cust-demo-2"},
                  {"customerName", "Kumari Silva"},
                  {"phone", "0719876543"},
                  {"email", ""},
                  {"nationality", "Sri Lanka"},
                  {"notes", "Prefers delivery after 5 pm"},
                  {"outstandingBalance", 0},
                  {"totalInvoiced", 15200},
                  {"totalPaid", 15200},
                  {"invoiceCount", 2},
                  {"bouncedChequeCount", 2},
                  {"createdAt", "2026-03-12T09:15:00.000Z"}},
  };
  // The customer the trash bin holds from before.
  d.deleted.append(QJsonObject{{"_id", "trash-cust-1"},
                               {"customerName", "Nimal Silva"},
                               {"phone", "+94 77 123 4567"},
                               {"email", ""},
                               {"nationality", "Sri Lanka"},
                               {"outstandingBalance", 0},
                               {"totalInvoiced", 0},
                               {"totalPaid", 0},
                               {"invoiceCount", 0},
                               {"bouncedChequeCount", 0},
                               {"createdAt", "2026-01-15T05:00:00.000Z"}});
  // Thirty-eight generated customers follow the two fixed ones, with ids cust-demo-3 to
  // cust-demo-40. All values derive from i, so each run seeds the same people.
  for (int i = 0; i < 38; ++i) {
    // The offset of 2 skips Nimal and Kumari at the start: i = 0 gives "Sunil Perera". With 20
    // first and 4 last names the pairs repeat after 20 rows, so i = 20 is "Sunil Perera" again and
    // a name does not identify one customer.
    const QString name = first.at((i + 2) % first.size()) + QLatin1Char(' ') + last.at(i % last.size());
    // Gaps are spread by remainder, so lists also meet empty e-mails and addresses. Every third
    // row from i = 1 owes money, with paid as invoiced less owed: i = 1 has 5000 invoiced, 3000
    // owed and 2000 paid. Each row is created a day before the previous one, which keeps the
    // generated part newest first.
    QJsonObject c{
        {"_id", QString("cust-demo-%1").arg(i + 3)},
        {"customerName", name},
        {"phone", QString("+9477%1").arg(2000000 + i * 3137, 7, 10, QLatin1Char('0'))},
        {"email", i % 3 == 0 ? QString() : name.toLower().replace(' ', '.') + "@mail.lk"},
        {"address", i % 4 == 0 ? QString() : QString("%1 Main Street, Colombo %2").arg(i + 10).arg(i % 15 + 1)},
        {"nationality", "Sri Lanka"},
        {"idType", i % 5 == 0 ? "passport" : "nic"},
        {"outstandingBalance", i % 3 == 1 ? 1500.0 * (i + 1) : 0.0},
        {"totalInvoiced", 2500.0 * (i + 1)},
        {"totalPaid", i % 3 == 1 ? 2500.0 * (i + 1) - 1500.0 * (i + 1) : 2500.0 * (i + 1)},
        {"invoiceCount", i % 7},
        {"bouncedChequeCount", 0},
        {"createdAt", base.addDays(-i).toString(Qt::ISODateWithMs)}};
    if (i % 5 == 0) c.insert("passportNumber", QString("N%1").arg(4500000 + i));
    // This is cust-demo-6. Inserting under a key that exists replaces its value, so the generated
    // name, e-mail, nationality and ID type give way, while phone, figures and creation date stay
    // as generated.
    if (i == 4) {
      c.insert("customerName", "Johan Lindqvist");
      c.insert("email", "johan.lindqvist@mail.se");
      c.insert("nationality", "Sweden");
      c.insert("idType", "passport");
      c.insert("passportNumber", "SE9087123");
      c.insert("vipPreferences", QJsonObject{{"pillowType", "Memory foam"},
                                             {"roomTemperature", "21 C"},
                                             {"bedType", "King"},
                                             {"floorPreference", "High floor"},
                                             {"smokingPreference", "Non-smoking"},
                                             {"dietaryRestrictions", "Vegetarian"},
                                             {"otherNotes", "Late check-out"}});
    }
    list.append(c);
  }
  d.customers = list;
  // One past the highest seeded id, cust-demo-40; a lower start would give a new customer an id
  // already in use.
  d.nextNumber = 41;
}

// The stored invoices, read before the store's lock is taken (their routes
// take it themselves); none when the invoice routes are not installed.
std::optional<QJsonArray> storedInvoices(const DemoStore& store) {
  // No value and an empty array mean different things to withInvoiceFigures: without a value the
  // seeded figures stay, while an empty array sets them all to zero.
  if (!store.invoices) return std::nullopt;
  return store.invoices();
}

// Finds q anywhere in a field, ignoring case, so "silva" finds Kumari Silva. A missing field reads
// as empty text and cannot match. The callers trim q first, as spaces around it would be searched
// for too.
bool customerMatches(const QJsonObject& c, const QString& q) {
  if (q.isEmpty()) return true;
  for (const char* key : {"customerName", "phone", "email", "idNumber", "passportNumber"}) {
    if (c.value(QLatin1String(key)).toString().contains(q, Qt::CaseInsensitive)) return true;
  }
  return false;
}

// The fields a client may set; figures and ids stay the back end's.
QJsonObject customerApplied(QJsonObject customer, const QJsonObject& body) {
  // The presence of a key decides, not its value: an empty string or null in the body overwrites
  // the field, an absent key leaves it alone. That lets PUT send only the changed fields and lets
  // POST lay the body over its defaults. Keys outside this list are dropped.
  for (const char* key : {"customerName", "email", "phone", "whatsAppNumber", "address", "notes", "idNumber",
                          "passportNumber", "dob", "nationality", "idType", "vipPreferences"}) {
    const QString k = QLatin1String(key);
    if (body.contains(k)) customer.insert(k, body.value(k));
  }
  return customer;
}

// A customer's figures as the stored invoices give them: her active invoices
// (a deactivated one is void and counts for nothing), what was invoiced, paid
// and is still owed. Without the invoice routes the seeded figures stay.
QJsonObject withInvoiceFigures(QJsonObject customer, const std::optional<QJsonArray>& invoices) {
  // Works on a copy, so the figures are worked out anew for each read and the stored customer
  // keeps the seeded ones.
  if (!invoices) return customer;
  const QString id = customer.value("_id").toString();
  double invoiced = 0, paid = 0, owed = 0;
  int count = 0;
  for (const QJsonValue& v : *invoices) {
    const QJsonObject inv = v.toObject();
    // An invoice without an "isActive" field counts as active.
    if (inv.value("customerId").toString() != id || !inv.value("isActive").toBool(true)) continue;
    ++count;
    invoiced += inv.value("grandTotal").toDouble();
    paid += inv.value("paidAmount").toDouble();
    owed += inv.value("balanceAmount").toDouble();
  }
  // Sums of doubles pick up tiny binary errors: 0.1 + 0.2 gives slightly more than 0.3, which
  // times 100 rounds to 30 and comes back as 0.3.
  const auto cents = [](double v) { return std::round(v * 100.0) / 100.0; };
  customer.insert("invoiceCount", count);
  customer.insert("totalInvoiced", cents(invoiced));
  customer.insert("totalPaid", cents(paid));
  customer.insert("outstandingBalance", cents(owed));
  return customer;
}

}  // namespace

// The handlers and hooks keep a plain pointer to the store, so it must outlive them and stay at
// its address. The customer data needs no owner besides the lambdas that share it.
void installCustomerRoutes(TestBackend& backend, DemoStore& store) {
  DemoStore* s = &store;
  auto data = std::make_shared<CustomerData>();
  routesCustomersSeed(*data);
  store.records["customers"] = [s, data] {
    const auto invoices = storedInvoices(*s);
    std::scoped_lock lock(s->mutex);
    QJsonArray out;
    for (const QJsonValue& v : data->customers) out.append(withInvoiceFigures(v.toObject(), invoices));
    return out;
  };
  // An unknown id gives an empty object, not an error; the dashboard tests for that before it puts
  // a customer in place of an id.
  store.customerById = [s, data](const QString& id) {
    const auto invoices = storedInvoices(*s);
    std::scoped_lock lock(s->mutex);
    const int i = documentIndex(data->customers, id);
    return i < 0 ? QJsonObject() : withInvoiceFigures(data->customers.at(i).toObject(), invoices);
  };

  // A blank search gives no ids at all, although customerMatches accepts everyone for an empty
  // text. The trim comes before that test, so a search of spaces counts as blank.
  store.customersMatching = [s, data](const QString& search) {
    QSet<QString> ids;
    const QString q = search.trimmed();
    if (q.isEmpty()) return ids;
    std::scoped_lock lock(s->mutex);
    for (const QJsonValue& v : data->customers) {
      if (customerMatches(v.toObject(), q)) ids.insert(v.toObject().value("_id").toString());
    }
    return ids;
  };

  backend.on("GET", "/api/v1/customers", [s, data](const RecordedRequest& request) {
    // A missing or unreadable number parses as 0, so the page falls back to 1 and the limit to 20;
    // negative values end the same way.
    const int page = std::max(1, request.param("page").toInt());
    const int limit = request.param("limit").toInt() > 0 ? request.param("limit").toInt() : 20;
    const QString search = request.param("search").trimmed();
    const auto invoices = storedInvoices(*s);
    std::scoped_lock lock(s->mutex);
    QJsonArray found;
    // Collects the raw customers first, since the total needs every match. The invoice figures are
    // worked out below for the requested page only, which saves a pass over all invoices for each
    // of the other matches.
    for (const QJsonValue& v : data->customers) {
      if (customerMatches(v.toObject(), search)) found.append(v);
    }
    QJsonArray docs;
    // Page 2 with a limit of 20 covers indexes 20 to 39. A page past the end gives an empty list
    // while the total stays right.
    for (int i = (page - 1) * limit; i < found.size() && i < page * limit; ++i) {
      docs.append(withInvoiceFigures(found.at(i).toObject(), invoices));
    }
    // Division rounded up: 40 matches at 20 a page give 59 / 20 = 2, and 41 give 3. No match gives
    // 0, which is reported as one page.
    const int pages = (static_cast<int>(found.size()) + limit - 1) / limit;
    return ScriptedResponse::data(
        QJsonObject{{"docs", docs}, {"total", found.size()}, {"page", page}, {"pages", std::max(1, pages)}});
  });
  backend.on("GET", "/api/v1/customers/:id", [s, data](const RecordedRequest& request) {
    const QString id = QString::fromStdString(request.pathParams.at("id"));
    const auto invoices = storedInvoices(*s);
    std::scoped_lock lock(s->mutex);
    const int i = documentIndex(data->customers, id);
    if (i < 0) return ScriptedResponse::message(404, QStringLiteral("Customer not found"));
    return ScriptedResponse::data(withInvoiceFigures(data->customers.at(i).toObject(), invoices));
  });
  backend.on("POST", "/api/v1/customers", [s, data](const RecordedRequest& request) {
    const QJsonObject body = request.json().toObject();
    std::scoped_lock lock(s->mutex);
    // The id is drawn under the lock, so two requests at once cannot get the same one. The body
    // cannot alter the id, the zero figures or the creation time, because customerApplied copies
    // none of those keys.
    QJsonObject created =
        customerApplied(QJsonObject{{"_id", QString("cust-demo-%1").arg(data->nextNumber++)},
                                    {"outstandingBalance", 0},
                                    {"totalInvoiced", 0},
                                    {"totalPaid", 0},
                                    {"invoiceCount", 0},
                                    {"bouncedChequeCount", 0},
                                    {"createdAt", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}},
                        body);
    if (!created.contains("idType")) created.insert("idType", "passport");
    // Prepending is what keeps the list newest first; nothing sorts it later.
    data->customers.prepend(created);
    return ScriptedResponse::json(201, QJsonObject{{"success", true}, {"data", created}});
  });
  backend.on("PUT", "/api/v1/customers/:id", [s, data](const RecordedRequest& request) {
    const QString id = QString::fromStdString(request.pathParams.at("id"));
    const QJsonObject body = request.json().toObject();
    std::scoped_lock lock(s->mutex);
    const int i = documentIndex(data->customers, id);
    if (i < 0) return ScriptedResponse::message(404, QStringLiteral("Customer not found"));
    // The array hands out a copy of the customer, so the changed object has to be written back.
    // Replacing at the same index keeps its place in the list.
    const QJsonObject updated = customerApplied(data->customers.at(i).toObject(), body);
    data->customers.replace(i, updated);
    return ScriptedResponse::data(updated);
  });
  // A deleted customer goes to the trash bin; restored, back to the directory.
  backend.on("DELETE", "/api/v1/customers/:id", [s, data](const RecordedRequest& request) {
    const QString id = QString::fromStdString(request.pathParams.at("id"));
    QJsonObject customer;
    {
      // The inner block drops the lock before addToTrash is called, so that hook is free to take
      // the store's mutex itself. By then the customer is already in the deleted list, ready for a
      // restore.
      std::scoped_lock lock(s->mutex);
      const int i = documentIndex(data->customers, id);
      if (i < 0) return ScriptedResponse::message(404, QStringLiteral("Customer not found"));
      customer = data->customers.at(i).toObject();
      data->customers.removeAt(i);
      data->deleted.append(customer);
    }
    // Without this hook the customer still leaves the directory, but no trash entry is made. The
    // type "customer" is the same key under which the restore function below is registered, and
    // the subtitle falls back to the e-mail when there is no phone.
    if (s->addToTrash) {
      const QString phone = customer.value("phone").toString();
      s->addToTrash(QJsonObject{{"_id", id},
                                {"type", "customer"},
                                {"displayTitle", customer.value("customerName").toString()},
                                {"displaySubtitle", phone.isEmpty() ? customer.value("email").toString() : phone},
                                {"deletedAt", demoNowText()}});
    }
    return ScriptedResponse::message(200, QStringLiteral("Customer deleted"));
  });
  // Returns false when the id is not among the deleted customers, so a second restore of the same
  // id changes nothing. A restored customer goes to the front of the list whatever its creation
  // date.
  store.restoreFromTrash["customer"] = [s, data](const QString& id) {
    std::scoped_lock lock(s->mutex);
    const int i = documentIndex(data->deleted, id);
    if (i < 0) return false;
    // Copied before it is removed: after the removal, index i would name the next entry or none.
    data->customers.prepend(data->deleted.at(i));
    data->deleted.removeAt(i);
    return true;
  };
}
