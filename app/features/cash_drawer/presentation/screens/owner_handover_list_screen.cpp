/*
 * Builds a two-tab handover inbox and keeps it in step with ownerHandoverProvider, whose state
 * holds both lists, their errors, their loaded marks and one shared loading flag. The constructor
 * creates the widgets once, subscribes to the provider and draws whatever state is already there;
 * the first show starts the fetches. After that, data flows one way: a fetch changes the
 * provider's state, stateChanged queues a render, and render pushes the lists, total and badge
 * into the models and widgets. Taps and pulls leave the models alone: they switch the page, start
 * both fetches or open the acknowledge dialog.
 */
#include "features/cash_drawer/presentation/screens/owner_handover_list_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/cash_drawer/presentation/providers/owner_handover_provider.h"
#include "features/cash_drawer/presentation/widgets/cash_account_parts.h"
#include "features/cash_drawer/presentation/widgets/owner_acknowledge_dialog.h"
#include "features/cash_drawer/presentation/widgets/owner_handover_card.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card.h"
#include "core/widgets/card_list.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/pull_to_refresh.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A tab of the inbox: its name, underlined in the brand colour while chosen,
// and a red pill with a count when there is one.
class InboxTab : public QAbstractButton {
 public:
  InboxTab(const QString& text, bool isDark, QWidget* parent) : QAbstractButton(parent), m_dark(isDark) {
    setText(text);
    setCheckable(true);
    // Auto-exclusive works among buttons with the same parent, so both tabs must share one.
    // Checking one then unchecks the other, and a click on the chosen tab cannot clear it.
    setAutoExclusive(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  void setCount(const QString& count) {
    m_count = count;
    // The pill is only painted, so a screen reader learns the count from the name, e.g. "Pending,
    // 3 waiting". An empty count restores the plain tab name.
    setAccessibleName(count.isEmpty() ? text() : text() + QStringLiteral(", ") + count + QStringLiteral(" waiting"));
    update();
  }
  [[nodiscard]] const QString& count() const { return m_count; }
  [[nodiscard]] QSize sizeHint() const override { return {160, 46}; }

 protected:
  void focusInEvent(QFocusEvent* event) override {
    // Strong focus also comes from a mouse click, so the reason is kept and the dashed ring is
    // drawn only after Tab or Shift+Tab. Focus gained in another way clears the flag.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
  }
  void paintEvent(QPaintEvent*) override {
    const ColorTokens& t = Tokens::of(m_dark);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The text is measured in the same weight it is drawn in; the chosen tab is bolder and so
    // wider, which shifts the centring below.
    const QFont font = AppTextStyles::bodyMedium(m_dark).withWeight(isChecked() ? 700 : 500).font();
    const QFontMetrics fm(font);
    const int textWidth = fm.horizontalAdvance(text());
    // Includes the 6 px gap before the pill, so name and pill are centred as one group. With a tab
    // 160 wide, text 60 and a tag width of 14: pillWidth is 20 + 6 = 26, start is (160 - 60 - 26)
    // / 2 = 37, and the pill runs from 103 to 123.
    const int pillWidth = m_count.isEmpty() ? 0 : std::max(20, Pill::tagWidth(m_count, 10)) + 6;
    const int start = (width() - textWidth - pillWidth) / 2;
    p.setFont(font);
    p.setPen(isChecked() ? t.brand : t.mutedText);
    p.drawText(QRect(start, 0, textWidth, height()), Qt::AlignCenter, text());
    if (!m_count.isEmpty()) {
      const QRectF pill(start + textWidth + 6, height() / 2.0 - 9, pillWidth - 6, 18);
      p.setPen(Qt::NoPen);
      p.setBrush(t.danger);
      p.drawRoundedRect(pill, 9, 9);
      p.setFont(AppTextStyles::bodySmall(m_dark).withWeight(700).withSize(10).font());
      p.setPen(ThemeColors::kOnAccent);
      p.drawText(pill, Qt::AlignCenter, m_count);
    }
    if (isChecked()) p.fillRect(QRect(0, height() - 3, width(), 3), t.brand);
    if (hasFocus() && m_keyboardFocus) {
      p.setPen(QPen(t.brand, 1, Qt::DashLine));
      p.setBrush(Qt::NoBrush);
      // The bottom is pulled in by 4 to stay clear of the 3 px underline: at height 46 the ring
      // ends at 42 and the underline starts at 43.
      p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -4), 6, 6);
    }
  }

 private:
  bool m_dark;
  bool m_keyboardFocus = false;
  QString m_count;
};

QWidget* emptyView(QWidget* parent, LineIcon icon, const QString& title, const QString& line, bool isDark) {
  return CentredColumn::build(
      parent, {new IconView(icon, PanelParts::mutedText(isDark), 56),
               PanelParts::label(title, AppTextStyles::h3(isDark), nullptr, Qt::AlignCenter),
               PanelParts::label(line, AppTextStyles::bodyMedium(isDark, true), nullptr, Qt::AlignCenter, true)});
}

}  // namespace

OwnerHandoverListScreen::OwnerHandoverListScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container) {
  setObjectName(QStringLiteral("ownerHandoverListScreen"));
  // Must be set before any child is built, because tabs, labels, delegates and state views each
  // receive the flag at construction.
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Owner Cash Handovers");
  layout->addWidget(new CustomAppBar(container, bar, this));

  auto* tabs = new QWidget(this);
  auto* tabRow = new QHBoxLayout(tabs);
  tabRow->setContentsMargins(16, 0, 16, 0);
  tabRow->setSpacing(0);
  const QString names[2] = {QStringLiteral("Pending"), QStringLiteral("History")};
  for (int i = 0; i < 2; ++i) {
    auto* tab = new InboxTab(names[i], m_dark, tabs);
    tab->setObjectName(i == 0 ? QStringLiteral("pendingTab") : QStringLiteral("historyTab"));
    tab->setChecked(i == 0);
    connect(tab, &QAbstractButton::clicked, this, [this, i] { showTab(i); });
    tabRow->addWidget(tab, 1);
    // Stored as the base class since InboxTab is local to this source. pendingBadge and render
    // cast slot 0 back, so only an InboxTab may go in here.
    m_tabs[i] = tab;
  }
  layout->addWidget(tabs);
  layout->addWidget(PanelParts::divider(m_dark, this));

  m_pages = new QStackedWidget(this);
  layout->addWidget(m_pages, 1);
  // Shared options for the two state views. The name serves both the loading text and the object
  // names, so "handover history" gives "handover historyError" and "handover historyRetry". Retry
  // on either view reloads both lists.
  const auto states = [this](const QString& name) {
    AsyncView::Options o;
    o.isDark = m_dark;
    o.loadingName = QStringLiteral("Loading ") + name;
    o.onRetry = [this] { refresh(); };
    o.errorObjectName = name + QStringLiteral("Error");
    o.retryObjectName = name + QStringLiteral("Retry");
    return o;
  };

  // Pending: the total, a heading and the waiting cards, in one scrolling page.
  m_pending = new AsyncView(states(QStringLiteral("pending handovers")), m_pages);
  m_pending->setEmptyPage(emptyView(m_pending, LineIcon::checkCircle, QStringLiteral("No Pending Handovers"),
                                    QStringLiteral("All cash handovers from branches have been acknowledged."),
                                    m_dark));
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(16, 16, 16, 24);
  column->setSpacing(14);
  auto* summary = new Card(m_dark, QStringLiteral("handoverSummary"), page);
  auto* summaryRow = new QHBoxLayout(summary);
  summaryRow->setContentsMargins(20, 16, 20, 16);
  auto* figures = new QVBoxLayout;
  figures->setSpacing(4);
  figures->addWidget(PanelParts::label(QStringLiteral("Cash Awaiting Collection"),
                                       AppTextStyles::bodySmall(m_dark, true).withWeight(600), summary));
  m_total = PanelParts::label(QString(), AppTextStyles::h1(m_dark), summary);
  m_total->setObjectName(QStringLiteral("awaitingTotal"));
  figures->addWidget(m_total);
  summaryRow->addLayout(figures, 1);
  // Taken from the light tokens whatever the theme, so the badge has the same amber in both; its
  // backing is that colour at 14% opacity.
  const QColor amber = Tokens::light().warning;
  summaryRow->addWidget(
      new IconBadge(LineIcon::dollarCircle, amber, Tokens::withAlpha(amber, 0.14), 52, 28, true, summary));
  column->addWidget(summary);
  column->addWidget(PanelParts::label(QStringLiteral("Branch Handovers Awaiting Your Count"),
                                      AppTextStyles::bodyLarge(m_dark).withWeight(700), page));
  m_pendingModel = new OwnerHandoverListModel(true, this);
  m_pendingList = new FitListView(OwnerHandoverCardDelegate::kWaitingHeight, QStringLiteral("Pending handovers"), page);
  m_pendingList->setObjectName(QStringLiteral("pendingHandovers"));
  m_pendingList->setModel(m_pendingModel);
  m_pendingList->setItemDelegate(new OwnerHandoverCardDelegate(m_pendingModel, m_dark, m_pendingList));
  // A fixed vertical policy keeps the list at its own size hint; spare height goes to the stretch
  // below it, and scrolling is left to the surrounding page.
  m_pendingList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  m_pendingList->setOnActivated([this](int row) { openPending(row); });
  column->addWidget(m_pendingList);
  column->addStretch();
  QScrollArea* scroll = CashAccountParts::scrollArea(page, true, m_pending);
  m_pending->setContentPage(scroll);
  m_pages->addWidget(m_pending);

  // History: answered cards only, a list that scrolls by itself.
  m_history = new AsyncView(states(QStringLiteral("handover history")), m_pages);
  m_history->setEmptyPage(emptyView(m_history, LineIcon::clock, QStringLiteral("No Handover History"),
                                    QStringLiteral("Completed owner cash handovers will appear here."), m_dark));
  m_historyModel = new OwnerHandoverListModel(false, this);
  m_historyList = new QListView(m_history);
  m_historyList->setObjectName(QStringLiteral("handoverHistory"));
  m_historyList->setAccessibleName(QStringLiteral("Handover history"));
  setUpCardList(m_historyList);
  // Lets the view measure one item and reuse its size for the rest, so every history card must
  // have the same height.
  m_historyList->setUniformItemSizes(true);
  m_historyList->setModel(m_historyModel);
  m_historyList->setItemDelegate(new OwnerHandoverCardDelegate(m_historyModel, m_dark, m_historyList));
  m_historyList->viewport()->setAutoFillBackground(false);
  auto* historyPage = new ResponsiveContentWrapper(m_historyList);
  historyPage->setContentsMargins(0, 16, 0, 0);
  m_history->setContentPage(historyPage);
  m_pages->addWidget(m_history);

  // A pull on either list loads both.
  new PullToRefresh(
      scroll, [this] { refresh(); }, this);
  new PullToRefresh(
      m_historyList, [this] { refresh(); }, this);

  // Subscribed after the widgets exist, because render writes to them without null checks. The
  // direct render call below draws the state already held, without waiting for a change.
  m_state = container.listenState<OwnerHandoverNotifier>(
      ownerHandoverProvider,
      [this](const OwnerHandoverState& before, const OwnerHandoverState& now) { stateChanged(before, now); });
  render();
}

OwnerHandoverListScreen::~OwnerHandoverListScreen() = default;

QString OwnerHandoverListScreen::currencySymbol() const {
  return CurrencyUtils::getSymbol(m_container.read(businessProvider).state().currencyCode());
}

// Page and tab indexes agree only because the pages are added in tab order: 0 is pending, 1 is
// history.
int OwnerHandoverListScreen::currentTab() const { return m_pages->currentIndex(); }

QString OwnerHandoverListScreen::pendingBadge() const { return static_cast<InboxTab*>(m_tabs[0])->count(); }

// Index must be 0 or 1, as it is used on the tab array unchecked. Setting the check mark from code
// does not emit clicked, so this does not call itself again through the tab's connection.
void OwnerHandoverListScreen::showTab(int index) {
  m_pages->setCurrentIndex(index);
  m_tabs[index]->setChecked(true);
}

// Neither fetch waits for the other to finish. Results and errors come back through the provider's
// state, not through return values.
void OwnerHandoverListScreen::refresh() {
  OwnerHandoverNotifier& holder = m_container.read(ownerHandoverProvider);
  runDetached(holder.fetchPendingHandovers(), "[OwnerHandoverListScreen] pending");
  runDetached(holder.fetchHistory(), "[OwnerHandoverListScreen] history");
}

void OwnerHandoverListScreen::openPending(int row) {
  runDetached(count(QPointer<OwnerHandoverListScreen>(this), row), "[OwnerHandoverListScreen] count");
}

// Static with a guarded pointer because a coroutine can outlive the widget that started it.
// Nothing touches self after the dialog is awaited.
QCoro::Task<> OwnerHandoverListScreen::count(QPointer<OwnerHandoverListScreen> self, int row) {
  if (!self) co_return;
  // The handover as the holder has it now (the list may not have been redrawn yet).
  const QList<OwnerHandoverModel>& waiting = self->m_container.read(ownerHandoverProvider).state().pendingHandovers;
  // The row comes from the drawn list, which may lag behind the state: if three cards shrank to
  // two, row 2 is out of range and nothing opens.
  if (row < 0 || row >= waiting.size()) co_return;
  // Copied rather than referenced, since the provider's list can be replaced while the dialog is
  // open.
  const OwnerHandoverModel handover = waiting.at(row);
  // The dialog's answer is the holder's: the waiting list is reloaded by then.
  (void)co_await OwnerAcknowledgeDialog::show(self, self->m_container, self->currencySymbol(), handover);
}

void OwnerHandoverListScreen::stateChanged(const OwnerHandoverState& before, const OwnerHandoverState& now) {
  // A failed load with its list held keeps it and says why.
  const auto failedHeld = [](const std::optional<QString>& was, const std::optional<QString>& is, bool held) {
    // Comparing with the earlier message stops a toast from repeating on each state change while
    // the same error stands. Once the error has been cleared, the same text counts as new.
    return held && is && is != was;
  };
  // A hidden screen raises no toast. When both errors arrive in one change, only the pending one
  // is shown.
  if (isVisible()) {
    if (failedHeld(before.pendingError, now.pendingError, now.pendingLoaded)) AppToast::showError(*now.pendingError);
    else if (failedHeld(before.historyError, now.historyError, now.historyLoaded))
      AppToast::showError(*now.historyError);
  }
  // Drawn on a later turn of the event loop, outside the provider's notification. The timer has
  // this screen as its context, so it is dropped if the screen is destroyed first; render reads
  // the state afresh, so several queued calls all draw the latest.
  QTimer::singleShot(0, this, [this] { render(); });
}

void OwnerHandoverListScreen::render() {
  const OwnerHandoverState& state = m_container.read(ownerHandoverProvider).state();
  const QString symbol = currencySymbol();
  m_pendingModel->setHandovers(state.pendingHandovers, symbol);
  m_historyModel->setHandovers(state.history, symbol);
  m_total->setText(CurrencyUtils::formatCurrency(state.pendingTotal(), symbol));
  // Zero becomes an empty string, not "0", which removes the pill and restores the plain
  // accessible name.
  static_cast<InboxTab*>(m_tabs[0])->setCount(
      state.pendingHandovers.isEmpty() ? QString() : QString::number(state.pendingHandovers.size()));
  // An error replaces the view only while nothing is loaded; for a loaded list it is left to the
  // toast in stateChanged.
  const auto show = [](AsyncView* view, bool loaded, bool empty, const std::optional<QString>& error) {
    if (!loaded) {
      if (error) {
        view->showError(*error);
      } else {
        view->showLoading();
      }
    } else if (empty) {
      view->showEmpty();
    } else {
      view->showContent();
    }
  };
  // A non-empty list counts as loaded even before its mark is set, so two held cards stay visible
  // during a first fetch. The error is withheld while loading, so a retry shows the loading page
  // instead of the old message.
  show(m_pending, state.pendingLoaded || !state.pendingHandovers.isEmpty(), state.pendingHandovers.isEmpty(),
       state.isLoading ? std::nullopt : state.pendingError);
  // A list held from an earlier visit shows while it loads again.
  show(m_history, state.historyLoaded || !state.history.isEmpty(), state.history.isEmpty(),
       state.isLoading ? std::nullopt : state.historyError);
}

void OwnerHandoverListScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Show events recur whenever the screen is shown again; the flag limits the automatic load to
  // the first. The load itself is queued so that it starts after this event has been handled.
  if (m_started) return;
  m_started = true;
  QPointer<OwnerHandoverListScreen> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->refresh();
  });
}
