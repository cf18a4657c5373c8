/*
 * Shows the employees tied to one location as cards and leads to the forms that add or edit them.
 * The shared employee state is the only source: its subscription triggers render(), which picks
 * this location's people from the whole list and hands keyed rows to two columns, one for the
 * spinner, error or empty card and one for the staff cards. Taps run the other way, through
 * openEdit() or straight to openForm(), whose coroutine waits for the form page to close and then
 * reloads the employees. The fresh list comes back through the subscription, not as a return
 * value.
 */
#include "features/locations/presentation/widgets/location_staff_list.h"

#include "features/employees/presentation/providers/employees_provider.h"
#include "features/locations/presentation/widgets/location_ui.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/url_launcher.h"
#include "core/widgets/app_button.h"
#include "core/widgets/card.h"
#include "core/widgets/keyed_column.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/status_pill.h"
#include "core/widgets/tap_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The brand token is the same in both themes.
const QColor& kLocationStaffListBlue = Tokens::light().brand;
const QColor& kLocationStaffListIndigo = ThemeColors::Palette::Vivid::kIndigo500;

// The parameters are held by value because the coroutine outlives the call that started it. The
// tab can be destroyed while the form page is open, so self is tested after the wait, and the
// shared pointer keeps the notifier alive for the reload. The page's result is dropped: the list
// is loaded again whether or not the form saved something.
QCoro::Task<> openThenReload(QPointer<LocationStaffList> self, AppRouter* router, QString path, std::any extra,
                             std::shared_ptr<EmployeesNotifier> employees) {
  QCoro::Task<std::any> page = router->push(std::move(path), std::move(extra));
  co_await std::move(page);
  if (!self) co_return;
  co_await employees->loadEmployees();
}

}  // namespace

// The header and the two columns are built once here; render() later changes only the count text
// and the rows inside the columns.
LocationStaffList::LocationStaffList(ProviderContainer& container, AppRouter& router, QString locationId, bool isDark,
                                     QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_locationId(std::move(locationId)), m_dark(isDark) {
  setObjectName(QStringLiteral("locationStaffList"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(12);
  auto* header = new QWidget(this);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(0, 0, 0, 0);
  m_count = LocationUi::text(QString(), AppTextStyles::bodyLarge(m_dark).withWeight(700), header);
  headerRow->addWidget(m_count, 1);
  AppButtonOptions add;
  add.label = QStringLiteral("Add Employee");
  add.icon = LineIcon::person;
  add.height = 38;
  add.variant = AppButtonVariant::outline;
  add.isDark = m_dark;
  add.onPressed = [this] { openForm(QStringLiteral("/employees/create"), {}); };
  headerRow->addWidget(new AppButton(std::move(add), header));
  col->addWidget(header);
  m_state = new KeyedColumn(12, this);
  col->addWidget(m_state);
  m_cards = new KeyedColumn(12, this);
  col->addWidget(m_cards);
  // The render is put off to the event loop, so widgets are not replaced in the middle of the
  // notifier's own call. With this as the timer's context, a render still queued when the tab is
  // destroyed never runs.
  m_employees = container.listen(employeesProvider, [this] { QTimer::singleShot(0, this, [this] { render(); }); });
  render();
}

LocationStaffList::~LocationStaffList() = default;

// Serves both forms: the create path comes with an empty std::any, the edit path with the employee
// if one was found. It returns without waiting for the page, as the task runs detached.
void LocationStaffList::openForm(const QString& path, std::any employee) {
  runDetached(openThenReload(this, &m_router, path, std::move(employee), m_container.readShared(employeesProvider)),
              "LocationStaffList.openForm");
}

// The employee is looked up at the moment of the tap, not taken from the card. If the list has no
// value or the id is gone, the std::any stays empty and the page gets the id through the path
// alone.
void LocationStaffList::openEdit(const QString& id) {
  const AsyncValue<QList<EmployeeModel>>& value = m_container.read(employeesProvider).state();
  std::any employee;
  if (value.hasValue()) {
    for (const EmployeeModel& e : value.value()) {
      if (e.id == id) employee = e;
    }
  }
  openForm(QStringLiteral("/employees/edit/") + id, std::move(employee));
}

void LocationStaffList::render() {
  const AsyncValue<QList<EmployeeModel>>& value = m_container.read(employeesProvider).state();
  QList<EmployeeModel> here;
  if (value.hasValue()) {
    for (const EmployeeModel& e : value.value()) {
      // One condition for both kinds of access, so someone whose home branch also stands in the
      // allowed list is still added once.
      if (e.branchId == m_locationId || e.allowedBranchIds.contains(m_locationId)) here.append(e);
    }
  }
  m_count->setText(QStringLiteral("Assigned Team Members (") + QString::number(here.size()) + QLatin1Char(')'));

  QList<KeyedColumn::Row> state;
  QList<KeyedColumn::Row> cards;
  // The spinner is for a load with nobody to show yet. During a reload with people already listed,
  // the last branch runs and the cards stay in place.
  if (value.isLoading() && here.isEmpty()) {
    state.append(
        {QStringLiteral("loading"), {}, [] { return ProgressRing::centredRow(QStringLiteral("Loading"), 36, 30); }});
  } else if (value.hasError()) {
    // The list could not be loaded: say why and offer another try.
    const QString message = value.error();
    // The message doubles as the row's look, so a different error text rebuilds the card while the
    // same one leaves it alone.
    state.append({QStringLiteral("error"), message, [this, message] { return buildError(message); }});
  } else if (here.isEmpty()) {
    state.append({QStringLiteral("empty"), {}, [this] { return buildEmpty(); }});
  } else {
    for (const EmployeeModel& e : here) {
      // The look must hold whatever buildCard() draws; a field shown there but left out here would
      // keep its old text after a change. The 0x1F separator keeps neighbouring fields apart:
      // without it, designation "Cook" with username "ann" and "Cooka" with "nn" would both join
      // to "Cookann".
      const QString look = QStringList{e.fullName,      e.branchId == m_locationId ? QStringLiteral("home") : QString(),
                                       e.status.wire(), e.designation,
                                       e.username,      e.phone,
                                       e.email}
                               .join(QChar(0x1F));
      cards.append({e.id, look, [this, e] { return buildCard(e); }});
    }
  }
  // Both columns are synced on each render, since one of the two lists is always empty and that
  // empty list is what removes the rows of the previous state.
  m_state->sync(state);
  m_cards->sync(cards);
}

QWidget* LocationStaffList::buildError(const QString& message) {
  return LocationUi::retryCard(message, m_dark, 20, [this] {
    runDetached(m_container.read(employeesProvider).loadEmployees(), "LocationStaffList.retry");
  });
}

QWidget* LocationStaffList::buildEmpty() {
  QFrame* card = nullptr;
  // emptyCard() sets card through its first argument and returns the layout, to which the button
  // is added below the texts.
  QVBoxLayout* cardCol = LocationUi::emptyCard(
      card, LineIcon::person, QStringLiteral("No team members assigned"),
      QStringLiteral("Assign this branch as a primary home workspace or floater access point for your staff."), m_dark,
      8);
  AppButtonOptions reg;
  reg.label = QStringLiteral("Register Employee");
  reg.icon = LineIcon::plus;
  reg.height = 40;
  reg.isDark = m_dark;
  reg.onPressed = [this] { openForm(QStringLiteral("/employees/create"), {}); };
  auto* button = new AppButton(std::move(reg), card);
  button->setMinimumWidth(200);
  cardCol->addWidget(button, 0, Qt::AlignHCenter);
  return card;
}

// The handlers capture only the id. A change outside the look, such as the allowed branches, does
// not rebuild the card, yet openEdit() still finds the current record.
QWidget* LocationStaffList::buildCard(const EmployeeModel& e) {
  // Home wins over floater: an employee with both kinds of access gets the blue "HOME BRANCH"
  // card.
  const bool home = e.branchId == m_locationId;
  const QColor tone = home ? kLocationStaffListBlue : kLocationStaffListIndigo;
  const QString id = e.id;
  auto* card = TapFrame::card(
      QStringLiteral("staffCard"), m_dark, [this, id] { openEdit(id); }, nullptr);
  auto* cardCol = new QVBoxLayout(card);
  cardCol->setContentsMargins(14, 12, 8, 12);
  cardCol->setSpacing(8);
  auto* top = new QHBoxLayout;
  top->setSpacing(12);
  // "nimal" gives "N"; an empty name falls back to "U" so the circle is not blank.
  const QString initial = e.fullName.isEmpty() ? QStringLiteral("U") : e.fullName.left(1).toUpper();
  auto* avatar = new QLabel(initial, card);
  // The 22px radius in the style sheet is half of this size, which makes the label a circle;
  // change the two together.
  avatar->setFixedSize(44, 44);
  avatar->setAlignment(Qt::AlignCenter);
  avatar->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 22px; font-weight: 700; "
                                       "font-size: 18px; }")
                            .arg(tone.name(), Tokens::rgba(tone, 0.15)));
  top->addWidget(avatar);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(6);
  auto* name = LocationUi::text(e.fullName, AppTextStyles::bodyMedium(m_dark).withWeight(700), card);
  nameRow->addWidget(name);
  nameRow->addWidget(
      LocationUi::pill(home ? QStringLiteral("HOME BRANCH") : QStringLiteral("FLOATER ACCESS"), tone, card, 0.15));
  const ShownStatus status = StatusLooks::of(e.status);
  nameRow->addWidget(LocationUi::pill(StatusPill::textOf(status, true), StatusLooks::color(status.role, m_dark), card));
  nameRow->addStretch();
  texts->addLayout(nameRow);
  // Designation "Cashier" and username "nimal" give "Cashier (@nimal)"; without a designation it
  // is just "@nimal".
  const QString second = e.designation.isEmpty()
                             ? QStringLiteral("@") + e.username
                             : e.designation + QStringLiteral(" (@") + e.username + QLatin1Char(')');
  texts->addWidget(LocationUi::text(second, AppTextStyles::bodySmall(m_dark, true), card));
  top->addLayout(texts, 1);
  top->addWidget(new LocationUi::GlyphButton(
                     LocationUi::GlyphButton::Glyph::pencil, QStringLiteral("Edit Employee"),
                     PanelParts::mutedText(m_dark), [this, id] { openEdit(id); }, card, 36),
                 0, Qt::AlignTop);
  cardCol->addLayout(top);
  // The divider belongs to the contact row, so both are left out when there is neither a phone nor
  // an email.
  if (!e.phone.isEmpty() || !e.email.isEmpty()) {
    cardCol->addWidget(PanelParts::divider(m_dark, card));
    auto* contact = new QHBoxLayout;
    contact->setSpacing(16);
    if (!e.phone.isEmpty()) {
      auto* phone = PanelParts::textButton(e.phone, kLocationStaffListBlue, card);
      phone->setObjectName(QStringLiteral("staffPhone"));
      const QString url = UrlLauncher::telUrl(e.phone);
      connect(phone, &QPushButton::clicked, this, [this, url] { UrlLauncher::launch(m_container, url); });
      contact->addWidget(phone);
    }
    if (!e.email.isEmpty()) contact->addWidget(LocationUi::text(e.email, AppTextStyles::bodySmall(m_dark, true), card));
    contact->addStretch();
    cardCol->addLayout(contact);
  }
  return card;
}
