/*
 * Builds the cards in which a batch's prices and discounts are edited. A card and its discount
 * blocks share one option row: typing writes into the row first, then the margin and lowest prices
 * are redrawn from it, and last the owner's onChanged is called. BatchOptionCard supplies the
 * price field, margin box and discount blocks, and the two derived cards add their heading. Their
 * constructors must call addPriceAndCaps before any redraw, because it creates the widgets redraw
 * uses.
 */
#include "features/products/presentation/widgets/product_detail_screen/batch_price_cards.h"

#include "features/products/domain/batch_pricing/batch_price_figures.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/segmented_control.h"
#include "shared/widgets/grn_item_input_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

using ThemeColors::Palette::kRed500;
using ThemeColors::Palette::kTeal600;

QColor priceCardsTeal(bool isDark) { return isDark ? ThemeColors::Palette::kTeal400 : kTeal600; }

QLabel* priceCardsCaption(const QString& text, bool isDark, QWidget* parent) {
  return PanelParts::label(text, AppTextStyles::bodySmall(isDark, true).withWeight(700).withSize(11), parent);
}

// Wraps the options for an amount field. The callback gets the raw text, which the row stores as
// typed and reads as a number only when figures are worked out.
GrnItemInputField* priceCardsAmountField(const QString& hint, const QString& prefix, const QString& name,
                                         std::function<void(const QString&)> changed, QWidget* parent) {
  GrnItemInputFieldOptions o;
  o.hintText = hint;
  o.prefixText = prefix;
  o.accessibleName = name;
  o.onChanged = std::move(changed);
  return new GrnItemInputField(std::move(o), parent);
}

// An invalid colour, the default, means the theme's normal border.
TintPanel::Look priceCardsLook(bool isDark, const QColor& border = {}) {
  const ColorTokens& t = Tokens::of(isDark);
  return TintPanel::Look{t.raisedSurface, border.isValid() ? border : t.border, 1, Radius::card};
}

// The two discount blocks side by side, or one over the other on a narrow card.
void priceCardsFitCaps(QBoxLayout* caps, int width) {
  // There is no discount layout when discounts aren't allowed, nor before addPriceAndCaps has run.
  if (!caps) return;
  // At 499 the blocks are stacked, at 500 they sit side by side.
  const auto direction = width < 500 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
  if (caps->direction() != direction) caps->setDirection(direction);
}

}  // namespace

// The cost is fixed when the box is built; only the price changes afterwards, through showFor.
// Both labels start empty until the first call.
BatchMarginBox::BatchMarginBox(double cost, QString symbol, bool isDark, QWidget* parent)
    : TintPanel(TintPanel::Look{Tokens::of(isDark).surface, Tokens::of(isDark).border, 1, Radius::field}, parent),
      m_cost(cost),
      m_symbol(std::move(symbol)),
      m_dark(isDark) {
  setObjectName(QStringLiteral("marginBox"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(10, 6, 10, 6);
  col->setSpacing(2);
  col->addWidget(priceCardsCaption(QStringLiteral("EST. MARGIN"), isDark, this));
  auto* line = new QHBoxLayout;
  line->setSpacing(4);
  m_amount = PanelParts::label({}, AppTextStyles::bodyMedium(isDark).withWeight(700), this);
  m_amount->setObjectName(QStringLiteral("marginAmount"));
  m_percent = PanelParts::label({}, AppTextStyles::bodySmall(isDark).withWeight(600), this);
  m_percent->setObjectName(QStringLiteral("marginPercent"));
  line->addWidget(m_amount);
  line->addWidget(m_percent);
  line->addStretch();
  col->addLayout(line);
  // Keeps the box from narrowing with a short amount while the price is typed.
  setMinimumWidth(112);
}

// Works out the margin for the price and colours it. An empty percentage hides its label and mutes
// the amount; otherwise a price below cost is red and the rest teal.
void BatchMarginBox::showFor(double price) {
  const MarginFigure m = editorMarginFigure(price, m_cost, m_symbol);
  m_amount->setText(m.amount);
  m_percent->setText(m.percent);
  m_percent->setVisible(!m.percent.isEmpty());
  const QColor ink = m.percent.isEmpty() ? Tokens::of(m_dark).mutedText
                     : m.belowCost       ? kRed500
                                         : priceCardsTeal(m_dark);
  // Applied on each call because the ink depends on the figure just shown.
  AppTextStyles::bodyMedium(m_dark).withWeight(700).withColor(ink).applyTo(m_amount);
  AppTextStyles::bodySmall(m_dark).withWeight(600).withColor(Tokens::withAlpha(ink, 0.75)).applyTo(m_percent);
}

// One discount with its amount field, its kind switch and the lowest price that results. The cash
// flag picks which pair of fields in the shared row it edits; it keeps no copy of them.
BatchDiscountBlock::BatchDiscountBlock(const QString& label, bool cash, std::shared_ptr<BatchPriceOptionRow> row,
                                       QString symbol, bool isDark, std::function<void()> changed, QWidget* parent)
    : QWidget(parent), m_cash(cash), m_row(std::move(row)), m_symbol(std::move(symbol)) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(4);
  col->addWidget(priceCardsCaption(label, isDark, this));
  auto* line = new QHBoxLayout;
  line->setSpacing(6);
  auto* suffix = new QLabel(QStringLiteral("%"));
  AppTextStyles::bodyMedium(isDark, true).applyTo(suffix);
  // redraw finds the mark by this name to hide it for fixed amounts, so the two strings must stay
  // equal.
  suffix->setObjectName(QStringLiteral("percentMark"));
  GrnItemInputFieldOptions o;
  o.hintText = QStringLiteral("0.00");
  o.accessibleName = label;
  o.suffix = suffix;
  // The row is written before the redraw and the notification, since both read the new value from
  // it.
  o.onChanged = [this, changed](const QString& t) {
    text() = t;
    redraw();
    if (changed) changed();
  };
  m_field = new GrnItemInputField(std::move(o), this);
  m_field->setText(text());
  line->addWidget(m_field, 1);
  QWidget* track = SegmentedControl::track(isDark, this);
  track->setAccessibleName(label + QStringLiteral(" type"));
  m_fixed = SegmentedControl::addSegment(track, m_symbol);
  m_fixed->setAccessibleName(label + QStringLiteral(" as an amount"));
  m_percent = SegmentedControl::addSegment(track, QStringLiteral("%"));
  m_percent->setAccessibleName(label + QStringLiteral(" as a percentage"));
  // Switching the kind leaves the typed number alone: 10 percent becomes an amount of 10, and the
  // lowest price is worked out anew.
  const auto pick = [this, changed](const QString& kind) {
    type() = kind;
    redraw();
    if (changed) changed();
  };
  connect(m_fixed, &QPushButton::clicked, this, [pick] { pick(QStringLiteral("fixed")); });
  connect(m_percent, &QPushButton::clicked, this, [pick] { pick(QStringLiteral("percentage")); });
  line->addWidget(track);
  col->addLayout(line);
  m_min =
      PanelParts::label({}, AppTextStyles::bodySmall(isDark).withWeight(700).withColor(priceCardsTeal(isDark)), this);
  m_min->setObjectName(QStringLiteral("minimumPrice"));
  col->addWidget(m_min);
  // Comes last, as it uses the field, both segments and the minimum label.
  redraw();
}

// These return references into the shared row, so assigning to text() or type() edits it. They can
// be const because only the pointer belongs to the block.
QString& BatchDiscountBlock::text() const { return m_cash ? m_row->cashDiscount : m_row->cardDiscount; }
QString& BatchDiscountBlock::type() const { return m_cash ? m_row->cashDiscountType : m_row->cardDiscountType; }

// Brings the switch, the marks and the lowest price in line with the row. It doesn't touch the
// field's text, so it can run on each keystroke without disturbing the typing.
void BatchDiscountBlock::redraw() {
  // A kind other than "fixed" counts as a percentage, so exactly one segment is checked.
  const bool fixed = type() == QLatin1String("fixed");
  m_fixed->setChecked(fixed);
  m_percent->setChecked(!fixed);
  m_field->setPrefixText(fixed ? m_symbol + QLatin1Char(' ') : QString());
  if (auto* mark = m_field->findChild<QLabel*>(QStringLiteral("percentMark"))) mark->setVisible(!fixed);
  const std::optional<QString> min =
      editorMinimumText(m_row->priceValue(), BatchPriceOptionRow::readAmount(text()), type(), m_symbol);
  // Without a lowest price the label is emptied and hidden.
  m_min->setText(min.value_or(QString()));
  PanelParts::showWhen(m_min, min.has_value());
}

// The base class is initialised before m_in, so inputs.isDark is read before the inputs are moved.
// Constructors of derived cards must use m_in from then on.
BatchOptionCard::BatchOptionCard(BatchPriceCardInputs inputs, const QColor& border, QWidget* parent)
    : TintPanel(priceCardsLook(inputs.isDark, border), parent), m_in(std::move(inputs)) {}

// Called by the derived constructors after their heading, so that these rows land below it. The
// caption and label texts are the only difference between the cards here.
void BatchOptionCard::addPriceAndCaps(QVBoxLayout* column, const QString& caption, const QString& priceName,
                                      const QString& cashLabel, const QString& cardLabel) {
  const bool dark = m_in.isDark;
  auto* priceRow = new QHBoxLayout;
  priceRow->setSpacing(12);
  auto* priceCol = new QVBoxLayout;
  priceCol->setSpacing(4);
  priceCol->addWidget(priceCardsCaption(caption, dark, this));
  m_price = priceCardsAmountField(
      QStringLiteral("0.00"), m_in.symbol + QLatin1Char(' '), priceName,
      [this](const QString& t) {
        // Must come before redraw, which reads the price back from the row for the margin and for
        // both lowest prices.
        m_in.row->price = t;
        redraw();
        if (m_in.onChanged) m_in.onChanged();
      },
      this);
  priceCol->addWidget(m_price);
  priceRow->addLayout(priceCol, 1);
  m_margin = new BatchMarginBox(m_in.costPrice, m_in.symbol, dark, this);
  priceRow->addWidget(m_margin, 0, Qt::AlignBottom);
  column->addLayout(priceRow);
  // Without the right to set discounts the blocks are absent and the row keeps
  // the discounts it was given.
  if (!m_in.discountsAllowed) return;
  // Beyond this point m_caps, m_cash and m_card are set; without the discount right they stay
  // null, which is why other methods check them.
  m_caps = new QBoxLayout(QBoxLayout::LeftToRight);
  m_caps->setSpacing(12);
  // The card itself needs no redraw here: a block redraws its own lowest price, and the margin box
  // works from the price alone.
  const auto changed = [this] {
    if (m_in.onChanged) m_in.onChanged();
  };
  m_cash = new BatchDiscountBlock(cashLabel, true, m_in.row, m_in.symbol, dark, changed, this);
  m_card = new BatchDiscountBlock(cardLabel, false, m_in.row, m_in.symbol, dark, changed, this);
  m_caps->addWidget(m_cash, 1);
  m_caps->addWidget(m_card, 1);
  column->addLayout(m_caps);
}

void BatchOptionCard::redraw() {
  m_margin->showFor(m_in.row->priceValue());
  if (m_cash) m_cash->redraw();
  if (m_card) m_card->redraw();
}

// Finds the inputs by type, so the kind switches and a tier's remove button are covered as well.
// Fields become read-only, not disabled, so their text can still be selected. Widgets added later
// need another call.
void BatchOptionCard::setReadOnly(bool readOnly) {
  for (auto* edit : findChildren<QLineEdit*>()) edit->setReadOnly(readOnly);
  for (auto* button : findChildren<QPushButton*>()) button->setEnabled(!readOnly);
}

void BatchOptionCard::resizeEvent(QResizeEvent* event) {
  TintPanel::resizeEvent(event);
  // Chosen from the card's own width, so it also reacts when only the surrounding layout changes.
  priceCardsFitCaps(m_caps, width());
}

// The card for the batch's own price. Title and pill depend on the warranty mode and are fixed
// when the card is built; the border is the theme's normal one.
BatchBasePriceCard::BatchBasePriceCard(BatchPriceCardInputs inputs, QWidget* parent)
    : BatchOptionCard(std::move(inputs), QColor(), parent) {
  setObjectName(QStringLiteral("batchBasePriceCard"));
  const bool dark = m_in.isDark;
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 14, 16, 14);
  col->setSpacing(10);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  head->addWidget(new IconView(LineIcon::tag, Tokens::of(dark).brand, 18, this));
  m_title = PanelParts::label(m_in.warrantyMode ? QStringLiteral("Standard Selling Price (Base MRP)")
                                                : QStringLiteral("Batch Selling Price & Discounts"),
                              AppTextStyles::bodyMedium(dark).withWeight(700), this);
  head->addWidget(m_title, 1);
  head->addWidget(
      new Pill(m_in.warrantyMode ? QStringLiteral("Default / No Warranty") : QStringLiteral("Active Batch MRP"),
               Tokens::of(dark).brand, this));
  col->addLayout(head);
  addPriceAndCaps(col, QStringLiteral("SELLING PRICE (BOX MRP) *"), QStringLiteral("Selling price (box MRP)"),
                  QStringLiteral("CASH DISCOUNT CAP"), QStringLiteral("CARD DISCOUNT CAP"));
  m_price->setObjectName(QStringLiteral("standardPrice"));
  reload();
}

QString BatchBasePriceCard::title() const { return m_title->text(); }

// Puts the row's values back into the fields, for when the row was changed from outside. The
// discount kinds have no field and are picked up by the redraw at the end.
void BatchBasePriceCard::reload() {
  m_price->setText(m_in.row->price);
  if (m_cash) m_cash->field()->setText(m_in.row->cashDiscount);
  if (m_card) m_card->field()->setText(m_in.row->cardDiscount);
  redraw();
}

// The card for one warranty tier, set apart by a faint brand-coloured border. It adds the days,
// the label and a remove button above the shared price part.
WarrantyTierOptionCard::WarrantyTierOptionCard(BatchPriceCardInputs inputs, QWidget* parent)
    : BatchOptionCard(std::move(inputs), Tokens::withAlpha(Tokens::of(inputs.isDark).brand, 0.35), parent) {
  setObjectName(QStringLiteral("warrantyTierCard"));
  const bool dark = m_in.isDark;
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(14, 12, 14, 12);
  col->setSpacing(10);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  head->addWidget(new IconView(LineIcon::shield, Tokens::of(dark).brand, 18, this));
  auto* daysMark = new QLabel(QStringLiteral("d"));
  AppTextStyles::bodyMedium(dark, true).applyTo(daysMark);
  GrnItemInputFieldOptions days;
  days.hintText = QStringLiteral("90");
  days.accessibleName = QStringLiteral("Warranty days");
  days.suffix = daysMark;
  days.dense = true;
  days.onChanged = [this](const QString& t) {
    // The days go through applyTierDays, which works on the row, and the label field is then
    // refilled from the row so that both agree.
    applyTierDays(*m_in.row, t);
    m_label->setText(m_in.row->label);
    redraw();
    if (m_in.onChanged) m_in.onChanged();
  };
  m_days = new GrnItemInputField(std::move(days), this);
  m_days->setFixedWidth(86);
  m_days->setObjectName(QStringLiteral("tierDays"));
  head->addWidget(m_days);
  GrnItemInputFieldOptions label;
  label.hintText = QStringLiteral("e.g. With Warranty (90 Days)");
  label.accessibleName = QStringLiteral("Tier label");
  label.dense = true;
  label.onChanged = [this](const QString& t) {
    // A typed label is stored as it is; the days stay untouched.
    m_in.row->label = t;
    redraw();
    if (m_in.onChanged) m_in.onChanged();
  };
  m_label = new GrnItemInputField(std::move(label), this);
  m_label->setObjectName(QStringLiteral("tierLabel"));
  head->addWidget(m_label, 1);
  m_remove = PanelParts::iconButton(LineIcon::trash, QStringLiteral("Remove warranty tier"), kRed500, 36, 18, this);
  connect(m_remove, &QPushButton::clicked, this, [this] {
    // The card doesn't remove itself. The owner does that, and without a callback the button has
    // no effect.
    if (m_in.onRemove) m_in.onRemove();
  });
  head->addWidget(m_remove);
  col->addLayout(head);
  addPriceAndCaps(col, QStringLiteral("TIER SELLING PRICE *"), QStringLiteral("Tier selling price"),
                  QStringLiteral("CASH DISC"), QStringLiteral("CARD DISC"));
  m_price->setObjectName(QStringLiteral("tierPrice"));
  // Filled once all widgets exist, because the callbacks above use m_label and the margin box. The
  // discount blocks already took their text from the row when they were built.
  m_days->setText(m_in.row->days);
  m_label->setText(m_in.row->label);
  m_price->setText(m_in.row->price);
  redraw();
}
