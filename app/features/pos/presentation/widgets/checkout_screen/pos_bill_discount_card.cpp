/*
 * Lets the cashier take one discount off the whole bill, as a fixed amount or a percentage, and
 * shows what it saves. Input from the field, the mode switch or a preset chip goes to the cart
 * notifier, which holds the discount. Cart changes come back through a listener that compares a
 * small slice of the cart with the last one and redraws on a difference. redraw first brings the
 * field in line with the cart, then showState restyles the parts from the cart, the mode, the
 * focus and the theme, and asks for the frame to be repainted.
 */
#include "features/pos/presentation/widgets/checkout_screen/pos_bill_discount_card.h"

#include "features/pos/domain/models/cart_state.h"
#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/providers/pos_focus_controller.h"
#include "features/pos/presentation/widgets/checkout_screen/checkout_card_parts.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/money_input.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/segmented_control.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

#include <cmath>

using checkout_parts::CardIcon;

namespace {

constexpr int kPresets[] = {5, 10, 15, 20, 25};
// Room around the content for the frame's glow.
constexpr int kFrameInset = 3;

QColor discountRed() { return ThemeColors::Palette::kRed600; }

// A segment of the mode switch or a chip: a push button that takes no keyboard
// focus, so the keyboard path skips it.
QPushButton* flatButton(const QString& text, QWidget* parent) {
  auto* button = new QPushButton(PanelParts::shownText(text), parent);
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

// Gathers the cart values the card draws from, so that onCartChanged can compare them in one step.
// The subtotal is among them because the capped note depends on it even when the discount stays
// the same.
CartDiscountState CartDiscountState::of(const CartState& cart) {
  return {cart.orderDiscount(), cart.discountPercent, cart.discountAmount, cart.subtotal()};
}

QString PosBillDiscountCard::fieldText(double value) {
  if (std::abs(value - std::round(value)) < 1e-9) return QString::number(std::round(value), 'f', 0);
  return QString::number(value, 'f', 2);
}

double PosBillDiscountCard::readField(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  // "nan" and "inf" read as numbers to Qt; to a cashier they are not amounts.
  return ok && std::isfinite(value) ? value : 0.0;
}

// m_compact has to be set before redraw, because showState reads it to decide whether the mode
// buttons carry icons.
void PosBillDiscountCard::setCompact(bool compact) {
  m_compact = compact;
  redraw();
  // On a short window the mode switch and the field share one row.
  m_inputs->setDirection(compact ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  m_inputs->setSpacing(compact ? 8 : 10);
  layout()->setSpacing(compact ? 6 : 10);
  // The row beside it takes the new height now, not after the posted events.
  layout()->activate();
  updateGeometry();
}

PosBillDiscountCard::PosBillDiscountCard(ProviderContainer& container, QString currencySymbol,
                                         MoneyFormatter formatMoney, QWidget* parent)
    : QFrame(parent),
      m_container(container),
      m_symbol(std::move(currencySymbol)),
      m_formatMoney(std::move(formatMoney)) {
  setObjectName(QStringLiteral("billDiscountCard"));
  setFrameShape(QFrame::NoFrame);
  auto* column = new QVBoxLayout(this);
  // The content starts 17 pixels from the sides and 15 from the top and bottom: paintEvent draws
  // the frame 3 pixels in, which leaves 14 and 12 inside it.
  column->setContentsMargins(14 + kFrameInset, 12 + kFrameInset, 14 + kFrameInset, 12 + kFrameInset);
  column->setSpacing(10);

  // Header.
  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  header->addWidget(checkout_parts::iconLabel(CardIcon::tag, checkout_parts::amber(), 18, this));
  m_title = new QLabel(QStringLiteral("Bill Discount"), this);
  header->addWidget(m_title);
  m_keyBadge = new QLabel(QStringLiteral("F3"), this);
  m_keyBadge->setObjectName(QStringLiteral("discountKeyBadge"));
  header->addWidget(m_keyBadge);
  header->addStretch(1);
  m_appliedChip = new QLabel(this);
  m_appliedChip->setObjectName(QStringLiteral("discountAppliedChip"));
  header->addWidget(m_appliedChip);
  column->addLayout(header);

  // Mode switch.
  m_modeSwitch = new QWidget(this);
  m_modeSwitch->setObjectName(QStringLiteral("discountModeSwitch"));
  m_modeSwitch->setAttribute(Qt::WA_StyledBackground);
  auto* modes = new QHBoxLayout(m_modeSwitch);
  modes->setContentsMargins(3, 3, 3, 3);
  modes->setSpacing(3);
  m_fixedButton = flatButton(QStringLiteral("Fixed (") + m_symbol + QStringLiteral(")"), m_modeSwitch);
  m_fixedButton->setObjectName(QStringLiteral("discountFixedMode"));
  m_percentButton = flatButton(QStringLiteral("Percentage (%)"), m_modeSwitch);
  m_percentButton->setObjectName(QStringLiteral("discountPercentMode"));
  // Checkable, so assistive technology reads which mode is on.
  m_fixedButton->setCheckable(true);
  m_percentButton->setCheckable(true);
  modes->addWidget(m_fixedButton, 1);
  modes->addWidget(m_percentButton, 1);
  connect(m_fixedButton, &QPushButton::clicked, this, [this] { toggleDiscountMode(false); });
  connect(m_percentButton, &QPushButton::clicked, this, [this] { toggleDiscountMode(true); });
  // The mode switch and the field sit in a layout of their own, so setCompact can turn just these
  // two into a row while the rest stays a column.
  m_inputs = new QBoxLayout(QBoxLayout::TopToBottom);
  m_inputs->setSpacing(10);
  m_inputs->addWidget(m_modeSwitch);
  column->addLayout(m_inputs);

  // The field, with its prefix and clear button.
  m_fieldBox = new QWidget(this);
  m_fieldBox->setObjectName(QStringLiteral("discountFieldBox"));
  m_fieldBox->setAttribute(Qt::WA_StyledBackground);
  auto* fieldRow = new QHBoxLayout(m_fieldBox);
  fieldRow->setContentsMargins(12, 2, 6, 2);
  fieldRow->setSpacing(2);
  m_prefix = new QLabel(m_fieldBox);
  fieldRow->addWidget(m_prefix);
  m_field = new QLineEdit(m_fieldBox);
  m_field->setObjectName(QStringLiteral("discountField"));
  m_field->setFrame(false);
  MoneyInput::apply(m_field);
  m_field->setMinimumHeight(38);
  fieldRow->addWidget(m_field, 1);
  m_clearButton = new QToolButton(m_fieldBox);
  m_clearButton->setObjectName(QStringLiteral("discountFieldClear"));
  m_clearButton->setFocusPolicy(Qt::NoFocus);
  m_clearButton->setAutoRaise(true);
  m_clearButton->setToolTip(QStringLiteral("Clear"));
  m_clearButton->setAccessibleName(QStringLiteral("Clear"));
  m_clearButton->setCursor(Qt::PointingHandCursor);
  fieldRow->addWidget(m_clearButton);
  connect(m_clearButton, &QToolButton::clicked, this, [this] { clearField(); });
  // textEdited fires for the user's own edits and not for setText or clear. Filling the field from
  // the cart therefore never writes back to the cart, and code that clears the field must clear
  // the cart's discount itself.
  connect(m_field, &QLineEdit::textEdited, this, [this] { applyDiscountFromInput(); });
  // The filter reports the field's focus changes, which the card needs for its frame and for
  // deciding when the field may be rewritten.
  m_field->installEventFilter(this);
  m_inputs->addWidget(m_fieldBox, 1);

  // Preset chips (percent mode).
  m_presetRow = new QWidget(this);
  auto* presets = new QHBoxLayout(m_presetRow);
  presets->setContentsMargins(0, 0, 0, 0);
  presets->setSpacing(6);
  for (const int percent : kPresets) {
    QPushButton* chip = flatButton(QString::number(percent) + QStringLiteral("%"), m_presetRow);
    chip->setObjectName(QStringLiteral("discountPreset%1").arg(percent));
    connect(chip, &QPushButton::clicked, this, [this, percent] { selectPresetDiscountPercent(percent); });
    presets->addWidget(chip);
    m_presets.append({percent, chip});
  }
  m_clearChip = flatButton(QStringLiteral("Clear"), m_presetRow);
  m_clearChip->setObjectName(QStringLiteral("discountClearChip"));
  // Zero is the value that selectPresetDiscountPercent takes as "no discount"; no preset chip uses
  // it.
  connect(m_clearChip, &QPushButton::clicked, this, [this] { selectPresetDiscountPercent(0); });
  presets->addWidget(m_clearChip);
  presets->addStretch(1);
  column->addWidget(m_presetRow);

  // Note.
  m_note = new QWidget(this);
  auto* noteRow = new QHBoxLayout(m_note);
  noteRow->setContentsMargins(0, 0, 0, 0);
  noteRow->setSpacing(6);
  // Both icons share the place before the text and showState shows one of them. The colours given
  // here are for the light theme and are replaced on the first redraw.
  m_cappedIcon = checkout_parts::iconLabel(CardIcon::info, checkout_parts::orange(false), 16, m_note);
  noteRow->addWidget(m_cappedIcon, 0, Qt::AlignTop);
  m_savingIcon = new IconView(LineIcon::check, checkout_parts::green(false), 16, m_note);
  noteRow->addWidget(m_savingIcon, 0, Qt::AlignTop);
  m_noteText = new QLabel(m_note);
  m_noteText->setObjectName(QStringLiteral("discountNote"));
  m_noteText->setWordWrap(true);
  noteRow->addWidget(m_noteText, 1);
  column->addWidget(m_note);
  column->addStretch(1);

  // Makes the field the discount target of the shared focus controller, so code that does not know
  // this card can find it. The destructor withdraws it.
  PosFocusController& focus = m_container.read(posFocusControllerProvider);
  focus.registerTarget(PosFocusTarget::discount, m_field);

  // Start: the field from the cart, once.
  const CartState& start = cart();
  // A percentage wins if the cart carries both kinds. With 10 percent in the cart the card opens
  // in percentage mode with "10" in the field; with neither, it opens empty.
  if (start.discountPercent > 0) {
    m_percent = true;
    m_field->setText(fieldText(start.discountPercent));
  } else if (start.discountAmount > 0) {
    m_field->setText(fieldText(start.discountAmount));
  }
  // The slice is taken before listening starts, so the first notification is compared with the
  // cart the card was built from.
  m_slice = CartDiscountState::of(start);
  m_cartSub = m_container.listen(cartNotifierProvider, [this] { onCartChanged(); });
  redraw();
}

// The field is a child and is deleted later, by the base class destructor. The filter comes off
// first, so no focus change during the teardown is handled by a card that is half gone.
PosBillDiscountCard::~PosBillDiscountCard() {
  m_field->removeEventFilter(this);
  PosFocusController& focus = m_container.read(posFocusControllerProvider);
  // Another card may have registered its own field in the meantime; the target is cleared only
  // while it is still this one's, or the newer card would lose its place.
  if (focus.target(PosFocusTarget::discount) == m_field) focus.registerTarget(PosFocusTarget::discount, nullptr);
}

// The fixed button's text is set here because showState does not touch it. The prefix, the applied
// chip and the note pick up the new symbol and formatter through redraw.
void PosBillDiscountCard::setCurrency(QString currencySymbol, MoneyFormatter formatMoney) {
  m_symbol = std::move(currencySymbol);
  m_formatMoney = std::move(formatMoney);
  m_fixedButton->setText(PanelParts::shownText(QStringLiteral("Fixed (") + m_symbol + QStringLiteral(")")));
  redraw();
}

const CartState& PosBillDiscountCard::cart() const { return m_container.read(cartNotifierProvider).state(); }

QLineEdit* PosBillDiscountCard::field() const { return m_field; }
bool PosBillDiscountCard::percentMode() const { return m_percent; }
QAbstractButton* PosBillDiscountCard::fixedModeButton() const { return m_fixedButton; }
QAbstractButton* PosBillDiscountCard::percentModeButton() const { return m_percentButton; }

// Null for a percentage without a chip, such as 12.
QAbstractButton* PosBillDiscountCard::presetChip(int percent) const {
  for (const auto& [value, chip] : m_presets)
    if (value == percent) return chip;
  return nullptr;
}

QAbstractButton* PosBillDiscountCard::clearChip() const { return m_clearChip; }

// The label keeps its last text when hidden, so the hidden state has to be asked first. isHidden,
// unlike isVisible, also gives the right answer while the card itself is not on screen.
QString PosBillDiscountCard::appliedChipText() const {
  return m_appliedChip->isHidden() ? QString() : m_appliedChip->text();
}

QString PosBillDiscountCard::noteText() const { return m_note->isHidden() ? QString() : m_noteText->text(); }

// The cart also notifies about changes that do not concern the discount; when the slice is equal,
// the styling work in redraw is skipped.
void PosBillDiscountCard::onCartChanged() {
  const CartDiscountState next = CartDiscountState::of(cart());
  if (next == m_slice) return;
  m_slice = next;
  redraw();
}

// An empty field removes the discount, while text that is no number, such as a lone ".", sets it
// to 0. The redraw at the end is needed even if the cart does not change, because the clear button
// and the capped note depend on the text, which the slice does not contain.
void PosBillDiscountCard::applyDiscountFromInput() {
  CartNotifier& notifier = m_container.read(cartNotifierProvider);
  const QString text = m_field->text().trimmed();
  if (text.isEmpty()) {
    notifier.clearOrderDiscount();
  } else if (m_percent) {
    notifier.setDiscountPercent(readField(text));
  } else {
    notifier.setDiscountAmount(readField(text));
  }
  redraw();
}

// Clears the text directly, because the button takes no focus: the cashier may still be in the
// field, and redraw leaves a focused field alone.
void PosBillDiscountCard::clearField() {
  m_field->clear();
  m_container.read(cartNotifierProvider).clearOrderDiscount();
  redraw();
}

// The number is dropped with the mode, since 10 percent and an amount of 10 are different
// discounts. m_percent changes first, so that a redraw set off by clearing the cart already shows
// the new mode.
void PosBillDiscountCard::toggleDiscountMode(bool percent) {
  if (percent == m_percent) return;
  m_percent = percent;
  m_field->clear();
  m_container.read(cartNotifierProvider).clearOrderDiscount();
  redraw();
}

// Writes the field itself, so a chip works even while the field has the focus. Mode and text are
// set before the cart, so a redraw set off by the cart finds them already matching.
void PosBillDiscountCard::selectPresetDiscountPercent(int percent) {
  m_percent = true;
  CartNotifier& notifier = m_container.read(cartNotifierProvider);
  if (percent == 0) {
    m_field->clear();
    notifier.clearOrderDiscount();
  } else {
    m_field->setText(fieldText(percent));
    notifier.setDiscountPercent(percent);
  }
  redraw();
}

// The base class goes first and its answer is passed on, so the field still handles the event
// itself. By the time FocusOut arrives hasFocus() is false, so this redraw may bring the field in
// line with the cart: a leftover "0" that gives no discount is cleared here.
bool PosBillDiscountCard::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    const bool handled = QFrame::eventFilter(watched, event);
    redraw();
    return handled;
  }
  return QFrame::eventFilter(watched, event);
}

void PosBillDiscountCard::redraw() {
  const CartState& c = cart();
  const double orderDiscount = c.orderDiscount();

  // Keep the field in line with the cart, never while the cashier types in it.
  if (!m_field->hasFocus()) {
    if (orderDiscount == 0 && !m_field->text().isEmpty()) {
      m_field->clear();
    } else if (c.discountPercent > 0 && !m_percent) {
      m_percent = true;
      m_field->setText(fieldText(c.discountPercent));
    } else if (c.discountAmount > 0 && m_percent) {
      m_percent = false;
      m_field->setText(fieldText(c.discountAmount));
    }
  }
  showState();
}

// The theme is looked up from the widget, so the styles are worked out again when the card
// appears. showState is enough here, as it leaves the mode and the field's text alone.
void PosBillDiscountCard::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  showState();
}

// Works out the whole look from the current values without relying on what was shown before, so it
// can be run repeatedly. It changes neither the cart nor the text in the field.
void PosBillDiscountCard::showState() {
  const CartState& c = cart();
  const double orderDiscount = c.orderDiscount();

  const bool dark = Tokens::of(this).isDark;
  const QColor strong = PanelParts::strongText(dark);
  const QColor border = PanelParts::neutralBorder(dark);
  AppTextStyles::bodyLarge(dark).withWeight(700).applyTo(m_title);
  m_keyBadge->setStyleSheet(QStringLiteral("QLabel#discountKeyBadge { color: %1; border: 1px solid %2;"
                                           " border-radius: 4px; padding: 0px 4px; font-size: 10px;"
                                           " font-weight: 700; }")
                                .arg(PanelParts::mutedText(dark).name(), border.name()));

  // The applied chip: the discount as the negative amount it takes off.
  const bool applied = orderDiscount > 0;
  if (applied) m_appliedChip->setText(m_formatMoney(-orderDiscount));
  // The fill is see-through, so it has to be written with HexArgb below: name() alone would drop
  // the alpha. An alpha of 45 becomes the leading "2d" of the colour.
  QColor amberFill = checkout_parts::amber();
  amberFill.setAlpha(dark ? 70 : 45);
  m_appliedChip->setStyleSheet(
      QStringLiteral("QLabel#discountAppliedChip { color: %1; background: %2;"
                     " border-radius: 10px; padding: 2px 8px; font-weight: 700; }")
          .arg((dark ? ThemeColors::Palette::kAmber300 : ThemeColors::Palette::kAmber700).name(),
               amberFill.name(QColor::HexArgb)));
  PanelParts::showWhen(m_appliedChip, applied);

  // Mode switch: the chosen segment filled with the primary colour, white and
  // bold; the other plain on the track.
  m_modeSwitch->setStyleSheet(QStringLiteral("QWidget#discountModeSwitch { background: %1; border: 1px solid %2;"
                                             " border-radius: 10px; }")
                                  .arg(SegmentedControl::trackColor(dark).name(), border.name()));
  // The chosen segment uses the light theme's brand colour in the dark theme too, with the text
  // colour that goes on it.
  const QString active = QStringLiteral(
                             "QPushButton { background: %1; color: %2; font-weight: 700; border: none;"
                             " border-radius: 8px; padding: 6px 8px; }")
                             .arg(Tokens::light().brand.name(), ThemeColors::kOnAccent.name());
  const QString idle = QStringLiteral(
                           "QPushButton { background: transparent; color: %1; font-weight: 400; border: none;"
                           " border-radius: 8px; padding: 6px 8px; }")
                           .arg(strong.name());
  m_fixedButton->setStyleSheet(m_percent ? idle : active);
  m_percentButton->setStyleSheet(m_percent ? active : idle);
  // setChecked does not emit clicked, so this does not lead back into toggleDiscountMode.
  m_fixedButton->setChecked(!m_percent);
  m_percentButton->setChecked(m_percent);
  const QColor modeIcon = PanelParts::mutedText(dark);
  const QColor& white = ThemeColors::kOnAccent;
  // Beside the field (a short window) the modes go without their icons, which
  // leaves the field room for its hint.
  m_fixedButton->setIcon(m_compact ? QIcon()
                                   : LineIcons::icon(LineIcon::dollarCircle, m_percent ? modeIcon : white, 16));
  m_percentButton->setIcon(m_compact ? QIcon()
                                     : checkout_parts::icon(CardIcon::percent, m_percent ? white : modeIcon, 16));

  // Field (the box's style sheet before the prefix's text style, which setting
  // the sheet again would undo).
  const QColor fieldFill = PanelParts::fieldFill(dark);
  m_fieldBox->setStyleSheet(
      QStringLiteral("QWidget#discountFieldBox { background: %1; border: 1px solid %2;"
                     " border-radius: 10px; }")
          .arg(fieldFill.name(), m_field->hasFocus() ? Tokens::light().brand.name() : border.name()));
  m_prefix->setText(m_percent ? QStringLiteral("% ") : m_symbol + QStringLiteral(" "));
  AppTextStyles::bodyLarge(dark, true).withWeight(700).applyTo(m_prefix);
  m_field->setPlaceholderText(m_percent ? QStringLiteral("e.g. 10") : QStringLiteral("e.g. 250.00"));
  // The font has to be set before the minimum width is worked out, because the metrics below are
  // taken from it.
  m_field->setFont(AppTextStyles::bodyLarge(dark).withWeight(700).font());
  // Room for the longer hint whole: beside the mode switch on a short window the
  // row would otherwise squeeze the field to its first letters.
  m_field->setMinimumWidth(QFontMetrics(m_field->font()).horizontalAdvance(QStringLiteral("e.g. 250.00")) + 8);
  m_field->setStyleSheet(QStringLiteral("QLineEdit#discountField { background: transparent; color: %1; border: none;"
                                        " padding: 0px; margin: 0px; font-weight: 700; }")
                             .arg(strong.name()));
  m_clearButton->setIcon(LineIcons::icon(LineIcon::clearCircle, PanelParts::mutedText(dark), 18));
  // Depends on the text and not on the discount, so input that takes nothing off, such as "0", can
  // be cleared as well.
  PanelParts::showWhen(m_clearButton, !m_field->text().isEmpty());

  // Presets.
  PanelParts::showWhen(m_presetRow, m_percent);
  for (const auto& [value, chip] : m_presets) {
    // Exact comparison works because the presets are small whole numbers, which a double holds
    // exactly. Typing 10 lights the 10% chip too, while 12.5 lights none.
    const bool on = c.discountPercent == value;
    chip->setStyleSheet(on ? QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %1;"
                                            " border-radius: 12px; padding: 4px 10px; font-weight: 700; }")
                                 .arg(Tokens::light().brand.name(), Tokens::css(ThemeColors::kOnAccent))
                           : QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                                            " border-radius: 12px; padding: 4px 10px; }")
                                 .arg(strong.name(), border.name()));
    chip->setProperty("highlighted", on);
  }
  QColor redFill = discountRed();
  redFill.setAlpha(dark ? 60 : 26);
  m_clearChip->setStyleSheet(
      QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                     " border-radius: 12px; padding: 4px 10px; font-weight: 700; }")
          .arg(redFill.name(QColor::HexArgb), (dark ? ThemeColors::Palette::kRed300 : discountRed()).name()));
  // The chip sits in the preset row, so it appears only in percentage mode and with a discount in
  // force.
  PanelParts::showWhen(m_clearChip, applied);

  // Note: capped beats saving.
  const bool capped = !m_percent && readField(m_field->text()) > c.subtotal();
  QString note;
  if (capped) {
    note = QStringLiteral("Discount capped at subtotal (") + m_formatMoney(c.subtotal()) + QStringLiteral(")");
  } else if (applied) {
    note = QStringLiteral("Saving ") + m_formatMoney(orderDiscount) + QStringLiteral(" on total bill");
  }
  const QColor noteColour = capped ? checkout_parts::orange(dark) : checkout_parts::green(dark);
  checkout_parts::setIconColor(m_cappedIcon, CardIcon::info, noteColour, 16);
  m_savingIcon->setColor(noteColour);
  PanelParts::showWhen(m_cappedIcon, capped);
  // Also on when there is no note at all, which does not show, because the whole row is hidden
  // below when the text is empty.
  PanelParts::showWhen(m_savingIcon, !capped);
  AppTextStyles::bodySmall(dark).withWeight(600).withColor(noteColour).applyTo(m_noteText);
  m_noteText->setText(note);
  PanelParts::showWhen(m_note, !note.isEmpty());

  // The frame is drawn by paintEvent from the focus and the discount, so the card must be
  // repainted even if only its children were restyled.
  update();
}

void PosBillDiscountCard::paintEvent(QPaintEvent*) {
  // The frame tells the state: focused (primary, with a soft glow), a discount
  // applied (amber) or neither (grey).
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = Tokens::of(this).isDark;
  const QRectF box = QRectF(rect()).adjusted(kFrameInset, kFrameInset, -kFrameInset, -kFrameInset);
  constexpr double radius = 14;
  QPainterPath path;
  path.addRoundedRect(box, radius, radius);
  const bool focused = m_field->hasFocus();
  const bool applied = cart().orderDiscount() > 0;
  if (focused) {
    // Widest and faintest first: widths 7.5, 5.5 and 3.5 with alpha 18, 36 and 54, so the glow
    // grows stronger towards the edge.
    for (int i = 3; i >= 1; --i) {
      QColor glow = Tokens::light().brand;
      glow.setAlpha(18 * (4 - i));
      p.setPen(QPen(glow, 1.5 + i * 2.0));
      p.setBrush(Qt::NoBrush);
      p.drawPath(path);
    }
  }
  // Filled after the glow, which covers the inner half of its strokes and leaves the light outside
  // the frame.
  p.fillPath(path, PanelParts::surface(dark));
  // Focus goes before the discount, so a focused card with a discount has the primary frame and
  // turns amber when the focus leaves.
  QPen pen = focused   ? QPen(Tokens::light().brand, 1.5)
             : applied ? QPen(checkout_parts::amber(), 1.5)
                       : QPen(ThemeColors::controlOutline(dark), 1.0);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}
