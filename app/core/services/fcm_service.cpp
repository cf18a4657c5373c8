/*
 * Offers the push-registration calls on a build where kSupported is false: the two registering
 * methods return before they reach the token or the back end, and the remaining ones finish at
 * once. init only sets the flag that isInitialized reports.
 */
#include "core/services/fcm_service.h"

#include "core/network/api_client.h"
#include "core/utils/ordered_json.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcFcm, "kavori.core.fcm")

FcmService::FcmService(Ref ref) : m_ref(std::move(ref)) {}

QCoro::Task<> FcmService::init() {
  m_initialized = true;
  co_return;
}

QCoro::Task<std::optional<QString>> FcmService::getFcmToken() {
  // No messaging service to ask on this platform.
  co_return std::optional<QString>(m_token);  // a copy: co_return would move a member
}

QCoro::Task<> FcmService::fetchAndRegisterToken() {
  if (!kSupported) co_return;
  try {
    const std::optional<QString> token = co_await getFcmToken();
    if (token) co_await registerTokenWithBackend(*token);
  } catch (const std::exception& e) {
    qCDebug(lcFcm) << "Push token registration skipped:" << e.what();
  }
}

// The code after the guard runs only if kSupported becomes true. It would post a body such as
// {"token": "..."}; a failure is logged at debug level and not passed on, so the caller cannot
// tell it from success.
QCoro::Task<> FcmService::registerTokenWithBackend(QString token) {
  if (!kSupported) co_return;
  try {
    OrderedJson body = OrderedJson::object();
    body.insert(QStringLiteral("token"), token);
    co_await m_ref.read(apiClientProvider).post(QStringLiteral("/api/v1/notification/register-token"), body);
  } catch (const std::exception& e) {
    qCDebug(lcFcm) << "Push token registration failed:" << e.what();
  }
}

QCoro::Task<> FcmService::unregisterTokenWithBackend() { co_return; }

QCoro::Task<> FcmService::handleBackgroundMessage(QString) { co_return; }

const Provider<FcmService> fcmServiceProvider("fcmServiceProvider",
                                              [](Ref& ref) { return std::make_shared<FcmService>(ref); });
