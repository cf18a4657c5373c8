#pragma once

// One repair job at "/repairs/:id": the place where all work on a job after
// intake starts. RepairDetailScreenState holds the job, its audit log and the
// loading flags and carries out every operation on the job; the screen draws
// it as the progress indicator, the error view with "Retry", "No Repair
// details found" or the wide or narrow layout, and rebuilds on each change.
//
// Every change runs one cycle (runChange): the progress indicator, one call of
// the shared repair list holder, the returned job adopted, a toast, the history
// reloaded without waiting. Of overlapping loads and changes the one started
// last sets the job. After every wait the state checks that the screen is
// still there before it touches anything.

#include "features/customers/data/models/customer_model.h"
#include "features/repairs/data/models/repair_history_model.h"
#include "features/repairs/data/models/repair_model.h"
#include "features/repairs/presentation/utils/repair_detail_rules.h"

#include "core/providers/provider.h"
#include "core/utils/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppRouter;
class AsyncView;
class CustomAppBar;
class RepairDetailScreen;
class RepairDetailView;
struct RepairDetailOperations;

class RepairDetailScreenState {
 public:
  RepairDetailScreenState(RepairDetailScreen& screen, ProviderContainer& container, AppRouter& router, QString id,
                          std::optional<RepairModel> initialJob);

  // What the screen shows.
  std::optional<RepairModel> job;
  QList<RepairHistoryModel> history;
  bool isLoading = false;
  bool isHistoryLoading = false;
  std::optional<QString> error;

  [[nodiscard]] const QString& id() const { return m_id; }
  [[nodiscard]] bool canEdit() const;
  [[nodiscard]] bool canEditNotes() const;
  [[nodiscard]] bool canQuote() const;
  [[nodiscard]] bool canInvoice() const;
  [[nodiscard]] QString businessCurrency() const;
  [[nodiscard]] RepairDetail::ShownCurrency shown() const;

  // Opening: the initial job at once and a quiet load, else a load with the
  // indicator; the history alongside.
  void open();

  QCoro::Task<> fetchDetails(bool showLoading = true);
  QCoro::Task<> fetchHistory();
  QCoro::Task<> updateStatus(QString status);
  QCoro::Task<> shareRepair();
  QCoro::Task<> printPdf();
  QCoro::Task<> showDeactivateConfirmDialog();
  QCoro::Task<> editJob();
  void convertToInvoice();
  void convertToQuotation();
  QCoro::Task<> showOutsourceDialog();
  void openCustomer(const QString& customerId, const std::optional<CustomerModel>& customer);
  void openInvoice();

  // Device edits.
  QCoro::Task<> addNewRepairItem();
  QCoro::Task<> openEditRepairItemDialog(int index);
  QCoro::Task<> deleteRepairItem(int index);
  // The job's parts with the part the card changed (shown price) put in.
  QCoro::Task<> onUsedItemChanged(RepairUsedItemModel shownPart);
  QCoro::Task<> updateUsedItems(QList<RepairUsedItemModel> parts);
  QCoro::Task<> updateItemStatus(RepairItemModel device, QString status);
  QCoro::Task<> updateItemNotes(RepairItemModel device, QString diagnosticNotes, QString resolutionNotes);
  // Sends the device to a partner, or receives it back when it is with one.
  QCoro::Task<> outsourceItem(RepairItemModel device);
  QCoro::Task<> markNonRepairable(RepairItemModel device);
  // Dispatches devices of the job, starting from this one.
  QCoro::Task<> transferItem(RepairItemModel device);
  // The device's chain of custody; a record received there updates the job.
  QCoro::Task<> viewTransferHistory(RepairItemModel device);

  // Notes.
  QCoro::Task<> updateNotes(QString text);
  QCoro::Task<> updateInternalNotes(QString text);

  // Money.
  QCoro::Task<> showRecordPaymentDialog();
  QCoro::Task<> showRefundPaymentDialog();
  QCoro::Task<> showUpdateDownpaymentDialog();
  QCoro::Task<> refundInspectionCharge();

  // The change cycle. `start` makes the call; `success` the toast of the
  // returned job; a failure's toast is `failurePrefix` and its text (with
  // "ApiException:" removed when `stripApi`).
  QCoro::Task<bool> runChange(std::function<QCoro::Task<RepairModel>()> start,
                              std::function<QString(const RepairModel&)> success, QString failurePrefix, bool stripApi);

  // runChange over a PUT of the fields on the job.
  QCoro::Task<bool> runUpdate(OrderedJson body, std::function<QString(const RepairModel&)> success,
                              QString failurePrefix, bool stripApi);

  // The operations the views get; those of the "repairs" permission only with it.
  [[nodiscard]] RepairDetailOperations operations();
  bool moreActionsOpen = true;

 private:
  void changed();
  void adopt(int ticket, const RepairModel& job);
  // A device dialog's request done: the returned job, the toast, the history.
  // Waits for the call; the dialog that made it sees its failure.
  QCoro::Task<> adoptWhenDone(QPointer<QWidget> alive, QCoro::Task<RepairModel> call, QString toast);
  // The same without a toast (the custody sheet shows its own notice).
  QCoro::Task<> adoptReceipt(QPointer<QWidget> alive, QCoro::Task<RepairModel> call);

  RepairDetailScreen& m_screen;
  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_id;
  int m_busy = 0;
  int m_ticket = 0;
  int m_appliedTicket = 0;
};

class RepairDetailScreen : public QWidget {
 public:
  static constexpr int kWideFrom = 960;

  RepairDetailScreen(ProviderContainer& container, AppRouter& router, QString id, std::optional<RepairModel> initialJob,
                     QWidget* parent = nullptr);
  ~RepairDetailScreen() override;

  [[nodiscard]] RepairDetailScreenState& state() { return *m_state; }
  // "loading", "error", "empty" or "content".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] QString title() const;
  [[nodiscard]] AsyncView* body() const { return m_body; }
  [[nodiscard]] RepairDetailView* view() const { return m_view; }
  [[nodiscard]] bool isDark() const { return m_dark; }

  // Draws the state again: the body, the title, the layout.
  void render();
  // Only the history and its flag changed.
  void renderHistory();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildView();

  ProviderContainer& m_container;
  bool m_dark = false;
  std::unique_ptr<RepairDetailScreenState> m_state;
  CustomAppBar* m_appBar = nullptr;
  AsyncView* m_body = nullptr;
  RepairDetailView* m_view = nullptr;
  bool m_viewStale = true;
  Subscription m_business;
  Subscription m_session;
};
