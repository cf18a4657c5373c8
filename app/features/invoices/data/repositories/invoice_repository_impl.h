/*
 * Declares the repository that sends the invoice requests, with one client shared by two members.
 * The endpoint helper serves the standard record requests, while payments and returns post through
 * the client directly on paths the helper builds.
 */
#pragma once

// InvoiceRepository over the one back-end client.

#include "features/invoices/domain/repositories/invoice_repository.h"

#include "shared/providers/document_endpoints.h"

#include <memory>

class ApiClient;

class InvoiceRepositoryImpl : public InvoiceRepository {
 public:
  explicit InvoiceRepositoryImpl(std::shared_ptr<ApiClient> client);

  QCoro::Task<QList<InvoiceModel>> getInvoices(InvoiceQuery query) override;
  QCoro::Task<InvoiceModel> getInvoiceDetail(QString id) override;
  QCoro::Task<QList<InvoiceHistoryModel>> getInvoiceHistory(QString id) override;
  QCoro::Task<InvoiceModel> createInvoice(InvoiceModel invoice) override;
  QCoro::Task<InvoiceModel> updateInvoice(QString id, OrderedJson body) override;
  QCoro::Task<InvoiceModel> recordPayment(QString id, InvoicePayment payment) override;
  QCoro::Task<InvoiceModel> returnInvoice(QString id, OrderedJson items, QString refundMethod,
                                          double refundAmount) override;
  QCoro::Task<> activateInvoice(QString id) override;
  QCoro::Task<QString> shareInvoice(QString id) override;

 private:
  // Must stay declared before m_api: members are initialised in declaration order, and the
  // constructor copies its argument here before moving it into the helper.
  std::shared_ptr<ApiClient> m_client;
  DocumentRecordEndpoints<InvoiceModel, InvoiceHistoryModel> m_api;
};
