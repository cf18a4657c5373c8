/*
 * Loads the app module, resolves its entry routine, then creates the engine and the view, so a
 * failure in the first two steps leaves error() set and both getters null. The entry routine runs
 * later from a zero timer and gets the engine, the view and the project's arguments. The frame
 * methods forward to the view and do nothing without one.
 */
#include "engine/view_controller.h"

#include "engine/app_entry.h"
#include "engine/engine.h"
#include "engine/engine_view.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QTimer>

#include <cstdio>

struct ViewController::Private {
  std::unique_ptr<Engine> engine;
  // Turns null by itself when something else, such as a parent widget, deletes the view first.
  QPointer<EngineView> view;
  // Loaded once and never unloaded: the module's code stays mapped for the whole run.
  QLibrary* module = nullptr;
  AppEntryFunction entry = nullptr;
  EngineProject project{std::filesystem::path("data")};
};

namespace {

// A relative path counts from the program's folder, not the working directory: "data/app.so" for a
// program in /opt/shop gives /opt/shop/data/app.so.
QString resolveModulePath(const std::filesystem::path& path) {
  const QString text = QString::fromStdString(path.generic_string());
  if (QDir::isAbsolutePath(text)) return text;
  return QDir(QCoreApplication::applicationDirPath()).filePath(text);
}

}  // namespace

ViewController::ViewController(int width, int height, const EngineProject& project) : d(std::make_unique<Private>()) {
  // Copied because the queued lambda reads the arguments after the constructor has returned.
  d->project = project;
  const QString modulePath = resolveModulePath(project.appModulePath);
  d->module = new QLibrary(modulePath);
  if (!d->module->load()) {
    m_error = "engine: cannot load the app module " + modulePath.toStdString() + ": " +
              d->module->errorString().toStdString();
    std::fprintf(stderr, "%s\n", m_error.c_str());
    delete d->module;
    d->module = nullptr;
    return;
  }
  d->entry = reinterpret_cast<AppEntryFunction>(d->module->resolve(kAppEntrySymbol));
  if (!d->entry) {
    m_error = "engine: the app module has no entry routine " + std::string(kAppEntrySymbol);
    std::fprintf(stderr, "%s\n", m_error.c_str());
    return;
  }
  d->engine = std::make_unique<Engine>();
  d->view = new EngineView();
  d->view->resize(width, height);

  // The entry routine runs at the first turn of the event loop, after the host has
  // registered the plug-ins and attached the view.
  QTimer::singleShot(0, d->view, [this] {
    // The view is the timer's context object, so deleting it before this turn cancels the call.
    AppEntryContext context;
    context.engine = d->engine.get();
    context.view = d->view;
    context.arguments = d->project.entrypointArguments;
    const int rc = d->entry(&context);
    if (rc != 0) {
      std::fprintf(stderr, "engine: the app module's entry routine failed with %d\n", rc);
      QCoreApplication::exit(1);
    }
  });
}

ViewController::~ViewController() {
  // The view goes before the engine; the pointer may already be null here, which delete accepts.
  delete d->view.data();
  d->engine.reset();
}

// Null once the view is gone, even while the engine object still exists.
Engine* ViewController::engine() const { return d->view ? d->engine.get() : nullptr; }

EngineView* ViewController::view() const { return d->engine ? d->view.data() : nullptr; }

// Converted to QWidget* before void*, because Engine casts the pointer back to exactly that type.
void* ViewController::nativeView() const { return static_cast<QWidget*>(view()); }

std::optional<std::intptr_t> ViewController::handleTopLevelWindowMessage(void*, unsigned, std::uintptr_t,
                                                                         std::intptr_t) {
  // Qt routes input to the view itself; nothing needs the top-level messages first.
  return std::nullopt;
}

void ViewController::setNextFrameCallback(std::function<void()> callback) {
  if (d->view) d->view->setNextFrameCallback(std::move(callback));
}

void ViewController::forceRedraw() {
  if (d->view) d->view->forceRedraw();
}
