/*
 * Runs a sale from one entry line that takes scans, typed searches and small commands, with the
 * cart and its totals below it. Text reaches the panel either after the typing pause or on Enter;
 * codes go to the barcode lookup, other typed text becomes a search that fills a suggestion box.
 * The box is a child of the window, offers local matches first and asks the server when there are
 * none; server hits are stored locally before they are listed. Cart and business changes come in
 * through subscriptions and redraw the lines and totals. Much of the rest keeps the keyboard focus
 * on the entry line, except while a dialog or another overlay is in front.
 */
#include "features/pos/presentation/widgets/pos_screen/focused_cart_panel.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/data/local/pos_product_index.h"
#include "features/pos/data/repositories/pos_repository.h"
#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/providers/held_carts_provider.h"
#include "features/pos/presentation/providers/pos_focus_controller.h"
#include "features/pos/presentation/providers/product_grid_providers.h"
#include "features/pos/presentation/widgets/customer/pos_customer_dropdown_field.h"
#include "features/pos/presentation/widgets/pos_screen/cart_item_tile.h"
#include "features/pos/presentation/widgets/pos_screen/cart_panel.h"
#include "features/pos/presentation/widgets/pos_screen/held_carts_panel.h"
#include "features/pos/presentation/widgets/pos_screen/pos_batch_price_dialog.h"
#include "features/pos/presentation/widgets/pos_screen/pos_product_list_view.h"
#include "features/pos/presentation/widgets/pos_screen/pos_screen_parts.h"
#include "features/products/data/models/product_model.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/storage/local_store.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/utils/global_keys.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/mobile_scanner_sheet.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTimer>
#include <QValidator>

#include <algorithm>

namespace {

// The entry line takes no line breaks (a pasted or scanned one is dropped).
class NoLineBreaks final : public QValidator {
 public:
  using QValidator::QValidator;
  // Edits the text in place and accepts the result, so a scan ending in a line break still goes
  // in. The cursor moves back by the number of characters dropped: "ab\ncd" with the cursor at 5
  // becomes "abcd" with it at 4.
  State validate(QString& input, int& pos) const override {
    const qsizetype before = input.size();
    input.remove(QLatin1Char('\r'));
    input.remove(QLatin1Char('\n'));
    pos = std::max(0, pos - static_cast<int>(before - input.size()));
    return Acceptable;
  }
};

// A positive number as the standard parser reads it ("1.5", "2e1"); none else.
std::optional<double> positiveNumber(const QString& text) {
  bool ok = false;
  const double v = text.toDouble(&ok);
  if (!ok || !(v > 0)) return std::nullopt;
  return v;
}

// The focus ring's escape action of one panel.
struct PanelEscape {
  // The guarded pointer serves the call and turns null with the panel. The raw owner is just
  // compared, never followed: the destructor uses it to tell whether the installed action is still
  // its own.
  QPointer<FocusedCartPanel> panel;
  const FocusedCartPanel* owner = nullptr;
  void operator()() const {
    if (panel) panel->escape();
  }
};

// The box's frame: rounded, bordered, raised; it takes no focus, and a press
// inside it is reported so that a click into it can finish.
class SuggestionFrame final : public QWidget {
 public:
  // A child of the window rather than of the panel, so it can lie over the widgets below the entry
  // line without being clipped or moving them. WA_StyledBackground is needed for a plain QWidget
  // subclass to paint its style sheet's background and border.
  SuggestionFrame(QWidget* window, bool isDark) : QWidget(window), m_dark(isDark) {
    setObjectName(QStringLiteral("suggestionBox"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#suggestionBox { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(PanelParts::surface(isDark).name(), PanelParts::neutralBorder(isDark).darker(115).name()));
  }

 private:
  bool m_dark;
};

}  // namespace

// Splits "quantity*code" in either order, the left number winning: "3*ABC" and "ABC*3" both give 3
// of "ABC", while "2*5" gives 2 of "5". Anything else is one unit of the whole text, such as
// "A*B", "1*2*3" or "3*", where a side is missing.
FocusedCartPanel::Entry FocusedCartPanel::parseBarcodeAndQty(const QString& text) {
  const QString t = text.trimmed();
  const QStringList parts = t.split(QLatin1Char('*'));
  if (parts.size() == 2) {
    const QString left = parts[0].trimmed();
    const QString right = parts[1].trimmed();
    if (const auto q = positiveNumber(left); q && !right.isEmpty()) return {*q, right};
    if (const auto q = positiveNumber(right); q && !left.isEmpty()) return {*q, left};
  }
  return {1.0, t};
}

// Decides whether a text should be looked up as a code instead of searched for. It tries a fixed
// number pattern, then the barcodes in the local catalogue, then PLUs; the multiplier is taken off
// first, so "3*" before a code changes nothing. With typing set, a PLU that may still grow is held
// back.
bool FocusedCartPanel::isLikelyBarcode(const QString& text, bool typing) const {
  const QString code = parseBarcodeAndQty(text).code;
  if (code.isEmpty()) return false;
  // Matches 11 to 13 digits starting with 2. Such a code passes without being in the local
  // catalogue.
  static const QRegularExpression inStore(QStringLiteral("^(2[0-9])\\d{9,11}$"));
  if (inStore.match(code).hasMatch()) return true;
  const PosProductIndex& index = m_container.read(posProductIndexProvider);
  LocalCollection& products = m_container.read(posHiveProvider).productsBox();
  const QString lower = code.toLower();
  // The index answers by barcode, SKU and PLU: only a barcode counts here.
  for (const QString& key : index.exactMatches(code)) {
    // The index gives keys, not records, so each is fetched from the store and a key without a
    // record is passed over.
    const std::optional<QJsonValue> stored = products.get(key);
    if (!stored) continue;
    const QString barcode = PosProduct::fromJson(stored->toObject()).barcode.value_or(QString()).trimmed().toLower();
    if (!barcode.isEmpty() && barcode == lower) return true;
  }
  // A PLU needs two to five digits and a match in the index, so a single digit remains a search.
  static const QRegularExpression digits(QStringLiteral("^\\d{2,5}$"));
  if (!digits.match(code).hasMatch() || index.pluMatches(code).isEmpty()) return false;
  // "12" while "123" is cached may be the start of the longer code: not yet.
  return !(typing && index.hasLongerPlu(code));
}

// Builds the column from top to bottom, then hooks into the focus controller and the providers.
// The first fill comes last, because buildCategories() and rebuild() use widgets made along the
// way.
FocusedCartPanel::FocusedCartPanel(ProviderContainer& container, PosSaleActions actions, QWidget* parent)
    : QWidget(parent), m_container(container), m_actions(std::move(actions)) {
  setObjectName(QStringLiteral("focusedCartPanel"));
  const bool dark = Tokens::of(this).isDark;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 12, 12, 8);
  column->setSpacing(8);

  // The entry line with its "F1" cap and the camera scanner.
  auto* trailing = new QWidget;
  auto* trailingRow = new QHBoxLayout(trailing);
  trailingRow->setContentsMargins(0, 0, 4, 0);
  trailingRow->setSpacing(4);
  trailingRow->addWidget(pos_parts::keyBadge(QStringLiteral("F1"), dark, trailing));
  QPointer<FocusedCartPanel> self(this);
  auto* scanner = new BarcodeScannerButton(
      [self](const QString& code) {
        // A camera scan goes straight to the lookup without passing through the entry line or its
        // typing pause.
        if (self) runDetached(handleBarcodeScan(self, code), "pos.focused.camera");
      },
      Tokens::light().brand);
  // A click on the scanner must not take the focus from the entry line, as losing it starts the
  // timer that hides the suggestions.
  scanner->setFocusPolicy(Qt::NoFocus);
  trailingRow->addWidget(scanner);
  AppSearchBarOptions options;
  options.hintText = QStringLiteral("Search product, barcode, SKU, or PLU...");
  options.debounce = std::chrono::milliseconds(kDebounceMs);
  // A single character has to be enough, since onDebounced() acts on a lone "+", "=" or "-".
  options.minLength = 1;
  options.isDark = dark;
  options.onSearch = [this](const QString& text) { onDebounced(text); };
  options.onSubmitted = [this](const QString& text) { onSubmitted(text); };
  options.trailing = trailing;
  options.inputFormatter = new NoLineBreaks;
  m_entry = new AppSearchBar(std::move(options), this);
  m_entry->setObjectName(QStringLiteral("focusedEntryLine"));
  m_entry->lineEdit()->setObjectName(QStringLiteral("focusedEntry"));
  // The panel learns of focus gained and lost on the entry through eventFilter().
  m_entry->lineEdit()->installEventFilter(this);
  column->addWidget(m_entry);

  // The category chips, scrolled sideways by the wheel.
  auto* chipsRow = new QWidget;
  m_chips = new QHBoxLayout(chipsRow);
  m_chips->setContentsMargins(0, 0, 0, 0);
  m_chips->setSpacing(6);
  m_chipsBox = new MouseHorizontalScroll(chipsRow);
  m_chipsBox->setObjectName(QStringLiteral("focusedCategories"));
  m_chipsBox->setFixedHeight(34);
  column->addWidget(m_chipsBox);
  column->addWidget(PanelParts::divider(dark, this));

  m_banner = new CartEditingBanner(m_container, this);
  column->addWidget(m_banner);

  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  header->addWidget(new IconView(LineIcon::archive, PanelParts::strongText(dark), 20, this));
  QLabel* title =
      PanelParts::label(QStringLiteral("Current Order"), AppTextStyles::bodyLarge(dark).withWeight(700), this);
  header->addWidget(title, 1);
  m_heldOrders =
      new HeldOrdersButton(m_container, QStringLiteral("Held Orders (F9)"), PanelParts::strongText(dark), this);
  header->addWidget(m_heldOrders);
  m_clear = PanelParts::textButton(QStringLiteral("Clear Cart"), TextColors::error(dark), this);
  m_clear->setObjectName(QStringLiteral("clearCart"));
  m_clear->setFocusPolicy(Qt::NoFocus);
  connect(m_clear, &QPushButton::clicked, this, [this] { m_container.read(cartNotifierProvider).cancelEditing(); });
  header->addWidget(m_clear);
  column->addLayout(header);
  m_customer = new PosCustomerDropdownField(m_container, false, this);
  column->addWidget(m_customer);

  m_lines = new CartLinesList(m_container, this);
  // The lines and the empty notice have the same stretch and share one place; rebuild() shows
  // exactly one of them.
  column->addWidget(m_lines, 1);
  m_empty = new QWidget(this);
  auto* emptyColumn = new QVBoxLayout(m_empty);
  emptyColumn->addStretch(1);
  emptyColumn->addWidget(new IconView(LineIcon::archive, PanelParts::mutedText(dark), 56, m_empty), 0,
                         Qt::AlignHCenter);
  emptyColumn->addWidget(PanelParts::label(QStringLiteral("No items in current order"),
                                           AppTextStyles::bodyMedium(dark, true).withWeight(600), m_empty,
                                           Qt::AlignCenter));
  emptyColumn->addWidget(PanelParts::label(QStringLiteral("Search product or scan barcode to add"),
                                           AppTextStyles::bodySmall(dark, true), m_empty, Qt::AlignCenter));
  emptyColumn->addStretch(1);
  column->addWidget(m_empty, 1);
  column->addWidget(PanelParts::divider(dark, this));
  m_totals = new QVBoxLayout;
  m_totals->setSpacing(3);
  column->addLayout(m_totals);

  // Losing the focus does not hide the box at once, since the cause may be a press inside it. If
  // that press has set m_pointerInBox by the time this fires, the box stays and the release takes
  // over.
  m_blurTimer = new QTimer(this);
  m_blurTimer->setSingleShot(true);
  m_blurTimer->setInterval(kHideAfterBlurMs);
  connect(m_blurTimer, &QTimer::timeout, this, [this] {
    if (isVisible() && !m_entry->lineEdit()->hasFocus() && !m_pointerInBox) hideOverlay();
  });
  // The second delay starts when the pointer is released in the box, which leaves time for the
  // click to be handled before the box goes.
  m_releaseTimer = new QTimer(this);
  m_releaseTimer->setSingleShot(true);
  m_releaseTimer->setInterval(kHideAfterReleaseMs);
  connect(m_releaseTimer, &QTimer::timeout, this, [this] {
    if (isVisible() && !m_entry->lineEdit()->hasFocus() && !m_pointerInBox) hideOverlay();
  });

  PosFocusController& focus = m_container.read(posFocusControllerProvider);
  // The controller has one escape action, so this replaces whatever was set before. The owner mark
  // lets the destructor take back just its own.
  focus.onEscape = PanelEscape{self, this};
  // Closing overlays is chained instead: the earlier action is kept and called first. Once the
  // panel is gone, this link does no more than pass the call on.
  std::function<void()> previous = focus.onCloseOverlays;
  focus.onCloseOverlays = [previous, self] {
    if (previous) previous();
    if (self && self->isVisible()) self->hideOverlay();
  };

  m_cartSub = m_container.listen(cartNotifierProvider, [this] { rebuild(); });
  // The amounts are written in the business's currency, so a change there redraws the totals even
  // when the cart stays the same.
  m_businessSub = m_container.listen(businessProvider, [this] { rebuild(); });
  m_categoriesSub = m_container.listen(posCategoriesStreamProvider, [this] { buildCategories(); });
  m_categorySub = m_container.listen(selectedCategoryProvider, [this] { buildCategories(); });
  buildCategories();
  rebuild();
}

FocusedCartPanel::~FocusedCartPanel() {
  // The box belongs to the window and would outlive the panel. Its guarded pointer is null if it
  // was never built or the window has already destroyed it, and deleting null does nothing.
  delete m_box.data();
  PosFocusController& focus = m_container.read(posFocusControllerProvider);
  // A panel built later may have put in its own escape action, which has to survive this
  // destructor.
  if (const auto* escape = focus.onEscape.target<PanelEscape>(); escape && escape->owner == this) {
    focus.onEscape = nullptr;
  }
}

QLineEdit* FocusedCartPanel::entryEdit() const { return m_entry->lineEdit(); }

QString FocusedCartPanel::heldBadgeText() const { return m_heldOrders->badgeText(); }

QPushButton* FocusedCartPanel::heldOrdersButton() const { return m_heldOrders; }

// Tells whether the box counts as open. It may still be out of sight, because refreshBox() hides
// it without clearing m_boxShown.
QWidget* FocusedCartPanel::suggestionBox() const { return m_boxShown ? m_box.data() : nullptr; }

void FocusedCartPanel::buildCategories() {
  while (QLayoutItem* item = m_chips->takeAt(0)) {
    // Deleted later, not at once: this may run inside a chip's own clicked signal, and the sender
    // must outlive its handler.
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  const QString selected = m_container.read(selectedCategoryProvider).state();
  const bool dark = Tokens::of(this).isDark;
  QList<std::pair<QString, QString>> chips{
      {QString::fromLatin1(PosProductIndex::kAllCategories), QStringLiteral("All")}};
  for (const PosCategory& category : m_container.read(posCategoriesStreamProvider).state()) {
    chips.append({category.serverId, category.name});
  }
  for (const auto& [id, name] : chips) {
    auto* chip = new QPushButton(name);
    chip->setObjectName(QStringLiteral("focusedCategoryChip"));
    chip->setFocusPolicy(Qt::NoFocus);
    chip->setCheckable(true);
    const bool on = id == selected;
    chip->setChecked(on);
    chip->setStyleSheet(
        on ? QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 14px; padding: 4px 12px;"
                            " font-weight: 700; border: none; }")
                 .arg(Tokens::light().brand.name(), Tokens::css(ThemeColors::kOnAccent))
           : QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                            " border-radius: 14px; padding: 4px 12px; }")
                 .arg(PanelParts::strongText(dark).name(), PanelParts::neutralBorder(dark).darker(120).name()));
    // The loop names refer to an entry of a local list, so the handler needs its own copy of the
    // id.
    const QString chipId = id;
    connect(chip, &QPushButton::clicked, this, [this, chipId] {
      PosTextState& category = m_container.read(selectedCategoryProvider);
      // A press on the chosen chip has already toggled its checked state off. Building the row
      // again restores it, and the category stays unchanged.
      if (category.state() == chipId) {
        buildCategories();
        return;
      }
      category.set(chipId);
      updateOverlay();
    });
    m_chips->addWidget(chip);
  }
  m_chips->addStretch(1);
}

// Brings everything that depends on the cart up to date. The line tiles are synchronised in place,
// while the totals rows are thrown away and made again.
void FocusedCartPanel::rebuild() {
  const CartState& cart = m_container.read(cartNotifierProvider).state();
  const QString currency = pos_parts::currencyCode(m_container);
  const auto money = [&](double v) { return CurrencyUtils::format(v, currency); };
  m_banner->sync(cart);
  const bool hasLines = !cart.items.isEmpty();
  m_clear->setVisible(hasLines);
  m_lines->sync(cart, currency);
  m_lines->setVisible(hasLines);
  m_empty->setVisible(!hasLines);
  // The labels are deleted at once, unlike the chips, because totalsLabels() and totalText()
  // search the children by name and would otherwise still find the old rows. Deleting the item
  // also deletes the row, as a nested layout is its own layout item.
  while (QLayoutItem* item = m_totals->takeAt(0)) {
    if (QLayout* row = item->layout()) {
      while (QLayoutItem* part = row->takeAt(0)) {
        delete part->widget();
        delete part;
      }
    }
    delete item->widget();
    delete item;
  }
  const bool dark = Tokens::of(this).isDark;
  const auto addRow = [&](const QString& label, const QString& amount, const TextStyle& style) {
    auto* row = new QHBoxLayout;
    QLabel* l = PanelParts::label(label, style, this);
    l->setObjectName(QStringLiteral("focusedTotalLabel"));
    QLabel* a = PanelParts::label(amount, style, this, Qt::AlignRight | Qt::AlignVCenter);
    a->setObjectName(QStringLiteral("focusedTotalAmount"));
    // The amount carries its row's label, which is how totalText() finds it.
    a->setProperty("totalOf", label);
    row->addWidget(l, 1);
    row->addWidget(a);
    m_totals->addLayout(row);
  };
  const TextStyle plain = AppTextStyles::bodyMedium(dark);
  addRow(QStringLiteral("Subtotal"), money(cart.subtotal()), plain);
  // Line and order discounts share one row: 5 off the lines and 10 off the order show as a single
  // deduction of 15.
  const double discounts = cart.totalLineDiscounts() + cart.orderDiscount();
  if (discounts > 0) {
    addRow(QStringLiteral("Discount"), QStringLiteral("- ") + money(discounts),
           plain.withColor(TextColors::error(dark)));
  }
  if (cart.totalServiceCharge() > 0) addRow(QStringLiteral("Service Charge"), money(cart.totalServiceCharge()), plain);
  if (cart.taxRate > 0 && cart.taxAmount() > 0) {
    addRow(QStringLiteral("Tax (") + CartItemTile::rateText(cart.taxRate) + QStringLiteral("%)"),
           money(cart.taxAmount()), plain);
  }
  auto* line = new QHBoxLayout;
  line->addWidget(PanelParts::divider(dark, this));
  m_totals->addLayout(line);
  addRow(QStringLiteral("TOTAL"), money(cart.grandTotal()),
         AppTextStyles::h2(dark).withWeight(800).withColor(Tokens::light().brand));
  // The suggestion rows price for the cart's payment method.
  if (m_list) {
    // m_list is null until the box is first built. showOverlay() calls rebuild() right after that
    // so the new list gets these settings too.
    ProductTileCartView view;
    view.paymentMethod = cart.paymentMethod;
    view.discountsEnabled = cart.discountsEnabled;
    m_list->setCartView(std::move(view));
    m_list->setCurrency(currency);
  }
}

QStringList FocusedCartPanel::totalsLabels() const {
  QStringList out;
  for (auto* l : findChildren<QLabel*>(QStringLiteral("focusedTotalLabel"))) out << l->text();
  return out;
}

// Gives an empty string for a row that is not shown, such as "Discount" while nothing is deducted.
QString FocusedCartPanel::totalText(const QString& label) const {
  for (auto* a : findChildren<QLabel*>(QStringLiteral("focusedTotalAmount"))) {
    if (a->property("totalOf").toString() == label) return a->text();
  }
  return {};
}

// True while the panel is visible and no overlay is open above it. A page without an overlay host
// counts as having none open.
bool FocusedCartPanel::isCurrentRoute() const {
  if (!isVisible()) return false;
  const OverlayHost* host = OverlayHost::of(this);
  return !host || host->count() == 0;
}

// The search text without its multiplier, in lower case: "3*Milk" searches for "milk".
QString FocusedCartPanel::query() const { return parseBarcodeAndQty(m_entry->text()).code.trimmed().toLower(); }

void FocusedCartPanel::escape() {
  clearEntry();
  hideOverlay();
}

// The entry and the shared search query are emptied together, so that the query does not go on
// filtering by text no longer in the line.
void FocusedCartPanel::clearEntry() {
  m_entry->setText(QString());
  m_container.read(searchQueryProvider).set(QString());
}

// Runs after a pause in typing and tests from the most specific meaning down: empty, a lone
// quantity key, a code, and last a search.
void FocusedCartPanel::onDebounced(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    hideOverlay();
    return;
  }
  CartNotifier& cart = m_container.read(cartNotifierProvider);
  // Only a lone sign counts, so "+5" goes on to the tests below. The sign is removed from the line
  // before the last item changes, which leaves the line ready for the next key.
  if (t == QLatin1String("+") || t == QLatin1String("=") || t == QLatin1String("-")) {
    clearEntry();
    hideOverlay();
    if (t == QLatin1String("-")) {
      cart.decrementLastItemQty();
    } else {
      cart.incrementLastItemQty();
    }
    return;
  }
  // A recognised code is looked up without waiting for Enter. A short PLU waits as long as a
  // longer one in the index begins with it.
  if (isLikelyBarcode(t, true)) {
    runDetached(handleBarcodeScan(QPointer<FocusedCartPanel>(this), t), "pos.focused.scan");
    return;
  }
  m_container.read(searchQueryProvider).set(t);
  updateOverlay();
}

// Enter has three uses: "/" or "#" before an amount sets the cash tendered, any other text is
// looked up as a code, and an empty line goes to checkout.
void FocusedCartPanel::onSubmitted(const QString& text) {
  const QString t = text.trimmed();
  CartNotifier& cart = m_container.read(cartNotifierProvider);
  PosFocusController& focus = m_container.read(posFocusControllerProvider);
  if (t.startsWith(QLatin1Char('/')) || t.startsWith(QLatin1Char('#'))) {
    // If no positive number follows the sign, as in "/abc", the text falls through and is looked
    // up as a code.
    if (const auto amount = positiveNumber(t.mid(1).trimmed())) {
      clearEntry();
      hideOverlay();
      cart.setPaymentMethod(QStringLiteral("cash"));
      cart.setAmountTendered(*amount);
      // Read after both changes, so the total is the one for cash. With a total of 42, "/50" goes
      // on to checkout while "/40" just records the amount.
      const CartState& now = cart.state();
      if (!now.items.isEmpty() && *amount >= now.grandTotal()) focus.triggerCheckout();
      return;
    }
  }
  if (!t.isEmpty()) {
    // Here isLikelyBarcode() is not asked: Enter on any text asks for a lookup, and a miss is
    // reported by a notice.
    runDetached(handleBarcodeScan(QPointer<FocusedCartPanel>(this), text), "pos.focused.enter");
    return;
  }
  const CartState& now = cart.state();
  if (now.items.isEmpty()) return;
  // Cash with nothing tendered yet is taken as the exact amount; an amount entered earlier is
  // kept.
  if (now.paymentMethod == QLatin1String("cash") && now.amountTendered == 0) {
    cart.setAmountTendered(now.grandTotal());
  }
  focus.triggerCheckout();
}

// Looks a code up and adds it with its quantity, then returns the focus to the entry. It is static
// and holds a guarded pointer because the panel may be destroyed during the lookup.
QCoro::Task<> FocusedCartPanel::handleBarcodeScan(QPointer<FocusedCartPanel> self, QString text) {
  const QString trimmed = text.trimmed();
  if (!self || trimmed.isEmpty()) co_return;
  // Emptied before the lookup starts, so that a scan arriving meanwhile is not joined to this
  // code.
  self->clearEntry();
  self->hideOverlay();
  const Entry entry = parseBarcodeAndQty(trimmed);
  // Shared with the picker callback, which the lookup may call when a product needs a choice. It
  // tells the code after the await that a dialog was opened.
  auto opened = std::make_shared<bool>(false);
  PosSaleActions::Picker picker = [self, opened](PosProduct product) {
    return openPicker(self, opened, std::move(product), false);
  };
  bool matched = false;
  // With no lookup bound, matched stays false and the code is reported as not found.
  if (self->m_actions.addQuantityByBarcode) {
    QCoro::Task<bool> lookup = self->m_actions.addQuantityByBarcode(entry.code, picker, entry.quantity);
    matched = co_await std::move(lookup);
  }
  if (!self) co_return;
  self->hideOverlay();
  if (!matched) {
    self->showNotice(QStringLiteral("Barcode / Product not found: ") + entry.code, true);
  }
  // The picker handles its own ending: a choice made there brings the focus back through
  // onProductAdded().
  if (*opened) co_return;
  const PosFocusController& focus = self->m_container.read(posFocusControllerProvider);
  // The focus is moved only if the focus controller is not suspended and no overlay is open, so
  // that a late answer does not pull it out of a dialog.
  if (!focus.isSuspended && self->isCurrentRoute() && !self->entryEdit()->hasFocus()) {
    self->entryEdit()->setFocus(Qt::OtherFocusReason);
  }
}

QCoro::Task<> FocusedCartPanel::openPicker(QPointer<FocusedCartPanel> self, std::shared_ptr<bool> opened,
                                           PosProduct product, bool fromSuggestion) {
  *opened = true;
  if (!self) co_return;
  // A copy, so that a choice made after the panel is gone can still reach the sale.
  const auto add = self->m_actions.addProduct;
  PosBatchPriceDialog::Callback chosen = [self, add, product](double price, std::optional<QString> batchId,
                                                              std::optional<QString> batchNumber,
                                                              std::optional<QString> code, double qty) {
    if (add) {
      add(product, PosAddChoice{.quantity = qty,
                                .customPrice = price,
                                .batchId = std::move(batchId),
                                .batchNumber = std::move(batchNumber),
                                .saleOptionCode = std::move(code)});
    }
    if (self) self->onProductAdded();
    // The dialog expects a task from its callback; everything is done by now, so this one
    // completes without waiting.
    return []() -> QCoro::Task<> { co_return; }();
  };
  QCoro::Task<bool> shown = PosBatchPriceDialog::show(self, chosen, product, self->m_container);
  const bool picked = co_await std::move(shown);
  // A choice has already sent the focus back through onProductAdded(). After a cancel it is
  // returned here, and just for a product that was picked from the suggestions.
  if (picked || !fromSuggestion || !self) co_return;
  const PosFocusController& focus = self->m_container.read(posFocusControllerProvider);
  if (!focus.isSuspended && self->isCurrentRoute()) self->entryEdit()->setFocus(Qt::OtherFocusReason);
}

// Takes a suggestion and chooses the way to add it: weight dialog, price picker or directly.
// Weight is tested first, so a weighed product with several prices is asked for its weight.
void FocusedCartPanel::handleProductSelected(const PosProduct& product) {
  // Clearing the focus starts the blur timer through the event filter, and hideOverlay() stops it
  // again; the order of these two calls matters.
  entryEdit()->clearFocus();
  hideOverlay();
  clearEntry();
  m_container.read(posFocusControllerProvider).closeAllOverlays();
  if (product.isWeighted) {
    QPointer<FocusedCartPanel> self(this);
    // Copied for the same reason as in openPicker(): the dialog's answer must not depend on the
    // panel still being there.
    const auto add = m_actions.addProduct;
    pos_parts::showWeightDialog(this, product, CurrencyUtils::getSymbol(pos_parts::currencyCode(m_container)),
                                [self, add, product](double weight) {
                                  if (add) add(product, PosAddChoice{.quantity = weight});
                                  if (self) self->onProductAdded();
                                });
    return;
  }
  if (product.hasMultiplePrices()) {
    runDetached(openPicker(QPointer<FocusedCartPanel>(this), std::make_shared<bool>(false), product, true),
                "pos.focused.picker");
    return;
  }
  if (m_actions.addProduct) m_actions.addProduct(product, PosAddChoice{});
  onProductAdded();
  // The product is added even at zero or negative stock; the notice merely warns. Products that go
  // through a dialog return above and do not reach this test.
  if (product.currentStock <= 0) {
    showNotice(QStringLiteral("Warning: \"") + product.name + QStringLiteral("\" is out of stock"), false);
  }
}

void FocusedCartPanel::onProductAdded() {
  clearEntry();
  QPointer<FocusedCartPanel> self(this);
  // Put off to the next turn of the event loop, so that the click or dialog that added the product
  // is finished before the focus moves. The panel is the timer's context, so nothing runs once it
  // is destroyed.
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    self->hideOverlay();
    const PosFocusController& focus = self->m_container.read(posFocusControllerProvider);
    if (focus.isSuspended) return;
    if (self->isCurrentRoute() && self->entryEdit()->isEnabled()) self->entryEdit()->setFocus(Qt::OtherFocusReason);
  });
}

void FocusedCartPanel::showNotice(const QString& text, bool error) {
  SnackBarHost* host = scaffoldMessengerKey.currentState();
  if (!host) return;
  SnackBar bar;
  bar.text = text;
  bar.durationMs = kNoticeMs;
  if (error) {
    bar.background = TextColors::error(false);
    bar.iconName = QStringLiteral("dialog-information");
  }
  host->showSnackBar(bar);
}

// ---- The suggestion box ----

void FocusedCartPanel::showOverlay() {
  // Does nothing if the box is already open, or if the panel is hidden or covered by an overlay.
  // The widgets are built on first use and kept afterwards.
  if (m_boxShown || !isVisible() || !isCurrentRoute()) return;
  if (!m_box) {
    const bool dark = Tokens::of(this).isDark;
    auto* box = new SuggestionFrame(window(), dark);
    m_box = box;
    box->installEventFilter(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(1, 1, 1, 1);
    m_boxStack = new QStackedWidget(box);
    m_list = new PosProductListView(m_container.read(posHiveProvider).productsBox(), dark, m_boxStack);
    // The list's viewport receives the presses on its rows, so it is filtered as well as the
    // frame.
    m_list->list()->viewport()->installEventFilter(this);
    QPointer<FocusedCartPanel> self(this);
    m_list->onClose = [self] {
      if (self) self->hideOverlay();
    };
    m_list->onProductSelected = [self](const PosProduct& product) {
      if (self) self->handleProductSelected(product);
    };
    m_boxStack->addWidget(m_list);
    m_boxMessage = new QWidget(m_boxStack);
    auto* message = new QVBoxLayout(m_boxMessage);
    message->setContentsMargins(20, 20, 20, 20);
    message->setSpacing(8);
    message->addStretch(1);
    m_boxRing = new ProgressRing(QStringLiteral("Searching server"), 22, Tokens::light().brand, m_boxMessage);
    message->addWidget(m_boxRing, 0, Qt::AlignHCenter);
    m_boxIcon = new IconView(LineIcon::search, ThemeColors::Palette::kOrange500, 36, m_boxMessage);
    message->addWidget(m_boxIcon, 0, Qt::AlignHCenter);
    m_boxTitle = PanelParts::label(QString(), AppTextStyles::bodyMedium(dark).withWeight(700), m_boxMessage,
                                   Qt::AlignCenter, true);
    m_boxTitle->setObjectName(QStringLiteral("suggestionTitle"));
    message->addWidget(m_boxTitle);
    m_boxDetail =
        PanelParts::label(QString(), AppTextStyles::bodySmall(dark, true), m_boxMessage, Qt::AlignCenter, true);
    message->addWidget(m_boxDetail);
    m_boxError =
        PanelParts::label(QString(), AppTextStyles::bodySmall(dark).withSize(11).withColor(TextColors::error(dark)),
                          m_boxMessage, Qt::AlignCenter, true);
    message->addWidget(m_boxError);
    message->addStretch(1);
    m_boxStack->addWidget(m_boxMessage);
    column->addWidget(m_boxStack);
    // No part of the box may take the focus: the entry has to keep it while the user clicks or
    // scrolls in the list.
    for (QWidget* w : box->findChildren<QWidget*>()) w->setFocusPolicy(Qt::NoFocus);
    rebuild();
  }
  // Set before refreshBox(), which returns at once for a box that does not count as open.
  m_boxShown = true;
  refreshBox();
}

// The pointer flag and both timers are reset even when the box is closed already, so that a
// leftover press or timeout cannot affect the next opening.
void FocusedCartPanel::hideOverlay() {
  m_pointerInBox = false;
  m_blurTimer->stop();
  m_releaseTimer->stop();
  if (!m_boxShown) return;
  m_boxShown = false;
  if (m_box) m_box->hide();
}

// Decides from the entry, the category and the focus whether the box should be open, then opens or
// refreshes it. Likely codes close it, as they are looked up and not searched for.
void FocusedCartPanel::updateOverlay() {
  if (!isCurrentRoute()) {
    hideOverlay();
    return;
  }
  const QString t = m_entry->text().trimmed();
  if (isLikelyBarcode(t, true)) {
    hideOverlay();
    return;
  }
  const bool allCategories =
      m_container.read(selectedCategoryProvider).state() == QLatin1String(PosProductIndex::kAllCategories);
  // A chosen category is reason enough to show suggestions: with an empty line the box then lists
  // that category.
  if (t.isEmpty() && allCategories) {
    hideOverlay();
    return;
  }
  // Without the focus the box is left as it is, neither opened nor refreshed; the blur and release
  // timers see to closing it.
  if (!entryEdit()->hasFocus()) return;
  if (!m_boxShown) {
    showOverlay();
  } else {
    refreshBox();
  }
}

void FocusedCartPanel::onSearchFocusChanged(bool focused) {
  if (!isCurrentRoute()) {
    // Under another overlay a loss of focus closes the box at once, without the delay meant for
    // clicks inside it.
    if (!focused) hideOverlay();
    return;
  }
  if (focused) {
    m_blurTimer->stop();
    const QString t = m_entry->text().trimmed();
    const bool allCategories =
        m_container.read(selectedCategoryProvider).state() == QLatin1String(PosProductIndex::kAllCategories);
    if ((!t.isEmpty() || !allCategories) && !isLikelyBarcode(t, true)) {
      showOverlay();
    } else {
      hideOverlay();
    }
  } else {
    m_blurTimer->start();
  }
}

// Chooses what an open box shows: local matches, the state or result of a server search, or a
// hint. If there is nothing to show it hides the frame but leaves m_boxShown set, so further
// typing can bring it back.
void FocusedCartPanel::refreshBox() {
  if (!m_boxShown || !m_box) return;
  const QString q = query();
  const QString category = m_container.read(selectedCategoryProvider).state();
  const bool allCategories = category == QLatin1String(PosProductIndex::kAllCategories);
  // Seven or more digits starting with 2 are treated as a code still being entered. "2012345"
  // already hides the box, although isLikelyBarcode() accepts this pattern only from 11 digits.
  static const QRegularExpression typedScale(QStringLiteral("^(2[0-9])\\d{5,}$"));
  if ((q.isEmpty() && allCategories) || typedScale.match(q).hasMatch() || isLikelyBarcode(q, true)) {
    // Nothing to show: the box takes no room.
    m_box->hide();
    return;
  }
  const QStringList local = m_container.read(posProductIndexProvider).gridMatches(category, q);
  const auto showMessage = [this](const QString& title, const QString& detail, const QString& error, bool ring,
                                  bool icon) {
    m_boxTitle->setText(title);
    PanelParts::showWhen(m_boxDetail, !detail.isEmpty());
    m_boxDetail->setText(detail);
    PanelParts::showWhen(m_boxError, !error.isEmpty());
    m_boxError->setText(ErrorText::withoutTypePrefixes(error));
    PanelParts::showWhen(m_boxRing, ring);
    PanelParts::showWhen(m_boxIcon, icon);
    m_boxStack->setCurrentWidget(m_boxMessage);
  };
  if (!local.isEmpty()) {
    m_list->setProducts(local, q);
    m_boxStack->setCurrentWidget(m_list);
  } else if (!q.isEmpty()) {
    // One request runs at a time, and the same text is not asked for twice in a row. Text typed
    // during a request gets its turn when the reply refreshes the box.
    if (q != m_lastServerQuery && !m_serverRunning) fetchBackendSearch(q);
    // Tested again because the call above has just set the flag. Past this branch q equals
    // m_lastServerQuery, so the stored keys and error belong to the text shown.
    if (m_serverRunning) {
      showMessage(QStringLiteral("Searching server for \"") + q + QStringLiteral("\"..."), QString(), QString(), true,
                  false);
    } else if (!m_serverKeys.isEmpty()) {
      m_list->setProducts(m_serverKeys, q);
      m_boxStack->setCurrentWidget(m_list);
    } else {
      showMessage(QStringLiteral("No products found matching \"") + q + QStringLiteral("\""),
                  QStringLiteral("Checked local catalog & server database by Name, Barcode, SKU, and PLU."),
                  m_serverError ? QStringLiteral("Server message: ") + *m_serverError : QString(), false, true);
    }
  } else {
    // Reached with an empty line when the chosen category has no products.
    showMessage(QString(), QStringLiteral("Type product name, barcode, or SKU to search..."), QString(), false, false);
  }
  // The content has to be chosen first, since the height is taken from the current page.
  placeBox();
  m_box->show();
  m_box->raise();
}

// Places the box in window coordinates, 48 pixels below the top of the entry line and as wide as
// that line.
void FocusedCartPanel::placeBox() {
  if (!m_box) return;
  QWidget* edit = m_entry;
  QWidget* win = window();
  const int width = edit->width() > 0 ? edit->width() : 400;
  const QPoint at = edit->mapTo(win, QPoint(0, 0)) + QPoint(0, 48);
  // At most 55 % of the window's height, kept between 360 and 520: a window of 800 allows 440, one
  // of 600 gives 330 and so 360, one of 1000 gives 550 and so 520.
  const int maxHeight = std::clamp(static_cast<int>(win->height() * 0.55), 360, 520);
  // The 2 pixels make up for the frame's one-pixel margin at top and bottom.
  const int content =
      m_boxStack->currentWidget() == m_list ? m_list->contentHeight() : m_boxMessage->sizeHint().height() + 2;
  m_box->setGeometry(at.x(), at.y(), width, std::min(content, maxHeight));
}

// The query and the running flag are set at once but the request starts on the next turn of the
// event loop. refreshBox(), which calls this, can therefore finish drawing the searching message
// before any answer calls back into it.
void FocusedCartPanel::fetchBackendSearch(const QString& q) {
  if (q.trimmed().isEmpty() || m_serverRunning || q == m_lastServerQuery) return;
  m_lastServerQuery = q;
  m_serverRunning = true;
  QPointer<FocusedCartPanel> self(this);
  ProviderContainer* container = &m_container;
  QTimer::singleShot(0, this, [self, container, q] {
    if (self) runDetached(runBackendSearch(self, container, q), "pos.focused.serverSearch");
  });
}

// Searches on the server, stores the hits and hands their ids to the box. The container is passed
// separately because it is still needed for storing after the panel may have gone.
QCoro::Task<> FocusedCartPanel::runBackendSearch(QPointer<FocusedCartPanel> self, ProviderContainer* container,
                                                 QString q) {
  QList<PosProduct> found;
  std::optional<QString> failure;
  try {
    QCoro::Task<QList<ProductModel>> search = container->read(posRepositoryProvider).searchProducts(q.toLower());
    const QList<ProductModel> models = co_await std::move(search);
    LocalCollection& products = container->read(posHiveProvider).productsBox();
    for (const ProductModel& model : models) {
      PosProduct record = PosProduct::fromProductModel(model);
      // The list reads its products from this store by key, so each record is written before its
      // id is offered. The writes come before the check of self, so the hits are kept even if the
      // panel has closed.
      QCoro::Task<> write = products.put(record.serverId, record.toJson().toQJson());
      co_await std::move(write);
      found.append(std::move(record));
    }
  } catch (const std::exception& e) {
    failure = ErrorText::userMessage(e);
  } catch (...) {
    failure = ErrorText::userMessage(std::current_exception());
  }
  if (!self) co_return;
  const auto shownAt = [](const PosProduct& p) { return p.createdAt.value_or(p.serverUpdatedAt); };
  // Newest first, by creation time or, where that is missing, by the server's update time. The
  // stable sort leaves equal times in the server's order.
  std::stable_sort(found.begin(), found.end(),
                   [&](const PosProduct& a, const PosProduct& b) { return shownAt(a) > shownAt(b); });
  self->m_serverRunning = false;
  // The old keys go on failure too, so an earlier result is not shown under a new query.
  self->m_serverKeys.clear();
  if (failure) {
    self->m_serverError = failure;
  } else {
    self->m_serverError.reset();
    for (const PosProduct& p : found) self->m_serverKeys.append(p.serverId);
  }
  // Redraws the box with the result and, if the text has changed meanwhile, lets refreshBox()
  // start the next search.
  self->updateOverlay();
}

// The message page's visible texts, one per line; empty while the box is hidden or shows the
// product list.
QString FocusedCartPanel::suggestionMessage() const {
  if (!m_boxShown || !m_box || m_box->isHidden() || m_boxStack->currentWidget() != m_boxMessage) return {};
  QStringList lines;
  for (QLabel* l : {m_boxTitle, m_boxDetail, m_boxError}) {
    if (!l->isHidden() && !l->text().isEmpty()) lines << l->text();
  }
  return lines.join(QLatin1Char('\n'));
}

// Watches without consuming: the events go on to their widgets, so typing, scrolling and selecting
// work as usual.
bool FocusedCartPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_entry->lineEdit()) {
    if (event->type() == QEvent::FocusIn) onSearchFocusChanged(true);
    if (event->type() == QEvent::FocusOut) onSearchFocusChanged(false);
  } else if (m_box && (watched == m_box.data() || (m_list && watched == m_list->list()->viewport()))) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        m_pointerInBox = true;
        break;
      case QEvent::MouseButtonRelease:
        m_pointerInBox = false;
        // If the entry still has the focus, the box stays open and needs no timer.
        if (!entryEdit()->hasFocus()) m_releaseTimer->start();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void FocusedCartPanel::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // The box is not a child of the panel, so it would stay on screen if it were not closed here.
  hideOverlay();
}

void FocusedCartPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // For the same reason no layout moves the box, so it has to follow the entry line by hand.
  if (m_boxShown) placeBox();
}
