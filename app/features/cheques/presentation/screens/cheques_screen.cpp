/*
 * Turns clicks, keys and typed text into calls on the cheque holder and shows what it holds. The
 * constructor builds the widgets once and subscribes; from then on a change in the holder or the
 * business queues render(), which rewrites the tiles, cards and body from the current state. Tab
 * and chip choices go to the holder through sendFilters(), while the search text stays here and
 * narrows the list already held. Without the feature the constructor stops early, so the app bar,
 * body and floating button stay null.
 */
#include "features/cheques/presentation/screens/cheques_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/cheques/presentation/providers/cheque_provider.h"
#include "features/cheques/presentation/utils/cheque_register.h"
#include "features/cheques/presentation/widgets/cheque_list_model.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_floating_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/segmented_control.h"
#include "session/providers/feature_gates.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kChequesMaxWidth = 1200;

QCoro::Task<> chequesScreenOpen(AppRouter* router, QString path) {
  QCoro::Task<std::any> page = router->push(std::move(path));
  (void)co_await std::move(page);
}

// "New Cheque": the form over the register, then a refresh once it closes.
QCoro::Task<> chequesScreenCreate(QPointer<ChequesScreen> self, AppRouter* router) {
  QCoro::Task<std::any> page = router->push(QStringLiteral("/cheques/create"));
  (void)co_await std::move(page);
  // The screen may be destroyed while the form is open; the QPointer is then null and nothing is
  // refreshed. The form's result is ignored, so closing it without a new cheque refreshes too.
  if (self) self->refresh();
}

}  // namespace

ChequesScreen::ChequesScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : RecordListScreen(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("chequesScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  m_allowed = container.read(featureProvider(QStringLiteral("cheques")));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Rendering waits for the event loop, so a notification that comes while the constructor is
  // running cannot reach widgets that do not exist yet. With the screen as the timer's context, a
  // queued render is dropped if the screen is destroyed first.
  const auto schedule = [this] { QTimer::singleShot(0, this, [this] { render(); }); };
  // The holder is read (made and loaded) for every visitor; only the display is withheld.
  m_cheques = container.listen(chequeProvider, schedule);
  if (!m_allowed) {
    buildDeniedPage(container, new IconView(LineIcon::padlock, TextColors::error(m_dark), 64),
                    QStringLiteral("You do not have permission to view Cheques."), m_dark);
    return;
  }
  // Listened to for the currency code, so that a code arriving after the first render still
  // reaches the tiles and cards.
  m_business = container.listen(businessProvider, schedule);

  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Cheque Management");
  m_appBar = new CustomAppBar(container, bar, this);
  layout->addWidget(m_appBar);

  auto* page = new QWidget(this);
  auto* outer = new QHBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* column = new QWidget(page);
  column->setMaximumWidth(kChequesMaxWidth);
  outer->addWidget(column, 1);
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(16, 12, 16, 0);
  col->setSpacing(10);
  col->addWidget(buildTiles());

  AppSearchBarOptions search;
  search.hintText = QStringLiteral("Search by cheque #, party, bank name...");
  search.debounce = std::chrono::milliseconds(400);
  search.minLength = 3;
  search.isDark = m_dark;
  search.trailing = new QWidget;
  search.trailing->setFixedSize(0, 0);
  search.onSearch = [this](const QString& text) { setSearchText(text); };
  m_search = new AppSearchBar(std::move(search), column);
  m_search->lineEdit()->setAccessibleName(QStringLiteral("Search cheques"));
  col->addWidget(m_search);
  col->addWidget(buildTabsAndChips());

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading cheques");
  states.ringDiameter = 40;
  states.onRetry = [this] { runDetached(m_container.read(chequeProvider).loadCheques(), "ChequesScreen.retry"); };
  states.errorObjectName = QStringLiteral("chequesError");
  states.retryObjectName = QStringLiteral("chequesRetry");
  m_body = new AsyncView(std::move(states), column);
  m_emptyLine = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignCenter, true);
  m_emptyLine->setObjectName(QStringLiteral("chequesEmptyLine"));
  m_body->setEmptyPage(CentredColumn::build(
      m_body,
      {new IconView(LineIcon::listBullet, PanelParts::mutedText(m_dark), 56),
       PanelParts::label(QStringLiteral("No Cheques Found"), AppTextStyles::h3(m_dark), nullptr, Qt::AlignCenter),
       m_emptyLine}));
  m_model = new ChequeListModel(this);
  m_card = new ChequeCard(this);
  m_view = new QListView(m_body);
  setUpRecordList(m_view, QStringLiteral("chequeList"), QStringLiteral("Cheques"), m_model, m_card, {});
  connect(m_view, &QListView::clicked, this, &ChequesScreen::open);
  connect(m_view, &QListView::activated, this, &ChequesScreen::open);
  m_body->setContentPage(m_view);
  col->addWidget(m_body, 1);
  layout->addWidget(page, 1);

  AppFloatingButtonOptions fab;
  fab.label = QStringLiteral("New Cheque");
  fab.icon = LineIcon::plus;
  fab.isDark = m_dark;
  fab.onPressed = [this] {
    runDetached(chequesScreenCreate(QPointer<ChequesScreen>(this), &m_router), "ChequesScreen.create");
  };
  // A child of the screen itself and in no layout, so it floats over the list and placeFab() has
  // to position it.
  m_fab = new AppFloatingButton(std::move(fab), this);
  // F5 reaches the screen from any of its controls; Tab does not stop on it.
  setFocusPolicy(Qt::ClickFocus);
  setAccessibleName(QStringLiteral("Cheque Management"));
  // The first render runs directly and last, because render() uses the app bar, tiles, card, model
  // and view without null checks.
  render();
}

ChequesScreen::~ChequesScreen() = default;

QWidget* ChequesScreen::buildTiles() {
  auto* row = new QWidget;
  auto* tiles = new QHBoxLayout(row);
  tiles->setContentsMargins(0, 0, 0, 0);
  tiles->setSpacing(10);
  const ColorTokens& t = m_dark ? Tokens::dark() : Tokens::light();
  // The order here fixes what each index of m_tileValues means: render() writes pending received
  // to 0, pending issued to 1 and today's maturities to 2.
  const struct {
    const char* label;
    LineIcon icon;
    QColor color;
  } specs[] = {{"Pending In", LineIcon::arrowDownLeft, t.success},
               {"Pending Out", LineIcon::arrowUpRight, t.brand},
               {"Due Today", LineIcon::clock, t.warning}};
  for (int i = 0; i < 3; ++i) {
    auto* tile = new Card(m_dark, QStringLiteral("chequeTile"), row);
    auto* inner = new QVBoxLayout(tile);
    inner->setContentsMargins(14, 12, 14, 12);
    inner->setSpacing(6);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    QLabel* label = PanelParts::label(QString::fromLatin1(specs[i].label).toUpper(),
                                      AppTextStyles::bodySmall(m_dark, true).withWeight(700), tile);
    head->addWidget(label, 1);
    head->addWidget(
        new IconBadge(specs[i].icon, specs[i].color, Tokens::withAlpha(specs[i].color, 0.14), 28, 16, true, tile));
    inner->addLayout(head);
    m_tileValues[i] =
        PanelParts::label(QString(), AppTextStyles::bodyLarge(m_dark).withWeight(700), tile, Qt::AlignLeft, true);
    m_tileValues[i]->setObjectName(QStringLiteral("chequeTileValue"));
    m_tileValues[i]->setAccessibleName(QString::fromLatin1(specs[i].label));
    inner->addWidget(m_tileValues[i]);
    tiles->addWidget(tile, 1);
  }
  return row;
}

QWidget* ChequesScreen::buildTabsAndChips() {
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(8);
  QWidget* track = SegmentedControl::track(m_dark, box);
  track->setAccessibleName(QStringLiteral("Cheque type"));
  const char* tabs[] = {"Received (Inward)", "Issued (Outward)"};
  for (int i = 0; i < 2; ++i) {
    m_tabs[i] = SegmentedControl::addSegment(track, QString::fromLatin1(tabs[i]));
    m_tabs[i]->setObjectName(QStringLiteral("chequeTypeTab"));
    connect(m_tabs[i], &QPushButton::clicked, this, [this, i] { selectTab(i); });
  }
  m_tabs[0]->setChecked(true);
  col->addWidget(track);
  auto* chipRow = new QWidget;
  auto* chips = new QHBoxLayout(chipRow);
  chips->setContentsMargins(0, 2, 0, 2);
  chips->setSpacing(8);
  for (int i = 0; i < 4; ++i) {
    // Each chip's callback captures its own copy of the key. The chip whose key equals m_filter,
    // at first PENDING, starts selected.
    const QString key = QString::fromLatin1(ChequeRegister::kFilterKeys[i]);
    m_chips[i] = new AppFilterChip(
        QString::fromLatin1(ChequeRegister::kFilterLabels[i]), key == m_filter, m_dark,
        [this, key] { selectFilter(key); }, chipRow);
    chips->addWidget(m_chips[i]);
  }
  chips->addStretch();
  auto* scroll = new MouseHorizontalScroll(chipRow);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  col->addWidget(scroll);
  return box;
}

// Trimming makes a text of spaces count as no search, so the full list returns; " 204 " is matched
// as "204".
void ChequesScreen::setSearchText(const QString& text) {
  m_searchText = text.trimmed();
  render();
}

// Both buttons are set by hand, so a call from code moves the checked state just as a click does.
void ChequesScreen::selectTab(int index) {
  m_tab = index;
  for (int i = 0; i < 2; ++i) m_tabs[i]->setChecked(i == index);
  sendFilters();
}

void ChequesScreen::selectFilter(const QString& key) {
  m_filter = key;
  for (int i = 0; i < 4; ++i) m_chips[i]->setSelected(QLatin1String(ChequeRegister::kFilterKeys[i]) == key);
  sendFilters();
}

// Joins tab and chip into one query, so changing either keeps the other: tab 1 with PENDING asks
// for ISSUED cheques with the status and dates filtersFor() gives for PENDING. The day is taken at
// each call, so a screen left open past midnight uses the new date at the next choice.
void ChequesScreen::sendFilters() {
  // The business's own day, whatever the machine's clock and zone.
  const QDate today = TimeSyncService::instance().nowSriLanka().date();
  const ChequeRegister::Filters f = ChequeRegister::filtersFor(m_filter, today);
  m_container.read(chequeProvider)
      .updateFilters(m_tab == 1 ? QStringLiteral("ISSUED") : QStringLiteral("RECEIVED"), f.status, f.dateFrom,
                     f.dateTo);
}

void ChequesScreen::refresh() { runDetached(m_container.read(chequeProvider).refresh(), "ChequesScreen.refresh"); }

// An empty code in the business state becomes LKR, so the tiles and cards have a currency to
// print.
QString ChequesScreen::currencyCode() const {
  const QString code = m_container.read(businessProvider).state().currencyCode();
  return code.isEmpty() ? QStringLiteral("LKR") : code;
}

QStringList ChequesScreen::tileValues() const {
  QStringList out;
  for (QLabel* l : m_tileValues) out << (l ? l->text() : QString());
  return out;
}

QString ChequesScreen::emptyLine() const { return m_emptyLine ? m_emptyLine->text() : QString(); }

QPushButton* ChequesScreen::retryButton() const { return m_body ? m_body->retryButton() : nullptr; }

// The permission check must come first, because m_body is null on the denied page.
QString ChequesScreen::shownBody() const {
  if (!m_allowed) return QStringLiteral("denied");
  const QString state = m_body->stateName();
  return state == QLatin1String("content") ? QStringLiteral("list") : state;
}

void ChequesScreen::showEvent(QShowEvent* event) {
  RecordListScreen::showEvent(event);
  placeFab();
  // Qt sends a show event each time the widget is shown again; the flag keeps a later show from
  // sending the filters again.
  if (m_started) return;
  m_started = true;
  // Each visit starts from received, pending, no date range.
  QTimer::singleShot(0, this, [this] {
    // The denied page has no tabs or chips, but the holder still gets the starting filters,
    // written out here with no dates.
    if (!m_allowed) {
      m_container.read(chequeProvider)
          .updateFilters(QStringLiteral("RECEIVED"), QStringLiteral("PENDING"), QString(), QString());
      return;
    }
    sendFilters();
  });
}

void ChequesScreen::resizeEvent(QResizeEvent* event) {
  RecordListScreen::resizeEvent(event);
  placeFab();
}

void ChequesScreen::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F5 && m_allowed) {
    refresh();
    event->accept();
    return;
  }
  RecordListScreen::keyPressEvent(event);
}

void ChequesScreen::placeFab() {
  if (!m_fab) return;
  ResponsiveExtensions::placeFloatingButton(this, m_fab);
}

void ChequesScreen::open(const QModelIndex& index) {
  if (!index.isValid()) return;
  // The row counts within the list shown, which a search may have shortened, so the cheque comes
  // from m_model; the same row in the holder's list could be another cheque.
  runDetached(chequesScreenOpen(&m_router, QStringLiteral("/cheques/") + m_model->chequeAt(index.row()).id),
              "ChequesScreen.open");
}

// Starts from the bar's current options, so the title is kept and only the actions are replaced.
void ChequesScreen::renderAppBar(bool loading) {
  CustomAppBarOptions bar = m_appBar->options();
  bar.actions = makeAppBarActions({[this, loading]() -> QWidget* {
    if (loading) return new ProgressRing(QStringLiteral("Loading cheques"), 20, Tokens::light().brand);
    QPushButton* b = PanelParts::iconButton(LineIcon::refresh, QStringLiteral("Refresh"),
                                            PanelParts::strongText(m_dark), 40, 22, nullptr);
    b->setToolTip(QStringLiteral("Refresh"));
    connect(b, &QPushButton::clicked, this, [this] { refresh(); });
    return b;
  }});
  m_appBar->setOptions(bar);
}

void ChequesScreen::render() {
  if (!m_allowed) return;
  const ChequeState& state = m_container.read(chequeProvider).state();
  const bool loading = state.status == ChequeHolderStatus::loading;
  // m_barLoading is empty before the first render, so the two differ then and the actions are made
  // even when nothing is loading. Later renders, such as those for a search, leave the button in
  // place.
  if (m_barLoading != loading) {
    m_barLoading = loading;
    renderAppBar(loading);
  }

  const QString code = currencyCode();
  // The totals come from the holder's summary and not from the cards shown, so a search does not
  // change them.
  if (const std::optional<ChequeSummaryModel>& s = state.summary) {
    m_tileValues[0]->setText(ChequeRegister::money(s->totalPendingReceived, code));
    m_tileValues[1]->setText(ChequeRegister::money(s->totalPendingIssued, code));
    m_tileValues[2]->setText(QString::number(s->maturingTodayCount) + QStringLiteral(" chq(s) (") +
                             ChequeRegister::money(s->maturingTodayAmount, code) + QStringLiteral(")"));
  } else {
    m_tileValues[0]->setText(QStringLiteral("0.00"));
    m_tileValues[1]->setText(QStringLiteral("0.00"));
    m_tileValues[2]->setText(QStringLiteral("0 chq(s)"));
  }

  ChequeCardStyle style;
  style.isDark = m_dark;
  style.currencyCode = code;
  m_card->setStyle(style);
  // The keys must fit state.cheques before matching() gets both lists. Often they are ready and
  // this returns at once; it does the work when a new list arrives during a search.
  if (!m_searchText.isEmpty()) makeSearchKeys();
  const QList<ChequeModel> shown =
      m_searchText.isEmpty() ? state.cheques : ChequeRegister::matching(state.cheques, m_keys, m_searchText);
  m_model->setCheques(shown);
  m_emptyLine->setText(m_searchText.isEmpty()
                           ? QStringLiteral("All cleared, matured, or direct cheque records will display here.")
                           : QStringLiteral("No cheques match your current search query."));
  const bool failed = state.status == ChequeHolderStatus::error;
  // m_wasLoading still holds the previous render's value here, so the toast needs a step from
  // loading to error. A render caused by typing while the error stands finds it false and stays
  // quiet. Updating the flag before this test would silence the toast.
  if (failed && m_wasLoading && !state.cheques.isEmpty()) {
    // The held cheques stay; the failure is said once.
    AppToast::showError(state.errorMessage.value_or(QStringLiteral("Cheques could not be loaded.")));
  }
  m_wasLoading = loading;
  // Loading comes first and covers cheques still held. The error page needs an empty holder, not
  // an empty search: with 5 cheques held, a failed load and a search that matches none, the empty
  // page is shown.
  if (loading || (state.status == ChequeHolderStatus::initial)) {
    m_body->showLoading();
  } else if (failed && state.cheques.isEmpty()) {
    m_body->showError(state.errorMessage.value_or(QStringLiteral("Cheques could not be loaded.")));
  } else if (shown.isEmpty()) {
    m_body->showEmpty();
  } else {
    m_body->showContent();
  }
  m_view->viewport()->update();
  placeFab();
  // The keys of a new list are made once it is on screen, before the first keystroke.
  if (!keysFit(state.cheques)) QTimer::singleShot(0, this, [this] { makeSearchKeys(); });
}

// Compares the lists' shared storage and not each cheque, which is cheap enough for every render.
// As m_keyed keeps a reference to that storage, a holder that edits its list gets a new copy, and
// the old keys no longer fit.
bool ChequesScreen::keysFit(const QList<ChequeModel>& cheques) const {
  return m_keyed.isSharedWith(cheques) && m_keys.size() == cheques.size();
}

void ChequesScreen::makeSearchKeys() {
  const QList<ChequeModel>& cheques = m_container.read(chequeProvider).state().cheques;
  // A queued call may come after a keystroke has already made the keys, or after another list has
  // replaced the one that queued it; reading the holder again covers both.
  if (keysFit(cheques)) return;
  // The copy only shares the storage and marks which list the keys belong to. Keys are then added
  // in list order, so m_keys[i] belongs to cheque i.
  m_keyed = cheques;
  m_keys.clear();
  m_keys.reserve(m_keyed.size());
  for (const ChequeModel& c : cheques) m_keys << ChequeRegister::keyOf(c);
}
