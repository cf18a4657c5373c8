/*
 * Shows one cart line as a tile and opens the dialogs that change its quantity, discount, price
 * and serials. The tile holds a copy of the line: buttons and dialogs send changes to the cart
 * notifier by line id, and the new state comes back through setItem. That method either updates
 * the quantity and total labels in place or replaces m_content through buildContent. Dialogs are
 * built here, shown through openDialog as detached tasks, and carry what they need in copies, so
 * they don't depend on the tile's later content. LinePriceDialog also follows the product's
 * batches while it is open.
 */
#include "features/pos/presentation/widgets/pos_screen/cart_item_tile.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/providers/auth_state.h"
#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/utils/pos_rate_text.h"
#include "features/pos/presentation/widgets/pos_screen/pos_screen_parts.h"
#include "features/products/presentation/providers/product_lookup_providers.h"
#include "features/stock_transfers/presentation/providers/stock_transfer_providers.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/money_input.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/segmented_control.h"
#include "pickers/select_serial_bottom_sheet.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace {

// The background is the text colour at alpha 28 of 255, a faint tint. It is written as HexArgb
// because the plain colour name would drop the alpha and paint the badge solid.
QLabel* badge(const QString& text, const QColor& color, QWidget* parent = nullptr) {
  auto* label = new QLabel(text, parent);
  QColor fill = color;
  fill.setAlpha(28);
  label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px; padding: 1px 5px;"
                                      " font-size: 10px; font-weight: 700; }")
                           .arg(color.name(), fill.name(QColor::HexArgb)));
  return label;
}

// A label that acts on a click (the discount badge, "+ Disc", the quantity box).
class ClickLabel final : public QLabel {
 public:
  ClickLabel(const QString& text, std::function<void()> onClick) : QLabel(text), m_onClick(std::move(onClick)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    QLabel::mouseReleaseEvent(event);
    if (m_onClick) m_onClick();
  }

 private:
  std::function<void()> m_onClick;
};

// A group of labels that acts on a click as one (the price area).
class ClickWidget final : public QWidget {
 public:
  explicit ClickWidget(std::function<void()> onClick) : m_onClick(std::move(onClick)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  // The plain labels inside ignore mouse events, so Qt passes their releases up to this widget and
  // the whole area acts as one target.
  void mouseReleaseEvent(QMouseEvent* event) override {
    QWidget::mouseReleaseEvent(event);
    if (m_onClick) m_onClick();
  }

 private:
  std::function<void()> m_onClick;
};

// Opens a small dialog over the page; `build` fills it.
void openDialog(QWidget* context, QWidget* content, const QString& title) {
  OverlayOptions options;
  options.title = title;
  // The lambda captures nothing and takes its values as parameters. Parameters are copied into the
  // coroutine frame, whereas captures would vanish with the temporary lambda at the first
  // suspension.
  runDetached(
      [](QWidget* ctx, QWidget* c, OverlayOptions o) -> QCoro::Task<> {
        QCoro::Task<std::optional<bool>> open = OverlayHost::showDialog<bool>(ctx, c, std::move(o));
        co_await std::move(open);
      }(context, content, std::move(options)),
      "pos.cart.dialog");
}

// The dialogs' panel, in the surface colour of the window's theme.
class DialogPanel final : public SurfacePanel {
 public:
  explicit DialogPanel(bool isDark) : SurfacePanel(PanelParts::surface(isDark), 16, false) {
    setMinimumWidth(380);
    // Its texts in the theme's strong colour: under the window's style sheet a
    // plain label takes the application's palette, not the page's.
    setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(PanelParts::strongText(isDark).name()));
  }
};

}  // namespace

// The line's number and name, wrapped to two lines at the most. It answers no
// height for a width: it takes the height its text needs at the width it was
// last given. So the tile's size is the same at every width the list asks
// about, the list's layout keeps each tile's size, and a change lays out the
// names of only the tiles it touched (not every name in a long cart).
class CartItemTile::NameLabel final : public QLabel {
 public:
  NameLabel() {
    setObjectName(QStringLiteral("cartLineName"));
    setWordWrap(true);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    // One line is the starting guess until the label has been given a width to measure the text
    // against.
    m_height = fontMetrics().lineSpacing();
  }

  void setName(const QString& text) {
    setText(text);
    fit();
  }

  [[nodiscard]] bool hasHeightForWidth() const override { return false; }
  [[nodiscard]] QSize sizeHint() const override { return {QLabel::sizeHint().width(), m_height}; }
  [[nodiscard]] QSize minimumSizeHint() const override { return {QLabel::minimumSizeHint().width(), m_height}; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    fit();
  }

 private:
  void fit() {
    // With a line spacing of 16 the limit is 34: a one-line name takes its own height, and a name
    // needing three lines is cut at 34.
    const int twoLines = fontMetrics().lineSpacing() * 2 + 2;
    const int needed = std::min(twoLines, QLabel::heightForWidth(std::max(1, width())));
    // Stops the loop between resizeEvent and the layout: updateGeometry can cause another resize,
    // which finds the same height and ends here.
    if (needed == m_height) return;
    m_height = needed;
    updateGeometry();
  }

  int m_height = 0;
};

QString CartItemTile::rateText(double rate) { return pos_text::rate(rate); }

// A price of 100 with a line discount of 10 and a quantity of 3 gives 270, or 300 with discounts
// switched off, when a stored discount is ignored. The service charge is not part of this figure,
// and nothing is rounded here.
double CartItemTile::lineTotal(const CartItem& item, bool discountsEnabled) {
  return (discountsEnabled ? item.unitPrice - item.lineDiscount : item.unitPrice) * item.quantity;
}

// Removing a line renumbers those after it, so this touches just the name label and leaves the
// rest of the tile standing. An unchanged number returns early and spares measuring the name
// again.
void CartItemTile::setPosition(int position) {
  if (position == m_position) return;
  m_position = position;
  m_name->setName(nameText());
}

QString CartItemTile::nameText() const {
  return QString::number(m_position) + QStringLiteral(") ") + m_item.displayNameWithWarranty();
}

QString CartItemTile::quantityText() const {
  return m_item.formattedQuantity() + (m_item.product.isWeighted ? QStringLiteral(" kg") : QString());
}

// The outer layout stays for the tile's whole life, and buildContent puts the replaceable
// m_content into it. The container is held by reference and must outlive the tile.
CartItemTile::CartItemTile(ProviderContainer& container, CartItem item, int position, bool discountsEnabled,
                           QString currency, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_item(std::move(item)),
      m_position(position),
      m_discounts(discountsEnabled),
      m_currency(std::move(currency)) {
  setObjectName(QStringLiteral("cartItemTile"));
  auto* frame = new QVBoxLayout(this);
  frame->setContentsMargins(0, 0, 0, 0);
  buildContent();
}

// Takes the line's new state and picks the cheaper of two ways to show it. The item comes by value
// because it is compared with the old one first and then moved into m_item.
void CartItemTile::setItem(CartItem item, bool discountsEnabled, const QString& currency) {
  // Theme colours are baked into the style sheets when the content is built, so a switch between
  // light and dark counts as a changed setting and forces a rebuild.
  const bool sameSettings =
      discountsEnabled == m_discounts && currency == m_currency && Tokens::of(this).isDark == m_dark;
  // Giving the new item the old quantity makes the equality test answer whether anything else
  // differs. From 2 to 3 pieces with all else equal, the two compare as the same.
  CartItem withOldQuantity = item;
  withOldQuantity.quantity = m_item.quantity;
  // The serial count and the stock warning read the quantity too: those lines
  // take the full path.
  const bool quantityAlone = sameSettings && withOldQuantity == m_item && item.isOverSold() == m_item.isOverSold() &&
                             m_item.product.trackingMethod.value_or(QString()) != QLatin1String("SERIALIZED");
  m_item = std::move(item);
  m_discounts = discountsEnabled;
  m_currency = currency;
  if (quantityAlone) {
    m_quantity->setText(quantityText());
    m_total->setText(CurrencyUtils::format(lineTotal(m_item, m_discounts), m_currency));
    return;
  }
  // Out of the tile at once, so a reader of the tile finds only the new content.
  m_content->hide();
  m_content->setParent(nullptr);
  // Deleted later, not at once, because this call may come from a click on a button inside the old
  // content, whose signal is still being delivered.
  m_content->deleteLater();
  buildContent();
}

// Builds the whole row from m_item: description, stepper, total and remove button. It expects the
// outer layout to be empty, as it is in the constructor and after setItem has detached the old
// content, and it sets m_content, m_name, m_quantity and m_total anew for the later partial
// updates.
void CartItemTile::buildContent() {
  const bool dark = Tokens::of(this).isDark;
  m_dark = dark;
  const CartItem& it = m_item;
  const PosProduct& p = it.product;
  CartNotifier& cart = m_container.read(cartNotifierProvider);
  // The button handlers capture this copy of the id, not the item, which setItem replaces. The
  // notifier is captured by reference and has to outlive the tile.
  const QString id = it.id;

  m_content = new QWidget(this);
  layout()->addWidget(m_content);
  auto* row = new QHBoxLayout(m_content);
  row->setContentsMargins(10, 8, 8, 8);
  row->setSpacing(8);

  // The description column.
  auto* desc = new QVBoxLayout;
  desc->setSpacing(4);
  m_name = new NameLabel;
  m_name->setName(nameText());
  desc->addWidget(m_name);
  const QFont bold = m_name->font();

  auto* badges = new QHBoxLayout;
  badges->setSpacing(4);
  if (p.isWeighted) {
    // A weighed product without a PLU code still gets a badge, reading "SCALE".
    const QString plu = p.pluCode.value_or(QString());
    badges->addWidget(badge(plu.isEmpty() ? QStringLiteral("SCALE") : QStringLiteral("PLU: ") + plu,
                            ThemeColors::Palette::kViolet600));
  }
  // Decides both the badge and the struck-out price below, so the two appear together. With
  // discounts switched off, a discount stored on the line stays hidden, in step with lineTotal.
  const bool showDiscount = m_discounts && it.lineDiscount > 0;
  if (showDiscount) {
    auto* disc = new ClickLabel(QStringLiteral("🏷 Disc -") + CurrencyUtils::format(it.lineDiscount, m_currency),
                                [this] { showEditDiscountDialog(); });
    disc->setObjectName(QStringLiteral("discountBadge"));
    disc->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px;"
                       " padding: 1px 5px; font-size: 10px; font-weight: 700; }")
            .arg(Tokens::css(ThemeColors::Palette::kOrange700), Tokens::css(ThemeColors::Palette::kOrange100)));
    badges->addWidget(disc);
  }
  if (it.serviceChargePercent > 0) {
    badges->addWidget(
        badge(QStringLiteral("SC +") + QString::number(it.serviceChargePercent, 'f', 0) + QStringLiteral("%"),
              ThemeColors::Palette::kCyan700));
  }
  if (it.isOverSold())
    badges->addWidget(badge(QStringLiteral("⚠ Insufficient Stock"), ThemeColors::Palette::kAmber700));
  badges->addStretch(1);
  desc->addLayout(badges);

  // The price row: one tap area that opens the price editor.
  auto* priceRow = new QHBoxLayout;
  priceRow->setSpacing(6);
  auto* priceArea = new ClickWidget([this] { showEditPriceDialog(); });
  priceArea->setObjectName(QStringLiteral("cartLinePriceArea"));
  priceArea->setToolTip(QStringLiteral("Edit unit price"));
  auto* priceLine = new QHBoxLayout(priceArea);
  priceLine->setContentsMargins(0, 0, 0, 0);
  priceLine->setSpacing(6);
  // With a unit price of 250 and a line discount of 25 the row shows 250 struck out and then 225;
  // otherwise it shows the unit price alone.
  if (showDiscount) {
    auto* was = new QLabel(CurrencyUtils::format(it.unitPrice, m_currency));
    QFont struck = was->font();
    struck.setStrikeOut(true);
    was->setFont(struck);
    was->setObjectName(QStringLiteral("cartLineWasPrice"));
    priceLine->addWidget(was);
    auto* net = new QLabel(CurrencyUtils::format(it.unitPrice - it.lineDiscount, m_currency));
    net->setFont(bold);
    priceLine->addWidget(net);
  } else {
    auto* price = new QLabel(CurrencyUtils::format(it.unitPrice, m_currency) +
                             (p.isWeighted ? QStringLiteral(" / kg") : QString()));
    price->setObjectName(QStringLiteral("cartLinePrice"));
    priceLine->addWidget(price);
  }
  auto* pencil = new QLabel(QStringLiteral("✎"));
  pencil->setProperty("muted", true);
  priceLine->addWidget(pencil);
  priceRow->addWidget(priceArea);
  // Offered at a discount of exactly zero, while the badge needs one above zero, so the two ways
  // into the discount dialog don't appear side by side.
  if (m_discounts && it.lineDiscount == 0) {
    auto* add = new ClickLabel(QStringLiteral("<u>+ Disc</u>"), [this] { showEditDiscountDialog(); });
    add->setObjectName(QStringLiteral("addDiscount"));
    add->setStyleSheet(
        QStringLiteral("QLabel { color: %1; }")
            .arg(TextColors::onSurface(ThemeColors::Palette::kOrange700, Tokens::of(this).isDark).name()));
    priceRow->addWidget(add);
  }
  priceRow->addStretch(1);
  desc->addLayout(priceRow);

  // Either sign is enough: the flag, or a duration above zero days.
  const bool warranty = it.isWarrantyIncluded || it.warrantyDurationDays > 0;
  const QString batchNumber = it.batchNumber.value_or(QString());
  const QString option = it.saleOptionLabel.value_or(QString());
  if (!batchNumber.isEmpty() || warranty || !option.isEmpty()) {
    auto* chips = new QHBoxLayout;
    chips->setSpacing(4);
    if (!batchNumber.isEmpty()) chips->addWidget(badge(batchNumber, ThemeColors::Palette::kGray500));
    // The warranty takes the place of the option label, so a line having both shows the warranty
    // period. The batch number is shown beside either of them.
    if (warranty) {
      chips->addWidget(badge(QStringLiteral("🛡 ") + it.warrantyPeriodText(), ThemeColors::Palette::kBlue600));
    } else if (!option.isEmpty()) {
      chips->addWidget(badge(option, ThemeColors::Palette::kGray500));
    }
    chips->addStretch(1);
    desc->addLayout(chips);
  }
  if (p.trackingMethod.value_or(QString()) == QLatin1String("SERIALIZED")) {
    // The target is the quantity cut to a whole number, as in showSerialPicker: with 3 pieces and
    // 2 serials the text is "Serials: 2/3 scanned".
    const QString count = QStringLiteral("Serials: %1/%2 scanned")
                              .arg(it.serialNumbers.size())
                              .arg(static_cast<qint64>(std::trunc(it.quantity)));
    const QColor color = it.hasValidSerials() ? ThemeColors::Palette::kGreen600 : ThemeColors::Palette::kAmber600;
    auto* serials = new ClickLabel(it.hasValidSerials() ? QStringLiteral("✓ ") + count : QStringLiteral("⌁ ") + count,
                                   [this] { showSerialPicker(); });
    serials->setObjectName(QStringLiteral("serialBadge"));
    serials->setToolTip(QStringLiteral("Select Serials / IMEIs"));
    QColor fill = color;
    fill.setAlpha(28);
    serials->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px; padding: 1px 5px;"
                                          " font-size: 10px; font-weight: 700; }")
                               .arg(color.name(), fill.name(QColor::HexArgb)));
    auto* serialRow = new QHBoxLayout;
    serialRow->addWidget(serials);
    serialRow->addStretch(1);
    desc->addLayout(serialRow);
  }
  // The stretch factors 3, 3 and 2 share the width among description, stepper and total; the
  // remove button has none and keeps its own size.
  row->addLayout(desc, 3);

  // The quantity stepper.
  auto* stepper = new QHBoxLayout;
  stepper->setSpacing(4);
  auto* minus = new QToolButton;
  minus->setText(QStringLiteral("−"));
  minus->setAccessibleName(QStringLiteral("Decrease quantity"));
  // The stepper and remove buttons refuse the focus, so clicking them leaves it where the user was
  // typing.
  minus->setFocusPolicy(Qt::NoFocus);
  connect(minus, &QToolButton::clicked, this, [&cart, id] { cart.decrementQty(id); });
  auto* qty = new ClickLabel(quantityText(), [this] { showEditQuantityDialog(); });
  // Kept so that setItem can change this text without a rebuild. The pointer is valid until the
  // content is replaced, and each build sets it again.
  m_quantity = qty;
  qty->setObjectName(QStringLiteral("cartLineQuantity"));
  qty->setAlignment(Qt::AlignCenter);
  qty->setMinimumWidth(44);
  qty->setStyleSheet(QStringLiteral("QLabel { border: 1px solid %1; border-radius: 6px; padding: 3px 6px; }")
                         .arg(PanelParts::neutralBorder(dark).name()));
  auto* plus = new QToolButton;
  plus->setText(QStringLiteral("+"));
  plus->setAccessibleName(QStringLiteral("Increase quantity"));
  plus->setFocusPolicy(Qt::NoFocus);
  connect(plus, &QToolButton::clicked, this, [&cart, id] { cart.incrementQty(id); });
  stepper->addStretch(1);
  stepper->addWidget(minus);
  stepper->addWidget(qty);
  stepper->addWidget(plus);
  stepper->addStretch(1);
  row->addLayout(stepper, 3);

  auto* total = new QLabel(CurrencyUtils::format(lineTotal(it, m_discounts), m_currency));
  m_total = total;
  total->setObjectName(QStringLiteral("cartLineTotal"));
  total->setFont(bold);
  total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(total, 2);

  auto* remove = new QToolButton;
  remove->setText(QStringLiteral("✕"));
  remove->setAccessibleName(QStringLiteral("Remove"));
  remove->setToolTip(QStringLiteral("Remove"));
  remove->setFocusPolicy(Qt::NoFocus);
  remove->setStyleSheet(
      QStringLiteral("QToolButton { color: %1; border: 1px solid %2; border-radius: 6px;"
                     " padding: 2px 6px; }")
          .arg(Tokens::css(ThemeColors::Palette::kRed600), Tokens::css(ThemeColors::Palette::kRed300)));
  connect(remove, &QToolButton::clicked, this, [&cart, id] { cart.removeItem(id); });
  row->addWidget(remove);
  // New content in a shown tile appears with this change, not on a later event.
  m_content->show();
}

// Asks for a new quantity, or for a weight when the product is sold by the kilogram. The dialog
// holds the line's id and the notifier but not the tile, so a tile rebuilt while it is open makes
// no difference to it.
void CartItemTile::showEditQuantityDialog() {
  const PosProduct& p = m_item.product;
  auto* content = new DialogPanel(Tokens::of(this).isDark);
  content->setObjectName(QStringLiteral("quantityDialog"));
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(20, 18, 20, 16);
  col->setSpacing(10);
  auto* title = new QLabel((p.isWeighted ? QStringLiteral("Set Weight: ") : QStringLiteral("Set Quantity: ")) + p.name);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  col->addWidget(title);
  auto* field = new QLineEdit(m_item.formattedQuantity());
  field->setObjectName(QStringLiteral("quantityField"));
  if (p.isWeighted) {
    col->addWidget(new QLabel(QStringLiteral("Unit Price: ") + QString::number(m_item.unitPrice, 'f', 2) +
                              QStringLiteral(" / kg")));
    pos_parts::addWeightChips(col, field, QStringLiteral("kg"));
  }
  // A weighed product is measured in kg whatever unit it carries; others show their own unit, or
  // "units" when none is set.
  const QString unit = p.isWeighted ? QStringLiteral("kg") : p.measurementUnit.value_or(QStringLiteral("units"));
  auto* label = new QLabel((p.isWeighted ? QStringLiteral("Weight (") : QStringLiteral("Quantity (")) + unit +
                           QStringLiteral(")"));
  col->addWidget(label);
  auto* fieldRow = new QHBoxLayout;
  fieldRow->addWidget(field, 1);
  fieldRow->addWidget(new QLabel(unit));
  col->addLayout(fieldRow);
  auto* buttons = new QHBoxLayout;
  const auto [cancel, apply] = pos_parts::addDialogButtons(buttons, QStringLiteral("Apply"));
  col->addLayout(buttons);
  CartNotifier* cart = &m_container.read(cartNotifierProvider);
  const QString id = m_item.id;
  connect(cancel, &QPushButton::clicked, content, [content] { OverlayHost::dismiss(content); });
  const auto doApply = [content, field, cart, id] {
    bool ok = false;
    const double v = field->text().trimmed().toDouble(&ok);
    if (!ok || !(v > 0)) return;
    OverlayHost::dismiss(content);
    cart->updateQuantity(id, v);
  };
  connect(apply, &QPushButton::clicked, content, doApply);
  connect(field, &QLineEdit::returnPressed, content, doApply);
  // The focus is set from the event loop, after openDialog below has had its turn. With the field
  // as context the call is dropped if the field is destroyed first.
  QTimer::singleShot(0, field, [field] {
    field->setFocus();
    field->selectAll();
  });
  openDialog(window(), content, title->text());
}

// Edits the discount per item, typed as an amount or as a percentage of the unit price. What
// reaches the cart is an amount in either mode; the percentage itself is not stored, so the dialog
// reopens in fixed mode with the resulting amount.
void CartItemTile::showEditDiscountDialog() {
  auto* content = new DialogPanel(Tokens::of(this).isDark);
  content->setObjectName(QStringLiteral("discountDialog"));
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(20, 18, 20, 16);
  col->setSpacing(10);
  auto* title = new QLabel(QStringLiteral("🏷 Item Discount: ") + m_item.product.name);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  col->addWidget(title);
  col->addWidget(
      new QLabel(QStringLiteral("Unit Original Price: ") + CurrencyUtils::format(m_item.unitPrice, m_currency)));
  const QString symbol = CurrencyUtils::getSymbol(m_currency);
  auto* modes = SegmentedControl::track(Tokens::of(this).isDark, content);
  QPushButton* fixed = SegmentedControl::addSegment(modes, QStringLiteral("Fixed (") + symbol + QStringLiteral(")"));
  fixed->setObjectName(QStringLiteral("discountFixedMode"));
  QPushButton* percent = SegmentedControl::addSegment(modes, QStringLiteral("Percentage (%)"));
  percent->setObjectName(QStringLiteral("discountPercentMode"));
  fixed->setChecked(true);
  col->addWidget(modes);
  auto* label = new QLabel(QStringLiteral("Discount Amount per item"));
  col->addWidget(label);
  auto* fieldRow = new QHBoxLayout;
  auto* prefix = new QLabel(symbol + QStringLiteral(" "));
  fieldRow->addWidget(prefix);
  auto* field = new QLineEdit(m_item.lineDiscount > 0 ? QString::number(m_item.lineDiscount, 'f', 2) : QString());
  field->setObjectName(QStringLiteral("discountField"));
  MoneyInput::apply(field);
  fieldRow->addWidget(field, 1);
  col->addLayout(fieldRow);
  auto* effective = new QLabel;
  effective->setObjectName(QStringLiteral("effectiveDiscount"));
  col->addWidget(effective);
  // Price and currency are copied at opening, so the preview and the applied amount are both
  // worked out from the price the dialog displays.
  const double unitPrice = m_item.unitPrice;
  const QString currency = m_currency;
  // Empty or unreadable text counts as 0, so applying an empty field sets the line's discount to 0
  // instead of being refused.
  const auto value = [field] {
    bool ok = false;
    const double v = field->text().trimmed().toDouble(&ok);
    return ok ? v : 0.0;
  };
  // With a unit price of 200, an entry of 10 means 10 in fixed mode and 20 in percentage mode.
  // Preview and Apply share this function and so agree.
  const auto discount = [value, percent, unitPrice] {
    return percent->isChecked() ? unitPrice * value() / 100.0 : value();
  };
  // Captures by value, which copies the widget pointers and the helper lambdas, since the
  // connections run long after this method returns. Switching the mode keeps the typed number and
  // reinterprets it.
  const auto redraw = [=] {
    const bool isPercent = percent->isChecked();
    label->setText(isPercent ? QStringLiteral("Discount Percentage (%)") : QStringLiteral("Discount Amount per item"));
    prefix->setVisible(!isPercent);
    effective->setText(value() > 0 ? QStringLiteral("Effective Discount per item: -") +
                                         CurrencyUtils::format(discount(), currency)
                                   : QString());
  };
  connect(field, &QLineEdit::textChanged, content, redraw);
  connect(fixed, &QPushButton::toggled, content, redraw);
  connect(percent, &QPushButton::toggled, content, redraw);
  // The first mode was checked before the signals were connected, so the labels need this direct
  // call to start out right.
  redraw();
  auto* buttons = new QHBoxLayout;
  CartNotifier* cart = &m_container.read(cartNotifierProvider);
  const QString id = m_item.id;
  if (m_item.lineDiscount > 0) {
    auto* removeButton = new QPushButton(QStringLiteral("Remove Discount"));
    removeButton->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; }").arg(Tokens::css(ThemeColors::Palette::kRed600)));
    connect(removeButton, &QPushButton::clicked, content, [content, cart, id] {
      OverlayHost::dismiss(content);
      cart->updateLineDiscount(id, 0);
    });
    buttons->addWidget(removeButton);
  }
  const auto [cancel, apply] = pos_parts::addDialogButtons(buttons, QStringLiteral("Apply"));
  col->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, content, [content] { OverlayHost::dismiss(content); });
  const auto doApply = [content, cart, id, discount] {
    // The amount is worked out before the dialog is dismissed, because it is read from the
    // dialog's own widgets.
    const double d = discount();
    OverlayHost::dismiss(content);
    cart->updateLineDiscount(id, d);
  };
  connect(apply, &QPushButton::clicked, content, doApply);
  connect(field, &QLineEdit::returnPressed, content, doApply);
  QTimer::singleShot(0, field, [field] { field->setFocus(); });
  openDialog(window(), content, title->text());
}

namespace {

// An option without the key counts as active; one must say false to be left out.
bool optionActive(const QJsonObject& option) { return option.value(QStringLiteral("isActive")).toBool(true); }
int optionDays(const QJsonObject& option) { return option.value(QStringLiteral("warrantyDurationDays")).toInt(0); }
// A duration of one day or more makes a warranty even where the flag is missing or false.
bool optionWarranty(const QJsonObject& option) {
  return option.value(QStringLiteral("isWarrantyIncluded")).toBool(false) || optionDays(option) >= 1;
}

// The option as its chip names it: its label, else by its warranty.
QString optionText(const QJsonObject& option) {
  const QString label = option.value(QStringLiteral("label")).toString();
  if (!label.isEmpty()) return label;
  return optionWarranty(option)
             ? QStringLiteral("With Warranty (") + QString::number(optionDays(option)) + QStringLiteral(" Days)")
             : QStringLiteral("Without Warranty");
}

// Keeps the batch's order, which matters because chooseBatch falls back to the first active
// option.
QList<QJsonObject> cartItemTileActiveOptions(const ProductBatchModel& batch) {
  QList<QJsonObject> out;
  for (const QJsonObject& option : batch.sellingOptions) {
    if (optionActive(option)) out.append(option);
  }
  return out;
}

// Whole stock is shown without decimals, 12 as "12", and anything else with two, 2.5 as "2.50".
// The tolerance absorbs floating-point noise.
QString stockOf(double stock) {
  return std::abs(stock - std::round(stock)) < 1e-9 ? QString::number(static_cast<qint64>(std::llround(stock)))
                                                    : QString::number(stock, 'f', 2);
}

// The price editor of one cart line. It keeps the choice (batch, option,
// warranty) while it is open; nothing reaches the cart before "Apply Price".
class LinePriceDialog final : public SurfacePanel {
 public:
  // Starts from the line's present batch, option and warranty, so applying without touching a chip
  // hands the same choice back with the typed price. The item is copied: the dialog keeps showing
  // the line as it was at opening.
  LinePriceDialog(ProviderContainer& container, const CartItem& item, QString currency, bool isDark)
      : SurfacePanel(PanelParts::surface(isDark), 16, false),
        m_container(container),
        m_item(item),
        m_currency(std::move(currency)),
        m_dark(isDark),
        m_batchId(item.batchId),
        m_batchNumber(item.batchNumber),
        m_optionCode(item.saleOptionCode),
        m_optionLabel(item.saleOptionLabel),
        m_warranty(item.isWarrantyIncluded),
        m_days(item.warrantyDurationDays) {
    setObjectName(QStringLiteral("priceDialog"));
    setFixedWidth(420);
    setStyleSheet(
        QStringLiteral("QLabel { color: %1; } QCheckBox { color: %1; }").arg(PanelParts::strongText(isDark).name()));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 18, 20, 16);
    col->setSpacing(10);
    auto* title = new QLabel(QStringLiteral("🏷 Unit Price / MRP"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    col->addWidget(title);
    auto* name = new QLabel(item.product.name);
    name->setProperty("muted", true);
    name->setText(name->fontMetrics().elidedText(item.product.name, Qt::ElideRight, 380));
    col->addWidget(name);

    m_batches = new QWidget(this);
    m_batches->setObjectName(QStringLiteral("priceBatches"));
    m_batchColumn = new QVBoxLayout(m_batches);
    m_batchColumn->setContentsMargins(0, 0, 0, 0);
    m_batchColumn->setSpacing(6);
    col->addWidget(m_batches);

    col->addWidget(new QLabel(QStringLiteral("Unit Price (Printed MRP)")));
    auto* fieldRow = new QHBoxLayout;
    fieldRow->addWidget(new QLabel(CurrencyUtils::getSymbol(m_currency) + QStringLiteral(" ")));
    m_price = new QLineEdit(QString::number(item.unitPrice, 'f', 2));
    m_price->setObjectName(QStringLiteral("priceField"));
    MoneyInput::apply(m_price);
    fieldRow->addWidget(m_price, 1);
    if (item.product.isWeighted) fieldRow->addWidget(new QLabel(QStringLiteral("/ kg")));
    col->addLayout(fieldRow);
    auto* hint = new QLabel(QStringLiteral("Type custom price or pick an active price above"));
    hint->setProperty("muted", true);
    col->addWidget(hint);

    // A line of one piece or less can't be split, so the three split widgets are not created and
    // stay null; the later uses test for that.
    if (item.quantity > 1) {
      // Qt reads a single ampersand in a button text as a shortcut mark, so it is doubled to
      // appear as one.
      m_split = new QCheckBox(QStringLiteral("Split to separate line item (e.g. 1 old price && 1 new price)"));
      m_split->setObjectName(QStringLiteral("splitCheck"));
      col->addWidget(m_split);
      m_splitLabel =
          new QLabel(QStringLiteral("Quantity to split (out of ") + item.formattedQuantity() + QStringLiteral(")"));
      m_splitQty = new QLineEdit(QStringLiteral("1"));
      m_splitQty->setObjectName(QStringLiteral("splitQuantity"));
      col->addWidget(m_splitLabel);
      col->addWidget(m_splitQty);
      const auto follow = [this] {
        m_splitLabel->setVisible(m_split->isChecked());
        m_splitQty->setVisible(m_split->isChecked());
      };
      connect(m_split, &QCheckBox::toggled, this, follow);
      m_splitLabel->hide();
      m_splitQty->hide();
    }
    auto* buttons = new QHBoxLayout;
    const auto [cancel, apply] = pos_parts::addDialogButtons(buttons, QStringLiteral("Apply Price"));
    apply->setObjectName(QStringLiteral("applyPrice"));
    col->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
    connect(apply, &QPushButton::clicked, this, [this] { applyPrice(); });
    connect(m_price, &QLineEdit::returnPressed, this, [this] { applyPrice(); });
    if (m_splitQty) connect(m_splitQty, &QLineEdit::returnPressed, this, [this] { applyPrice(); });

    // The batches as the lookup holds them, shown as soon as they come.
    if (!m_item.product.serverId.isEmpty()) {
      const auto& provider = productBatchesProvider(m_item.product.serverId);
      m_batchSub = m_container.listen(provider, [this] { renderBatches(); });
    }
    // Draws what the provider holds already, without waiting for its next change.
    renderBatches();
    QTimer::singleShot(0, m_price, [field = m_price] {
      field->setFocus();
      field->selectAll();
    });
  }

 private:
  // Returns the batches with stock above zero. While the lookup has no value, whether still
  // loading or failed, the list is empty and renderBatches hides the section.
  [[nodiscard]] QList<ProductBatchModel> inStock() const {
    QList<ProductBatchModel> out;
    if (m_item.product.serverId.isEmpty()) return out;
    const auto& value = m_container.read(productBatchesProvider(m_item.product.serverId)).state();
    if (!value.hasValue()) return out;
    for (const ProductBatchModel& batch : value.value()) {
      if (batch.stockLevel > 0) out.append(batch);
    }
    return out;
  }

  void setPrice(double price) { m_price->setText(QString::number(price, 'f', 2)); }

  // Switches the choice to another batch and fills in its price. An option the user already had is
  // kept if the new batch offers the same code; otherwise the first active option is taken. A line
  // on code "B" moved to a batch offering "A" and "B" therefore stays on "B".
  void chooseBatch(const ProductBatchModel& batch) {
    m_batchId = batch.id;
    m_batchNumber = batch.batchNumber;
    const QList<QJsonObject> options = cartItemTileActiveOptions(batch);
    if (options.isEmpty()) {
      m_optionCode.reset();
      m_optionLabel.reset();
      // An unset option code alone looks the same as a line that had no option from the start.
      // This flag tells the cart that the former option is to be removed.
      m_clearOption = true;
      m_warranty = false;
      m_days = 0;
      setPrice(batch.sellingPrice);
    } else {
      QJsonObject chosen = options.first();
      for (const QJsonObject& option : options) {
        if (m_optionCode && option.value(QStringLiteral("code")).toString() == *m_optionCode) chosen = option;
      }
      takeOption(chosen, false);
      // An option without a price of its own sells at the batch's price.
      setPrice(chosen.contains(QStringLiteral("price")) ? chosen.value(QStringLiteral("price")).toDouble()
                                                        : batch.sellingPrice);
    }
    // Checkable chips toggle themselves when clicked, so a click on the chosen one would uncheck
    // it; drawing them afresh restores the marks from the stored choice.
    renderBatches();
  }

  // Takes over the option's code, label and warranty together, so they can't come from different
  // options. The price is left to the callers.
  void takeOption(const QJsonObject& option, bool shownLabel) {
    m_optionCode = option.value(QStringLiteral("code")).toString();
    // The option chip names an unlabelled option by its warranty; choosing the
    // chip takes that wording as the line's label.
    const QString label = option.value(QStringLiteral("label")).toString();
    m_optionLabel = shownLabel ? std::optional<QString>(optionText(option))
                               : (label.isEmpty() ? std::nullopt : std::optional<QString>(label));
    m_clearOption = false;
    m_warranty = optionWarranty(option);
    m_days = optionDays(option);
  }

  // Rebuilds the batch and option chips from the provider's value and the current choice. It runs
  // at opening, when the lookup changes and after a chip is clicked, so the stored choice, not the
  // buttons, decides what is marked.
  void renderBatches() {
    // The chips of the last render go (a click on one of them may be running).
    while (QLayoutItem* item = m_batchColumn->takeAt(0)) {
      // The chips sit in nested layouts, and deleting a layout doesn't delete its widgets. The
      // inner items are therefore emptied first; the layout itself goes with the item below.
      if (QLayout* inner = item->layout()) {
        while (QLayoutItem* child = inner->takeAt(0)) {
          if (QWidget* w = child->widget()) w->deleteLater();
          delete child;
        }
      }
      if (QWidget* w = item->widget()) w->deleteLater();
      delete item;
    }
    const QList<ProductBatchModel> batches = inStock();
    m_batches->setVisible(!batches.isEmpty());
    if (batches.isEmpty()) return;
    m_batchColumn->addWidget(new QLabel(QStringLiteral("Available Batches (from Stock):")));
    // Two chips a row: each shows its number, price and stock in full.
    auto* chips = new QGridLayout;
    chips->setSpacing(6);
    int placed = 0;
    // The options shown belong to the chosen batch, or to the first one in stock when the line has
    // none or its batch has sold out. The pointer refers into the local list, which isn't changed
    // in this method.
    const ProductBatchModel* source = &batches.first();
    for (const ProductBatchModel& batch : batches) {
      if (m_batchId && batch.id == *m_batchId) source = &batch;
      auto* chip = new QPushButton(batch.batchNumber + QStringLiteral("\n") +
                                   CurrencyUtils::format(batch.sellingPrice, m_currency) + QStringLiteral(" • ") +
                                   stockOf(batch.stockLevel) + QStringLiteral(" in stock"));
      chip->setObjectName(QStringLiteral("priceBatchChip"));
      chip->setCheckable(true);
      chip->setChecked(m_batchId && batch.id == *m_batchId);
      chip->setStyleSheet(chipStyle(chip->isChecked()));
      // The click comes after the local list is gone, so the handler owns a copy of the batch.
      const ProductBatchModel copy = batch;
      connect(chip, &QPushButton::clicked, this, [this, copy] { chooseBatch(copy); });
      // Fills the grid row by row: chips 0 and 1 share row 0, and chip 2 starts row 1 at column 0.
      chips->addWidget(chip, placed / 2, placed % 2);
      ++placed;
    }
    m_batchColumn->addLayout(chips);
    const QList<QJsonObject> options = cartItemTileActiveOptions(*source);
    if (!options.isEmpty()) {
      m_batchColumn->addWidget(new QLabel(QStringLiteral("Selling / Warranty Option:")));
      auto* optionRow = new QVBoxLayout;
      optionRow->setSpacing(4);
      for (const QJsonObject& option : options) {
        const QString code = option.value(QStringLiteral("code")).toString();
        auto* chip =
            new QPushButton((optionWarranty(option) ? QStringLiteral("🛡 ") : QString()) + optionText(option) +
                            QStringLiteral(" • ") +
                            CurrencyUtils::format(option.value(QStringLiteral("price")).toDouble(0), m_currency));
        chip->setObjectName(QStringLiteral("priceOptionChip"));
        chip->setCheckable(true);
        // While no option code is chosen, no option chip is marked, even though the options of the
        // first batch may be listed.
        chip->setChecked(m_optionCode && *m_optionCode == code);
        chip->setStyleSheet(chipStyle(chip->isChecked()));
        connect(chip, &QPushButton::clicked, this, [this, option] {
          takeOption(option, true);
          setPrice(option.value(QStringLiteral("price")).toDouble(0));
          renderBatches();
        });
        optionRow->addWidget(chip);
      }
      m_batchColumn->addLayout(optionRow);
    }
    m_batchColumn->addWidget(PanelParts::divider(m_dark, nullptr));
  }

  [[nodiscard]] QString chipStyle(bool selected) const {
    const QColor border = selected ? Tokens::light().brand : PanelParts::neutralBorder(m_dark);
    QColor fill = Tokens::light().brand;
    // A chosen chip gets a tint of alpha 36 and a border of 2 px; the others are fully transparent
    // with 1 px.
    fill.setAlpha(selected ? 36 : 0);
    return QStringLiteral(
               "QPushButton { text-align: left; padding: 4px 8px; border: %3px solid %1; border-radius: 8px;"
               " background: %2; color: %4; font-size: 12px; font-weight: 600; }")
        .arg(border.name(), fill.name(QColor::HexArgb))
        .arg(selected ? 2 : 1)
        .arg(PanelParts::strongText(m_dark).name());
  }

  // Reads the fields, packs the choice and sends it to the cart, either to the whole line or to a
  // part split off from it. This is the one place where the dialog changes the cart.
  void applyPrice() {
    // Return in a field and the button both lead here, so a second call could repeat the split.
    // The mark is set after the price was accepted, which leaves the editor usable after a refused
    // entry.
    if (m_applied) return;
    bool ok = false;
    const double price = m_price->text().trimmed().toDouble(&ok);
    // A price of 0 is accepted; unreadable or negative input leaves the dialog open.
    if (!ok || price < 0) return;
    m_applied = true;
    CartPriceChoice choice{.batchId = m_batchId,
                           .batchNumber = m_batchNumber,
                           .isWarrantyIncluded = m_warranty,
                           .saleOptionCode = m_optionCode,
                           .saleOptionLabel = m_optionLabel,
                           .warrantyDurationDays = m_days,
                           .clearSaleOption = m_clearOption};
    CartNotifier& cart = m_container.read(cartNotifierProvider);
    // The cart calls below run after the dialog has been dismissed, so they use locals alone: the
    // id, the price, the choice and the notifier reference.
    const QString id = m_item.id;
    if (m_split && m_split->isChecked() && m_item.quantity > 1) {
      bool readable = false;
      double qty = m_splitQty->text().trimmed().toDouble(&readable);
      // An unreadable split quantity falls back to one piece, the value the field starts with.
      if (!readable) qty = 1;
      OverlayHost::dismiss(this);
      cart.splitItemToNewPrice(id, price, qty, choice);
    } else {
      OverlayHost::dismiss(this);
      cart.updateUnitPrice(id, price, choice);
    }
  }

  ProviderContainer& m_container;
  CartItem m_item;
  QString m_currency;
  bool m_dark;
  // The choice in progress. It begins as the line's own values, changes with the chips, and is
  // passed on as a whole by applyPrice.
  std::optional<QString> m_batchId;
  std::optional<QString> m_batchNumber;
  std::optional<QString> m_optionCode;
  std::optional<QString> m_optionLabel;
  bool m_warranty;
  int m_days;
  bool m_clearOption = false;
  bool m_applied = false;
  Subscription m_batchSub;
  QWidget* m_batches = nullptr;
  QVBoxLayout* m_batchColumn = nullptr;
  QLineEdit* m_price = nullptr;
  // These three stay null unless the line's quantity is above 1.
  QCheckBox* m_split = nullptr;
  QLabel* m_splitLabel = nullptr;
  QLineEdit* m_splitQty = nullptr;
};

}  // namespace

// Passes the dialog a copy of the line and the theme of the moment; the result goes from the
// dialog straight to the cart, so nothing comes back here.
void CartItemTile::showEditPriceDialog() {
  auto* content = new LinePriceDialog(m_container, m_item, m_currency, Tokens::of(this).isDark);
  openDialog(window(), content, QStringLiteral("Unit Price / MRP"));
}

namespace {

// The parameters are values because the tile may be rebuilt or removed while the sheet is open.
// The container is a pointer and has to outlive the task.
QCoro::Task<> pickSerials(QPointer<QWidget> context, ProviderContainer* container, QString lineId,
                          SerialTextsRequest request) {
  if (!context) co_return;
  QCoro::Task<std::optional<QStringList>> open =
      SelectSerialBottomSheet::showSerials(context, *container, std::move(request));
  // No value means the sheet was left without a choice and the serials stay as they are. An empty
  // list is still a choice and is passed on.
  const std::optional<QStringList> chosen = co_await std::move(open);
  // The line is found again by its id: one removed meanwhile is left alone.
  if (chosen) container->read(cartNotifierProvider).updateItemSerials(lineId, *chosen);
}

}  // namespace

void CartItemTile::showSerialPicker() {
  const PosProduct& p = m_item.product;
  SerialTextsRequest request;
  request.preselectedSerials = m_item.serialNumbers;
  request.productId = p.serverId;
  request.productName = p.name;
  // Cut to a whole number like the count on the tile's badge, so the picker and the badge ask for
  // the same number of serials.
  request.requiredCount = static_cast<int>(std::trunc(m_item.quantity));
  const auto& user = m_container.read(authProvider).state().user;
  // Without a signed-in user, or for a user without a branch, the location is passed as an empty
  // string.
  request.locationId = user ? user->branchId.value_or(QString()) : QString();
  request.loadAvailable = &loadAvailableSerials;
  // The line's id and the request travel as copies and the window as a QPointer, so the detached
  // task holds no pointer to this tile.
  runDetached(pickSerials(QPointer<QWidget>(window()), &m_container, m_item.id, std::move(request)),
              "pos.cart.serials");
}
