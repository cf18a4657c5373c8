#include "demo_store.h"

#include "support/test_backend.h"

#include <QDateTime>

void installCoreRoutes(TestBackend& backend, DemoStore& store) {
  backend.on("GET", "/api/v1/health", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}});
  });
  backend.on("GET", "/api/v1/auth/time", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{
        {QStringLiteral("serverTime"),
         QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {QStringLiteral("timestamp"), QDateTime::currentMSecsSinceEpoch()}});
  });
  (void)store;
}
