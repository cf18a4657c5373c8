/*
 * Shows one repair job and carries out the actions on it. The state object holds the job, its
 * history and the loading and error flags, and calls back into the screen, which turns them into a
 * title and a loading, error, empty or content page. Changes such as status, payments and notes
 * run through runChange(), with runUpdate() as its form for JSON bodies; actions confirmed inside
 * their own dialog use adoptWhenDone(). Answers carry a rising ticket number, so a late one cannot
 * replace a newer job. The screen owns the state object, so code that uses members after an await
 * first checks that the screen is alive.
 */
#include "features/repairs/presentation/screens/repair_detail_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/repairs/presentation/providers/repair_provider.h"
#include "features/repairs/presentation/utils/repair_slip_print.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/repair_item_dialog.h"
#include "features/repairs/presentation/widgets/repair_detail_screen/item_outsource_dialogs.h"
#include "features/repairs/presentation/widgets/repair_detail_screen/item_transfer_history_sheet.h"
#include "features/repairs/presentation/widgets/repair_detail_screen/item_transfer_sheet.h"
#include "features/repairs/presentation/widgets/repair_detail_screen/repair_conversion_helper.h"
#include "features/repairs/presentation/widgets/repair_detail_screen/repair_detail_views.h"
#include "features/repairs/presentation/widgets/repair_detail_screen/repair_notes_cards.h"
#include "features/repairs/presentation/widgets/repair_detail_screen/repair_payment_dialogs.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/question_dialog.h"
#include "session/providers/feature_gates.h"
#include "shared/widgets/share_calls.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabBar>
#include <QVBoxLayout>

#include <any>

namespace D = RepairDetail;

namespace {

// The caller chooses per action whether the API prefix is cut from the message; without stripApi
// the text is passed on untouched and untrimmed.
QString repairDetailFailure(const std::exception& e, bool stripApi) {
  const QString text = ErrorText::of(e);
  return stripApi ? ErrorText::withoutApiPrefix(text).trimmed() : text;
}

QString repairDetailQuoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

}  // namespace

// ---- state ----

RepairDetailScreenState::RepairDetailScreenState(RepairDetailScreen& screen, ProviderContainer& container,
                                                 AppRouter& router, QString id, std::optional<RepairModel> initialJob)
    : job(std::move(initialJob)), m_screen(screen), m_container(container), m_router(router), m_id(std::move(id)) {}

// The gates are read at each call and not stored, so the next buildView() picks up a change of
// rights.
bool RepairDetailScreenState::canEdit() const { return m_container.read(featureProvider(QStringLiteral("repairs"))); }
bool RepairDetailScreenState::canEditNotes() const {
  return m_container.read(featureProvider(QStringLiteral("editRepairNotes")));
}
// Both the business module and the feature must be on; either one being off withholds the action.
bool RepairDetailScreenState::canQuote() const {
  return m_container.read(businessModuleProvider(QStringLiteral("module_quotations"))) &&
         m_container.read(featureProvider(QStringLiteral("quotations")));
}
bool RepairDetailScreenState::canInvoice() const {
  return m_container.read(businessModuleProvider(QStringLiteral("module_invoices"))) &&
         m_container.read(featureProvider(QStringLiteral("invoices")));
}

QString RepairDetailScreenState::businessCurrency() const {
  return m_container.read(businessProvider).state().currencyCode();
}

// Works out the currency the amounts are displayed in, from the job and the business currency,
// which stays unset while no business is loaded. onUsedItemChanged() uses the same rate to convert
// an edited part back.
D::ShownCurrency RepairDetailScreenState::shown() const {
  const std::optional<BusinessModel>& b = m_container.read(businessProvider).state().business;
  std::optional<QString> code;
  if (b) code = b->currency;
  return job ? D::displayOf(*job, code) : D::ShownCurrency{};
}

void RepairDetailScreenState::changed() { m_screen.render(); }

// Takes a returned job unless a newer one is in place. Say a reload starts with ticket 4 and a
// status change with 5: if 5 answers first, the applied ticket is 5 and the later answer 4 is
// dropped. If 4 answers first, both are taken in turn.
void RepairDetailScreenState::adopt(int ticket, const RepairModel& returned) {
  // The request started last sets the job; an older answer arriving later is dropped.
  if (ticket < m_appliedTicket) return;
  m_appliedTicket = ticket;
  job = returned;
  // render() looks at the error before the job, so a leftover error would hide the job just
  // received.
  error.reset();
}

// A job handed over by the caller is shown at once and renewed quietly; without one the loading
// page is shown. The history is fetched in either case.
void RepairDetailScreenState::open() {
  runDetached(fetchDetails(!job.has_value()), "RepairDetail.open");
  runDetached(fetchHistory(), "RepairDetail.history");
}

// Reads the job again. With showLoading the page is replaced by the indicator meanwhile; without
// it the current content stays until the answer arrives.
QCoro::Task<> RepairDetailScreenState::fetchDetails(bool showLoading) {
  const QPointer<QWidget> alive(&m_screen);
  // Taken when the request starts, before any wait, so tickets rank requests by their start and
  // not by their answers.
  const int ticket = ++m_ticket;
  if (showLoading) {
    // A counter rather than a flag, because loads and changes can overlap and the first to finish
    // must not hide the indicator of the others.
    ++m_busy;
    isLoading = true;
    error.reset();
    changed();
  }
  std::shared_ptr<RepairNotifier> repairs = m_container.readShared(repairProvider);
  std::optional<RepairModel> loaded;
  std::optional<QString> failure;
  try {
    QCoro::Task<RepairModel> load = repairs->getRepairDetail(m_id);
    loaded = co_await std::move(load);
  } catch (const std::exception& e) {
    // Only the text is kept here; storing it in the state waits until the screen is known to be
    // alive.
    failure = ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed();
  }
  if (!alive) co_return;
  if (loaded) {
    adopt(ticket, *loaded);
  } else if (ticket >= m_appliedTicket) {
    // A failure is shown only if no newer answer has been adopted since this request started. A
    // quiet reload that fails also ends on the error page, since render() puts the error before
    // the job.
    error = failure;
  }
  // With two requests running, m_busy goes from 2 to 1 and the indicator stays; the second one
  // takes it to 0 and the content returns.
  if (showLoading) isLoading = --m_busy > 0;
  changed();
}

// Reloads the history on its own, redrawing just that part of the view through renderHistory(), so
// that a history load does not rebuild the page.
QCoro::Task<> RepairDetailScreenState::fetchHistory() {
  const QPointer<QWidget> alive(&m_screen);
  isHistoryLoading = true;
  m_screen.renderHistory();
  std::shared_ptr<RepairNotifier> repairs = m_container.readShared(repairProvider);
  try {
    QCoro::Task<QList<RepairHistoryModel>> load = repairs->getRepairHistory(m_id);
    QList<RepairHistoryModel> entries = co_await std::move(load);
    if (!alive) co_return;
    history = std::move(entries);
  } catch (const std::exception&) {
    // A failed load is not reported: the entries already held stay in place and the loading mark
    // is cleared below.
    if (!alive) co_return;
  }
  isHistoryLoading = false;
  m_screen.renderHistory();
}

// The common path of a change to the job: start begins the request, success words the toast from
// the returned job, and failurePrefix leads the error text. The page shows the indicator
// meanwhile. The result is true when the server accepted the change, even if its reply could not
// be read.
QCoro::Task<bool> RepairDetailScreenState::runChange(std::function<QCoro::Task<RepairModel>()> start,
                                                     std::function<QString(const RepairModel&)> success,
                                                     QString failurePrefix, bool stripApi) {
  const QPointer<QWidget> alive(&m_screen);
  const int ticket = ++m_ticket;
  ++m_busy;
  isLoading = true;
  changed();
  std::optional<RepairModel> returned;
  bool unread = false;
  std::optional<QString> failure;
  try {
    // Started inside the try, so that a failure while making the call is reported like one during
    // the wait.
    QCoro::Task<RepairModel> call = start();
    returned = co_await std::move(call);
  } catch (const RepairReplyUnread&) {
    // Handled apart from other failures, because the change did go through and must not be
    // reported as failed.
    unread = true;
  } catch (const std::exception& e) {
    failure = repairDetailFailure(e, stripApi);
  }
  if (!alive) co_return false;
  // Lowered before the branches, so that the changed() at the end can bring the content back.
  isLoading = --m_busy > 0;
  if (returned) {
    adopt(ticket, *returned);
    AppToast::showSuccess(success(*returned));
    // The history is read separately from the job, so it is asked for again after a change.
    runDetached(fetchHistory(), "RepairDetail.history");
  } else if (unread) {
    // Accepted, but the reply names no job: done, and the job read again.
    AppToast::showSuccess(success(job.value_or(RepairModel())));
    // This quiet reload draws a ticket of its own, higher than the change's, and so its answer
    // replaces the job still held from before.
    runDetached(fetchDetails(false), "RepairDetail.reload");
    runDetached(fetchHistory(), "RepairDetail.history");
  } else {
    // The state's error is left alone, so a failed change shows a toast over the old job and not
    // the error page.
    AppToast::showError(failurePrefix + failure.value_or(QString()));
  }
  changed();
  co_return returned.has_value() || unread;
}

QCoro::Task<> RepairDetailScreenState::updateStatus(QString status) {
  if (!job) co_return;
  std::shared_ptr<RepairNotifier> repairs = m_container.readShared(repairProvider);
  // The id is copied because the lambda runs inside runChange(), and job may be replaced by
  // another answer in the meantime.
  const QString id = job->id;
  QCoro::Task<bool> run =
      runChange([repairs, id, status] { return repairs->updateStatus(id, status); },
                [status](const RepairModel&) { return QStringLiteral("Status updated to: ") + status.toUpper(); },
                QStringLiteral("Failed to update status: "), false);
  co_await std::move(run);
}

// Fetches a link for the job and opens the share sheet with a message that names the business, so
// it needs both a job and a loaded business. The job itself does not change, which is why this
// runs outside runChange() and takes no ticket.
QCoro::Task<> RepairDetailScreenState::shareRepair() {
  const QPointer<QWidget> alive(&m_screen);
  // Copied, because the provider's state may change while the link is fetched.
  const std::optional<BusinessModel> business = m_container.read(businessProvider).state().business;
  if (!job || !business) co_return;
  const RepairModel shared = *job;
  // Counted as busy until the share sheet has answered too, not just while the link is requested.
  ++m_busy;
  isLoading = true;
  changed();
  const SharingApi::Anchor anchor = ShareCalls::anchorOf(&m_screen);
  try {
    std::shared_ptr<RepairRepository> repository = m_container.readShared(repairRepositoryProvider);
    QCoro::Task<QString> request = repository->shareRepair(shared.id);
    const QString link = co_await std::move(request);
    if (!alive) co_return;
    SharingApi* api = ShareCalls::sharing(m_container);
    QCoro::Task<SharingApi::Result> share =
        ShareCalls::shareText(api, D::shareMessage(shared, business->businessName, link), QString(), anchor);
    const SharingApi::Result result = co_await std::move(share);
    if (!alive) co_return;
    ShareCalls::reportShare(result);
  } catch (const std::exception& e) {
    if (!alive) co_return;
    AppToast::showError(QStringLiteral("Failed to share: ") + ErrorText::of(e));
  }
  // Reached after a share and after a caught failure alike, so the count raised above is matched
  // in both.
  isLoading = --m_busy > 0;
  changed();
}

QCoro::Task<> RepairDetailScreenState::printPdf() {
  if (!job) co_return;
  QCoro::Task<> print = RepairSlipPrint::print(&m_screen, m_container, *job);
  co_await std::move(print);
}

// Asks first, then deactivates and leaves the page. The request returns no job, so runChange()
// cannot be used and the busy count is kept by hand.
QCoro::Task<> RepairDetailScreenState::showDeactivateConfirmDialog() {
  const QPointer<QWidget> alive(&m_screen);
  if (!job) co_return;
  const ColorTokens t = Tokens::of(&m_screen);
  YesNoQuestion q;
  q.title = QStringLiteral("Deactivate Repair Job");
  q.titleColor = t.danger;
  q.text = QStringLiteral("Are you sure you want to deactivate repair job ") +
           (job->repairNumber.isEmpty() ? QStringLiteral("N/A") : job->repairNumber) +
           QStringLiteral("? This will hide it from active repairs list.");
  q.confirm = QStringLiteral("Deactivate");
  q.confirmColor = t.danger;
  q.objectName = QStringLiteral("repairDeactivateDialog");
  QCoro::Task<bool> ask = QuestionDialog::ask(&m_screen, q, m_screen.isDark());
  const bool yes = co_await std::move(ask);
  // The screen may have closed while the question was open, and a declined question ends here too.
  if (!alive || !yes || !job) co_return;
  ++m_busy;
  isLoading = true;
  changed();
  std::shared_ptr<RepairNotifier> repairs = m_container.readShared(repairProvider);
  try {
    QCoro::Task<> gone = repairs->deactivateRepair(job->id);
    co_await std::move(gone);
    if (!alive) co_return;
    AppToast::showSuccess(QStringLiteral("Repair job deactivated successfully"));
    // The count is lowered without a redraw, since the page is about to be left.
    isLoading = --m_busy > 0;
    // The true tells the opener that something changed. If pop() reports that it did not leave the
    // page, the repair list is opened instead.
    if (!m_router.pop(std::any(true))) m_router.go(QStringLiteral("/repairs"));
    co_return;
  } catch (const std::exception& e) {
    if (!alive) co_return;
    AppToast::showError(QStringLiteral("Deactivation failed: ") + ErrorText::of(e));
  }
  isLoading = --m_busy > 0;
  changed();
}

// Opens the intake screen on a copy of the job. That screen answers true from its closing button
// alone, so backing out reloads nothing.
QCoro::Task<> RepairDetailScreenState::editJob() {
  const QPointer<QWidget> alive(&m_screen);
  if (!job) co_return;
  QCoro::Task<std::any> page = m_router.push(QStringLiteral("/repairs/create"), std::any(*job));
  const std::any answer = co_await std::move(page);
  if (!alive) co_return;
  // The pointer form of any_cast gives null for an empty answer or another type, where the value
  // form would throw.
  const bool* saved = std::any_cast<bool>(&answer);
  if (!saved || !*saved) co_return;
  runDetached(fetchDetails(true), "RepairDetail.afterEdit");
  runDetached(fetchHistory(), "RepairDetail.history");
}

void RepairDetailScreenState::convertToInvoice() {
  if (job) RepairConversionHelper::convertToInvoice(m_router, *job);
}

void RepairDetailScreenState::convertToQuotation() {
  if (job) RepairConversionHelper::convertToQuotation(m_router, *job);
}

QCoro::Task<> RepairDetailScreenState::showOutsourceDialog() {
  const QPointer<QWidget> alive(&m_screen);
  if (!job) co_return;
  QCoro::Task<std::any> page =
      m_router.push(QStringLiteral("/repairs/") + job->id + QStringLiteral("/outsource-settings"), std::any(*job));
  const std::any answer = co_await std::move(page);
  if (!alive) co_return;
  if (const auto* returned = std::any_cast<RepairModel>(&answer)) {
    // A page that hands back a job has the newest state, so it gets a fresh ticket; requests
    // started earlier can no longer overwrite it.
    adopt(++m_ticket, *returned);
    changed();
    runDetached(fetchHistory(), "RepairDetail.history");
  }
}

void RepairDetailScreenState::openCustomer(const QString& customerId, const std::optional<CustomerModel>& customer) {
  if (customerId.isEmpty()) return;
  std::any extra;
  if (customer) extra = *customer;
  // The lambda is a coroutine without captures, and what it needs comes in as parameters.
  // Parameters are kept in the coroutine frame, while captures would go with the temporary lambda
  // at the end of this statement, before the pushed page returns.
  runDetached(
      [](AppRouter* router, QString path, std::any e) -> QCoro::Task<> {
        QCoro::Task<std::any> page = router->push(std::move(path), std::move(e));
        co_await std::move(page);
      }(&m_router, QStringLiteral("/customers/") + customerId, std::move(extra)),
      "RepairDetail.customer");
}

void RepairDetailScreenState::openInvoice() {
  // A job that has not been invoiced has no page to open.
  if (!job || !job->invoiceId || job->invoiceId->isEmpty()) return;
  // Router and path are parameters rather than captures for the same reason as in openCustomer().
  runDetached(
      [](AppRouter* router, QString path) -> QCoro::Task<> {
        QCoro::Task<std::any> page = router->push(std::move(path));
        co_await std::move(page);
      }(&m_router, QStringLiteral("/invoices/") + *job->invoiceId),
      "RepairDetail.invoice");
}

// ---- device edits ----

namespace {

// Adding, editing or removing a device can touch its parts as well, so both lists are sent
// together in full. Sending one without the other could leave parts that belong to no device.
OrderedJson repairDetailListsBody(const D::DeviceLists& lists) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("items"), D::itemsJson(lists.items));
  body.insert(QStringLiteral("usedItems"), D::usedItemsJson(lists.usedItems));
  return body;
}

}  // namespace

QCoro::Task<> RepairDetailScreenState::addNewRepairItem() {
  const QPointer<QWidget> alive(&m_screen);
  if (!job) co_return;
  QCoro::Task<std::optional<RepairItemDialogResult>> dialog =
      RepairItemDialog::show(&m_screen, m_container, businessCurrency(), m_screen.isDark());
  const std::optional<RepairItemDialogResult> result = co_await std::move(dialog);
  if (!alive || !result || !job) co_return;
  // The new device is added to the job as it is now, not as it was when the dialog opened, so an
  // answer adopted meanwhile is kept.
  const OrderedJson body = repairDetailListsBody(D::withDeviceAdded(*job, result->item, result->usedParts));
  const QString name = result->item.itemName;
  QCoro::Task<bool> run = runUpdate(
      body,
      [name](const RepairModel&) {
        return QStringLiteral("Repair item ") + repairDetailQuoted(name) + QStringLiteral(" added successfully");
      },
      QStringLiteral("Failed to add repair item: "), true);
  co_await std::move(run);
}

QCoro::Task<> RepairDetailScreenState::openEditRepairItemDialog(int index) {
  const QPointer<QWidget> alive(&m_screen);
  if (!job || index < 0 || index >= job->items.size()) co_return;
  // A copy, because the job's list may be replaced while the dialog is open.
  const RepairItemModel device = job->items.at(index);
  QCoro::Task<std::optional<RepairItemDialogResult>> dialog = RepairItemDialog::show(
      &m_screen, m_container, businessCurrency(), m_screen.isDark(), device, D::partsForDialog(*job, index));
  const std::optional<RepairItemDialogResult> result = co_await std::move(dialog);
  // The job may have shrunk while the dialog was open. With index 2 and 3 devices the dialog
  // opens, but if 2 devices are left afterwards, 2 >= 2 holds and nothing is sent.
  if (!alive || !result || !job || index >= job->items.size()) co_return;
  const OrderedJson body = repairDetailListsBody(D::withDeviceEdited(*job, index, result->item, result->usedParts));
  const QString name = result->item.itemName;
  QCoro::Task<bool> run = runUpdate(
      body,
      [name](const RepairModel&) {
        return QStringLiteral("Repair item ") + repairDetailQuoted(name) + QStringLiteral(" updated successfully");
      },
      QStringLiteral("Failed to update repair item: "), true);
  co_await std::move(run);
}

// Removes a device together with its parts after a question. An index outside the list is ignored.
QCoro::Task<> RepairDetailScreenState::deleteRepairItem(int index) {
  const QPointer<QWidget> alive(&m_screen);
  if (!job || index < 0 || index >= job->items.size()) co_return;
  // The last device cannot be removed, and the user is told so before any question is asked.
  if (job->items.size() == 1) {
    AppToast::showError(QStringLiteral("A repair note must have at least one item."));
    co_return;
  }
  // Copied for the question and for the success toast, which is worded when the device is no
  // longer in the job.
  const QString name = job->items.at(index).itemName;
  const ColorTokens t = Tokens::of(&m_screen);
  YesNoQuestion q;
  q.title = QStringLiteral("Delete Repair Item");
  q.text = QStringLiteral("Are you sure you want to remove ") + repairDetailQuoted(name) +
           QStringLiteral(" from this repair note?\nAssociated parts and materials will also be removed.");
  q.confirm = QStringLiteral("Delete");
  q.confirmColor = t.danger;
  q.objectName = QStringLiteral("repairDeleteItemDialog");
  QCoro::Task<bool> ask = QuestionDialog::ask(&m_screen, q, m_screen.isDark());
  const bool yes = co_await std::move(ask);
  if (!alive || !yes || !job || index >= job->items.size()) co_return;
  const OrderedJson body = repairDetailListsBody(D::withDeviceRemoved(*job, index));
  QCoro::Task<bool> run = runUpdate(
      body,
      [name](const RepairModel&) {
        return QStringLiteral("Repair item ") + repairDetailQuoted(name) + QStringLiteral(" removed successfully");
      },
      QStringLiteral("Failed to delete item: "), true);
  co_await std::move(run);
}

QCoro::Task<> RepairDetailScreenState::onUsedItemChanged(RepairUsedItemModel shownPart) {
  if (!job) co_return;
  // The view hands the part over in the displayed currency, while the job keeps its own. It must
  // be converted back before it joins the stored list, or amounts in two currencies would be
  // mixed.
  const RepairUsedItemModel part = D::partInJobCurrency(shownPart, shown().rate);
  QCoro::Task<> run = updateUsedItems(D::withChangedPart(job->usedItems, part));
  co_await std::move(run);
}

// Sends the complete parts list, not just the part that changed, so the caller must pass all parts
// that are to remain.
QCoro::Task<> RepairDetailScreenState::updateUsedItems(QList<RepairUsedItemModel> parts) {
  if (!job) co_return;
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("usedItems"), D::usedItemsJson(parts));
  QCoro::Task<bool> run = runUpdate(
      body, [](const RepairModel&) { return QStringLiteral("Parts & materials updated successfully"); },
      QStringLiteral("Failed to update parts: "), true);
  co_await std::move(run);
}

QCoro::Task<> RepairDetailScreenState::updateItemStatus(RepairItemModel device, QString status) {
  // A device without an id has no path of its own: nothing is sent.
  if (!job || !device.id || device.id->isEmpty()) co_return;
  // The device status has a call of its own, so this goes to runChange() directly and not through
  // runUpdate().
  std::shared_ptr<RepairNotifier> repairs = m_container.readShared(repairProvider);
  const QString id = job->id;
  const QString itemId = *device.id;
  QCoro::Task<bool> run =
      runChange([repairs, id, itemId, status] { return repairs->updateItemStatus(id, itemId, status); },
                [status](const RepairModel&) { return QStringLiteral("Item status updated to ") + status.toUpper(); },
                QStringLiteral("Failed to update item status: "), true);
  co_await std::move(run);
}

// The device is found by its id and not by its position, and the whole item list goes into the
// body with the new notes in place.
QCoro::Task<> RepairDetailScreenState::updateItemNotes(RepairItemModel device, QString diagnosticNotes,
                                                       QString resolutionNotes) {
  if (!job) co_return;
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("items"),
              D::itemsJson(D::withDeviceNotes(*job, device.id.value_or(QString()), diagnosticNotes, resolutionNotes)));
  QCoro::Task<bool> run = runUpdate(
      body, [](const RepairModel&) { return QStringLiteral("Item notes updated successfully"); },
      QStringLiteral("Failed to update notes: "), true);
  co_await std::move(run);
}

// Finishes an action started from a dialog. A failure is not caught here but passes to the dialog
// that awaits this task. The busy count is left alone, so the page behind the dialog is not
// swapped for the indicator.
QCoro::Task<> RepairDetailScreenState::adoptWhenDone(QPointer<QWidget> alive, QCoro::Task<RepairModel> call,
                                                     QString toast) {
  const RepairModel returned = co_await std::move(call);
  // A closed screen takes nothing (the shared list has the job already).
  if (!alive) co_return;
  // Unlike in runChange(), the ticket is drawn when the answer arrives. If m_ticket stands at 6
  // the job is adopted as 7, and a reload still running with ticket 6 is dropped when it answers.
  adopt(++m_ticket, returned);
  AppToast::showSuccess(toast);
  changed();
  runDetached(fetchHistory(), "RepairDetail.history");
}

namespace {

// The device actions below build their requests from the device's id, so a missing and an empty id
// both rule them out.
bool repairDetailHasId(const RepairItemModel& device) { return device.id && !device.id->isEmpty(); }

}  // namespace

QCoro::Task<> RepairDetailScreenState::outsourceItem(RepairItemModel device) {
  // A device without an id has no path of its own: nothing is offered.
  if (!job || !repairDetailHasId(device)) co_return;
  const QPointer<QWidget> alive(&m_screen);
  std::shared_ptr<RepairNotifier> repairs = m_container.readShared(repairProvider);
  const QString id = job->id;
  const QString itemId = *device.id;
  const QString code =
      job->foreignCurrency && !job->foreignCurrency->isEmpty() ? *job->foreignCurrency : QStringLiteral("LKR");
  // The actions are no coroutines themselves: what they start keeps its own
  // copies, also when the dialog is closed while the request runs.
  ItemOutsourceDialog::OnOutsource send = [this, alive, repairs, id, itemId](RepairOutsourcing o) {
    // The toast is worded before the next line moves the entry away; the other way round the
    // vendor's name could be gone.
    const QString toast = QStringLiteral("Item outsourced to ") + o.vendorName;
    return adoptWhenDone(alive, repairs->outsourceItem(id, itemId, std::move(o)), toast);
  };
  // Resolving names the outsourcing record itself, so neither the job's nor the device's id is
  // needed.
  ItemOutsourceDialog::OnResolve resolve = [this, alive, repairs](QString outsourceId, RepairOutsourceResolution r) {
    return adoptWhenDone(alive, repairs->resolveOutsourceItem(std::move(outsourceId), std::move(r)),
                         QStringLiteral("Outsourced item resolved successfully"));
  };
  QCoro::Task<> dialog =
      ItemOutsourceDialog::show(&m_screen, m_container, device, code, m_screen.isDark(), send, resolve);
  co_await std::move(dialog);
}

// Uses the same call as a status change, with a fixed status and the reason typed in the dialog,
// and adopts the returned job.
QCoro::Task<> RepairDetailScreenState::markNonRepairable(RepairItemModel device) {
  if (!job || !repairDetailHasId(device)) co_return;
  const QPointer<QWidget> alive(&m_screen);
  std::shared_ptr<RepairNotifier> repairs = m_container.readShared(repairProvider);
  const QString id = job->id;
  const QString itemId = *device.id;
  NonRepairableDialog::OnSubmit submit = [this, alive, repairs, id, itemId](QString reason) {
    return adoptWhenDone(
        alive, repairs->updateItemStatus(id, itemId, QStringLiteral("non_repairable"), true, std::move(reason)),
        QStringLiteral("Item marked as Non-Repairable (RWR)"));
  };
  QCoro::Task<> dialog = NonRepairableDialog::show(&m_screen, device, m_screen.isDark(), submit);
  co_await std::move(dialog);
}

// The sheet gets the whole job and the id of the device it was opened from. Its answer holds a
// list of transfers, so one dispatch can cover several devices.
QCoro::Task<> RepairDetailScreenState::transferItem(RepairItemModel device) {
  if (!job || !repairDetailHasId(device)) co_return;
  const QPointer<QWidget> alive(&m_screen);
  std::shared_ptr<RepairNotifier> repairs = m_container.readShared(repairProvider);
  const QString id = job->id;
  ItemTransferSheet::OnSubmit submit = [this, alive, repairs, id](RepairDispatch d) {
    return adoptWhenDone(alive, repairs->transferItems(id, d.itemTransfers, d.courier),
                         QStringLiteral("Items dispatched successfully"));
  };
  QCoro::Task<> sheet = ItemTransferSheet::show(&m_screen, m_container, *job, device.id, m_screen.isDark(), submit);
  co_await std::move(sheet);
}

QCoro::Task<> RepairDetailScreenState::viewTransferHistory(RepairItemModel device) {
  if (!job || !repairDetailHasId(device)) co_return;
  const QPointer<QWidget> alive(&m_screen);
  std::shared_ptr<RepairNotifier> repairs = m_container.readShared(repairProvider);
  // Loading only reads, so it captures the notifier and not this; it does not depend on the screen
  // being open.
  ItemTransferHistorySheet::LoadAction load = [repairs](QString jobId, QString deviceId) {
    return repairs->getItemTransfers(std::move(jobId), std::move(deviceId));
  };
  // Receiving returns the changed job, so this action goes through adoptReceipt() and needs the
  // liveness pointer.
  ItemTransferHistorySheet::ReceiveAction receive = [this, alive, repairs](QString transferId,
                                                                           std::optional<QString> notes) {
    return adoptReceipt(alive, repairs->receiveTransfer(std::move(transferId), std::move(notes)));
  };
  QCoro::Task<> sheet = ItemTransferHistorySheet::show(&m_screen, device, job->id, m_screen.isDark(), std::move(load),
                                                       std::move(receive));
  co_await std::move(sheet);
}

// Does what adoptWhenDone() does, but without a toast. A failed receipt is likewise passed on to
// the sheet.
QCoro::Task<> RepairDetailScreenState::adoptReceipt(QPointer<QWidget> alive, QCoro::Task<RepairModel> call) {
  const RepairModel returned = co_await std::move(call);
  // The sheet reports the receipt itself; a closed screen takes nothing.
  if (!alive) co_return;
  adopt(++m_ticket, returned);
  changed();
  runDetached(fetchHistory(), "RepairDetail.history");
}

// ---- notes ----

QCoro::Task<> RepairDetailScreenState::updateNotes(QString text) {
  // The body holds the notes alone. An empty text is sent as well, so clearing the field is saved
  // like any other edit.
  if (!job) co_return;
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("notes"), text);
  QCoro::Task<bool> run = runUpdate(
      body, [](const RepairModel&) { return QStringLiteral("Remarks / Special notes updated successfully"); },
      QStringLiteral("Failed to update notes: "), false);
  co_await std::move(run);
}

// Works like updateNotes() but under a key of its own, so the two texts are saved independently.
QCoro::Task<> RepairDetailScreenState::updateInternalNotes(QString text) {
  if (!job) co_return;
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("internalNotes"), text);
  QCoro::Task<bool> run = runUpdate(
      body, [](const RepairModel&) { return QStringLiteral("Internal notes updated successfully"); },
      QStringLiteral("Failed to update internal notes: "), false);
  co_await std::move(run);
}

// ---- money ----
//
// The job keeps its money in the business currency, also when it is billed in
// another one: the dialogs label, fill in, limit and report in that currency.

QCoro::Task<> RepairDetailScreenState::showRecordPaymentDialog() {
  const QPointer<QWidget> alive(&m_screen);
  if (!job) co_return;
  // Read once before the dialog opens, so the dialog and the success toast name the same currency
  // even if the business changes in between.
  const QString code = businessCurrency();
  QCoro::Task<std::optional<RepairCollectionEntry>> dialog = RepairPaymentDialogs::showRecordPaymentDialog(
      &m_screen, m_container, code, m_screen.isDark(), job->balanceAmount);
  const std::optional<RepairCollectionEntry> entry = co_await std::move(dialog);
  // Cancelling gives no entry, and nothing is sent.
  if (!alive || !entry || !job) co_return;
  const RepairPayment payment =
      D::collection(entry->amount, entry->method, entry->at, entry->cashSource, entry->bankAccountId);
  std::shared_ptr<RepairNotifier> repairs = m_container.readShared(repairProvider);
  const QString id = job->id;
  // Copied out for the toast, which shows the amount entered rather than a figure from the
  // returned job.
  const double amount = entry->amount;
  QCoro::Task<bool> run =
      runChange([repairs, id, payment] { return repairs->recordPayment(id, payment); },
                [amount, code](const RepairModel&) {
                  return QStringLiteral("Recorded payment of ") + CurrencyUtils::format(amount, code);
                },
                QStringLiteral("Payment failed: "), false);
  co_await std::move(run);
}

// Takes a refund against the amount paid so far, which the dialog receives as it stood on opening.
// The entry is then sent through the refund call and not as a negative payment.
QCoro::Task<> RepairDetailScreenState::showRefundPaymentDialog() {
  const QPointer<QWidget> alive(&m_screen);
  if (!job) co_return;
  const QString code = businessCurrency();
  QCoro::Task<std::optional<RepairRefundEntry>> dialog =
      RepairPaymentDialogs::showRefundPaymentDialog(&m_screen, code, m_screen.isDark(), job->paidAmount);
  const std::optional<RepairRefundEntry> entry = co_await std::move(dialog);
  if (!alive || !entry || !job) co_return;
  // Amount, method and date are set; the other fields of the payment keep their defaults.
  RepairPayment refund;
  refund.amount = entry->amount;
  refund.paymentMethod = entry->method;
  refund.paymentDate = entry->at;
  std::shared_ptr<RepairNotifier> repairs = m_container.readShared(repairProvider);
  const QString id = job->id;
  const double amount = entry->amount;
  QCoro::Task<bool> run =
      runChange([repairs, id, refund] { return repairs->refundPayment(id, refund); },
                [amount, code](const RepairModel&) {
                  return QStringLiteral("Processed refund of ") + CurrencyUtils::format(amount, code);
                },
                QStringLiteral("Refund failed: "), false);
  co_await std::move(run);
}

// The down payment is changed as a field of the job through runUpdate(), whereas
// showRecordPaymentDialog() sends a payment of its own.
QCoro::Task<> RepairDetailScreenState::showUpdateDownpaymentDialog() {
  const QPointer<QWidget> alive(&m_screen);
  if (!job) co_return;
  const QString code = businessCurrency();
  QCoro::Task<std::optional<RepairDownpaymentEntry>> dialog = RepairPaymentDialogs::showUpdateDownpaymentDialog(
      &m_screen, code, job->paymentMethod, m_screen.isDark(), job->paidAmount);
  const std::optional<RepairDownpaymentEntry> entry = co_await std::move(dialog);
  if (!alive || !entry || !job) co_return;
  const OrderedJson body = D::downpaymentBody(entry->amount, entry->method);
  const double amount = entry->amount;
  QCoro::Task<bool> run = runUpdate(
      body,
      [amount, code](const RepairModel&) {
        return QStringLiteral("Updated downpayment to ") + CurrencyUtils::format(amount, code);
      },
      QStringLiteral("Failed to update downpayment: "), false);
  co_await std::move(run);
}

// The amount appears in the question, but the request carries the job's id alone, so the sum is
// not sent from here.
QCoro::Task<> RepairDetailScreenState::refundInspectionCharge() {
  const QPointer<QWidget> alive(&m_screen);
  if (!job) co_return;
  const QString code = businessCurrency();
  const ColorTokens t = Tokens::of(&m_screen);
  YesNoQuestion q;
  q.title = QStringLiteral("Refund Inspection Fee");
  q.text = QStringLiteral("Are you sure you want to refund the inspection charge of ") +
           CurrencyUtils::format(job->inspectionCharge, code) +
           QStringLiteral("?\nThis is an administrative override action.");
  q.confirm = QStringLiteral("Refund");
  q.confirmColor = ThemeColors::Palette::Vivid::kRed800;
  q.objectName = QStringLiteral("repairRefundInspectionDialog");
  q.buttonsOnly = true;
  Q_UNUSED(t);
  QCoro::Task<bool> ask = QuestionDialog::ask(&m_screen, q, m_screen.isDark());
  const bool yes = co_await std::move(ask);
  if (!alive || !yes || !job) co_return;
  std::shared_ptr<RepairNotifier> repairs = m_container.readShared(repairProvider);
  const QString id = job->id;
  QCoro::Task<bool> run =
      runChange([repairs, id] { return repairs->refundInspectionCharge(id); },
                [](const RepairModel&) { return QStringLiteral("Inspection fee refunded successfully"); },
                QStringLiteral("Refund failed: "), true);
  co_await std::move(run);
}

// Wraps a JSON body into the request runChange() expects. The body is captured by value, because
// the request is made inside runChange().
QCoro::Task<bool> RepairDetailScreenState::runUpdate(OrderedJson body,
                                                     std::function<QString(const RepairModel&)> success,
                                                     QString failurePrefix, bool stripApi) {
  std::shared_ptr<RepairNotifier> repairs = m_container.readShared(repairProvider);
  // Without a loaded job the id the page was opened with is used.
  const QString id = job ? job->id : m_id;
  QCoro::Task<bool> run = runChange([repairs, id, body] { return repairs->updateRepair(id, body); }, std::move(success),
                                    std::move(failurePrefix), stripApi);
  co_return co_await std::move(run);
}

// Builds the set of callbacks for a new view. Rights are expressed by leaving callbacks unset:
// without canEdit() the function returns early and the editing ones stay empty. It runs again with
// each buildView(), so the set follows the current rights.
RepairDetailOperations RepairDetailScreenState::operations() {
  RepairDetailOperations o;
  // Turns a function that starts a coroutine into a plain callback. A new coroutine is started at
  // each call, and both the function and the task name are captured by value because they outlive
  // this method.
  const auto detached = [this](auto make, const char* name) {
    return [this, make, name] { runDetached(make(this), name); };
  };
  o.onShare = detached([](RepairDetailScreenState* s) { return s->shareRepair(); }, "RepairDetail.share");
  o.onPrint = detached([](RepairDetailScreenState* s) { return s->printPdf(); }, "RepairDetail.print");
  o.onRefreshHistory = detached([](RepairDetailScreenState* s) { return s->fetchHistory(); }, "RepairDetail.history");
  // Both notes callbacks are set whatever canEdit() says; the view is told separately, through
  // canEditNotes, whether they may be edited.
  o.onNotes = [this](QString text) { runDetached(updateNotes(std::move(text)), "RepairDetail.notes"); };
  o.onInternalNotes = [this](QString text) {
    runDetached(updateInternalNotes(std::move(text)), "RepairDetail.internalNotes");
  };
  o.onConvertToInvoice = [this] { convertToInvoice(); };
  o.onConvertToQuotation = [this] { convertToQuotation(); };
  o.onOpenCustomer = [this](QString id, std::optional<CustomerModel> c) { openCustomer(id, c); };
  o.onOpenInvoice = [this] { openInvoice(); };
  // Remembered in the state and handed to the next view, so a rebuild does not fold an opened
  // section.
  o.onMoreActionsToggled = [this](bool open) { moreActionsOpen = open; };
  // The chain of custody is offered to whoever sees the job.
  o.devices.onViewTransferHistory = [this](const RepairItemModel& d) {
    runDetached(viewTransferHistory(d), "RepairDetail.custody");
  };
  // Device status and notes are the device card's own controls, offered
  // whatever the layout; they and every change below need "repairs".
  if (!canEdit()) return o;
  o.onDeactivate =
      detached([](RepairDetailScreenState* s) { return s->showDeactivateConfirmDialog(); }, "RepairDetail.deactivate");
  o.onEdit = detached([](RepairDetailScreenState* s) { return s->editJob(); }, "RepairDetail.edit");
  o.onStatus = [this](QString status) { runDetached(updateStatus(std::move(status)), "RepairDetail.status"); };
  o.onRecordPayment =
      detached([](RepairDetailScreenState* s) { return s->showRecordPaymentDialog(); }, "RepairDetail.pay");
  o.onRefundPayment =
      detached([](RepairDetailScreenState* s) { return s->showRefundPaymentDialog(); }, "RepairDetail.refund");
  o.onDownpayment =
      detached([](RepairDetailScreenState* s) { return s->showUpdateDownpaymentDialog(); }, "RepairDetail.downpayment");
  o.onRefundInspection =
      detached([](RepairDetailScreenState* s) { return s->refundInspectionCharge(); }, "RepairDetail.inspection");
  o.onOutsource =
      detached([](RepairDetailScreenState* s) { return s->showOutsourceDialog(); }, "RepairDetail.outsource");
  o.devices.onAddItem = detached([](RepairDetailScreenState* s) { return s->addNewRepairItem(); }, "RepairDetail.add");
  o.devices.onEditItem = [this](int i) { runDetached(openEditRepairItemDialog(i), "RepairDetail.editItem"); };
  o.devices.onDeleteItem = [this](int i) { runDetached(deleteRepairItem(i), "RepairDetail.deleteItem"); };
  o.devices.onUsedItemChanged = [this](const RepairUsedItemModel& p) {
    runDetached(onUsedItemChanged(p), "RepairDetail.part");
  };
  o.devices.onItemStatusChanged = [this](const RepairItemModel& d, const QString& status) {
    runDetached(updateItemStatus(d, status), "RepairDetail.itemStatus");
  };
  o.devices.onTransferItem = [this](const RepairItemModel& d) {
    runDetached(transferItem(d), "RepairDetail.transfer");
  };
  o.devices.onOutsourceItem = [this](const RepairItemModel& d) {
    runDetached(outsourceItem(d), "RepairDetail.outsourceItem");
  };
  o.devices.onMarkNonRepairable = [this](const RepairItemModel& d) {
    runDetached(markNonRepairable(d), "RepairDetail.nonRepairable");
  };
  o.devices.onItemNotesChanged = [this](const RepairItemModel& d, const QString& diag, const QString& res) {
    runDetached(updateItemNotes(d, diag, res), "RepairDetail.itemNotes");
  };
  return o;
}

// ---- screen ----

RepairDetailScreen::RepairDetailScreen(ProviderContainer& container, AppRouter& router, QString id,
                                       std::optional<RepairModel> initialJob, QWidget* parent)
    : QWidget(parent), m_container(container) {
  setObjectName(QStringLiteral("repairDetailScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  // Must be made before the title is set below, since title() reads the job from it.
  m_state = std::make_unique<RepairDetailScreenState>(*this, container, router, std::move(id), std::move(initialJob));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = title();
  std::vector<AppBarWidgetBuilder> actions;
  actions.push_back([this]() -> QWidget* {
    QPushButton* refresh = PanelParts::iconButton(LineIcon::refresh, QStringLiteral("Refresh"),
                                                  PanelParts::strongText(m_dark), 40, 20, nullptr);
    refresh->setObjectName(QStringLiteral("repairRefresh"));
    refresh->setToolTip(QStringLiteral("Refresh"));
    // A refresh shows the indicator and reloads job and history as two independent requests;
    // either may fail without stopping the other.
    connect(refresh, &QPushButton::clicked, this, [this] {
      runDetached(m_state->fetchDetails(true), "RepairDetail.refresh");
      runDetached(m_state->fetchHistory(), "RepairDetail.history");
    });
    return refresh;
  });
  bar.actions = makeAppBarActions(std::move(actions));
  m_appBar = new CustomAppBar(container, bar, this);
  column->addWidget(m_appBar);

  AsyncView::Options o;
  o.isDark = m_dark;
  o.loadingName = QStringLiteral("Loading repair details");
  // A retry repeats the job request, the one whose failure leads to the error page.
  o.onRetry = [this] { runDetached(m_state->fetchDetails(true), "RepairDetail.retry"); };
  o.errorObjectName = QStringLiteral("repairDetailError");
  o.retryObjectName = QStringLiteral("repairDetailRetry");
  m_body = new AsyncView(o, this);
  // Shown when nothing is loading, no error is set and there is still no job.
  QLabel* empty = PanelParts::label(QStringLiteral("No Repair details found"), AppTextStyles::bodyLarge(m_dark, true),
                                    m_body, Qt::AlignCenter);
  empty->setObjectName(QStringLiteral("repairDetailEmpty"));
  m_body->setEmptyPage(empty);
  column->addWidget(m_body, 1);

  const QPointer<RepairDetailScreen> self(this);
  // The callback holds a weak pointer, so a call after the screen is gone does nothing. A redraw
  // is needed because the currency shown depends on the business.
  m_business = container.listen(businessProvider, [self] {
    if (!self) return;
    // The view is rebuilt by render() in any case; this flag makes the new one start on its first
    // tab.
    self->m_viewStale = true;
    self->render();
  });
  render();
  // Comes last, because the requests it starts call render(), which needs the app bar, the body
  // and the state.
  m_state->open();
}

RepairDetailScreen::~RepairDetailScreen() = default;

QString RepairDetailScreen::shownBody() const { return m_body->stateName(); }

// The fallback covers both a job that is not loaded yet and one whose number is empty.
QString RepairDetailScreen::title() const {
  const auto& job = m_state->job;
  return job && !job->repairNumber.isEmpty() ? job->repairNumber : QStringLiteral("Repair Details");
}

// Maps the state to one page, in a fixed order: loading, then error, then empty, then content. An
// error therefore hides a job that is still held. The title is updated first and so follows the
// job on each of these pages.
void RepairDetailScreen::render() {
  // The present options are read back and only the title is changed, which keeps the refresh
  // action.
  CustomAppBarOptions bar = m_appBar->options();
  bar.title = title();
  m_appBar->setOptions(bar);
  const RepairDetailScreenState& s = *m_state;
  if (s.isLoading) {
    // Everything under the indicator is built afresh when it goes.
    m_viewStale = true;
    m_body->showLoading();
    return;
  }
  if (s.error) {
    // After an error the content is built anew, and the payment tabs start from the first.
    m_viewStale = true;
    m_body->showError(*s.error);
    return;
  }
  if (!s.job) {
    m_body->showEmpty();
    return;
  }
  buildView();
  m_body->showContent();
}

// Changes the history in the existing view, without a rebuild. Before the first view exists there
// is nothing to do, as buildView() takes the history from the state.
void RepairDetailScreen::renderHistory() {
  if (m_view) m_view->setHistory(m_state->history, m_state->isHistoryLoading);
}

// Builds a new view from a snapshot of the state and puts it in place of the old one. The caller
// must have made sure there is a job, as it is dereferenced without a check.
void RepairDetailScreen::buildView() {
  RepairDetailViewInputs in;
  in.job = *m_state->job;
  in.isDark = m_dark;
  in.canEdit = m_state->canEdit();
  in.canEditNotes = m_state->canEditNotes();
  in.canQuote = m_state->canQuote();
  in.canInvoice = m_state->canInvoice();
  in.shown = m_state->shown();
  in.history = m_state->history;
  in.historyLoading = m_state->isHistoryLoading;
  in.moreActionsOpen = m_state->moreActionsOpen;
  in.ops = m_state->operations();
  // The limit itself counts as wide. resizeEvent() has to use the same comparison, or it would ask
  // for rebuilds that change nothing.
  const bool wide = window()->width() >= kWideFrom;
  // A rebuild with the page kept keeps the chosen tab; after the indicator it starts on the first.
  const int tab = !m_viewStale && m_view && m_view->paymentTabs() ? m_view->paymentTabs()->currentTab() : 0;
  RepairDetailView* view = wide ? static_cast<RepairDetailView*>(new RepairDetailDesktopView(in, m_body))
                                : static_cast<RepairDetailView*>(new RepairDetailMobileView(in, m_body));
  // The tab was read from the old view before its replacement. The new layout may have no payment
  // tabs, and then the choice is dropped.
  if (tab > 0 && view->paymentTabs()) view->paymentTabs()->tabBar()->setCurrentIndex(tab);
  m_body->setContentPage(view);
  m_view = view;
  // Cleared here alone, so a mark set while loading or on an error lasts until content is built
  // again.
  m_viewStale = false;
}

// Swaps the layout when the window crosses the limit between narrow and wide; other resizes keep
// the view.
void RepairDetailScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The window's width class decides, whatever the shell around the page takes.
  const bool wide = window()->width() >= kWideFrom;
  // While the indicator, the error or the empty page is up nothing is rebuilt, since buildView()
  // reads the width itself when the content returns.
  if (m_view && m_view->isWide() != wide && m_body->state() == AsyncView::State::content) render();
}
