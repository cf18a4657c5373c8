#include "features/products/data/repositories/category_repository.h"

#include "features/products/data/repositories/catalogue_replies.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"

#include <QJsonArray>
#include <QJsonObject>

#include <stdexcept>

namespace {

QString categoriesPath() { return QStringLiteral("/api/v1/categories"); }
QString categoryPath(const QString& id) {
  return ApiConfig::path({QStringLiteral("api"), QStringLiteral("v1"), QStringLiteral("categories"), id});
}

using catalogue_replies::dataOf;
using catalogue_replies::shapeError;

CategoryModel categoryOf(const ApiResponse& response) {
  return CategoryModel::fromJson(catalogue_replies::objectOf(response));
}

}  // namespace

CategoryRepository::CategoryRepository(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<QList<CategoryModel>> CategoryRepository::getCategories() {
  const ApiResponse response = co_await m_client->get(categoriesPath());
  const QJsonValue data = dataOf(response);
  QList<CategoryModel> out;
  if (data.isUndefined() || data.isNull()) co_return out;
  if (!data.isArray()) shapeError("\"data\" is not a list");
  for (const QJsonValue& item : data.toArray()) {
    if (!item.isObject()) shapeError("a category is not an object");
    out.append(CategoryModel::fromJson(item.toObject()));
  }
  co_return out;
}

QCoro::Task<CategoryModel> CategoryRepository::createCategory(QString name, std::optional<QString> code,
                                                              std::optional<QString> description) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("name"), name);
  if (code && !code->isEmpty()) body.insert(QStringLiteral("code"), *code);
  if (description && !description->isEmpty()) body.insert(QStringLiteral("description"), *description);
  const ApiResponse response = co_await m_client->post(categoriesPath(), std::move(body));
  co_return categoryOf(response);
}

QCoro::Task<CategoryModel> CategoryRepository::updateCategory(QString id, QString name, std::optional<QString> code,
                                                              std::optional<QString> description) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("name"), name);
  body.insert(QStringLiteral("code"), code.value_or(QString()));
  body.insert(QStringLiteral("description"), description.value_or(QString()));
  const ApiResponse response = co_await m_client->put(categoryPath(id), std::move(body));
  co_return categoryOf(response);
}

QCoro::Task<> CategoryRepository::deleteCategory(QString id) { co_await m_client->delete_(categoryPath(id)); }

const Provider<CategoryRepository> categoryRepositoryProvider("categoryRepositoryProvider",
                                                              [](Ref& ref) -> std::shared_ptr<CategoryRepository> {
                                                                ref.watch(apiClientProvider);
                                                                return std::make_shared<CategoryRepository>(
                                                                    ref.readShared(apiClientProvider));
                                                              });
