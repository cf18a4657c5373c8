// The demo back end's supplier directory: 45 suppliers, newest first ("Demo
// Supplies" the newest, "TechFix Labs" the repair partner, three archived, one
// without a name, one with only a phone), paged by 20 and searched by name,
// contact person or phone with the directory's totals; create, update and
// delete, a deleted supplier going to the trash bin and coming back from it;
// a supplier's account (its notes and outsourced jobs with their figures) and
// statement (80 entries for "Demo Supplies", none for the others).

#include "demo_store.h"
#include "support/test_backend.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <memory>

namespace {

// Builds the full record that seeded and newly created suppliers share. The totals are derived
// from the balance so that they agree with it: 12,500 gives purchases of 50,000 and payments of
// 37,500, whose difference is the balance again. A supplier in credit, such as one at -250, gets
// zero for both. The email starts blank, so a caller that has one sets it afterwards.
QJsonObject demoVendor(const QString& id, const QString& name, const QString& contact, const QString& phone,
                       double balance, bool active = true, const QString& address = QStringLiteral("Colombo")) {
  return QJsonObject{{"_id", id},
                     {"name", name},
                     {"contactPerson", contact},
                     {"email", QString()},
                     {"phone", phone},
                     {"address", address},
                     {"isActive", active},
                     {"creditPeriodDays", 30},
                     {"creditLimit", 500000},
                     {"currentBalance", balance},
                     {"totalPurchases", std::max(0.0, balance) * 4},
                     {"totalPaid", std::max(0.0, balance) * 3}};
}

// A supplier sits in one of the two lists: a delete moves it to `deleted`, a restore moves it
// back. The handlers share one instance and touch it under the store's mutex; the seeding runs
// before any of them is registered and so takes no lock.
struct VendorData {
  QJsonArray active;   // newest first
  QJsonArray deleted;  // in the trash bin
};

void seedVendors(VendorData& d) {
  d.active = QJsonArray{
      demoVendor("vend-demo-1", "Demo Supplies", "Sunil", "011 234 5678", 12500),
      demoVendor("vend-techfix", "TechFix Labs", "Ruwan Fernando", "0759 876 543", 4800, true, "Kandy Road, Kadawatha"),
      demoVendor("vend-lanka-tea", "Lanka Tea Traders", "Nimal Perera", "0771 234 567", 125000),
      demoVendor("vend-packaging", "Ceylon Packaging", "Kamala Silva", "0712 345 678", 0.001),
      demoVendor("vend-returns", "Island Electronics", "Dinesh Kumar", "0719 876 543", -250),
      demoVendor("vend-spice", "Kandy Spice Mills", "Sunil Jayasuriya", "0814 567 890", 8750.5, true, "Kandy"),
      demoVendor("vend-old-harbour", "Old Harbour Supplies", "Priya Dias", "0112 223 334", 0, false),
      demoVendor("vend-unnamed", "", "Chaminda", "0777 000 111", 0),
      demoVendor("vend-phone-only", "Galle Fish Market", "", "0912 233 445", 0, true, ""),
  };
  const char* towns[] = {"Negombo", "Matara", "Jaffna", "Kurunegala", "Badulla", "Ratnapura", "Anuradhapura"};
  // The loop fills the list up to 45, so after the nine written out above it makes depots 1 to 36
  // ("vend-001" to "vend-036"). Another supplier written out above would drop the last depot
  // rather than raise the total. The warranty seed refers to "vend-025", so that one has to stay
  // within the range.
  for (int i = 1; d.active.size() < 45; ++i) {
    const QString n = QString::number(i);
    const bool archived = i == 11 || i == 23;
    // Every third depot is owed money, 4,500 for number 3 up to 54,000 for number 36. The archived
    // numbers 11 and 23 are not multiples of three, so they are settled.
    const double balance = i % 3 == 0 ? 1500.0 * i : 0;
    d.active.append(demoVendor(QStringLiteral("vend-") + n.rightJustified(3, QLatin1Char('0')),
                               QStringLiteral("Wholesale Depot ") + n, QStringLiteral("Manager ") + n,
                               QStringLiteral("070 100 ") + n.rightJustified(4, QLatin1Char('0')), balance, !archived,
                               QString::fromLatin1(towns[i % 7])));
  }
  // The id is the one the trash bin's seed gives its vendor entry. Restoring passes that id on to
  // this file, which looks it up here, so the two must stay equal.
  d.deleted =
      QJsonArray{demoVendor("trash-vend-1", "Lanka Wholesale Traders", "Saman", "0112 456 789", 0, true, "Colombo 10")};
}

// Finds the text anywhere in one of the three fields, whatever its case; no search text matches
// every supplier. The phone is compared as it is stored, spaces included: "011 234" finds "011 234
// 5678", "011234" does not.
bool vendorMatches(const QJsonObject& vendor, const QString& search) {
  if (search.isEmpty()) return true;
  for (const char* key : {"name", "contactPerson", "phone"}) {
    if (vendor.value(QLatin1String(key)).toString().contains(search, Qt::CaseInsensitive)) return true;
  }
  return false;
}

// Gives the position in the list, or -1 when the id is not there. A position holds only until the
// list changes, so callers look it up and use it under the same lock.
int vendorIndex(const QJsonArray& list, const QString& id) {
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (list.at(i).toObject().value("_id").toString() == id) return int(i);
  }
  return -1;
}

// Compares names trimmed and without regard to case, so " demo supplies" clashes with "Demo
// Supplies". `exceptId` leaves out the supplier being edited, which may keep its own name.
bool nameTaken(const QJsonArray& list, const QString& name, const QString& exceptId) {
  for (const QJsonValue& v : list) {
    const QJsonObject o = v.toObject();
    if (o.value("_id").toString() != exceptId &&
        o.value("name").toString().trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
      return true;
    }
  }
  return false;
}

QJsonObject vendorPage(const QJsonArray& active, const RecordedRequest& request) {
  // A missing, unreadable or negative page becomes page 1, and a limit that is not above zero
  // falls back to 20.
  const int page = std::max(1, request.param("page").toInt());
  const int limit = request.param("limit").toInt() > 0 ? request.param("limit").toInt() : 20;
  const QString search = request.param("search").trimmed();
  QJsonArray found;
  double payable = 0;
  int outstanding = 0;
  for (const QJsonValue& v : active) {
    if (!vendorMatches(v.toObject(), search)) continue;
    found.append(v);
    const double balance = v.toObject().value("currentBalance").toDouble();
    // Totals cover all the matches, not just the page returned. A balance of exactly 0.001, which
    // "Ceylon Packaging" has, still counts as settled, and a supplier in credit does not reduce
    // what is payable to the others.
    if (balance > 0.001) {
      payable += balance;
      ++outstanding;
    }
  }
  QJsonArray docs;
  // With 45 matches and a limit of 20, page 3 takes positions 40 to 44; a page past the end comes
  // back empty.
  for (int i = (page - 1) * limit; i < found.size() && i < page * limit; ++i) docs.append(found.at(i));
  const int count = int(found.size());
  // The page count rounds up, (45 + 19) / 20 giving 3, and stays at 1 when nothing was found. The
  // settled count is whatever is not outstanding, so suppliers in credit fall under it.
  return QJsonObject{{"docs", docs},
                     {"totalDocs", count},
                     {"totalVendorsCount", count},
                     {"totalPayable", payable},
                     {"outstandingVendorsCount", outstanding},
                     {"settledVendorsCount", count - outstanding},
                     {"page", page},
                     {"totalPages", std::max(1, (count + limit - 1) / limit)}};
}

// The figures of a supplier's account, from its notes and the jobs sent out to it.
QJsonObject vendorMetrics(const QJsonObject& vendor, const QJsonArray& grns, const QJsonArray& repairs) {
  constexpr double kPaidTolerance = 0.001;
  const QDateTime now = QDateTime::currentDateTimeUtc();
  double amount = 0, paid = 0, overdue = 0;
  int paidCount = 0, unpaidCount = 0, partialCount = 0;
  for (const QJsonValue& v : grns) {
    const QJsonObject note = v.toObject();
    amount += note.value("totalAmount").toDouble();
    paid += note.value("paidAmount").toDouble();
    const double balance = note.value("balanceAmount").toDouble();
    // A note with nothing left to pay, give or take the tolerance, is done here; skipping the rest
    // keeps it out of the overdue sum however old its due date is.
    if (balance <= kPaidTolerance) {
      ++paidCount;
      continue;
    }
    if (note.value("paidAmount").toDouble() > 0) {
      ++partialCount;
    } else {
      ++unpaidCount;
    }
    // What is overdue is the open balance, not the note's full amount. A note whose due date is
    // missing or unreadable is left out of the sum.
    const QDateTime due = QDateTime::fromString(note.value("dueDate").toString(), Qt::ISODateWithMs);
    if (due.isValid() && due < now) overdue += balance;
  }
  double cost = 0, costPaid = 0;
  for (const QJsonValue& v : repairs) {
    const QJsonObject job = v.toObject();
    const double jobCost = job.value("outsourceCost").toDouble();
    cost += jobCost;
    // An outsourced job is paid in full or not at all: any status other than "paid", in whatever
    // case, leaves its whole cost in the unpaid figure.
    if (job.value("outsourcePaymentStatus").toString().compare("paid", Qt::CaseInsensitive) == 0) costPaid += jobCost;
  }
  // The current balance is the supplier's own stored figure, not the notes' amount less what was
  // paid on them, so the two can differ.
  return QJsonObject{{"totalGrnAmount", amount},
                     {"totalGrnPaid", paid},
                     {"currentBalance", vendor.value("currentBalance")},
                     {"overdueBalance", overdue},
                     {"totalOutsourceCost", cost},
                     {"totalOutsourcePaid", costPaid},
                     {"totalOutsourceUnpaid", cost - costPaid},
                     {"totalGrnCount", int(grns.size())},
                     {"paidGrnCount", paidCount},
                     {"unpaidGrnCount", unpaidCount},
                     {"partialGrnCount", partialCount},
                     {"totalOutsourceCount", int(repairs.size())}};
}

// The statement of "Demo Supplies", oldest first: the opening balance, bills
// and cash payments, one debit note, one entry without a reference, the running
// balance ending at the supplier's 12,500.
QJsonArray demoVendorLedger(double closingBalance) {
  constexpr int kEntries = 80;
  // Entries are a day apart with up to eight hours added, which keeps them in date order. The last
  // one, 79 days and 7 hours after the start, falls 17 hours before now, so none lies in the
  // future.
  const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-kEntries);
  QJsonArray out;
  double balance = 0;
  for (int i = 0; i < kEntries; ++i) {
    QString type = QStringLiteral("GRN_BILL");
    double debit = 0, credit = 0;
    // A credit raises what is owed to the supplier and a debit lowers it. The opening entry and
    // the debit note are picked out before the rule of three, since 0 is a multiple of three as
    // well and would otherwise become a payment.
    if (i == 0) {
      type = QStringLiteral("OPENING_BALANCE");
      credit = 5000;
    } else if (i == 40) {
      type = QStringLiteral("RETURN_DEBIT_NOTE");
      debit = 250;
    } else if (i % 3 == 0) {
      type = QStringLiteral("PAYMENT");
      debit = 1000 + 50 * (i % 4);
    } else {
      credit = 750 + 25 * (i % 5);
    }
    // The last entry replaces whatever the pattern gave it with the amount that brings the running
    // balance to the closing one. The entries before it add up to 17,525, so a closing balance of
    // 12,500 makes it a payment of 5,025; a closing balance above 17,525 would make it a bill.
    if (i == kEntries - 1) {
      const double rest = closingBalance - balance;
      type = rest >= 0 ? QStringLiteral("GRN_BILL") : QStringLiteral("PAYMENT");
      credit = rest >= 0 ? rest : 0;
      debit = rest >= 0 ? 0 : -rest;
    }
    balance += credit - debit;
    QJsonObject entry{{"_id", QStringLiteral("vled-%1").arg(i + 1)},
                      {"transactionType", type},
                      {"debit", debit},
                      {"credit", credit},
                      {"runningBalance", balance},
                      {"date", start.addDays(i).addSecs(3600 * (i % 9)).toString(Qt::ISODateWithMs)}};
    // Entry 20, a bill, is the one left without a reference. The others are numbered by their
    // position, padded to four digits, as in "PAY-0003"; the opening balance and the debit note
    // get the "GRN-" form too.
    if (i != 20) {
      entry.insert("referenceNumber", type == QLatin1String("PAYMENT")
                                          ? QStringLiteral("PAY-%1").arg(i, 4, 10, QLatin1Char('0'))
                                          : QStringLiteral("GRN-%1").arg(i, 4, 10, QLatin1Char('0')));
    }
    // The type is read after the last entry has been settled, so a closing payment gets its
    // payment record as well.
    if (type == QLatin1String("PAYMENT")) {
      entry.insert("paymentId", QJsonObject{{"_id", QStringLiteral("vpay-%1").arg(i)}, {"paymentMethod", "CASH"}});
    }
    if (i == 40) entry.insert("notes", "Returned two damaged cartons");
    out.append(entry);
  }
  return out;
}

}  // namespace

// The handlers and hooks keep a plain pointer to the store, which must therefore outlive them; the
// supplier lists are shared between them and live as long as the last one.
void installVendorRoutes(TestBackend& backend, DemoStore& store) {
  DemoStore* s = &store;
  auto data = std::make_shared<VendorData>();
  seedVendors(*data);

  // The trash bin's restore route calls this by the item's type, after letting go of the mutex, so
  // the lock is taken here. The supplier returns to the front of the list, not to its old place.
  store.restoreFromTrash["vendor"] = [s, data](const QString& id) {
    std::scoped_lock lock(s->mutex);
    const int at = vendorIndex(data->deleted, id);
    if (at < 0) return false;
    data->active.prepend(data->deleted.at(at));
    data->deleted.removeAt(at);
    return true;
  };

  // Looks in both lists, so a warranty claim can still show a supplier that has since been
  // deleted. An unknown id gives an empty object. It takes the lock itself, so callers must not
  // hold it.
  store.vendorById = [s, data](const QString& id) {
    std::scoped_lock lock(s->mutex);
    for (const QJsonArray* list : {&data->active, &data->deleted}) {
      const int at = vendorIndex(*list, id);
      if (at >= 0) return list->at(at).toObject();
    }
    return QJsonObject{};
  };

  backend.on("GET", "/api/v1/vendors", [s, data](const RecordedRequest& request) {
    std::scoped_lock lock(s->mutex);
    return ScriptedResponse::data(vendorPage(data->active, request));
  });
  backend.on("GET", "/api/v1/vendors/:id/detail", [s, data](const RecordedRequest& request) {
    const QString id = QString::fromStdString(request.pathParams.at("id"));
    std::unique_lock lock(s->mutex);
    QJsonObject vendor;
    for (const QJsonArray* list : {&data->active, &data->deleted}) {
      const int at = vendorIndex(*list, id);
      if (at >= 0) vendor = list->at(at).toObject();
    }
    if (vendor.isEmpty()) return ScriptedResponse::message(404, QStringLiteral("Vendor not found"));
    // The lock is released before calling into the other routes' hooks, so one that takes the same
    // mutex is not blocked by this handler. `vendor` is a copy and stays valid after the release.
    lock.unlock();
    // A hook that is not set counts as no records, and the figures then come out as zero.
    const QJsonArray grns = s->grnsOfVendor ? s->grnsOfVendor(id) : QJsonArray{};
    const QJsonArray repairs = s->repairsOutsourcedTo ? s->repairsOutsourcedTo(id) : QJsonArray{};
    return ScriptedResponse::data(QJsonObject{
        {"vendor", vendor}, {"metrics", vendorMetrics(vendor, grns, repairs)}, {"grns", grns}, {"repairs", repairs}});
  });
  backend.on("GET", "/api/v1/vendors/:id/ledger", [s, data](const RecordedRequest& request) {
    const QString id = QString::fromStdString(request.pathParams.at("id"));
    QJsonArray all;
    {
      std::scoped_lock lock(s->mutex);
      const int at = vendorIndex(data->active, id);
      if (at < 0 && vendorIndex(data->deleted, id) < 0) {
        return ScriptedResponse::message(404, QStringLiteral("Vendor not found"));
      }
      // The statement is built anew on each request: its dates move with the clock, while the
      // entry ids stay "vled-1" to "vled-80".
      if (id == QLatin1String("vend-demo-1")) {
        all = demoVendorLedger(data->active.at(at).toObject().value("currentBalance").toDouble());
      }
    }
    const int page = std::max(1, request.param("page").toInt());
    const int limit = request.param("limit").toInt() > 0 ? request.param("limit").toInt() : 50;
    QJsonArray docs;
    // The bounds are worked out in the wider type, so a very large page number does not overflow
    // an int. By default page 2 holds the last 30 of the 80 entries.
    for (qsizetype i = qsizetype(page - 1) * limit; i < all.size() && i < qsizetype(page) * limit; ++i) {
      docs.append(all.at(i));
    }
    return ScriptedResponse::data(QJsonObject{{"docs", docs}, {"totalDocs", int(all.size())}, {"page", page}});
  });
  backend.on("POST", "/api/v1/vendors", [s, data](const RecordedRequest& request) {
    const QJsonObject body = request.json().toObject();
    const QString name = body.value("name").toString().trimmed();
    if (name.isEmpty()) return ScriptedResponse::message(400, QStringLiteral("Vendor name is required"));
    // The lock is held from the name check to the insertion, so two requests with the same name
    // cannot both pass. Names in the trash bin are not checked and may be used again.
    std::scoped_lock lock(s->mutex);
    if (nameTaken(data->active, name, QString())) {
      return ScriptedResponse::message(409, QStringLiteral("Supplier already exists"));
    }
    const QJsonObject created = demoVendor(demoNewId(), name, body.value("contactPerson").toString(),
                                           body.value("phone").toString(), 0, true, body.value("address").toString());
    // The shared builder leaves the email blank, so it is filled in on a copy before storing;
    // putting that copy in front keeps the list newest first.
    QJsonObject withEmail = created;
    withEmail["email"] = body.value("email").toString();
    data->active.prepend(withEmail);
    return ScriptedResponse::json(201, QJsonObject{{"success", true}, {"data", withEmail}});
  });
  backend.on("PUT", "/api/v1/vendors/:id", [s, data](const RecordedRequest& request) {
    const QString id = QString::fromStdString(request.pathParams.at("id"));
    const QJsonObject body = request.json().toObject();
    std::scoped_lock lock(s->mutex);
    // A supplier in the trash bin may be edited too (the bin opens its form).
    QJsonArray* list = &data->active;
    int at = vendorIndex(data->active, id);
    if (at < 0) {
      list = &data->deleted;
      at = vendorIndex(data->deleted, id);
    }
    if (at < 0) return ScriptedResponse::message(404, QStringLiteral("Vendor not found"));
    if (body.contains("name") && body.value("name").toString().trimmed().isEmpty()) {
      return ScriptedResponse::message(400, QStringLiteral("Vendor name is required"));
    }
    if (nameTaken(data->active, body.value("name").toString(), id)) {
      return ScriptedResponse::message(409, QStringLiteral("Supplier already exists"));
    }
    QJsonObject vendor = list->at(at).toObject();
    // Only these text fields are copied. A key that is sent overwrites, even with an empty text,
    // and one left out keeps its value; balances, credit terms or the active flag in the body are
    // ignored.
    for (const char* key : {"name", "contactPerson", "email", "phone", "address"}) {
      if (body.contains(QLatin1String(key))) vendor[QLatin1String(key)] = body.value(QLatin1String(key)).toString();
    }
    list->replace(at, vendor);
    return ScriptedResponse::data(vendor);
  });
  backend.on("DELETE", "/api/v1/vendors/:id", [s, data](const RecordedRequest& request) {
    const QString id = QString::fromStdString(request.pathParams.at("id"));
    QJsonObject vendor;
    {
      std::scoped_lock lock(s->mutex);
      // Only the active list is searched, so deleting the same supplier a second time answers 404.
      const int at = vendorIndex(data->active, id);
      if (at < 0) return ScriptedResponse::message(404, QStringLiteral("Vendor not found"));
      vendor = data->active.at(at).toObject();
      data->active.removeAt(at);
      data->deleted.append(vendor);
    }
    // The inner scope has released the mutex by now, which matters because the trash hook locks it
    // too. The entry carries the supplier's own id, by which a restore finds it in `deleted`.
    if (s->addToTrash) {
      const QString address = vendor.value("address").toString();
      // The subtitle is the address, or the phone when there is none: "Galle Fish Market" is
      // listed with "0912 233 445".
      s->addToTrash(QJsonObject{{"id", id},
                                {"type", "vendor"},
                                {"displayTitle", vendor.value("name").toString()},
                                {"displaySubtitle", address.isEmpty() ? vendor.value("phone").toString() : address},
                                {"deletedAt", demoNowText()}});
    }
    return ScriptedResponse::json(200, QJsonObject{{"success", true}, {"message", "Vendor moved to trash"}});
  });
}
