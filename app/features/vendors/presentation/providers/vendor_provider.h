#pragma once

// The one shared supplier list of the application: pages of 20 with the
// directory's totals, searched and paged by the directory, the picker sheet and
// the goods-received wizard, changed by the supplier form and the directory.
// Every operation returns when done and never throws; a failure ends in status
// error with its text in errorMessage.
//
// Of overlapping list requests only the latest applies its reply: a reply to an
// older search is dropped, and a next page of an older search never lands on a
// newer list. A notifier discarded while a call runs applies nothing, yet
// addVendor still returns the created record and editVendor true.

#include "features/vendors/data/models/vendor_model.h"

#include "core/providers/paged_list_holder.h"
#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class VendorRepository;

enum class VendorStatus { initial, loading, loaded, submitting, success, error };

struct VendorState {
  QList<VendorModel> vendors{};
  VendorStatus status = VendorStatus::initial;
  std::optional<QString> errorMessage{};
  QString search{};
  int page = 1;
  bool hasMore = true;
  bool isLoadingMore = false;
  double totalPayable = 0;
  int totalVendorsCount = 0;
  int outstandingVendorsCount = 0;
  int settledVendorsCount = 0;

  // Unset fields keep their value; clearErrorMessage sets errorMessage to none.
  struct Changes {
    Changes() {}
    std::optional<QList<VendorModel>> vendors;
    std::optional<VendorStatus> status;
    std::optional<QString> errorMessage;
    bool clearErrorMessage = false;
    std::optional<QString> search;
    std::optional<int> page;
    std::optional<bool> hasMore;
    std::optional<bool> isLoadingMore;
    std::optional<double> totalPayable;
    std::optional<int> totalVendorsCount;
    std::optional<int> outstandingVendorsCount;
    std::optional<int> settledVendorsCount;
  };
  [[nodiscard]] VendorState copyWith(const Changes& changes) const;
};

// The totals a page reply carries beside its suppliers.
struct VendorPageTotals {
  int total = 0;
  double totalPayable = 0;
  int outstandingVendorsCount = 0;
  int settledVendorsCount = 0;
};

// The paging of the list: the search is its filter.
using VendorListHolder = PagedListHolder<VendorModel, QString, VendorState, &VendorState::vendors, VendorPageTotals>;

class VendorNotifier : public VendorListHolder {
 public:
  explicit VendorNotifier(std::shared_ptr<VendorRepository> repository);
  ~VendorNotifier() override;

  // Page 1 for the search (the list is replaced once it arrives).
  QCoro::Task<> fetchVendors(QString search = QString());
  // The next page of the held search, appended; nothing while a load or a next
  // page runs or when no more pages exist.
  QCoro::Task<> fetchNextVendors();
  // Creates the supplier and appends it; the created record, or none on failure.
  QCoro::Task<std::optional<VendorModel>> addVendor(QString name, QString contactPerson, QString email, QString phone,
                                                    QString address);
  // Sends all five texts (an empty one clears its field); true on success.
  QCoro::Task<bool> editVendor(QString id, QString name, QString contactPerson, QString email, QString phone,
                               QString address);
  QCoro::Task<> removeVendor(QString id);
  // Status loaded without an error text.
  void resetStatus();

  [[nodiscard]] const std::shared_ptr<VendorRepository>& repository() const { return m_repository; }

  // Back to the initial state (sign-out); replies still running are dropped.
  void reset();

  // The edit body: "name", "contactPerson", "email", "phone", "address", always.
  [[nodiscard]] static OrderedJson editBody(const QString& name, const QString& contactPerson, const QString& email,
                                            const QString& phone, const QString& address);

 protected:
  QCoro::Task<Page> fetchPage(QString search, int page) override;
  void setFilters(VendorState& state, const QString& search) const override { state.search = search; }
  [[nodiscard]] QString filtersOf(const VendorState& state) const override { return state.search; }
  [[nodiscard]] QString failureText(const std::exception& failure) const override;
  void firstPageStarting(VendorState& state) const override { state.errorMessage.reset(); }
  void nextPageStarting(VendorState& state) const override { state.errorMessage.reset(); }
  void pageLanded(VendorState& state, const Page& page, bool first) const override;

 private:
  void markSubmitting();
  void markFailed(const std::exception& failure);

  std::shared_ptr<VendorRepository> m_repository;
};

// Auto-disposed: created at the first watch or read, disposed when nothing
// watches it; the next reader starts again from the initial state.
extern const Provider<VendorNotifier> vendorProvider;
