// The demo back end's bank accounts: two active accounts and one archived, listed
// as the card payment's receiving accounts.

#include "demo_store.h"
#include "support/test_backend.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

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

}  // namespace

void installCashAccountRoutes(TestBackend& backend, DemoStore& store) {
  store.bankBalance = 245000 + 82500.5;
  backend.on("GET", "/api/v1/cash-accounts/banks", [](const RecordedRequest& request) {
    const bool includeInactive = request.param("includeInactive") == QStringLiteral("true");
    QJsonArray list{bankAccount("bank-commercial-1", "Commercial Bank", "Main Current", "8001234567", 245000, true),
                    bankAccount("bank-sampath-1", "Sampath Bank", "Card Settlements", "1029384756", 82500.5, true)};
    if (includeInactive) {
      list.append(bankAccount("bank-peoples-1", "People's Bank", "Old Savings", "2223334445", 0, false));
    }
    return ScriptedResponse::data(list);
  });
}
