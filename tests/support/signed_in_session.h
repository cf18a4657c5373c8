#pragma once

// A stored session of a business owner in a secure store, so that the session
// holder's start-up check ends signed in, and an app lock switched on with a PIN.

#include "core/storage/secure_storage_service.h"
#include "support/task_result.h"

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
  tasktest::awaitTask(store.saveAccessToken(QStringLiteral("h.eyJzdWIiOiJ1MSJ9.access")), "storing the access token");
  tasktest::awaitTask(store.saveRefreshToken(QStringLiteral("h.eyJzdWIiOiJ1MSJ9.refresh")),
                      "storing the refresh token");
  tasktest::awaitTask(store.saveUser(QString::fromUtf8(QJsonDocument(ownerJson()).toJson(QJsonDocument::Compact))),
                      "storing the owner's record");
  tasktest::awaitTask(store.saveRole(QStringLiteral("business_owner")), "storing the role");
}

inline void storeAppLock(SecureStorageService& store, const QString& pin) {
  tasktest::awaitTask(store.saveAppLockPin(pin), "storing the app lock PIN");
  tasktest::awaitTask(store.saveAppLockEnabled(true), "switching the app lock on");
}

}  // namespace testsession
