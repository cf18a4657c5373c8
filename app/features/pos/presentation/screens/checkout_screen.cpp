/*
 * Builds the checkout page: an app bar above the bill preview and the payment panel, which stand
 * side by side or, on a narrow page, stacked in one scroll view. Both parts are created once, and
 * applyLayout moves them between the arrangements, so a resize does not recreate them. Changes of
 * the cart or the business reach the preview through refresh. Keys come in through the dispatcher
 * and go on to the shared payment keys, and the first show moves the focus to the cash field when
 * the cart is paid in cash.
 */
#include "features/pos/presentation/screens/checkout_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/pos/domain/models/cart_state.h"
#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/providers/pos_focus_controller.h"
#include "features/pos/presentation/screens/checkout_summary_panel.h"
#include "features/pos/presentation/utils/pos_key_dispatcher.h"
#include "features/pos/presentation/utils/pos_payment_keys.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_bill_preview_card.h"

#include "core/routes/app_router.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_bar_config.h"
#include "core/widgets/app_bar_leading.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

namespace {

QScrollArea* verticalScroll(QWidget* content) {
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->viewport()->setAutoFillBackground(false);
  if (content) scroll->setWidget(content);
  // QScrollArea::setWidget switches the content's background fill on, so turning it off has to
  // come after it.
  if (scroll->widget()) scroll->widget()->setAutoFillBackground(false);
  return scroll;
}

}  // namespace

CheckoutScreen::CheckoutScreen(ProviderContainer& container, AppRouter* router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("checkoutScreen"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Checkout & Payment");
  // The callbacks below may be called after the page is gone; the QPointer is then null and they
  // do nothing.
  QPointer<CheckoutScreen> self(this);
  bar.leading = makeAppBarElement([self]() -> QWidget* {
    if (!self) return nullptr;
    return AppBarLeading::build(self, std::nullopt, [self] {
      if (self) self->goBack();
    });
  });
  column->addWidget(new CustomAppBar(container, std::move(bar), this));

  const QString code = container.read(businessProvider).state().currencyCode();
  m_preview = new PosBillPreviewCard([code](double amount) { return CurrencyUtils::format(amount, code); },
                                     CurrencyUtils::getSymbol(code));
  CheckoutSummaryPanelOptions wide;
  wide.onCheckoutComplete = [self] {
    if (self && self->m_router) self->m_router->go(QStringLiteral("/pos/main"));
  };
  wide.contentInsets = QMargins(0, 0, 0, 0);
  wide.isScrollable = true;
  // Created without a parent, like the preview; applyLayout at the end of the constructor gives
  // both their place in m_body.
  m_panel = new CheckoutSummaryPanel(container, wide);

  m_body = new QWidget;
  m_body->setObjectName(QStringLiteral("checkoutBody"));
  column->addWidget(m_body, 1);

  // The keys the page shows, through the payment keys of the sale screen's map.
  m_dispatcher = new PosKeyDispatcher(this);
  m_dispatcher->addHandler(PosKeyDispatcher::keyMapOrder, [this](const QKeyEvent& event) { return handleKey(event); });

  m_cartSub = container.listen(cartNotifierProvider, [this] { refresh(); });
  m_businessSub = container.listen(businessProvider, [this] { refresh(); });
  applyLayout();
  refresh();
}

CheckoutScreen::~CheckoutScreen() = default;

// The function keys count with any modifiers, Enter just with Ctrl or Meta. F9 and F10 are not in
// the list, so the page leaves them alone.
bool CheckoutScreen::isPageKey(const QKeyEvent& event) {
  const int key = event.key();
  const bool ctrl = event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  switch (key) {
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F7:
    case Qt::Key_F8:
    case Qt::Key_F11:
    case Qt::Key_F12:
      return true;
    default:
      // Ctrl+Enter pays from anywhere; Enter on the print button presses it.
      return ctrl && enter;
  }
}

bool CheckoutScreen::handleKey(const QKeyEvent& event) {
  // False leaves the key unhandled; a hidden page takes none.
  if (!isVisible() || !isPageKey(event)) return false;
  // A dialog or sheet above the page gets its keys undisturbed.
  const OverlayHost* host = OverlayHost::of(this);
  if (host && host->count() > 0) return false;
  QPointer<CheckoutSummaryPanel> panel(m_panel);
  // The key clicks the panel's own button, so it does what the mouse would, and nothing while the
  // button is disabled.
  return pos_keys::handlePaymentKey(event, m_container, [panel] {
    if (panel) panel->manualDrawerButton()->click();
  });
}

void CheckoutScreen::goBack() {
  if (!m_router) return;
  // With no page beneath this one to return to, the sale screen is opened instead.
  if (m_router->canPop()) {
    m_router->pop();
  } else {
    m_router->go(QStringLiteral("/pos/main"));
  }
}

// Runs for a change of either provider and reads both afresh, so it does not matter which one
// reported.
void CheckoutScreen::refresh() {
  const QString code = m_container.read(businessProvider).state().currencyCode();
  m_preview->setCurrency([code](double amount) { return CurrencyUtils::format(amount, code); },
                         CurrencyUtils::getSymbol(code));
  m_preview->setCart(m_container.read(cartNotifierProvider).state());
}

void CheckoutScreen::applyLayout() {
  // Until the page has its width (its first resize), the narrow arrangement: it
  // asks for the least room, where the wide one would widen a phone's window.
  const bool narrow = !testAttribute(Qt::WA_Resized) || width() < kPhoneWidth;
  // Resizes that stay on one side of kPhoneWidth end here. m_built lets the first call through,
  // whatever m_narrow holds.
  if (m_built && narrow == m_narrow) return;
  m_built = true;
  m_narrow = narrow;
  // Take the two parts out of the old arrangement before it goes.
  m_preview->setParent(nullptr);
  m_panel->setParent(nullptr);
  // Deleting a layout does not delete the widgets it managed, so the old scroll areas are removed
  // separately. Just direct children are listed, as those deeper down go with their parents and
  // would otherwise be deleted twice.
  delete m_body->layout();
  qDeleteAll(m_body->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
  auto* outer = new QVBoxLayout(m_body);
  outer->setContentsMargins(0, 0, 0, 0);
  if (narrow) {
    // One scroll view: the bill, a gap of 24 and the panel at its full height,
    // inside the narrower margins of a phone.
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(24);
    stack->addWidget(m_preview);
    stack->addWidget(m_panel);
    outer->addWidget(verticalScroll(content));
  } else {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(32);
    auto* previewContent = new QWidget;
    auto* previewColumn = new QVBoxLayout(previewContent);
    previewColumn->setContentsMargins(0, 0, 0, 0);
    previewColumn->addWidget(m_preview);
    // The stretch takes the spare height, so a short bill stays at the top.
    previewColumn->addStretch(1);
    row->addWidget(verticalScroll(previewContent), 5);
    // The factors share the width 5 to 7: a page of 1280 less margins of 48 and the gap of 32
    // leaves 1200, about 500 for the bill and 700 for the panel, if their size limits allow it.
    row->addWidget(m_panel, 7);
    outer->addLayout(row);
  }
  // On a narrow page the outer view does the scrolling, so the panel's own is switched off.
  m_panel->setScrollable(!narrow);
  // Changing a widget's parent hides it, so both parts must be shown again.
  m_panel->show();
  m_preview->show();
}

void CheckoutScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyLayout();
}

void CheckoutScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Just the first show sets the focus; coming back to the page leaves it where it was.
  if (m_shown) return;
  m_shown = true;
  QPointer<CheckoutScreen> self(this);
  // Put off until the show event has been handled. The page may be hidden by then, so its
  // visibility is tested again.
  QTimer::singleShot(0, this, [self] {
    if (!self || !self->isVisible()) return;
    if (self->m_container.read(cartNotifierProvider).state().paymentMethod == QLatin1String("cash")) {
      self->m_container.read(posFocusControllerProvider).focusCash();
    }
  });
}
