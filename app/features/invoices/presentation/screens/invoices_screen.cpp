#include "features/invoices/presentation/screens/invoices_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/invoices/presentation/providers/invoice_provider.h"
#include "features/invoices/presentation/utils/invoice_page_parts.h"
#include "features/invoices/presentation/widgets/invoice_list_model.h"

#include "core/config/api_config.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/card_list.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// Pixels before the end of the list at which the next page is asked for.
constexpr int kPagingReach = 200;

const QList<std::pair<QString, QString>>& statusChipTable() {
  static const QList<std::pair<QString, QString>> table{
      {QStringLiteral("All"), QString()},
      {QStringLiteral("Unpaid"), QStringLiteral("unpaid")},
      {QStringLiteral("Paid"), QStringLiteral("paid")},
      {QStringLiteral("Partial"), QStringLiteral("partially_paid")},
      {QStringLiteral("Returned"), QStringLiteral("returned")},
      {QStringLiteral("Deactivated"), QStringLiteral("deactivated")},
  };
  return table;
}

QString rangeLabel(const QString& from, const QString& to) {
  if (from.isEmpty() || to.isEmpty()) return QStringLiteral("Date Range");
  const QLocale en(QLocale::English);
  return en.toString(QDate::fromString(from, Qt::ISODate), QStringLiteral("dd MMM")) + QStringLiteral(" \u2013 ") +
         en.toString(QDate::fromString(to, Qt::ISODate), QStringLiteral("dd MMM"));
}

}  // namespace

InvoicesScreen::InvoicesScreen(ProviderContainer& container, AppRouter& router,
                               std::shared_ptr<const InvoiceTableLook> table, QString dateFrom, QString dateTo,
                               QString statusFilter, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_dateFrom(std::move(dateFrom)),
      m_dateTo(std::move(dateTo)),
      m_statusFilter(std::move(statusFilter)) {
  setObjectName(QStringLiteral("invoicesScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  // Watching the list keeps it alive for as long as the screen shows.
  m_invoices = container.listen(invoiceProvider, [this] { scheduleRender(true); });
  m_business = container.listen(businessProvider, [this] { scheduleRender(true); });
  const InvoiceState& state = container.read(invoiceProvider).state();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 0);
  layout->setSpacing(10);

  // Search and filters: one row on wide windows, two on narrow ones.
  auto* controls = new QWidget(this);
  auto* controlsGrid = new QBoxLayout(QBoxLayout::LeftToRight, controls);
  controlsGrid->setContentsMargins(0, 0, 0, 0);
  controlsGrid->setSpacing(12);
  AppSearchBarOptions search;
  search.initialQuery = state.searchQuery;
  search.hintText = QStringLiteral("Search by invoice number, customer, phone...");
  search.debounce = std::chrono::milliseconds(400);
  search.minLength = 3;
  search.isDark = m_dark;
  search.trailing = new QWidget;
  search.trailing->setFixedSize(0, 0);
  search.onSearch = [this](const QString& text) {
    InvoiceFilters f;
    f.searchQuery = text.trimmed();
    filter(f);
  };
  m_search = new AppSearchBar(std::move(search), controls);
  m_search->lineEdit()->setAccessibleName(QStringLiteral("Search invoices"));
  m_search->setMinimumWidth(160);
  m_search->setSizePolicy(QSizePolicy::Ignored, m_search->sizePolicy().verticalPolicy());
  controlsGrid->addWidget(m_search, 3);

  auto* chipRow = new QWidget;
  chipRow->setObjectName(QStringLiteral("invoiceChipRow"));
  auto* chips = new QHBoxLayout(chipRow);
  chips->setContentsMargins(0, 0, 0, 0);
  chips->setSpacing(8);
  for (const auto& [label, key] : statusChipTable()) {
    auto* chip = new AppFilterChip(label, false, m_dark, {}, chipRow);
    chip->setAccessibleName(label + QStringLiteral(" invoices"));
    const QString value = key;
    connect(chip, &QAbstractButton::clicked, this, [this, value] {
      InvoiceFilters f;
      f.statusFilter = value;
      filter(f);
    });
    m_statusChips << chip;
    m_statusKeys << key;
    chips->addWidget(chip);
  }
  m_sort =
      PanelParts::outlinedButton(QString(), PanelParts::neutralBorder(m_dark), PanelParts::strongText(m_dark), chipRow);
  m_sort->setAccessibleName(QStringLiteral("Sort invoices"));
  m_sort->setFixedHeight(36);
  connect(m_sort, &QPushButton::clicked, this, &InvoicesScreen::openSortMenu);
  chips->addWidget(m_sort);
  m_dateChip = new AppDateRangeChip(
      rangeLabel(QString(), QString()), false, m_dark,
      [this] { runDetached(pickRange(QPointer<InvoicesScreen>(this)), "InvoicesScreen.range"); }, {}, chipRow);
  m_dateChip->setAccessibleName(QStringLiteral("Date Range"));
  chips->addWidget(m_dateChip);
  chips->addStretch();
  auto* chipScroll = new MouseHorizontalScroll(chipRow, {}, controls);
  // The wheel and the keyboard move the row sideways; no bar of its own.
  chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipScroll->setSizePolicy(QSizePolicy::Ignored, chipScroll->sizePolicy().verticalPolicy());
  controlsGrid->addWidget(chipScroll, 4);
  layout->addWidget(controls);

  // The filters in force, and the figures of what is loaded under them.
  m_banner = new QWidget(this);
  m_banner->setObjectName(QStringLiteral("invoiceFilterBanner"));
  m_banner->setStyleSheet(QStringLiteral("QWidget#invoiceFilterBanner { background: %1; border-radius: 8px; }")
                              .arg(m_dark ? QStringLiteral("#1E3A5F") : QStringLiteral("#EAF3FC")));
  auto* bannerRow = new QHBoxLayout(m_banner);
  bannerRow->setContentsMargins(12, 8, 12, 8);
  bannerRow->setSpacing(8);
  bannerRow->addWidget(new IconView(LineIcon::listBullet, AppColors::kPrimary, 16, m_banner));
  m_bannerText = PanelParts::label(QString(), AppTextStyles::bodySmall(m_dark), m_banner);
  // Long labels are cut, never widen the page.
  m_bannerText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  bannerRow->addWidget(m_bannerText, 1);
  m_clearAll = PanelParts::textButton(QStringLiteral("Clear all"), AppColors::kPrimary, m_banner);
  m_clearAll->setAccessibleName(QStringLiteral("Clear all filters"));
  QFont underlined = m_clearAll->font();
  underlined.setUnderline(true);
  m_clearAll->setFont(underlined);
  connect(m_clearAll, &QPushButton::clicked, this,
          [this] { runDetached(m_container.read(invoiceProvider).clearFilters(), "InvoicesScreen.clear"); });
  bannerRow->addWidget(m_clearAll);
  layout->addWidget(m_banner);
  m_summary = PanelParts::label(QString(), AppTextStyles::bodySmall(m_dark).withWeight(700), this);
  m_summary->setObjectName(QStringLiteral("invoiceSummary"));
  m_summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  layout->addWidget(m_summary);

  m_body = new QStackedWidget(this);
  m_loading =
      CentredColumn::build(m_body, {new ProgressRing(QStringLiteral("Loading invoices"), 40, AppColors::kPrimary)});
  m_body->addWidget(m_loading);
  m_errorText = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark), nullptr, Qt::AlignCenter, true);
  AppButton* retryButton = InvoicePageParts::retryButton(
      m_dark, [this] { runDetached(m_container.read(invoiceProvider).fetchInvoices(), "InvoicesScreen.retry"); });
  m_retry = retryButton;
  m_error = CentredColumn::build(
      m_body, {new IconView(LineIcon::warning, TextColors::error(m_dark), 48), m_errorText, retryButton});
  m_body->addWidget(m_error);
  m_emptyHeading = PanelParts::label(QString(), AppTextStyles::h3(m_dark), nullptr, Qt::AlignCenter);
  m_emptyLine = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignCenter, true);
  AppButtonOptions clear;
  clear.label = QStringLiteral("Clear Filters");
  clear.height = 44;
  clear.isDark = m_dark;
  clear.onPressed = [this] {
    runDetached(m_container.read(invoiceProvider).clearFilters(), "InvoicesScreen.clearEmpty");
  };
  auto* clearButton = new AppButton(std::move(clear));
  m_clearFilters = clearButton;
  m_empty = CentredColumn::build(m_body, {new IconView(LineIcon::document, PanelParts::mutedText(m_dark), 56),
                                          m_emptyHeading, m_emptyLine, clearButton});
  m_body->addWidget(m_empty);

  m_list = new QWidget(m_body);
  auto* listCol = new QVBoxLayout(m_list);
  listCol->setContentsMargins(0, 0, 0, 0);
  listCol->setSpacing(0);
  m_header = table->buildHeader(m_dark, m_list);
  listCol->addWidget(m_header);
  listCol->addSpacing(8);
  m_model = new InvoiceListModel(this);
  m_delegate = new InvoiceRowDelegate(std::move(table), this);
  m_view = new QListView(m_list);
  m_view->setObjectName(QStringLiteral("invoiceList"));
  m_view->setAccessibleName(QStringLiteral("Invoices"));
  m_view->setModel(m_model);
  m_view->setItemDelegate(m_delegate);
  setUpCardList(m_view);
  connect(m_view, &QListView::clicked, this, &InvoicesScreen::openInvoice);
  connect(m_view, &QListView::activated, this, &InvoicesScreen::openInvoice);
  connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &InvoicesScreen::onScrolled);
  listCol->addWidget(m_view, 1);
  m_body->addWidget(m_list);
  layout->addWidget(m_body, 1);

  PanelParts::setTabChain({m_search->lineEdit(), m_statusChips.value(0), m_statusChips.value(1), m_statusChips.value(2),
                           m_statusChips.value(3), m_statusChips.value(4), m_statusChips.value(5), m_sort, m_dateChip,
                           m_clearAll, m_view});
  m_wide = isWideForm();
  applyForm();
  render();
}

bool InvoicesScreen::isWideForm() const {
  // The table needs the room of a tablet: a window of 600 or more whose page
  // (beside the navigation) is that wide as well; else the cards.
  return ResponsiveUtils::getDeviceType(this) != DeviceType::mobile && (!isVisible() || width() >= 600);
}

InvoicesScreen::~InvoicesScreen() = default;

void InvoicesScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_started) return;
  m_started = true;
  QTimer::singleShot(0, this, [this] {
    InvoiceNotifier& notifier = m_container.read(invoiceProvider);
    const InvoiceState& s = notifier.state();
    if (s.dateFrom == m_dateFrom && s.dateTo == m_dateTo && s.statusFilter == m_statusFilter) {
      // A list already loaded under the same filters stays.
      if (s.status == InvoiceStatus::initial) runDetached(notifier.fetchInvoices(), "InvoicesScreen.fetch");
      return;
    }
    applyHubFilters();
  });
}

void InvoicesScreen::setFilters(const QString& dateFrom, const QString& dateTo, const QString& statusFilter) {
  if (dateFrom == m_dateFrom && dateTo == m_dateTo && statusFilter == m_statusFilter) return;
  m_dateFrom = dateFrom;
  m_dateTo = dateTo;
  m_statusFilter = statusFilter;
  // Before the first start the start rule compares them itself.
  if (m_started) QTimer::singleShot(0, this, [this] { applyHubFilters(); });
}

void InvoicesScreen::applyHubFilters() {
  InvoiceFilters f;
  f.dateFrom = m_dateFrom;
  f.dateTo = m_dateTo;
  f.statusFilter = m_statusFilter;
  filter(f);
}

void InvoicesScreen::scheduleRender(bool listChanged) {
  m_listChanged = m_listChanged || listChanged;
  if (m_renderQueued) return;
  m_renderQueued = true;
  QTimer::singleShot(0, this, [this] { render(); });
}

void InvoicesScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool wide = isWideForm();
  if (wide == m_wide) return;
  m_wide = wide;
  applyForm();
  scheduleRender(false);
}

void InvoicesScreen::applyForm() {
  auto* grid = static_cast<QBoxLayout*>(m_search->parentWidget()->layout());
  grid->setDirection(m_wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  m_header->setVisible(m_wide);
  // Table rows are all of one height: the view need not ask each of them.
  m_view->setUniformItemSizes(m_wide);
  m_view->reset();
  m_view->doItemsLayout();
}

void InvoicesScreen::filter(const InvoiceFilters& filters) {
  runDetached(m_container.read(invoiceProvider).applyFilters(filters), "InvoicesScreen.filter");
}

void InvoicesScreen::chooseSort(const QString& key) {
  InvoiceFilters f;
  f.sortBy = key;
  filter(f);
}

void InvoicesScreen::openSortMenu() {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setAccessibleName(QStringLiteral("Sort By"));
  menu->setTitle(QStringLiteral("Sort By"));
  const QString current = m_container.read(invoiceProvider).state().sortBy;
  const QList<std::pair<QString, QString>> entries{{QStringLiteral("newest"), QStringLiteral("Newest First")},
                                                   {QStringLiteral("oldest"), QStringLiteral("Oldest First")},
                                                   {QStringLiteral("highest"), QStringLiteral("Highest Amount")},
                                                   {QStringLiteral("lowest"), QStringLiteral("Lowest Amount")}};
  for (const auto& [key, label] : entries) {
    QAction* action = menu->addAction(label);
    action->setCheckable(true);
    action->setChecked(key == current);
    const QString value = key;
    connect(action, &QAction::triggered, this, [this, value] { chooseSort(value); });
  }
  menu->popup(m_sort->mapToGlobal(QPoint(0, m_sort->height())));
}

QCoro::Task<> InvoicesScreen::pickRange(QPointer<InvoicesScreen> self) {
  if (!self) co_return;
  const InvoiceState& s = self->m_container.read(invoiceProvider).state();
  std::optional<DateTimeRange> initial;
  if (!s.dateFrom.isEmpty() && !s.dateTo.isEmpty()) {
    initial = DateTimeRange{QDateTime(QDate::fromString(s.dateFrom, Qt::ISODate), QTime(0, 0), Qt::LocalTime),
                            QDateTime(QDate::fromString(s.dateTo, Qt::ISODate), QTime(0, 0), Qt::LocalTime)};
  }
  const QDate last = TimeSyncService::instance().nowLocal().addDays(365).date();
  QCoro::Task<std::optional<DateTimeRange>> dialog =
      AppCalendarDialog::pick(self, initial, QDate(2020, 1, 1), last, true);
  const std::optional<DateTimeRange> picked = co_await std::move(dialog);
  if (!self || !picked) co_return;
  InvoiceFilters f;
  f.dateFrom = picked->start.date().toString(Qt::ISODate);
  f.dateTo = picked->end.date().toString(Qt::ISODate);
  self->filter(f);
}

void InvoicesScreen::openInvoice(const QModelIndex& index) {
  if (!index.isValid() || m_model->isProgressRow(index.row())) return;
  const InvoiceModel invoice = m_model->invoiceAt(index.row());
  // The id is one encoded segment: an id never opens another route.
  runDetached(openFlow(QPointer<InvoicesScreen>(this), QStringLiteral("/invoices/") + ApiConfig::segment(invoice.id),
                       std::any(invoice)),
              "InvoicesScreen.open");
}

QCoro::Task<> InvoicesScreen::openFlow(QPointer<InvoicesScreen> self, QString path, std::any record) {
  if (!self) co_return;
  QCoro::Task<std::any> page = self->m_router.push(std::move(path), std::move(record));
  co_await std::move(page);
  if (!self) co_return;
  // The invoice may have changed there: the first page is read again.
  runDetached(self->m_container.read(invoiceProvider).fetchInvoices(), "InvoicesScreen.reload");
}

void InvoicesScreen::onScrolled(int value) {
  QScrollBar* bar = m_view->verticalScrollBar();
  if (value < bar->maximum() - kPagingReach) return;
  runDetached(m_container.read(invoiceProvider).fetchNextInvoices(), "InvoicesScreen.next");
}

QString InvoicesScreen::shownBody() const {
  QWidget* current = m_body->currentWidget();
  if (current == m_loading) return QStringLiteral("loading");
  if (current == m_error) return QStringLiteral("error");
  if (current == m_empty) return QStringLiteral("empty");
  return QStringLiteral("list");
}

QString InvoicesScreen::bannerText() const { return m_banner->isVisible() ? m_bannerText->text() : QString(); }

QString InvoicesScreen::summaryText() const { return m_summary->isVisible() ? m_summary->text() : QString(); }

QString InvoicesScreen::emptyHeading() const {
  return m_body->currentWidget() == m_empty ? m_emptyHeading->text() : QString();
}

QStringList InvoicesScreen::shownIds() const {
  QStringList ids;
  for (int i = 0; i < m_model->invoiceCount(); ++i) ids << m_model->invoiceAt(i).id;
  return ids;
}

void InvoicesScreen::render() {
  m_renderQueued = false;
  const InvoiceState& s = m_container.read(invoiceProvider).state();
  const BusinessState& business = m_container.read(businessProvider).state();
  const QString symbol = CurrencyUtils::getSymbol(business.business ? business.currencyCode() : QStringLiteral("LKR"));
  if (m_search->text().trimmed() != s.searchQuery.trimmed() && !m_search->hasPendingReport() &&
      !m_search->lineEdit()->hasFocus()) {
    m_search->setText(s.searchQuery);
  }
  const QStringList selected = s.statusFilter.split(QLatin1Char(','), Qt::SkipEmptyParts);
  for (int i = 0; i < m_statusChips.size(); ++i) {
    const QString& key = m_statusKeys.at(i);
    m_statusChips.at(i)->setSelected(key.isEmpty() ? s.statusFilter.isEmpty() : selected.contains(key));
  }
  // The controls change only with the filters: a list reply alone restyles
  // nothing (style sheets are costly to apply).
  const QString filterKey = s.sortBy + QChar(0x1F) + s.dateFrom + QChar(0x1F) + s.dateTo;
  if (filterKey != m_shownFilterKey) {
    m_shownFilterKey = filterKey;
    const bool sorted = s.sortBy != QLatin1String("newest");
    m_sort->setText(QStringLiteral("\u21C5 ") + InvoiceListText::sortLabel(s.sortBy) + QStringLiteral(" \u25BE"));
    m_sort->setStyleSheet(
        sorted ? QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 18px;"
                                " padding: 0 14px; background: transparent; }")
                     .arg(AppColors::kPrimary.name())
               : QStringLiteral("QPushButton { color: %1; border: 1px solid %2; border-radius: 18px;"
                                " padding: 0 14px; background: transparent; }")
                     .arg(PanelParts::strongText(m_dark).name(), PanelParts::neutralBorder(m_dark).name()));
    const bool ranged = !s.dateFrom.isEmpty() && !s.dateTo.isEmpty();
    m_dateChip->setLabel(rangeLabel(s.dateFrom, s.dateTo));
    m_dateChip->setActive(ranged);
    if (ranged) {
      m_dateChip->setOnClear([this] {
        InvoiceFilters f;
        f.dateFrom = QString();
        f.dateTo = QString();
        filter(f);
      });
    } else {
      m_dateChip->setOnClear({});
    }
  }

  const bool filtered = s.hasActiveFilters();
  m_bannerText->setText(QStringLiteral("Filtered: ") + InvoiceListText::filterLabel(s));
  PanelParts::showWhen(m_banner, filtered);
  // The figures of the loaded invoices are summed once per list state (or
  // currency), not on a resize or another repaint.
  if (m_listChanged || symbol != m_summarySymbol) {
    m_summary->setText(InvoiceListText::summary(s, symbol));
    m_summarySymbol = symbol;
    ++m_summaryCount;
  }
  const bool listChanged = std::exchange(m_listChanged, false);
  PanelParts::showWhen(m_summary, filtered && !s.invoices.isEmpty());

  m_delegate->setLook(m_wide, m_dark, symbol);
  if (listChanged) m_model->setInvoices(s.invoices, s.hasMore);
  m_view->viewport()->update();

  if (s.status == InvoiceStatus::loading && s.invoices.isEmpty()) {
    m_body->setCurrentWidget(m_loading);
  } else if (s.status == InvoiceStatus::error && s.invoices.isEmpty()) {
    m_errorText->setText(s.errorMessage.value_or(QStringLiteral("Failed to load invoices")));
    m_body->setCurrentWidget(m_error);
  } else if (s.invoices.isEmpty() && s.status != InvoiceStatus::initial) {
    m_emptyHeading->setText(filtered ? QStringLiteral("No results found") : QStringLiteral("No invoices yet"));
    m_emptyLine->setText(filtered ? QStringLiteral("Try adjusting your search or filters")
                                  : QStringLiteral("Tap \"New Invoice\" to create your first invoice"));
    PanelParts::showWhen(m_clearFilters, filtered);
    m_body->setCurrentWidget(m_empty);
  } else if (s.invoices.isEmpty()) {
    m_body->setCurrentWidget(m_loading);
  } else {
    m_body->setCurrentWidget(m_list);
  }
}
