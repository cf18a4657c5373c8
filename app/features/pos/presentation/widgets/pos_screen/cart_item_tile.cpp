#include "features/pos/presentation/widgets/pos_screen/cart_item_tile.h"

#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/utils/pos_rate_text.h"
#include "features/pos/presentation/widgets/pos_screen/pos_screen_parts.h"

#include "core/providers/detached_task.h"
#include "core/theme/text_colors.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/segmented_control.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace {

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

// Opens a small dialog over the page; `build` fills it.
void openDialog(QWidget* context, QWidget* content, const QString& title) {
  OverlayOptions options;
  options.title = title;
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

QString CartItemTile::rateText(double rate) { return pos_text::rate(rate); }

double CartItemTile::lineTotal(const CartItem& item, bool discountsEnabled) {
  return (discountsEnabled ? item.unitPrice - item.lineDiscount : item.unitPrice) * item.quantity;
}

void CartItemTile::setPosition(int position) {
  m_name->setText(QString::number(position) + QStringLiteral(") ") + m_item.displayNameWithWarranty());
}

CartItemTile::CartItemTile(ProviderContainer& container, CartItem item, int position, bool discountsEnabled,
                           QString currency, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_item(std::move(item)),
      m_discounts(discountsEnabled),
      m_currency(std::move(currency)) {
  setObjectName(QStringLiteral("cartItemTile"));
  const bool dark = PanelParts::isDark(this);
  const CartItem& it = m_item;
  const PosProduct& p = it.product;
  CartNotifier& cart = m_container.read(cartNotifierProvider);
  const QString id = it.id;

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 8, 8, 8);
  row->setSpacing(8);

  // The description column.
  auto* desc = new QVBoxLayout;
  desc->setSpacing(4);
  auto* name = new QLabel;
  m_name = name;
  setPosition(position);
  name->setObjectName(QStringLiteral("cartLineName"));
  name->setWordWrap(true);
  name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 2);
  QFont bold = name->font();
  bold.setBold(true);
  name->setFont(bold);
  desc->addWidget(name);

  auto* badges = new QHBoxLayout;
  badges->setSpacing(4);
  if (p.isWeighted) {
    const QString plu = p.pluCode.value_or(QString());
    badges->addWidget(
        badge(plu.isEmpty() ? QStringLiteral("SCALE") : QStringLiteral("PLU: ") + plu, QColor(0x7C, 0x3A, 0xED)));
  }
  const bool showDiscount = m_discounts && it.lineDiscount > 0;
  if (showDiscount) {
    auto* disc = new ClickLabel(QStringLiteral("🏷 Disc -") + CurrencyUtils::format(it.lineDiscount, m_currency),
                                [this] { showEditDiscountDialog(); });
    disc->setObjectName(QStringLiteral("discountBadge"));
    disc->setStyleSheet(
        QStringLiteral("QLabel { color: #C2410C; background: #FFEDD5; border-radius: 4px;"
                       " padding: 1px 5px; font-size: 10px; font-weight: 700; }"));
    badges->addWidget(disc);
  }
  if (it.serviceChargePercent > 0) {
    badges->addWidget(
        badge(QStringLiteral("SC +") + QString::number(it.serviceChargePercent, 'f', 0) + QStringLiteral("%"),
              QColor(0x0E, 0x74, 0x90)));
  }
  if (it.isOverSold()) badges->addWidget(badge(QStringLiteral("⚠ Insufficient Stock"), QColor(0xB4, 0x53, 0x09)));
  badges->addStretch(1);
  desc->addLayout(badges);

  // The price row (the price editor comes with its own screen part).
  auto* priceRow = new QHBoxLayout;
  priceRow->setSpacing(6);
  if (showDiscount) {
    auto* was = new QLabel(CurrencyUtils::format(it.unitPrice, m_currency));
    QFont struck = was->font();
    struck.setStrikeOut(true);
    was->setFont(struck);
    was->setObjectName(QStringLiteral("cartLineWasPrice"));
    priceRow->addWidget(was);
    auto* net = new QLabel(CurrencyUtils::format(it.unitPrice - it.lineDiscount, m_currency));
    net->setFont(bold);
    priceRow->addWidget(net);
  } else {
    auto* price = new QLabel(CurrencyUtils::format(it.unitPrice, m_currency) +
                             (p.isWeighted ? QStringLiteral(" / kg") : QString()));
    price->setObjectName(QStringLiteral("cartLinePrice"));
    priceRow->addWidget(price);
  }
  if (m_discounts && it.lineDiscount == 0) {
    auto* add = new ClickLabel(QStringLiteral("<u>+ Disc</u>"), [this] { showEditDiscountDialog(); });
    add->setObjectName(QStringLiteral("addDiscount"));
    add->setStyleSheet(QStringLiteral("QLabel { color: %1; }")
                           .arg(TextColors::onSurface(QColor(0xC2, 0x41, 0x0C), PanelParts::isDark(this)).name()));
    priceRow->addWidget(add);
  }
  priceRow->addStretch(1);
  desc->addLayout(priceRow);

  const bool warranty = it.isWarrantyIncluded || it.warrantyDurationDays > 0;
  const QString batchNumber = it.batchNumber.value_or(QString());
  const QString option = it.saleOptionLabel.value_or(QString());
  if (!batchNumber.isEmpty() || warranty || !option.isEmpty()) {
    auto* chips = new QHBoxLayout;
    chips->setSpacing(4);
    if (!batchNumber.isEmpty()) chips->addWidget(badge(batchNumber, QColor(0x6B, 0x72, 0x80)));
    if (warranty) {
      chips->addWidget(badge(QStringLiteral("🛡 ") + it.warrantyPeriodText(), QColor(0x25, 0x63, 0xEB)));
    } else if (!option.isEmpty()) {
      chips->addWidget(badge(option, QColor(0x6B, 0x72, 0x80)));
    }
    chips->addStretch(1);
    desc->addLayout(chips);
  }
  if (p.trackingMethod.value_or(QString()) == QLatin1String("SERIALIZED")) {
    const QString count = QStringLiteral("Serials: %1/%2 scanned")
                              .arg(it.serialNumbers.size())
                              .arg(static_cast<qint64>(std::trunc(it.quantity)));
    desc->addWidget(badge(it.hasValidSerials() ? QStringLiteral("✓ ") + count : count,
                          it.hasValidSerials() ? QColor(0x16, 0xA3, 0x4A) : QColor(0xD9, 0x77, 0x06)));
  }
  row->addLayout(desc, 3);

  // The quantity stepper.
  auto* stepper = new QHBoxLayout;
  stepper->setSpacing(4);
  auto* minus = new QToolButton;
  minus->setText(QStringLiteral("−"));
  minus->setAccessibleName(QStringLiteral("Decrease quantity"));
  minus->setFocusPolicy(Qt::NoFocus);
  connect(minus, &QToolButton::clicked, this, [&cart, id] { cart.decrementQty(id); });
  auto* qty = new ClickLabel(it.formattedQuantity() + (p.isWeighted ? QStringLiteral(" kg") : QString()),
                             [this] { showEditQuantityDialog(); });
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
      QStringLiteral("QToolButton { color: #DC2626; border: 1px solid #FCA5A5; border-radius: 6px;"
                     " padding: 2px 6px; }"));
  connect(remove, &QToolButton::clicked, this, [&cart, id] { cart.removeItem(id); });
  row->addWidget(remove);
}

void CartItemTile::showEditQuantityDialog() {
  const PosProduct& p = m_item.product;
  auto* content = new DialogPanel(PanelParts::isDark(this));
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
  QTimer::singleShot(0, field, [field] {
    field->setFocus();
    field->selectAll();
  });
  openDialog(window(), content, title->text());
}

void CartItemTile::showEditDiscountDialog() {
  auto* content = new DialogPanel(PanelParts::isDark(this));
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
  auto* modes = SegmentedControl::track(PanelParts::isDark(this), content);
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
  fieldRow->addWidget(field, 1);
  col->addLayout(fieldRow);
  auto* effective = new QLabel;
  effective->setObjectName(QStringLiteral("effectiveDiscount"));
  col->addWidget(effective);
  const double unitPrice = m_item.unitPrice;
  const QString currency = m_currency;
  const auto value = [field] {
    bool ok = false;
    const double v = field->text().trimmed().toDouble(&ok);
    return ok ? v : 0.0;
  };
  const auto discount = [value, percent, unitPrice] {
    return percent->isChecked() ? unitPrice * value() / 100.0 : value();
  };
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
  redraw();
  auto* buttons = new QHBoxLayout;
  CartNotifier* cart = &m_container.read(cartNotifierProvider);
  const QString id = m_item.id;
  if (m_item.lineDiscount > 0) {
    auto* removeButton = new QPushButton(QStringLiteral("Remove Discount"));
    removeButton->setStyleSheet(QStringLiteral("QPushButton { color: #DC2626; }"));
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
    const double d = discount();
    OverlayHost::dismiss(content);
    cart->updateLineDiscount(id, d);
  };
  connect(apply, &QPushButton::clicked, content, doApply);
  connect(field, &QLineEdit::returnPressed, content, doApply);
  QTimer::singleShot(0, field, [field] { field->setFocus(); });
  openDialog(window(), content, title->text());
}
