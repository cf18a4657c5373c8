#pragma once

// The one shared customer list of the application: pages of 500 from the back
// end, searched and paged by the directory, changed by the forms and the detail
// page, read by the pickers. Every operation returns when done and never
// throws; a failure ends in status error with its text in errorMessage.
//
// Of overlapping list requests only the latest applies its reply: a reply to an
// older search is dropped, and a next page of an older search never lands on a
// newer list.

#include "features/customers/data/models/customer_model.h"

#include "core/providers/paged_list_holder.h"
#include "core/providers/provider.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class CustomerRepository;

enum class CustomerStatus { initial, loading, loaded, submitting, success, error };

struct CustomerState {
  QList<CustomerModel> customers{};
  CustomerStatus status = CustomerStatus::initial;
  std::optional<QString> errorMessage{};
  QString search{};
  int page = 1;
  bool hasMore = true;
  bool isLoadingMore = false;

  // Unset fields keep their value (errorMessage cannot be cleared here).
  struct Changes {
    Changes() {}
    std::optional<QList<CustomerModel>> customers;
    std::optional<CustomerStatus> status;
    std::optional<QString> errorMessage;
    std::optional<QString> search;
    std::optional<int> page;
    std::optional<bool> hasMore;
    std::optional<bool> isLoadingMore;
  };
  [[nodiscard]] CustomerState copyWith(const Changes& changes) const;
};

// The values the add and edit form hands over; absent optional values go to the
// back end as null.
struct CustomerValues {
  CustomerValues() {}
  QString customerName;
  QString email;
  QString phone;
  QString whatsAppNumber;
  QString address;
  std::optional<QString> notes;
  std::optional<QString> idNumber;
  std::optional<QString> passportNumber;
  std::optional<QDateTime> dob;
  QString nationality;
  QString idType = QStringLiteral("passport");
  std::optional<VipPreferencesModel> vipPreferences;
};

// The paging of the list: the search is its filter.
using CustomerListHolder = PagedListHolder<CustomerModel, QString, CustomerState, &CustomerState::customers>;

class CustomerNotifier : public CustomerListHolder {
 public:
  // Customers per list request.
  static constexpr int kPageSize = 500;

  explicit CustomerNotifier(std::shared_ptr<CustomerRepository> repository);
  ~CustomerNotifier() override;

  // The first page for the search (the list is replaced once it arrives).
  QCoro::Task<> fetchCustomers(QString search = QString());
  // The next page of the current search, appended; nothing while a load or a
  // next page runs or when no more pages exist.
  QCoro::Task<> fetchNextCustomers();
  // Creates the customer; the created one comes first in the list.
  QCoro::Task<> addCustomer(CustomerValues values);
  // Updates the customer; zero figures of the reply keep the held figures.
  QCoro::Task<> editCustomer(QString id, CustomerValues values);
  QCoro::Task<> removeCustomer(QString id);

  // The held customer of that id, if any.
  [[nodiscard]] std::optional<CustomerModel> find(const QString& id) const;
  // The held customer of that id; when none is held, the customers are loaded
  // and looked through again (none when still not found).
  QCoro::Task<std::optional<CustomerModel>> findOrFetch(QString id);
  // The held customer of that id, else the back end's record of it (none when
  // it cannot be read); the list is left as it is.
  QCoro::Task<std::optional<CustomerModel>> findOrRead(QString id);
  [[nodiscard]] const std::shared_ptr<CustomerRepository>& repository() const { return m_repository; }

  // Back to the initial state (sign-out); replies still running are dropped.
  void reset();

  // Run after each change of a customer it made on the back end (the provider
  // announces it on the data-changed notice).
  void announceChangesWith(std::function<void()> announce) { m_announce = std::move(announce); }
  // The current search read again for a change made elsewhere (whoever holds
  // the list shows customers). The list stays shown until the new one arrives.
  QCoro::Task<> reloadAfterChangeElsewhere();

 protected:
  QCoro::Task<Page> fetchPage(QString search, int page) override;
  void setFilters(CustomerState& state, const QString& search) const override { state.search = search; }
  [[nodiscard]] QString filtersOf(const CustomerState& state) const override { return state.search; }
  [[nodiscard]] QString failureText(const std::exception& failure) const override;

 private:
  // A write is under way; a write failed with this.
  void markSubmitting();
  void markFailed(const std::exception& failure);
  void announceChange() const {
    if (m_announce) m_announce();
  }

  std::shared_ptr<CustomerRepository> m_repository;
  std::function<void()> m_announce;
};

// Auto-disposed: created at the first watch or read, disposed when nothing
// watches it; the next reader starts again from the initial state.
extern const Provider<CustomerNotifier> customerProvider;
