// The real app module's start-up with an update pending for this launch: records,
// when the process ends, whether the window was ever shown and whether a page was
// put into the view, to the file named by KAVORI_PROBE_OUT.

#include "app_startup.h"
#include "core/providers/detached_task.h"
#include "engine/app_entry.h"
#include "engine/engine.h"
#include "engine/engine_view.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

namespace {

class ShowWatch : public QObject {
 public:
  bool shown = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) shown = true;
    return false;
  }
};

QElapsedTimer g_sinceHandOver;

QCoro::Task<bool> helperStarted(ProviderContainer&) {
  g_sinceHandOver.start();
  co_return true;
}

}  // namespace

KAVORI_APP_ENTRY int kavori_app_entry(AppEntryContext* context) {
  auto* window = context->view->window();
  auto* watch = new ShowWatch();
  window->installEventFilter(watch);
  QPointer<EngineView> view(context->view);
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, [watch, window, view] {
    const QJsonObject record{
        {QStringLiteral("shown"), watch->shown || window->isVisible()},
        {QStringLiteral("content"), view && view->content() != nullptr},
        {QStringLiteral("msAfterHandOver"), static_cast<double>(g_sinceHandOver.elapsed())},
    };
    QFile out(qEnvironmentVariable("KAVORI_PROBE_OUT"));
    if (out.open(QIODevice::WriteOnly)) out.write(QJsonDocument(record).toJson());
  });
  StartupOptions options;
  options.installPendingUpdateBeforeLaunch = helperStarted;
  runDetached(startApplication(context->engine, view, std::move(options)), "pending-update probe");
  return 0;
}
