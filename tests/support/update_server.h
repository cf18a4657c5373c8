#pragma once

// The update server's routes on a TestBackend, with the reply shapes the update
// client reads: GET "/api/v1/app-updates/check" answers {"data": {"decision",
// "mandatory", "release", "artifact"}} for the offered release (or the decision
// "none"), POST "/api/v1/app-updates/events" and "/api/v1/app-updates/heartbeat"
// accept their bodies, and GET "/downloads/:name" serves the installer's bytes
// (a "Range: bytes=N-" request gets the bytes from N on, status 206).

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

class TestBackend;

struct OfferedRelease {
  QString decision = QStringLiteral("automatic");
  QString id = QStringLiteral("rel_1028");
  QString version = QStringLiteral("1.0.28");
  qint64 buildNumber = 28;
  QString releaseType = QStringLiteral("minor");
  QString releaseNotes = QStringLiteral("Faster receipts.\nFixes for the stock report.");
  bool mandatory = false;
  QString assetName = QStringLiteral("kavori-setup-1.0.28.exe");
  QByteArray installer;             // the bytes the download route serves
  std::optional<QString> sha256;    // default: the digest of installer
  std::optional<qint64> sizeBytes;  // default: the size of installer
  bool announceSize = true;         // false: the artifact has no "sizeBytes"
  std::optional<QString> url;       // default: "/downloads/" + assetName, relative
  int downloadDelayMs = 0;          // wait before the installer's reply

  [[nodiscard]] QString digest() const;
  // The check's "data" object for this release.
  [[nodiscard]] QJsonObject checkData() const;
};

class UpdateServer {
 public:
  // Installs the routes; until offer() the check answers the decision "none".
  explicit UpdateServer(TestBackend& backend);
  ~UpdateServer();
  UpdateServer(const UpdateServer&) = delete;
  UpdateServer& operator=(const UpdateServer&) = delete;

  void offer(OfferedRelease release);
  void offerNothing();

 private:
  struct Shared;
  std::shared_ptr<Shared> d;
};
