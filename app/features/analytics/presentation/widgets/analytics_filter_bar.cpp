/*
 * Builds the hub's filter row and the employee banner from values handed in, and reports each
 * choice through callbacks. The bar changes none of its own options: a click calls an action such
 * as onPeriod, and the new state appears when a bar is built with new options. Picking a customer
 * or a range runs as a detached task that can outlast the bar, so the callbacks hold guarded
 * pointers. The banner differs in that it stays live, subscribing to the signed-in user and, for
 * some roles, to the employee list, and rewriting its text on each change.
 */
#include "features/analytics/presentation/widgets/analytics_filter_bar.h"

#include "features/analytics/domain/analytics_periods.h"
#include "features/analytics/presentation/widgets/customer_picker_dialog.h"
#include "features/auth/presentation/providers/auth_provider.h"
#include "features/employees/presentation/providers/employees_provider.h"

#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/app_dropdown_trigger_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The range calendar of the custom chip: from 1 January 2020 to a year past today.
QCoro::Task<> filterBarPickRange(QPointer<QWidget> bar, std::optional<std::pair<QDate, QDate>> current,
                                 std::function<void(const QDate&, const QDate&)> onRange) {
  std::optional<DateTimeRange> initial;
  // The calendar works with date and time, so both days are given as midnight; the time is dropped
  // again when the result is handed on.
  if (current) initial = DateTimeRange{QDateTime(current->first, QTime(0, 0)), QDateTime(current->second, QTime(0, 0))};
  // Today is taken from the synchronised Sri Lankan clock, not from the device's own date.
  const QDate last = TimeSyncService::instance().nowSriLanka().date().addDays(365);
  QCoro::Task<std::optional<DateTimeRange>> dialog =
      AppCalendarDialog::pick(bar, initial, QDate(2020, 1, 1), last, true);
  const std::optional<DateTimeRange> picked = co_await std::move(dialog);
  // The bar may have been deleted while the dialog was open, which turns the guarded pointer null.
  // A cancelled dialog gives no range. In either case the filter stays as it was.
  if (!bar || !picked || !onRange) co_return;
  onRange(picked->start.date(), picked->end.date());
}

// The locale is fixed to English, so the label doesn't follow the system language; 5 January reads
// "Jan 5", without the year.
QString filterBarDay(const QDate& day) { return QLocale(QLocale::English).toString(day, QStringLiteral("MMM d")); }

}  // namespace

QString AnalyticsFilterBar::customerLabel(const QList<CustomerModel>& customers,
                                          const std::optional<QString>& customerId) {
  if (!customerId) return QStringLiteral("All Customers");
  for (const CustomerModel& c : customers) {
    // The first match decides, and a customer with an empty name still gets a label that shows a
    // filter is on.
    if (c.id == *customerId) return c.customerName.isEmpty() ? QStringLiteral("Filtered") : c.customerName;
  }
  return QStringLiteral("All Customers");
}

QString AnalyticsFilterBar::customLabel(const QString& period, const std::optional<std::pair<QDate, QDate>>& range) {
  // A range left over from earlier is ignored unless the period is "custom". With both in place
  // the label reads like "Jan 5 - Feb 2".
  if (period != QLatin1String("custom") || !range) return QStringLiteral("Custom Date");
  return filterBarDay(range->first) + QStringLiteral(" - ") + filterBarDay(range->second);
}

AnalyticsFilterBar::AnalyticsFilterBar(AnalyticsFilterBarOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)) {
  setObjectName(QStringLiteral("analyticsFilterBar"));
  const bool dark = m_options.isDark;
  auto* row = new QWidget;
  auto* chips = new QHBoxLayout(row);
  chips->setContentsMargins(0, 0, 0, 0);
  chips->setSpacing(8);

  // The callbacks below capture this guarded pointer instead of the bare one, and each checks it
  // before touching the options.
  const QPointer<AnalyticsFilterBar> self(this);
  const bool customerSet = m_options.customerId.has_value();
  m_customer = new AppDropdownTriggerChip(
      customerLabel(m_options.customers, m_options.customerId), customerSet, dark,
      [self] {
        if (!self) return;
        // The picker gets its own copies of the list, the selection and the action, so it doesn't
        // depend on the bar's options once open.
        CustomerPickerOptions picker;
        picker.isDark = self->m_options.isDark;
        picker.customers = self->m_options.customers;
        picker.selectedId = self->m_options.customerId;
        picker.onSelected = self->m_options.onCustomer;
        picker.clock = self->m_options.clock;
        runDetached(CustomerPickerDialog::open(self, std::move(picker)), "[AnalyticsFilterBar] customer");
      },
      [self] {
        // No value means all customers; it goes through the same action as a choice in the picker.
        if (self && self->m_options.onCustomer) self->m_options.onCustomer(std::nullopt);
      },
      row);
  m_customer->setObjectName(QStringLiteral("customerFilterChip"));
  chips->addWidget(m_customer);

  for (const AnalyticsPeriods::PeriodKey& p : AnalyticsPeriods::barKeys()) {
    const QString key = QString::fromLatin1(p.key);
    auto* chip = new AppFilterChip(
        QString::fromLatin1(p.barLabel), key == m_options.period, dark,
        [self, key] {
          if (self && self->m_options.onPeriod) self->m_options.onPeriod(key);
        },
        row);
    // periodChip() finds the chip by this name, so the prefix must be the same in both places.
    chip->setObjectName(QStringLiteral("period_") + key);
    chips->addWidget(chip);
  }

  const bool custom = m_options.period == QLatin1String("custom");
  // Stays empty unless a custom range is on, so the chip gets a clear action only when there is
  // something to clear.
  std::function<void()> clearCustom;
  if (custom) {
    clearCustom = [self] {
      // Clearing the range goes back to the default period through onPeriod; the customer and
      // employee filters are not touched.
      if (self && self->m_options.onPeriod) self->m_options.onPeriod(QStringLiteral("this_week"));
    };
  }
  m_custom = new AppDateRangeChip(
      customLabel(m_options.period, m_options.customRange), custom, dark,
      [self] {
        if (!self) return;
        runDetached(filterBarPickRange(QPointer<QWidget>(self.data()), self->m_options.customRange,
                                       self->m_options.onCustomRange),
                    "[AnalyticsFilterBar] range");
      },
      clearCustom, row);
  m_custom->setObjectName(QStringLiteral("customRangeChip"));
  chips->addWidget(m_custom);

  // Compares with the default state: "this_week", no customer and no employee. The ids count by
  // being present, not by their text. If the default period changes, this test, the custom chip's
  // clear action and the options' initial value must change together.
  const bool filtered = m_options.period != QLatin1String("this_week") || customerSet || m_options.employeeId;
  if (filtered) {
    // Created only when needed, so m_clearAll stays null otherwise and clearAllButton() returns
    // null.
    m_clearAll = PanelParts::textButton(QStringLiteral("Clear All"), TextColors::error(dark), row);
    m_clearAll->setObjectName(QStringLiteral("clearAllFilters"));
    m_clearAll->setIcon(LineIcons::icon(LineIcon::clearCircle, TextColors::error(dark), 16));
    connect(m_clearAll, &QPushButton::clicked, this, [self] {
      if (self && self->m_options.onClearAll) self->m_options.onClearAll();
    });
    chips->addWidget(m_clearAll);
  }
  chips->addStretch(1);

  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->addWidget(new MouseHorizontalScroll(row, QMargins(16, 8, 16, 8), this));
  // Children are listed in the order they were created, which here is also their order from left
  // to right, so a new chip should be created where it is to appear. Taking direct children only
  // leaves out widgets inside the chips.
  PanelParts::setTabChain(row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// Gives null for a key that has no chip, "custom" included unless barKeys() lists it.
QAbstractButton* AnalyticsFilterBar::periodChip(const QString& key) const {
  return findChild<QAbstractButton*>(QStringLiteral("period_") + key);
}

// Defined here so that the header needs no subscription type. Both subscriptions last as long as
// the banner, and employees stays inactive for roles that don't listen to the list.
struct AnalyticsEmployeeFilterIndicator::Watch {
  Subscription auth;
  Subscription employees;
};

AnalyticsEmployeeFilterIndicator::AnalyticsEmployeeFilterIndicator(ProviderContainer& container, bool isDark,
                                                                   QString employeeId, std::function<void()> onClear,
                                                                   QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_dark(isDark),
      m_employeeId(std::move(employeeId)),
      m_watch(std::make_unique<Watch>()) {
  setObjectName(QStringLiteral("employeeFilterIndicator"));
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(16, 0, 16, 8);
  auto* banner = new QFrame(this);
  banner->setObjectName(QStringLiteral("employeeFilterBanner"));
  auto* row = new QHBoxLayout(banner);
  row->setContentsMargins(12, 6, 6, 6);
  row->setSpacing(8);
  // The light theme's brand colour is used in both themes; only the strength of the tint below
  // differs.
  const QColor brand = Tokens::light().brand;
  row->addWidget(new IconView(LineIcon::funnel, brand, 16, banner));
  // Starts empty; render() fills it at the end of the constructor, so the label must exist before
  // then.
  m_text = PanelParts::label(QString(), AppTextStyles::bodySmall(isDark).withWeight(600).withColor(brand), banner);
  row->addWidget(m_text, 1);
  m_clear = PanelParts::iconButton(LineIcon::close, QStringLiteral("Clear employee filter"), brand, 28, 14, banner);
  connect(m_clear, &QPushButton::clicked, this, [onClear = std::move(onClear)] {
    if (onClear) onClear();
  });
  row->addWidget(m_clear);
  outer->addWidget(banner);
  // Without this the palette's window colour set below would not be painted behind the banner.
  banner->setAutoFillBackground(true);
  QPalette tint = banner->palette();
  tint.setColor(QPalette::Window, Tokens::withAlpha(brand, isDark ? 0.16 : 0.08));
  banner->setPalette(tint);
  const QPointer<AnalyticsEmployeeFilterIndicator> self(this);
  m_watch->auth = container.listen(authProvider, [self] {
    if (self) self->render();
  });
  const std::optional<UserModel>& user = container.read(authProvider).state().user;
  const bool ownerOrAdmin =
      user && (user->role == QLatin1String("business_owner") || user->role == QLatin1String("admin"));
  // Settled once, at construction. For other roles render() sees an inactive subscription and
  // doesn't read the employee list.
  if (ownerOrAdmin) {
    m_watch->employees = container.listen(employeesProvider, [self] {
      if (self) self->render();
    });
  }
  // Comes after the subscriptions because render() looks at whether the employee one is active.
  render();
}

// Defaulted here, where Watch is complete, as the unique_ptr needs the full type to delete it.
AnalyticsEmployeeFilterIndicator::~AnalyticsEmployeeFilterIndicator() = default;

// Works out the name afresh on each call, starting from the fallback. The signed-in user's own id
// is tested first and needs no employee list. While the list has no value, or holds no such id,
// the fallback stays until a later change calls this again.
void AnalyticsEmployeeFilterIndicator::render() {
  QString name = QStringLiteral("Selected Employee");
  const std::optional<UserModel>& user = m_container.read(authProvider).state().user;
  if (user && user->id == m_employeeId) {
    name = user->fullName + QStringLiteral(" (You)");
  } else if (m_watch->employees.isActive()) {
    const auto& employees = m_container.read(employeesProvider).state();
    if (employees.hasValue()) {
      for (const EmployeeModel& e : employees.value()) {
        if (e.id == m_employeeId) {
          name = e.fullName;
          break;
        }
      }
    }
  }
  m_text->setText(QStringLiteral("Filtered by employee: ") + name);
}

QString AnalyticsEmployeeFilterIndicator::text() const { return m_text->text(); }
