/*
 * Publishes a launcher that parses a URL strictly and hands it to the desktop's handler. Text
 * without a scheme, such as "report.txt", is refused before the desktop is asked.
 */
#include "url_launching/url_launching_plugin.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace {

class UrlLaunchingPlugin final : public UrlLaunchingApi {
 public:
  bool launchUrl(const std::string& url) override {
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty()) return false;
    return QDesktopServices::openUrl(parsed);
  }
};

}  // namespace

extern "C" void UrlLaunchingPluginRegisterWithRegistrar(PluginRegistrarRef registrar) {
  registrar->publish(std::make_shared<UrlLaunchingPlugin>());
}
