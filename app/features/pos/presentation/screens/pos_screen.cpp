/*
 * Builds the point-of-sale screen and keeps it in step with shared state, or shows a denial notice
 * when the module or feature is off. The header, product grid, cart and direct-checkout panels
 * work on providers in one container; subscriptions call the refresh methods, which read the state
 * anew and update the widgets. applyMode() creates or drops the direct-checkout panels and
 * applyLayout() then decides what is visible, so they run in that order. Keys pass through a
 * dispatcher shared with the barcode scanner. Longer work such as syncing, refreshing and shift
 * checks runs in detached coroutines.
 */
#include "features/pos/presentation/screens/pos_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/providers/auth_state.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/cash_drawer/presentation/providers/drawer_provider.h"
#include "features/cash_drawer/presentation/providers/shift_gate.h"
#include "features/pos/domain/services/pos_receipt_output.h"
#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/providers/pos_cache_notifier.h"
#include "features/pos/presentation/providers/pos_focus_controller.h"
#include "features/pos/presentation/providers/pos_layout_provider.h"
#include "features/pos/presentation/providers/sync_provider.h"
#include "features/pos/presentation/screens/checkout_summary_panel.h"
#include "features/pos/presentation/utils/pos_key_dispatcher.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_cash_received_text_field.h"
#include "features/pos/presentation/widgets/customer/pos_customer_dropdown_field.h"
#include "features/pos/presentation/widgets/pos_screen/barcode_scanner_wrapper.h"
#include "features/pos/presentation/widgets/pos_screen/cart_added_notification.h"
#include "features/pos/presentation/widgets/pos_screen/cart_panel.h"
#include "features/pos/presentation/widgets/pos_screen/focused_cart_panel.h"
#include "features/pos/presentation/widgets/pos_screen/held_carts_panel.h"
#include "features/pos/presentation/widgets/pos_screen/pos_batch_price_dialog.h"
#include "features/pos/presentation/widgets/pos_screen/pos_key_map.h"
#include "features/pos/presentation/widgets/pos_screen/pos_screen_parts.h"
#include "features/pos/presentation/widgets/pos_screen/pos_shortcuts_dialog.h"
#include "features/pos/presentation/widgets/pos_screen/product_grid.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_fonts.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/busy_icon_button.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "session/providers/active_branch_id.h"
#include "session/providers/feature_gates.h"
#include "session/widgets/permission_gate.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <array>

namespace {

// A status chip of the top bar (sync, drawer, shift): a pale fill, a deep text
// and an edge of one hue.
QString chipStyle(const QColor& fill, const QColor& ink, const QColor& edge) {
  return QStringLiteral(
             "QPushButton { background: %1; color: %2; border: 1px solid %3;"
             " border-radius: 12px; padding: 3px 10px; font-weight: 700; }")
      .arg(Tokens::css(fill), Tokens::css(ink), Tokens::css(edge));
}

// The cart's add for a picker choice.
QCoro::Task<> addChoice(ProviderContainer* container, PosProduct product, double price, std::optional<QString> batchId,
                        std::optional<QString> batchNumber, std::optional<QString> code, double qty) {
  // The add itself is synchronous. The co_return below makes the function a coroutine, which gives
  // the picker the Task its callback type asks for.
  container->read(cartNotifierProvider)
      .addProduct(product, CartAddOptions{.batchId = std::move(batchId),
                                          .batchNumber = std::move(batchNumber),
                                          .customPrice = price,
                                          .qty = qty,
                                          .saleOptionCode = std::move(code)});
  co_return;
}

// The arguments are taken by value because they must live in the coroutine's frame while the
// dialog is open. A screen that is already gone gives a null context, and then no dialog is shown.
QCoro::Task<> pickFor(QPointer<QWidget> context, ProviderContainer* container, PosProduct product) {
  if (!context) co_return;
  // The choice reaches the cart through this callback, not through the dialog's result. That is
  // why the bool awaited below is dropped: closing the dialog without a choice leaves nothing to
  // undo here.
  PosBatchPriceDialog::Callback add = [container, product](double price, std::optional<QString> id,
                                                           std::optional<QString> number, std::optional<QString> code,
                                                           double qty) {
    return addChoice(container, product, price, std::move(id), std::move(number), std::move(code), qty);
  };
  QCoro::Task<bool> shown = PosBatchPriceDialog::show(context, add, product, *container);
  co_await std::move(shown);
}

QToolButton* headerAction(LineIcon icon, const QString& tooltip, QWidget* parent) {
  // The icon takes the palette colour known at build time; showEvent() recolours the header's
  // icons once the theme of the window is known.
  auto* button = new AppIconButton(tooltip, icon, parent->palette().text().color(), 40, 22, parent);
  // Header actions never take the keyboard focus: keys stay on the sale flow.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// The header's row of key caps with their labels, painted: as many pairs as
// the header leaves room for, from the left. No focus; a click opens the cheat
// sheet.
class ShortcutStrip final : public QWidget {
 public:
  explicit ShortcutStrip(std::function<void()> onClick) : m_onClick(std::move(onClick)) {
    setObjectName(QStringLiteral("shortcutStrip"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Click to open Shortcuts Guide (F10)"));
    setAccessibleName(QStringLiteral("Shortcuts Guide"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Painting and measuring share these two fonts. A size changed here therefore changes both the
    // drawn text and the number of pairs that fit.
    m_keyFont = font();
    m_keyFont.setFamilies(AppFonts::monospaceFamilies());
    m_keyFont.setStyleHint(QFont::Monospace);
    m_keyFont.setPixelSize(10);
    m_keyFont.setBold(true);
    m_labelFont = font();
    m_labelFont.setPixelSize(11);
  }

  [[nodiscard]] QSize sizeHint() const override { return {widthOf(kPairs.size()), 24}; }
  // A minimum width of zero lets the header squeeze the strip. It then drops whole pairs from the
  // right, as shownPairs() counts them, instead of forcing the header wider.
  [[nodiscard]] QSize minimumSizeHint() const override { return {0, 24}; }
  // The pairs drawn at the current width.
  [[nodiscard]] int shownPairs() const {
    // Adds pairs while the next one still fits. If the first took 60 pixels and the next two 70
    // each, two would need 60 + 14 + 70 = 144 and three 228, so a strip 200 wide shows two. A
    // strip too narrow for the first pair shows none.
    int n = 0;
    while (n < static_cast<int>(kPairs.size()) && widthOf(n + 1) <= width()) ++n;
    return n;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The theme of the window the strip is in now.
    const bool dark = Tokens::of(this).isDark;
    const QColor text = PanelParts::strongText(dark);
    const QColor muted = PanelParts::mutedText(dark);
    const int shown = shownPairs();
    int x = 0;
    for (int i = 0; i < shown; ++i) {
      if (i > 0) {
        p.setFont(m_labelFont);
        p.setPen(muted);
        p.drawText(QRect(x, 0, kDot, height()), Qt::AlignCenter, QStringLiteral("•"));
        x += kDot;
      }
      const auto& [key, label] = kPairs[static_cast<std::size_t>(i)];
      const int keyWidth = QFontMetrics(m_keyFont).horizontalAdvance(key) + 10;
      // The half-pixel offsets put the one-pixel outline on pixel centres, which keeps its
      // straight edges sharp under antialiasing.
      const QRectF cap(x + 0.5, 3.5, keyWidth - 1, height() - 7);
      // QColor::darker() with a factor below 100 lightens. So 70 gives a lighter edge on the dark
      // theme, and 125 a darker one on the light theme.
      p.setPen(PanelParts::neutralBorder(dark).darker(dark ? 70 : 125));
      p.setBrush(PanelParts::fieldFill(dark));
      p.drawRoundedRect(cap, 4, 4);
      p.setFont(m_keyFont);
      p.setPen(text);
      p.drawText(cap, Qt::AlignCenter, key);
      // The 10 pixels of padding inside the cap and this gap of 4 make up the 14 that widthOf()
      // adds for a key. Change them together, or shownPairs() will count pairs that do not fit.
      x += keyWidth + 4;
      p.setFont(m_labelFont);
      const int labelWidth = QFontMetrics(m_labelFont).horizontalAdvance(label);
      p.drawText(QRect(x, 0, labelWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
      x += labelWidth;
    }
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    QWidget::mouseReleaseEvent(event);
    // A release outside the strip cancels the click, as on a normal button. An empty callback is
    // passed over, since calling an empty std::function would throw.
    if (rect().contains(event->position().toPoint()) && m_onClick) m_onClick();
  }

 private:
  static constexpr int kDot = 14;
  // These are texts to paint and nothing more: editing a pair here does not change what the key
  // does.
  inline static const std::array<std::pair<const char*, const char*>, 6> kPairs{
      {{"Tab", "Next Focus"}, {"F1", "Search"}, {"F4", "Cash"}, {"F8", "Exact"}, {"F11", "Drawer"}, {"F12", "Pay"}}};

  // Measures the first pairs the way paintEvent() lays them out, with a dot between neighbours but
  // none before the first. The one extra pixel for each label matches the wider rectangle the
  // label is drawn in. A count beyond the table is cut to its length.
  [[nodiscard]] int widthOf(std::size_t pairs) const {
    int w = 0;
    for (std::size_t i = 0; i < pairs && i < kPairs.size(); ++i) {
      if (i > 0) w += kDot;
      w += QFontMetrics(m_keyFont).horizontalAdvance(QString::fromLatin1(kPairs[i].first)) + 14 +
           QFontMetrics(m_labelFont).horizontalAdvance(QString::fromLatin1(kPairs[i].second)) + 1;
    }
    return w;
  }

  std::function<void()> m_onClick;
  QFont m_keyFont;
  QFont m_labelFont;
};

}  // namespace

PosScreen::PosScreen(ProviderContainer& container, AppRouter* router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("posScreen"));
  // Access is read once, when the screen is built, and both checks must pass. A denied screen has
  // none of the sale widgets, so the methods that events or timers can reach test m_granted or a
  // widget pointer before they touch them.
  m_granted = m_container.read(businessModuleProvider(QStringLiteral("module_pos"))) &&
              m_container.read(featureProvider(QStringLiteral("pos")));
  if (m_granted) {
    buildSaleScreen();
    // The application coming back to the foreground counts as the window regaining the focus.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
      if (state == Qt::ApplicationActive) handleWindowRegainedFocus();
    });
  } else {
    buildDenied();
  }
}

PosScreen::~PosScreen() = default;

// Takes the first letter of the first two words: "front desk clerk" gives "FD" and "clerk" gives
// "C". Repeated spaces yield empty parts, which are skipped, and a name with no letters to take
// falls back to "JD".
QString PosScreen::initialsOf(const QString& name) {
  QString initials;
  for (const QString& part : name.split(QLatin1Char(' '))) {
    if (!part.isEmpty()) initials += part.at(0);
    if (initials.size() == 2) break;
  }
  initials = initials.toUpper();
  return initials.isEmpty() ? QStringLiteral("JD") : initials;
}

void PosScreen::buildDenied() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QLabel(QStringLiteral("Access Denied"));
  bar->setObjectName(QStringLiteral("appBarTitle"));
  QFont titleFont = bar->font();
  titleFont.setPixelSize(18);
  titleFont.setBold(true);
  bar->setFont(titleFont);
  bar->setContentsMargins(16, 14, 16, 14);
  column->addWidget(bar);
  // The notice is the gate's fallback: the gate of the point of sale's
  // permission and module.
  auto* denied = new QWidget();
  auto* body = new QVBoxLayout(denied);
  body->setContentsMargins(0, 0, 0, 0);
  body->addStretch(1);
  auto* lock = new QLabel(QStringLiteral("🔒"));
  lock->setAlignment(Qt::AlignCenter);
  lock->setStyleSheet(
      QStringLiteral("QLabel { font-size: 64px; color: %1; }").arg(Tokens::css(ThemeColors::Palette::kRed600)));
  body->addWidget(lock);
  auto* heading = new QLabel(QStringLiteral("Access Denied"));
  heading->setObjectName(QStringLiteral("deniedHeading"));
  heading->setAlignment(Qt::AlignCenter);
  QFont headingFont = heading->font();
  headingFont.setPixelSize(22);
  headingFont.setBold(true);
  heading->setFont(headingFont);
  body->addWidget(heading);
  auto* line = new QLabel(QStringLiteral("You do not have permission to access the POS system."));
  line->setAlignment(Qt::AlignCenter);
  body->addWidget(line);
  body->addStretch(2);
  // The gate is given an empty widget as its permitted content, because the sale screen is not
  // built on this path. Its permission and module are the pair the constructor checked.
  auto* gate = new PermissionGate(m_container, QStringLiteral("pos"), new QWidget(), denied);
  gate->requireModule(QStringLiteral("module_pos"));
  column->addWidget(gate, 1);
}

namespace {

// A forced refill of the cached catalogue, and how it ended: offline when the
// warm-up kept the stored catalogue because the device has no network.
QCoro::Task<PosRefreshOutcome> refreshCatalogueOf(ProviderContainer* c) {
  PosCacheNotifier& cache = c->read(posCacheNotifierProvider);
  QCoro::Task<> warm = cache.warmCache(true);
  co_await std::move(warm);
  // Read again after the wait, because the state from before the warm-up says nothing about its
  // result.
  const PosCacheState& state = c->read(posCacheNotifierProvider).state();
  PosRefreshOutcome outcome;
  // The offline case is recognised by the exact message text. If the cache notifier's wording
  // changes, this must change with it, or an offline run is reported as a failure or as a success.
  outcome.offline = state.message == QLatin1String("Offline Mode Active");
  // Offline wins over an error: a run without network is reported as offline even when the state
  // carries an error too.
  if (!outcome.offline && state.error) outcome.error = *state.error;
  co_return outcome;
}

}  // namespace

namespace {
constexpr const char* kSaleBeingSaved = "Please wait: the sale is being saved.";
}  // namespace

// Bundles what the product grid, the direct-checkout panel and the scanner may do to a sale. The
// callbacks hold the container rather than the screen; the picker alone needs a widget to open
// over and holds it by QPointer, so a call after the screen has gone finds null.
PosSaleActions PosScreen::saleActions() {
  PosSaleActions actions;
  ProviderContainer* c = &m_container;
  QPointer<QWidget> self(this);
  // While the payment panel saves a sale the cart takes no new lines: a scan or
  // a tap then says so rather than "not found" (and the code is not lost
  // silently).
  actions.addQuantityByBarcode = [c](QString code, PosSaleActions::Picker picker, double qty) -> QCoro::Task<bool> {
    CartNotifier& cart = c->read(cartNotifierProvider);
    if (cart.isCheckoutBusy()) {
      AppToast::showWarning(QString::fromUtf8(kSaleBeingSaved));
      // True tells the caller that the code was dealt with. The lambda captures nothing, so the
      // coroutine does not depend on the temporary it was called on.
      return []() -> QCoro::Task<bool> { co_return true; }();
    }
    return cart.addByBarcode(std::move(code), std::move(picker), qty);
  };
  // A plain scan is a scan with quantity 1, so it passes the same busy check. The callback is
  // copied into the capture because the local struct it comes from ends with this function.
  actions.addByBarcode = [byQuantity = actions.addQuantityByBarcode](QString code, PosSaleActions::Picker picker) {
    return byQuantity(std::move(code), std::move(picker), 1.0);
  };
  actions.addProduct = [c](PosProduct product, PosAddChoice choice) {
    // A tap has no result to hand back, so the warning is the sole sign that nothing was added.
    if (c->read(cartNotifierProvider).isCheckoutBusy()) {
      AppToast::showWarning(QString::fromUtf8(kSaleBeingSaved));
      return;
    }
    c->read(cartNotifierProvider)
        .addProduct(product, CartAddOptions{.batchId = choice.batchId,
                                            .batchNumber = choice.batchNumber,
                                            .customPrice = choice.customPrice,
                                            .qty = choice.quantity,
                                            .saleOptionCode = choice.saleOptionCode});
  };
  actions.openPicker = [self, c](PosProduct product) { return pickFor(self, c, std::move(product)); };
  // The suspended flag of the focus controller stands for an open print dialog.
  // handleWindowRegainedFocus() clears it when the window or application becomes active again.
  actions.printDialogOpen = [c] { return c->read(posFocusControllerProvider).isSuspended; };
  actions.refreshCatalogue = [c] { return refreshCatalogueOf(c); };
  // Reads the shared cache state, so a warm-up started elsewhere, such as one left running by the
  // loading screen, counts as refreshing too.
  actions.isRefreshing = [c] { return c->read(posCacheNotifierProvider).state().isWarming; };
  return actions;
}

// Creates the header's widgets and keeps pointers to those that change later. Their texts and
// visibility are left to the refresh methods and applyLayout(), which buildSaleScreen() calls once
// the rest of the page exists. Widgets added to m_wideOnly are hidden on a phone.
QWidget* PosScreen::buildHeader() {
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("posHeader"));
  header->setFocusPolicy(Qt::NoFocus);
  // The header never widens the window: the phone layout leaves parts of it out.
  header->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(16, 8, 10, 8);
  row->setSpacing(6);
  auto* title = new QLabel(QStringLiteral("Kavori POS"));
  QFont titleFont = title->font();
  titleFont.setPixelSize(18);
  titleFont.setBold(true);
  title->setFont(titleFont);
  row->addWidget(title);
  // On a phone the shift and sync chips need the header's room more.
  m_wideOnly << title;
  // The sync state: a ring while a run goes on, else the pending chip.
  m_syncRing = new QLabel(QStringLiteral("⟳"));
  m_syncRing->setObjectName(QStringLiteral("syncRing"));
  m_syncRing->setToolTip(QStringLiteral("Syncing"));
  row->addWidget(m_syncRing);
  m_syncChip = new QPushButton;
  m_syncChip->setObjectName(QStringLiteral("syncChip"));
  m_syncChip->setFocusPolicy(Qt::NoFocus);
  m_syncChip->setStyleSheet(
      chipStyle(ThemeColors::Palette::kOrange100, ThemeColors::Palette::kOrange700, ThemeColors::Palette::kOrange300));
  // The false marks a call from the chip, which skips the "already synced" message. The chip is
  // visible just while bills are pending, so that message has no use here.
  connect(m_syncChip, &QPushButton::clicked, this, [this] { runDetached(syncNow(false), "pos.screen.sync"); });
  row->addWidget(m_syncChip);
  auto* strip = new ShortcutStrip([this] {
    m_container.read(posFocusControllerProvider).closeAllOverlays();
    openShortcuts();
  });
  m_shortcutStrip = strip;
  row->addWidget(strip);
  row->addStretch(1);
  m_shiftChip = new QPushButton;
  m_shiftChip->setObjectName(QStringLiteral("shiftChip"));
  m_shiftChip->setFocusPolicy(Qt::NoFocus);
  connect(m_shiftChip, &QPushButton::clicked, this, [this] {
    m_container.read(posFocusControllerProvider).closeAllOverlays();
    // The shift is read at the moment of the click, so the chip acts on the present state rather
    // than on the text it was last given. An active shift leads to the drawer page, anything else
    // to the start dialog.
    const auto& shift = m_container.read(drawerProvider).state().currentShift;
    if (shift && shift->hasActiveShift) {
      // The router is optional: without one the header's navigation buttons do nothing.
      if (m_router) {
        // Turns the route's Task<std::any> into the Task<> that is run detached here, dropping the
        // page's result. The task goes in as a parameter, not as a capture, so it is moved into
        // the coroutine's frame and lives until the wait ends.
        runDetached([](QCoro::Task<std::any> t) -> QCoro::Task<> { co_await std::move(t); }(
                                                    m_router->push(QStringLiteral("/cash-drawer"))),
                    "pos.screen.drawer");
      }
    } else {
      runDetached([](QCoro::Task<bool> t) -> QCoro::Task<> { co_await std::move(t); }(promptShiftStart()),
                  "pos.screen.shift");
    }
  });
  row->addWidget(m_shiftChip);
  // The cash drawer on the receipt printer; the overlays close first so the
  // cashier sees the till's outcome.
  m_drawerChip = new QPushButton(QStringLiteral("Open Drawer (F11)"));
  m_drawerChip->setObjectName(QStringLiteral("drawerChip"));
  m_drawerChip->setAccessibleName(QStringLiteral("Open Cash Drawer"));
  m_drawerChip->setToolTip(QStringLiteral("Open Cash Drawer (F11)"));
  m_drawerChip->setFocusPolicy(Qt::NoFocus);
  m_drawerChip->setStyleSheet(
      chipStyle(ThemeColors::Palette::kSky100, ThemeColors::Palette::kSky700, ThemeColors::Palette::kSky300));
  connect(m_drawerChip, &QPushButton::clicked, this, [this] {
    m_container.read(posFocusControllerProvider).closeAllOverlays();
    kickDrawer();
  });
  row->addWidget(m_drawerChip);
  // The cheat sheet, with its key.
  m_guide = new QPushButton(QStringLiteral("Shortcuts Guide"));
  m_guide->setObjectName(QStringLiteral("shortcutsGuide"));
  m_guide->setToolTip(QStringLiteral("Keyboard Shortcuts Guide (Press F10)"));
  m_guide->setFocusPolicy(Qt::NoFocus);
  m_guide->setFlat(true);
  styleGuide(Tokens::of(this).isDark);
  {
    auto* badgeRow = new QHBoxLayout(m_guide);
    badgeRow->setContentsMargins(0, 0, 6, 0);
    // The stretch pushes the key badge to the right edge of the button, over the space that
    // styleGuide() keeps free with its 40-pixel right padding.
    badgeRow->addStretch(1);
    QLabel* f10 = pos_parts::keyBadge(QStringLiteral("F10"), Tokens::of(this).isDark, m_guide);
    // Lets a click on the badge fall through to the button below it.
    f10->setAttribute(Qt::WA_TransparentForMouseEvents);
    badgeRow->addWidget(f10);
  }
  connect(m_guide, &QPushButton::clicked, this, [this] {
    m_container.read(posFocusControllerProvider).closeAllOverlays();
    openShortcuts();
  });
  row->addWidget(m_guide);
  m_wideOnly << m_guide;
  // The layout toggle: the sidebar mark leads to the direct checkout, the grid
  // mark back to the products.
  m_toFocused = headerAction(LineIcon::sidebar, QStringLiteral("Switch to Direct Checkout View"), header);
  m_toFocused->setObjectName(QStringLiteral("layoutToggle"));
  m_toStandard = headerAction(LineIcon::grid, QStringLiteral("Switch to Product Grid View"), header);
  m_toStandard->setObjectName(QStringLiteral("layoutToggle"));
  // Both buttons exist from the start and do the same toggle. applyLayout() shows the one that
  // fits the current mode, and layoutToggle() finds it, since the two share an object name.
  for (QToolButton* toggle : {m_toFocused, m_toStandard}) {
    connect(toggle, &QToolButton::clicked, this, [this] { m_container.read(posLayoutProvider).toggleLayoutMode(); });
    row->addWidget(toggle);
  }

  {
    // The user is read once, while the header is built. With no user the chip shows "Name", and
    // the avatar the initial "N".
    const auto& user = m_container.read(authProvider).state().user;
    const QString name = user ? user->fullName : QStringLiteral("Name");
    auto* chip = new QWidget;
    chip->setObjectName(QStringLiteral("userChip"));
    auto* chipRow = new QHBoxLayout(chip);
    chipRow->setContentsMargins(4, 2, 8, 2);
    chipRow->setSpacing(6);
    auto* avatar = new QLabel(initialsOf(name));
    avatar->setObjectName(QStringLiteral("userInitials"));
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setFixedSize(28, 28);
    avatar->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 14px;"
                                         " font-weight: 700; font-size: 11px; }")
                              .arg(Tokens::css(ThemeColors::Palette::kBlue600), Tokens::css(ThemeColors::kOnAccent)));
    chipRow->addWidget(avatar);
    auto* userName = new QLabel(name);
    userName->setObjectName(QStringLiteral("userName"));
    chipRow->addWidget(userName);
    chipRow->addWidget(new QLabel(QStringLiteral("▾")));
    row->addWidget(chip);
    m_wideOnly << chip;
    auto* settings = headerAction(LineIcon::gear, QStringLiteral("Settings"), header);
    connect(settings, &QToolButton::clicked, this, [this] {
      if (m_router) m_router->go(QStringLiteral("/settings"));
    });
    row->addWidget(settings);
    m_wideOnly << settings;
  }
  // The sync button: a ring while a run goes on, the pending count as a badge.
  m_syncButton = new BusyIconButton(QStringLiteral("Sync offline bills"), LineIcon::swapArrows,
                                    header->palette().text().color(), 40, 22, header);
  m_syncButton->setFocusPolicy(Qt::NoFocus);
  m_syncButton->setObjectName(QStringLiteral("syncButton"));
  // The true marks the button, which can be pressed with nothing pending and then gets an answer
  // instead of an empty run.
  connect(m_syncButton, &QToolButton::clicked, this, [this] { runDetached(syncNow(true), "pos.screen.sync"); });
  row->addWidget(m_syncButton);
  auto* refresh = new BusyIconButton(QStringLiteral("Refresh Products & Data"), LineIcon::refresh,
                                     header->palette().text().color(), 40, 22, header);
  refresh->setObjectName(QStringLiteral("refreshButton"));
  refresh->setFocusPolicy(Qt::NoFocus);
  m_refreshButton = refresh;
  connect(m_refreshButton, &QToolButton::clicked, this,
          [this] { runDetached(refreshProducts(), "pos.screen.refresh"); });
  row->addWidget(m_refreshButton);
  auto* history = headerAction(LineIcon::document, QStringLiteral("Sales History"), header);
  connect(history, &QToolButton::clicked, this, [this] {
    if (m_router)
      runDetached([](QCoro::Task<std::any> t) -> QCoro::Task<> { co_await std::move(t); }(
                                                  m_router->push(QStringLiteral("/pos/history"))),
                  "pos.screen.history");
  });
  row->addWidget(history);
  auto* back = headerAction(LineIcon::chevronLeft, QStringLiteral("Back to Dashboard"), header);
  connect(back, &QToolButton::clicked, this, [this] {
    if (m_router) m_router->go(QStringLiteral("/"));
  });
  row->addWidget(back);
  return header;
}

// Without a configured receipt output the kick is skipped silently. The F11 action, the drawer
// chip and the key map all end here.
void PosScreen::kickDrawer() {
  if (const std::shared_ptr<PosReceiptOutput> output = m_container.read(posReceiptOutputProvider).output) {
    runDetached(output->triggerDrawer(true), "pos.screen.drawerKick");
  }
}

void PosScreen::openHeldCarts() { runDetached(HeldCartsPanel::show(this, m_container), "pos.screen.held"); }

void PosScreen::openShortcuts() { runDetached(PosShortcutsDialog::show(this), "pos.screen.shortcuts"); }

// Chooses by the layout mode, not by visibility. On a phone it still returns a button although
// both are hidden, and on a denied screen it returns null because no header was built.
QToolButton* PosScreen::layoutToggle() const {
  if (!m_toFocused) return nullptr;
  return m_container.read(posLayoutProvider).state() == PosLayoutMode::standard ? m_toFocused : m_toStandard;
}

// Returning false leaves the key to whoever comes next. The phone layout has no shortcuts, and a
// hidden screen must not act on keys meant for the page that replaced it.
bool PosScreen::handleGlobalKeyEvent(const QKeyEvent& event) {
  if (!m_granted || m_phone || !isVisible()) return false;
  // A dialog, sheet or page above the sale screen gets its keys undisturbed.
  const OverlayHost* host = OverlayHost::of(this);
  if (host && host->count() > 0) return false;
  PosKeyMapActions actions;
  actions.openHeldCarts = [this] { openHeldCarts(); };
  actions.openShortcuts = [this] { openShortcuts(); };
  actions.kickDrawer = [this] { kickDrawer(); };
  return pos_keys::handle(event, m_container, actions);
}

// Builds the page from the outside in, and the order matters: the dispatcher must exist before the
// scanner that takes it, the grid and cart before their focus points are registered, and the
// widgets before the refresh calls at the end.
void PosScreen::buildSaleScreen() {
  m_dispatcher = new PosKeyDispatcher(this);
  m_dispatcher->addHandler(PosKeyDispatcher::keyMapOrder,
                           [this](const QKeyEvent& event) { return handleGlobalKeyEvent(event); });
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // A width of zero means the window has no size yet, and that counts as a desktop. applyLayout()
  // works this out again on each show and resize.
  m_phone = ResponsiveUtils::windowSize(this).width() > 0 && ResponsiveUtils::windowSize(this).width() < kPhoneWidth;
  column->addWidget(buildHeader());
  column->addWidget(PanelParts::divider(Tokens::of(this).isDark, nullptr));
  m_body = new QWidget;
  m_body->setObjectName(QStringLiteral("posBody"));
  column->addWidget(m_body, 1);

  auto* bodyColumn = new QVBoxLayout(m_body);
  bodyColumn->setContentsMargins(0, 0, 0, 0);
  bodyColumn->setSpacing(0);
  m_row = new QHBoxLayout;
  m_row->setObjectName(QStringLiteral("standardLayoutRow"));
  m_row->setSpacing(0);
  bodyColumn->addLayout(m_row, 1);
  m_grid = new ProductGrid(m_container, saleActions());
  m_row->addWidget(m_grid);
  m_cartColumn = new QWidget;
  m_cartColumn->setObjectName(QStringLiteral("cartColumn"));
  auto* cartLayout = new QVBoxLayout(m_cartColumn);
  cartLayout->setContentsMargins(0, 0, 0, 0);
  CartPanelActions cartActions;
  QPointer<PosScreen> self(this);
  // The cart panel may call this after the screen is gone; it is then told that there is no open
  // shift, so the sale does not go on.
  cartActions.ensureShift = [self]() -> QCoro::Task<bool> {
    return self ? self->ensureShift() : []() -> QCoro::Task<bool> { co_return false; }();
  };
  cartActions.openCheckout = [self] {
    if (self && self->m_router) {
      runDetached([](QCoro::Task<std::any> t) -> QCoro::Task<> { co_await std::move(t); }(
                                                  self->m_router->push(QStringLiteral("/pos/checkout"))),
                  "pos.screen.checkout");
    }
  };
  m_cart = new CartPanel(m_container, cartActions);
  cartLayout->addWidget(m_cart);
  m_row->addWidget(m_cartColumn);
  m_viewCart = new QPushButton(QStringLiteral("View Cart & Checkout"));
  m_viewCart->setObjectName(QStringLiteral("viewCartButton"));
  m_viewCart->setFixedHeight(48);
  connect(m_viewCart, &QPushButton::clicked, this,
          [this] { runDetached(openCartSheet(QPointer<PosScreen>(this)), "pos.screen.cart"); });
  bodyColumn->addWidget(m_viewCart);
  // A child of the body but in no layout, so it floats above the grid and cart. applyLayout() sets
  // how far it stands from the bottom.
  m_notice = new CartAddedNotification(m_container, m_body);

  BarcodeScanActions scan;
  // The scanner gets the same barcode and picker actions as the grid, including the busy check
  // while a sale is being saved.
  const PosSaleActions sale = saleActions();
  scan.addByBarcode = sale.addByBarcode;
  scan.openPicker = sale.openPicker;
  ProviderContainer* c = &m_container;
  scan.focusSearch = [c] { c->read(posFocusControllerProvider).focusSearch(); };
  m_scanner = new BarcodeScannerWrapper(page, m_dispatcher, scan, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(m_scanner);

  m_focusedRow = new QWidget;
  m_focusedRow->setObjectName(QStringLiteral("focusedCheckoutLayoutRow"));
  auto* focusedRow = new QHBoxLayout(m_focusedRow);
  focusedRow->setContentsMargins(0, 0, 12, 8);
  focusedRow->setSpacing(12);
  // Index 1 puts the direct-checkout row between the standard row at 0 and the "View Cart" button,
  // which moves to 2. The row starts empty and hidden; applyMode() fills it and applyLayout()
  // shows it.
  bodyColumn->insertWidget(1, m_focusedRow, 1);
  m_focusedRow->hide();
  registerFocusPoints();

  // applyMode() goes first because applyLayout() decides what to show by whether the
  // direct-checkout panels exist.
  m_layoutSub = m_container.listen(posLayoutProvider, [this] {
    applyMode();
    applyLayout();
    // The focused control may have gone with the old layout.
    QTimer::singleShot(0, this, [this] { keepFocus(); });
  });
  m_cartSub = m_container.listen(cartNotifierProvider, [this] { syncCartView(); });
  m_syncSub = m_container.listen(syncNotifierProvider, [this] { refreshSyncState(); });
  m_drawerSub = m_container.listen(drawerProvider, [this] { refreshShiftChip(); });
  m_cacheSub = m_container.listen(posCacheNotifierProvider, [this] { refreshCacheState(); });
  // The subscriptions cover later changes; these calls fill the widgets from the state as it
  // stands now.
  refreshSyncState();
  refreshShiftChip();
  refreshCacheState();
  syncCartView();
  applyMode();
  applyLayout();
}

void PosScreen::styleGuide(bool dark) {
  m_guide->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none;"
                                        " padding: 3px 40px 3px 6px; font-weight: 600; }")
                             .arg(PanelParts::strongText(dark).name()));
}

// Brings the direct-checkout panels in line with the mode. They are built on demand and as a pair:
// m_focused and m_summary are both set or both null. A call that finds the mode already in place
// builds and drops nothing. Before the first show it returns at once, since the panels need the
// theme.
void PosScreen::applyMode() {
  if (!m_granted || !m_shownOnce) return;
  const bool focused = m_container.read(posLayoutProvider).state() == PosLayoutMode::focusedCheckout;
  if (focused && !m_focused) {
    m_focused = new FocusedCartPanel(m_container, saleActions(), m_focusedRow);
    CheckoutSummaryPanelOptions options;
    options.isScrollable = true;
    m_summary = new CheckoutSummaryPanel(m_container, options, m_focusedRow);
    m_focusedRow->layout()->addWidget(m_focused);
    m_focusedRow->layout()->addWidget(m_summary);
    // Equal stretches share the row half and half. The cast holds because buildSaleScreen() gave
    // this widget a QHBoxLayout.
    static_cast<QHBoxLayout*>(m_focusedRow->layout())->setStretch(0, 5);
    static_cast<QHBoxLayout*>(m_focusedRow->layout())->setStretch(1, 5);
  } else if (!focused && m_focused) {
    // Both halves go; the cart itself stays in its holder.
    m_focused->hide();
    m_summary->hide();
    // Deletion waits for the event loop, because the switch may have been set off by an event
    // still being handled inside one of these panels. Hiding them first takes them off the screen
    // at once, and clearing the pointers makes the code below see the standard layout.
    m_focused->deleteLater();
    m_summary->deleteLater();
    m_focused = nullptr;
    m_summary = nullptr;
  }
  registerFocusPoints();
}

// Points the shared focus controller at the controls of the layout in use. It has to run again
// when the panels are built or dropped, when the visible layout flips, and when another page has
// registered its own controls.
void PosScreen::registerFocusPoints() {
  if (!m_granted || !m_grid || !m_cart) return;
  PosFocusController& focus = m_container.read(posFocusControllerProvider);
  // On a phone the standard controls are registered even when the direct-checkout panels exist,
  // because applyLayout() keeps those hidden there.
  if (m_focused && !m_phone) {
    focus.registerTarget(PosFocusTarget::search, m_focused->entryEdit());
    focus.registerTarget(PosFocusTarget::customer, m_focused->customerField());
    focus.registerTarget(PosFocusTarget::cash, m_summary->cashField()->lineEdit());
    focus.registerTarget(PosFocusTarget::checkout, m_summary->printButton());
  } else {
    focus.registerTarget(PosFocusTarget::search, m_grid->searchBar()->lineEdit());
    focus.registerTarget(PosFocusTarget::checkout, m_cart->checkoutButton());
    focus.registerTarget(PosFocusTarget::customer, m_cart->customerField());
  }
}

void PosScreen::syncCartView() {
  const CartState& cart = m_container.read(cartNotifierProvider).state();
  ProductTileCartView view;
  view.paymentMethod = cart.paymentMethod;
  view.discountsEnabled = cart.discountsEnabled;
  // Lines of the same product add up: two batches with quantities 2 and 3 give its tile 5.
  // Products not in the cart get no entry.
  for (const CartItem& item : cart.items) view.quantities[item.product.serverId] += item.quantity;
  m_grid->setCartView(std::move(view));
}

// Reports the stretch factors of grid and cart, such as {7, 3} or {3, 2}, not pixel widths. On a
// phone, or before the row is built, it gives {0, 0}.
std::pair<int, int> PosScreen::split() const {
  if (!m_row || m_phone) return {0, 0};
  return {m_row->stretch(0), m_row->stretch(1)};
}

// Decides what is visible from the window's width and the layout mode. It runs on each resize, so
// it creates nothing and may be repeated freely.
void PosScreen::applyLayout() {
  if (!m_granted) return;
  const QSize window = ResponsiveUtils::windowSize(this);
  m_phone = window.width() > 0 && window.width() < kPhoneWidth;
  m_compactDesktop = ResponsiveUtils::isCompactDesktop(window);
  // A resize can arrive while the page is still being built; the rest needs the widgets, so it
  // waits for the call at the end of buildSaleScreen().
  if (!m_focusedRow) return;
  // The direct checkout needs a desktop width. If the window shrinks to a phone the panels stay
  // alive but hidden, and they return when it grows again.
  const bool focusedMode = m_focused != nullptr && !m_phone;
  m_grid->setVisible(!focusedMode);
  m_cartColumn->setVisible(!m_phone && !focusedMode);
  m_focusedRow->setVisible(focusedMode);
  // The hidden layout gives its room to the shown one.
  if (auto* body = qobject_cast<QBoxLayout*>(m_body->layout())) {
    body->setStretchFactor(m_row, focusedMode ? 0 : 1);
    body->setStretchFactor(m_focusedRow, focusedMode ? 1 : 0);
  }
  // Focus points are registered again just when the visible layout flips, not on each resize step.
  // Crossing the phone width in direct-checkout mode counts as a flip.
  if (focusedMode != m_focusedShown) {
    m_focusedShown = focusedMode;
    registerFocusPoints();
  }
  for (QWidget* w : m_wideOnly) {
    if (w) w->setVisible(!m_phone);
  }
  if (m_drawerChip) {
    m_drawerChip->setText(m_phone ? QStringLiteral("Drawer") : QStringLiteral("Open Drawer (F11)"));
    // A phone in portrait has no room for it beside the shift chip, which it
    // would cut: the checkout's drawer buttons remain.
    m_drawerChip->setVisible(window.width() >= 420 || !m_phone);
  }
  m_viewCart->setVisible(m_phone);
  // On a phone the notice has to clear the 48-pixel "View Cart" button at the bottom; 76 leaves 28
  // pixels above it.
  m_notice->setBottomOffset(m_phone ? 76 : 24);
  if (m_shortcutStrip) m_shortcutStrip->setVisible(!m_phone && window.width() >= 1100);
  if (m_toFocused) {
    const bool standard = m_container.read(posLayoutProvider).state() == PosLayoutMode::standard;
    m_toFocused->setVisible(!m_phone && standard);
    m_toStandard->setVisible(!m_phone && !standard);
  }
  // Stretches are shares of the row: of 1000 pixels, a compact desktop gives the grid 700 and the
  // cart 300, while other windows give 600 and 400, as far as the widgets' own size limits allow.
  if (m_compactDesktop) {
    m_row->setStretch(0, 7);
    m_row->setStretch(1, 3);
  } else {
    m_row->setStretch(0, 3);
    m_row->setStretch(1, 2);
  }
}

// A style sheet set on a widget also reaches its descendants, so one call colours the labels below
// it. Labels with a sheet of their own, such as the avatar, keep their own colours.
void PosScreen::styleScreenTexts(QWidget* widget, bool dark) {
  widget->setStyleSheet(
      QStringLiteral("QLabel { color: %1; } QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }")
          .arg(PanelParts::strongText(dark).name()));
}

// Static, with the screen held by QPointer, because the coroutine stays suspended for as long as
// the sheet is open and the screen may go in that time. Nothing after the wait touches the screen.
QCoro::Task<> PosScreen::openCartSheet(QPointer<PosScreen> self) {
  if (!self) co_return;
  const bool dark = PanelParts::isDark(self);
  auto* sheet = new SurfacePanel(PanelParts::surface(dark), 16, true);
  sheet->setObjectName(QStringLiteral("cartSheet"));
  // The sheet lies over the window, not inside the screen, so the screen's texts
  // and see-through lists do not reach it: it takes them itself.
  styleScreenTexts(sheet, dark);
  auto* layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(0, 8, 0, 0);
  CartPanelActions actions;
  actions.ensureShift = [self]() -> QCoro::Task<bool> {
    return self ? self->ensureShift() : []() -> QCoro::Task<bool> { co_return false; }();
  };
  actions.openCheckout = [self, sheet] {
    // The sheet closes before the checkout is pushed, so it does not stay lying over the new page.
    OverlayHost::dismiss(sheet);
    if (self && self->m_router) {
      runDetached([](QCoro::Task<std::any> t) -> QCoro::Task<> { co_await std::move(t); }(
                                                  self->m_router->push(QStringLiteral("/pos/checkout"))),
                  "pos.screen.checkout");
    }
  };
  // A second cart panel on the same container. The one in the cart column stays hidden on a phone,
  // and both work on the shared cart.
  layout->addWidget(new CartPanel(self->m_container, actions));
  sheet->setFixedHeight(kCartSheetHeight);
  OverlayOptions options;
  options.title = QStringLiteral("Cart");
  QCoro::Task<std::optional<bool>> open = OverlayHost::showBottomSheet<bool>(self, sheet, std::move(options));
  co_await std::move(open);
}

// Moves the cursor to the start of the sale flow when no registered focus point holds it; a field
// the cashier is already typing in is left alone. Callers queue it with a zero timer, so
// visibility is tested here again when it really runs.
void PosScreen::keepFocus() {
  if (!m_granted || m_phone || !isVisible()) return;
  PosFocusController& focus = m_container.read(posFocusControllerProvider);
  if (!focus.anyHasFocus()) focus.resetToStart();
}

void PosScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyLayout();
}

void PosScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The texts follow the theme the screen is shown in.
  const bool dark = Tokens::of(this).isDark;
  styleScreenTexts(this, dark);
  // The header's icons too: they were drawn before the screen knew its theme.
  if (auto* header = findChild<QWidget*>(QStringLiteral("posHeader"))) {
    // The icon colour is set through the button and not by the style sheet, so styleScreenTexts()
    // above does not cover it.
    for (auto* action : header->findChildren<AppIconButton*>()) action->setIconColor(PanelParts::strongText(dark));
    for (auto* cap : header->findChildren<QLabel*>(QStringLiteral("keyBadge"))) pos_parts::styleKeyBadge(cap, dark);
  }
  if (m_guide) styleGuide(dark);
  // The direct-checkout layout is built once the screen knows its theme.
  if (!m_shownOnce && m_granted) {
    // Set before the call, because applyMode() returns at once while the flag is off. Should the
    // saved mode be the direct checkout, its panels are built here.
    m_shownOnce = true;
    applyMode();
  }
  applyLayout();
  // Back from a page that registered its own focus points (the checkout's
  // panel): the sale screen's are the ones in use again.
  registerFocusPoints();
  QTimer::singleShot(0, this, [this] { keepFocus(); });
  // Once, after the first frame of a screen the user may use.
  if (m_granted && !m_shiftChecked) {
    m_shiftChecked = true;
    QTimer::singleShot(0, this, [this] { runDetached(startupShiftCheck(), "pos.screen.shift"); });
  }
}

void PosScreen::mousePressEvent(QMouseEvent* event) {
  // Qt passes a press that a child widget ignores on to its parent, which is how clicks on empty
  // areas of the grid or cart can arrive here.
  QWidget::mousePressEvent(event);
  // A click on the body that is no control brings the cursor back to the search,
  // unless a later focus point holds it or something lies above the screen.
  if (!m_granted || m_phone) return;
  const OverlayHost* host = OverlayHost::of(this);
  if (host && host->count() > 0) return;
  PosFocusController& focus = m_container.read(posFocusControllerProvider);
  // The search is missing from the list on purpose of the rule: when it has the focus, resetting
  // to the start changes nothing that matters.
  for (PosFocusTarget t :
       {PosFocusTarget::customer, PosFocusTarget::discount, PosFocusTarget::cash, PosFocusTarget::checkout}) {
    if (focus.hasFocus(t)) return;
  }
  focus.resetToStart();
}

bool PosScreen::event(QEvent* event) {
  // Handled on the way through: the event still goes to QWidget, which has its own work to do on
  // activation.
  if (event->type() == QEvent::WindowActivate) handleWindowRegainedFocus();
  return QWidget::event(event);
}

// Gives the cursor back to the search after something suspended the focus handling. Both the
// window's activation and the application's state change lead here; whichever comes second finds
// the flag cleared and returns, so the focus is moved once.
void PosScreen::handleWindowRegainedFocus() {
  if (!m_granted || !isVisible()) return;
  PosFocusController& focus = m_container.read(posFocusControllerProvider);
  if (!focus.isSuspended) return;
  focus.isSuspended = false;
  QPointer<PosScreen> self(this);
  QTimer::singleShot(0, this, [self, &focus] {
    // By the time the timer fires the screen may be gone or hidden, or a new dialog may have
    // suspended the focus again; in each case the cursor is left where it is.
    if (self && self->isVisible() && !focus.isSuspended) focus.focusSearch();
  });
}

bool PosScreen::drawerModuleOn() const {
  return m_container.read(businessModuleProvider(QStringLiteral("module_cash_drawer")));
}

// Folds an empty id into "no location", so callers have one case to test instead of two.
std::optional<QString> PosScreen::locationId() const {
  std::optional<QString> id = m_container.read(activeBranchIdProvider).currentLocationId();
  if (id && id->isEmpty()) id.reset();
  return id;
}

// Shows one of three states. With 3 bills waiting the chip reads "3 pending • Sync Now" and the
// button carries a badge of 3; during a run the ring replaces the chip, the button is disabled and
// busy, and the badge drops to 0; with nothing waiting both ring and chip are hidden.
void PosScreen::refreshSyncState() {
  if (!m_syncChip) return;
  const SyncState& sync = m_container.read(syncNotifierProvider).state();
  m_syncRing->setVisible(sync.isSyncing);
  m_syncChip->setVisible(!sync.isSyncing && sync.pendingCount > 0);
  m_syncChip->setText(QString::number(sync.pendingCount) + QStringLiteral(" pending • Sync Now"));
  m_syncButton->setEnabled(!sync.isSyncing);
  // The member is kept as a plain tool button; the cast relies on buildHeader() having created it
  // as a BusyIconButton.
  static_cast<BusyIconButton*>(m_syncButton)->setBusy(sync.isSyncing);
  static_cast<BusyIconButton*>(m_syncButton)->setBadge(sync.isSyncing ? 0 : sync.pendingCount);
  const QString tip = sync.pendingCount > 0 ? QStringLiteral("Sync ") + QString::number(sync.pendingCount) +
                                                  QStringLiteral(" offline bill(s) now")
                                            : QStringLiteral("Sync offline bills");
  m_syncButton->setToolTip(tip);
}

// Follows the shared warming flag, so the button is also busy during a warm-up it did not start,
// for example after the cashier skipped the loading screen.
void PosScreen::refreshCacheState() {
  if (!m_refreshButton) return;
  const bool warming = m_container.read(posCacheNotifierProvider).state().isWarming;
  m_refreshButton->setEnabled(!warming);
  static_cast<BusyIconButton*>(m_refreshButton)->setBusy(warming);
}

void PosScreen::refreshShiftChip() {
  if (!m_shiftChip) return;
  const bool on = drawerModuleOn();
  m_shiftChip->setVisible(on);
  // With the module off the chip is hidden and its old text and colours stay as they were; they
  // are set again when the module is found on.
  if (!on) return;
  const auto& shift = m_container.read(drawerProvider).state().currentShift;
  // Both parts are needed: the shift information may not be loaded yet, or it may be loaded and
  // say that no shift is active.
  const bool active = shift && shift->hasActiveShift;
  if (active) {
    // The active flag can be set without the shift's details. The number is then left out, and the
    // chip reads "Shift Active" instead of, say, "Shift #12 Active".
    const QString number = shift->shift ? QString::number(shift->shift->shiftNumber) : QString();
    m_shiftChip->setText(shift->shift ? QStringLiteral("Shift #") + number + QStringLiteral(" Active")
                                      : QStringLiteral("Shift Active"));
    m_shiftChip->setToolTip(shift->shift ? QStringLiteral("Drawer shift is active (#") + number +
                                               QStringLiteral("). Click to view Cash Drawer.")
                                         : QStringLiteral("Drawer shift is active. Click to view Cash Drawer."));
  } else {
    m_shiftChip->setText(QStringLiteral("Drawer Closed • Start Shift"));
    m_shiftChip->setToolTip(QStringLiteral("No active drawer shift. Click to start shift."));
  }
  m_shiftChip->setStyleSheet(active ? chipStyle(ThemeColors::Palette::kGreen100, ThemeColors::Palette::kGreen700,
                                                ThemeColors::Palette::kGreen300)
                                    : chipStyle(ThemeColors::Palette::kAmber100, ThemeColors::Palette::kAmber700,
                                                ThemeColors::Palette::kAmber300));
}

QCoro::Task<bool> PosScreen::promptShiftStart() { return ShiftGate::promptShiftStart(this, m_container); }

// Handed to the cart panels as their shift check. It leaves the refresh choice to the gate's
// default, while startupShiftCheck() asks for a fresh answer.
QCoro::Task<bool> PosScreen::ensureShift() { return ShiftGate::ensureOpenShift(this, m_container); }

QCoro::Task<> PosScreen::startupShiftCheck() {
  if (!m_granted) co_return;
  // The answer is dropped: a cashier who starts no shift stays on this screen, unlike on the
  // loading screen, which then goes to the home route.
  QCoro::Task<bool> gate = ShiftGate::ensureOpenShift(this, m_container, ShiftGate::Refresh::always);
  co_await std::move(gate);
}

QCoro::Task<> PosScreen::syncNow(bool fromButton) {
  // Taken from the member before the first wait. What follows uses this pointer and not the
  // screen, which may be closed while the queue drains.
  ProviderContainer* c = &m_container;
  SyncNotifier& sync = c->read(syncNotifierProvider);
  // A run already under way is left to finish; a second click starts nothing and shows no message.
  if (sync.state().isSyncing) co_return;
  const int count = sync.state().pendingCount;
  if (fromButton && count == 0) {
    AppToast::show(QStringLiteral("All offline bills are already synced"));
    co_return;
  }
  AppToast::show(QStringLiteral("Syncing ") + QString::number(count) + QStringLiteral(" offline bill(s)..."));
  try {
    QCoro::Task<> drain = sync.drainQueue(true);
    co_await std::move(drain);
  } catch (...) {
    // A failed run is logged and not rethrown, so the cashier still gets a result below, judged by
    // what is left in the queue.
    qWarning("The sync run ended early: %s", qPrintable(ErrorText::of(std::current_exception())));
  }
  // Refused sales stay refused: only the others still wait for the connection.
  const SyncState& after = c->read(syncNotifierProvider).state();
  // With 5 pending and 2 of them refused, 3 still wait. The floor at zero covers a refused list
  // longer than the pending count, which would otherwise give a negative number.
  const int remaining = std::max(0, after.pendingCount - static_cast<int>(after.rejectedSales.size()));
  if (remaining > 0) {
    AppToast::showError(QString::number(remaining) + QStringLiteral(" bill(s) could not be synced. Check connection."));
  } else {
    AppToast::showSuccess(QStringLiteral("All offline bills synced successfully!"));
  }
}

QCoro::Task<> PosScreen::refreshProducts() {
  ProviderContainer* c = &m_container;
  // One warm-up at a time, whoever started it.
  if (c->read(posCacheNotifierProvider).state().isWarming) co_return;
  AppToast::show(QStringLiteral("Fetching updated products..."));
  QCoro::Task<PosRefreshOutcome> refill = refreshCatalogueOf(c);
  const PosRefreshOutcome outcome = co_await std::move(refill);
  // The outcome was returned by value, so reporting it needs neither the screen nor another look
  // at the cache state.
  pos_parts::showRefreshOutcome(outcome, QStringLiteral("Products updated successfully!"));
}
