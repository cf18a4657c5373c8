#pragma once

// The one shared appointment list: the filtered, paged appointments the
// appointment screens, the customer page and the quick-create sheet read, and
// every change of an appointment (create, update, status, delete), folded into
// the list from the back end's answer. Pages of 20, or of 200 while a date
// window is set (the month and day views load a whole window at once); sorted
// "oldest" first.
//
// A load never throws: a failure ends in status error with its text (less
// "ApiException:"), the list kept. A change records its failure in
// errorMessage and passes it on to the caller. Of overlapping loads only the
// latest applies its reply: an older search's answer, or a next page asked for
// before a filter change, is dropped. The list lives for the whole run and is
// emptied at sign-out.

#include "features/appointments/data/models/appointment_model.h"

#include "core/providers/provider.h"
#include "core/utils/growing_list.h"
#include "shared/providers/paged_document_list.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class AppointmentRepository;

// The list's load status.
using AppointmentStatus = PagedListStatus;

struct AppointmentState : PagedListFields {
  AppointmentState() { sortBy = QStringLiteral("oldest"); }
  GrowingList<AppointmentModel> appointments{};
};

// The filters updateFilters replaces; one left out keeps its value, an empty
// text clears it.
struct AppointmentFilters {
  AppointmentFilters() {}
  std::optional<QString> customerId;
  std::optional<QString> dateFrom;
  std::optional<QString> dateTo;
  std::optional<QString> searchQuery;
  std::optional<QString> statusFilter;
};

class AppointmentNotifier
    : public PagedDocumentListHolder<AppointmentState, AppointmentModel, &AppointmentState::appointments> {
 public:
  static constexpr int kWindowPageSize = 200;

  explicit AppointmentNotifier(std::shared_ptr<AppointmentRepository> repository);
  ~AppointmentNotifier() override;

  // Page 1 under the filters, replacing the list once it arrives.
  QCoro::Task<> fetchAppointments();
  // The next page under the same filters, appended; nothing while a load or a
  // next page runs or when no more pages exist.
  QCoro::Task<> fetchNextAppointments();
  // Replaces the given filters and starts page 1 without waiting for it.
  void updateFilters(AppointmentFilters filters);
  // The same, awaited.
  QCoro::Task<> applyFilters(AppointmentFilters filters);

  // The created appointment comes first in the list, whatever the sort.
  QCoro::Task<AppointmentModel> createAppointment(AppointmentModel appointment);
  // PUT with the changes as given; every held copy replaced by the answer.
  QCoro::Task<AppointmentModel> updateAppointment(QString id, OrderedJson changes);
  // The held copies replaced by the answer; the load status is left as it is.
  QCoro::Task<AppointmentModel> updateStatus(QString id, QString status);
  // Every held copy leaves the list once the back end deleted it.
  QCoro::Task<> deleteAppointment(QString id);
  // The back end's record; the list is left as it is.
  QCoro::Task<AppointmentModel> getAppointmentDetail(QString id);

  [[nodiscard]] const std::shared_ptr<AppointmentRepository>& repository() const { return m_repository; }

  // Back to the initial state (sign-out); replies still running are dropped.
  void reset();

 protected:
  QCoro::Task<QList<AppointmentModel>> loadPage(PagedListQuery query) override;
  [[nodiscard]] int pageSize() const override;

 private:
  // The error text set (the load status unchanged) for a failed change.
  void changeFailed(const std::exception& e);

  std::shared_ptr<AppointmentRepository> m_repository;
};

// Kept for the whole run, also while no screen watches it.
extern const Provider<AppointmentNotifier> appointmentProvider;

// The kinds of record made from an appointment, each written back into it under
// its key: "linkedInvoiceId", "linkedQuotationId", "linkedRepairId".
enum class AppointmentLink { invoice, quotation, repair };
[[nodiscard]] QString appointmentLinkKey(AppointmentLink link);
// After a new record made from an appointment is saved: starts, without
// waiting, updateAppointment(appointmentId, {<the link's key>: recordId}). A
// failure is only logged ("Failed to link appointment: " and the error); the
// record's save stands. Nothing is sent without both ids.
void linkAppointment(ProviderContainer& container, const QString& appointmentId, AppointmentLink link,
                     const QString& recordId);
// The same, awaited (it never throws): what must follow the link waits for it.
QCoro::Task<> linkAppointmentNow(ProviderContainer& container, QString appointmentId, AppointmentLink link,
                                 QString recordId);
// One appointment's change log, kept until its key is invalidated (or the
// user signs out).
extern const FutureProviderFamily<QList<AppointmentHistoryModel>, QString> appointmentHistoryProvider;
