/*
 * Turns the plug-ins' callback calls into coroutines that can be awaited. A caller fetches the
 * plug-in with sharing or printing, passes it to one of the calls, and hands a share's result to
 * reportShare, which stays silent, shows a toast or throws. Each call follows one pattern: a
 * started promise is captured by the callback, which adds the result and finishes it, while the
 * coroutine waits on its future. saveFile supplies the path that the file calls take.
 */
#include "shared/widgets/share_calls.h"

#include "core/providers/plugin_registry_provider.h"
#include "core/utils/app_temp_files.h"
#include "core/utils/app_toast.h"

#include <QCoroFuture>
#include <QFile>
#include <QFuture>
#include <QPromise>
#include <QWidget>

#include <memory>
#include <stdexcept>

namespace {

// A QPromise can be moved but not copied, so it is held by a shared pointer that the callback can
// copy and keep alive until the plug-in answers.
template <class T>
std::shared_ptr<QPromise<T>> shareCallsStarted() {
  auto promise = std::make_shared<QPromise<T>>();
  promise->start();
  return promise;
}

}  // namespace

namespace ShareCalls {

// A null, hidden or zero-sized element gives the default anchor. Otherwise the position is in
// global coordinates: a 40 by 30 button whose corner is at (300, 20) on screen gives {300, 20, 40,
// 30}.
SharingApi::Anchor anchorOf(const QWidget* element) {
  SharingApi::Anchor fallback;
  if (!element || !element->isVisible()) return fallback;
  const QPoint topLeft = element->mapToGlobal(QPoint(0, 0));
  if (element->width() <= 0 || element->height() <= 0) return fallback;
  return {topLeft.x(), topLeft.y(), element->width(), element->height()};
}

// Throws instead of returning null, so callers can use the pointer without a test.
SharingApi* sharing(ProviderContainer& container) {
  auto* api = container.read(pluginRegistryProvider).get<SharingApi>();
  if (!api) throw std::runtime_error("Sharing is not available on this device.");
  return api;
}

PrintingApi* printing(ProviderContainer& container) {
  auto* api = container.read(pluginRegistryProvider).get<PrintingApi>();
  if (!api) throw std::runtime_error("Printing is not available on this device.");
  return api;
}

QCoro::Task<SharingApi::Result> shareText(SharingApi* api, QString text, QString subject, SharingApi::Anchor anchor) {
  auto promise = shareCallsStarted<SharingApi::Result>();
  // The future is taken before the plug-in is called. Should the answer arrive before that call
  // returns, the result is kept in the future and the wait below picks it up.
  QFuture<SharingApi::Result> done = promise->future();
  api->shareText(text.toStdString(), subject.toStdString(), anchor, [promise](SharingApi::Result r) {
    promise->addResult(std::move(r));
    promise->finish();
  });
  co_return co_await done;
}

QCoro::Task<SharingApi::Result> shareFile(SharingApi* api, QString path, QString subject, SharingApi::Anchor anchor) {
  auto promise = shareCallsStarted<SharingApi::Result>();
  QFuture<SharingApi::Result> done = promise->future();
  api->shareFiles({path.toStdString()}, subject.toStdString(), anchor, [promise](SharingApi::Result r) {
    promise->addResult(std::move(r));
    promise->finish();
  });
  co_return co_await done;
}

QCoro::Task<bool> chatAppInstalled(SharingApi* api, SharingApi::ChatApp app) {
  auto promise = shareCallsStarted<bool>();
  QFuture<bool> done = promise->future();
  api->isChatAppInstalled(app, [promise](std::optional<bool> installed) {
    // An empty answer, where the plug-in cannot tell, counts as not installed.
    promise->addResult(installed.value_or(false));
    promise->finish();
  });
  co_return co_await done;
}

QCoro::Task<SharingApi::Result> shareFileToChat(SharingApi* api, SharingApi::ChatApp app, QString path, QString phone,
                                                QString text) {
  auto promise = shareCallsStarted<SharingApi::Result>();
  QFuture<SharingApi::Result> done = promise->future();
  api->shareFileToChat(app, path.toStdString(), phone.toStdString(), text.toStdString(),
                       [promise](SharingApi::Result r) {
                         promise->addResult(std::move(r));
                         promise->finish();
                       });
  co_return co_await done;
}

QCoro::Task<bool> printPdf(PrintingApi* api, QByteArray pdf, QString jobName) {
  auto promise = shareCallsStarted<bool>();
  QFuture<bool> done = promise->future();
  // The std::string serves as a byte container here; it carries its length, so zero bytes within
  // the PDF are kept.
  api->printPdf(pdf.toStdString(), jobName.toStdString(), [promise](bool printed) {
    promise->addResult(printed);
    promise->finish();
  });
  co_return co_await done;
}

void reportShare(const SharingApi::Result& result) {
  switch (result.outcome) {
    case SharingApi::Outcome::shared:
    case SharingApi::Outcome::cancelled:
      return;
    case SharingApi::Outcome::copied:
      AppToast::show(QStringLiteral("Copied to the clipboard"));
      return;
    case SharingApi::Outcome::saved:
      AppToast::showSuccess(QStringLiteral("Saved to ") + QString::fromStdString(result.detail));
      return;
    case SharingApi::Outcome::failed:
      // Thrown so that a failed share reaches the caller's error handling like any other
      // exception.
      throw std::runtime_error(result.detail.empty() ? std::string("The document could not be shared.")
                                                     : result.detail);
  }
}

QString saveFile(const QByteArray& bytes, const QString& fileName) {
  const QString path = AppTempFiles::filePath(fileName);
  QFile::remove(path);
  QFile file(path);
  // The three steps run in order and stop at the first failure. A short write counts as one, such
  // as 998 of 1000 bytes. The flush is checked because QFile buffers its writes, so an error such
  // as a full disk may only show up there.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
    throw std::runtime_error("Could not write " + fileName.toStdString());
  }
  return path;
}

}  // namespace ShareCalls
