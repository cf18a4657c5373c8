#pragma once

// The text-message calls of the back end: the quota and switches, the
// templates and the delivery log. Failures of the back-end client and of the
// reads pass to the caller unchanged.

#include "features/sms/data/models/sms_log_model.h"
#include "features/sms/data/models/sms_quota_model.h"
#include "features/sms/data/models/sms_template_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>

class SmsRepository {
 public:
  virtual ~SmsRepository() = default;

  // GET "/api/v1/sms/quota".
  virtual QCoro::Task<SmsQuotaModel> getQuota() = 0;
  // PATCH "/api/v1/sms/toggle" {"enabled": enabled}.
  virtual QCoro::Task<> toggleSmsFeature(bool enabled) = 0;
  // PATCH "/api/v1/sms/event-preferences" with the map itself.
  virtual QCoro::Task<> updateEventPreferences(QList<QPair<QString, bool>> preferences) = 0;
  // GET "/api/v1/sms/templates": event key to body ("" for a null body; no
  // "data": none).
  virtual QCoro::Task<QMap<QString, QString>> getAllTemplates() = 0;
  // PUT "/api/v1/sms/templates/<event>" {"body": body}.
  virtual QCoro::Task<SmsTemplateModel> updateTemplate(QString eventType, QString body) = 0;
  // GET "/api/v1/sms/logs" with page, limit 20 and, when not empty, search.
  virtual QCoro::Task<QList<SmsLogModel>> getLogs(int page, QString search) = 0;
};

extern const Provider<SmsRepository> smsRepositoryProvider;
