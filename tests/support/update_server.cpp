/*
 * Answers an update client's requests on a TestBackend from one currently offered release. The
 * test thread sets or clears that release, and the route handlers copy it under a mutex for each
 * request, then build either the check's JSON or the installer download from their copy. Events
 * and heartbeats get a fixed success reply and are not looked at here.
 */
#include "support/update_server.h"

#include "support/test_backend.h"

#include <QCryptographicHash>

#include <mutex>

struct UpdateServer::Shared {
  std::mutex mutex;
  std::optional<OfferedRelease> release;
};

QString OfferedRelease::digest() const {
  return QString::fromLatin1(QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex());
}

// Unset optionals are derived from the other fields, so the defaults agree with the download
// route; setting sha256 or sizeBytes announces a value that can differ from the bytes served.
QJsonObject OfferedRelease::checkData() const {
  QJsonObject data{
      {QStringLiteral("decision"), decision},
      {QStringLiteral("mandatory"), mandatory},
      {QStringLiteral("release"), QJsonObject{{QStringLiteral("id"), id},
                                              {QStringLiteral("version"), version},
                                              {QStringLiteral("buildNumber"), buildNumber},
                                              {QStringLiteral("releaseType"), releaseType},
                                              {QStringLiteral("releaseNotes"), releaseNotes}}},
      {QStringLiteral("artifact"),
       QJsonObject{{QStringLiteral("url"), url.value_or(QStringLiteral("/downloads/") + assetName)},
                   {QStringLiteral("name"), assetName},
                   {QStringLiteral("sizeBytes"), sizeBytes.value_or(installer.size())},
                   {QStringLiteral("sha256"), sha256.value_or(digest())}}},
  };
  if (!announceSize) {
    // toObject() returns a copy, so the shortened artifact has to be inserted again to replace the
    // one in data.
    QJsonObject artifact = data.value(QStringLiteral("artifact")).toObject();
    artifact.remove(QStringLiteral("sizeBytes"));
    data.insert(QStringLiteral("artifact"), artifact);
  }
  return data;
}

UpdateServer::UpdateServer(TestBackend& backend) : d(std::make_shared<Shared>()) {
  // The handlers hold only a weak pointer, so they don't keep the state alive once the
  // UpdateServer is gone.
  std::weak_ptr<Shared> shared = d;
  backend.on("GET", "/api/v1/app-updates/check", [shared](const RecordedRequest&) {
    const auto self = shared.lock();
    std::optional<OfferedRelease> release;
    if (self) {
      std::lock_guard lock(self->mutex);
      release = self->release;
    }
    // Reached both when nothing is offered and when the UpdateServer has been destroyed.
    if (!release) {
      return ScriptedResponse::data(QJsonObject{{QStringLiteral("decision"), QStringLiteral("none")}});
    }
    return ScriptedResponse::data(release->checkData());
  });
  backend.on("POST", "/api/v1/app-updates/events", [](const RecordedRequest&) {
    return ScriptedResponse::json(201, QJsonObject{{QStringLiteral("success"), true}});
  });
  backend.on("POST", "/api/v1/app-updates/heartbeat", [](const RecordedRequest&) {
    return ScriptedResponse::json(200, QJsonObject{{QStringLiteral("success"), true}});
  });
  backend.on("GET", "/downloads/:name", [shared](const RecordedRequest& request) {
    const auto self = shared.lock();
    std::optional<OfferedRelease> release;
    if (self) {
      std::lock_guard lock(self->mutex);
      release = self->release;
    }
    // Compares with assetName even when url is overridden: by default only
    // "kavori-setup-1.0.28.exe" is found.
    if (!release || request.pathParams.at("name") != release->assetName.toStdString()) {
      return ScriptedResponse::message(404, QStringLiteral("Not found"));
    }
    ScriptedResponse response;
    // The server cuts the asked part out of the whole body and sets its Content-Range.
    if (request.hasHeader("range")) response.status = 206;
    response.body = release->installer.toStdString();
    response.contentType = "application/octet-stream";
    response.delayMs = release->downloadDelayMs;
    return response;
  });
}

// The routes stay installed on the backend; from here on the check answers "none" and downloads
// get 404.
UpdateServer::~UpdateServer() = default;

void UpdateServer::offer(OfferedRelease release) {
  std::lock_guard lock(d->mutex);
  // A request that has already copied the earlier release still finishes with it.
  d->release = std::move(release);
}

void UpdateServer::offerNothing() {
  std::lock_guard lock(d->mutex);
  d->release.reset();
}
