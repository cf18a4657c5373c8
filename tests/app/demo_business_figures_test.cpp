// The demo back end as one business: an owner's steps made through its routes
// (a new customer, an invoice for her, part of it paid, the customer deleted
// and restored, a quotation converted) and, after each one, what her record,
// her invoices, the dashboard narrowed to her, the global search and the trash
// bin answer agree.

#include "support/dev_backend/demo_store.h"
#include "support/test_backend.h"
#include "support/test_env.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <cmath>

namespace {

class DemoBusiness {
 public:
  DemoBusiness() {
    seedDemoStore(store);
    installCoreRoutes(backend, store);
    installAuthRoutes(backend, store);
    installBusinessRoutes(backend, store);
    installCatalogueRoutes(backend, store);
    installLocationRoutes(backend, store);
    installCustomerRoutes(backend, store);
    installInvoiceRoutes(backend, store);
    installQuotationRoutes(backend, store);
    installDashboardRoutes(backend, store);
    installTrashRoutes(backend, store);
    installSearchRoutes(backend, store);
  }

  // The reply's "data" (the whole reply when it has none); a failed call fails the test.
  QJsonValue call(const QByteArray& method, const QString& path, const QJsonObject& body = {}) {
    QNetworkRequest request(QUrl(backend.baseUrl() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply =
        m_network.sendCustomRequest(request, method, body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonObject json = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    EXPECT_TRUE(status >= 200 && status < 300) << method.constData() << " " << path.toStdString() << " " << status;
    return json.contains(QLatin1String("data")) ? json.value(QLatin1String("data")) : QJsonValue(json);
  }
  QJsonValue get(const QString& path) { return call("GET", path); }

  TestBackend backend;
  DemoStore store;

 private:
  QNetworkAccessManager m_network;
};

double cents(double v) { return std::round(v * 100.0) / 100.0; }

// Every place that speaks of the customer says the same figures.
void expectAgreement(DemoBusiness& demo, const QString& id, const QString& name, bool trashed) {
  SCOPED_TRACE(name.toStdString());
  // Her invoices, narrowed to her as her page's ledger reads them; a deactivated one is void.
  double invoiced = 0, paid = 0, owed = 0;
  int count = 0;
  const QJsonObject page = demo.get(QStringLiteral("/api/v1/invoices?limit=100&customerId=") + id).toObject();
  for (const QJsonValue& v : page.value("docs").toArray()) {
    const QJsonObject inv = v.toObject();
    // Populated with her record; while she is in the trash, her id alone.
    const QJsonValue client = inv.value("customerId");
    EXPECT_EQ(client.isObject() ? client.toObject().value("_id").toString() : client.toString(), id);
    if (!inv.value("isActive").toBool(true)) continue;
    ++count;
    invoiced += inv.value("grandTotal").toDouble();
    paid += inv.value("paidAmount").toDouble();
    owed += inv.value("balanceAmount").toDouble();
  }

  const QJsonObject metrics =
      demo.get(QStringLiteral("/api/v1/dashboard?customerId=") + id).toObject().value("metrics").toObject();
  EXPECT_DOUBLE_EQ(cents(metrics.value("totalRevenue").toDouble()), cents(invoiced));
  EXPECT_DOUBLE_EQ(cents(metrics.value("totalReceived").toDouble()), cents(paid));
  EXPECT_DOUBLE_EQ(cents(metrics.value("totalOutstanding").toDouble()), cents(owed));

  bool inTrash = false;
  for (const QJsonValue& v : demo.get(QStringLiteral("/api/v1/trash")).toArray()) {
    const QJsonObject item = v.toObject();
    inTrash |= item.value("_id").toString(item.value("id").toString()) == id;
  }
  EXPECT_EQ(inTrash, trashed);
  // In the trash she is out of the directory and the search; her invoices stay.
  if (trashed) {
    EXPECT_TRUE(demo.store.customerById(id).isEmpty());
    EXPECT_FALSE(demo.store.customersMatching(name).contains(id));
    return;
  }

  const QJsonObject customer = demo.get(QStringLiteral("/api/v1/customers/") + id).toObject();
  EXPECT_EQ(customer.value("customerName").toString(), name);
  EXPECT_EQ(customer.value("invoiceCount").toInt(), count);
  EXPECT_DOUBLE_EQ(customer.value("totalInvoiced").toDouble(), cents(invoiced));
  EXPECT_DOUBLE_EQ(customer.value("totalPaid").toDouble(), cents(paid));
  EXPECT_DOUBLE_EQ(customer.value("outstandingBalance").toDouble(), cents(owed));

  // The search finds her with the same figures, and as many of her invoices as it shows.
  QUrlQuery q;
  q.addQueryItem(QStringLiteral("q"), name);
  const QJsonObject found =
      demo.get(QStringLiteral("/api/v1/dashboard/search?") + q.query(QUrl::FullyEncoded)).toObject();
  const QJsonArray customers = found.value("customers").toArray();
  ASSERT_EQ(customers.size(), 1);
  EXPECT_DOUBLE_EQ(customers.at(0).toObject().value("totalInvoiced").toDouble(), cents(invoiced));
  EXPECT_DOUBLE_EQ(customers.at(0).toObject().value("outstandingBalance").toDouble(), cents(owed));
  EXPECT_EQ(found.value("invoices").toArray().size(), std::min<qsizetype>(page.value("docs").toArray().size(), 8));
}

TEST(DemoBusinessFigures, EveryRouteSaysTheSameAfterEachStep) {
  DemoBusiness demo;
  const QString name = QStringLiteral("Tharushi Wickramasinghe");
  const QString id = demo.call("POST", QStringLiteral("/api/v1/customers"),
                               QJsonObject{{"customerName", name}, {"phone", "0771112233"}})
                         .toObject()
                         .value("_id")
                         .toString();
  ASSERT_FALSE(id.isEmpty());
  expectAgreement(demo, id, name, false);

  const QJsonArray lines{QJsonObject{{"title", "Basmati Rice 5kg"}, {"quantity", 3}, {"unitPrice", 2400}},
                         QJsonObject{{"title", "Delivery"}, {"quantity", 1}, {"unitPrice", 350}}};
  const QString invoice = demo.call("POST", QStringLiteral("/api/v1/invoices"),
                                    QJsonObject{{"customerId", id}, {"items", lines}, {"taxRate", 0}})
                              .toObject()
                              .value("_id")
                              .toString();
  ASSERT_FALSE(invoice.isEmpty());
  expectAgreement(demo, id, name, false);

  demo.call("POST", QStringLiteral("/api/v1/invoices/") + invoice + QStringLiteral("/pay"),
            QJsonObject{{"amount", 2000}, {"paymentMethod", "Cash"}});
  expectAgreement(demo, id, name, false);
  const QJsonObject afterPay = demo.get(QStringLiteral("/api/v1/customers/") + id).toObject();
  EXPECT_DOUBLE_EQ(afterPay.value("totalPaid").toDouble(), 2000);
  EXPECT_GT(afterPay.value("outstandingBalance").toDouble(), 0);

  demo.call("DELETE", QStringLiteral("/api/v1/customers/") + id);
  expectAgreement(demo, id, name, true);
  demo.call("POST", QStringLiteral("/api/v1/trash/restore/customer/") + id);
  expectAgreement(demo, id, name, false);

  // Nimal Perera's draft quotation becomes an invoice of hers: her figures grow by it.
  const QString nimal = QStringLiteral("cust-demo-1");
  const double before =
      demo.get(QStringLiteral("/api/v1/customers/") + nimal).toObject().value("totalInvoiced").toDouble();
  const QJsonObject quotation = demo.get(QStringLiteral("/api/v1/quotations/qt-demo-1")).toObject();
  ASSERT_EQ(quotation.value("customerId").toObject().value("_id").toString(), nimal);
  demo.call("POST", QStringLiteral("/api/v1/quotations/qt-demo-1/convert"));
  expectAgreement(demo, nimal, QStringLiteral("Nimal Perera"), false);
  const double after =
      demo.get(QStringLiteral("/api/v1/customers/") + nimal).toObject().value("totalInvoiced").toDouble();
  EXPECT_DOUBLE_EQ(cents(after - before), cents(quotation.value("grandTotal").toDouble()));
  EXPECT_EQ(demo.get(QStringLiteral("/api/v1/quotations/qt-demo-1")).toObject().value("status").toString(),
            QStringLiteral("accepted"));
}

}  // namespace
