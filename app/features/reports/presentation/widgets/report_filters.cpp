/*
 * Collects a report's search text, date range and status, and passes them on as one JSON object.
 * Choosing a date or a status just changes the pending values and their chips; the owner hears of
 * them when the user presses Apply or submits the search, while Reset clears all three and reports
 * at once. The date is picked in a detached coroutine that may outlive the widget. The export
 * actions handed in sit beside or below the search bar, depending on the width.
 */
#include "features/reports/presentation/widgets/report_filters.h"

#include "features/reports/presentation/utils/report_presentation.h"

#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "core/utils/app_date_utils.h"
#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/app_dropdown_filter_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/mouse_horizontal_scroll.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

ReportFilters::ReportFilters(const QString& reportKey, bool isDark, std::function<void(OrderedJson)> onApply,
                             QWidget* exportActions, QWidget* parent)
    : QWidget(parent), m_dark(isDark), m_onApply(std::move(onApply)), m_actions(exportActions) {
  setObjectName(QStringLiteral("reportFilters"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  m_top = new QBoxLayout(QBoxLayout::TopToBottom);
  m_top->setSpacing(12);
  AppSearchBarOptions search;
  search.hintText = QStringLiteral("Search this report");
  search.minLength = 0;
  search.isDark = isDark;
  search.trailing = new QWidget();
  // Submitting the search sends the pending date and status along with it, just as the Apply chip
  // does.
  search.onSubmitted = [this](const QString&) { apply(); };
  m_search = new AppSearchBar(std::move(search), this);
  m_search->setObjectName(QStringLiteral("reportSearch"));
  m_top->addWidget(m_search, 1);
  if (m_actions) {
    // The export actions become a child of this widget, which deletes them with itself.
    m_actions->setParent(this);
    m_top->addWidget(m_actions, 0, Qt::AlignLeft | Qt::AlignVCenter);
  }
  column->addLayout(m_top);

  auto* chips = new QWidget();
  auto* row = new QHBoxLayout(chips);
  row->setContentsMargins(0, 2, 0, 2);
  row->setSpacing(8);
  m_dateChip = new AppDateRangeChip(
      rangeText(std::nullopt), false, isDark, [this] { pickDate(); }, [this] { setRange(std::nullopt); }, chips);
  m_dateChip->setObjectName(QStringLiteral("reportDateChip"));
  row->addWidget(m_dateChip);
  const QStringList statuses = reports::reportStatuses(reportKey);
  // A report without listed statuses gets no status chip; m_statusChip then stays null and the
  // status stays empty.
  if (!statuses.isEmpty()) {
    AppDropdownFilterChip<QString>::Options status;
    status.label = QStringLiteral("Status");
    status.isDark = isDark;
    // The empty value stands for "All statuses", and pendingFilters leaves the status out for it.
    status.items.emplace_back(QString(), QStringLiteral("All statuses"));
    for (const QString& value : statuses) status.items.emplace_back(value, reports::reportLabel(value));
    status.selectedValue = QString();
    status.onSelected = [this](const QString& value) { setStatus(value); };
    m_statusChip = new AppDropdownFilterChip<QString>(std::move(status), chips);
    m_statusChip->setObjectName(QStringLiteral("reportStatusChip"));
    row->addWidget(m_statusChip);
  }
  m_applyChip = new AppFilterChip(
      QStringLiteral("Apply"), true, isDark, [this] { apply(); }, chips);
  m_resetChip = new AppFilterChip(
      QStringLiteral("Reset"), false, isDark, [this] { reset(); }, chips);
  row->addWidget(m_applyChip);
  row->addWidget(m_resetChip);
  row->addStretch(1);
  auto* scroller = new MouseHorizontalScroll(chips, {}, this);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column->addWidget(scroller);
  place();
}

void ReportFilters::setBusy(bool busy) {
  // The flag backs up the disabled state: apply, reset and pickDate test it themselves, so a call
  // that doesn't come from a click is ignored too.
  m_busy = busy;
  setEnabled(!busy);
}

QString ReportFilters::rangeText(const std::optional<DateTimeRange>& range) {
  if (!range) return QStringLiteral("All dates");
  const QString pattern = QStringLiteral("dd MMM yy");
  return AppDateUtils::formatWith(range->start, pattern) + QStringLiteral(" – ") +
         AppDateUtils::formatWith(range->end, pattern);
}

// Holds just the filters that are set: a search of blanks is trimmed away and leaves no key. Dates
// go without a time, so a range from 1 to 31 March 2025 gives "2025-03-01" and "2025-03-31".
OrderedJson ReportFilters::pendingFilters() const {
  OrderedJson filters = OrderedJson::object();
  const QString search = m_search->text().trimmed();
  if (!search.isEmpty()) filters.insert(QStringLiteral("search"), search);
  if (!m_status.isEmpty()) filters.insert(QStringLiteral("status"), m_status);
  if (m_range) {
    filters.insert(QStringLiteral("dateFrom"), m_range->start.date().toString(QStringLiteral("yyyy-MM-dd")));
    filters.insert(QStringLiteral("dateTo"), m_range->end.date().toString(QStringLiteral("yyyy-MM-dd")));
  }
  return filters;
}

void ReportFilters::apply() {
  if (m_busy) return;
  if (m_onApply) m_onApply(pendingFilters());
}

void ReportFilters::reset() {
  if (m_busy) return;
  m_search->setText(QString());
  // setRange and setStatus update the chips but don't apply, so the owner gets one call with an
  // empty object rather than one per filter.
  setRange(std::nullopt);
  setStatus(QString());
  if (m_onApply) m_onApply(OrderedJson::object());
}

// Changes the range and its chip together, so the label and the highlight match what
// pendingFilters will send.
void ReportFilters::setRange(std::optional<DateTimeRange> range) {
  m_range = std::move(range);
  m_dateChip->setLabel(rangeText(m_range));
  m_dateChip->setActive(m_range.has_value());
}

void ReportFilters::setStatus(const QString& status) {
  m_status = status;
  if (m_statusChip) m_statusChip->setSelection(status, reports::reportLabel(status), !status.isEmpty());
}

void ReportFilters::pickDate() {
  if (m_busy) return;
  // Runs on its own because a click handler can't wait for the dialog; the current range is passed
  // by value as the dialog's starting choice.
  runDetached(choose(this, m_range), "ReportFilters.pickDate");
}

QCoro::Task<> ReportFilters::choose(QPointer<ReportFilters> self, std::optional<DateTimeRange> current) {
  // Takes today from the synchronised Sri Lanka clock. In 2025 the calendar runs from 1 January
  // 2015 to 1 January 2026.
  const QDate today = TimeSyncService::instance().nowSriLanka().date();
  const QDate first(today.year() - 10, 1, 1);
  const QDate last(today.year() + 1, 1, 1);
  QCoro::Task<std::optional<DateTimeRange>> picking = AppCalendarDialog::pick(self, current, first, last, true);
  const std::optional<DateTimeRange> chosen = co_await std::move(picking);
  // The widget may have been destroyed while the dialog was open, which turns the QPointer null,
  // so it is tested before use. A cancelled dialog keeps the earlier range.
  if (!self || !chosen) co_return;
  self->setRange(chosen);
}

void ReportFilters::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

// Puts the actions to the right of the search bar from kActionsBesideWidth up, and below it when
// narrower or when there are none. It runs once at construction and again on each resize.
void ReportFilters::place() {
  const bool beside = m_actions && width() >= kActionsBesideWidth;
  // Most resizes don't cross the limit and end here, leaving the layout untouched.
  if (beside == m_beside && m_top->direction() == (beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom)) {
    return;
  }
  m_beside = beside;
  m_top->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  m_top->setSpacing(beside ? 16 : 12);
}
