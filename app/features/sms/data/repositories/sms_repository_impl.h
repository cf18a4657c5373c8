/*
 * Declares the repository that makes the text-message calls through an ApiClient, each as a
 * coroutine to be awaited.
 */
#pragma once

#include "features/sms/domain/sms_repository.h"

#include <memory>

class ApiClient;

class SmsRepositoryImpl : public SmsRepository {
 public:
  /* Sent as "limit" with each getLogs request, so callers paging through the log should count on
     this size. */
  static constexpr int kLogPageSize = 20;

  explicit SmsRepositoryImpl(std::shared_ptr<ApiClient> client);

  QCoro::Task<SmsQuotaModel> getQuota() override;
  QCoro::Task<> toggleSmsFeature(bool enabled) override;
  QCoro::Task<> updateEventPreferences(QList<QPair<QString, bool>> preferences) override;
  QCoro::Task<QMap<QString, QString>> getAllTemplates() override;
  QCoro::Task<SmsTemplateModel> updateTemplate(QString eventType, QString body) override;
  QCoro::Task<QList<SmsLogModel>> getLogs(int page, QString search) override;

 private:
  std::shared_ptr<ApiClient> m_client;
};
