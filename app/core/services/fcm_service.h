#pragma once

// Terms: Fcm = the push-messaging service of mobile platforms.
//
// The front for push-message registration. Push messaging is not supported on
// the desktop platforms: every operation can be called, none reaches a
// messaging service or the back end, and none throws.

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class FcmService {
 public:
  explicit FcmService(Ref ref);

  // Fixed for the build.
  static constexpr bool kSupported = false;

  QCoro::Task<> init();
  QCoro::Task<> fetchAndRegisterToken();
  QCoro::Task<std::optional<QString>> getFcmToken();
  QCoro::Task<> registerTokenWithBackend(QString token);
  QCoro::Task<> unregisterTokenWithBackend();
  // What the messaging service would call for a message in the background.
  static QCoro::Task<> handleBackgroundMessage(QString messageJson);

  [[nodiscard]] bool isInitialized() const { return m_initialized; }

 private:
  Ref m_ref;
  bool m_initialized = false;
  std::optional<QString> m_token;
};

extern const Provider<FcmService> fcmServiceProvider;
