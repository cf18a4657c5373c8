/*
 * Hosts the invoice and quotation lists in one screen, and shows one, both or a notice depending
 * on two permissions. With both allowed, m_position is the state everything follows: 0 shows
 * invoices, 1 quotations, and values between show parts of both pages and blend their create
 * buttons. Tabs, keys, route changes and swipes end in setPosition, through the animation or
 * directly. rebuild replaces the whole body when the permitted form changes, and each page is
 * built at most once per body, the one out of sight later than the other.
 */
#include "features/documents/presentation/screens/documents_screen.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/after_frame.h"
#include "core/widgets/app_bar_configurator.h"
#include "core/widgets/app_floating_button.h"
#include "core/widgets/app_tab_bar.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "session/providers/feature_gates.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTabBarHeight = 48;
constexpr int kButtonMargin = 20;
constexpr int kAnimationMs = 300;
// Where animateTo starts its move. With the OutCubic curve, 16 of 300 ms is 1 - (1 - 16/300)^3,
// about 0.15 of the way. It has to stay below kAnimationMs, or the move would jump straight to its
// end.
constexpr int kFirstStepMs = 16;
// Horizontal wheel (touchpad) movement across a whole page, in wheel units.
constexpr double kWheelPerPage = 1200.0;

double clamped(double v) { return std::clamp(v, 0.0, 1.0); }

// A button's weight: its opacity, and whether it takes taps (from one half).
void weigh(AppFloatingButton* button, double weight) {
  // rebuild sets both button pointers to null, and the forms with one list create just one button.
  if (!button) return;
  weight = clamped(weight);
  // The effect is made on the first call and then reused; the button owns it.
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(button->graphicsEffect());
  if (!effect) {
    effect = new QGraphicsOpacityEffect(button);
    button->setGraphicsEffect(effect);
  }
  effect->setOpacity(weight);
  // Whole, the button paints itself straight: an effect draws it off screen first.
  effect->setEnabled(weight < 1.0);
  // At position 0.3 the invoice button weighs 0.7 and takes the tap, while the quotation button at
  // 0.3 lets the mouse through to what lies beneath. At 0.5 both accept, and the stacking order
  // decides.
  const bool takes = weight >= 0.5;
  button->setAttribute(Qt::WA_TransparentForMouseEvents, !takes);
  button->setFocusPolicy(takes ? Qt::StrongFocus : Qt::NoFocus);
  button->setVisible(weight > 0);
}

}  // namespace

// The bar and the animation have to exist before the closing rebuild, which uses both. Any tab
// name other than "quotations" starts on invoices.
DocumentsScreen::DocumentsScreen(ProviderContainer& container, AppRouter& router, DocumentsHubInput input,
                                 DocumentsTab invoices, std::optional<DocumentsTab> quotations, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_input(std::move(input)),
      m_invoices(std::move(invoices)),
      m_quotations(std::move(quotations)) {
  setObjectName(QStringLiteral("documentsScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  m_tab = m_input.tab == QLatin1String("quotations") ? 1 : 0;
  m_position = m_tab;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_bar = new AppBarConfigurator(container, AppBarSettings{}, this);
  layout->addWidget(m_bar);
  m_animation = new QVariantAnimation(this);
  m_animation->setDuration(kAnimationMs);
  m_animation->setEasingCurve(QEasingCurve::OutCubic);
  connect(m_animation, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { setPosition(v.toDouble()); });
  // The page follows the user's permissions as soon as they change.
  const auto onGate = [this] {
    // Put off to the next turn of the event loop, so the widgets are not deleted in the middle of
    // the permission callback. When both permissions change together, the first call rebuilds and
    // the second finds the form already right.
    QTimer::singleShot(0, this, [this] {
      if (formOf() != m_form) rebuild();
    });
  };
  m_invoicesAllowed = container.listen(featureProvider(m_invoices.permission), onGate);
  if (m_quotations) m_quotationsAllowed = container.listen(featureProvider(m_quotations->permission), onGate);
  setFocusPolicy(Qt::NoFocus);
  rebuild();
}

DocumentsScreen::~DocumentsScreen() = default;

// A hub created without a quotations tab counts as not permitted to show one, so m_quotations is
// known to be set in the forms quotations and both.
DocumentsScreen::Form DocumentsScreen::formOf() const {
  const bool invoices = m_container.read(featureProvider(m_invoices.permission));
  const bool quotations = m_quotations && m_container.read(featureProvider(m_quotations->permission));
  if (invoices && quotations) return Form::both;
  if (invoices) return Form::invoices;
  if (quotations) return Form::quotations;
  return Form::denied;
}

QString DocumentsScreen::shownForm() const {
  switch (m_form) {
    case Form::invoices:
      return QStringLiteral("invoices");
    case Form::quotations:
      return QStringLiteral("quotations");
    case Form::both:
      return QStringLiteral("both");
    case Form::denied:
      break;
  }
  return QStringLiteral("denied");
}

QString DocumentsScreen::title() const { return m_bar->currentConfig().title.value_or(QString()); }

// Null while no tab bar exists, so callers have to test it.
QTabBar* DocumentsScreen::tabBar() const { return qobject_cast<QTabBar*>(m_tabBar.data()); }

bool DocumentsScreen::isAnimating() const { return m_animation->state() == QAbstractAnimation::Running; }

// m_form comes first because the steps after it branch on it. The animation is stopped before the
// body is deleted, so that no tick moves pages that are gone, and the pointers into the old body
// are cleared before new parts are built. m_tab is kept, so a rebuild returns to the tab the user
// was on.
void DocumentsScreen::rebuild() {
  m_form = formOf();
  m_animation->stop();
  delete m_body;
  m_body = nullptr;
  m_pager = nullptr;
  m_invoicePage = {};
  m_quotationPage = {};
  m_invoiceButton = nullptr;
  m_quotationButton = nullptr;
  m_deniedLine = nullptr;
  m_body = new QWidget(this);
  m_body->setObjectName(QStringLiteral("documentsBody"));
  // The cast relies on the QVBoxLayout installed by the constructor.
  static_cast<QVBoxLayout*>(layout())->addWidget(m_body, 1);
  switch (m_form) {
    case Form::invoices:
      buildSingle(m_invoices, m_invoicePage);
      break;
    case Form::quotations:
      buildSingle(*m_quotations, m_quotationPage);
      break;
    case Form::both:
      buildBoth();
      break;
    case Form::denied:
      buildDenied();
      break;
  }
  // The buttons come last, since they can be placed only after the build step has created them.
  publishBar();
  placeButtons();
}

void DocumentsScreen::buildDenied() {
  auto* column = new QVBoxLayout(m_body);
  column->setContentsMargins(24, 24, 24, 24);
  QLabel* heading =
      PanelParts::label(QStringLiteral("Access Denied"), AppTextStyles::h3(m_dark), nullptr, Qt::AlignCenter);
  m_deniedLine = PanelParts::label(QStringLiteral("You do not have permission to view documents."),
                                   AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignCenter, true);
  column->addWidget(CentredColumn::build(
      m_body, {new IconView(LineIcon::warning, TextColors::error(m_dark), 56), heading, m_deniedLine}));
}

void DocumentsScreen::buildSingle(const DocumentsTab& tab, DocumentsListPage& page) {
  auto* column = new QVBoxLayout(m_body);
  column->setContentsMargins(0, 0, 0, 0);
  // Told apart by address, not by content: the caller has to pass m_invoices itself, as a copy
  // would be taken for quotations.
  const bool quotation = &tab != &m_invoices;
  page = tab.build(inputFor(m_input, quotation));
  page.widget->setParent(m_body);
  column->addWidget(page.widget);
  AppFloatingButtonOptions fab;
  fab.tag = quotation ? QStringLiteral("newQuotation") : QStringLiteral("newInvoice");
  fab.label = tab.createLabel;
  fab.icon = LineIcon::plus;
  fab.isDark = m_dark;
  fab.onPressed = [this, quotation] { create(quotation); };
  // A child of the body but not in its layout, so it floats over the list; placeButtons gives it
  // size and place.
  auto* button = new AppFloatingButton(std::move(fab), m_body);
  (quotation ? m_quotationButton : m_invoiceButton) = button;
}

// Requires m_form to be both already, since ensurePage refuses to build otherwise. The pager has
// no layout because layOutPages moves the two pages by hand. The closing setPosition gets a whole
// number, 0 or 1, so it builds exactly one page.
void DocumentsScreen::buildBoth() {
  m_pager = new QWidget(m_body);
  m_pager->setObjectName(QStringLiteral("documentsPager"));
  auto* column = new QVBoxLayout(m_body);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(m_pager);
  // Only the page in sight is built now; the other follows once the hub has
  // painted (or at once, when a swipe or a tab brings it into sight).
  for (bool quotation : {false, true}) {
    const DocumentsTab& tab = quotation ? *m_quotations : m_invoices;
    AppFloatingButtonOptions fab;
    fab.tag = quotation ? QStringLiteral("newQuotation") : QStringLiteral("newInvoice");
    fab.label = tab.createLabel;
    fab.icon = LineIcon::plus;
    fab.isDark = m_dark;
    fab.onPressed = [this, quotation] { create(quotation); };
    (quotation ? m_quotationButton : m_invoiceButton) = new AppFloatingButton(std::move(fab), m_body);
  }
  // The quotation button lies on top: at the exact midpoint it takes the tap.
  m_quotationButton->raise();
  setPosition(m_tab);
}

void DocumentsScreen::publishBar() {
  AppBarSettings settings;
  switch (m_form) {
    case Form::invoices:
      settings.title = m_invoices.title;
      break;
    case Form::quotations:
      settings.title = m_quotations->title;
      break;
    case Form::both: {
      settings.title = QStringLiteral("Documents");
      // The app bar calls the factory later, possibly when this screen is gone. The names and the
      // theme flag are therefore copied, and the screen is reached only through a guarded pointer.
      const QPointer<DocumentsScreen> self(this);
      const QStringList names{m_invoices.title, m_quotations->title};
      const bool dark = m_dark;
      settings.bottom = makeAppBarBottom(
          [self, names, dark]() -> QWidget* {
            QTabBar* bar = AppTabBar::create(names, QStringLiteral("Documents"), dark);
            bar->setObjectName(QStringLiteral("documentsTabs"));
            if (self) {
              // Set before the signal is connected, so restoring the tab does not start a move.
              bar->setCurrentIndex(self->m_tab);
              self->m_tabBar = bar;
              QObject::connect(bar, &QTabBar::currentChanged, self.data(), [self](int index) {
                // An index equal to m_tab means that the hub itself has already gone there.
                if (self && index != self->m_tab) self->animateTo(index);
              });
            }
            return bar;
          },
          kTabBarHeight);
      break;
    }
    case Form::denied:
      // The notice sets no bar of its own.
      return;
  }
  m_bar->setSettings(std::move(settings));
}

// A missing query parameter becomes an empty string, so later code cannot tell it from an empty
// one.
DocumentsHubInput DocumentsScreen::inputOf(const RouteState& state) {
  auto query = [&state](const char* key) { return state.queryParameter(QString::fromLatin1(key)).value_or(QString()); };
  DocumentsHubInput input;
  input.tab = query("tab");
  input.dateFrom = query("dateFrom");
  input.dateTo = query("dateTo");
  input.statusFilter = query("statusFilter");
  return input;
}

DocumentsHubInput DocumentsScreen::inputFor(const DocumentsHubInput& input, bool quotation) {
  DocumentsHubInput own = input;
  const bool quotationsNamed = input.tab == QLatin1String("quotations");
  // A status belongs to one kind of document only. With tab "quotations" and a status given, the
  // quotation list keeps it and the invoice list gets none; with an empty or unknown tab name the
  // invoice list keeps it.
  if (quotation != quotationsNamed) own.statusFilter.clear();
  return own;
}

void DocumentsScreen::takeRouteState(const RouteState& state) {
  const DocumentsHubInput next = inputOf(state);
  // Compared with the last route, not with the tab in sight, and before m_input is overwritten. A
  // route that repeats its tab name changes the filters but does not pull the user back from a tab
  // chosen since.
  const bool newTab = next.tab != m_input.tab;
  m_input = next;
  // The dates go to both lists, the status only to the named tab's.
  const bool quotationsNamed = next.tab == QLatin1String("quotations");
  for (const bool quotation : {false, true}) {
    const DocumentsListPage& page = quotation ? m_quotationPage : m_invoicePage;
    // A page not built yet needs nothing here: ensurePage reads the new m_input when it builds it.
    if (!page.widget || !page.setFilters) continue;
    // The list that is not named gets nullopt, which is distinct from the empty string the named
    // list gets when the route carries no status.
    page.setFilters(next.dateFrom, next.dateTo,
                    quotation == quotationsNamed ? std::optional(next.statusFilter) : std::nullopt);
  }
  if (!newTab || m_form != Form::both) return;
  // Only a known tab moves the hub; anything else leaves the tab as it is.
  if (next.tab == QLatin1String("invoices")) animateTo(0);
  if (next.tab == QLatin1String("quotations")) animateTo(1);
}

// m_tab changes first, then the tab bar with its signals blocked, so the bar's own change does not
// call back into this method. The move starts from the present position, so a switch in mid-move
// turns round without a jump.
void DocumentsScreen::animateTo(int tab) {
  if (m_form != Form::both) return;
  m_tab = tab;
  if (QTabBar* bar = tabBar(); bar && bar->currentIndex() != tab) {
    const QSignalBlocker quiet(bar);
    bar->setCurrentIndex(tab);
  }
  // Needed before start, which does nothing on an animation that is still running.
  m_animation->stop();
  m_animation->setStartValue(m_position);
  m_animation->setEndValue(double(tab));
  m_animation->start();
  // The first step at once: the other page starts coming into sight in the
  // frame of the tap, not one animation tick later.
  m_animation->setCurrentTime(kFirstStepMs);
}

// Follows the fingers without touching m_tab or the tab bar; releaseSwipe brings them into line
// afterwards. A running move is stopped, or its next tick would overwrite the swiped position.
void DocumentsScreen::swipeTo(double position) {
  if (m_form != Form::both) return;
  m_animation->stop();
  setPosition(clamped(position));
}

void DocumentsScreen::releaseSwipe() {
  // A running animation is already on its way to a tab and is left alone.
  if (m_form != Form::both || isAnimating()) return;
  // The halfway point belongs to quotations: 0.5 settles on 1, 0.49 goes back to 0.
  animateTo(m_position >= 0.5 ? 1 : 0);
}

void DocumentsScreen::setPosition(double position) {
  m_position = clamped(position);
  // Every step of the move re-weighs the two buttons, not only its end.
  weigh(m_invoiceButton, 1.0 - m_position);
  weigh(m_quotationButton, m_position);
  if (m_quotationButton) m_quotationButton->raise();
  layOutPages();
}

// The pages lie side by side and slide together. With a pager 800 wide and position 0.25 the
// offset is 200, so invoices start at -200 and quotations at 600. At exactly 0 or 1 only one page
// is shown and only that one has to exist.
void DocumentsScreen::layOutPages() {
  if (!m_pager) return;
  const int w = m_pager->width();
  const int h = m_pager->height();
  const int offset = int(std::lround(m_position * w));
  if (m_position < 1.0) ensurePage(false);
  if (m_position > 0.0) ensurePage(true);
  // A page out of sight is hidden, so a list first starts when it is first shown.
  if (QWidget* page = m_invoicePage.widget) {
    page->setGeometry(-offset, 0, w, h);
    page->setVisible(m_position < 1.0);
  }
  if (QWidget* page = m_quotationPage.widget) {
    page->setGeometry(w - offset, 0, w, h);
    page->setVisible(m_position > 0.0);
  }
}

// May be called any number of times: a page that exists is kept, along with its state. Outside the
// form with both lists it does nothing.
void DocumentsScreen::ensurePage(bool quotation) {
  DocumentsListPage& page = quotation ? m_quotationPage : m_invoicePage;
  if (page.widget || !m_pager || m_form != Form::both) return;
  page = (quotation ? *m_quotations : m_invoices).build(inputFor(m_input, quotation));
  page.widget->setParent(m_pager);  // hidden until layOutPages brings it into sight
}

namespace {

// Posted once the page in sight has painted its list, so the page out of sight
// is built after the first frame the user waits for (or its reply), not before.
const QEvent::Type kBuildHiddenPage = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

void DocumentsScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_form != Form::both) return;
  QWidget* page = m_position >= 0.5 ? m_quotationPage.widget : m_invoicePage.widget;
  // The first item view found in the page stands for its list. A page without one gives no paint
  // to wait for, so the event is posted straight away.
  auto* list = page ? page->findChild<QAbstractItemView*>() : nullptr;
  if (!list) {
    QCoreApplication::postEvent(this, new QEvent(kBuildHiddenPage), Qt::LowEventPriority);
    return;
  }
  // Takes the filter off the viewport watched before, so repeated showings leave a single watch.
  // The viewport is watched, not the view, because item views paint their rows there.
  if (m_paintWatch) m_paintWatch->removeEventFilter(this);
  m_paintWatch = list->viewport();
  m_paintWatch->installEventFilter(this);
}

bool DocumentsScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_paintWatch && event->type() == QEvent::Paint) {
    // Reacts to one paint only; later paints of the list schedule nothing. The paint event itself
    // is passed on, so the list still draws.
    m_paintWatch->removeEventFilter(this);
    m_paintWatch = nullptr;
    AfterFrame::run(this,
                    [this] { QCoreApplication::postEvent(this, new QEvent(kBuildHiddenPage), Qt::LowEventPriority); });
  }
  return QWidget::eventFilter(watched, event);
}

void DocumentsScreen::customEvent(QEvent* event) {
  if (event->type() != kBuildHiddenPage) {
    QWidget::customEvent(event);
    return;
  }
  // The form may have changed between posting and arrival.
  if (m_form != Form::both) return;
  ensurePage(false);
  ensurePage(true);
  // Gives the page just built its geometry and keeps it hidden while it is out of sight.
  layOutPages();
}

void DocumentsScreen::placeButtons() {
  if (!m_body) return;
  // On mobile the button sits in the right corner, otherwise it is centred. A 120 wide button goes
  // to 400 - 120 - 20 = 260 in a 400 wide body, and to (1000 - 120) / 2 = 440 in a 1000 wide one.
  const bool narrow = ResponsiveUtils::getDeviceType(this) == DeviceType::mobile;
  for (AppFloatingButton* button : {m_invoiceButton, m_quotationButton}) {
    if (!button) continue;
    button->adjustSize();
    const int x = narrow ? m_body->width() - button->width() - kButtonMargin : (m_body->width() - button->width()) / 2;
    button->move(x, m_body->height() - button->height() - kButtonMargin);
  }
  // Pages built later would cover the buttons, so both are raised, quotations last to keep it on
  // top.
  if (m_invoiceButton) m_invoiceButton->raise();
  if (m_quotationButton) m_quotationButton->raise();
}

void DocumentsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Both calls read the sizes of the body and the pager, not of this screen, so they run after the
  // current resize has been handled.
  QTimer::singleShot(0, this, [this] {
    layOutPages();
    placeButtons();
  });
}

void DocumentsScreen::wheelEvent(QWheelEvent* event) {
  // A sideways touchpad swipe moves the pages; it settles once it stops.
  if (m_form == Form::both && std::abs(event->angleDelta().x()) > std::abs(event->angleDelta().y())) {
    // Deltas are subtracted: -120 sideways moves 0.1 of a page towards quotations, and 600 units
    // make the half page that decides where a release settles.
    swipeTo(m_position - event->angleDelta().x() / kWheelPerPage);
    // Devices that report no scroll phase never send an end, so each of their events settles at
    // once.
    if (event->phase() == Qt::ScrollEnd || event->phase() == Qt::NoScrollPhase) releaseSwipe();
    event->accept();
    return;
  }
  QWidget::wheelEvent(event);
}

void DocumentsScreen::keyPressEvent(QKeyEvent* event) {
  // Ctrl+Tab and Ctrl+Shift+Tab switch tabs, as in other tabbed pages.
  if (m_form == Form::both && event->modifiers().testFlag(Qt::ControlModifier) &&
      (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
    // With two tabs, forward and backward come to the same. Shift with Tab arrives as Key_Backtab,
    // hence the two keys in the test.
    animateTo(m_tab == 0 ? 1 : 0);
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void DocumentsScreen::create(bool quotation) {
  // Calling this with true requires m_quotations to be set, which holds for the buttons because
  // the quotation one is made only in forms that have it.
  const DocumentsTab& tab = quotation ? *m_quotations : m_invoices;
  runDetached(createFlow(QPointer<DocumentsScreen>(this), tab.createPath, tab.reload), "DocumentsScreen.create");
}

// The path and the reload function are taken by value, since the screen that owns the originals
// may be destroyed while the pushed page is open. In that case nothing is reloaded.
QCoro::Task<> DocumentsScreen::createFlow(QPointer<DocumentsScreen> self, QString path, std::function<void()> reload) {
  if (!self) co_return;
  QCoro::Task<std::any> page = self->m_router.push(std::move(path));
  co_await std::move(page);
  // Saved or not, the list's first page is read again.
  if (self && reload) reload();
}
