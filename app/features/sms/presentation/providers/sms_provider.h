#pragma once

// The holders of the text-message screens: the quota the dashboard reads
// (loaded on each visit, again when invalidated) and the delivery log, paged by
// twenty with a phone-number search. Both live only while a screen watches them.

#include "features/sms/data/models/sms_log_model.h"
#include "features/sms/data/models/sms_quota_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class SmsRepository;

// GET the quota; discarded when no screen watches it.
extern const FutureProvider<SmsQuotaModel> smsQuotaProvider;

struct SmsLogsState {
  // In the order received, pages appended.
  QList<SmsLogModel> logs{};
  // The next page to ask for.
  int page = 1;
  QString search{};
  // A page request runs.
  bool isLoading = false;
  // A further page may exist.
  bool hasMore = true;
  // The last load's failure, cleared when the next one starts.
  std::optional<QString> errorMessage{};

  // Unset fields keep their value; clearErrorMessage sets errorMessage to none.
  struct Changes {
    Changes() {}
    std::optional<QList<SmsLogModel>> logs;
    std::optional<int> page;
    std::optional<QString> search;
    std::optional<bool> isLoading;
    std::optional<bool> hasMore;
    std::optional<QString> errorMessage;
    bool clearErrorMessage = false;
  };
  [[nodiscard]] SmsLogsState copyWith(const Changes& changes) const;
};

class SmsLogsNotifier : public StateNotifier<SmsLogsState> {
 public:
  // Starts empty; the provider starts the first page.
  explicit SmsLogsNotifier(std::shared_ptr<SmsRepository> repository);
  ~SmsLogsNotifier() override;

  // One page: page 1 replacing the list with `refresh`, else the next page
  // appended. Nothing while a page loads, nor (without refresh) once no page
  // follows. A full page of 20 leaves hasMore set. A failure keeps the list,
  // page and hasMore and holds its text. Never fails.
  QCoro::Task<> loadLogs(bool refresh = false);
  // A new search: the list emptied and its page 1 loaded. A page still under
  // way for the previous search is dropped when it answers.
  void updateSearch(const QString& text);

 private:
  std::shared_ptr<SmsRepository> m_repository;
  LatestRequest m_requests;
};

extern const Provider<SmsLogsNotifier> smsLogsStateProvider;
