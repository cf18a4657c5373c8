// The demo back end's warranty sales a new repair job may claim: for "Nimal
// Perera" (cust-demo-1) a point-of-sale sale and an invoice still under
// warranty; every other client has none.

#include "demo_store.h"
#include "support/test_backend.h"

#include <QJsonArray>
#include <QJsonObject>

void installWarrantyRoutes(TestBackend& backend, DemoStore&) {
  backend.on("GET", "/api/v1/warranties/eligible-sales", [](const RecordedRequest& request) {
    if (request.param("customerId") != "cust-demo-1") return ScriptedResponse::data(QJsonArray());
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
