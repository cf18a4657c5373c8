/*
 * Carries a list's filters from the holder's state into a request and ties the holder to the app's
 * notices. Filter edits are merged into PagedListFields by applyTo, PagedListQuery::of copies them
 * out, and params turns the copy into query parameters. The notice functions use the holder's
 * address as the source of its announcements.
 */
#include "shared/providers/paged_document_list.h"

#include "core/providers/detached_task.h"
#include "core/providers/shown_views.h"
#include "core/providers/sign_out_notice.h"

bool PagedListFields::hasActiveFilters() const {
  return !searchQuery.isEmpty() || !statusFilter.isEmpty() || !paymentStatusFilter.isEmpty() || !dateFrom.isEmpty() ||
         !dateTo.isEmpty() || !customerId.isEmpty() || !createdBy.isEmpty() || !productId.isEmpty() ||
         sortBy != QLatin1String("newest");
}

// The test is whether a change was given, not whether its text is empty: a given empty
// statusFilter clears the filter, an unset one leaves it.
void PagedListChanges::applyTo(PagedListFields& n) const {
  if (status) n.status = *status;
  if (errorMessage) n.errorMessage = *errorMessage;
  if (searchQuery) n.searchQuery = *searchQuery;
  if (statusFilter) n.statusFilter = *statusFilter;
  if (paymentStatusFilter) n.paymentStatusFilter = *paymentStatusFilter;
  if (dateFrom) n.dateFrom = *dateFrom;
  if (dateTo) n.dateTo = *dateTo;
  if (sortBy) n.sortBy = *sortBy;
  if (customerId) n.customerId = *customerId;
  if (createdBy) n.createdBy = *createdBy;
  if (productId) n.productId = *productId;
  if (page) n.page = *page;
  if (hasMore) n.hasMore = *hasMore;
  if (isLoadingMore) n.isLoadingMore = *isLoadingMore;
}

QueryParams PagedListQuery::params() const {
  QueryParams out{{QStringLiteral("page"), QString::number(page)},
                  {QStringLiteral("limit"), QString::number(limit)},
                  {QStringLiteral("sortBy"), sortBy}};
  // Pointers to the members avoid copying texts that may turn out empty. With page 2, limit 20 and
  // only status "paid" set, the result is page=2, limit=20, sortBy=newest, status=paid.
  const std::pair<const char*, const QString*> filters[] = {
      {"search", &search}, {"status", &status},         {"paymentStatus", &paymentStatus}, {"dateFrom", &dateFrom},
      {"dateTo", &dateTo}, {"customerId", &customerId}, {"createdBy", &createdBy},         {"productId", &productId}};
  for (const auto& [key, value] : filters) {
    if (!value->isEmpty()) out.append({QString::fromLatin1(key), *value});
  }
  return out;
}

// The page comes from the caller and s.page is not read, so a further page can be asked for before
// the state moves on to it.
PagedListQuery PagedListQuery::of(const PagedListFields& s, int page, int limit) {
  PagedListQuery q;
  q.page = page;
  q.limit = limit;
  q.sortBy = s.sortBy;
  q.search = s.searchQuery;
  q.status = s.statusFilter;
  q.paymentStatus = s.paymentStatusFilter;
  q.dateFrom = s.dateFrom;
  q.dateTo = s.dateTo;
  q.customerId = s.customerId;
  q.createdBy = s.createdBy;
  q.productId = s.productId;
  return q;
}

std::function<void()> PagedDocumentList::bindNotices(Ref& ref, const void* holder, std::function<void()> reset,
                                                     std::function<QCoro::Task<>()> reload, const char* reloadName,
                                                     DataTopic topic, const ProviderBase* provider) {
  ref.listen(signOutNoticeProvider, std::move(reset));
  // A notice has nobody to await the reload, so the task is handed to runDetached. The closure
  // keeps the reloadName pointer, whose text must outlive it.
  std::function<void()> run = [reload = std::move(reload), reloadName] { runDetached(reload(), reloadName); };
  if (provider) {
    onDataChangedWhenShown(ref, *provider, {topic}, std::move(run), holder);
  } else {
    onDataChanged(ref, {topic}, std::move(run), holder);
  }
  // The raw `holder` pointer does not keep the holder alive; it is passed along as the source of
  // the change.
  return [ref, holder, topic] { announceDataChanged(ref, topic, holder); };
}

std::function<void(DataTopic)> PagedDocumentList::topicAnnouncer(Ref& ref, const void* holder) {
  return [ref, holder](DataTopic topic) { announceDataChanged(ref, topic, holder); };
}
