#pragma once

// The list screen of a document kind: the shared document list over the kind's
// paged list holder, with the kind's words and the business currency. The
// kind gives its holder's operations (DocumentListHolder), the wide form's rows
// and what a tapped row opens.

#include "core/providers/provider.h"
#include "shared/models/document_kind_spec.h"
#include "shared/widgets/document_list_screen.h"

#include <functional>

// The kind's list holder, as the screen uses it.
struct DocumentListHolder {
  std::function<const PagedListFields&()> fields;
  std::function<int()> count;
  std::function<QCoro::Task<>(PagedListFilters)> apply;
  std::function<QCoro::Task<>()> clear;
  std::function<QCoro::Task<>()> first;
  std::function<QCoro::Task<>()> next;
};

// The holder of a kind's paged list (a PagedDocumentListHolder with the
// usual applyFilters and clearFilters): its records under `records`, its first
// and next page.
template <class Filters, class Notifier, class State, class Records>
DocumentListHolder documentListHolder(ProviderContainer& container, const Provider<Notifier>& provider,
                                      Records State::*records, QCoro::Task<> (Notifier::*first)(),
                                      QCoro::Task<> (Notifier::*next)()) {
  ProviderContainer* c = &container;
  const Provider<Notifier>* p = &provider;
  DocumentListHolder h;
  h.fields = [c, p]() -> const PagedListFields& { return c->read(*p).state(); };
  h.count = [c, p, records] { return int((c->read(*p).state().*records).size()); };
  h.apply = [c, p](PagedListFilters filters) {
    Filters f;
    static_cast<PagedListFilters&>(f) = std::move(filters);
    return c->read(*p).applyFilters(std::move(f));
  };
  h.clear = [c, p] { return c->read(*p).clearFilters(); };
  h.first = [c, p, first] { return (c->read(*p).*first)(); };
  h.next = [c, p, next] { return (c->read(*p).*next)(); };
  return h;
}

class DocumentKindListScreen : public DocumentListScreen {
  Q_OBJECT

 public:
  ~DocumentKindListScreen() override;

  // The kind's words of the list ("invoice", "invoices", "Invoices", "Search by
  // invoice number, customer, phone...", "Failed to load invoices", the empty
  // list's) and its chips: "All", the statuses, then the kind's other filters.
  [[nodiscard]] static DocumentListTexts textsOf(const DocumentKindSpec& spec);

 protected:
  // `list`: the holder's provider, watched while the screen shows.
  DocumentKindListScreen(ProviderContainer& container, AppRouter& router, const DocumentKindSpec& spec,
                         DocumentListTexts texts, DocumentListHolder holder, const ProviderBase& list, QString dateFrom,
                         QString dateTo, QString statusFilter, QWidget* parent);

  [[nodiscard]] const PagedListFields& listFields() const override { return m_holder.fields(); }
  [[nodiscard]] int loadedCount() const override { return m_holder.count(); }
  QCoro::Task<> applyListFilters(PagedListFilters filters) override { return m_holder.apply(std::move(filters)); }
  QCoro::Task<> clearListFilters() override { return m_holder.clear(); }
  QCoro::Task<> fetchFirstPage() override { return m_holder.first(); }
  QCoro::Task<> fetchNextPage() override { return m_holder.next(); }
  [[nodiscard]] QString currencySymbol() const override;
  // The location of a document of the kind.
  [[nodiscard]] QString documentLocation(const QString& id) const;

  ProviderContainer& m_container;

 private:
  const DocumentKindSpec& m_spec;
  DocumentListHolder m_holder;
  Subscription m_list;
  Subscription m_business;
};
