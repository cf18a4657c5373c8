/*
 * Draws the staff list from the shared employees provider and sends each change back through it.
 * The constructor builds the widgets first, then subscribes to the employee, session and business
 * providers. Their notices lead to render(), which refills the model and picks the loading, error,
 * empty or list page. Row clicks, keys and painted buttons end in openEdit() or toggleStatus().
 * After a status change no row is touched here, because the new record comes back through the
 * employees subscription. m_wide decides between table and cards, and applyForm() must run
 * whenever it changes.
 */
#include "features/employees/presentation/screens/employee_list_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/employees/domain/employee_permission_catalog.h"
#include "features/employees/presentation/providers/employees_provider.h"
#include "features/employees/presentation/widgets/employee_list_model.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/status_look.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_card_table.h"
#include "core/widgets/app_floating_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "session/providers/feature_gates.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// Caps the column that holds both the table header and the rows, so the two keep the same width on
// very wide windows.
constexpr int kContentMaxWidth = 1920;

// The viewer's gates, read from the session's providers.
class EmployeeListGates : public PermissionGates {
 public:
  // Each question is a plain read at the moment it is asked, without a subscription. A later
  // change of the gates therefore reaches the rows through the session and business listeners of
  // the screen, which call for a new pass.
  explicit EmployeeListGates(ProviderContainer& container) : m_container(container) {}
  bool module(const QString& key) const override { return m_container.read(businessModuleProvider(key)); }
  bool feature(const QString& key) const override { return m_container.read(featureProvider(key)); }
  bool hotel(const QString& phase) const override { return m_container.read(hotelFeatureProvider(phase)); }

 private:
  ProviderContainer& m_container;
};

// The staff list. A table row keeps its height whatever it shows, so a changed
// row is repainted alone; QListView would lay every row out again (a card's
// height follows its chips, so the cards still are).
class EmployeeListView : public QListView {
 public:
  using QListView::QListView;
  // Must follow the form on screen: true for the table, false for cards. With true left on for
  // cards, a card whose chips changed would keep its old height.
  void setFixedRowHeights(bool fixed) { m_fixed = fixed; }

 protected:
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override {
    // A change of row 3 alone goes past QListView straight to its base class, which repaints that
    // row. A change of rows 2 to 5 takes the normal path with a new layout.
    if (m_fixed && topLeft == bottomRight) {
      QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
      return;
    }
    QListView::dataChanged(topLeft, bottomRight, roles);
  }

 private:
  bool m_fixed = false;
};

// The path and the extra value are taken by value, so they belong to the coroutine and outlast the
// caller's temporaries. The page's result is awaited and dropped. The router is a bare pointer and
// has to outlive the call.
QCoro::Task<> employeeListPush(AppRouter* router, QString path, std::any extra) {
  QCoro::Task<std::any> page = router->push(std::move(path), std::move(extra));
  co_await std::move(page);
}

// The question before a status change: the word and " Employee", the sentence
// naming the employee, "Cancel" and the word (green to activate, red to suspend).
class EmployeeStatusDialog : public SurfacePanel {
 public:
  EmployeeStatusDialog(const QString& word, const QString& message, bool activate, bool isDark)
      : SurfacePanel(PanelParts::surface(isDark), 16, false) {
    setObjectName(QStringLiteral("employeeStatusDialog"));
    setMaximumWidth(460);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 22, 24, 18);
    col->setSpacing(12);
    col->addWidget(PanelParts::label(word + QStringLiteral(" Employee"), AppTextStyles::h3(isDark), this));
    auto* text = PanelParts::label(message, AppTextStyles::bodyMedium(isDark, true), this, Qt::AlignLeft, true);
    text->setObjectName(QStringLiteral("employeeStatusMessage"));
    col->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* cancel = PanelParts::textButton(QStringLiteral("Cancel"), PanelParts::mutedText(isDark), this);
    QPushButton* confirm = PanelParts::filledButton(
        word, StatusLooks::color(activate ? StatusRole::success : StatusRole::danger, false), this);
    // Both buttons close the dialog with a bool, which confirmStatus() receives as the awaited
    // result.
    connect(cancel, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, false); });
    connect(confirm, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, true); });
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    col->addLayout(buttons);
    // Tab goes from Cancel to the confirming button, and the focus starts on Cancel, so a stray
    // key press does not change an account.
    PanelParts::setTabChain({cancel, confirm});
    cancel->setFocus();
  }
};

}  // namespace

EmployeeListScreen::EmployeeListScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : RecordListScreen(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("employeeListScreen"));
  // Read once, and the colours below are chosen from it while the widgets are built.
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Employee Management");
  const bool dark = m_dark;
  bar.actions = makeAppBarActions({[this, dark]() -> QWidget* {
    QPushButton* refresh =
        PanelParts::iconButton(LineIcon::refresh, QStringLiteral("Refresh"),
                               dark ? ThemeColors::kOnAccent : ThemeColors::Palette::kSlate700, 40, 20, nullptr);
    // The task's result is not used here: the reloaded list arrives through the employees
    // subscription, as it does for the retry button.
    connect(refresh, &QPushButton::clicked, this,
            [this] { runDetached(m_container.read(employeesProvider).loadEmployees(), "EmployeeListScreen.refresh"); });
    return refresh;
  }});
  m_bar = new CustomAppBar(container, bar, this);
  layout->addWidget(m_bar);

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading employees");
  states.ringDiameter = 40;
  states.errorStyle = AppTextStyles::bodyMedium(m_dark).withColor(TextColors::error(m_dark));
  states.onRetry = [this] {
    runDetached(m_container.read(employeesProvider).loadEmployees(), "EmployeeListScreen.retry");
  };
  states.errorObjectName = QStringLiteral("employeesError");
  states.retryObjectName = QStringLiteral("employeesRetry");
  m_body = new AsyncView(std::move(states), this);

  AppButtonOptions add;
  add.label = QStringLiteral("Add Employee");
  add.icon = LineIcon::personPlus;
  add.isDark = m_dark;
  add.onPressed = [this] { openCreate(); };
  m_emptyAdd = new AppButton(std::move(add));
  m_emptyAdd->setMinimumWidth(200);
  m_body->setEmptyPage(CentredColumn::build(
      m_body,
      {new IconView(LineIcon::people, PanelParts::mutedText(m_dark), 64),
       PanelParts::label(QStringLiteral("No Employees Added Yet"), AppTextStyles::h3(m_dark), nullptr, Qt::AlignCenter),
       PanelParts::label(QStringLiteral("Create staff accounts and customize their workspace permissions."),
                         AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignCenter, true),
       m_emptyAdd}));

  // The outer widget fills the page while the inner one stops at the maximum width. At 2400 pixels
  // the list takes 1920 and leaves 240 free on each side.
  auto* area = new QWidget(m_body);
  auto* centred = new QHBoxLayout(area);
  centred->setContentsMargins(0, 0, 0, 0);
  m_list = new QWidget(area);
  m_list->setMaximumWidth(kContentMaxWidth);
  centred->addWidget(m_list);
  auto* listCol = new QVBoxLayout(m_list);
  listCol->setContentsMargins(16, 12, 16, 0);
  listCol->setSpacing(6);
  m_header = new AppCardTableHeader(
      {{QStringLiteral("Employee Name"), 5}, {QStringLiteral("Contact Info"), 5}, {QStringLiteral("Status"), 2}},
      m_dark, 0, m_list);
  listCol->addWidget(m_header);
  m_model = new EmployeeListModel(this);
  m_delegate = new EmployeeRowDelegate(m_dark, this);
  m_view = new EmployeeListView(m_list);
  setUpRecordList(m_view, QStringLiteral("employeeList"), QStringLiteral("Employees"), m_model, m_delegate, {});
  // Cards follow their chips, and the last row keeps room under it.
  m_view->setUniformItemSizes(false);
  connect(m_view, &QListView::clicked, this, [this](const QModelIndex& index) {
    // A click on a painted button also arrives here as a click on its row. Asking the delegate
    // first keeps a press on such a button from opening the edit form as well. The question comes
    // before the width test, so it is asked in both forms.
    if (m_delegate->takeButtonHit()) return;
    if (m_wide && index.isValid()) openEdit(index.row());
  });
  // Activation, such as the Enter key, opens the form for table rows and cards alike, whereas a
  // plain click on a card does nothing.
  connect(m_view, &QListView::activated, this, [this](const QModelIndex& index) {
    if (index.isValid()) openEdit(index.row());
  });
  connect(m_delegate, &EmployeeRowDelegate::actionRequested, this,
          [this](const QModelIndex& index, EmployeeRowAction action) { rowAction(index, action); });
  // Brings the list's key presses to eventFilter(), which handles the Alt shortcuts of the cards.
  m_view->installEventFilter(this);
  listCol->addWidget(m_view, 1);
  m_body->setContentPage(area);
  layout->addWidget(m_body, 1);

  AppFloatingButtonOptions fab;
  fab.label = QStringLiteral("Add Employee");
  fab.icon = LineIcon::plus;
  fab.isDark = m_dark;
  fab.onPressed = [this] { openCreate(); };
  m_fab = new AppFloatingButton(std::move(fab), this);

  // Watching the list keeps it (and its first load) alive while the screen shows.
  m_employees = container.listen(employeesProvider, [this] { QTimer::singleShot(0, this, [this] { render(); }); });
  // The viewer's gates decide the chips: a new session or profile asks them again.
  const auto gatesChanged = [this] {
    // Set at once but used up by the next render() that has a list. Two notices before that cost
    // one new reading of the gates, and a notice during the first load is not lost.
    m_gatesChanged = true;
    // Waits for the next turn of the event loop, so the model is not refilled in the middle of a
    // provider's notice. With the screen as context, the call is dropped if the screen is gone by
    // then.
    QTimer::singleShot(0, this, [this] { render(); });
  };
  m_session = container.listen(authProvider, gatesChanged);
  m_business = container.listen(businessProvider, gatesChanged);
  // The width may not be final yet, so showEvent(), resizeEvent() and render() compare it again.
  // applyForm() is called outright below because the header, delegate and view have not been given
  // any form so far.
  m_wide = ResponsiveUtils::getDeviceType(this) != DeviceType::mobile;
  applyForm();
  // Shows what the provider holds now, without waiting for its next change.
  render();
}

EmployeeListScreen::~EmployeeListScreen() = default;

// Passes on the state name of the body, except that "content" is called "list" here.
QString EmployeeListScreen::shownBody() const {
  const QString state = m_body->stateName();
  return state == QLatin1String("content") ? QStringLiteral("list") : state;
}

QPushButton* EmployeeListScreen::retryButton() const { return m_body->retryButton(); }

QString EmployeeListScreen::errorText() const {
  // The label can be null, and the text is then empty.
  return m_body->errorLabel() ? m_body->errorLabel()->text() : QString();
}

void EmployeeListScreen::showEvent(QShowEvent* event) {
  RecordListScreen::showEvent(event);
  // The form is applied again only when the width has crossed between cards and table, because
  // that resets the view. The floating button is placed on every show and resize.
  if (widthChangesForm(m_wide)) applyForm();
  placeFab();
}

void EmployeeListScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (widthChangesForm(m_wide)) applyForm();
  placeFab();
}

void EmployeeListScreen::applyForm() {
  m_header->setVisible(m_wide);
  // The delegate and the view must both know the new form before the reset, since the layout that
  // follows asks the delegate for row sizes.
  m_delegate->setWide(m_wide);
  // The cast holds because the constructor creates m_view as an EmployeeListView. Another view
  // class there would make it undefined behaviour.
  static_cast<EmployeeListView*>(m_view)->setFixedRowHeights(m_wide);
  // Drops the current row and the selection along with the old layout. The rows are then measured
  // at once in the new form.
  m_view->reset();
  m_view->doItemsLayout();
}

void EmployeeListScreen::placeFab() { ResponsiveExtensions::placeFloatingButton(this, m_fab); }

void EmployeeListScreen::render() {
  if (widthChangesForm(m_wide)) applyForm();
  const AsyncValue<QList<EmployeeModel>>& state = m_container.read(employeesProvider).state();
  // A list from an earlier load can still be present while a reload runs or after it failed. The
  // model takes it even though the page chosen below may be the loading or error one.
  if (state.hasValue()) {
    // The exchange hands over the flag and clears it in one step, so a later pass caused only by
    // new employees carries false.
    m_model->setEmployees(state.value(), EmployeeListGates(m_container), std::exchange(m_gatesChanged, false));
    QScrollBar* bar = m_view->verticalScrollBar();
    // Keeps the header's columns over those of the rows: with a visible scroll bar 12 pixels wide
    // the right margin is 12, with a hidden one it is 0.
    m_header->setContentsMargins(0, 0, bar->isVisible() ? bar->sizeHint().width() : 0, 0);
  }
  // The order matters. Loading and error are ruled out before value() is read for the empty test,
  // and an error wins over rows kept from an earlier load.
  if (state.isLoading()) {
    m_body->showLoading();
  } else if (state.hasError()) {
    m_body->showError(state.error());
  } else if (state.value().isEmpty()) {
    m_body->showEmpty();
  } else {
    m_body->showContent();
  }
  // Hidden while loading, but offered on the error, empty and list pages.
  PanelParts::showWhen(m_fab, !state.isLoading());
  placeFab();
}

void EmployeeListScreen::openCreate() {
  runDetached(employeeListPush(&m_router, QStringLiteral("/employees/create"), {}), "EmployeeListScreen.create");
}

void EmployeeListScreen::openEdit(int row) {
  // The limit is the number of employees, so a row of -1 or one beyond the last record is ignored.
  if (row < 0 || row >= m_model->employeeCount()) return;
  const EmployeeModel employee = m_model->employeeAt(row);
  // For the id 42 the address is "/employees/edit/42". The record travels beside it as a copy, so
  // the form need not wait for the list to find its values.
  runDetached(employeeListPush(&m_router, QStringLiteral("/employees/edit/") + employee.id, std::any(employee)),
              "EmployeeListScreen.edit");
}

void EmployeeListScreen::rowAction(const QModelIndex& index, EmployeeRowAction action) {
  if (!index.isValid()) return;
  if (action == EmployeeRowAction::edit) openEdit(index.row());
  if (action == EmployeeRowAction::toggleStatus) toggleStatus(index.row());
}

bool EmployeeListScreen::eventFilter(QObject* watched, QEvent* event) {
  // A card's height follows its chips, which wrap at the list's width: a new
  // width measures the rows again.
  if (watched == m_view->viewport() && event->type() == QEvent::Resize && !m_wide) {
    const auto* resize = static_cast<QResizeEvent*>(event);
    // A change of height alone does not wrap the chips anew, so it costs no layout.
    if (resize->size().width() != resize->oldSize().width()) {
      // Laid out after the resize event has finished, not inside it. The view is the context, so
      // nothing runs once it is destroyed.
      QTimer::singleShot(0, m_view, [view = m_view] { view->doItemsLayout(); });
    }
  }
  if (watched == m_view && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QModelIndex current = m_view->currentIndex();
    // Alt must be the sole modifier, so Alt+Shift+S is not taken. In the table form these keys go
    // on to the base class.
    if (current.isValid() && !m_wide && key->modifiers() == Qt::AltModifier) {
      const bool suspended = current.data(EmployeeListModel::SuspendedRole).toBool();
      // S acts on an account that is not suspended and A on a suspended one. Alt+A on an active
      // employee therefore falls through instead of asking to suspend.
      if ((key->key() == Qt::Key_S && !suspended) || (key->key() == Qt::Key_A && suspended)) {
        toggleStatus(current.row());
        return true;
      }
    }
  }
  return RecordListScreen::eventFilter(watched, event);
}

void EmployeeListScreen::toggleStatus(int row) {
  if (row < 0 || row >= m_model->employeeCount()) return;
  // The record is copied into the coroutine before the question appears, so a reload that moves
  // the rows meanwhile cannot switch the change to another employee.
  runDetached(confirmStatus(this, m_model->employeeAt(row)), "EmployeeListScreen.toggleStatus");
}

// Static and given a QPointer, because the screen can be destroyed at either wait. After each one
// self is tested before it is used again.
QCoro::Task<> EmployeeListScreen::confirmStatus(QPointer<EmployeeListScreen> self, EmployeeModel employee) {
  // Ignores the case of the stored status. Suspended leads to activation, and every other status
  // leads to suspension.
  const bool activate = employee.status.valueIgnoringCase() == EmployeeStatus::suspended;
  const QString word = activate ? QStringLiteral("Activate") : QStringLiteral("Suspend");
  const QString message = activate ? QStringLiteral("Are you sure you want to activate ") + employee.fullName +
                                         QStringLiteral("? This will restore their workspace access.")
                                   : QStringLiteral("Are you sure you want to suspend ") + employee.fullName +
                                         QStringLiteral("? This will immediately revoke their access to the system.");
  OverlayOptions options;
  options.title = word + QStringLiteral(" Employee");
  QCoro::Task<std::optional<bool>> dialog =
      OverlayHost::showDialog<bool>(self, new EmployeeStatusDialog(word, message, activate, self->m_dark), options);
  const std::optional<bool> confirmed = co_await std::move(dialog);
  // A dialog closed without an answer gives no value and counts as "Cancel". The test of self
  // comes first, as the next line reaches the container through it.
  if (!self || !confirmed.value_or(false)) co_return;
  // Shared ownership keeps the notifier alive until the update returns, even if the screen closes
  // during the wait.
  const std::shared_ptr<EmployeesNotifier> employees = self->m_container.readShared(employeesProvider);
  const QString status = activate ? QStringLiteral("active") : QStringLiteral("suspended");
  try {
    // Name, permissions and phone are sent as they were when the question was asked, and only the
    // status differs.
    QCoro::Task<EmployeeModel> update =
        employees->updateEmployee(employee.id, employee.fullName, employee.permissions, employee.phone, status);
    co_await std::move(update);
  } catch (const std::exception& e) {
    // A failure is shown only while the screen exists. The rows stay as they are, since nothing
    // was changed here ahead of the answer.
    if (self) AppToast::showError(ErrorText::userMessage(e));
    co_return;
  }
  // Leaving the screen during the update does not cancel it, but the success message is then
  // skipped.
  if (!self) co_return;
  AppToast::showSuccess(QStringLiteral("Employee ") +
                        (activate ? QStringLiteral("activated") : QStringLiteral("suspended")) +
                        QStringLiteral(" successfully."));
}
