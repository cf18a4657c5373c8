/*
 * Installs three GET routes of the test back end that answer without any stored data: a health
 * probe, the server's clock and the languages on offer. Each handler builds its reply afresh and
 * captures nothing, so the demo store is neither read nor locked here.
 */
#include "demo_store.h"
#include "support/test_backend.h"

#include <QDateTime>
#include <QJsonArray>

void installCoreRoutes(TestBackend& backend, DemoStore& store) {
  backend.on("GET", "/api/v1/health", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}});
  });
  backend.on("GET", "/api/v1/auth/time", [](const RecordedRequest&) {
    return ScriptedResponse::data(
        QJsonObject{{QStringLiteral("serverTime"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                    {QStringLiteral("timestamp"), QDateTime::currentMSecsSinceEpoch()}});
  });
  // The languages a user may pick; their texts come from the built-in tables.
  backend.on("GET", "/api/v1/localizations", [](const RecordedRequest&) {
    // The codes are plain ASCII, so Latin-1 decoding is enough; the Sinhala and Tamil names are
    // not, so they come in as QString.
    auto language = [](const char* code, const QString& name) {
      return QJsonObject{{QStringLiteral("languageCode"), QString::fromLatin1(code)},
                         {QStringLiteral("languageName"), name}};
    };
    return ScriptedResponse::data(QJsonArray{language("en", QStringLiteral("English")),
                                             language("si", QStringLiteral("සිංහල")),
                                             language("ta", QStringLiteral("தமிழ்"))});
  });
  (void)store;
}
