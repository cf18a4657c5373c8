#pragma once

// Opens links outside the app (telephone numbers, web pages) through the URL
// launching plug-in of the host.

#include <QString>

class ProviderContainer;

struct UrlLauncher {
  // "tel:" followed by the number with every blank removed ("011 234 5678" ->
  // "tel:0112345678").
  [[nodiscard]] static QString telUrl(const QString& phone);
  // False when the plug-in is missing or no handler took the URL.
  static bool launch(ProviderContainer& container, const QString& url);
};
