#include "features/vendors/presentation/widgets/vendor_account_tabs.h"

#include "features/vendors/presentation/providers/vendor_account_provider.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// The height every row of the list takes: the tallest row's.
int vendorTabsRowHeight(const QList<VendorAccountRow>& rows) {
  int lines = 0;
  bool summary = false;
  bool footer = false;
  for (const VendorAccountRow& row : rows) {
    lines = std::max(lines, int(row.lines.size()));
    summary = summary || !row.summary.isEmpty();
    footer = footer || !row.footer.isEmpty();
  }
  const int left = 22 + lines * 18 + (summary ? 36 : 0);
  const int right = 44 + (footer ? 22 : 0);
  return std::max(left, right) + 28 + VendorAccountRowDelegate::kGap;
}

// A row of chips that scrolls sideways when it does not fit (the chips take the focus).
QHBoxLayout* vendorTabsChipRow(QVBoxLayout* column, QWidget* parent) {
  auto* strip = new QWidget;
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(Spacing::sm);
  column->addWidget(new MouseHorizontalScroll(strip, {}, parent));
  return row;
}

}  // namespace

VendorRecordsTabView::VendorRecordsTabView(Kind kind, const VendorDetailModel& detail, QString symbol, bool isDark,
                                           AppRouter& router, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_detail(detail), m_symbol(std::move(symbol)), m_dark(isDark), m_router(router) {
  setObjectName(kind == Kind::grns ? QStringLiteral("vendorGrnsTab") : QStringLiteral("vendorRepairsTab"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(Spacing::sm);
  AppSearchBarOptions search;
  search.hintText = kind == Kind::grns ? QStringLiteral("Search GRNs by number, product, serial...")
                                       : QStringLiteral("Search repairs by number, customer, item, serial...");
  search.isDark = isDark;
  search.trailing = new QWidget;
  search.onSearch = [this](const QString& text) { setSearch(text); };
  m_search = new AppSearchBar(search, this);
  col->addWidget(m_search);

  struct ChipDef {
    const char* label;
    const char* value;
    bool payment;
  };
  const QList<QList<ChipDef>> rows =
      kind == Kind::grns
          ? QList<QList<ChipDef>>{{{"All", "", false}, {"Drafts", "DRAFT", false}, {"Received", "RECEIVED", false}}}
          : QList<QList<ChipDef>>{{{"All Statuses", "", false},
                                   {"Sent For Repair", "SENT_FOR_REPAIR", false},
                                   {"Repaired", "REPAIRED", false},
                                   {"Unrepairable", "UNREPAIRABLE", false},
                                   {"Returned to Store", "RETURNED_TO_STORE", false}},
                                  {{"All Payments", "", true}, {"Paid", "paid", true}, {"Unpaid", "unpaid", true}}};
  QHBoxLayout* last = nullptr;
  for (const QList<ChipDef>& defs : rows) {
    last = vendorTabsChipRow(col, this);
    for (const ChipDef& def : defs) {
      const QString value = QString::fromLatin1(def.value);
      const bool payment = def.payment;
      auto* chip = new AppFilterChip(QString::fromLatin1(def.label), value.isEmpty(), isDark, [this, value, payment] {
        if (payment) {
          setPayment(value);
        } else {
          setStatus(value);
        }
      });
      m_chips << chip;
      m_chipValues << value;
      m_chipIsPayment << payment;
      last->addWidget(chip);
    }
  }
  m_dateChip = new AppDateRangeChip(
      m_filter.rangeLabel(), false, isDark, [this] { pickDate(); }, [this] { setRange(QString(), QString()); });
  last->addWidget(m_dateChip);
  last->addStretch(1);
  col->addSpacing(Spacing::sm);

  m_model = new VendorRowModel(this);
  m_list = new FitListView(
      120, kind == Kind::grns ? QStringLiteral("Goods received notes") : QStringLiteral("Outsourced repairs"), this);
  m_list->setItemDelegate(new VendorAccountRowDelegate(isDark, m_list));
  m_list->setModel(m_model);
  m_list->setOnActivated([this](int row) {
    if (row < 0 || row >= m_model->rows().size()) return;
    runDetached(openFlow(QPointer<VendorRecordsTabView>(this), m_model->rows().at(row).route),
                "VendorRecordsTabView.open");
  });
  col->addWidget(m_list);
  m_empty = new QWidget(this);
  QWidget* empty = m_empty;
  auto* emptyCol = new QVBoxLayout(empty);
  emptyCol->setContentsMargins(Spacing::lg, Spacing::xl, Spacing::lg, Spacing::xl);
  emptyCol->addWidget(
      new IconView(kind == Kind::grns ? LineIcon::document : LineIcon::wrench, Tokens::of(isDark).mutedText, 40, empty),
      0, Qt::AlignHCenter);
  m_emptyText = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark, true), empty, Qt::AlignCenter, true);
  emptyCol->addWidget(m_emptyText);
  m_clear = PanelParts::textButton(QStringLiteral("Clear Filters"), Tokens::of(isDark).brand, empty);
  connect(m_clear, &QPushButton::clicked, this, [this] { clearFilters(); });
  emptyCol->addWidget(m_clear, 0, Qt::AlignHCenter);
  col->addWidget(empty);
  refresh();
}

QCoro::Task<> VendorRecordsTabView::openFlow(QPointer<VendorRecordsTabView> self, QString route) {
  if (!self) co_return;
  QCoro::Task<std::any> page = self->m_router.push(std::move(route));
  co_await std::move(page);
}

void VendorRecordsTabView::setSearch(const QString& text) {
  m_filter.search = text.trimmed();
  refresh();
}

void VendorRecordsTabView::setStatus(const QString& value) {
  m_filter.status = value;
  refresh();
}

void VendorRecordsTabView::setPayment(const QString& value) {
  m_filter.payment = value;
  refresh();
}

void VendorRecordsTabView::setRange(const QString& dateFrom, const QString& dateTo) {
  m_filter.dateFrom = dateFrom;
  m_filter.dateTo = dateTo;
  refresh();
}

void VendorRecordsTabView::clearFilters() {
  m_filter = VendorRecordFilter{};
  m_search->setText(QString());
  refresh();
}

void VendorRecordsTabView::pickDate() { runDetached(pickFlow(QPointer<VendorRecordsTabView>(this)), "VendorTab.date"); }

QCoro::Task<> VendorRecordsTabView::pickFlow(QPointer<VendorRecordsTabView> self) {
  if (!self) co_return;
  std::optional<DateTimeRange> initial;
  if (self->m_filter.hasRange()) {
    initial = DateTimeRange{QDate::fromString(self->m_filter.dateFrom, Qt::ISODate).startOfDay(),
                            QDate::fromString(self->m_filter.dateTo, Qt::ISODate).startOfDay()};
  }
  const QDate lastDay = TimeSyncService::instance().nowSriLanka().addDays(365).date();
  QCoro::Task<std::optional<DateTimeRange>> dialog =
      AppCalendarDialog::pick(self, initial, QDate(2020, 1, 1), lastDay, true);
  const std::optional<DateTimeRange> picked = co_await std::move(dialog);
  if (!self || !picked) co_return;
  self->setRange(picked->start.date().toString(Qt::ISODate), picked->end.date().toString(Qt::ISODate));
}

QList<VendorAccountRow> VendorRecordsTabView::shownRows() const { return m_model->rows(); }

QString VendorRecordsTabView::emptyText() const { return m_empty->isHidden() ? QString() : m_emptyText->text(); }

void VendorRecordsTabView::refresh() {
  const VendorAccountRows::Palette colors = VendorAccountRows::palette(m_dark);
  QList<VendorAccountRow> rows;
  if (m_kind == Kind::grns) {
    const QDateTime now = TimeSyncService::instance().now();
    for (const GrnModel& note : std::as_const(m_detail.grns)) {
      if (VendorAccountRows::grnPasses(note, m_filter)) rows << VendorAccountRows::grnRow(note, m_symbol, now, colors);
    }
  } else {
    for (const RepairModel& job : std::as_const(m_detail.repairs)) {
      if (VendorAccountRows::repairPasses(job, m_filter)) rows << VendorAccountRows::repairRow(job, m_symbol, colors);
    }
  }
  for (qsizetype i = 0; i < m_chips.size(); ++i) {
    const QString& current = m_chipIsPayment.at(i) ? m_filter.payment : m_filter.status;
    m_chips.at(i)->setSelected(m_chipValues.at(i) == current);
  }
  m_dateChip->setLabel(m_filter.rangeLabel());
  m_dateChip->setActive(m_filter.hasRange());
  if (!rows.isEmpty()) m_list->setRowHeight(vendorTabsRowHeight(rows));
  m_model->setRows(rows);
  const bool filtered = m_filter.isActive();
  if (rows.isEmpty()) {
    const bool grns = m_kind == Kind::grns;
    m_emptyText->setText(filtered ? (grns ? QStringLiteral("No Goods Received Notes matching the search/filters.")
                                          : QStringLiteral("No outsourced repairs matching the search/filters."))
                                  : (grns ? QStringLiteral("No Goods Received Notes associated with this supplier.")
                                          : QStringLiteral("No outsourced repairs associated with this supplier.")));
    m_clear->setVisible(filtered);
  }
  m_empty->setVisible(rows.isEmpty());
  m_list->setVisible(!rows.isEmpty());
}

VendorLedgerTabView::VendorLedgerTabView(ProviderContainer& container, QString vendorId, QString symbol, bool isDark,
                                         QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_vendorId(std::move(vendorId)),
      m_symbol(std::move(symbol)),
      m_dark(isDark) {
  setObjectName(QStringLiteral("vendorLedgerTab"));
  const ColorTokens& t = Tokens::of(isDark);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);

  m_loading = new QWidget(this);
  auto* loadingCol = new QVBoxLayout(m_loading);
  loadingCol->setContentsMargins(40, 40, 40, 40);
  loadingCol->addWidget(new ProgressRing(QStringLiteral("Loading statement"), 32, t.brand, m_loading), 0,
                        Qt::AlignCenter);
  col->addWidget(m_loading);

  m_error = new QWidget(this);
  auto* errorCol = new QVBoxLayout(m_error);
  errorCol->setContentsMargins(Spacing::lg, Spacing::xl, Spacing::lg, Spacing::xl);
  errorCol->addWidget(new IconView(LineIcon::warning, t.danger, 36, m_error), 0, Qt::AlignHCenter);
  m_errorText = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark), m_error, Qt::AlignCenter, true);
  errorCol->addWidget(m_errorText);
  m_retry = PanelParts::textButton(QStringLiteral("Retry"), t.brand, m_error);
  connect(m_retry, &QPushButton::clicked, this,
          [this] { runDetached(ledger().refresh(), "VendorLedgerTabView.retry"); });
  errorCol->addWidget(m_retry, 0, Qt::AlignHCenter);
  col->addWidget(m_error);

  m_empty = new QWidget(this);
  auto* emptyCol = new QVBoxLayout(m_empty);
  emptyCol->setContentsMargins(Spacing::lg, Spacing::xl, Spacing::lg, Spacing::xl);
  emptyCol->addWidget(new IconView(LineIcon::document, t.mutedText, 40, m_empty), 0, Qt::AlignHCenter);
  emptyCol->addWidget(PanelParts::label(QStringLiteral("No ledger transactions recorded yet."),
                                        AppTextStyles::bodyMedium(isDark), m_empty, Qt::AlignCenter, true));
  emptyCol->addWidget(
      PanelParts::label(QStringLiteral("GRN bills and payments will appear here in chronological order."),
                        AppTextStyles::bodySmall(isDark, true), m_empty, Qt::AlignCenter, true));
  col->addWidget(m_empty);

  m_entries = new QWidget(this);
  auto* entriesCol = new QVBoxLayout(m_entries);
  entriesCol->setContentsMargins(0, 0, 0, 0);
  entriesCol->setSpacing(Spacing::md);
  m_strip = new QWidget(m_entries);
  auto* stripRow = new QHBoxLayout(m_strip);
  stripRow->setContentsMargins(Spacing::md, Spacing::sm, Spacing::md, Spacing::sm);
  stripRow->addWidget(new IconView(LineIcon::questionCircle, t.brand, 18, m_strip));
  stripRow->addWidget(
      PanelParts::label(
          QStringLiteral("Double-entry audit trail tracking all GRN bills (Debit) and payments (Credit)."),
          AppTextStyles::bodySmall(isDark), m_strip, Qt::AlignLeft, true),
      1);
  entriesCol->addWidget(m_strip);
  m_model = new VendorRowModel(this);
  m_list = new FitListView(118, QStringLiteral("Statement entries"), m_entries);
  m_list->setItemDelegate(new VendorAccountRowDelegate(isDark, m_list));
  m_list->setModel(m_model);
  entriesCol->addWidget(m_list);
  col->addWidget(m_entries);

  m_watch = container.listen(vendorLedgerProvider(m_vendorId), [this] { render(); });
  render();
}

VendorLedgerTabView::~VendorLedgerTabView() = default;

VendorLedgerNotifier& VendorLedgerTabView::ledger() const { return m_container.read(vendorLedgerProvider(m_vendorId)); }

void VendorLedgerTabView::nearEnd() {
  const VendorLedgerState& s = ledger().state();
  if (s.status != VendorLedgerStatus::loaded || !s.hasMore || s.isLoadingMore) return;
  runDetached(ledger().fetchNextPage(), "VendorLedgerTabView.next");
}

QString VendorLedgerTabView::shownBody() const {
  const QWidget* shown = m_shown;
  if (shown == m_loading) return QStringLiteral("loading");
  if (shown == m_error) return QStringLiteral("error");
  if (shown == m_empty) return QStringLiteral("empty");
  return QStringLiteral("entries");
}

QList<VendorAccountRow> VendorLedgerTabView::shownRows() const { return m_model->rows(); }

QString VendorLedgerTabView::errorText() const { return m_errorText->text(); }

void VendorLedgerTabView::render() {
  const VendorLedgerState& s = ledger().state();
  QWidget* page = m_entries;
  if (s.status == VendorLedgerStatus::loading) {
    page = m_loading;
  } else if (s.status == VendorLedgerStatus::error) {
    m_errorText->setText(QStringLiteral("Failed to load statement: ") + s.errorMessage.value_or(QString()));
    page = m_error;
  } else if (s.entries.isEmpty()) {
    page = m_empty;
  } else {
    const VendorAccountRows::Palette colors = VendorAccountRows::palette(m_dark);
    QList<VendorAccountRow> rows;
    rows.reserve(s.entries.size());
    for (const VendorLedgerEntryModel& e : s.entries) rows << VendorAccountRows::ledgerRow(e, m_symbol, colors);
    m_list->setRowHeight(vendorTabsRowHeight(rows));
    m_model->setRows(std::move(rows));
  }
  m_shown = page;
  for (QWidget* w : {m_loading, m_error, m_empty, m_entries}) w->setVisible(w == page);
}
