/*
 * Lets the outgoing cashier enter the counted cash, split it between safe and float, choose the
 * incoming cashier and suspend the shift. The three amounts are linked: a new count proposes both
 * parts, and an edit to one part sets the other to the rest. These edits end in render(), which
 * also follows the drawer and handover providers, while renderEmployees() keeps the cashier picker
 * in step with the employee list. submit() validates the form and passes copies of its values to a
 * detached coroutine, which sends the request and leaves the page.
 */
#include "features/cash_drawer/presentation/screens/handover_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/cash_drawer/presentation/providers/drawer_provider.h"
#include "features/cash_drawer/presentation/providers/handover_provider.h"
#include "features/cash_drawer/presentation/utils/handover_cash.h"
#include "features/cash_drawer/presentation/widgets/handover_parts.h"
#include "features/employees/presentation/providers/employees_provider.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form_validators.h"
#include "core/widgets/money_input.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using HandoverParts::sectionTitle;

// Makes one money field with the currency symbol in front and the shared money input rules on its
// line edit. A missing label leaves the naming to the section title above, as with the counted
// cash.
CustomTextField* amountField(const std::optional<QString>& label, const QString& symbol, bool dark, QWidget* parent,
                             std::function<std::optional<QString>(const QString&)> validator,
                             std::function<void(const QString&)> onChanged) {
  CustomTextFieldOptions o;
  o.label = label;
  o.hintText = QStringLiteral("0.00");
  o.keyboardType = KeyboardKind::decimal;
  o.prefixIcon = PanelParts::label(symbol + QLatin1Char(' '), AppTextStyles::bodyMedium(dark, true), nullptr);
  o.validator = std::move(validator);
  o.onChanged = std::move(onChanged);
  o.isDark = dark;
  auto* field = new CustomTextField(std::move(o), parent);
  MoneyInput::apply(field->lineEdit());
  return field;
}

}  // namespace

// The function is static, so after a wait the screen can be reached only through the guarded
// pointer.
struct HandoverScreenTasks {
  // The shift number and the symbol are not part of the request. They are carried along for the
  // closing message, which is written when the screen may already be gone.
  static QCoro::Task<> initiate(QPointer<HandoverScreen> self, ProviderContainer* container, QString notes,
                                QString incomingUserId, QString shiftId, int shiftNumber, double counted, double drop,
                                double floatLeft, QString symbol) {
    // Held across the wait, because the failure message is read from its state afterwards.
    const auto handover = container->readShared(handoverProvider);
    auto request = handover->initiateHandover(std::move(notes), std::move(incomingUserId), std::move(shiftId), counted,
                                              drop, floatLeft);
    const std::optional<HandoverInitiateResultModel> result = co_await std::move(request);
    // Once the screen is gone the task ends here, with no message and no navigation.
    if (!self) co_return;
    if (!result) {
      AppToast::showError(
          handover->state().errorMessage.value_or(QStringLiteral("Failed to initiate shift handover.")));
      co_return;
    }
    // Not awaited, so the page can close at once; listeners of the drawer get the new state when
    // the fetch ends.
    runDetached(container->read(drawerProvider).fetchDrawer(TimeSyncService::instance().nowSriLanka()),
                "Handover.reloadDrawer");
    // Taken before leaving, as pop() or go() may destroy the screen. From there on only this
    // reference and the coroutine's own copies are used.
    AppRouter& router = self->m_router;
    // Returns to the page that opened this one. If the handover was opened directly there is
    // nothing to pop, and the cash drawer page is the way out.
    if (router.canPop()) {
      router.pop();
    } else {
      router.go(QStringLiteral("/cash-drawer"));
    }
    AppToast::showSuccess(QStringLiteral("Shift #") + QString::number(shiftNumber) +
                          QStringLiteral(" suspended. Handover initiated with float ") + symbol + QLatin1Char(' ') +
                          HandoverCash::plain(floatLeft) + QLatin1Char('.'));
  }
};

// Lays the page out in the order of its numbered sections, then subscribes and fills it. The theme
// and the symbol are read once, so the field labels made from them keep the values from the time
// of opening.
HandoverScreen::HandoverScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("handoverScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  m_symbol = CurrencyUtils::getSymbol(container.read(businessProvider).state().currencyCode());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The theme's page colour behind everything below the app bar.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(
      QStringLiteral("#handoverScreen { background: %1; }")
          .arg((m_dark ? AppTheme::darkTheme(nullptr) : AppTheme::lightTheme(nullptr)).scaffoldBackground.name()));
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Shift Handover");
  layout->addWidget(new CustomAppBar(container, bar, this));

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The page's own background (the theme's) shows through.
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  layout->addWidget(scroll, 1);

  auto* column = new QWidget;
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 20, 0, 28);
  col->setSpacing(14);

  // The summary card.
  QFrame* card = HandoverParts::card(m_dark, column);
  auto* cardCol = new QVBoxLayout(card);
  cardCol->setContentsMargins(18, 16, 18, 16);
  cardCol->setSpacing(12);
  auto* head = new QHBoxLayout;
  // This title and the expected amount below start empty; render() writes both from the drawer's
  // state.
  m_shiftTitle = PanelParts::label(QString(), AppTextStyles::h3(m_dark), card);
  head->addWidget(m_shiftTitle, 1);
  head->addWidget(HandoverParts::badge(QStringLiteral("HANDOVER INITIATION"), Tokens::light().warning, card));
  cardCol->addLayout(head);
  cardCol->addWidget(PanelParts::divider(m_dark, card));
  auto* expectedRow = new QHBoxLayout;
  expectedRow->addWidget(PanelParts::label(QStringLiteral("Expected Cash in Cash Drawer:"),
                                           AppTextStyles::bodyMedium(m_dark, true), card, Qt::AlignLeft, true),
                         1);
  TextStyle strong = AppTextStyles::bodyLarge(m_dark);
  strong.weight = 700;
  m_expected = PanelParts::label(QString(), strong, card, Qt::AlignRight);
  m_expected->setObjectName(QStringLiteral("handoverExpected"));
  expectedRow->addWidget(m_expected);
  cardCol->addLayout(expectedRow);
  col->addWidget(card);

  // 1. Counted cash and the variance under it.
  col->addWidget(sectionTitle(QStringLiteral("1. Physical Cash Counted in Drawer"), m_dark, column));
  m_counted = amountField(
      std::nullopt, m_symbol, m_dark, column,
      FormValidators::reading(QStringLiteral("Counted cash is required"), QStringLiteral("Invalid cash amount"),
                              [](const QString& text) {
                                // A count of 0 is accepted, since a drawer can be empty. Text that
                                // gives no amount, or one below zero, is refused.
                                const std::optional<double> v = HandoverCash::amountOf(text);
                                return v && *v >= 0;
                              }),
      [this](const QString& text) { countedEdited(text); });
  m_counted->setAccessibleName(QStringLiteral("Physical Cash Counted in Drawer"));
  col->addWidget(m_counted);
  // A widget of its own, so that render() can hide the icon and the text together while nothing
  // has been counted.
  m_variance = new QWidget(column);
  auto* varianceRow = new QHBoxLayout(m_variance);
  varianceRow->setContentsMargins(4, 0, 4, 0);
  varianceRow->setSpacing(8);
  // Icon and colour are only a start; render() sets the ones that match the variance before the
  // row is shown.
  m_varianceIcon = HandoverParts::icon(LineIcon::check, Tokens::light().success, 18, m_variance);
  varianceRow->addWidget(m_varianceIcon);
  m_varianceText = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark), m_variance, Qt::AlignLeft, true);
  m_varianceText->setObjectName(QStringLiteral("handoverVariance"));
  varianceRow->addWidget(m_varianceText, 1);
  col->addWidget(m_variance);

  // 2. The split.
  col->addWidget(
      sectionTitle(QStringLiteral("2. Cash Allocation (Drop to Safe vs. Keep for Incoming)"), m_dark, column));
  auto* split = new QHBoxLayout;
  split->setSpacing(12);
  // Only an amount below zero is an error here. Text that gives no amount passes and then counts
  // as 0 in the sum check of the float field.
  const auto notNegative = [](const QString& text) -> std::optional<QString> {
    const std::optional<double> v = HandoverCash::amountOf(text);
    if (v && *v < 0) return QStringLiteral("Cannot be negative");
    return std::nullopt;
  };
  m_drop = amountField(QStringLiteral("Drop to Safe (") + m_symbol + QLatin1Char(')'), m_symbol, m_dark, column,
                       notNegative, [this](const QString& text) { dropEdited(text); });
  // Every rupee counted is either dropped or left: nothing goes unaccounted.
  m_float = amountField(
      QStringLiteral("Leave as Float (") + m_symbol + QLatin1Char(')'), m_symbol, m_dark, column,
      [this, notNegative](const QString& text) -> std::optional<QString> {
        if (std::optional<QString> error = notNegative(text)) return error;
        // The sum is checked on the float field alone, with the other two fields read at the time
        // of validation. With 10000 counted and 7000 dropped, a float of 3000 passes, while 2500
        // gives the error.
        const double counted = HandoverCash::amountOf(m_counted->text()).value_or(0);
        if (!HandoverCash::addsUp(counted, valueOf(m_drop), HandoverCash::amountOf(text).value_or(0))) {
          return QStringLiteral("Drop and float must add up to the counted cash");
        }
        return std::nullopt;
      },
      [this](const QString& text) { floatEdited(text); });
  split->addWidget(m_drop, 1, Qt::AlignTop);
  split->addWidget(m_float, 1, Qt::AlignTop);
  col->addLayout(split);

  // 3. The incoming cashier.
  col->addWidget(sectionTitle(QStringLiteral("3. Incoming Cashier"), m_dark, column));
  // A box that stays in place, so renderEmployees() can exchange the spinner, the error text and
  // the picker inside it without disturbing the sections around it.
  m_cashierBox = new QWidget(column);
  m_cashierColumn = new QVBoxLayout(m_cashierBox);
  m_cashierColumn->setContentsMargins(0, 0, 0, 0);
  col->addWidget(m_cashierBox);

  // 4. Notes.
  col->addWidget(sectionTitle(QStringLiteral("4. Handover Notes (Optional)"), m_dark, column));
  CustomTextFieldOptions notes;
  notes.hintText = QStringLiteral("e.g. Lunch break shift change");
  notes.maxLines = 3;
  notes.minLines = 3;
  notes.keyboardType = KeyboardKind::multiline;
  notes.isDark = m_dark;
  m_notes = new CustomTextField(std::move(notes), column);
  m_notes->setAccessibleName(QStringLiteral("Handover Notes (Optional)"));
  // Three lines high; the room left over stays below the button.
  m_notes->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  col->addWidget(m_notes);
  col->addSpacing(6);

  AppButtonOptions submit;
  submit.label = QStringLiteral("Suspend Shift & Handover");
  submit.fullWidth = true;
  submit.isDark = m_dark;
  // Here the plain name would mean the local options object, which hides the method, so the call
  // goes through this.
  submit.onPressed = [this] { this->submit(); };
  m_submit = new AppButton(std::move(submit), column);
  col->addWidget(m_submit);
  col->addStretch();

  ResponsiveContentOptions wrap;
  wrap.maxWidth = 720;
  scroll->setWidget(new ResponsiveContentWrapper(column, wrap));

  // The listeners come after the widgets, since both render methods write to them. The employee
  // list has its own listener, so drawer and handover changes do not touch the picker.
  m_drawer = container.listen(drawerProvider, [this] { render(); });
  m_handover = container.listen(handoverProvider, [this] { render(); });
  m_employees = container.listen(employeesProvider, [this] { renderEmployees(); });
  render();
  // Has to run after the notes field and the button exist, because it also sets the tab order that
  // ends with them.
  renderEmployees();
}

HandoverScreen::~HandoverScreen() = default;

// Gives 0 while no shift is loaded, so a count typed before the drawer arrives is compared with 0
// until the next render.
double HandoverScreen::expected() const {
  const DrawerState& drawer = m_container.read(drawerProvider).state();
  if (drawer.currentShift && drawer.currentShift->shift) return HandoverCash::expectedCash(*drawer.currentShift->shift);
  return 0;
}

// Reads text that gives no amount as 0, which suits the live sums. submit() calls it only after
// the fields have been validated.
double HandoverScreen::valueOf(const CustomTextField* field) const {
  return HandoverCash::amountOf(field->text()).value_or(0);
}

// Redraws what depends on the drawer, the count or a running request. It writes to no input field,
// so the edit handlers can call it without setting off another edit.
void HandoverScreen::render() {
  const DrawerState& drawer = m_container.read(drawerProvider).state();
  // Without a loaded shift the title falls back to "Shift #1".
  const int number = drawer.currentShift && drawer.currentShift->shift ? drawer.currentShift->shift->shiftNumber : 1;
  m_shiftTitle->setText(QStringLiteral("Shift #") + QString::number(number));
  m_expected->setText(CurrencyNumExt::toCurrencyDisplay(expected(), m_symbol));
  const QString counted = m_counted->text();
  // An empty field means that nothing has been counted yet, which differs from a count of 0, so
  // the variance stays hidden instead of showing the full amount as missing.
  PanelParts::showWhen(m_variance, !counted.isEmpty());
  if (!counted.isEmpty()) {
    const HandoverCash::Variance v =
        HandoverCash::varianceOf(HandoverCash::amountOf(counted).value_or(0), expected(), m_symbol);
    // Whatever is neither balanced nor over ends in the danger colour, and in the downward chevron
    // below. A new kind would fall into that case too.
    const QColor color = v.kind == HandoverCash::VarianceKind::balanced ? Tokens::light().success
                         : v.kind == HandoverCash::VarianceKind::over   ? ThemeColors::Palette::kBlue500
                                                                        : Tokens::light().danger;
    const LineIcon icon = v.kind == HandoverCash::VarianceKind::balanced ? LineIcon::check
                          : v.kind == HandoverCash::VarianceKind::over   ? LineIcon::chevronUp
                                                                         : LineIcon::chevronDown;
    HandoverParts::setIcon(m_varianceIcon, icon, color);
    m_varianceText->setText(v.text);
    m_varianceText->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(color.name()));
  }
  // Comes from the handover provider, which is why the screen listens to that one as well as to
  // the drawer.
  m_submit->setLoading(m_container.read(handoverProvider).state().isSubmitting);
}

// Shows a spinner, an error text or the picker, depending on the state of the list. The state is
// first condensed into a key text, and an unchanged key ends the call, so a notification without
// visible change does not rebuild a picker in use.
void HandoverScreen::renderEmployees() {
  const AsyncValue<QList<EmployeeModel>>& employees = m_container.read(employeesProvider).state();
  QString key = employees.isLoading()  ? QStringLiteral("loading")
                : employees.hasError() ? QStringLiteral("error:") + employees.error()
                                       : QStringLiteral("data");
  if (employees.hasValue()) {
    // Adds one "|" part for each employee, so two employees give "data|...|...". Id, name and
    // email are what the picker is built from; a change in another field leaves the key, and so
    // the widget, as it is.
    for (const EmployeeModel& e : employees.value()) key += QLatin1Char('|') + e.id + e.fullName + e.email;
  }
  if (key == m_employeesShown) return;
  m_employeesShown = key;
  // The deletion waits for the event loop, so the old widget can finish a handler it may be in.
  // m_picker can point to the same widget and is cleared with it, so that submit() does not use
  // it.
  if (m_cashierState) {
    m_cashierState->deleteLater();
    m_cashierState = nullptr;
    m_picker = nullptr;
  }
  // Loading is tested first, as in the key, so a reload shows the spinner even when the old list
  // is still held.
  if (employees.isLoading()) {
    m_cashierState = HandoverParts::spinner(m_cashierBox);
  } else if (employees.hasError()) {
    TextStyle red = AppTextStyles::bodyMedium(m_dark);
    red.color = Tokens::light().danger;
    m_cashierState = PanelParts::label(QStringLiteral("Error loading employees: ") + employees.error(), red,
                                       m_cashierBox, Qt::AlignLeft, true);
  } else {
    CustomDropdownField<QString>::Options o;
    o.label = QStringLiteral("Incoming Cashier");
    o.hintText = QStringLiteral("Select incoming cashier");
    // Puts the earlier choice back, so it survives a rebuild after the list has changed or
    // reloaded.
    o.value = m_incomingUserId;
    for (const EmployeeModel& e : employees.value()) {
      o.items.push_back({e.id, e.fullName + QStringLiteral(" (") + e.email + QLatin1Char(')')});
    }
    o.onChanged = [this](const QString& id) { m_incomingUserId = id; };
    o.validator = [](const std::optional<QString>& id) -> std::optional<QString> {
      if (!id) return QStringLiteral("Please select incoming cashier");
      return std::nullopt;
    };
    o.isDark = m_dark;
    auto* picker = new CustomDropdownField<QString>(std::move(o), m_cashierBox);
    // The section title above already names the field, so its own caption would say the same
    // twice.
    picker->caption()->hide();
    m_picker = picker;
    m_cashierState = picker;
  }
  m_cashierColumn->addWidget(m_cashierState);
  // Set again after each exchange, because the former chain named a widget that is going away. The
  // order is count, drop, float, cashier, notes, button; without a picker the spinner or the error
  // text takes its place.
  PanelParts::setTabChain({m_counted->input(), m_drop->input(), m_float->input(),
                           m_picker ? static_cast<QWidget*>(m_picker) : m_cashierState, m_notes->input(), m_submit});
}

// Makes the choice from code. The key has to be cleared because the employee list has not changed,
// and renderEmployees() would otherwise return before the picker shows the new value.
void HandoverScreen::chooseIncoming(const QString& employeeId) {
  m_incomingUserId = employeeId;
  m_employeesShown.clear();
  renderEmployees();
}

// A new count overwrites both parts with the proposed split, even if they were typed by hand. When
// the text yields no split, both keep what they had.
void HandoverScreen::countedEdited(const QString& text) {
  if (const std::optional<HandoverCash::Split> split = HandoverCash::splitCounted(HandoverCash::amountOf(text))) {
    m_float->setText(HandoverCash::plain(split->floatLeft));
    m_drop->setText(HandoverCash::plain(split->drop));
  }
  render();
}

// Keeps drop and float equal to the count by giving the float what is left: with 10000 counted,
// typing 7000 here puts 3000 there. If there is no valid rest the float stays, and its validator
// checks the sum on submission.
void HandoverScreen::dropEdited(const QString& text) {
  const double counted = valueOf(m_counted);
  if (const std::optional<double> rest = HandoverCash::remainder(counted, HandoverCash::amountOf(text).value_or(0))) {
    m_float->setText(HandoverCash::plain(*rest));
  }
  render();
}

// The mirror of dropEdited(): a float of 2500 out of 10000 puts 7500 in the drop. The field being
// typed in is not rewritten, so the cashier's cursor and half-typed text are left alone.
void HandoverScreen::floatEdited(const QString& text) {
  const double counted = valueOf(m_counted);
  if (const std::optional<double> rest = HandoverCash::remainder(counted, HandoverCash::amountOf(text).value_or(0))) {
    m_drop->setText(HandoverCash::plain(*rest));
  }
  render();
}

// Checks in turn for a running request, the fields, the chosen cashier and the shift, and stops at
// the first failure. Nothing is sent before all four have passed.
void HandoverScreen::submit() {
  if (m_container.read(handoverProvider).state().isSubmitting) return;
  bool valid = m_counted->validate();
  // validate() stands to the left of && so that it runs even when an earlier field has failed; the
  // other way round, later fields would not be checked until the first was corrected.
  valid = m_drop->validate() && valid;
  valid = m_float->validate() && valid;
  // renderEmployees() sets m_picker either to null or to a CustomDropdownField<QString>, so the
  // cast matches the real type.
  if (m_picker) valid = static_cast<CustomDropdownField<QString>*>(m_picker)->validate() && valid;
  if (!valid) return;
  // With a picker its validator has already asked for a choice. This covers the time when there is
  // none, while the list is loading or after it failed to load.
  if (!m_incomingUserId) {
    AppToast::showError(QStringLiteral("Please select the incoming cashier."));
    return;
  }
  const DrawerState& drawer = m_container.read(drawerProvider).state();
  // The shift is looked up at the time of the press, so the request names the one loaded now and
  // not the one from when the page opened.
  if (!drawer.currentShift || !drawer.currentShift->shift) {
    AppToast::showError(QStringLiteral("No active shift found to handover."));
    return;
  }
  const DrawerShiftModel& shift = *drawer.currentShift->shift;
  // The values are copied into the coroutine's parameters here, so later edits do not alter the
  // request. The shift is a reference into the provider's state and must not be used once that
  // state can change.
  runDetached(
      HandoverScreenTasks::initiate(this, &m_container, m_notes->text().trimmed(), *m_incomingUserId, shift.id,
                                    shift.shiftNumber, valueOf(m_counted), valueOf(m_drop), valueOf(m_float), m_symbol),
      "Handover.initiate");
}
