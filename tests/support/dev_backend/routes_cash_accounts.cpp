// The demo back end's cash accounts: the three bank accounts ("Main Current" and
// "Card Settlements" active, "Old Savings" archived), kept in DemoStore and
// changed by the client (create, edit, archive or reactivate, remove), each with
// its ledger; and each branch's cash safe, whose balance is what the drawers
// dropped into it (DemoStore::vaultCash) plus the deposits less the transfers of
// the run. "Main Branch" has 30 seeded safe entries over the last 40 days: a
// goods received note's payout ("GRN-0042"), a supplier payment ("VP-0007"), the
// payment of seeded invoice INV-0005, a repair's balance ("REP-0012"), one entry
// with neither date nor poster, and the drawers' drops and the bank deposits.
// A deposit from a bank withdrawal and a transfer to a bank move both ledgers;
// neither may take an account below zero.

#include "demo_store.h"
#include "support/test_backend.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace {

// Serves bank accounts and branch safes to the client, and hooks into DemoStore so that other
// routes see the same money. Account records and their balances live in the store under its mutex;
// ledger entries and the safes' movements live in CashAccountsDemo under another. A handler checks
// and changes the account first, releases the store, and then writes the ledgers. The two mutexes
// are not held together here, so handlers need no locking order between them.
const QString kSafeName = QStringLiteral("Main Cash Safe");

// Shared by the handlers and by the functions placed in the store. The ledgers are records for
// display: balances are kept separately and are not added up from these entries.
struct CashAccountsDemo {
  std::mutex mutex;
  // The entries of each branch's safe and of each bank account, newest first.
  std::map<QString, QList<QJsonObject>> safeEntries;
  // Keyed by the account's "_id". New entries are put in front, which keeps the order without
  // sorting again.
  std::map<QString, QList<QJsonObject>> bankEntries;
  // Per branch, the run's deposits less its transfers.
  std::map<QString, double> safeMoves;
  // Raised before use, so the first journal number of a run is 0101. Safe deposits and bank
  // transfers share it, which means a number is not used twice between them.
  int journalSequence = 100;

  // Whether the bank account has ledger entries (locks `mutex`).
  bool hasEntries(const QString& bankId) {
    // The mutex is released on return, so callers ask this before they lock the store.
    std::lock_guard lock(mutex);
    // Uses find because the index operator would create an empty ledger just by asking.
    const auto it = bankEntries.find(bankId);
    // An empty ledger counts as none, since listing the transactions of a new account leaves one
    // behind.
    return it != bankEntries.end() && !it->second.isEmpty();
  }
};

// Takes the balance as given and does not derive it from ledger entries, so a seeded account and
// its ledger have to be kept in step by hand.
QJsonObject bankAccount(const char* id, const char* bank, const char* name, const char* number, double balance,
                        bool active) {
  return QJsonObject{{"_id", id},
                     {"accountName", name},
                     {"accountNumber", number},
                     {"bankName", bank},
                     {"accountType", "BANK"},
                     {"currency", "LKR"},
                     {"currentBalance", balance},
                     {"isActive", active},
                     {"createdAt", "2026-01-05T04:30:00.000Z"}};
}

// A ledger entry `daysAgo` days back at the hour (Sri Lanka time); a negative
// day count gives an entry without a date, an empty poster one without "postedBy".
QJsonObject ledgerEntry(const QString& id, int daysAgo, int hour, const char* direction, double amount,
                        const char* type, const QString& journal, const QString& description,
                        const QString& referenceId, const char* postedBy) {
  // The amount stays positive and the direction tells its sign. An "IN" of 8000 has a debit of
  // 8000 and a credit of 0; an "OUT" has them the other way round.
  QJsonObject entry{{"id", id},
                    {"referenceType", type},
                    {"referenceId", referenceId},
                    {"journalRef", journal},
                    {"description", description},
                    {"amount", amount},
                    {"direction", direction},
                    {"debitAmount", QLatin1String(direction) == QLatin1String("IN") ? amount : 0.0},
                    {"creditAmount", QLatin1String(direction) == QLatin1String("IN") ? 0.0 : amount}};
  if (daysAgo >= 0) {
    // 19800 seconds are the 5 hours 30 minutes by which Sri Lanka is ahead of UTC. Adding them
    // before taking the date gives the local day, which differs from the UTC day late in the UTC
    // evening.
    const QDate day = QDateTime::currentDateTimeUtc().addSecs(19800).date().addDays(-daysAgo);
    // Holds the local clock time but is labelled UTC, so that the machine's own time zone plays no
    // part. The next line takes the offset off again: hour 10 means 10:15 local time and is stored
    // as 04:45 UTC.
    const QDateTime local(day, QTime(hour, 15), Qt::UTC);
    entry.insert("entryDate", local.addSecs(-19800).toString(Qt::ISODateWithMs));
  }
  // Accepts a null pointer as well as empty text, both meaning that no poster is recorded.
  if (postedBy && *postedBy) entry.insert("postedBy", postedBy);
  return entry;
}

// An entry made now.
QJsonObject entryNow(const char* direction, double amount, const QString& journal, const QString& description) {
  // The -1 skips the seeded date calculation; the present time is filled in afterwards. The entry
  // gets the type "SAFE_TRANSFER", which a caller with another purpose must overwrite.
  QJsonObject entry =
      ledgerEntry(demoNewId(), -1, 0, direction, amount, "SAFE_TRANSFER", journal, description, "", "Demo Owner");
  entry.insert("entryDate", demoNowText());
  return entry;
}

// Starts with six hand-written entries and fills up to 30 with generated ones. The result is not
// in date order, so the caller has to sort it.
QList<QJsonObject> seededSafeEntries() {
  QList<QJsonObject> out{
      ledgerEntry("safe-seed-1", 0, 10, "IN", 8000, "SAFE_DROP", "SD-0031", "Shift #1 safe drop", "", "Kasun Silva"),
      ledgerEntry("safe-seed-2", 1, 15, "OUT", 18500, "GRN_PAYOUT", "GRN-0042", "Supplier payout for GRN-0042",
                  "grn-demo-42", "Demo Owner"),
      ledgerEntry("safe-seed-3", 3, 11, "OUT", 7250, "VENDOR_PAYMENT", "VP-0007", "Payment to Lanka Traders",
                  "vp-demo-7", "Demo Owner"),
      ledgerEntry("safe-seed-4", 5, 16, "IN", 30000, "INVOICE_PAYMENT", "INV-0005", "Payment received for INV-0005",
                  "inv-demo-5", "Demo Owner"),
      ledgerEntry("safe-seed-5", 8, 14, "IN", 4500, "REPAIR_PAYMENT", "REP-0012", "Repair balance collected",
                  "rep-demo-12", "Kasun Silva"),
      ledgerEntry("safe-seed-6", -1, 0, "IN", 1000, "", "", "Opening float correction", "", ""),
  };
  // The drawers' drops and the deposits to the bank, every day or two.
  for (int i = 0; out.size() < 30; ++i) {
    // Integer division spreads the 24 generated entries over days 2 to 38: i = 0 gives 2, i = 1
    // gives 3, i = 2 gives 5 and i = 23 gives 2 + 874 / 24 = 38.
    const int day = 2 + (i * 38) / 24;
    // Every third entry is a bank deposit, so the 24 split into 16 drops and 8 deposits.
    const bool drop = i % 3 != 2;
    // Padded to four digits, from "0007" for i = 0 to "0030" for i = 23. This stays below the
    // "SD-0031" of the newest fixed drop.
    const QString number = QString::number(7 + i).rightJustified(4, QLatin1Char('0'));
    // Drop amounts cycle through 5000, 7500, 10000 and 12500. Deposits with an even i get no
    // poster, which gives the client more entries with that field missing.
    out.append(drop ? ledgerEntry(QStringLiteral("safe-seed-d%1").arg(i), day, 18, "IN", 5000 + (i % 4) * 2500,
                                  "SAFE_DROP", QStringLiteral("SD-") + number,
                                  QStringLiteral("Shift #%1 safe drop").arg(1 + i % 2), "", "Kasun Silva")
                    : ledgerEntry(QStringLiteral("safe-seed-b%1").arg(i), day, 12, "OUT", 20000, "BANK_DEPOSIT",
                                  QStringLiteral("BD-") + number, QStringLiteral("Cash deposit to Commercial Bank"), "",
                                  i % 2 ? "Demo Owner" : ""));
  }
  return out;
}

// Newest first; entries without a date last.
void sortEntries(QList<QJsonObject>& entries) {
  // The sort is stable, so entries with the same time keep the order in which they were listed.
  std::stable_sort(entries.begin(), entries.end(), [](const QJsonObject& a, const QJsonObject& b) {
    const QString x = a.value("entryDate").toString();
    const QString y = b.value("entryDate").toString();
    // Reached with one date missing, it puts the dated entry first. Two undated entries go on to
    // the comparison below and count as equal, as a sort predicate requires.
    if (x.isEmpty() != y.isEmpty()) return y.isEmpty();
    // Comparing text is enough because the seeded dates share one ISO format in UTC, where
    // alphabetical order is time order.
    return x > y;
  });
}

// The Sri Lanka day of an entry, empty without a date.
QString entryDay(const QJsonObject& entry) {
  const QDateTime at = QDateTime::fromString(entry.value("entryDate").toString(), Qt::ISODateWithMs);
  // The day is taken after the shift to local time: 20:00 UTC on 5 January is 01:30 on 6 January
  // in Sri Lanka and belongs to the 6th.
  return at.isValid() ? at.toUTC().addSecs(19800).date().toString(Qt::ISODate) : QString();
}

QString branchOfRequest(const RecordedRequest& request) {
  // The query comes first, then the body, then the header, and the main branch is the last resort.
  // The same order serves reads and writes, so both reach the same safe.
  QString id = request.param("locationId");
  if (id.isEmpty()) id = request.json().toObject().value(QStringLiteral("locationId")).toString();
  if (id.isEmpty()) id = request.header("x-location-id");
  return id.isEmpty() ? kDemoMainBranch : id;
}

int pageParam(const RecordedRequest& request, const char* key, int fallback) {
  // Missing or unreadable text converts to 0, so it takes the fallback just as zero and negative
  // numbers do. The result is therefore at least 1, which the division by the page size relies on.
  const int value = request.param(key).toInt();
  return value > 0 ? value : fallback;
}

// The page of the entries the request asks for, with its figures.
QJsonObject entriesPage(const QList<QJsonObject>& entries, const RecordedRequest& request) {
  const int page = pageParam(request, "page", 1);
  const int limit = pageParam(request, "limit", 20);
  QJsonArray list;
  // Pages count from 1: with 30 entries and a limit of 20, page 2 starts at index 20 and returns
  // 10. A page past the end gives an empty list. The cast makes the multiplication use qsizetype
  // instead of int.
  for (qsizetype i = qsizetype(page - 1) * limit; i < entries.size() && list.size() < limit; ++i) {
    list.append(entries.at(i));
  }
  const int total = static_cast<int>(entries.size());
  // The page count rounds up: 30 entries at 20 a page give 49 / 20 = 2. An empty ledger would give
  // 0, so it is raised to one page.
  return QJsonObject{{"transactions", list},
                     {"currentPage", page},
                     {"totalPages", std::max(1, (total + limit - 1) / limit)},
                     {"totalCount", total}};
}

// Returns -1 for an unknown id. Callers hold the store's mutex from this lookup until they have
// used the index.
int accountIndex(const QJsonArray& accounts, const QString& id) {
  for (qsizetype i = 0; i < accounts.size(); ++i) {
    if (accounts.at(i).toObject().value("_id").toString() == id) return static_cast<int>(i);
  }
  return -1;
}

// The balance of the active accounts, which the home page and the trial balance read.
double activeBankBalance(const QJsonArray& accounts) {
  // Added up afresh after each change to the accounts instead of being adjusted, so creating,
  // archiving and removing need no special case. The seeded accounts give 245000 + 82500.5 =
  // 327500.5, without the archived one.
  double total = 0;
  for (const QJsonValue& a : accounts) {
    if (a.toObject().value("isActive").toBool()) total += a.toObject().value("currentBalance").toDouble();
  }
  return total;
}

QString money(double amount) { return QStringLiteral("LKR ") + QString::number(amount, 'f', 2); }

}  // namespace

// Call this once the store's own vaultCash is in place, because that function is wrapped here. The
// store must outlive the handlers, which keep a plain pointer to it.
void installCashAccountRoutes(TestBackend& backend, DemoStore& store) {
  auto state = std::make_shared<CashAccountsDemo>();
  // These entries are history for display. They are not added to `safeMoves`, so they do not
  // change the safe's balance.
  state->safeEntries[kDemoMainBranch] = seededSafeEntries();
  sortEntries(state->safeEntries[kDemoMainBranch]);
  // Written newest first by hand, since the bank ledgers are not sorted here.
  state->bankEntries["bank-commercial-1"] = {
      ledgerEntry("bank-seed-1", 2, 13, "IN", 20000, "SAFE_TRANSFER", "BD-0028", "Cash deposit from the safe", "",
                  "Demo Owner"),
      ledgerEntry("bank-seed-2", 9, 10, "OUT", 12000, "GRN_PAYOUT", "GRN-0039", "Supplier payout for GRN-0039",
                  "grn-demo-39", "Demo Owner"),
      ledgerEntry("bank-seed-3", 20, 9, "IN", 237000, "OPENING_BALANCE", "OB-0001", "Opening balance", "", "System")};
  state->bankEntries["bank-sampath-1"] = {
      ledgerEntry("bank-seed-4", 1, 20, "IN", 32500.5, "CARD_SETTLEMENT", "CS-0114", "Card settlement", "", "System"),
      ledgerEntry("bank-seed-5", 15, 20, "IN", 50000, "CARD_SETTLEMENT", "CS-0101", "Card settlement", "", "System")};
  state->bankEntries["bank-peoples-1"] = {ledgerEntry("bank-seed-6", 35, 11, "OUT", 15000, "TRANSFER", "TR-0003",
                                                      "Closed and moved to Commercial Bank", "", "Demo Owner")};
  {
    std::lock_guard lock(store.mutex);
    // The first two balances match their ledgers: 237000 - 12000 + 20000 = 245000, and 50000 +
    // 32500.5 = 82500.5. Changing a seeded entry means changing the balance here as well.
    store.bankAccounts =
        QJsonArray{bankAccount("bank-commercial-1", "Commercial Bank", "Main Current", "8001234567", 245000, true),
                   bankAccount("bank-sampath-1", "Sampath Bank", "Card Settlements", "1029384756", 82500.5, true),
                   bankAccount("bank-peoples-1", "People's Bank", "Old Savings", "2223334445", 0, false)};
    store.bankBalance = activeBankBalance(store.bankAccounts);
  }
  DemoStore* shop = &store;

  // Lets other code with access to the store book a bank movement. It returns false, with nothing
  // changed, when the account is unknown or archived.
  store.postBankEntry = [shop, state](const QString& bankId, const char* direction, double amount,
                                      const QString& journal, const QString& description) {
    {
      // The inner block ends this lock before the ledger's mutex is taken. Callers must not hold
      // the store's mutex themselves, as it would be locked twice.
      std::lock_guard lock(shop->mutex);
      const int at = accountIndex(shop->bankAccounts, bankId);
      if (at < 0 || !shop->bankAccounts.at(at).toObject().value("isActive").toBool()) return false;
      QJsonObject account = shop->bankAccounts.at(at).toObject();
      // Anything other than "IN" is taken off the balance, so the amount is expected to be
      // positive.
      const double signedAmount = QLatin1String(direction) == QLatin1String("IN") ? amount : -amount;
      account.insert("currentBalance", account.value("currentBalance").toDouble() + signedAmount);
      shop->bankAccounts.replace(at, account);
      shop->bankBalance = activeBankBalance(shop->bankAccounts);
    }
    std::lock_guard lock(state->mutex);
    QJsonObject entry = entryNow(direction, amount, journal, description);
    // Replaces the "SAFE_TRANSFER" type that entryNow sets, as no safe is involved.
    entry.insert("referenceType", "CHEQUE");
    state->bankEntries[bankId].prepend(entry);
    return true;
  };

  // The safe holds what the drawers dropped plus the run's moves.
  const std::function<double(const QString&)> dropped = store.vaultCash;
  store.vaultCash = [dropped, state](const QString& branch) {
    // Runs before the lock below, so whatever the earlier function locks is not nested inside this
    // mutex. Without an earlier function the drops count as 0.
    double total = dropped ? dropped(branch) : 0.0;
    std::lock_guard lock(state->mutex);
    for (const auto& [id, moved] : state->safeMoves) {
      // The branch "all" adds up the moves of every safe; any other value picks its own.
      if (branch == QLatin1String("all") || id == branch) total += moved;
    }
    return total;
  };
  // Calls the wrapped function and so takes `state->mutex` itself. Handlers have to ask for the
  // balance before they lock that mutex.
  const auto safeBalance = [shop](const QString& branch) { return shop->vaultCash(branch); };

  backend.on("GET", "/api/v1/cash-accounts/safe/balance", [safeBalance](const RecordedRequest& r) {
    const QString branch = branchOfRequest(r);
    return ScriptedResponse::data(QJsonObject{{"accountId", "safe-" + branch},
                                              {"accountName", kSafeName},
                                              {"currentBalance", safeBalance(branch)},
                                              {"currency", "LKR"},
                                              {"lastUpdated", demoNowText()}});
  });
  backend.on("GET", "/api/v1/cash-accounts/safe/transactions", [state, safeBalance](const RecordedRequest& r) {
    const QString branch = branchOfRequest(r);
    // Read ahead of the lock, because safeBalance takes the same mutex and would block on itself.
    const double balance = safeBalance(branch);
    std::lock_guard lock(state->mutex);
    const QString from = r.param("dateFrom");
    const QString to = r.param("dateTo");
    QList<QJsonObject> found;
    // The index operator adds an empty ledger for a branch seen for the first time, so such a
    // branch answers an empty page.
    for (const QJsonObject& entry : state->safeEntries[branch]) {
      const QString day = entryDay(entry);
      // An entry without a date shows up in the unfiltered list but cannot match a range, so one
      // bound is enough to leave it out.
      if ((!from.isEmpty() || !to.isEmpty()) && day.isEmpty()) continue;
      // Days in ISO form compare correctly as text, and both bounds are included: a range from
      // 2026-01-05 to 2026-01-05 returns that one day.
      if ((!from.isEmpty() && day < from) || (!to.isEmpty() && day > to)) continue;
      found.append(entry);
    }
    // Paging comes after the filter, so the page and entry counts describe the matches, while the
    // balance stays that of the whole safe.
    QJsonObject page = entriesPage(found, r);
    page.insert("safeAccount",
                QJsonObject{{"accountName", kSafeName}, {"currentBalance", balance}, {"currency", "LKR"}});
    return ScriptedResponse::data(page);
  });
  backend.on("POST", "/api/v1/cash-accounts/safe/deposit", [state, shop, safeBalance](const RecordedRequest& r) {
    const QJsonObject body = r.json().toObject();
    const double amount = body.value("amount").toDouble();
    const QString source = body.value("source").toString();
    const QString branch = branchOfRequest(r);
    // A missing amount or one sent as text reads as 0 and is refused here too.
    if (!(amount > 0)) return ScriptedResponse::message(400, QStringLiteral("Amount must be greater than zero"));
    QString bankName;
    // Any other source is money from outside, which raises the safe without touching a bank
    // account.
    if (source == QLatin1String("BANK_WITHDRAWAL")) {
      // The lock covers the check and the withdrawal together, so two requests cannot both spend
      // the same balance.
      std::lock_guard lock(shop->mutex);
      const int at = accountIndex(shop->bankAccounts, body.value("bankAccountId").toString());
      QJsonObject account = at < 0 ? QJsonObject() : shop->bankAccounts.at(at).toObject();
      if (at < 0 || !account.value("isActive").toBool()) {
        return ScriptedResponse::message(400, QStringLiteral("Bank account not found or archived"));
      }
      // The small margin absorbs rounding in doubles. A balance of 1.0 less 0.9 is stored as
      // slightly under 0.1, and withdrawing the remaining 0.1 would otherwise fail.
      if (amount > account.value("currentBalance").toDouble() + 1e-9) {
        return ScriptedResponse::message(400, QStringLiteral("Insufficient bank balance"));
      }
      account.insert("currentBalance", account.value("currentBalance").toDouble() - amount);
      shop->bankAccounts.replace(at, account);
      shop->bankBalance = activeBankBalance(shop->bankAccounts);
      // Doubles as the sign of a bank withdrawal further down. This works because creating an
      // account requires a name and editing ignores an empty one.
      bankName = account.value("accountName").toString();
    }
    std::lock_guard lock(state->mutex);
    // Pads the number to four digits, so 101 becomes "SDP-0101". Both ledgers get the same
    // reference, which ties the two sides together.
    const QString journal = QStringLiteral("SDP-%1").arg(++state->journalSequence, 4, 10, QLatin1Char('0'));
    const QString notes = body.value("notes").toString();
    QString description = notes;
    // The client's notes win; otherwise the text follows from where the money came from.
    if (description.isEmpty()) {
      description = bankName.isEmpty() ? QStringLiteral("Owner capital into the safe")
                                       : QStringLiteral("Withdrawal from ") + bankName;
    }
    const QJsonObject in = entryNow("IN", amount, journal, description);
    const QString id = in.value("id").toString();
    state->safeEntries[branch].prepend(in);
    if (!bankName.isEmpty()) {
      state->bankEntries[body.value("bankAccountId").toString()].prepend(
          entryNow("OUT", amount, journal, QStringLiteral("Cash withdrawn to the safe")));
    }
    // This is what raises the safe's balance; the ledger entry alone would not.
    state->safeMoves[branch] += amount;
    return ScriptedResponse::data(QJsonObject{
        {"depositId", id}, {"ledgerEntryId", id}, {"amount", amount}, {"source", source}, {"currency", "LKR"}});
  });
  backend.on(
      "POST", "/api/v1/cash-accounts/safe/transfer-to-bank", [state, shop, safeBalance](const RecordedRequest& r) {
        const QJsonObject body = r.json().toObject();
        const double amount = body.value("amount").toDouble();
        const QString branch = branchOfRequest(r);
        const QString bankId = body.value("bankAccountId").toString();
        if (!(amount > 0)) {
          return ScriptedResponse::message(400, QStringLiteral("Amount must be greater than zero"));
        }
        // Read while neither mutex is held, since the balance function takes `state->mutex`. The
        // reply's new safe balance is worked out from this figure as well.
        const double available = safeBalance(branch);
        if (amount > available + 1e-9) {
          return ScriptedResponse::message(400, QStringLiteral("Insufficient safe balance"));
        }
        // Declared outside the block so that the updated copy, with its name and new balance, is
        // still there after the store is released.
        QJsonObject account;
        {
          std::lock_guard lock(shop->mutex);
          const int at = accountIndex(shop->bankAccounts, bankId);
          account = at < 0 ? QJsonObject() : shop->bankAccounts.at(at).toObject();
          // Checked before anything is written, so a refused transfer leaves the safe and its
          // ledger alone.
          if (at < 0 || !account.value("isActive").toBool()) {
            return ScriptedResponse::message(400, QStringLiteral("Bank account not found or archived"));
          }
          account.insert("currentBalance", account.value("currentBalance").toDouble() + amount);
          shop->bankAccounts.replace(at, account);
          shop->bankBalance = activeBankBalance(shop->bankAccounts);
        }
        std::lock_guard lock(state->mutex);
        const QString journal = QStringLiteral("BD-%1").arg(++state->journalSequence, 4, 10, QLatin1Char('0'));
        const QString name = account.value("accountName").toString();
        const QString notes = body.value("notes").toString();
        const QJsonObject out =
            entryNow("OUT", amount, journal, notes.isEmpty() ? QStringLiteral("Cash deposit to ") + name : notes);
        const QString id = out.value("id").toString();
        state->safeEntries[branch].prepend(out);
        state->bankEntries[bankId].prepend(
            entryNow("IN", amount, journal, QStringLiteral("Cash deposit from the safe")));
        // Deposits add to this figure and transfers subtract, so it can be negative when drawer
        // drops were banked.
        state->safeMoves[branch] -= amount;
        return ScriptedResponse::data(QJsonObject{{"transferId", demoNewId()},
                                                  {"ledgerEntryId", id},
                                                  {"fromAccount", kSafeName},
                                                  {"toAccount", name},
                                                  {"amount", amount},
                                                  {"currency", "LKR"},
                                                  {"newSafeBalance", available - amount},
                                                  {"newBankBalance", account.value("currentBalance")},
                                                  {"transferredAt", demoNowText()}});
      });

  backend.on("GET", "/api/v1/cash-accounts/banks", [shop](const RecordedRequest& request) {
    const bool includeInactive = request.param("includeInactive") == QStringLiteral("true");
    std::lock_guard lock(shop->mutex);
    QJsonArray list;
    for (const QJsonValue& a : shop->bankAccounts) {
      // Archived accounts are hidden unless asked for, which keeps them out of the client's
      // ordinary choices.
      if (includeInactive || a.toObject().value("isActive").toBool()) list.append(a);
    }
    return ScriptedResponse::data(list);
  });
  backend.on("POST", "/api/v1/cash-accounts/banks", [shop](const RecordedRequest& r) {
    const QJsonObject body = r.json().toObject();
    // Stops at the first blank field in this order and names it in the message.
    for (const char* key : {"accountName", "bankName", "accountNumber"}) {
      if (body.value(key).toString().trimmed().isEmpty()) {
        return ScriptedResponse::message(400, QStringLiteral("%1 is required").arg(QLatin1String(key)));
      }
    }
    // An opening balance that is not sent counts as 0.
    const double opening = body.value("openingBalance").toDouble();
    if (opening < 0) return ScriptedResponse::message(400, QStringLiteral("Opening balance cannot be negative"));
    std::lock_guard lock(shop->mutex);
    for (const QJsonValue& a : shop->bankAccounts) {
      if (a.toObject().value("accountNumber").toString() == body.value("accountNumber").toString()) {
        return ScriptedResponse::message(400, QStringLiteral("An account with this number already exists"));
      }
    }
    // No ledger entry is written for the opening balance, so it can still be corrected through the
    // edit route until the first movement.
    QJsonObject account{{"_id", demoNewId()},
                        {"accountName", body.value("accountName").toString().trimmed()},
                        {"accountNumber", body.value("accountNumber").toString().trimmed()},
                        {"bankName", body.value("bankName").toString().trimmed()},
                        {"accountType", "BANK"},
                        {"currency", body.value("currency").toString(QStringLiteral("LKR"))},
                        {"currentBalance", opening},
                        {"isActive", true},
                        {"createdAt", demoNowText()}};
    shop->bankAccounts.append(account);
    shop->bankBalance = activeBankBalance(shop->bankAccounts);
    return ScriptedResponse::json(201, QJsonObject{{"success", true}, {"data", account}});
  });
  backend.on("PUT", "/api/v1/cash-accounts/banks/:id", [state, shop](const RecordedRequest& r) {
    const QString id = QString::fromStdString(r.pathParams.at("id"));
    const QJsonObject body = r.json().toObject();
    // Asked before the store is locked, which keeps the two mutexes from being held together.
    const bool hasEntries = state->hasEntries(id);
    std::lock_guard lock(shop->mutex);
    const int at = accountIndex(shop->bankAccounts, id);
    if (at < 0) return ScriptedResponse::message(404, QStringLiteral("Bank account not found"));
    QJsonObject account = shop->bankAccounts.at(at).toObject();
    if (body.contains("openingBalance")) {
      // Once movements exist, overwriting the balance would make it disagree with the ledger. The
      // refusal comes before any field is written, so a name sent along is not saved either.
      if (hasEntries) {
        return ScriptedResponse::message(
            400, QStringLiteral("Direct balance change is permitted only when 0 transactions exist."));
      }
      account.insert("currentBalance", body.value("openingBalance").toDouble());
    }
    for (const char* key : {"accountName", "accountNumber", "bankName"}) {
      // A missing or blank value leaves the old one, so these fields cannot be emptied.
      const QString value = body.value(key).toString().trimmed();
      if (!value.isEmpty()) account.insert(key, value);
    }
    shop->bankAccounts.replace(at, account);
    shop->bankBalance = activeBankBalance(shop->bankAccounts);
    return ScriptedResponse::data(account);
  });
  backend.on("PATCH", "/api/v1/cash-accounts/banks/:id/toggle-active", [shop](const RecordedRequest& r) {
    const QString id = QString::fromStdString(r.pathParams.at("id"));
    std::lock_guard lock(shop->mutex);
    const int at = accountIndex(shop->bankAccounts, id);
    if (at < 0) return ScriptedResponse::message(404, QStringLiteral("Bank account not found"));
    QJsonObject account = shop->bankAccounts.at(at).toObject();
    const bool active = account.value("isActive").toBool();
    const double balance = account.value("currentBalance").toDouble();
    // Archived accounts drop out of the bank total, so archiving one that still holds money would
    // make that money vanish from it. Reactivating has no such condition.
    if (active && balance != 0) {
      return ScriptedResponse::message(
          400, QStringLiteral("Cannot deactivate an account with a remaining balance of ") + money(balance));
    }
    account.insert("isActive", !active);
    shop->bankAccounts.replace(at, account);
    shop->bankBalance = activeBankBalance(shop->bankAccounts);
    return ScriptedResponse::data(account);
  });
  backend.on("DELETE", "/api/v1/cash-accounts/banks/:id", [state, shop](const RecordedRequest& r) {
    const QString id = QString::fromStdString(r.pathParams.at("id"));
    const bool hasEntries = state->hasEntries(id);
    std::lock_guard lock(shop->mutex);
    const int at = accountIndex(shop->bankAccounts, id);
    if (at < 0) return ScriptedResponse::message(404, QStringLiteral("Bank account not found"));
    QJsonObject account = shop->bankAccounts.at(at).toObject();
    // Checked first, so funds block both outcomes below, archiving as well as removal.
    if (account.value("currentBalance").toDouble() != 0) {
      return ScriptedResponse::message(400, QStringLiteral("Cannot remove an account that holds funds"));
    }
    QString message;
    // An account with movements is archived instead of removed, which keeps its ledger reachable
    // by id. One without them leaves nothing behind and can go.
    if (hasEntries) {
      account.insert("isActive", false);
      shop->bankAccounts.replace(at, account);
      message = QStringLiteral("Bank account archived: it has transaction history.");
    } else {
      shop->bankAccounts.removeAt(at);
      message = QStringLiteral("Bank account removed permanently.");
    }
    shop->bankBalance = activeBankBalance(shop->bankAccounts);
    // The flag tells the client which of the two happened, since both answer as a success.
    return ScriptedResponse::data(QJsonObject{{"archived", hasEntries}, {"message", message}});
  });
  backend.on("GET", "/api/v1/cash-accounts/banks/:id/transactions", [state, shop](const RecordedRequest& r) {
    const QString id = QString::fromStdString(r.pathParams.at("id"));
    QJsonObject account;
    {
      std::lock_guard lock(shop->mutex);
      const int at = accountIndex(shop->bankAccounts, id);
      if (at < 0) return ScriptedResponse::message(404, QStringLiteral("Bank account not found"));
      // Copied so that the store can be released before the ledger is locked.
      account = shop->bankAccounts.at(at).toObject();
    }
    std::lock_guard lock(state->mutex);
    // An account without movements gets an empty ledger here and answers one empty page.
    QJsonObject page = entriesPage(state->bankEntries[id], r);
    page.insert("bankAccount", account);
    return ScriptedResponse::data(page);
  });
}
