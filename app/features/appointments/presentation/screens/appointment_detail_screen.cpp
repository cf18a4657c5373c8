/*
 * Shows one appointment and runs the actions on it; the record sits in m_record, from which
 * showRecord() fills the cards while render() picks the body and the header buttons. The
 * constructor builds the cards once, shows a record that was handed over and then starts a read
 * whose answer replaces it. A status change replaces the record too, and outdates reads begun
 * before its answer. Coroutines that need the screen after a wait hold it through a QPointer and
 * test that before touching a member. The history has its own provider, so it is refreshed apart
 * from the record.
 */
#include "features/appointments/presentation/screens/appointment_detail_screen.h"

#include "features/appointments/presentation/providers/appointment_provider.h"
#include "features/appointments/presentation/utils/appointment_share_helper.h"
#include "features/appointments/presentation/widgets/appointment_detail_screen/detail_customer_card.h"
#include "features/appointments/presentation/widgets/appointment_detail_screen/detail_desc_notes_card.h"
#include "features/appointments/presentation/widgets/appointment_detail_screen/detail_header_card.h"
#include "features/appointments/presentation/widgets/appointment_detail_screen/detail_history_section.h"
#include "features/appointments/presentation/widgets/appointment_detail_screen/detail_linked_records.h"
#include "features/appointments/presentation/widgets/appointment_detail_screen/detail_status_actions.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card_columns.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/question_dialog.h"
#include "session/providers/feature_gates.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantMap>

namespace {

// The sheet and the share it leads to; the helper goes once they have ended.
QCoro::Task<> appointmentDetailShare(QPointer<AppointmentShareHelper> helper) {
  // The helper is a child of the screen, so it can be destroyed during this wait; the pointer is
  // then null and nothing is left to delete.
  co_await AppointmentShareHelper::showActionsBottomSheet(helper);
  if (helper) helper->deleteLater();
}

}  // namespace

// The order of the body matters: buildContent() makes the cards that showRecord(), showHistory()
// and render() write to, so it comes before all three. The container and the router are kept by
// reference and must outlive the screen.
AppointmentDetailScreen::AppointmentDetailScreen(ProviderContainer& container, AppRouter& router, QString id,
                                                 std::optional<AppointmentModel> appointment, QWidget* parent)
    : RecordDetailPage(container,
                       {QStringLiteral("appointmentDetailScreen"), QStringLiteral("Loading appointment"),
                        QStringLiteral("Appointment not found"), std::nullopt},
                       parent),
      m_container(container),
      m_router(router),
      m_id(std::move(id)),
      m_record(std::move(appointment)) {
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  setLoad([this]() { return loadDetail(this); });
  // With a record in hand the page does not start as loading and shownBody() answers "record" at
  // once; without one it answers "loading".
  setLoading(!m_record);
  buildContent();
  // The listener only queues showHistory(): the zero timer runs it from the event loop, once the
  // provider's notification has returned, and with the screen as its context it is dropped if the
  // screen goes first.
  m_historyWatch = container.listen(appointmentHistoryProvider(m_id),
                                    [this] { QTimer::singleShot(0, this, [this] { showHistory(); }); });
  // The "delete" feature can change while the page is open; render() reads it anew and sets the
  // header actions again, so the button comes or goes without a reload.
  m_deleteGate = container.listen(featureProvider(QStringLiteral("delete")),
                                  [this] { QTimer::singleShot(0, this, [this] { render(); }); });
  if (m_record) showRecord();
  showHistory();
  render();
  // The appointment is read again whatever was handed over.
  fetchDetails();
}

AppointmentDetailScreen::~AppointmentDetailScreen() = default;

// Creates each card once; later updates only set the contents, show or hide the cards, or move
// them between the columns.
void AppointmentDetailScreen::buildContent() {
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("appointmentDetailScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  m_page = new QWidget;
  auto* col = new QVBoxLayout(m_page);
  col->setContentsMargins(0, 20, 0, 32);
  auto* columns = new QWidget(m_page);
  m_columns = new QHBoxLayout(columns);
  m_columns->setContentsMargins(0, 0, 0, 0);
  m_left = new QVBoxLayout;
  m_left->setSpacing(16);
  m_right = new QVBoxLayout;
  m_right->setSpacing(16);
  m_columns->addLayout(m_left, 1);
  m_columns->addLayout(m_right, 1);
  col->addWidget(columns);
  col->addStretch();

  m_header = new DetailHeaderCard(m_dark, columns);
  m_customer = new DetailCustomerCard(m_dark, columns);
  // The record is looked up at the click, not when connecting, so the link follows the customer of
  // the newest record. Without a customer there is no page to open.
  connect(m_customer, &QAbstractButton::clicked, this, [this] {
    if (!m_record || !m_record->customer) return;
    runDetached(
        openFlow(&m_router, QStringLiteral("/customers/") + m_record->customer->id, std::any(*m_record->customer)),
        "AppointmentDetail.customer");
  });
  m_descNotes = new DetailDescNotesCard(m_dark, columns);
  m_actions = new DetailStatusActions(
      m_dark, [this](const QString& status) { changeStatus(status); }, columns);
  m_linked = new DetailLinkedRecords(
      m_dark, [this](const QString& route) { openCreate(route); },
      [this](const QString& path) { runDetached(openFlow(&m_router, path, std::any()), "AppointmentDetail.linked"); },
      columns);
  m_history = new DetailHistorySection(m_dark, columns);
  // No card is squeezed below what it holds: the page scrolls instead.
  for (QWidget* card :
       {static_cast<QWidget*>(m_header), static_cast<QWidget*>(m_descNotes), static_cast<QWidget*>(m_actions),
        static_cast<QWidget*>(m_linked), static_cast<QWidget*>(m_history)}) {
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  }

  ResponsiveContentOptions wrap;
  wrap.maxWidth = 960;
  scroll->setWidget(new ResponsiveContentWrapper(m_page, wrap));
  // Has to follow setWidget(), because QScrollArea turns the background filling of the widget it
  // takes back on.
  scroll->widget()->setAutoFillBackground(false);
  setContent(scroll);
  placeCards();
}

// Moves the cards only when the number of columns changes: growing from 799 to 800 pixels
// rebuilds, from 900 to 1200 returns early. Clearing m_placed forces a new pass at the same width.
void AppointmentDetailScreen::placeCards() {
  if (!m_left) return;
  // The window's width decides, as for every page of the shell.
  const bool two = window()->width() >= kTwoColumnWidth;
  if (two == m_twoColumns && m_placed) return;
  m_twoColumns = two;
  m_placed = true;
  // The last list is the order for one column and mixes the other two, so the customer follows the
  // header there. A new card belongs in one of the column lists and in the full list as well.
  CardColumns::place(m_columns, m_left, m_right, two, {m_header, m_descNotes, m_history},
                     {m_customer, m_actions, m_linked},
                     {m_header, m_customer, m_descNotes, m_actions, m_linked, m_history});
}

void AppointmentDetailScreen::resizeEvent(QResizeEvent* event) {
  RecordDetailPage::resizeEvent(event);
  placeCards();
}

// The window may have got another width while the page was hidden, or the page may have had no
// window of its own size yet, so the columns are decided again.
void AppointmentDetailScreen::showEvent(QShowEvent* event) {
  RecordDetailPage::showEvent(event);
  placeCards();
}

// A reload with a record on screen keeps the appointment number as title, since loading counts
// only while there is no record.
QString AppointmentDetailScreen::title() const {
  if (m_sharing || (isLoading() && !m_record)) return QStringLiteral("Appointment Details");
  if (!m_record) return QStringLiteral("Appointment");
  return m_record->appointmentNumber;
}

// Uses the same loading test as title(), so heading and body agree; a change to one belongs in the
// other.
QString AppointmentDetailScreen::shownBody() const {
  if (m_sharing || (isLoading() && !m_record)) return QStringLiteral("loading");
  return m_record ? QStringLiteral("record") : QStringLiteral("missing");
}

// Does not fill the cards, which is the work of showRecord(); updateStatus() therefore calls both.
void AppointmentDetailScreen::render() {
  const QString body = shownBody();
  if (body != QLatin1String("record")) {
    // Share, edit and delete all need a record, so the header has no actions in the other two
    // bodies.
    setHeader(title(), {});
    if (body == QLatin1String("loading")) {
      states()->showLoading();
    } else {
      states()->showEmpty();
    }
    return;
  }
  QList<Action> actions{
      {QStringLiteral("Share Appointment"), LineIcon::share, PanelParts::strongText(m_dark), [this] { share(); }},
      {QStringLiteral("Edit Appointment"), LineIcon::pencil, PanelParts::strongText(m_dark), [this] { edit(); }},
  };
  if (m_container.read(featureProvider(QStringLiteral("delete")))) {
    actions.append({QStringLiteral("Delete Appointment"), LineIcon::trash, TextColors::error(m_dark),
                    [this] { confirmDelete(); }});
  }
  setHeader(title(), actions);
  states()->showContent();
}

// Cards with nothing to show are hidden: no customer, neither description nor notes, or a status
// that offers no action.
void AppointmentDetailScreen::showRecord() {
  if (!m_record) return;
  const AppointmentModel& a = *m_record;
  m_header->setAppointment(a);
  if (a.customer) m_customer->setCustomer(a.customer->customerName, a.customer->phone);
  PanelParts::showWhen(m_customer, a.customer.has_value());
  m_descNotes->setTexts(a.description, a.notes.value_or(QString()));
  PanelParts::showWhen(m_descNotes, m_descNotes->hasText());
  m_actions->setStatus(a.status.wire());
  PanelParts::showWhen(m_actions, m_actions->hasActions());
  m_linked->setAppointment(a);
  // Cards may just have appeared or vanished, so they are placed again even though the number of
  // columns is the same.
  m_placed = false;
  placeCards();
}

void AppointmentDetailScreen::showHistory() {
  m_history->setHistory(m_container.read(appointmentHistoryProvider(m_id)).state());
}

// Nothing is awaited here: the new state reaches the card through m_historyWatch.
void AppointmentDetailScreen::reloadHistory() { m_container.invalidate(appointmentHistoryProvider(m_id)); }

// A failed read throws out of the wait before m_record is touched, so the record on screen stays.
QCoro::Task<> AppointmentDetailScreen::loadDetail(QPointer<AppointmentDetailScreen> self) {
  // The shared pointer lives in the coroutine and keeps the notifier alive through the wait.
  const std::shared_ptr<AppointmentNotifier> appointments = self->m_container.readShared(appointmentProvider);
  // Taken before the request, so that a supersedeLoads() during the wait shows as a different
  // number.
  const int epoch = self->loadEpoch();
  QCoro::Task<AppointmentModel> request = appointments->getAppointmentDetail(self->m_id);
  AppointmentModel loaded = co_await std::move(request);
  if (!self) co_return;
  // A status answer that came meanwhile is newer than this read.
  if (epoch != self->loadEpoch()) co_return;
  self->m_record = std::move(loaded);
  self->showRecord();
}

void AppointmentDetailScreen::changeStatus(const QString& status) {
  runDetached(updateStatus(this, status), "AppointmentDetail.status");
}

// Two quick presses take the numbers 1 and 2. Whichever answer comes first, 1 no longer equals
// m_statusRequest and is dropped, while 2 is shown.
QCoro::Task<> AppointmentDetailScreen::updateStatus(QPointer<AppointmentDetailScreen> self, QString status) {
  // Each press sends its own request; only the latest one's answer is shown.
  const int request = ++self->m_statusRequest;
  ++self->m_statusInFlight;
  const std::shared_ptr<AppointmentNotifier> appointments = self->m_container.readShared(appointmentProvider);
  std::optional<AppointmentModel> updated;
  QString failure;
  try {
    QCoro::Task<AppointmentModel> change = appointments->updateStatus(self->m_id, status);
    updated = co_await std::move(change);
  } catch (const std::exception& e) {
    // Only noted here; the checks below decide whether it is shown, so the failure of an outdated
    // press stays silent.
    failure = ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed();
  }
  if (!self) co_return;
  // Comes before the check of the request number, because outdated and failed answers have to
  // leave the count too.
  --self->m_statusInFlight;
  if (request != self->m_statusRequest) co_return;
  if (!updated) {
    AppToast::showError(failure);
    co_return;
  }
  // Comes before the new record is stored, so a loadDetail() still waiting cannot put older data
  // over it.
  self->supersedeLoads();
  self->m_record = std::move(updated);
  self->showRecord();
  self->render();
  self->reloadHistory();
}

void AppointmentDetailScreen::edit() {
  if (m_record) runDetached(editFlow(this), "AppointmentDetail.edit");
}

QCoro::Task<> AppointmentDetailScreen::editFlow(QPointer<AppointmentDetailScreen> self) {
  // The form gets a copy of the record, so a status answer that arrives while it is open does not
  // change the form's data.
  QCoro::Task<std::any> form = self->m_router.push(
      QStringLiteral("/appointments/") + self->m_id + QStringLiteral("/edit"), std::any(*self->m_record));
  co_await std::move(form);
  if (!self) co_return;
  // Whatever the form answered: the appointment and its history read again,
  // the old record on screen meanwhile.
  self->fetchDetails();
  self->reloadHistory();
}

void AppointmentDetailScreen::confirmDelete() {
  if (m_record) runDetached(deleteFlow(this), "AppointmentDetail.delete");
}

QCoro::Task<> AppointmentDetailScreen::deleteFlow(QPointer<AppointmentDetailScreen> self) {
  YesNoQuestion question{QStringLiteral("Delete Appointment"),
                         QStringLiteral("Are you sure you want to delete this appointment?"),
                         QStringLiteral("Delete"),
                         Tokens::light().danger,
                         std::nullopt,
                         QStringLiteral("deleteAppointmentDialog")};
  QCoro::Task<bool> asked = QuestionDialog::ask(self, std::move(question), self->m_dark);
  const bool yes = co_await std::move(asked);
  // Nothing has been sent up to here; a no, or a page destroyed while the dialog was open, ends
  // the flow.
  if (!self || !yes) co_return;
  const std::shared_ptr<AppointmentNotifier> appointments = self->m_container.readShared(appointmentProvider);
  AppRouter* router = &self->m_router;
  try {
    QCoro::Task<> removal = appointments->deleteAppointment(self->m_id);
    co_await std::move(removal);
  } catch (const std::exception& e) {
    if (self) AppToast::showError(ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed());
    co_return;
  }
  // If this page has already gone, going back now would close whichever page is open instead.
  if (!self) co_return;
  // Back where it was opened from; opened by its address alone, to the desk.
  if (!router->pop()) router->go(QStringLiteral("/appointments"));
}

// m_sharing is set by the helper's callback and not here; while it is true a further call returns
// at once.
void AppointmentDetailScreen::share() {
  if (!m_record || m_sharing) return;
  QPointer<AppointmentDetailScreen> self(this);
  auto* helper = new AppointmentShareHelper(
      m_container, *m_record,
      [self](bool busy) {
        if (!self) return;
        self->m_sharing = busy;
        self->render();
      },
      this);
  runDetached(appointmentDetailShare(helper), "AppointmentDetail.share");
}

void AppointmentDetailScreen::openCreate(const QString& route) {
  if (!m_record) return;
  QVariantMap extra;
  // The key is present even without a customer, then with an invalid QVariant as its value.
  extra.insert(QStringLiteral("customerId"), m_record->customer ? QVariant(m_record->customer->id) : QVariant());
  extra.insert(QStringLiteral("appointmentId"), m_record->id);
  extra.insert(QStringLiteral("appointmentNumber"), m_record->appointmentNumber);
  runDetached(openFlow(&m_router, route, std::any(extra)), "AppointmentDetail.create");
}

// Takes the router and not the screen, so it can finish after the screen has gone. What the opened
// page answers is dropped.
QCoro::Task<> AppointmentDetailScreen::openFlow(AppRouter* router, QString path, std::any extra) {
  QCoro::Task<std::any> page = router->push(std::move(path), std::move(extra));
  co_await std::move(page);
}
