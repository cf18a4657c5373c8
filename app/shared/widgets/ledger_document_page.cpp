/*
 * Shows ledger entries as a list behind a search field, filter chips and a date chip. A changed
 * filter ends in refresh(), which filters m_entries again and brings the model, the chips and the
 * empty text into line. Where the kind has a reveal step, m_visible caps the rows: reaching the
 * list's end starts a timer, the timer raises the cap and refreshes, and refresh() has the end
 * checked once more. The date picker and the opened record run as detached coroutines that hold
 * the page through a QPointer, as it may be destroyed while they wait.
 */
#include "shared/widgets/ledger_document_page.h"

#include "core/providers/clock_provider.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/clock.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/ledger_list.h"

#include <QBoxLayout>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVariantMap>

namespace {

// Midnight in the device's zone, whichever days the filter uses: it only carries a calendar date
// to the picker, and pickFlow() reads just the date back.
QDateTime ledgerDocumentPageDayStart(const QString& isoDate) {
  return QDateTime(QDate::fromString(isoDate, Qt::ISODate), QTime(0, 0), Qt::LocalTime);
}

// The calendar day an instant falls on, in the zone the filter judges days by.
QDate ledgerDocumentPageDay(const QDateTime& at, LedgerDays days) {
  // The zone can change the day: 20:00 UTC on 4 March is 01:30 on 5 March in Sri Lanka (UTC+5:30).
  return days == LedgerDays::sriLanka ? TimeSyncService::toSriLanka(at).date() : at.toLocalTime().date();
}

}  // namespace

// An entry must pass every filter that is on. Status and payment compare the whole value without
// regard to case, while the search is content with a part of any one of the entry's texts.
bool LedgerFilter::passes(const LedgerEntry& e) const {
  if (!status.isEmpty() && e.status.toLower() != status.toLower()) return false;
  if (!payment.isEmpty() && e.paymentStatus.toLower() != payment.toLower()) return false;
  if (hasRange()) {
    // An entry without a usable date drops out only while a range is set.
    if (!e.filterDate || !e.filterDate->isValid()) return false;
    // Whole calendar days, the end day included to its last instant.
    const QDate day = ledgerDocumentPageDay(*e.filterDate, days);
    if (day < QDate::fromString(dateFrom, Qt::ISODate) || day > QDate::fromString(dateTo, Qt::ISODate)) return false;
  }
  // Spaces around the search do not count, so a search of spaces alone lets every entry through.
  const QString q = search.trimmed();
  if (!q.isEmpty()) {
    bool found = false;
    // (no lowered copy of each text: a search may look through every line and serial of thousands of records)
    for (const QString& text : e.searchTexts) {
      if (text.contains(q, Qt::CaseInsensitive)) {
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

QList<LedgerEntry> LedgerFilter::apply(const QList<LedgerEntry>& entries) const {
  if (!isActive()) return entries;  // (shared, not copied)
  QList<LedgerEntry> out;
  for (const LedgerEntry& e : entries) {
    if (passes(e)) out << e;
  }
  return out;
}

QString LedgerFilter::rangeLabel() const {
  if (!hasRange()) return QStringLiteral("Date Filter");
  // Month names stay English whatever the device's language.
  const QLocale en(QLocale::English);
  const QDate from = QDate::fromString(dateFrom, Qt::ISODate);
  const QDate to = QDate::fromString(dateTo, Qt::ISODate);
  if (dateFrom == dateTo) return en.toString(from, QStringLiteral("dd MMM yyyy"));
  return en.toString(from, QStringLiteral("dd MMM")) + QStringLiteral(" \u2013 ") +
         en.toString(to, QStringLiteral("dd MMM"));
}

// Builds the page from top to bottom and calls refresh() last, since that uses the date chip, the
// model, the empty text and the spin timer without checking that they exist.
LedgerDocumentPage::LedgerDocumentPage(std::shared_ptr<LedgerSource> kind, ProviderContainer& container,
                                       AppRouter& router, bool isDark, QWidget* parent)
    : QWidget(parent), m_kind(std::move(kind)), m_router(router), m_dark(isDark) {
  const LedgerKindSpec& spec = m_kind->spec();
  setObjectName(spec.key + QStringLiteral("TabPage"));
  // The first step of the reveal; for kinds without one refresh() ignores this and counts all
  // filtered entries.
  m_visible = spec.revealStep;
  m_filter.days = spec.days;
  auto* col = new QVBoxLayout(this);
  if (spec.fitsPage) col->setContentsMargins(0, 0, 0, 0);
  else col->setContentsMargins(12, 12, 12, 0);
  col->setSpacing(10);

  AppSearchBarOptions search;
  search.hintText = spec.searchHint;
  search.debounce = std::chrono::milliseconds(400);
  search.minLength = 3;
  search.isDark = isDark;
  search.trailing = new QWidget;
  search.trailing->setFixedSize(0, 0);
  search.onSearch = [this](const QString& text) { setSearch(text); };
  m_search = new AppSearchBar(std::move(search), this);
  col->addWidget(m_search);

  // The chip rows scroll sideways; the date chip ends the last row.
  const auto chipRow = [&](const QList<LedgerChip>& chips, bool payment, bool withDate) {
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFixedHeight(FilterChipBase::kHeight + 6);
    scroll->setFocusPolicy(Qt::NoFocus);  // the chips take the focus; the row follows it
    scroll->viewport()->setAutoFillBackground(false);
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("ledgerChipRow"));
    row->setAutoFillBackground(false);
    scroll->setObjectName(QStringLiteral("ledgerChipScroll"));
    // The rules name the two objects, because a bare background rule would also reach the chips
    // inside the row.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea#ledgerChipScroll, QWidget#ledgerChipRow { background: transparent; }"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    for (const LedgerChip& chip : chips) {
      auto* c = new AppFilterChip(chip.label, false, isDark, {}, row);
      const QString value = chip.value;
      // The three lists run in parallel: refresh() reads the value and the row type of chip i at
      // the same index, so they must grow together.
      m_chips << c;
      m_chipValues << value;
      m_chipIsPayment << payment;
      connect(c, &QAbstractButton::clicked, this, [this, value, payment] {
        if (payment) setPayment(value);
        else setStatus(value);
      });
      h->addWidget(c);
    }
    if (withDate) {
      m_dateChip = new AppDateRangeChip(
          m_filter.rangeLabel(), false, isDark, [this] { pickDate(); }, {}, row);
      h->addWidget(m_dateChip);
    }
    h->addStretch();
    scroll->setWidget(row);
    col->addWidget(scroll);
  };
  // Exactly one row gets the date chip: the status row when it is alone, otherwise the payment row
  // below it. refresh() relies on the chip being there.
  const bool twoRows = !spec.paymentChips.isEmpty();
  chipRow(spec.statusChips, false, !twoRows);
  if (twoRows) chipRow(spec.paymentChips, true, true);

  m_body = new QStackedWidget(this);
  m_model = new LedgerEntryModel(this);
  m_delegate = new LedgerCardDelegate(LedgerPageKind::document, isDark, this);
  const QString listName = spec.listName.isEmpty() ? spec.tabName + QStringLiteral(" list") : spec.listName;
  if (spec.fitsPage) {
    auto* fit = new FitListView(LedgerCardDelegate::kGap + 72, listName, m_body);
    fit->setItemDelegate(m_delegate);
    fit->setModel(m_model);
    fit->setOnActivated([this](int row) { open(row); });
    m_list = fit;
  } else {
    m_list = LedgerCards::list(m_model, m_delegate, listName, m_body);
    connect(m_list, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
      if (index.isValid()) open(index.row());
    });
    connect(m_list, &QAbstractItemView::clicked, m_list, &QAbstractItemView::activated);
  }
  m_body->addWidget(m_list);
  m_emptyText = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark, true), nullptr, Qt::AlignCenter, true);
  // For other kinds m_clear stays null, so its users have to check it.
  if (spec.offersClearFilters) {
    m_clear = PanelParts::textButton(QStringLiteral("Clear Filters"), Tokens::of(isDark).brand, nullptr);
    connect(m_clear, &QPushButton::clicked, this, [this] { clearFilters(); });
  }
  m_empty = LedgerCards::emptyView(spec.emptyIcon, spec.fitsPage ? 40 : 48, m_emptyText, isDark, m_body, m_clear);
  if (spec.fitsPage) m_empty->layout()->setContentsMargins(Spacing::lg, Spacing::xl, Spacing::lg, Spacing::xl);
  m_body->addWidget(m_empty);
  col->addWidget(m_body, 1);
  // The next rows come a second after the end of the list came into view, on the
  // scope's clock.
  m_revealTimer = container.read(clockProvider).timer([this] {
    // With a step of 20 and 45 entries the cap goes 20, 40, 60 and then rests, as onScroll()
    // starts nothing once it has reached the filtered count. The loading flag must fall before
    // refresh(), which takes the progress row away only when it is down.
    m_visible += m_kind->spec().revealStep;
    m_loadingMore = false;
    refresh();
  });
  // Repaints the list 25 times a second while the progress row shows, so that its drawing can
  // move; onScroll() starts it and refresh() stops it.
  m_spin = new QTimer(this);
  m_spin->setInterval(40);
  connect(m_spin, &QTimer::timeout, m_list->viewport(), qOverload<>(&QWidget::update));
  if (spec.revealStep > 0) {
    QScrollBar* bar = m_list->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { onScroll(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { onScroll(); });
  }
  refresh();
}

LedgerDocumentPage::~LedgerDocumentPage() = default;

// The reveal keeps its place here, unlike after a filter change, so reloaded entries do not throw
// the user back to the first step. The symbol is set before refresh(), which uses the delegate to
// fit the row height.
void LedgerDocumentPage::setEntries(QList<LedgerEntry> entries, const QString& symbol) {
  m_entries = std::move(entries);
  m_delegate->setSymbol(symbol);
  refresh();
}

void LedgerDocumentPage::setSearch(const QString& text) {
  // A repeated text must not restart the reveal. clearFilters() also leans on this when it empties
  // the search field.
  if (text == m_filter.search) return;
  m_filter.search = text;
  filtersChanged();
}

void LedgerDocumentPage::setStatus(const QString& value) {
  m_filter.status = value;
  filtersChanged();
}

void LedgerDocumentPage::setPayment(const QString& value) {
  m_filter.payment = value;
  filtersChanged();
}

void LedgerDocumentPage::setRange(const QString& dateFrom, const QString& dateTo) {
  m_filter.dateFrom = dateFrom;
  m_filter.dateTo = dateTo;
  filtersChanged();
}

void LedgerDocumentPage::clearRange() { setRange(QString(), QString()); }

void LedgerDocumentPage::clearFilters() {
  // Which zone's days count belongs to the kind, not to the user's choices, so it survives the
  // reset.
  const LedgerDays days = m_filter.days;
  m_filter = LedgerFilter{};
  m_filter.days = days;
  // Comes after the filter's reset: should the field report its emptied text, setSearch() finds
  // nothing changed.
  m_search->setText(QString());
  filtersChanged();
}

void LedgerDocumentPage::open(int row) {
  if (row < 0 || row >= m_model->entryCount()) return;  // (the progress row opens nothing)
  runDetached(openFlow(QPointer<LedgerDocumentPage>(this), m_model->entryAt(row)), "LedgerDocumentPage.open");
}

void LedgerDocumentPage::pickDate() {
  runDetached(pickFlow(QPointer<LedgerDocumentPage>(this)), "LedgerDocumentPage.date");
}

void LedgerDocumentPage::filtersChanged() {
  // Every filter change starts the reveal again from its first step.
  if (m_kind->spec().revealStep > 0) {
    m_visible = m_kind->spec().revealStep;
    // A step still pending from the old filter would otherwise raise the cap of the new list a
    // moment later.
    m_revealTimer->stop();
    m_loadingMore = false;
  }
  refresh();
}

void LedgerDocumentPage::onScroll() {
  if (!m_list->isVisible()) return;
  QScrollBar* bar = m_list->verticalScrollBar();
  // The end counts as reached within 30 units of the scroll bar: with a maximum of 600, from 570
  // on. While a step is under way further calls are ignored, so the timer is not started anew.
  if (bar->value() < bar->maximum() - 30 || m_loadingMore) return;
  if (m_visible >= filteredEntries().size()) return;
  // Set before the progress row is added: the extra row can change the scroll range, which calls
  // this method again.
  m_loadingMore = true;
  m_model->setProgressRow(true);
  m_spin->start();
  m_revealTimer->start(std::chrono::milliseconds(kRevealDelayMs));
}

// onScroll() does nothing while the list is hidden, so the end has to be checked again when the
// page appears.
void LedgerDocumentPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  checkEnd();
}

void LedgerDocumentPage::checkEnd() {
  if (m_kind->spec().revealStep <= 0) return;
  // Rows that do not fill the list leave nothing to scroll (and the scroll bar's
  // range may not change): their end is in view, so the next rows come without
  // waiting for a scroll.
  QTimer::singleShot(0, this, [this] {
    if (!m_list->isVisible()) return;
    // Lays the rows out now, so that onScroll() judges by the current scroll range and not by that
    // of the former rows. The timer is bound to the page, so this does not run after its
    // destruction.
    m_list->doItemsLayout();
    onScroll();
  });
}

// Brings everything shown into line with m_filter, m_entries and m_visible. It can run at any
// time, also in the middle of a reveal step.
void LedgerDocumentPage::refresh() {
  const LedgerKindSpec& spec = m_kind->spec();
  const QList<LedgerEntry> shown = filteredEntries();
  const int count = spec.revealStep > 0 ? m_visible : int(shown.size());
  // New entries may arrive while a step is pending; the progress row then stays until the timer
  // has fired.
  if (!m_loadingMore) {
    m_model->setProgressRow(false);
    m_spin->stop();
  }
  // Every row as tall as the tallest shown one: the view is exactly as tall as its rows.
  if (auto* fit = dynamic_cast<FitListView*>(m_list)) LedgerCards::fitRowHeight(fit, m_delegate, shown, count);
  m_model->setEntries(shown, count);
  for (qsizetype i = 0; i < m_chips.size(); ++i) {
    // A chip with an empty value is thus the selected one while its filter is off.
    const QString& current = m_chipIsPayment.at(i) ? m_filter.payment : m_filter.status;
    m_chips.at(i)->setSelected(m_chipValues.at(i) == current);
  }
  m_dateChip->setLabel(m_filter.rangeLabel());
  m_dateChip->setActive(m_filter.hasRange());
  if (m_filter.hasRange()) m_dateChip->setOnClear([this] { clearRange(); });
  else m_dateChip->setOnClear({});
  m_emptyText->setText(m_filter.isActive() ? spec.emptyFiltered : spec.emptyAll);
  if (m_clear) m_clear->setVisible(m_filter.isActive());
  m_body->setCurrentWidget(shown.isEmpty() ? m_empty : static_cast<QWidget*>(m_list));
  checkEnd();
}

QList<LedgerEntry> LedgerDocumentPage::shownEntries() const { return m_model->entries(); }

QStringList LedgerDocumentPage::shownIds() const {
  QStringList out;
  for (int i = 0; i < m_model->entryCount(); ++i) out << m_model->entryAt(i).id;
  return out;
}

QString LedgerDocumentPage::emptyText() const {
  return m_body->currentWidget() == m_empty ? m_emptyText->text() : QString();
}

// Static, with the page as a QPointer: the dialog may outlast the page, and a member coroutine
// would go on with a dangling this.
QCoro::Task<> LedgerDocumentPage::pickFlow(QPointer<LedgerDocumentPage> self) {
  if (!self) co_return;
  std::optional<DateTimeRange> initial;
  if (self->m_filter.hasRange()) {
    initial = DateTimeRange{ledgerDocumentPageDayStart(self->m_filter.dateFrom),
                            ledgerDocumentPageDayStart(self->m_filter.dateTo)};
  }
  const TimeSyncService& clock = TimeSyncService::instance();
  // The last day on offer is 365 days from today, with today taken in the zone the filter judges
  // by: on 5 March 2026 that is 5 March 2027.
  const QDate last =
      (self->m_filter.days == LedgerDays::sriLanka ? clock.nowSriLanka() : clock.nowLocal()).addDays(365).date();
  QCoro::Task<std::optional<DateTimeRange>> dialog =
      AppCalendarDialog::pick(self, initial, QDate(2020, 1, 1), last, true);
  const std::optional<DateTimeRange> picked = co_await std::move(dialog);
  // A dismissed dialog leaves the present range as it was.
  if (!self || !picked) co_return;
  // Written in the ISO form that passes() and rangeLabel() parse; the time of day is dropped.
  self->setRange(picked->start.date().toString(Qt::ISODate), picked->end.date().toString(Qt::ISODate));
}

// The entry is taken by value, because the model's rows may be replaced while the record's page is
// open.
QCoro::Task<> LedgerDocumentPage::openFlow(QPointer<LedgerDocumentPage> self, LedgerEntry entry) {
  if (!self) co_return;
  // A share of its own keeps the source alive through the wait even if the page goes; kind->spec()
  // is read again afterwards.
  const std::shared_ptr<LedgerSource> kind = self->m_kind;
  QCoro::Task<std::any> page = self->m_router.push(kind->spec().detailRoute + entry.id, entry.record);
  co_await std::move(page);
  // Without the page there is no list left to renew, so the source is not asked to refresh either.
  if (!self || !kind->spec().reloadOnReturn) co_return;
  // The record may have changed there: the list (and what its owner shows beside it) is read again.
  kind->refresh();
  if (self->m_afterReturn) self->m_afterReturn();
}
