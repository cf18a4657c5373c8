// The demo back end's owner handovers: cash a branch hands to the owner from its
// safe ("SAFE") or from a till closed to the owner ("TILL"). Two wait at start,
// "OH-0001" (25,000 from the "Main Branch" safe, Kasun Silva) and "OH-0002"
// (12,345.50 from a "Kandy Workshop" till, with the cashier's note); two are
// answered already. Each custody shift closed to the owner adds a waiting TILL
// handover of its drop at close. An answer records the counted amount, its
// variance and the owner's note and moves the handover to the history; an
// answered one is refused.

#include "demo_store.h"
#include "support/test_backend.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <memory>
#include <mutex>

namespace {

struct OwnerHandoversDemo {
  std::mutex mutex;
  QList<QJsonObject> handovers;  // newest first; "locationId" a bare id until sent
  int sequence = 4;
};

QString hoursAgo(double hours) {
  return QDateTime::currentDateTimeUtc().addSecs(qint64(-hours * 3600)).toString(Qt::ISODateWithMs);
}

QJsonObject seeded(const char* id, const char* number, const char* source, double amount, const QString& branch,
                   const char* cashier, const char* status, double agoHours) {
  QJsonObject handover{{"_id", id},
                       {"handoverNumber", number},
                       {"source", source},
                       {"amount", amount},
                       {"status", status},
                       {"locationId", branch},
                       {"cashierId", QJsonObject{{"_id", demoNewId()}, {"fullName", cashier}}},
                       {"createdAt", hoursAgo(agoHours)}};
  return handover;
}

// The handover as the back end sends it: its branch populated with the name.
QJsonObject populated(QJsonObject handover, const QJsonArray& locations) {
  const QString branch = handover.value("locationId").toString();
  for (const QJsonValue& l : locations) {
    if (l.toObject().value("_id").toString() == branch) {
      handover.insert("locationId", QJsonObject{{"_id", branch}, {"name", l.toObject().value("name")}});
    }
  }
  return handover;
}

}  // namespace

void installOwnerHandoverRoutes(TestBackend& backend, DemoStore& store) {
  auto state = std::make_shared<OwnerHandoversDemo>();
  QJsonObject till = seeded("oh-demo-2", "OH-0002", "TILL", 12345.5, kDemoWorkshop, "Ruwan Perera", "PENDING", 3);
  till.insert("cashierNotes", "Counted twice; two 20 notes are torn.");
  QJsonObject accepted = seeded("oh-demo-3", "OH-0003", "SAFE", 40000, kDemoMainBranch, "Kasun Silva", "ACCEPTED", 50);
  accepted.insert("actualCountedAmount", 40000);
  accepted.insert("variance", 0);
  accepted.insert("acknowledgedAt", hoursAgo(49));
  QJsonObject disputed = seeded("oh-demo-4", "OH-0004", "TILL", 9800, kDemoWorkshop, "Ruwan Perera", "DISPUTED", 75);
  disputed.insert("actualCountedAmount", 9500);
  disputed.insert("variance", -300);
  disputed.insert("ownerNotes", "300 short against the declared cash.");
  disputed.insert("acknowledgedAt", hoursAgo(72));
  state->handovers = {seeded("oh-demo-1", "OH-0001", "SAFE", 25000, kDemoMainBranch, "Kasun Silva", "PENDING", 1), till,
                      accepted, disputed};
  DemoStore* shop = &store;

  store.shiftClosedToOwner = [state](const QString& branch, const QJsonObject& shift) {
    std::lock_guard lock(state->mutex);
    const int number = ++state->sequence;
    QJsonObject handover{
        {"_id", demoNewId()},
        {"handoverNumber", QStringLiteral("OH-%1").arg(number, 4, 10, QLatin1Char('0'))},
        {"source", "TILL"},
        {"amount", shift.value("safeDropAtClose").toDouble()},
        {"status", "PENDING"},
        {"locationId", branch},
        {"cashierId", QJsonObject{{"_id", shift.value("userId")}, {"fullName", shift.value("cashierName")}}},
        {"createdAt", demoNowText()}};
    const QString notes = shift.value("closingNotes").toString();
    if (!notes.isEmpty()) handover.insert("cashierNotes", notes);
    state->handovers.prepend(handover);
  };

  const auto list = [state, shop](bool waiting) {
    QJsonArray locations;
    {
      std::lock_guard lock(shop->mutex);
      locations = shop->locations;
    }
    std::lock_guard lock(state->mutex);
    QJsonArray out;
    for (const QJsonObject& handover : state->handovers) {
      if ((handover.value("status").toString() == QLatin1String("PENDING")) == waiting) {
        out.append(populated(handover, locations));
      }
    }
    return ScriptedResponse::data(out);
  };
  backend.on("GET", "/api/v1/owner-handovers/pending", [list](const RecordedRequest&) { return list(true); });
  backend.on("GET", "/api/v1/owner-handovers/history", [list](const RecordedRequest&) { return list(false); });
  backend.on("POST", "/api/v1/owner-handovers/:id/acknowledge", [state](const RecordedRequest& r) {
    const QString id = QString::fromStdString(r.pathParams.at("id"));
    const QJsonObject body = r.json().toObject();
    const QString status = body.value("status").toString();
    if (status != QLatin1String("ACCEPTED") && status != QLatin1String("DISPUTED")) {
      return ScriptedResponse::message(400, QStringLiteral("Status must be ACCEPTED or DISPUTED"));
    }
    if (!body.value("actualCountedAmount").isDouble() || body.value("actualCountedAmount").toDouble() < 0) {
      return ScriptedResponse::message(400, QStringLiteral("A counted amount is required"));
    }
    std::lock_guard lock(state->mutex);
    for (QJsonObject& handover : state->handovers) {
      if (handover.value("_id").toString() != id) continue;
      if (handover.value("status").toString() != QLatin1String("PENDING")) {
        return ScriptedResponse::message(400, QStringLiteral("Handover already acknowledged"));
      }
      const double counted = body.value("actualCountedAmount").toDouble();
      handover.insert("status", status);
      handover.insert("actualCountedAmount", counted);
      handover.insert("variance", std::round((counted - handover.value("amount").toDouble()) * 100) / 100);
      handover.insert("acknowledgedAt", demoNowText());
      handover.insert("ownerId", QJsonObject{{"_id", "64a000000000000000000001"}, {"fullName", "Demo Owner"}});
      if (body.contains("ownerNotes")) handover.insert("ownerNotes", body.value("ownerNotes"));
      return ScriptedResponse::data(handover);
    }
    return ScriptedResponse::message(404, QStringLiteral("Handover not found"));
  });
}
