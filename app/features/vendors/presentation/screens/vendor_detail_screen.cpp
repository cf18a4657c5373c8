/*
 * Shows one supplier's account and builds its content anew from the detail provider's state. The
 * constructor sets up the app bar and three stacked pages (loading, error, scrolled content), then
 * subscribes to the providers, whose changes queue render(). render() refreshes the app bar, picks
 * the page and, once data is loaded, has buildContent() replace everything inside the scroll area,
 * so pointers to the tabs, the figures and the tab's page last only until the next build. A tab
 * change, or a resize that alters the layout, goes through the same queued render().
 */
#include "features/vendors/presentation/screens/vendor_detail_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/vendors/presentation/providers/vendor_account_provider.h"
#include "features/vendors/presentation/widgets/vendor_account_cards.h"
#include "features/vendors/presentation/widgets/vendor_account_tabs.h"
#include "features/vendors/presentation/widgets/vendor_record_sources.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_layout.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_bar_config.h"
#include "core/widgets/app_tab_bar.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/section_header.h"
#include "session/providers/feature_gates.h"
#include "shared/widgets/ledger_document_page.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>

namespace {

// Used both as the content's padding and in innerWidth(), so the width that decides the columns is
// the width the content really gets.
constexpr int kVendorDetailInsetX = 16;
constexpr int kVendorDetailInsetY = 12;
// The statement's next page is asked for this near the page's end.
constexpr int kVendorDetailNearEnd = 200;

}  // namespace

// The body reads m_id, as id has already been moved from. All widgets are created before the first
// render(), which uses the app bar, the stack and the error label without null checks.
VendorDetailScreen::VendorDetailScreen(ProviderContainer& container, AppRouter& router, QString id, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_id(std::move(id)) {
  setObjectName(QStringLiteral("vendorDetailScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  const ColorTokens& t = Tokens::of(m_dark);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Supplier Profile");
  bar.centerTitle = true;
  m_appBar = new CustomAppBar(container, bar, this);
  layout->addWidget(m_appBar);

  m_body = new QStackedWidget(this);
  layout->addWidget(m_body, 1);
  m_loading = new QWidget(m_body);
  auto* loadingCol = new QVBoxLayout(m_loading);
  loadingCol->addWidget(new ProgressRing(QStringLiteral("Loading supplier"), 40, t.brand, m_loading), 0,
                        Qt::AlignCenter);
  m_body->addWidget(m_loading);

  m_error = new QWidget(m_body);
  auto* errorCol = new QVBoxLayout(m_error);
  errorCol->addStretch(1);
  errorCol->addWidget(new IconView(LineIcon::warning, t.danger, 48, m_error), 0, Qt::AlignHCenter);
  m_errorText = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark), m_error, Qt::AlignCenter, true);
  m_errorText->setObjectName(QStringLiteral("vendorDetailError"));
  errorCol->addWidget(m_errorText);
  m_retry = PanelParts::filledButton(QStringLiteral("Retry"), t.brand, m_error);
  // Nothing is done with the outcome here: the provider's new state reaches the page through the
  // m_detail subscription.
  connect(m_retry, &QPushButton::clicked, this, [this] {
    runDetached(m_container.read(vendorDetailProvider(m_id)).fetchDetail(m_id), "VendorDetailScreen.retry");
  });
  errorCol->addWidget(m_retry, 0, Qt::AlignHCenter);
  errorCol->addStretch(1);
  m_body->addWidget(m_error);

  m_scroll = new QScrollArea(m_body);
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // In the Tab order: the arrows and Page keys scroll the page from here.
  m_scroll->setAccessibleName(QStringLiteral("Supplier account"));
  PanelParts::seeThrough(m_scroll);
  // Both signals are needed: scrolling changes the value, but content shorter than the view never
  // scrolls and only its range tells that it was laid out.
  connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { onScrolled(); });
  connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { onScrolled(); });
  m_body->addWidget(m_scroll);

  // Queued to the event loop, so the content is not torn down inside a provider's notification.
  // With this as the context object the call is dropped if the screen is destroyed first.
  const auto schedule = [this] { QTimer::singleShot(0, this, [this] { render(); }); };
  m_detail = container.listen(vendorDetailProvider(m_id), schedule);
  m_business = container.listen(businessProvider, schedule);
  m_repairsGate = container.listen(featureProvider(QStringLiteral("repairs")), schedule);
  m_updateGate = container.listen(featureProvider(QStringLiteral("vendors_update")), schedule);
  render();
}

VendorDetailScreen::~VendorDetailScreen() = default;

// The cap matches the wrapper's maxWidth in buildContent(). A page of 832 gives 800, which is not
// above kTwoColumnsAbove, so one column; 833 gives 801 and two columns; 2560 is cut to 1920 and
// gives 1888.
int VendorDetailScreen::innerWidth(int pageWidth) { return std::min(pageWidth, 1920) - 2 * kVendorDetailInsetX; }

QString VendorDetailScreen::shownBody() const {
  if (m_body->currentWidget() == m_loading) return QStringLiteral("loading");
  if (m_body->currentWidget() == m_error) return QStringLiteral("error");
  return QStringLiteral("content");
}

QString VendorDetailScreen::title() const { return m_appBar->options().title.value_or(QString()); }

// Empty before the first build. While loading or error is shown it still lists the last built
// tabs, which stay in the hidden scroll area.
QStringList VendorDetailScreen::tabLabels() const {
  QStringList out;
  if (!m_tabs) return out;
  for (int i = 0; i < m_tabs->count(); ++i) out << m_tabs->tabText(i);
  return out;
}

// Index 1 means repairs only when there are three tabs; with two it is the ledger. m_tabCount must
// therefore be current before this is called, which render() sees to.
QString VendorDetailScreen::tabKey() const {
  if (m_tabIndex == 0) return QStringLiteral("grn");
  if (m_tabIndex == 1 && m_tabCount == 3) return QStringLiteral("repairs");
  return QStringLiteral("ledger");
}

bool VendorDetailScreen::canSeeRepairs() const { return m_container.read(featureProvider(QStringLiteral("repairs"))); }

QString VendorDetailScreen::currencySymbol() const {
  const BusinessState& business = m_container.read(businessProvider).state();
  return CurrencyUtils::getSymbol(business.business ? business.currencyCode() : QStringLiteral("LKR"));
}

// Starts from the bar's present options and replaces just the title and the actions, so settings
// such as the centred title survive. The edit button needs both loaded data and the
// "vendors_update" permission.
void VendorDetailScreen::updateAppBar() {
  const VendorDetailState& s = m_container.read(vendorDetailProvider(m_id)).state();
  const bool loaded = s.status == VendorDetailStatus::loaded && s.data;
  CustomAppBarOptions bar = m_appBar->options();
  bar.title = loaded ? s.data->vendor.name : QStringLiteral("Supplier Profile");
  std::vector<AppBarWidgetBuilder> actions;
  m_edit = nullptr;
  if (loaded && m_container.read(featureProvider(QStringLiteral("vendors_update")))) {
    // The button is made only when the app bar runs this builder, so m_edit stays null until then.
    actions.push_back([this]() -> QWidget* {
      QPushButton* edit = PanelParts::iconButton(LineIcon::pencil, QStringLiteral("Edit Supplier"),
                                                 PanelParts::strongText(m_dark), 40, 20, nullptr);
      edit->setToolTip(QStringLiteral("Edit Supplier"));
      connect(edit, &QPushButton::clicked, this,
              [this] { runDetached(editFlow(QPointer<VendorDetailScreen>(this)), "VendorDetailScreen.edit"); });
      m_edit = edit;
      return edit;
    });
  }
  bar.actions = makeAppBarActions(std::move(actions));
  m_appBar->setOptions(bar);
}

// Static and holding a QPointer because the screen can be destroyed while the edit page is open;
// self has to be tested again after the wait before any member is touched.
QCoro::Task<> VendorDetailScreen::editFlow(QPointer<VendorDetailScreen> self) {
  if (!self) co_return;
  const VendorDetailState& s = self->m_container.read(vendorDetailProvider(self->m_id)).state();
  if (!s.data) co_return;
  QCoro::Task<std::any> page =
      self->m_router.push(QStringLiteral("/vendors/edit/") + self->m_id, std::any(s.data->vendor));
  co_await std::move(page);
  if (!self) co_return;
  // The edit page's result is ignored, so the supplier is reloaded even when nothing was saved.
  QCoro::Task<> reload = self->m_container.read(vendorDetailProvider(self->m_id)).fetchDetail(self->m_id);
  co_await std::move(reload);
}

void VendorDetailScreen::render() {
  updateAppBar();
  const VendorDetailState& s = m_container.read(vendorDetailProvider(m_id)).state();
  // The initial state counts as loading, so the ring shows even before a fetch has begun.
  if (s.status == VendorDetailStatus::initial || s.status == VendorDetailStatus::loading) {
    m_body->setCurrentWidget(m_loading);
    // Stops resizeEvent() from queuing rebuilds while no content is on show.
    m_builtLoaded = false;
    return;
  }
  // A state without data lands here too, whatever its status, which is what lets buildContent()
  // dereference the data unchecked.
  if (s.status == VendorDetailStatus::error || !s.data) {
    m_errorText->setText(
        ErrorText::withoutTypePrefixes(s.errorMessage.value_or(QStringLiteral("Failed to load supplier details."))));
    m_body->setCurrentWidget(m_error);
    m_builtLoaded = false;
    return;
  }
  const int count = canSeeRepairs() ? 3 : 2;
  // With another number of tabs the same index can mean another tab, so the choice falls back to
  // the first one. The first loaded render also passes here, as m_tabCount starts at 0.
  if (count != m_tabCount) {
    m_tabCount = count;
    m_tabIndex = 0;
  }
  buildContent();
  m_body->setCurrentWidget(m_scroll);
}

void VendorDetailScreen::buildContent() {
  const VendorDetailModel& detail = *m_container.read(vendorDetailProvider(m_id)).state().data;
  const QString symbol = currencySymbol();
  // Both layout choices are kept in members so that resizeEvent() can tell whether a new size
  // would change them.
  m_twoColumns = innerWidth(width()) > kTwoColumnsAbove;
  m_sideBySide = ResponsiveExtensions::isTabletPortrait(this);
  // A tab chosen by keys keeps the focus on the (new) tab bar.
  const bool tabsFocused = m_tabs && m_tabs->hasFocus();
  // The old widgets live on until the swap below. A null m_ledger keeps onScrolled() idle while
  // the new content is put together.
  m_console = nullptr;
  m_records = nullptr;
  m_ledger = nullptr;
  m_tabs = nullptr;

  auto* content = new QWidget;
  auto* columns = new QBoxLayout(m_twoColumns ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, content);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->setSpacing(m_twoColumns ? Spacing::xl : Spacing::lg);
  auto* left = new QVBoxLayout;
  left->setSpacing(Spacing::lg);
  auto* right = new QVBoxLayout;
  right->setSpacing(Spacing::md);

  auto* profile = new VendorProfileCard(detail.vendor, symbol, m_dark, content);
  QStringList names{QStringLiteral("GRNs (%1)").arg(detail.grns.size())};
  QList<LineIcon> icons{LineIcon::document};
  if (m_tabCount == 3) {
    names << QStringLiteral("Repairs (%1)").arg(detail.repairs.size());
    icons << LineIcon::wrench;
  }
  names << QStringLiteral("Statement / Ledger");
  icons << LineIcon::listBullet;
  m_tabs = AppTabBar::create(names, QStringLiteral("Supplier account tabs"), m_dark, content);
  // The selected tab's icon gets the accent's contrast colour. Icons are coloured only here, so a
  // tab change needs a rebuild to recolour them.
  for (int i = 0; i < m_tabs->count(); ++i) {
    m_tabs->setTabIcon(
        i, LineIcons::icon(icons.at(i), i == m_tabIndex ? ThemeColors::kOnAccent : Tokens::of(m_dark).mutedText, 16));
  }
  // Set before the signal is connected, so restoring the tab does not queue another render.
  m_tabs->setCurrentIndex(m_tabIndex);
  connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
    if (index < 0 || index == m_tabIndex) return;
    m_tabIndex = index;
    // Deferred because render() replaces the very tab bar that is emitting this signal.
    QTimer::singleShot(0, this, [this] { render(); });
  });
  m_console = new VendorMetricsConsole(tabKey(), detail, symbol, m_dark, m_sideBySide, content);
  auto* heading = new SectionHeader(QStringLiteral("Associated Transaction History"), m_dark, content);

  QWidget* tabContent = nullptr;
  const QString key = tabKey();
  const VendorAccountRows::Palette colors = VendorAccountRows::palette(m_dark);
  if (key == QLatin1String("grn")) {
    m_records = new LedgerDocumentPage(std::make_shared<VendorGrnSource>(m_container, m_id), m_container, m_router,
                                       m_dark, content);
    m_records->setObjectName(QStringLiteral("vendorGrnsTab"));
    m_records->setEntries(VendorGrnSource::entries(detail.grns, symbol, TimeSyncService::instance().now(), colors),
                          symbol);
    tabContent = m_records;
  } else if (key == QLatin1String("repairs")) {
    m_records = new LedgerDocumentPage(std::make_shared<VendorRepairSource>(m_container, m_id), m_container, m_router,
                                       m_dark, content);
    m_records->setObjectName(QStringLiteral("vendorRepairsTab"));
    m_records->setEntries(VendorRepairSource::entries(detail.repairs, symbol, colors), symbol);
    tabContent = m_records;
  } else {
    m_ledger = new VendorLedgerTabView(m_container, m_id, symbol, m_dark, content);
    tabContent = m_ledger;
  }

  // In one column the tabs stand above the figures they switch; in two columns the figures move to
  // the left, beside the tabs.
  if (m_twoColumns) {
    left->addWidget(profile);
    left->addWidget(m_console);
    left->addStretch(1);
    right->addWidget(heading);
    right->addWidget(m_tabs);
    right->addWidget(tabContent);
    right->addStretch(1);
    columns->addLayout(left, 2);
    columns->addLayout(right, 3);
  } else {
    left->addWidget(profile);
    left->addWidget(m_tabs);
    left->addWidget(m_console);
    left->addWidget(heading);
    left->addWidget(tabContent);
    left->addStretch(1);
    columns->addLayout(left, 1);
  }
  ResponsiveContentOptions options;
  options.maxWidth = 1920;
  options.padding = QMargins(kVendorDetailInsetX, kVendorDetailInsetY, kVendorDetailInsetX, kVendorDetailInsetY);
  auto* wrapper = new ResponsiveContentWrapper(content, options);
  // Read before the old content is taken out, since the swap changes the scroll range.
  const int keep = m_scroll->verticalScrollBar()->value();
  // Taking the widget out first keeps setWidget() from deleting it at once; deleteLater() lets
  // handlers still running in it finish.
  QWidget* old = m_scroll->takeWidget();
  m_scroll->setWidget(wrapper);
  // Must follow setWidget(), which turns the background fill on.
  wrapper->setAutoFillBackground(false);  // the page's own background shows through
  if (old) old->deleteLater();
  m_scroll->verticalScrollBar()->setValue(keep);
  if (tabsFocused) m_tabs->setFocus(Qt::TabFocusReason);
  m_builtLoaded = true;
}

void VendorDetailScreen::onScrolled() {
  if (!m_ledger) return;
  QScrollBar* bar = m_scroll->verticalScrollBar();
  // With a maximum of 1500, a value of 1300 leaves 200 and asks for more, while 1299 does not.
  // Content that fits the view has maximum 0 and asks straight away.
  if (bar->maximum() - bar->value() <= kVendorDetailNearEnd) m_ledger->nearEnd();
}

void VendorDetailScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!m_builtLoaded) return;
  const bool two = innerWidth(width()) > kTwoColumnsAbove;
  const bool side = ResponsiveExtensions::isTabletPortrait(this);
  // Only crossing a layout limit rebuilds; other resizes are left to the layouts.
  if (two != m_twoColumns || side != m_sideBySide) QTimer::singleShot(0, this, [this] { render(); });
}
