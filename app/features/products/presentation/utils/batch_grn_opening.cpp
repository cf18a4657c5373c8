/*
 * Turns a batch's link to its note into a single page push. The permission gate comes first, then
 * the stored id, then the search by number. The search leaves its answer in a local and the push
 * follows the try block, so a failed search and an empty one both end on the list page.
 */
#include "features/products/presentation/utils/batch_grn_opening.h"

#include "features/grn/domain/repositories/grn_repository.h"

#include "core/errors/error_text.h"
#include "core/routes/app_router.h"
#include "core/utils/app_toast.h"
#include "session/providers/feature_gates.h"

#include <QDebug>
#include <QWidget>

#include <any>

namespace {

// Awaits the pushed page's result and drops it, so the caller resumes only when that task
// completes.
QCoro::Task<> grnOpeningPush(AppRouter& router, QString path, std::any extra) {
  QCoro::Task<std::any> page = router.push(std::move(path), std::move(extra));
  co_await std::move(page);
}

}  // namespace

QCoro::Task<> openBatchGrn(ProviderContainer& container, AppRouter& router, QPointer<QWidget> page,
                           ProductBatchModel batch, QString logPrefix) {
  if (!container.read(featureProvider(QStringLiteral("grns")))) {
    AppToast::showError(QStringLiteral("Access to GRNs is restricted or not available."));
    co_return;
  }
  // A present but empty id counts as none; otherwise the path would be a bare "/grns/".
  if (batch.grnId && !batch.grnId->isEmpty()) {
    const std::any none;
    co_await grnOpeningPush(router, QStringLiteral("/grns/") + *batch.grnId, none);
    co_return;
  }
  const QString number = batch.grnNumber.value_or(QString());
  // With neither id nor number the call ends silently, with no page and no message.
  if (number.isEmpty()) co_return;
  std::optional<GrnModel> found;
  try {
    GrnListQuery query;
    query.page = 1;
    query.limit = 1;
    query.search = number;
    const auto repository = container.readShared(grnRepositoryProvider);
    QCoro::Task<GrnPaginationResult> lookup = repository->getGRNs(query);
    const GrnPaginationResult result = co_await std::move(lookup);
    // Trimming and lower-casing both sides lets " GRN-7 " match "grn-7".
    const QString wanted = number.trimmed().toLower();
    for (const GrnModel& grn : result.grnList) {
      if (grn.grnNumber.trimmed().toLower() == wanted) {
        found = grn;
        break;
      }
    }
    if (!found && !result.grnList.isEmpty()) found = result.grnList.first();
  } catch (...) {
    qDebug().noquote() << logPrefix + QStringLiteral("Error looking up GRN: ") +
                              ErrorText::of(std::current_exception());
  }
  // The widget may have been destroyed while the lookup was suspended, which leaves the QPointer
  // null. The id path above suspends on nothing before its push.
  if (!page) co_return;
  if (found) {
    const std::any extra(*found);
    co_await grnOpeningPush(router, QStringLiteral("/grns/") + found->id, extra);
  } else {
    const std::any none;
    co_await grnOpeningPush(router, QStringLiteral("/grns"), none);
  }
}
