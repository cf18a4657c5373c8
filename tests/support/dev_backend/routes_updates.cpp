/*
 * Builds the update server on the test back end and has it offer the installer's bytes under its
 * bare file name; an empty path or unreadable file leaves nothing offered.
 */
#include "demo_store.h"
#include "support/test_backend.h"
#include "support/update_server.h"

#include <QFile>
#include <QFileInfo>

std::unique_ptr<UpdateServer> installUpdateRoutes(TestBackend& backend, const QString& offeredInstaller) {
  auto server = std::make_unique<UpdateServer>(backend);
  if (offeredInstaller.isEmpty()) return server;
  QFile file(offeredInstaller);
  if (!file.open(QIODevice::ReadOnly)) return server;
  OfferedRelease release;
  release.installer = file.readAll();
  release.assetName = QFileInfo(offeredInstaller).fileName();
  server->offer(release);
  return server;
}
