#pragma once

// The quotation list benches' repository: the quotations held in memory, paged
// as the back end pages them and filtered by status, so the benches time the
// client's work only. Every other call is unused.

#include "features/quotations/domain/repositories/quotation_repository.h"

#include <QCoroTask>
#include <QHash>
#include <QList>

#include <stdexcept>

namespace bench {

class FakeQuotationRepository final : public QuotationRepository {
 public:
  explicit FakeQuotationRepository(QList<QuotationModel> quotations) : m_all(std::move(quotations)) {
    for (const QuotationModel& q : m_all) m_byStatus[q.status.wire()].append(q);
  }
  QCoro::Task<QList<QuotationModel>> getQuotations(PagedListQuery q) override {
    const QList<QuotationModel>& matching = q.status.isEmpty() ? m_all : m_byStatus[q.status];
    co_return matching.mid((q.page - 1) * q.limit, q.limit);
  }
  QCoro::Task<QuotationModel> getQuotationDetail(QString) override { throw std::logic_error("unused"); }
  QCoro::Task<QList<QuotationHistoryModel>> getQuotationHistory(QString) override { throw std::logic_error("unused"); }
  QCoro::Task<QuotationModel> createQuotation(QuotationModel) override { throw std::logic_error("unused"); }
  QCoro::Task<QuotationModel> updateQuotation(QString, OrderedJson) override { throw std::logic_error("unused"); }
  QCoro::Task<QuotationModel> updateQuotationStatus(QString, QString) override { throw std::logic_error("unused"); }
  QCoro::Task<> deleteQuotation(QString) override { throw std::logic_error("unused"); }
  QCoro::Task<> convertQuotation(QString) override { throw std::logic_error("unused"); }
  QCoro::Task<> activateQuotation(QString) override { throw std::logic_error("unused"); }
  QCoro::Task<QString> shareQuotation(QString) override { throw std::logic_error("unused"); }

 private:
  QList<QuotationModel> m_all;
  QHash<QString, QList<QuotationModel>> m_byStatus;
};

}  // namespace bench
