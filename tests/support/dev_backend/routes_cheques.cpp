// The demo back end's cheque register: 24 seeded cheques received from the
// demo customers and issued to "vend-demo-1", with the list and its filters
// (Sri Lanka days on "chequeDate"), the summary, the upcoming ones, one cheque,
// a new direct cheque and the status changes with their history. Clearing a
// received cheque credits the bank account's ledger (an issued one debits it);
// bouncing a cleared one takes the amount back.

#include "demo_store.h"
#include "support/test_backend.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace {

// Five and a half hours in seconds (5 × 3600 + 1800). It is added to a UTC time to read the Sri
// Lanka calendar day and subtracted to get back from a Sri Lanka midnight to UTC, so the sign at
// each use matters.
constexpr qint64 kChequeSriLankaOffset = 19800;

// One instance is shared by the route handlers. Its mutex covers both the list and the journal
// counter, and it is released before parties are looked up in the store, so this lock and the
// store's own are not held together.
struct ChequesDemo {
  std::mutex mutex;
  QList<QJsonObject> cheques;  // newest first, parties and linked documents as ids or filled in
  // Raised before use, so the first reference handed out is CHQ-0501.
  int journalSequence = 500;
};

// The shifted value is still labelled UTC; only its date part is meaningful. At 20:00 UTC on 1
// March the sum gives 01:30 on 2 March, so the day returned is 2 March.
QDate chequeSriLankaToday() { return QDateTime::currentDateTimeUtc().addSecs(kChequeSriLankaOffset).date(); }

// The Sri Lanka midnight of the day `days` from today, as a UTC instant.
QString chequeDayText(int days) {
  // The midnight is first built as if Sri Lanka were on UTC, then moved back by the offset. For 2
  // March this gives 1 March 18:30 UTC, which chequeDayOf turns back into 2 March.
  const QDateTime midnight(chequeSriLankaToday().addDays(days), QTime(0, 0), Qt::UTC);
  return midnight.addSecs(-kChequeSriLankaOffset).toString(Qt::ISODateWithMs);
}

// The Sri Lanka day of a stored time: an instant with a zone moved to Sri
// Lanka time, a text without one taken as written.
QDate chequeDayOf(const QString& text) {
  QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!parsed.isValid()) parsed = QDateTime::fromString(text, Qt::ISODate);
  // The null date returned here is invalid, so callers that compare days must allow for it:
  // chequeMatches tests isValid before applying a date bound.
  if (!parsed.isValid()) return {};
  // Qt marks a text without a zone as local time. Shifting it would make the day depend on the
  // zone of the machine, so its date is used directly.
  if (parsed.timeSpec() == Qt::LocalTime) return parsed.date();
  return parsed.toUTC().addSecs(kChequeSriLankaOffset).date();
}

// The time is passed in rather than read here, so that an entry can carry exactly the same instant
// as the cheque's own clearedAt or bouncedAt.
QJsonObject chequeHistoryEntry(const QString& from, const QString& to, const QString& notes, const QString& at,
                               const QString& by) {
  return QJsonObject{{"_id", demoNewId()}, {"fromStatus", from},
                     {"toStatus", to},     {"notes", notes},
                     {"changedAt", at},    {"changedBy", QJsonObject{{"_id", "user-demo-owner"}, {"fullName", by}}}};
}

struct ChequeSeed {
  const char* type;
  const char* party;
  const char* number;
  const char* bank;
  const char* branch;
  double amount;
  int dueIn;  // days from today
  const char* status;
};

// Builds the register relative to today, so the due, overdue and upcoming cheques keep the same
// spread whenever the back end starts. Seeding writes only the cheques; it posts nothing to the
// bank ledger.
QList<QJsonObject> seededCheques() {
  const QList<ChequeSeed> seeds{
      {"RECEIVED", "cust-demo-1", "100201", "Bank of Ceylon", "Colombo Fort", 25000, 0, "PENDING"},
      {"RECEIVED", "cust-demo-3", "100202", "Commercial Bank", "Kandy", 12500.5, 0, "PENDING"},
      {"RECEIVED", "cust-demo-5", "100203", "Sampath Bank", "Nugegoda", 18000, 3, "PENDING"},
      {"RECEIVED", "cust-demo-4", "100377", "Hatton National Bank", "Maharagama", 8580, 4, "PENDING"},
      {"ISSUED", "vend-demo-1", "700101", "Commercial Bank", "Colombo 03", 12000, 5, "PENDING"},
      {"RECEIVED", "cust-demo-6", "100204", "People's Bank", "Galle", 6500, 2, "PENDING"},
      {"RECEIVED", "cust-demo-7", "100205", "Bank of Ceylon", "Negombo", 42000, -2, "DEPOSITED"},
      {"RECEIVED", "cust-demo-2", "100206", "Seylan Bank", "Dehiwala", 9500, -12, "BOUNCED"},
      {"RECEIVED", "cust-demo-2", "100207", "Seylan Bank", "Dehiwala", 4200, -20, "BOUNCED"},
      {"RECEIVED", "cust-demo-8", "100208", "NDB Bank", "Rajagiriya", 15750, -6, "CLEARED"},
      {"ISSUED", "vend-demo-1", "700102", "Commercial Bank", "Colombo 03", 22000, 6, "PENDING"},
      {"RECEIVED", "cust-demo-9", "100209", "DFCC Bank", "Moratuwa", 3000, -3, "CANCELLED"},
      {"RECEIVED", "cust-demo-10", "100210", "Bank of Ceylon", "Kurunegala", 27500, 9, "PENDING"},
      {"ISSUED", "vend-demo-1", "700103", "Commercial Bank", "Colombo 03", 8750, 12, "PENDING"},
      {"RECEIVED", "cust-demo-11", "100211", "Sampath Bank", "Panadura", 11200, 15, "PENDING"},
      {"RECEIVED", "cust-demo-1", "100212", "Commercial Bank", "Colombo Fort", 5400, 21, "PENDING"},
      {"ISSUED", "vend-demo-1", "700104", "Commercial Bank", "Colombo 03", 31000, 1, "PENDING"},
      {"RECEIVED", "cust-demo-12", "100213", "Hatton National Bank", "Kiribathgoda", 7300, 7, "PENDING"},
      {"RECEIVED", "cust-demo-3", "100214", "People's Bank", "Kandy", 13900, 28, "PENDING"},
      {"ISSUED", "vend-demo-1", "700105", "Commercial Bank", "Colombo 03", 16400, -1, "CLEARED"},
      {"RECEIVED", "cust-demo-5", "100215", "Bank of Ceylon", "Nugegoda", 9900, 35, "PENDING"},
      {"RECEIVED", "cust-demo-6", "100216", "NDB Bank", "Galle", 2250, 42, "PENDING"},
      {"ISSUED", "vend-demo-1", "700106", "Commercial Bank", "Colombo 03", 45000, 60, "PENDING"},
      {"RECEIVED", "cust-demo-7", "100217", "Seylan Bank", "Negombo", 6800, 14, "PENDING"},
  };
  QList<QJsonObject> out;
  for (int i = 0; i < seeds.size(); ++i) {
    const ChequeSeed& s = seeds.at(i);
    const bool received = QLatin1String(s.type) == QLatin1String("RECEIVED");
    // Ten days before the due day or before today, whichever is earlier, so a cheque is never
    // recorded in the future or after its own date. Due in 5 days gives -10; due 12 days ago gives
    // -22.
    const QString recorded = chequeDayText(qMin(s.dueIn, 0) - 10);
    // Ids follow the position in the seed list, starting at chq-demo-1, so inserting or reordering
    // seeds renumbers the cheques after that point.
    QJsonObject c{{"_id", QString("chq-demo-%1").arg(i + 1)},
                  {"chequeType", s.type},
                  {"partyType", received ? "CUSTOMER" : "SUPPLIER"},
                  {"partyId", s.party},
                  {"chequeNumber", s.number},
                  {"bankName", s.bank},
                  {"branchName", s.branch},
                  {"amount", s.amount},
                  {"chequeDate", chequeDayText(s.dueIn)},
                  {"receivedIssuedDate", recorded},
                  {"linkedEntityType", "DIRECT_PAYMENT"},
                  {"status", s.status},
                  {"isGrandfathered", false},
                  {"createdAt", recorded}};
    QJsonArray history;
    const QString status = QString::fromLatin1(s.status);
    // A cleared cheque needs its account stored, because a later bounce reads this field to know
    // which ledger to reverse. Issued cheques that have cleared get it too.
    if (status == QLatin1String("DEPOSITED") || status == QLatin1String("CLEARED")) {
      c.insert("depositedBankAccountId", "bank-commercial-1");
    }
    if (status == QLatin1String("CLEARED")) {
      // One day after the due day. The latest cleared seed was due yesterday, so its stamp falls
      // on today and not in the future; a cleared seed due today would break that.
      const QString at = chequeDayText(s.dueIn + 1);
      c.insert("clearedAt", at);
      history.append(chequeHistoryEntry("PENDING", "CLEARED", "", at, "Demo Owner"));
    } else if (status == QLatin1String("BOUNCED")) {
      const QString at = chequeDayText(s.dueIn + 2);
      c.insert("bouncedAt", at);
      // Index 7 is cheque 100206, the first of the two bounced seeds; the other gets the second
      // reason. The test depends on the order of the list.
      c.insert("bounceReason", i == 7 ? "Insufficient funds" : "Signature mismatch");
      history.append(chequeHistoryEntry("PENDING", "BOUNCED", c.value("bounceReason").toString(), at, "Demo Owner"));
    } else if (status == QLatin1String("DEPOSITED")) {
      history.append(
          chequeHistoryEntry("PENDING", "DEPOSITED", "Banked at the branch", chequeDayText(s.dueIn), "Demo Owner"));
    } else if (status == QLatin1String("CANCELLED")) {
      history.append(chequeHistoryEntry("PENDING", "CANCELLED", "Replaced by a bank transfer", recorded, "Demo Owner"));
    }
    c.insert("history", history);
    out.append(c);
  }
  // These patches address seeds by position: index 2 is 100203, 3 is 100377, 4 is 700101 and 5 is
  // 100204. They replace the DIRECT_PAYMENT default, and the linked documents are stored already
  // filled in as objects, not as bare ids.
  out[2].insert("isGrandfathered", true);
  out[2].insert("notes", "Carried over from the old ledger");
  out[3].insert("linkedEntityType", "Invoice");
  out[3].insert("linkedEntityId", QJsonObject{{"_id", "inv-demo-6"}, {"invoiceNumber", "INV-0006"}});
  out[4].insert("linkedEntityType", "GRN");
  out[4].insert("linkedEntityId", QJsonObject{{"_id", "grn-demo-39"}, {"grnNumber", "GRN-0039"}});
  out[5].insert("linkedEntityType", "Repair");
  out[5].insert("linkedEntityId", QJsonObject{{"_id", "rep-demo-12"}, {"repairNumber", "REP-0012"}});
  return out;
}

// The party filled in as the back end does: a customer's name, a supplier's name.
QJsonObject chequeWithParty(QJsonObject cheque, DemoStore& store) {
  const QJsonValue party = cheque.value("partyId");
  // A party that is already an object has been filled in, so it passes through unchanged.
  if (!party.isString()) return cheque;
  const QString id = party.toString();
  if (cheque.value("partyType").toString() == QLatin1String("SUPPLIER")) {
    // Without a lookup function, or when it finds nothing, the cheque goes out with the bare id.
    const QJsonObject vendor = store.vendorById ? store.vendorById(id) : QJsonObject();
    if (!vendor.isEmpty()) cheque.insert("partyId", QJsonObject{{"_id", id}, {"name", vendor.value("name")}});
  } else {
    // Every partyType other than SUPPLIER ends up here, a missing one included.
    const QJsonObject customer = store.customerById ? store.customerById(id) : QJsonObject();
    if (!customer.isEmpty()) {
      cheque.insert("partyId", QJsonObject{{"_id", id}, {"customerName", customer.value("customerName")}});
    }
  }
  return cheque;
}

// Reads an id from either form, bare text or filled-in object. A missing value gives an empty
// string, so a cheque without a linked document fails any linkedEntityId filter that is set.
QString chequeIdOf(const QJsonValue& value) {
  return value.isObject() ? value.toObject().value("_id").toString() : value.toString();
}

bool chequeMatches(const QJsonObject& c, const RecordedRequest& r) {
  // An empty parameter means no filter; otherwise the match is exact and case-sensitive.
  const auto same = [&](const char* param, const QString& value) {
    const QString wanted = r.param(param);
    return wanted.isEmpty() || wanted == value;
  };
  if (!same("chequeType", c.value("chequeType").toString())) return false;
  if (!same("status", c.value("status").toString())) return false;
  if (!same("partyId", chequeIdOf(c.value("partyId")))) return false;
  if (!same("linkedEntityId", chequeIdOf(c.value("linkedEntityId")))) return false;
  // Both bounds are inclusive and compared as Sri Lanka days: a cheque stored as 1 March 18:30 UTC
  // passes dateFrom=2 March. A bound that does not parse is ignored, while a cheque without a
  // readable date fails any bound that does.
  const QDate day = chequeDayOf(c.value("chequeDate").toString());
  const QDate from = QDate::fromString(r.param("dateFrom"), Qt::ISODate);
  const QDate to = QDate::fromString(r.param("dateTo"), Qt::ISODate);
  if (from.isValid() && (!day.isValid() || day < from)) return false;
  if (to.isValid() && (!day.isValid() || day > to)) return false;
  return true;
}

bool chequeIsOpen(const QJsonObject& c) {
  const QString s = c.value("status").toString();
  return s == QLatin1String("PENDING") || s == QLatin1String("DEPOSITED");
}

// The changes the detail screen offers, and the back end's own bounce of a
// cleared cheque (which takes the amount back from the bank).
bool chequeTransitionAllowed(const QJsonObject& c, const QString& to) {
  const QString from = c.value("status").toString();
  const bool received = c.value("chequeType").toString() == QLatin1String("RECEIVED");
  if (from == QLatin1String("PENDING")) {
    // Only a cheque received from a customer can be banked by the shop; an issued one goes
    // straight from PENDING to its outcome.
    if (to == QLatin1String("DEPOSITED")) return received;
    return to == QLatin1String("CLEARED") || to == QLatin1String("BOUNCED") || to == QLatin1String("CANCELLED");
  }
  // Once deposited, a cheque can no longer be cancelled.
  if (from == QLatin1String("DEPOSITED")) return to == QLatin1String("CLEARED") || to == QLatin1String("BOUNCED");
  if (from == QLatin1String("CLEARED")) return to == QLatin1String("BOUNCED");
  // BOUNCED and CANCELLED are final. Repeating the current status is refused as well, so a second
  // CLEARED request on a cleared cheque does not post its amount again.
  return false;
}

}  // namespace

void installChequeRoutes(TestBackend& backend, DemoStore& store) {
  // Each handler captures this pointer by value, which keeps the register alive after this
  // function returns. The store is captured as a raw pointer and must outlive the handlers.
  auto state = std::make_shared<ChequesDemo>();
  state->cheques = seededCheques();
  DemoStore* shop = &store;

  // Later routes win: one cheque by id goes first, under the named paths.
  backend.on("GET", "/api/v1/cheques/:id", [state, shop](const RecordedRequest& r) {
    const QString id = QString::fromStdString(r.pathParams.at("id"));
    QJsonObject found;
    {
      std::lock_guard lock(state->mutex);
      for (const QJsonObject& c : state->cheques) {
        if (c.value("_id").toString() == id) found = c;
      }
    }
    if (found.isEmpty()) return ScriptedResponse::message(404, QStringLiteral("Cheque not found"));
    return ScriptedResponse::data(chequeWithParty(found, *shop));
  });

  backend.on("GET", "/api/v1/cheques/summary", [state](const RecordedRequest&) {
    double received = 0;
    double issued = 0;
    double todayAmount = 0;
    int todayCount = 0;
    const QDate today = chequeSriLankaToday();
    std::lock_guard lock(state->mutex);
    for (const QJsonObject& c : state->cheques) {
      // The two totals count PENDING only, so a deposited cheque has left them. On fresh seeds the
      // issued total is 12000 + 22000 + 8750 + 31000 + 45000 = 118750.
      if (c.value("status").toString() == QLatin1String("PENDING")) {
        (c.value("chequeType").toString() == QLatin1String("RECEIVED") ? received : issued) +=
            c.value("amount").toDouble();
      }
      // Deposited cheques still count as maturing today. Fresh seeds give 25000 + 12500.5 =
      // 37500.5 over two cheques.
      if (chequeIsOpen(c) && chequeDayOf(c.value("chequeDate").toString()) == today) {
        todayAmount += c.value("amount").toDouble();
        ++todayCount;
      }
    }
    return ScriptedResponse::data(QJsonObject{{"totalPendingReceived", received},
                                              {"totalPendingIssued", issued},
                                              {"maturingTodayAmount", todayAmount},
                                              {"maturingTodayCount", todayCount}});
  });

  backend.on("GET", "/api/v1/cheques/upcoming", [state, shop](const RecordedRequest& r) {
    // A value that is not a number becomes 0, which leaves only the cheques due today.
    const int days = r.param("days").isEmpty() ? 7 : r.param("days").toInt();
    const QDate today = chequeSriLankaToday();
    QList<QJsonObject> found;
    {
      std::lock_guard lock(state->mutex);
      for (const QJsonObject& c : state->cheques) {
        const QDate day = chequeDayOf(c.value("chequeDate").toString());
        // Both ends are included, so the default of 7 covers eight calendar days and returns nine
        // of the fresh seeds. Overdue cheques are left out, and results keep the register's order
        // rather than being sorted by due day.
        if (c.value("status").toString() == QLatin1String("PENDING") && day >= today && day <= today.addDays(days)) {
          found.append(c);
        }
      }
    }
    QJsonArray out;
    for (const QJsonObject& c : found) out.append(chequeWithParty(c, *shop));
    return ScriptedResponse::data(out);
  });

  backend.on("GET", "/api/v1/cheques", [state, shop](const RecordedRequest& r) {
    QList<QJsonObject> found;
    {
      std::lock_guard lock(state->mutex);
      for (const QJsonObject& c : state->cheques) {
        if (chequeMatches(c, r)) found.append(c);
      }
    }
    QJsonArray out;
    for (const QJsonObject& c : found) out.append(chequeWithParty(c, *shop));
    return ScriptedResponse::data(out);
  });

  backend.on("POST", "/api/v1/cheques", [state, shop](const RecordedRequest& r) {
    const QJsonObject body = r.json().toObject();
    for (const char* key : {"chequeType", "partyId", "chequeNumber", "bankName", "chequeDate"}) {
      // toString gives an empty text for anything but a JSON string, so a cheque number sent as a
      // number is rejected like a missing one. The first failing key is the one named.
      if (body.value(key).toString().trimmed().isEmpty()) {
        return ScriptedResponse::message(400, QStringLiteral("%1 is required").arg(QLatin1String(key)));
      }
    }
    // An amount sent as text reads as 0 and is refused here.
    if (body.value("amount").toDouble() <= 0) return ScriptedResponse::message(400, "Amount must be positive");
    // The body is taken over as sent, then the fields the back end owns are written on top, so a
    // caller cannot choose the id, the status or the history.
    QJsonObject c = body;
    c.insert("_id", demoNewId());
    c.insert("status", "PENDING");
    c.insert("isGrandfathered", false);
    c.insert("createdAt", demoNowText());
    c.insert("history", QJsonArray());
    {
      std::lock_guard lock(state->mutex);
      // Prepending keeps the newest-first order that the list route returns as it stands.
      state->cheques.prepend(c);
    }
    QJsonObject reply = chequeWithParty(c, *shop);
    return ScriptedResponse::json(201, QJsonObject{{"success", true}, {"data", reply}});
  });

  backend.on("PUT", "/api/v1/cheques/:id/status", [state, shop](const RecordedRequest& r) {
    const QString id = QString::fromStdString(r.pathParams.at("id"));
    const QJsonObject body = r.json().toObject();
    const QString to = body.value("status").toString();
    const QString bankId = body.value("bankAccountId").toString();
    QJsonObject caller = shop->caller ? shop->caller(r) : QJsonObject();
    const QString by = caller.value("fullName").toString().isEmpty() ? QStringLiteral("Demo Owner")
                                                                     : caller.value("fullName").toString();
    QJsonObject cheque;
    int at = -1;
    {
      std::lock_guard lock(state->mutex);
      for (int i = 0; i < state->cheques.size(); ++i) {
        if (state->cheques.at(i).value("_id").toString() == id) at = i;
      }
      if (at < 0) return ScriptedResponse::message(404, QStringLiteral("Cheque not found"));
      cheque = state->cheques.at(at);
    }
    // Checked before a journal number is drawn or money moves, so a refused change leaves no
    // trace.
    if (!chequeTransitionAllowed(cheque, to)) return ScriptedResponse::message(400, "Invalid status transition");
    const QString from = cheque.value("status").toString();
    const bool received = cheque.value("chequeType").toString() == QLatin1String("RECEIVED");
    const double amount = cheque.value("amount").toDouble();
    const QString number = cheque.value("chequeNumber").toString();
    QString journal;
    {
      std::lock_guard lock(state->mutex);
      // Padded to four digits. Every permitted change draws a number, even one that posts nothing,
      // so the references seen in the ledger can have gaps.
      journal = QStringLiteral("CHQ-%1").arg(++state->journalSequence, 4, 10, QLatin1Char('0'));
    }
    if (to == QLatin1String("CLEARED")) {
      // The ledger entry comes before the cheque is altered: if posting fails, the request ends
      // here with the old status intact. Clearing cheque 100201 posts 25000 IN; an issued cheque
      // posts OUT.
      if (!shop->postBankEntry || !shop->postBankEntry(bankId, received ? "IN" : "OUT", amount, journal,
                                                       QStringLiteral("Cheque #%1 cleared").arg(number))) {
        return ScriptedResponse::message(400, QStringLiteral("Bank account not found or archived"));
      }
    } else if (to == QLatin1String("DEPOSITED")) {
      // Depositing moves no money, so it only confirms that the account exists and is active. The
      // account list belongs to the store, hence the store's mutex here and not the register's.
      std::lock_guard lock(shop->mutex);
      bool known = false;
      for (const QJsonValue& a : shop->bankAccounts) {
        known = known || (a.toObject().value("_id").toString() == bankId && a.toObject().value("isActive").toBool());
      }
      if (!known) return ScriptedResponse::message(400, QStringLiteral("Bank account not found or archived"));
    } else if (to == QLatin1String("BOUNCED") && from == QLatin1String("CLEARED") && shop->postBankEntry) {
      // The reversal uses the account stored on the cheque, not the one in the request, and the
      // opposite direction to clearing. Bouncing cleared cheque 100208 posts 15750 OUT of
      // bank-commercial-1. A bounce from PENDING or DEPOSITED skips this, since no amount was
      // posted.
      shop->postBankEntry(cheque.value("depositedBankAccountId").toString(), received ? "OUT" : "IN", amount, journal,
                          QStringLiteral("Cheque #%1 bounced").arg(number));
    }
    // Read once, so the status stamp and the history entry carry the same time.
    const QString now = demoNowText();
    cheque.insert("status", to);
    // A request without an account leaves the earlier one in place, so a bounced cheque still
    // shows where it was banked.
    if (!bankId.isEmpty()) cheque.insert("depositedBankAccountId", bankId);
    if (to == QLatin1String("CLEARED")) cheque.insert("clearedAt", now);
    // An earlier clearedAt stays on the cheque, so one that cleared and then bounced carries both
    // stamps.
    if (to == QLatin1String("BOUNCED")) {
      cheque.insert("bouncedAt", now);
      cheque.insert("bounceReason", body.value("bounceReason").toString());
    }
    QJsonArray history = cheque.value("history").toArray();
    // Entries are appended, so the history runs oldest first, unlike the register itself.
    history.append(chequeHistoryEntry(from, to, body.value("notes").toString(), now, by));
    cheque.insert("history", history);
    {
      std::lock_guard lock(state->mutex);
      state->cheques.replace(at, cheque);
    }
    return ScriptedResponse::data(chequeWithParty(cheque, *shop));
  });
}
