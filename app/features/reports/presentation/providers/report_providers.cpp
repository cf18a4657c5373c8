/*
 * Connects the reports repository to the screens: one provider starts the catalogue read and hands
 * out its holder at once, the other gives a notifier per report key that loads pages. Both watch
 * the repository provider, so a replaced repository leads to new holders.
 */
#include "features/reports/presentation/providers/report_providers.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/reports/domain/reports_repository.h"

#include "core/errors/error_text.h"

#include <exception>

namespace {

// Takes the repository by value, so the coroutine's frame keeps it alive until the answer is in.
QCoro::Task<QList<ReportDefinition>> reportProvidersCatalog(std::shared_ptr<ReportsRepository> repository) {
  co_return co_await repository->getCatalog();
}

}  // namespace

const Provider<FutureValue<QList<ReportDefinition>>> reportCatalogProvider(
    "reportCatalogProvider",
    [](Ref& ref) -> std::shared_ptr<FutureValue<QList<ReportDefinition>>> {
      ref.watch(reportsRepositoryProvider);
      // Read again for another user record (a sign-in, a refreshed record).
      const std::optional<UserModel> user = ref.read(authProvider).state().user;
      // The user record captured at the start is compared with the present one, so a notification
      // that leaves the user unchanged does not start another read.
      ref.listen(authProvider, [ref, user] {
        if (ref.read(authProvider).state().user != user) ref.invalidateSelf();
      });
      auto holder = std::make_shared<FutureValue<QList<ReportDefinition>>>();
      holder->start(reportProvidersCatalog(ref.readShared(reportsRepositoryProvider)));
      return holder;
    },
    ProviderOptions{.autoDispose = true});

ReportDetailNotifier::ReportDetailNotifier(std::shared_ptr<ReportsRepository> repository, QString reportKey)
    : m_repository(std::move(repository)), m_reportKey(std::move(reportKey)) {}

ReportDetailNotifier::~ReportDetailNotifier() = default;

QCoro::Task<> ReportDetailNotifier::load(std::optional<OrderedJson> filters, int page) {
  // The guard is taken before the first state change. If load A is still waiting when load B
  // starts, A's answer is dropped at the check below.
  const OperationGuard latest = guard(m_loads);
  const OrderedJson applied = filters ? *filters : state().filters;
  ReportDetailState loading;
  loading.isLoading = true;
  loading.filters = applied;
  setState(loading);
  // A local share, so the request does not depend on the notifier after the wait; until the guard
  // is checked, only locals are used.
  const std::shared_ptr<ReportsRepository> repository = m_repository;
  ReportDetailState settled;
  settled.filters = applied;
  try {
    QCoro::Task<ReportPreview> request = repository->preview(m_reportKey, applied, page);
    settled.preview = co_await std::move(request);
  } catch (const std::exception& e) {
    settled.error = ErrorText::of(e);
  }
  if (latest.lost()) co_return;
  setState(settled);
}

const ProviderFamily<ReportDetailNotifier, QString> reportDetailProvider(
    "reportDetailProvider",
    [](Ref& ref, const QString& reportKey) -> std::shared_ptr<ReportDetailNotifier> {
      ref.watch(reportsRepositoryProvider);
      return std::make_shared<ReportDetailNotifier>(ref.readShared(reportsRepositoryProvider), reportKey);
    },
    ProviderOptions{.autoDispose = true});
