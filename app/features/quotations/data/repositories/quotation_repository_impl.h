/*
 * Declares the back-end side of the quotation repository: list, detail, history, create, update,
 * status, delete, convert, activate and share, with one member, m_api, as its state.
 */
#pragma once

#include "features/quotations/domain/repositories/quotation_repository.h"

#include "shared/providers/document_endpoints.h"

#include <memory>

/* A forward declaration is enough here, because the header names ApiClient only inside a
   shared_ptr. */
class ApiClient;

class QuotationRepositoryImpl : public QuotationRepository {
 public:
  explicit QuotationRepositoryImpl(std::shared_ptr<ApiClient> client);

  /* Parameters are taken by value, so a coroutine keeps its own copies while it is suspended. */
  QCoro::Task<QList<QuotationModel>> getQuotations(PagedListQuery query) override;
  QCoro::Task<QuotationModel> getQuotationDetail(QString id) override;
  QCoro::Task<QList<QuotationHistoryModel>> getQuotationHistory(QString id) override;
  QCoro::Task<QuotationModel> createQuotation(QuotationModel quotation) override;
  QCoro::Task<QuotationModel> updateQuotation(QString id, OrderedJson body) override;
  QCoro::Task<QuotationModel> updateQuotationStatus(QString id, QString status) override;
  QCoro::Task<> deleteQuotation(QString id) override;
  QCoro::Task<> convertQuotation(QString id) override;
  QCoro::Task<> activateQuotation(QString id) override;
  QCoro::Task<QString> shareQuotation(QString id) override;

 private:
  DocumentRecordEndpoints<QuotationModel, QuotationHistoryModel> m_api;
};
