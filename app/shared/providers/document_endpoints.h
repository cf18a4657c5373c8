#pragma once

// The back-end routes every kind of document has below its root
// ("/api/v1/invoices", "/api/v1/quotations"): the pages of the list, one
// document, its history, a new one, a replaced one, a change of one field
// (".../status"), an action whose reply is not read (".../convert",
// ".../activate"), the deletion and the public link. Each id is one encoded
// path segment. The kind's repository reads its records from the objects.

#include "core/network/api_types.h"
#include "core/providers/provider.h"
#include "core/utils/ordered_json.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

class ApiClient;

class DocumentEndpoints {
 public:
  // `element`: the record's name in a shape error ("an invoice").
  DocumentEndpoints(std::shared_ptr<ApiClient> client, QString root, const char* element);

  // The document's path, with the route below it when given.
  [[nodiscard]] QString path(const QString& id, const QString& below = QString()) const;

  // GET root with the query: the "docs" of "data" (none when missing).
  QCoro::Task<QList<QJsonObject>> list(QueryParams query) const;
  // GET root/<id>: the "data" object.
  QCoro::Task<QJsonObject> record(QString id) const;
  // GET root/<id>/history: the "data" list (none when missing or null).
  QCoro::Task<QList<QJsonObject>> history(QString id) const;
  // POST root, PUT root/<id>, PATCH root/<id>/<below>: the reply (its "data"
  // read by recordOf).
  QCoro::Task<ApiResponse> create(OrderedJson body) const;
  QCoro::Task<ApiResponse> replace(QString id, OrderedJson body) const;
  QCoro::Task<ApiResponse> change(QString id, QString below, OrderedJson body) const;
  // POST root/<id>/<below> (a whole-document action), DELETE root/<id>; the
  // replies are not read.
  QCoro::Task<> act(QString id, QString below) const;
  QCoro::Task<> remove(QString id) const;
  // POST root/<id>/share asking for a link valid 30 days: the "shareUrl" text.
  QCoro::Task<QString> shareLink(QString id) const;

  // The back-end client of the app, from a repository provider's factory (a
  // new client is a new repository).
  [[nodiscard]] static std::shared_ptr<ApiClient> clientOf(Ref& ref);
  // The factory of a kind's repository provider: an `Impl` over the client.
  template <class Repository, class Impl>
  [[nodiscard]] static typename Provider<Repository>::Factory repositoryOf() {
    return [](Ref& ref) -> std::shared_ptr<Repository> { return std::make_shared<Impl>(clientOf(ref)); };
  }

  // The "data" object of a reply.
  [[nodiscard]] static QJsonObject recordOf(const ApiResponse& response);
  // The records of a list, each read by Record::fromJson.
  template <class Record>
  [[nodiscard]] static QList<Record> recordsOf(const QList<QJsonObject>& objects) {
    QList<Record> out;
    out.reserve(objects.size());
    for (const QJsonObject& object : objects) out.append(Record::fromJson(object));
    return out;
  }

 private:
  std::shared_ptr<ApiClient> m_client;
  QString m_root;
  const char* m_element;
};

// The routes with the kind's records read from the replies (Record::fromJson,
// History::fromJson): a value of the wrong kind fails the call.
template <class Record, class History>
class DocumentRecordEndpoints : public DocumentEndpoints {
 public:
  using DocumentEndpoints::DocumentEndpoints;

  QCoro::Task<QList<Record>> records(QueryParams query) const {
    const QList<QJsonObject> objects = co_await list(std::move(query));
    co_return recordsOf<Record>(objects);
  }
  QCoro::Task<Record> one(QString id) const {
    const QJsonObject object = co_await record(std::move(id));
    co_return Record::fromJson(object);
  }
  QCoro::Task<QList<History>> log(QString id) const {
    const QList<QJsonObject> entries = co_await history(std::move(id));
    co_return recordsOf<History>(entries);
  }
  QCoro::Task<Record> created(OrderedJson body) const {
    const ApiResponse response = co_await create(std::move(body));
    co_return Record::fromJson(recordOf(response));
  }
  QCoro::Task<Record> replaced(QString id, OrderedJson body) const {
    const ApiResponse response = co_await replace(std::move(id), std::move(body));
    co_return Record::fromJson(recordOf(response));
  }
  QCoro::Task<Record> changed(QString id, QString below, OrderedJson body) const {
    const ApiResponse response = co_await change(std::move(id), std::move(below), std::move(body));
    co_return Record::fromJson(recordOf(response));
  }
};
