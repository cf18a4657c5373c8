/*
 * Keeps the category list in step with the repository. A fetch replaces the whole list, while a
 * create, edit or delete waits for the repository and then patches a copy of the current list and
 * publishes it through changed(). Failures go through failed(), which leaves the list as it was.
 * Two kinds of guard decide whether a reply may still touch the state: fetches share m_fetches,
 * writes take the notifier's general guard.
 */
#include "features/products/presentation/providers/category_provider.h"

#include "features/products/data/repositories/category_repository.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/providers/sign_out_notice.h"

#include <exception>

// An argument left out means "keep the present value", so changed() can pass a list alone and
// leave the status as it is.
CategoryState CategoryState::copyWith(std::optional<QList<CategoryModel>> categories_,
                                      std::optional<CategoryStatus> status_,
                                      std::optional<QString> errorMessage_) const {
  CategoryState s = *this;
  if (categories_) s.categories = std::move(*categories_);
  if (status_) s.status = *status_;
  if (errorMessage_) s.errorMessage = std::move(errorMessage_);
  return s;
}

CategoryNotifier::CategoryNotifier(std::shared_ptr<CategoryRepository> repository)
    : m_repository(std::move(repository)) {}

CategoryNotifier::~CategoryNotifier() = default;

void CategoryNotifier::failed(const std::exception& e) {
  setState(state().copyWith(std::nullopt, CategoryStatus::error, ErrorText::of(e)));
}

void CategoryNotifier::changed(QList<CategoryModel> list) {
  // A list fetch still running was answered from before this change and would
  // undo it when it lands: it is dropped and the list fetched again.
  const bool fetching = state().status == CategoryStatus::loading;
  // Published at once, so the change is visible while the fetch below is still running.
  setState(state().copyWith(std::move(list)));
  // The new fetch takes a newer guard from m_fetches, which makes the older one discard its reply.
  if (fetching) runDetached(fetchCategories(), "[CategoryNotifier] refetch after a change");
}

QCoro::Task<> CategoryNotifier::fetchCategories() {
  // Tied to m_fetches, so a newer fetch outdates this one without affecting writes in progress.
  const OperationGuard alive = guard(m_fetches);
  setState(state().copyWith(std::nullopt, CategoryStatus::loading));
  // A local share keeps the repository alive across the wait, even if the notifier is destroyed
  // meanwhile.
  const auto repository = m_repository;
  try {
    QList<CategoryModel> list = co_await repository->getCategories();
    if (!alive.lost()) setState(state().copyWith(std::move(list), CategoryStatus::loaded));
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(e);
  }
}

QCoro::Task<std::optional<CategoryModel>> CategoryNotifier::createCategory(QString name, std::optional<QString> code,
                                                                           std::optional<QString> description) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  try {
    CategoryModel created = co_await repository->createCategory(name, code, description);
    // A lost guard only stops the list from being changed. The repository has already created the
    // category, so the caller still receives it; none is returned only after a failure.
    if (!alive.lost()) {
      // Taken after the wait, so other changes that landed in the meantime aren't overwritten.
      QList<CategoryModel> list = state().categories;
      list.append(created);
      changed(std::move(list));
    }
    co_return created;
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(e);
  }
  co_return std::nullopt;
}

QCoro::Task<bool> CategoryNotifier::updateCategory(QString id, QString name, std::optional<QString> code,
                                                   std::optional<QString> description) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  try {
    const CategoryModel updated = co_await repository->updateCategory(id, name, code, description);
    if (!alive.lost()) {
      QList<CategoryModel> list = state().categories;
      for (CategoryModel& c : list) {
        // The entry keeps its place in the list. If the id isn't there, the list stays the same
        // and the result is still true, because the repository accepted the edit.
        if (c.id == id) c = updated;
      }
      changed(std::move(list));
    }
    co_return true;
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(e);
  }
  co_return false;
}

QCoro::Task<bool> CategoryNotifier::deleteCategory(QString id) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  try {
    co_await repository->deleteCategory(id);
    if (!alive.lost()) {
      QList<CategoryModel> list = state().categories;
      // Removal comes only after the repository call has returned; if that call throws, the
      // category stays in the list.
      list.removeIf([&id](const CategoryModel& c) { return c.id == id; });
      changed(std::move(list));
    }
    co_return true;
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(e);
  }
  co_return false;
}

void CategoryNotifier::reset() {
  dropOperations();
  // dropOperations is followed by this because fetches are tracked by m_fetches. Both come before
  // the empty state is set, so a late reply can't refill it.
  m_fetches.supersede();
  setState(CategoryState{});
}

const Provider<CategoryNotifier> categoryProvider("categoryProvider",
                                                  [](Ref& ref) -> std::shared_ptr<CategoryNotifier> {
                                                    // Watched, so a new repository brings a new
                                                    // notifier, which starts with an empty list.
                                                    ref.watch(categoryRepositoryProvider);
                                                    auto notifier = std::make_shared<CategoryNotifier>(
                                                        ref.readShared(categoryRepositoryProvider));
                                                    CategoryNotifier* held = notifier.get();
                                                    ref.listen(signOutNoticeProvider, [held] { held->reset(); });
                                                    return notifier;
                                                  });
