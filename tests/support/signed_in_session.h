#pragma once

// A stored session of a business owner in a secure store, so that the session
// holder's start-up check ends signed in, and an app lock switched on with a PIN.

#include "core/storage/secure_storage_service.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace testsession {

inline QJsonObject ownerJson() {
  return QJsonObject{{"_id", "u1"},
                     {"fullName", "Nimal Perera"},
                     {"email", "owner@shop.lk"},
                     {"phone", "94771234567"},
                     {"role", "business_owner"},
                     {"status", "active"},
                     {"businessId", "b1"}};
}

inline void storeOwnerSession(SecureStorageService& store) {
  QCoro::waitFor(store.saveAccessToken(QStringLiteral("h.eyJzdWIiOiJ1MSJ9.access")));
  QCoro::waitFor(store.saveRefreshToken(QStringLiteral("h.eyJzdWIiOiJ1MSJ9.refresh")));
  QCoro::waitFor(store.saveUser(QString::fromUtf8(QJsonDocument(ownerJson()).toJson(QJsonDocument::Compact))));
  QCoro::waitFor(store.saveRole(QStringLiteral("business_owner")));
}

inline void storeAppLock(SecureStorageService& store, const QString& pin) {
  QCoro::waitFor(store.saveAppLockPin(pin));
  QCoro::waitFor(store.saveAppLockEnabled(true));
}

}  // namespace testsession
