#pragma once

// The application's one category list. A failed operation sets `error` and the
// failure's whole text; a successful write leaves `status` as it was. Of
// overlapping fetches only the newest applies its reply; sign-out empties it.

#include "features/products/data/models/category_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class CategoryRepository;

enum class CategoryStatus { initial, loading, loaded, error };

struct CategoryState {
  QList<CategoryModel> categories{};
  CategoryStatus status = CategoryStatus::initial;
  std::optional<QString> errorMessage{};

  // Replaces the given fields; none cannot be set, so the error text stays until
  // another failure replaces it.
  [[nodiscard]] CategoryState copyWith(std::optional<QList<CategoryModel>> categories,
                                       std::optional<CategoryStatus> status = {},
                                       std::optional<QString> errorMessage = {}) const;
};

class CategoryNotifier : public StateNotifier<CategoryState> {
 public:
  explicit CategoryNotifier(std::shared_ptr<CategoryRepository> repository);
  ~CategoryNotifier() override;

  QCoro::Task<> fetchCategories();
  QCoro::Task<std::optional<CategoryModel>> createCategory(QString name, std::optional<QString> code = {},
                                                           std::optional<QString> description = {});
  QCoro::Task<bool> updateCategory(QString id, QString name, std::optional<QString> code,
                                   std::optional<QString> description);
  QCoro::Task<bool> deleteCategory(QString id);
  // Back to the initial state (sign-out); replies still in flight are dropped.
  void reset();

 private:
  void failed(const std::exception& e);
  // The list after a create, an edit or a delete.
  void changed(QList<CategoryModel> list);

  std::shared_ptr<CategoryRepository> m_repository;
  LatestRequest m_fetches;
};

extern const Provider<CategoryNotifier> categoryProvider;
