/*
 * Reads and changes the product categories on the back end and turns its replies into
 * CategoryModel values. Each call builds a path and, where needed, a JSON body, waits for the
 * shared client, and then parses the reply. Nothing is cached, so a caller sees a change only in
 * the returned model or by asking for the list again.
 */
#include "features/products/data/repositories/category_repository.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"

#include <QJsonArray>
#include <QJsonObject>

#include <stdexcept>

namespace {

QString categoriesPath() { return QStringLiteral("/api/v1/categories"); }
// The id goes in as a segment of its own, so ApiConfig::path can encode it and a "/" inside it
// does not split the path.
QString categoryPath(const QString& id) {
  return ApiConfig::path({QStringLiteral("api"), QStringLiteral("v1"), QStringLiteral("categories"), id});
}

CategoryModel categoryOf(const ApiResponse& response) {
  return CategoryModel::fromJson(ApiReply(response).dataObject());
}

}  // namespace

CategoryRepository::CategoryRepository(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<QList<CategoryModel>> CategoryRepository::getCategories() {
  const ApiResponse response = co_await m_client->get(categoriesPath());
  QList<CategoryModel> out;
  // An exception from one item leaves the loop, so the caller gets the whole list or a failure and
  // no partial result.
  for (const QJsonObject& item : ApiReply(response).dataList({}, "a category")) {
    out.append(CategoryModel::fromJson(item));
  }
  co_return out;
}

QCoro::Task<CategoryModel> CategoryRepository::createCategory(QString name, std::optional<QString> code,
                                                              std::optional<QString> description) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("name"), name);
  // A given but empty text counts as not given: code "" with description "Cold" sends just "name"
  // and "description".
  if (code && !code->isEmpty()) body.insert(QStringLiteral("code"), *code);
  if (description && !description->isEmpty()) body.insert(QStringLiteral("description"), *description);
  const ApiResponse response = co_await m_client->post(categoriesPath(), std::move(body));
  co_return categoryOf(response);
}

QCoro::Task<CategoryModel> CategoryRepository::updateCategory(QString id, QString name, std::optional<QString> code,
                                                              std::optional<QString> description) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("name"), name);
  // A caller that changes the name alone must still pass the present code and description, or both
  // are cleared.
  body.insert(QStringLiteral("code"), code.value_or(QString()));
  body.insert(QStringLiteral("description"), description.value_or(QString()));
  const ApiResponse response = co_await m_client->put(categoryPath(id), std::move(body));
  co_return categoryOf(response);
}

// The reply is not read; the task ending without an exception is the sign of success.
QCoro::Task<> CategoryRepository::deleteCategory(QString id) { co_await m_client->delete_(categoryPath(id)); }

const Provider<CategoryRepository> categoryRepositoryProvider("categoryRepositoryProvider",
                                                              [](Ref& ref) -> std::shared_ptr<CategoryRepository> {
                                                                ref.watch(apiClientProvider);
                                                                return std::make_shared<CategoryRepository>(
                                                                    ref.readShared(apiClientProvider));
                                                              });
