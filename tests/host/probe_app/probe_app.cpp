// Stand-in app module for the host tests: writes what it was started with to the
// file named by KAVORI_PROBE_OUT, shows a page, and closes the window once the host
// has shown it.

#include "engine/app_entry.h"
#include "engine/engine.h"
#include "engine/engine_view.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTimer>

KAVORI_APP_ENTRY int kavori_app_entry(AppEntryContext* context) {
  QJsonArray args;
  for (const auto& a : context->arguments) args.append(QString::fromStdString(a));
  QJsonArray plugins;
  for (const auto& name : context->engine->registrationOrder()) {
    plugins.append(QString::fromStdString(name));
  }
  const QJsonObject record{
      {QStringLiteral("arguments"), args},
      {QStringLiteral("platform"), QGuiApplication::platformName()},
      {QStringLiteral("rightToLeft"), QGuiApplication::layoutDirection() == Qt::RightToLeft},
      {QStringLiteral("visibleAtEntry"), context->view->window()->isVisible()},
      {QStringLiteral("title"), context->view->window()->windowTitle()},
      {QStringLiteral("plugins"), plugins},
  };
  QFile out(qEnvironmentVariable("KAVORI_PROBE_OUT"));
  if (out.open(QIODevice::WriteOnly)) out.write(QJsonDocument(record).toJson());

  context->view->setContent(new QLabel(QStringLiteral("probe")));
  auto* window = context->view->window();
  auto* poll = new QTimer(window);
  QObject::connect(poll, &QTimer::timeout, window, [window] {
    if (window->isVisible()) window->close();
  });
  poll->start(20);
  return 0;
}
