#pragma once

// The invoice list benches' repository: the invoices held in memory, paged as
// the back end pages them and filtered by status, each reply made ahead (as a
// server would have it) so the benches time the client's work only. Every
// other call is unused.

#include "features/invoices/domain/repositories/invoice_repository.h"
#include "features/invoices/presentation/providers/invoice_provider.h"

#include "bench_owner.h"

#include <QCoroTask>
#include <QHash>
#include <QList>

#include <stdexcept>

namespace bench {

class FakeInvoiceRepository final : public InvoiceRepository {
 public:
  explicit FakeInvoiceRepository(QList<InvoiceModel> invoices) : m_all(std::move(invoices)) {
    for (const InvoiceModel& inv : m_all) m_byStatus[inv.paymentStatus.wire()].append(inv);
  }
  QCoro::Task<QList<InvoiceModel>> getInvoices(InvoiceQuery q) override {
    const QList<InvoiceModel>& matching = q.status.isEmpty() ? m_all : m_byStatus[q.status];
    co_return matching.mid((q.page - 1) * q.limit, q.limit);
  }
  QCoro::Task<InvoiceModel> getInvoiceDetail(QString) override { throw std::logic_error("unused"); }
  QCoro::Task<QList<InvoiceHistoryModel>> getInvoiceHistory(QString) override { throw std::logic_error("unused"); }
  QCoro::Task<InvoiceModel> createInvoice(InvoiceModel) override { throw std::logic_error("unused"); }
  QCoro::Task<InvoiceModel> updateInvoice(QString, OrderedJson) override { throw std::logic_error("unused"); }
  QCoro::Task<InvoiceModel> recordPayment(QString, InvoicePayment) override { throw std::logic_error("unused"); }
  QCoro::Task<InvoiceModel> returnInvoice(QString, OrderedJson, QString, double) override {
    throw std::logic_error("unused");
  }
  QCoro::Task<> activateInvoice(QString) override { throw std::logic_error("unused"); }
  QCoro::Task<QString> shareInvoice(QString) override { throw std::logic_error("unused"); }

 private:
  QList<InvoiceModel> m_all;
  QHash<QString, QList<InvoiceModel>> m_byStatus;
};

// A signed-in owner's scope over the fake repository, the shared invoice list
// kept alive between runs.
class InvoiceScope {
 public:
  explicit InvoiceScope(QList<InvoiceModel> invoices)
      : m_owner({invoiceRepositoryProvider.overrideWithValue(
            std::shared_ptr<InvoiceRepository>(std::make_shared<FakeInvoiceRepository>(std::move(invoices))))}) {
    m_keep = m_owner.container().listen(invoiceProvider, [] {});
  }
  [[nodiscard]] ProviderContainer& container() { return m_owner.container(); }

  // The shared list unfiltered, holding `count` invoices, as after scrolling
  // through them all.
  void holdAll(int count) {
    InvoiceNotifier& notifier = container().read(invoiceProvider);
    InvoiceFilters none;
    none.statusFilter = QString();
    QCoro::waitFor(notifier.applyFilters(none));
    while (notifier.state().hasMore && notifier.state().invoices.size() < count) {
      QCoro::waitFor(notifier.fetchNextInvoices());
    }
  }

 private:
  OwnerScope m_owner;
  Subscription m_keep;
};

}  // namespace bench
