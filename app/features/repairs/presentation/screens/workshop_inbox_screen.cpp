/*
 * Shows repair jobs in three tabs and keeps the counts, lists and hub name in step through one
 * method, render(). A change in the queue, a typed search, a tab change and a branch change lead
 * there; it selects the rows of the three tabs and hands them to the chips, badges and lists.
 * m_rows holds positions in the queue's job list, not jobs, so it is valid only against the list
 * it was selected from. Work on a job runs in detached coroutines that may outlive the screen; a
 * change that worked starts a reload, which returns to render() through the queue's callback.
 */
#include "features/repairs/presentation/screens/workshop_inbox_screen.h"

#include "features/repairs/domain/repositories/repair_repository.h"
#include "features/repairs/presentation/providers/repair_provider.h"
#include "features/repairs/presentation/providers/workshop_queue_notifier.h"
#include "features/repairs/presentation/widgets/repair_location_pickers.h"
#include "features/repairs/presentation/widgets/workshop_inbox_screen/workshop_queue_list.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/global_keys.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/app_tab_bar.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card_list.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/rounded_frame.h"
#include "core/widgets/tint_panel.h"
#include "session/providers/branch_context_provider.h"
#include "session/widgets/location_type_badge.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QUrl>
#include <QVBoxLayout>

namespace Q = WorkshopQueue;
namespace V = ThemeColors::Palette::Vivid;

namespace {

constexpr int kInboxMaxWidth = 960;

// Indexed by tab number, like the labels below: the order must follow the tab enum, because chip i
// selects tab i. The function-local static builds the colours on first use, not at program start.
const std::array<QColor, Q::kTabCount>& inboxChipColours() {
  static const std::array<QColor, Q::kTabCount> colours{V::kAmber700, V::kBlue600, V::kGreen600};
  return colours;
}

const std::array<QString, Q::kTabCount>& inboxChipLabels() {
  static const std::array<QString, Q::kTabCount> labels{QStringLiteral("Inbound"), QStringLiteral("On Workbench"),
                                                        QStringLiteral("Completed")};
  return labels;
}

// A KPI chip of the hub card: a dot, the label and the count; pressing it
// selects its tab.
class InboxKpiChip final : public QAbstractButton {
 public:
  // The fonts are worked out once here, so that painting, which also runs on each focus change,
  // only reads them. The theme is fixed for the chip's lifetime.
  InboxKpiChip(const QString& label, const QColor& dot, bool dark, QWidget* parent)
      : QAbstractButton(parent), m_label(label), m_dot(dot), m_dark(dark) {
    m_labelFont = AppTextStyles::bodySmall(m_dark).font();
    m_labelFont.setWeight(QFont::DemiBold);
    m_countFont = AppTextStyles::h3(m_dark).font();
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(52);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Gives the chip its text and accessible name at once, so it is never blank before the first
    // real count.
    setCount(0);
  }
  void setCount(int count) {
    // Drawn again only when the count changes.
    if (count == m_count && !text().isEmpty()) return;
    m_count = count;
    setText(m_label + QLatin1Char(' ') + QString::number(count));
    setAccessibleName(m_label + QStringLiteral(": ") + QString::number(count));
    update();
  }
  [[nodiscard]] QSize sizeHint() const override { return {120, 52}; }

 protected:
  // QAbstractButton draws nothing itself, so the frame, the focus ring and the texts are all
  // painted here. Keyboard focus shows as a 2 px brand-coloured border in place of the faint 1 px
  // one.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    RoundedFrame::Look look;
    look.fill = Tokens::withAlpha(m_dot, m_dark ? 0.16 : 0.07);
    look.border = hasFocus() ? Tokens::of(m_dark).brand : Tokens::withAlpha(m_dot, 0.35);
    look.borderWidth = hasFocus() ? 2 : 1;
    look.radius = 12;
    look.inset = 0.5;
    RoundedFrame::paint(p, rect(), look);
    p.setPen(Qt::NoPen);
    p.setBrush(m_dot);
    p.drawEllipse(QPointF(16, height() / 2.0), 4.5, 4.5);
    const QFont& label = m_labelFont;
    p.setFont(label);
    p.setPen(TextColors::onTint(PanelParts::mutedText(m_dark), look.fill, m_dark));
    const QFont& count = m_countFont;
    // The count is measured first and the label gets what is left. With a chip 120 px wide and a
    // count 16 px wide, countWidth is 30: the label has 120 - 28 - 30 = 62 px and is elided beyond
    // that, and the count ends 12 px from the right edge.
    const int countWidth = QFontMetrics(count).horizontalAdvance(QString::number(m_count)) + 14;
    const QRect text(28, 0, width() - 28 - countWidth, height());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(label).elidedText(m_label, Qt::ElideRight, text.width()));
    p.setFont(count);
    p.setPen(PanelParts::strongText(m_dark));
    p.drawText(QRect(width() - countWidth, 0, countWidth - 12, height()), Qt::AlignRight | Qt::AlignVCenter,
               QString::number(m_count));
  }

 private:
  QString m_label;
  QColor m_dot;
  bool m_dark;
  int m_count = 0;
  QFont m_labelFont;
  QFont m_countFont;
};

// The message goes to the app-wide snack bar host, not to this screen. Without a host it is
// dropped silently, so no caller may depend on it having been seen.
void inboxSnack(const QString& text, bool ok) {
  SnackBarHost* host = scaffoldMessengerKey.currentState();
  if (!host) return;
  SnackBar bar;
  bar.text = text;
  bar.background = ok ? Tokens::light().success : V::kRed600;
  host->showSnackBar(bar);
}

QString inboxFailure(const std::exception& e) { return ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed(); }

}  // namespace

// The order matters: the first load at the end calls render(), which uses the hub labels, chips,
// badges, tab bar and page stack without null checks. All of them must exist by then. The tab
// pages themselves are not built here; render() makes the current one.
WorkshopInboxScreen::WorkshopInboxScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("workshopInboxScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  m_queue = std::make_shared<WorkshopQueueNotifier>(container.readShared(repairRepositoryProvider),
                                                    container.readShared(repairProvider));
  // The callback holds a bare this, so the destructor has to clear it.
  m_queue->setOnChanged([this] { render(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  std::vector<AppBarWidgetBuilder> actions;
  const QColor iconColour = PanelParts::strongText(m_dark);
  actions.push_back([this, iconColour]() -> QWidget* {
    auto* b = new AppIconButton(QStringLiteral("Refresh queue"), LineIcon::refresh, iconColour, 40, 22);
    b->setObjectName(QStringLiteral("workshopInboxRefresh"));
    b->setToolTip(QStringLiteral("Refresh queue"));
    connect(b, &QToolButton::clicked, this, [this] { runDetached(refreshRepairs(), "WorkshopInbox.refresh"); });
    return b;
  });
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Workshop Queue & Inbox");
  bar.actions = makeAppBarActions(std::move(actions));
  layout->addWidget(new CustomAppBar(container, bar, this));

  auto* outer = new QHBoxLayout;
  outer->setContentsMargins(Spacing::lg, Spacing::lg, Spacing::lg, 0);
  auto* columnWidget = new QWidget(this);
  columnWidget->setMaximumWidth(kInboxMaxWidth);
  auto* column = new QVBoxLayout(columnWidget);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(Spacing::md);
  // The column takes all the width up to its maximum; beyond that the two empty stretches share
  // the rest and keep it centred.
  outer->addStretch(0);
  outer->addWidget(columnWidget, 1);
  outer->addStretch(0);
  layout->addLayout(outer, 1);

  column->addWidget(buildWorkshopHubCard());

  AppSearchBarOptions search;
  search.hintText = QStringLiteral("Search by repair #, client, device, or serial...");
  search.isDark = m_dark;
  search.minLength = 1;
  search.trailing = new QWidget;
  search.trailing->setFixedSize(0, 0);
  m_search = new AppSearchBar(std::move(search), columnWidget);
  m_search->setObjectName(QStringLiteral("workshopInboxSearch"));
  m_search->lineEdit()->setAccessibleName(QStringLiteral("Search the queue"));
  // Every keystroke selects again: the queue is held here, nothing is fetched.
  connect(m_search->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
    m_searchText = text.trimmed();
    render();
  });
  column->addWidget(m_search);

  // Each tab's count badge, shown while its tab holds a job.
  const auto badge = [this](int i) -> QWidget* {
    // The label's parent is this coloured pill, and later code reaches the pill through
    // parentWidget() to show or hide it. Putting another widget between the two would break that.
    auto* badge = new TintPanel({TextColors::fillUnderWhite(V::kRed600), QColor(), 0, 9});
    badge->setObjectName(QStringLiteral("workshopInboxBadge"));
    auto* row = new QHBoxLayout(badge);
    row->setContentsMargins(6, 1, 6, 1);
    QLabel* count =
        PanelParts::label(QString(), AppTextStyles::bodySmall(false).withWeight(700).withColor(ThemeColors::kOnAccent),
                          badge, Qt::AlignCenter);
    count->setMinimumWidth(8);
    row->addWidget(count);
    // Filled while the tab bar is being created, so the loop below that hides the pills needs this
    // builder to have run for each tab.
    m_badges[i] = count;
    return badge;
  };
  m_tabBar =
      AppTabBar::create({Q::tabLabel(Q::Tab::inbound), Q::tabLabel(Q::Tab::workbench), Q::tabLabel(Q::Tab::done)},
                        QStringLiteral("Queue tabs"), m_dark, columnWidget, badge);
  m_tabBar->setObjectName(QStringLiteral("workshopInboxTabs"));
  // Narrow windows cut the labels rather than scroll the tabs.
  m_tabBar->setUsesScrollButtons(false);
  m_tabBar->setElideMode(Qt::ElideRight);
  // Placing a tab's widget shows it: hidden until counted.
  for (QLabel* count : m_badges) count->parentWidget()->hide();
  connect(m_tabBar, &QTabBar::currentChanged, this, [this](int i) {
    // Qt reports -1 when a tab bar has no current tab; cast to a tab, it would index outside the
    // per-tab arrays.
    if (i < 0) return;
    m_tab = static_cast<Q::Tab>(i);
    render();
  });
  column->addWidget(m_tabBar);

  m_pages = new QStackedWidget(columnWidget);
  m_delegate = new WorkshopQueueDelegate(m_dark, this);
  connect(m_delegate, &WorkshopQueueDelegate::actionClicked, this, [this](const QModelIndex& index) {
    // The model knows which tab it serves, so one connection handles the actions of all the lists.
    const auto* model = qobject_cast<const WorkshopQueueModel*>(index.model());
    if (model) runAction(model->tab(), index.row());
  });
  column->addWidget(m_pages, 1);

  // A branch change only selects again from the jobs already held; it starts no load.
  m_branch = container.listen(branchContextProvider, [this] { render(); });
  // The load starts here and draws the screen as it starts (its loading
  // state), so the first frame holds whatever it already has.
  runDetached(refreshRepairs(), "WorkshopInbox.open");
}

// refreshRepairs() holds its own share of the queue, so the notifier can outlive the screen. With
// the callback left in place, a late result would call render() on a destroyed object.
WorkshopInboxScreen::~WorkshopInboxScreen() {
  // A load still running ends with no one to tell.
  m_queue->setOnChanged(nullptr);
}

// Builds one tab's page on first need and does nothing on later calls, so callers may ask freely.
// It ends by filling the page from the present rows, which is why a tab opened long after the load
// still starts with the right content.
void WorkshopInboxScreen::makeTab(int i) {
  if (m_bodies.at(i)) return;
  const auto tab = static_cast<Q::Tab>(i);
  AsyncView::Options o;
  o.isDark = m_dark;
  o.loadingName = QStringLiteral("Loading the queue");
  auto* body = new AsyncView(o, m_pages);
  body->setEmptyPage(buildEmptyState(tab, body));
  auto* view = new QListView(body);
  view->setObjectName(QStringLiteral("workshopInboxList"));
  view->setAccessibleName(Q::tabLabel(tab));
  setUpCardList(view);
  // The model belongs to its view and goes with it.
  auto* model = new WorkshopQueueModel(tab, view);
  view->setModel(model);
  // One delegate serves the three lists. A view does not take ownership of its delegate, so it is
  // parented to the screen.
  view->setItemDelegate(m_delegate);
  view->installEventFilter(this);
  connect(view, &QListView::clicked, this, [this, model](const QModelIndex& index) {
    // A click that hit a row's action is left to actionClicked; without this test the same click
    // would open the job as well.
    if (m_delegate->takeActionHit() || !index.isValid()) return;
    runDetached(openJob(model->jobAt(index.row())), "WorkshopInbox.open");
  });
  new PullToRefresh(
      view, [this] { runDetached(refreshRepairs(), "WorkshopInbox.pull"); }, view);
  body->setContentPage(view);
  m_pages->addWidget(body);
  // Made later than the rest: put back in its place in the focus order.
  QWidget::setTabOrder(m_tabBar, view);
  // m_bodies is the mark that a tab is built: render() fills any tab with a body. The model has to
  // be stored along with it, since fillTab() reads both.
  m_bodies[i] = body;
  m_lists[i] = view;
  m_models[i] = model;
  fillTab(i);
}

// Needs a tab that makeTab() has built. The model gets the whole job list plus the positions of
// this tab's rows, so both must come from the same state of the queue.
void WorkshopInboxScreen::fillTab(int i) {
  m_models.at(i)->setJobs(m_queue->jobs(), m_rows.at(i));
  // Loading is tested before emptiness, so a tab with no rows yet does not claim to be empty while
  // the answer is still on its way.
  if (m_queue->isLoading()) {
    m_bodies.at(i)->showLoading();
  } else {
    m_bodies.at(i)->showState(m_rows.at(i).isEmpty() ? AsyncView::State::empty : AsyncView::State::content);
  }
}

// Const for the caller, yet it may build the tab, hence the cast; this needs the screen object
// itself not to be declared const. A tab built this way does not become the current one.
QListView* WorkshopInboxScreen::list(Q::Tab tab) const {
  const_cast<WorkshopInboxScreen*>(this)->makeTab(static_cast<int>(tab));
  return m_lists.at(static_cast<int>(tab));
}

AsyncView* WorkshopInboxScreen::tabBody(Q::Tab tab) const {
  const_cast<WorkshopInboxScreen*>(this)->makeTab(static_cast<int>(tab));
  return m_bodies.at(static_cast<int>(tab));
}

// Lays out the card with an empty name and an empty badge slot, which render() fills. It runs
// before the tab bar exists; that works because the chips reach the tab bar only when clicked.
QWidget* WorkshopInboxScreen::buildWorkshopHubCard() {
  const ColorTokens& t = Tokens::of(m_dark);
  auto* card = new TintPanel(TintPanel::outlined(PanelParts::surface(m_dark), m_dark, Radius::card), this);
  card->setObjectName(QStringLiteral("workshopHubCard"));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(Spacing::lg, Spacing::md, Spacing::lg, Spacing::md);
  col->setSpacing(Spacing::md);
  auto* top = new QHBoxLayout;
  top->setSpacing(Spacing::md);
  auto* icon = new TintPanel({Tokens::withAlpha(t.brand, 0.12), QColor(), 0, 12}, card);
  icon->setFixedSize(44, 44);
  auto* iconLayout = new QHBoxLayout(icon);
  iconLayout->setContentsMargins(10, 10, 10, 10);
  iconLayout->addWidget(new IconView(LineIcon::building, t.brand, 24, icon));
  top->addWidget(icon);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* captionRow = new QHBoxLayout;
  captionRow->setSpacing(Spacing::sm);
  captionRow->addWidget(PanelParts::label(QStringLiteral("WORKSHOP LOCATION"),
                                          AppTextStyles::bodySmall(m_dark, true).withWeight(700), card));
  // A slot of its own lets render() swap the location badge without touching the rest of the
  // caption row.
  m_hubBadgeSlot = new QWidget(card);
  m_hubBadgeLayout = new QVBoxLayout(m_hubBadgeSlot);
  m_hubBadgeLayout->setContentsMargins(0, 0, 0, 0);
  captionRow->addWidget(m_hubBadgeSlot);
  captionRow->addStretch(1);
  texts->addLayout(captionRow);
  m_hubName = PanelParts::label(QString(), AppTextStyles::h3(m_dark), card);
  m_hubName->setObjectName(QStringLiteral("workshopHubName"));
  texts->addWidget(m_hubName);
  top->addLayout(texts, 1);
  const QColor tagFill = Tokens::withAlpha(t.success, 0.14);
  auto* tag = new TintPanel({tagFill, QColor(), 0, 8}, card);
  auto* tagRow = new QHBoxLayout(tag);
  tagRow->setContentsMargins(10, 4, 10, 4);
  tagRow->addWidget(PanelParts::label(QStringLiteral("ACTIVE HUB"),
                                      AppTextStyles::bodySmall(m_dark).withWeight(700).withColor(
                                          TextColors::onTint(m_dark ? V::kGreen500 : V::kGreen800, tagFill, m_dark)),
                                      tag));
  top->addWidget(tag, 0, Qt::AlignTop);
  col->addLayout(top);
  auto* chips = new QHBoxLayout;
  chips->setSpacing(Spacing::sm);
  for (int i = 0; i < Q::kTabCount; ++i) {
    auto* chip = new InboxKpiChip(inboxChipLabels().at(i), inboxChipColours().at(i), m_dark, card);
    chip->setObjectName(QStringLiteral("workshopKpiChip"));
    connect(chip, &QAbstractButton::clicked, this, [this, i] { selectTab(static_cast<Q::Tab>(i)); });
    chips->addWidget(chip);
    // Kept as a plain QWidget because the chip class is local to this source; render() casts it
    // back, so nothing but an InboxKpiChip may be stored here.
    m_chips[i] = chip;
  }
  col->addLayout(chips);
  return card;
}

QWidget* WorkshopInboxScreen::buildEmptyState(Q::Tab tab, QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* col = new QVBoxLayout(page);
  col->setSpacing(Spacing::sm);
  // One part of the free height goes above the block and two below: of 300 spare pixels, 100 are
  // above and 200 below, so the text sits a little higher than the middle.
  col->addStretch(1);
  const LineIcon icon = tab == Q::Tab::inbound     ? LineIcon::trayDown
                        : tab == Q::Tab::workbench ? LineIcon::wrench
                                                   : LineIcon::sealCheck;
  col->addWidget(new IconView(icon, PanelParts::mutedText(m_dark), 48, page), 0, Qt::AlignHCenter);
  col->addWidget(
      PanelParts::label(Q::emptyTitle(tab), AppTextStyles::bodyLarge(m_dark).withWeight(700), page, Qt::AlignCenter));
  QLabel* text =
      PanelParts::label(Q::emptyText(tab), AppTextStyles::bodySmall(m_dark, true), page, Qt::AlignCenter, true);
  // The wrapped text takes the width it is given; its own width hint would otherwise count towards
  // the width of the page.
  text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  col->addWidget(text);
  col->addStretch(2);
  return page;
}

// Goes through the tab bar, so a chip press and a tab press share one path: currentChanged sets
// m_tab and renders. Selecting the tab that is already current emits nothing.
void WorkshopInboxScreen::selectTab(Q::Tab tab) { m_tabBar->setCurrentIndex(static_cast<int>(tab)); }

// Setting the field's text takes the same path as typing, so the trimming and the new selection
// happen in the textChanged handler.
void WorkshopInboxScreen::setSearch(const QString& text) { m_search->lineEdit()->setText(text); }

bool WorkshopInboxScreen::isLoading() const { return m_queue->isLoading(); }

QStringList WorkshopInboxScreen::chipTexts() const {
  QStringList out;
  for (QWidget* chip : m_chips) out << static_cast<QAbstractButton*>(chip)->text();
  return out;
}

QStringList WorkshopInboxScreen::badgeTexts() const {
  QStringList out;
  // isVisibleTo() asks whether the pill would show if the tab bar did, so the answer is also right
  // before the window is on screen. A hidden pill still holds the text "0", hence the test.
  for (QLabel* badge : m_badges) out << (badge->parentWidget()->isVisibleTo(m_tabBar) ? badge->text() : QString());
  return out;
}

// Copies the jobs out, so the result stays valid after a later load replaces the queue's list.
QList<RepairModel> WorkshopInboxScreen::shown(Q::Tab tab) const {
  QList<RepairModel> out;
  for (int i : m_rows.at(static_cast<int>(tab))) out.append(m_queue->jobs().at(i));
  return out;
}

int WorkshopInboxScreen::shownCount(Q::Tab tab) const {
  return static_cast<int>(m_rows.at(static_cast<int>(tab)).size());
}

QString WorkshopInboxScreen::hubName() const { return m_hubName->text(); }

// May be called at any time after construction and as often as needed: it derives everything from
// the current state and skips the costlier widget changes when their value is the same. It fetches
// nothing.
void WorkshopInboxScreen::render() {
  const BranchContextState& branch = m_container.read(branchContextProvider).state();
  // With all branches in view, or with no active location, there is no branch id to select by and
  // the hub shows its general name.
  const std::optional<LocationModel> active = branch.isMultiBranchView ? std::nullopt : branch.activeLocation();
  m_branchId = active ? std::optional<QString>(active->id) : std::nullopt;
  m_hubName->setText(active ? branch.activeLocationName.value_or(active->name)
                            : QStringLiteral("Central Workshop Hub"));
  const QString type = active ? branch.activeLocationType.value_or(active->type) : QString();
  // The badge is rebuilt only for another type. An empty type, as when no single branch is active,
  // leaves the slot empty.
  if (type != m_hubBadgeType) {
    m_hubBadgeType = type;
    // takeAt() hands over the layout item, and deleting the item does not delete its widget, so
    // both are deleted.
    while (QLayoutItem* item = m_hubBadgeLayout->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    if (!type.isEmpty()) m_hubBadgeLayout->addWidget(new LocationTypeBadge(type, true, m_dark, m_hubBadgeSlot));
  }
  // The search texts are made on the first search, not with every load.
  static const QStringList noSearch;
  // Computed before anything below is updated: chips, badges and lists all read m_rows. With no
  // search, an empty text list goes in together with an empty search text.
  m_rows = Q::selectRows(m_queue->jobs(), m_searchText.isEmpty() ? noSearch : m_queue->searchTexts(), m_branchId,
                         m_searchText);
  for (int i = 0; i < Q::kTabCount; ++i) {
    const int count = static_cast<int>(m_rows.at(i).size());
    static_cast<InboxKpiChip*>(m_chips.at(i))->setCount(count);
    // A badge's new text or visibility lays the whole tab bar out again: set
    // only when its count changed.
    const QString badge = QString::number(count);
    // The label starts empty, so the first pass differs even for a count of 0: it writes "0" and
    // keeps the pill hidden. Going from 3 to 0 later writes "0" and hides it again.
    if (m_badges.at(i)->text() != badge) {
      m_badges.at(i)->setText(badge);
      m_badges.at(i)->parentWidget()->setVisible(count > 0);
    }
    // Tabs not yet built are passed over; makeTab() fills them from m_rows when they are needed.
    if (m_bodies.at(i)) fillTab(i);
  }
  const int current = static_cast<int>(m_tab);
  // A change here emits currentChanged and so enters render() again. The inner call finds the
  // index already right, which ends the recursion after one step.
  if (m_tabBar->currentIndex() != current) m_tabBar->setCurrentIndex(current);
  // The tab's icon in the colour of its text: white on the selected tab. Each
  // drawn once, set again only when the selected tab changes.
  if (m_iconsTab != current) {
    const std::array<LineIcon, Q::kTabCount> icons{LineIcon::trayDown, LineIcon::wrench, LineIcon::sealCheck};
    for (int i = 0; i < Q::kTabCount; ++i) {
      if (m_tabIcons.empty()) m_tabIcons.resize(2 * Q::kTabCount);
      // Two slots for each tab, plain at 2 * i and selected at 2 * i + 1. With tab 1 selected, the
      // icons come from slots 0, 3 and 4.
      QIcon& icon = m_tabIcons.at(2 * i + (i == current ? 1 : 0));
      if (icon.isNull()) {
        icon = LineIcons::icon(icons.at(i), i == current ? ThemeColors::kOnAccent : PanelParts::mutedText(m_dark), 16);
      }
      m_tabBar->setTabIcon(i, icon);
    }
    // It starts at -1, which no tab matches, so the first render() always sets the icons.
    m_iconsTab = current;
  }
  // Must come before the page switch: until a tab is built its body is null.
  makeTab(current);
  m_pages->setCurrentWidget(m_bodies.at(current));
}

// The local share keeps the notifier alive until the load ends, even if the screen is closed
// meanwhile. After the wait the coroutine touches no member of the screen.
QCoro::Task<> WorkshopInboxScreen::refreshRepairs() {
  const std::shared_ptr<WorkshopQueueNotifier> queue = m_queue;
  QCoro::Task<> load = queue->refresh();
  co_await std::move(load);
}

void WorkshopInboxScreen::runAction(Q::Tab tab, int row) {
  // Copied at once, because a row number means something only until the next load refills the
  // model.
  const RepairModel job = m_models.at(static_cast<int>(tab))->jobAt(row);
  switch (Q::actionOf(tab, job)) {
    case Q::Action::confirmReceipt:
      runDetached(confirmReceipt(job), "WorkshopInbox.confirm");
      return;
    case Q::Action::openJob:
      runDetached(openJob(job), "WorkshopInbox.open");
      return;
    // Both actions take the same route: pick a hand-over branch, then dispatch to it.
    case Q::Action::dispatch:
    case Q::Action::markPickup:
      runDetached(markReadyForPickup(job), "WorkshopInbox.dispatch");
      return;
    // These two are only labels on the row, so pressing them does nothing.
    case Q::Action::inTransitTag:
    case Q::Action::readyTag:
      return;
  }
}

// The change is already under way when it arrives here, as a QCoro task starts when it is called;
// this only waits for its outcome. An exception from the change surfaces at co_await and becomes
// the failure text.
QCoro::Task<> WorkshopInboxScreen::runChange(QCoro::Task<RepairModel> call, QString success) {
  const QPointer<QWidget> alive(this);
  std::optional<QString> failure;
  try {
    co_await std::move(call);
  } catch (const std::exception& e) {
    failure = inboxFailure(e);
  }
  // If the screen was closed during the wait, neither message nor reload follows, though the
  // change itself may have gone through.
  if (!alive) co_return;
  inboxSnack(failure.value_or(success), !failure);
  // A refusal leaves the job as it was: nothing to read again.
  if (!failure) runDetached(refreshRepairs(), "WorkshopInbox.reload");
}

// The job is taken by value, so it lives in the coroutine's frame and survives a reload of the
// list it came from.
QCoro::Task<> WorkshopInboxScreen::confirmReceipt(RepairModel job) {
  QCoro::Task<> run = runChange(m_queue->confirmWorkshopReceipt(job.id), Q::receivedNotice(job));
  co_await std::move(run);
}

QCoro::Task<> WorkshopInboxScreen::markReadyForPickup(RepairModel job) {
  const QPointer<QWidget> alive(this);
  QCoro::Task<std::optional<LocationModel>> pick =
      HandoverBranchSelectorSheet::show(this, m_container, job.intakeLocationId, Q::handoverTarget(job));
  const std::optional<LocationModel> chosen = co_await std::move(pick);
  // Closing the sheet without a choice changes nothing and shows no message. The alive test comes
  // before m_queue is used below, since the screen may have gone while the sheet was open.
  if (!alive || !chosen) co_return;
  QCoro::Task<> run =
      runChange(m_queue->dispatchToHandover(job.id, chosen->id), Q::dispatchedNotice(job, chosen->id, chosen->name));
  co_await std::move(run);
}

QCoro::Task<> WorkshopInboxScreen::openJob(RepairModel job) {
  const QPointer<QWidget> alive(this);
  // Encoding keeps the id within one path segment: an id "A/7" gives "/repairs/A%2F7" instead of
  // an extra segment. The encoded bytes are plain ASCII, so reading them as Latin-1 loses nothing.
  const QString path = QStringLiteral("/repairs/") + QString::fromLatin1(QUrl::toPercentEncoding(job.id));
  QCoro::Task<std::any> page = m_router.push(path, std::any(job));
  co_await std::move(page);
  if (!alive) co_return;
  // The job may have been changed on its own page, so the queue is read again once the push has
  // finished.
  runDetached(refreshRepairs(), "WorkshopInbox.back");
}

void WorkshopInboxScreen::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F5) {
    runDetached(refreshRepairs(), "WorkshopInbox.f5");
    return;
  }
  // Other keys go to the base class, which ignores them so that they can travel on to the parent
  // widget.
  QWidget::keyPressEvent(event);
}

bool WorkshopInboxScreen::eventFilter(QObject* watched, QEvent* event) {
  // On a list: Return opens the job under the cursor, Space runs its action.
  if (event->type() == QEvent::KeyPress) {
    auto* view = qobject_cast<QListView*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Without a current row there is nothing to act on, and the key is left to the list.
    if (view && view->currentIndex().isValid()) {
      // The filter is installed only in makeTab(), on lists that get this model type; installing
      // it on a list with another model would make this cast invalid.
      const auto* model = static_cast<const WorkshopQueueModel*>(view->model());
      const int row = view->currentIndex().row();
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        runDetached(openJob(model->jobAt(row)), "WorkshopInbox.open");
        // Returning true stops the event here, so the list's own handling of the key does not run
        // as well.
        return true;
      }
      if (key->key() == Qt::Key_Space) {
        runAction(model->tab(), row);
        // Space is consumed even when the row has only a tag and runAction() does nothing.
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}
