#include "features/cheques/presentation/providers/cheque_provider.h"

#include "features/cheques/domain/repositories/cheque_repository.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/providers/sign_out_notice.h"

#include <QDebug>

#include <exception>

ChequeNotifier::ChequeNotifier(std::shared_ptr<ChequeRepository> repository) : m_repository(std::move(repository)) {}

ChequeNotifier::~ChequeNotifier() = default;

QCoro::Task<> ChequeNotifier::fetchSummary() {
  const OperationGuard latest = guard(m_summaries);
  const auto repository = m_repository;
  try {
    QCoro::Task<ChequeSummaryModel> request = repository->getChequeSummary();
    ChequeSummaryModel summary = co_await std::move(request);
    if (latest.lost()) co_return;
    ChequeState next = state();
    next.summary = std::move(summary);
    setState(std::move(next));
  } catch (const std::exception& e) {
    qInfo() << "[ChequeNotifier] summary not loaded:" << ErrorText::bounded(ErrorText::of(e));
  }
}

void ChequeNotifier::ensureSummary() {
  if (m_started) return;
  m_started = true;
  runDetached(fetchSummary(), "[ChequeNotifier] summary");
}

void ChequeNotifier::reset() {
  dropOperations();
  m_started = false;
  m_summaries.supersede();
  setState(ChequeState{});
}

const Provider<ChequeNotifier> chequeProvider("chequeProvider", [](Ref& ref) {
  auto held = std::make_shared<ChequeNotifier>(ref.readShared(chequeRepositoryProvider));
  ChequeNotifier* raw = held.get();
  ref.listen(signOutNoticeProvider, [raw] { raw->reset(); });
  held->ensureSummary();
  return held;
});
