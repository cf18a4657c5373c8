#pragma once

// The back end's support tickets of the signed-in user. Failures of the
// back-end client pass unchanged.

#include "features/settings/data/models/support_ticket_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

class ApiClient;

class SupportService {
 public:
  explicit SupportService(std::shared_ptr<ApiClient> client);

  // GET "/api/v1/support-tickets" "page=1&limit=10": the first page, in the
  // server's order. The list is "data"'s "docs" when "data" is an object with
  // that key (null or absent: none), else "data" itself when it is a list, else
  // none. A ticket that cannot be read fails the whole load.
  QCoro::Task<QList<SupportTicketModel>> getUserTickets();
  // POST "/api/v1/support-tickets" {"subject","message","priority"}: the created
  // ticket from the reply's "data".
  QCoro::Task<SupportTicketModel> createTicket(QString subject, QString message, QString priority);

 private:
  std::shared_ptr<ApiClient> m_client;
};

extern const Provider<SupportService> supportServiceProvider;
