#pragma once

// The signed-in user's support tickets as the support tickets screen sees them.
// The holder lives for the whole run, so a second visit first shows the list of
// the previous one until the new load replaces it; the sign-out empties it.

#include "features/settings/data/models/support_ticket_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class SupportService;

enum class SupportStatus { initial, loading, loaded, submitting, success, error };

struct SupportState {
  QList<SupportTicketModel> tickets{};
  SupportStatus status = SupportStatus::initial;
  std::optional<QString> errorMessage{};

  // A new status; the list is carried over, and an error text not given keeps
  // the old one.
  [[nodiscard]] SupportState copyWith(SupportStatus nextStatus, std::optional<QString> nextError = std::nullopt) const;
};

class SupportNotifier : public StateNotifier<SupportState> {
 public:
  explicit SupportNotifier(std::shared_ptr<SupportService> service);

  // Loads the first page. The old list stays visible meanwhile and after a
  // failure (status error, the failure's text without "ApiException:"). When
  // loads overlap, only the latest one's reply applies. Never throws.
  QCoro::Task<> fetchTickets();
  // Sends the ticket; true when it was created, which then stands first in the
  // list (no reload). A failure sets the error state and gives false. Never throws.
  QCoro::Task<bool> submitTicket(QString subject, QString message, QString priority);

  // Back to the empty start (the sign-out): replies still on their way are dropped.
  void reset();

 private:
  static QCoro::Task<> fetch(OperationGuard guard, SupportNotifier* self, std::shared_ptr<SupportService> service);
  static QCoro::Task<bool> submit(OperationGuard guard, SupportNotifier* self, std::shared_ptr<SupportService> service,
                                  QString subject, QString message, QString priority);

  std::shared_ptr<SupportService> m_service;
  LatestRequest m_fetches;
};

extern const Provider<SupportNotifier> supportProvider;
