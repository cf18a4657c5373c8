// The demo back end's cheque register, as far as the finance hub reads it: GET
// "/api/v1/cheques/summary", the totals of a small seeded register (cheques
// received and issued still pending, and those maturing today).

#include "demo_store.h"
#include "support/test_backend.h"

#include <QJsonObject>

void installChequeRoutes(TestBackend& backend, DemoStore&) {
  backend.on("GET", "/api/v1/cheques/summary", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"totalPendingReceived", 186500},
                                              {"totalPendingIssued", 92750},
                                              {"maturingTodayAmount", 42000},
                                              {"maturingTodayCount", 2}});
  });
}
