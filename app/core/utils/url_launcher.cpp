/*
 * Builds telephone links and hands URLs to the launching plug-in found in the container's
 * registry; a failure is logged and returned as false.
 */
#include "core/utils/url_launcher.h"

#include "core/providers/plugin_registry_provider.h"
#include "url_launching/url_launching_plugin.h"

#include <QLoggingCategory>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcUrlLauncher, "kavori.core.url")

QString UrlLauncher::telUrl(const QString& phone) {
  // Static, so the pattern is built once for all calls.
  static const QRegularExpression blanks(QStringLiteral("\\s"));
  return QStringLiteral("tel:") + QString(phone).remove(blanks);
}

bool UrlLauncher::launch(ProviderContainer& container, const QString& url) {
  auto* api = container.read(pluginRegistryProvider).get<UrlLaunchingApi>();
  if (!api) {
    // Only the part before the first colon is logged: "tel:0112345678" appears as "tel", without
    // the number.
    qCWarning(lcUrlLauncher) << "No URL launcher available for" << url.section(QLatin1Char(':'), 0, 0) << "link";
    return false;
  }
  const bool opened = api->launchUrl(url.toStdString());
  if (!opened) qCWarning(lcUrlLauncher) << "No handler opened the" << url.section(QLatin1Char(':'), 0, 0) << "link";
  return opened;
}
