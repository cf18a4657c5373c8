#pragma once

// The holders of one supplier's account, each made when a view first watches
// it for the supplier's id and discarded when none watches it any more:
// - vendorDetailProvider: the summary, read at once on creation and again by
//   fetchDetail (retry, after an edit). Of overlapping reads only the latest
//   writes the state; a reload keeps the last summary and error text.
// - vendorLedgerProvider: the statement, oldest entry first, 50 entries a page;
//   page 1 read on creation, the next page appended by fetchNextPage while the
//   last page was full; refresh starts again at page 1.

#include "features/vendors/data/models/vendor_account_model.h"

#include "core/providers/listenable.h"
#include "core/providers/paged_list_holder.h"
#include "core/providers/provider.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class VendorAccountRepository;

enum class VendorDetailStatus { initial, loading, loaded, error };

// "VendorDetailStatus." and the value's name.
[[nodiscard]] QString toString(VendorDetailStatus status);

struct VendorDetailState {
  std::optional<VendorDetailModel> data;
  VendorDetailStatus status = VendorDetailStatus::initial;
  std::optional<QString> errorMessage;

  // The status always replaced; data and errorMessage only when given.
  [[nodiscard]] VendorDetailState copyWith(VendorDetailStatus next, std::optional<VendorDetailModel> newData = {},
                                           std::optional<QString> newError = {}) const;
};

class VendorDetailNotifier : public StateNotifier<VendorDetailState> {
 public:
  explicit VendorDetailNotifier(std::shared_ptr<VendorAccountRepository> repository);
  ~VendorDetailNotifier() override;

  // Loading, then loaded with the new summary or error with the failure's text
  // (without "ApiException:"); never throws.
  QCoro::Task<> fetchDetail(QString vendorId);

 private:
  std::shared_ptr<VendorAccountRepository> m_repository;
  LatestRequest m_reads;
};

extern const ProviderFamily<VendorDetailNotifier, QString> vendorDetailProvider;

enum class VendorLedgerStatus { loading, loaded, error };

struct VendorLedgerState {
  QList<VendorLedgerEntryModel> entries;
  VendorLedgerStatus status = VendorLedgerStatus::loading;
  std::optional<QString> errorMessage;
  QString vendorId;
  int page = 1;
  bool hasMore = true;
  bool isLoadingMore = false;
};

using VendorLedgerHolder =
    PagedListHolder<VendorLedgerEntryModel, QString, VendorLedgerState, &VendorLedgerState::entries>;

class VendorLedgerNotifier : public VendorLedgerHolder {
 public:
  VendorLedgerNotifier(std::shared_ptr<VendorAccountRepository> repository, QString vendorId);
  ~VendorLedgerNotifier() override;

  // Page 1 again, replacing the statement once it arrives.
  QCoro::Task<> refresh();
  // The next page, appended; nothing while a read runs or after a short page.
  QCoro::Task<> fetchNextPage();

 protected:
  QCoro::Task<Page> fetchPage(QString vendorId, int page) override;
  void setFilters(VendorLedgerState& state, const QString& vendorId) const override { state.vendorId = vendorId; }
  [[nodiscard]] QString filtersOf(const VendorLedgerState& state) const override { return state.vendorId; }
  [[nodiscard]] QString failureText(const std::exception& failure) const override;
  void firstPageStarting(VendorLedgerState& state) const override { state.errorMessage.reset(); }

 private:
  std::shared_ptr<VendorAccountRepository> m_repository;
  QString m_vendorId;
};

extern const ProviderFamily<VendorLedgerNotifier, QString> vendorLedgerProvider;
