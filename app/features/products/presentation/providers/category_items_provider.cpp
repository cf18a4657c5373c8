/*
 * Answers two questions about a category through the same paginated product query: how many items
 * it holds and which ones come first. Both loaders build the query with queryOf and differ only in
 * the limit and in what they return. Each entry is keyed by category id and invalidates itself on
 * the sign-out notice.
 */
#include "features/products/presentation/providers/category_items_provider.h"

#include "core/providers/sign_out_notice.h"

namespace {

ProductPageQuery queryOf(const QString& categoryId, int limit) {
  ProductPageQuery query;
  query.page = 1;
  query.limit = limit;
  query.categoryId = categoryId;
  query.isActive = QStringLiteral("all");
  // The back end's catalogue counts, not the point of sale's copy of it.
  query.forceRemote = true;
  return query;
}

QCoro::Task<int> loadCount(Ref ref, QString categoryId) {
  // The listener captures its own copy, since it can run long after this coroutine has ended.
  const Ref self = ref;
  ref.listen(signOutNoticeProvider, [self] { self.invalidateSelf(); });
  const auto repository = ref.readShared(productRepositoryProvider);
  // Only the total is used, so a single row is requested: for a category of 37 items the reply
  // carries at most one item and a total of 37.
  ProductPageQuery query = queryOf(categoryId, 1);
  const ProductPaginationResult page = co_await repository->getProductsPaginated(std::move(query));
  co_return page.totalCount;
}

QCoro::Task<ProductPaginationResult> loadItems(Ref ref, QString categoryId) {
  const Ref self = ref;
  ref.listen(signOutNoticeProvider, [self] { self.invalidateSelf(); });
  const auto repository = ref.readShared(productRepositoryProvider);
  ProductPageQuery query = queryOf(categoryId, kCategoryItemsLimit);
  co_return co_await repository->getProductsPaginated(std::move(query));
}

}  // namespace

const FutureProviderFamily<int, QString> categoryItemCountProvider("categoryItemCountProvider", loadCount,
                                                                   ProviderOptions{.autoDispose = true});
const FutureProviderFamily<ProductPaginationResult, QString> categoryItemsProvider("categoryItemsProvider", loadItems,
                                                                                   ProviderOptions{
                                                                                       .autoDispose = true});
