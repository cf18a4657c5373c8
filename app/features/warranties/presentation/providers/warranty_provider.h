#pragma once

// The one shared list of warranty claims and the one way every screen changes a
// claim. Pages of 20, newest first, under the search, status, date and product
// filters the screens set; the hub and the product page read the same list, so
// a filter set by one applies to all until it is cleared.
//
// List loads never throw: a failed first page ends in status error with the
// claims kept, a failed further page sets only the error text. Of overlapping
// loads only the latest applies its reply. The five changes go submitting, then
// success or error; a failure's text (without "ApiException:") is kept and the
// failure thrown on. A created claim comes first; a changed one replaces the
// held copy in place, and its detail is loaded afresh when next read.
//
// The holder lives for the whole run and empties itself at sign-out, as do the
// two keyed loaders below.

#include "features/warranties/data/models/warranty_claim_model.h"
#include "features/warranties/domain/warranty_repository.h"

#include "core/providers/provider.h"
#include "shared/providers/paged_document_list.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

using WarrantyStatus = PagedListStatus;

struct WarrantyState : PagedListFields {
  GrowingList<WarrantyClaimModel> claims{};

  // The search, status, date or product filter set (the sort is always "newest").
  [[nodiscard]] bool hasActiveFilters() const;
};

// The filters updateFilters replaces; an unset one keeps the state's, an empty
// text turns one off.
struct WarrantyFilters {
  WarrantyFilters() {}
  std::optional<QString> searchQuery;
  std::optional<QString> statusFilter;
  std::optional<QString> dateFrom;
  std::optional<QString> dateTo;
  std::optional<QString> productId;
};

class WarrantyNotifier : public PagedDocumentListHolder<WarrantyState, WarrantyClaimModel, &WarrantyState::claims> {
 public:
  using State = WarrantyState;

  WarrantyNotifier(Ref ref, std::shared_ptr<WarrantyRepository> repository);
  ~WarrantyNotifier() override;

  QCoro::Task<> fetchClaims();
  // Nothing while a load runs or when no page is left.
  QCoro::Task<> fetchNextClaims();
  // The filters change before the task's first wait, so it may be started
  // without awaiting.
  QCoro::Task<> updateFilters(WarrantyFilters filters);
  QCoro::Task<> clearFilters();

  QCoro::Task<WarrantyClaimModel> createClaim(WarrantyClaimDraft draft);
  // A done change: the changed claim, or none when the reply held none (the
  // held copy then stays; the claim's detail is read afresh either way).
  QCoro::Task<WarrantyChange> updateClaim(QString id, WarrantyClaimModel existing, WarrantyClaimEdit edit);
  QCoro::Task<WarrantyChange> resolveClaim(QString id, WarrantyResolution resolution);
  QCoro::Task<WarrantyChange> rejectClaim(QString id, QString notes);
  QCoro::Task<WarrantyChange> updateVendorStatus(QString id, WarrantyVendorUpdate update);

  // Back to the initial state (sign-out); replies still running are dropped.
  void reset() { resetList(); }

 protected:
  QCoro::Task<QList<WarrantyClaimModel>> loadPage(PagedListQuery query) override;

 private:
  template <class Start>
  QCoro::Task<WarrantyChange> changeClaim(QString id, Start start);

  Ref m_ref;
  std::shared_ptr<WarrantyRepository> m_repository;
};

// Created at its first read and kept for the rest of the run.
extern const Provider<WarrantyNotifier> warrantyStateProvider;
// One claim by id, kept until a change of it (or sign-out) invalidates it.
extern const FutureProviderFamily<WarrantyClaimModel, QString> warrantyDetailProvider;
// The in-stock serial numbers of a product, kept for the run (emptied at sign-out).
extern const FutureProviderFamily<QStringList, QString> productInStockSerialsProvider;
