/*
 * Shows the current order and starts the two ways out of it, holding the cart and checking out.
 * Nothing here edits the cart itself: buttons call the cart notifier, and its listeners bring the
 * change back through CartPanel::rebuild(), which reads the state afresh for the banner, the line
 * list and the totals. The line list keeps its tiles between changes and matches them by line id,
 * while the totals rows are thrown away and made anew. hold() and checkout() are coroutines, each
 * guarded by its own flag, and both check after waiting that the panel still exists. While shown,
 * the panel lends its checkout to the shared focus controller, and it takes it back when hidden or
 * destroyed.
 */
#include "features/pos/presentation/widgets/pos_screen/cart_panel.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/providers/held_carts_provider.h"
#include "features/pos/presentation/providers/pos_focus_controller.h"
#include "features/pos/presentation/widgets/customer/pos_customer_dropdown_field.h"
#include "features/pos/presentation/widgets/pos_screen/cart_item_tile.h"
#include "features/pos/presentation/widgets/pos_screen/held_carts_panel.h"
#include "features/pos/presentation/widgets/pos_screen/pos_screen_parts.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/global_keys.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <utility>

namespace {

// The cart panel's checkout as the focus ring's checkout action.
struct CartPanelCheckoutAction {
  // panel turns null when the widget dies, so a late key press does nothing. owner is only
  // compared by address in releaseCheckoutKey() and must not be dereferenced.
  QPointer<CartPanel> panel;
  const CartPanel* owner = nullptr;
  void operator()(bool) const {
    // The key runs the same checkout() as the button, so the checks there for an empty cart and a
    // checkout already under way cover both.
    if (panel) runDetached(panel->checkout(), "pos.cart.checkoutKey");
  }
};

}  // namespace

CartEditingBanner::CartEditingBanner(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("editingBanner"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(
      QStringLiteral("QWidget#editingBanner { background: %1; }").arg(Tokens::css(ThemeColors::Palette::kAmber700)));
  auto* bannerRow = new QHBoxLayout(this);
  bannerRow->setContentsMargins(12, 6, 8, 6);
  m_text = new QLabel;
  m_text->setStyleSheet(
      QStringLiteral("QLabel { color: %1; font-weight: 700; }").arg(Tokens::css(ThemeColors::kOnAccent)));
  bannerRow->addWidget(m_text, 1);
  auto* cancelEdit = new QPushButton(QStringLiteral("Cancel Edit"));
  cancelEdit->setFocusPolicy(Qt::NoFocus);
  cancelEdit->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 10px;"
                                           " padding: 3px 10px; }")
                                .arg(Tokens::css(ThemeColors::Palette::kGray800), Tokens::css(ThemeColors::kOnAccent)));
  // The click handler keeps the container's address, so the container must outlive the banner. The
  // notifier is looked up at the click, not now.
  ProviderContainer* c = &container;
  connect(cancelEdit, &QPushButton::clicked, this, [c] { c->read(cartNotifierProvider).cancelEditing(); });
  bannerRow->addWidget(cancelEdit);
}

// Must run on every cart change, since the banner listens to nothing itself. A bill without a
// number leaves the text ending at "#".
void CartEditingBanner::sync(const CartState& cart) {
  setVisible(cart.isEditing());
  m_text->setText(QStringLiteral("✎  Editing Bill #") + cart.editingSaleNumber.value_or(QString()));
}

CartLinesList::CartLinesList(ProviderContainer& container, QWidget* parent)
    : QScrollArea(parent), m_container(container) {
  setObjectName(QStringLiteral("cartLines"));
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  viewport()->setAutoFillBackground(false);
  m_lines = new QWidget;
  m_lines->setAutoFillBackground(false);
  m_linesLayout = new QVBoxLayout(m_lines);
  m_linesLayout->setContentsMargins(4, 4, 4, 4);
  m_linesLayout->setSpacing(2);
  // The stretch stays the last layout item and pushes the tiles to the top. sync() relies on it:
  // tile i belongs at layout index i, before the stretch.
  m_linesLayout->addStretch(1);
  setWidget(m_lines);
}

// Matches the cart's lines to the existing tiles by id, so a tile survives changes to other lines.
// Ids must be unique within the cart, as the id is the only key. It works in three passes: reuse
// or create tiles, drop those whose line is gone, then put the rest in order.
void CartLinesList::sync(const CartState& cart, const QString& currency) {
  const bool dark = Tokens::of(this).isDark;
  // Discounts, currency and theme affect a tile without being part of its item, so a change in one
  // of them must refresh tiles whose line is equal to before.
  const bool sameSettings =
      cart.discountsEnabled == m_tilesDiscounts && currency == m_tilesCurrency && dark == m_tilesDark;
  // Starts with every old tile in gone and an empty index. Each line found takes its tile out, so
  // what is left after the loop belongs to removed lines.
  QHash<QString, CartItemTile*> gone = std::exchange(m_byId, {});
  QList<CartItemTile*> shown;
  shown.reserve(cart.items.size());
  int position = 1;
  for (const CartItem& item : cart.items) {
    CartItemTile* tile = gone.take(item.id);
    if (!tile) {
      tile = new CartItemTile(m_container, item, position, cart.discountsEnabled, currency, m_lines);
    } else {
      if (!sameSettings || !(tile->item() == item)) {
        tile->setItem(item, cart.discountsEnabled, currency);
      }
      // Outside the comparison above, because removing a line higher up changes the number of an
      // otherwise unchanged line.
      tile->setPosition(position);
    }
    m_byId.insert(item.id, tile);
    shown.append(tile);
    ++position;
  }
  m_tilesDiscounts = cart.discountsEnabled;
  m_tilesCurrency = currency;
  m_tilesDark = dark;
  // A line's own button may be the one whose click changed the cart: its tile
  // goes after the click has returned.
  for (CartItemTile* tile : std::as_const(gone)) {
    m_linesLayout->removeWidget(tile);
    tile->hide();
    tile->setParent(nullptr);  // out of the list's children at once
    tile->deleteLater();
  }
  // Only the tiles out of place move; the rest keep their layout items.
  for (qsizetype i = 0; i < shown.size(); ++i) {
    // Before step i, indexes 0 to i-1 already hold the right tiles. With A, B in the layout and A,
    // D, B wanted, index 1 holds B, so D goes in there and B moves to index 2, where the next step
    // finds it in place. The stretch has no widget, so a tile added at the end lands before it.
    QLayoutItem* at = m_linesLayout->itemAt(int(i));
    if (at && at->widget() == shown[i]) continue;
    m_linesLayout->removeWidget(shown[i]);
    m_linesLayout->insertWidget(int(i), shown[i]);
    shown[i]->show();
  }
}

CartPanel::CartPanel(ProviderContainer& container, CartPanelActions actions, QWidget* parent)
    : QWidget(parent), m_container(container), m_actions(std::move(actions)) {
  setObjectName(QStringLiteral("cartPanel"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  m_banner = new CartEditingBanner(m_container);
  column->addWidget(m_banner);

  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("cartHeader"));
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(14, 10, 10, 10);
  headerRow->addWidget(new IconView(LineIcon::archive, palette().text().color(), 20));
  auto* title = new QLabel(QStringLiteral("Current Order"));
  QFont bold = title->font();
  bold.setBold(true);
  bold.setPixelSize(15);
  title->setFont(bold);
  headerRow->addWidget(title, 1);
  // The held carts, with their count in an orange circle at the top right.
  m_heldOrders = new HeldOrdersButton(m_container, QStringLiteral("Held Orders"), palette().text().color());
  headerRow->addWidget(m_heldOrders);
  m_clear = new QPushButton;
  m_clear->setIcon(LineIcons::icon(LineIcon::trash, ThemeColors::Palette::kRed600, 20));
  m_clear->setToolTip(QStringLiteral("Clear Cart"));
  m_clear->setAccessibleName(QStringLiteral("Clear Cart"));
  m_clear->setFocusPolicy(Qt::NoFocus);
  m_clear->setStyleSheet(
      QStringLiteral("QPushButton { color: %1; background: transparent; border: none; font-size: 16px; }")
          .arg(Tokens::css(ThemeColors::Palette::kRed600)));
  // The same notifier call as Cancel Edit in the banner, so a change to cancelEditing() affects
  // both buttons.
  connect(m_clear, &QPushButton::clicked, this, [this] { m_container.read(cartNotifierProvider).cancelEditing(); });
  headerRow->addWidget(m_clear);
  column->addWidget(header);
  // The cart's customer, the focus ring's customer point.
  auto* customerRow = new QWidget;
  auto* customerLayout = new QHBoxLayout(customerRow);
  customerLayout->setContentsMargins(10, 0, 10, 8);
  m_customer = new PosCustomerDropdownField(m_container, true);
  customerLayout->addWidget(m_customer);
  column->addWidget(customerRow);
  column->addWidget(PanelParts::divider(Tokens::of(this).isDark, this));

  m_scroll = new CartLinesList(m_container);
  column->addWidget(m_scroll, 1);

  // Takes the same place and stretch as the line list. rebuild() shows exactly one of the two, so
  // the totals stay at the bottom either way.
  m_empty = new QWidget;
  auto* emptyColumn = new QVBoxLayout(m_empty);
  emptyColumn->addStretch(1);
  QColor emptyMark = ThemeColors::kMidGrey;
  emptyMark.setAlpha(100);
  auto* emptyIcon = new IconView(LineIcon::archive, emptyMark, 56);
  emptyColumn->addWidget(emptyIcon, 0, Qt::AlignHCenter);
  auto* emptyText = new QLabel(QStringLiteral("Cart is empty"));
  emptyText->setObjectName(QStringLiteral("cartEmpty"));
  emptyText->setAlignment(Qt::AlignCenter);
  emptyText->setProperty("muted", true);
  emptyColumn->addWidget(emptyText);
  emptyColumn->addStretch(1);
  column->addWidget(m_empty, 1);

  column->addWidget(PanelParts::divider(Tokens::of(this).isDark, this));
  auto* totalsBox = new QWidget;
  auto* totalsColumn = new QVBoxLayout(totalsBox);
  totalsColumn->setContentsMargins(14, 8, 14, 12);
  totalsColumn->setSpacing(4);
  m_totals = new QVBoxLayout;
  m_totals->setSpacing(3);
  totalsColumn->addLayout(m_totals);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  // These colours hold only until showEvent() restyles the button for the current theme.
  m_hold = PanelParts::outlinedButton(QStringLiteral("Hold"), Tokens::light().brand, Tokens::light().brand, this);
  m_hold->setObjectName(QStringLiteral("holdButton"));
  m_hold->setMinimumHeight(44);
  m_hold->setFocusPolicy(Qt::NoFocus);
  connect(m_hold, &QPushButton::clicked, this, [this] { runDetached(hold(), "pos.cart.hold"); });
  buttons->addWidget(m_hold, 1);
  m_checkout = new QPushButton(QStringLiteral("Checkout ▶"));
  m_checkout->setObjectName(QStringLiteral("checkoutButton"));
  m_checkout->setMinimumHeight(44);
  connect(m_checkout, &QPushButton::clicked, this, [this] { runDetached(checkout(), "pos.cart.checkout"); });
  buttons->addWidget(m_checkout, 2);
  totalsColumn->addLayout(buttons);
  column->addWidget(totalsBox);

  // Comes last because rebuild() touches nearly all the widgets made above. A business change
  // rebuilds too, and the currency is then read again. The listeners only report later changes, so
  // the first fill is called by hand.
  m_cartSub = m_container.listen(cartNotifierProvider, [this] { rebuild(); });
  m_businessSub = m_container.listen(businessProvider, [this] { rebuild(); });
  rebuild();
}

// By the time the base class destructor hides the widget, this class's hideEvent() can no longer
// be reached, so the checkout action is given up here as well.
CartPanel::~CartPanel() { releaseCheckoutKey(); }

QPushButton* CartPanel::heldOrdersButton() const { return m_heldOrders; }

QString CartPanel::heldBadgeText() const { return m_heldOrders->badgeText(); }

// Does the work that depends on being on screen: colours the Hold button for the theme in force
// and claims the checkout key. The panel shown last holds the key, since the assignment replaces
// whatever action was set before.
void CartPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The brand blue reads too faintly on the dark page: a lighter shade there.
  const bool dark = Tokens::of(this).isDark;
  const QColor accent = dark ? Tokens::light().brand.lighter(165) : Tokens::light().brand;
  m_hold->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %1;"
                                       " border-radius: 12px; padding: 11px 16px; }"
                                       "QPushButton:disabled { color: %2; border-color: %2; }")
                            .arg(accent.name(), PanelParts::mutedText(dark).name()));
  m_container.read(posFocusControllerProvider).onCheckout = CartPanelCheckoutAction{QPointer<CartPanel>(this), this};
}

void CartPanel::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  releaseCheckoutKey();
}

// Clears the action only if this panel set it. If panel B is shown before panel A is hidden, the
// action already names B as owner, and A's release leaves it alone. An empty action or one of
// another type gives a null target and is left alone too. Calling this twice does no harm.
void CartPanel::releaseCheckoutKey() {
  PosFocusController& focus = m_container.read(posFocusControllerProvider);
  if (const auto* action = focus.onCheckout.target<CartPanelCheckoutAction>(); action && action->owner == this) {
    focus.onCheckout = nullptr;
  }
}

// Parks the cart through the notifier and reports the result. The flag turns away a second click
// while the first is still waiting, and an empty cart ends it at once.
QCoro::Task<> CartPanel::hold() {
  if (m_holding || m_container.read(cartNotifierProvider).state().items.isEmpty()) co_return;
  // The panel may be destroyed while the cart is being parked, so no member may be touched after
  // the wait without checking this pointer first.
  QPointer<CartPanel> self(this);
  m_holding = true;
  ProviderContainer* container = &m_container;
  QString id;
  try {
    QCoro::Task<QString> parked = container->read(cartNotifierProvider).holdCart();
    id = co_await std::move(parked);
  } catch (...) {
    if (self) self->m_holding = false;
    // Shown even if the panel has gone meanwhile, so a failed hold is still reported.
    AppToast::showError(ErrorText::withoutTypePrefixes(ErrorText::of(std::current_exception())));
    co_return;
  }
  if (!self) co_return;
  m_holding = false;
  // A rebuild that ran during the wait saw m_holding set and disabled Hold. This one sets the
  // button by the cart as it is now.
  rebuild();
  // An empty id brings no success message.
  if (id.isEmpty()) co_return;
  if (SnackBarHost* host = scaffoldMessengerKey.currentState()) {
    SnackBar bar;
    bar.text = QStringLiteral("Cart held successfully");
    host->showSnackBar(bar);
  }
}

// Appends one row to the totals. style holds bare declarations such as "color: red;", which are
// wrapped in a QLabel rule here; an empty style keeps the theme's look.
void CartPanel::addTotal(const QString& label, const QString& amount, const QString& style) {
  auto* row = new QHBoxLayout;
  auto* l = new QLabel(label);
  l->setObjectName(QStringLiteral("totalLabel"));
  auto* a = new QLabel(amount);
  a->setObjectName(QStringLiteral("totalAmount"));
  // Ties the amount to its row's label, which is how totalText() finds it.
  a->setProperty("totalOf", label);
  a->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (!style.isEmpty()) {
    l->setStyleSheet(QStringLiteral("QLabel { %1 }").arg(style));
    a->setStyleSheet(QStringLiteral("QLabel { %1 }").arg(style));
  }
  row->addWidget(l, 1);
  row->addWidget(a);
  // Gives both labels their parent widget. It must come before show(), because a label without a
  // parent would open as a window of its own.
  m_totals->addLayout(row);
  // Shown with the totals at once rather than after the next event, so the
  // panel's height and readers see the new rows straight away.
  l->show();
  a->show();
}

// Brings the whole panel in line with the current cart and may be called at any time after
// construction. The running flags feed into the button states at the end, so a cart change during
// a hold or checkout does not re-enable that button early.
void CartPanel::rebuild() {
  const CartState& cart = m_container.read(cartNotifierProvider).state();
  const QString currency = pos_parts::currencyCode(m_container);
  const auto money = [&](double v) { return CurrencyUtils::format(v, currency); };
  m_banner->sync(cart);
  const bool hasLines = !cart.items.isEmpty();
  m_clear->setVisible(hasLines);

  m_scroll->sync(cart, currency);
  m_scroll->setVisible(hasLines);
  m_empty->setVisible(!hasLines);

  // The old rows must be gone before new ones are added, since totalsLabels() and totalText()
  // search by object name and would otherwise find both sets.
  LayoutClear::clear(m_totals, LayoutClear::Delete::now);
  // The discount lines in shades that keep 4.5:1 on the panel in either theme.
  const bool dark = Tokens::of(this).isDark;
  const double lineDiscounts = cart.totalLineDiscounts();
  const double orderDiscount = cart.orderDiscount();
  // The first row depends on line discounts. With 10 off lines and 5 off the order, the rows are
  // Gross Subtotal, Item Discounts, Order Discount and Total Discounts; with only the 5 off the
  // order, they are Subtotal, Order Discount and Total Discounts; with neither, just Subtotal.
  if (lineDiscounts > 0) {
    addTotal(QStringLiteral("Gross Subtotal"), money(cart.grossSubtotal()));
    addTotal(QStringLiteral("Item Discounts"), QStringLiteral("- ") + money(lineDiscounts),
             QStringLiteral("color: %1; font-weight: 600;")
                 .arg(Tokens::css(dark ? ThemeColors::Palette::kOrange400 : ThemeColors::Palette::kOrange700)));
  } else {
    addTotal(QStringLiteral("Subtotal"), money(cart.subtotal()));
  }
  if (orderDiscount > 0) {
    addTotal(QStringLiteral("Order Discount"), QStringLiteral("- ") + money(orderDiscount),
             QStringLiteral("color: %1;")
                 .arg(Tokens::css(dark ? ThemeColors::Palette::kOrange400 : ThemeColors::Palette::kOrange600)));
  }
  if (lineDiscounts + orderDiscount > 0) {
    addTotal(QStringLiteral("Total Discounts"), QStringLiteral("- ") + money(cart.totalDiscount()),
             QStringLiteral("color: %1; font-weight: 700;")
                 .arg(Tokens::css(dark ? ThemeColors::Palette::kRed400 : ThemeColors::Palette::kRed600)));
  }
  if (cart.totalServiceCharge() > 0) addTotal(QStringLiteral("Service Charge"), money(cart.totalServiceCharge()));
  if (cart.taxRate > 0 && cart.taxAmount() > 0) {
    // The rate is part of the label, so a rate of 8 gives "Tax (8%)" and totalText() needs exactly
    // that text to find the amount.
    addTotal(QStringLiteral("Tax (") + CartItemTile::rateText(cart.taxRate) + QStringLiteral("%)"),
             money(cart.taxAmount()));
  }
  m_totals->addWidget(PanelParts::divider(Tokens::of(this).isDark, nullptr));
  addTotal(QStringLiteral("TOTAL"), money(cart.grandTotal()), QStringLiteral("font-weight: 800; font-size: 18px;"));
  m_checkout->setText(cart.isEditing() ? QStringLiteral("Update Bill ▶") : QStringLiteral("Checkout ▶"));
  m_checkout->setEnabled(hasLines && !m_checkingOut);
  m_hold->setEnabled(hasLines && !m_holding);
}

QStringList CartPanel::totalsLabels() const {
  QStringList out;
  // isHidden() is true only for a label hidden itself, unlike isVisible(), which also depends on
  // its parents. The labels can therefore be read while the panel is off screen.
  for (auto* l : findChildren<QLabel*>(QStringLiteral("totalLabel"))) {
    if (!l->isHidden() && l->parentWidget()) out << l->text();
  }
  return out;
}

// Needs the label exactly as shown. A row left out of the totals, such as Service Charge at zero,
// gives an empty string.
QString CartPanel::totalText(const QString& label) const {
  for (auto* a : findChildren<QLabel*>(QStringLiteral("totalAmount"))) {
    if (a->property("totalOf").toString() == label) return a->text();
  }
  return {};
}

// Runs the optional shift check, then opens the checkout if the check allows it. Without an
// ensureShift callback nothing is awaited and the way is clear.
QCoro::Task<> CartPanel::checkout() {
  if (m_checkingOut || m_container.read(cartNotifierProvider).state().items.isEmpty()) co_return;
  QPointer<CartPanel> self(this);
  // The coroutine keeps its own copy of the callbacks. What ensureShift captured thus stays alive
  // during the wait, and openCheckout stays valid while it runs, even if the panel is destroyed in
  // the meantime.
  CartPanelActions actions = m_actions;
  m_checkingOut = true;
  m_checkout->setEnabled(false);
  bool mayGo = true;
  if (actions.ensureShift) {
    QCoro::Task<bool> gate = actions.ensureShift();
    mayGo = co_await std::move(gate);
  }
  if (!self) co_return;
  // The flag is cleared and the button restored before openCheckout runs, and also when the shift
  // check says no, so the cashier can try again.
  m_checkingOut = false;
  rebuild();
  if (mayGo && actions.openCheckout) actions.openCheckout();
}
