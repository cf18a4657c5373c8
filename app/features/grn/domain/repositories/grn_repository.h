#pragma once

// Back-end access of the goods received notes ("/api/v1/grns"): the filtered
// and paged list, one note, create, full update and delete, the approval
// workflow, the notes text and the supplier payments against a note. Nothing
// is caught or retried here: the back-end client's failures and a reply of the
// wrong shape (a malformed note included) reach the caller unchanged. Ids go
// into paths percent-encoded; bodies keep their key order.

#include "features/grn/data/models/grn_approval_model.h"
#include "features/grn/data/models/grn_model.h"
#include "features/grn/data/models/grn_pagination_result.h"
#include "features/grn/data/models/vendor_payment_model.h"

#include "core/network/api_types.h"
#include "core/providers/provider.h"
#include "core/utils/ordered_json.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <type_traits>

// The filters of one list request; empty texts are not sent.
struct GrnListQuery {
  GrnListQuery() {}
  int limit = 20;
  QString search;
  int page = 1;
  QString status;
  QString paymentStatus;  // "UNPAID", "OVERDUE", "PARTIALLY_PAID", "PAID"
  QString vendorId;
  QString dateFrom;  // "yyyy-MM-dd"
  QString dateTo;
  QString sortBy = QStringLiteral("newest");

  // "page" and "limit", then each filter that is set in the order "search",
  // "status", "paymentStatus", "vendorId", "dateFrom", "dateTo", and "sortBy"
  // last unless it is empty or "newest" (the back end's own order).
  [[nodiscard]] QueryParams params() const;
};
static_assert(!std::is_aggregate_v<GrnListQuery>);

// A payment recorded against a note, with the note as it stands after it.
struct GrnPaymentRecorded {
  VendorPaymentModel payment;
  GrnModel grn;
};

class GrnRepository {
 public:
  virtual ~GrnRepository() = default;

  virtual QCoro::Task<GrnPaginationResult> getGRNs(GrnListQuery query) = 0;
  virtual QCoro::Task<GrnModel> getGRNById(QString id) = 0;
  virtual QCoro::Task<GrnModel> createGRN(OrderedJson body) = 0;
  virtual QCoro::Task<GrnModel> updateGRN(QString id, OrderedJson body) = 0;
  virtual QCoro::Task<> deleteGRN(QString id) = 0;
  // PUT ".../submit" with "paymentMethod", "cashSource", "bankAccountId" (only
  // when given), "drawerPayoutAmount", "notes".
  virtual QCoro::Task<GrnModel> submitGRN(QString id, QString paymentMethod, QString cashSource,
                                          std::optional<QString> bankAccountId, QString notes,
                                          double drawerPayoutAmount) = 0;
  // The whole reply, unread.
  virtual QCoro::Task<QJsonValue> approveGRN(QString id, QString notes) = 0;
  virtual QCoro::Task<QJsonValue> rejectGRN(QString id, QString rejectionNote) = 0;
  virtual QCoro::Task<QList<GrnApprovalLogModel>> getApprovalLog(QString id) = 0;
  // The first 20 notes waiting for approval, with the back end's count of them.
  virtual QCoro::Task<GrnPaginationResult> getPendingApprovals() = 0;
  virtual QCoro::Task<GrnModel> updateGRNNotes(QString id, QString notes) = 0;
  virtual QCoro::Task<QList<VendorPaymentModel>> getGRNPayments(QString id) = 0;
  virtual QCoro::Task<GrnPaymentRecorded> recordGRNPayment(QString id, OrderedJson body) = 0;
  // The whole reply, unread.
  virtual QCoro::Task<QJsonValue> updateGRNPayment(QString id, QString paymentId, OrderedJson body) = 0;
  virtual QCoro::Task<QJsonValue> deleteGRNPayment(QString id, QString paymentId) = 0;

  // The submit body in its fixed key order.
  [[nodiscard]] static OrderedJson submitBody(const QString& paymentMethod, const QString& cashSource,
                                              const std::optional<QString>& bankAccountId, const QString& notes,
                                              double drawerPayoutAmount);
};

// One GrnRepositoryImpl over the API client of apiClientProvider, for the
// root scope's life.
extern const Provider<GrnRepository> grnRepositoryProvider;
