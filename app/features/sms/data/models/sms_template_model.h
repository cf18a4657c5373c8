#pragma once

// One message template as the back end returns it after a change.

#include <QJsonObject>
#include <QString>

struct SmsTemplateModel {
  QString businessId{};
  QString eventType{};
  QString body{};
  bool isSystemDefault = false;

  // Strict: a value of another kind throws JsonReadError.
  [[nodiscard]] static SmsTemplateModel fromJson(const QJsonObject& json);
};
