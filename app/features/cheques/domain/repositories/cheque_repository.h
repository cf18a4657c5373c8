#pragma once

// The cheque register on the back end ("/api/v1/cheques"). Failures of the
// back-end client pass unchanged; a reply of the wrong shape fails with
// std::runtime_error, and a reply holding an unreadable cheque fails as a whole.

#include "features/cheques/data/models/cheque_model.h"
#include "features/cheques/data/models/cheque_summary_model.h"

#include "core/providers/provider.h"
#include "core/utils/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The list's filters; an empty one is not sent. (These three are handed to
// coroutines, so none is an aggregate.)
struct ChequeListQuery {
  ChequeListQuery() {}
  QString chequeType{};
  QString status{};
  QString partyId{};
  QString dateFrom{};  // "yyyy-MM-dd"
  QString dateTo{};
  QString linkedEntityId{};
  // Asked once the reply has come: when it says no, the list is given empty
  // without its records being read (a list superseded on the way).
  std::function<bool()> stillWanted{};
};

// What a new direct cheque carries.
struct NewCheque {
  NewCheque() {}
  QString chequeType = QStringLiteral("RECEIVED");
  QString partyId{};
  QString chequeNumber{};
  QString bankName{};
  QString branchName{};
  double amount = 0.0;
  QDateTime chequeDate{};          // sent as written, without a zone
  QDateTime receivedIssuedDate{};  // likewise
  QString notes{};
};

// A status change; an empty remark, reason or account is left out.
struct ChequeStatusChange {
  ChequeStatusChange() {}
  QString status{};
  std::optional<QString> bankAccountId{};
  QString bounceReason{};
  QString notes{};
};

class ChequeRepository {
 public:
  virtual ~ChequeRepository() = default;
  // GET "/api/v1/cheques" with the filters given: "data" as a list, none for no "data".
  virtual QCoro::Task<QList<ChequeModel>> getCheques(ChequeListQuery query) = 0;
  // GET "/api/v1/cheques/summary": the "data" object.
  virtual QCoro::Task<ChequeSummaryModel> getChequeSummary() = 0;
  // GET "/api/v1/cheques/upcoming?days=7".
  virtual QCoro::Task<QList<ChequeModel>> getUpcomingMaturities() = 0;
  // GET "/api/v1/cheques/<id>".
  virtual QCoro::Task<ChequeModel> getChequeById(QString id) = 0;
  // POST "/api/v1/cheques": the new cheque, or none when the back end took it
  // but its reply could not be read.
  virtual QCoro::Task<std::optional<ChequeModel>> createCheque(NewCheque cheque) = 0;
  // PUT "/api/v1/cheques/<id>/status": the cheque after the change, or none as above.
  virtual QCoro::Task<std::optional<ChequeModel>> updateChequeStatus(QString id, ChequeStatusChange change) = 0;

  // The bodies, keys in the order the back end is sent them.
  [[nodiscard]] static OrderedJson createBody(const NewCheque& cheque);
  [[nodiscard]] static OrderedJson statusBody(const ChequeStatusChange& change);
  // A time as "yyyy-MM-ddTHH:mm:ss.zzz", without a zone.
  [[nodiscard]] static QString localTimeText(const QDateTime& time);
};

// One ChequeRepositoryImpl over the API client of apiClientProvider.
extern const Provider<ChequeRepository> chequeRepositoryProvider;
