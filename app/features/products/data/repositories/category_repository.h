#pragma once

// The categories' back-end client ("/api/v1/categories"). Failures of the
// back-end client pass through unchanged; a reply of the wrong shape fails with
// std::runtime_error or JsonReadError.

#include "features/products/data/models/category_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ApiClient;

class CategoryRepository {
 public:
  explicit CategoryRepository(std::shared_ptr<ApiClient> client);
  virtual ~CategoryRepository() = default;

  // No "data" gives none; a "data" that is not a list fails.
  virtual QCoro::Task<QList<CategoryModel>> getCategories();
  // "code" and "description" only when given and not empty.
  virtual QCoro::Task<CategoryModel> createCategory(QString name, std::optional<QString> code = {},
                                                    std::optional<QString> description = {});
  // Always "name", "code" and "description"; none goes as "", which clears it.
  virtual QCoro::Task<CategoryModel> updateCategory(QString id, QString name, std::optional<QString> code,
                                                    std::optional<QString> description);
  virtual QCoro::Task<> deleteCategory(QString id);

 private:
  std::shared_ptr<ApiClient> m_client;
};

extern const Provider<CategoryRepository> categoryRepositoryProvider;
