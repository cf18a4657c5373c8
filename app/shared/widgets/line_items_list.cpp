/*
 * Shows a document's item lines as a column of cards and reports what the user does to them,
 * without changing any item itself. setItems() matches the number of cards to the items and then
 * hands each card its line through setLine(), so cards are reused by position. A click goes out
 * through the callbacks with the card's index, and the quantities and sums on the card change only
 * when setLine() runs again. A quantity typed into the dialog takes a longer way: a detached
 * coroutine waits for the dialog and then calls the same quantity callback as the stepper buttons.
 */
#include "shared/widgets/line_items_list.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "shared/utils/document_form_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The button shows only an icon, so the accessible name is all that a screen reader has to
// announce. The focus border replaces the normal one to make keyboard focus visible.
QPushButton* stepperBtn(LineIcon icon, const QString& name, bool dark, QWidget* parent) {
  auto* b = new QPushButton(parent);
  b->setIcon(LineIcons::icon(icon, PanelParts::strongText(dark), 16));
  b->setFixedSize(28, 28);
  b->setAccessibleName(name);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 4px; background: transparent; }"
                                  "QPushButton:focus { border: 2px solid %2; }")
                       .arg(PanelParts::neutralBorder(dark).name(), Tokens::light().brand.name()));
  return b;
}

// The left label takes all the spare width, which pushes the right one to the edge. The pair is a
// widget and not a bare layout so that a caller can hide the whole row at once, as the discount
// row does.
QWidget* pairRow(QLabel* left, QLabel* right, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(left, 1);
  h->addWidget(right);
  return row;
}

// The quantity dialog's content.
class QtyDialog : public SurfacePanel {
 public:
  // Ends in one of two ways: pop() with a double, the type that showQtyDialog() waits for, or
  // dismiss() without a value.
  QtyDialog(double current, bool dark) : SurfacePanel(PanelParts::surface(dark), 18, false) {
    setObjectName(QStringLiteral("quantityDialog"));
    setMaximumWidth(340);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(22, 20, 22, 16);
    col->setSpacing(14);
    col->addWidget(PanelParts::label(QStringLiteral("Enter Quantity"), AppTextStyles::h3(dark), this));
    m_field = new QLineEdit(DocumentFormText::quantity(current), this);
    m_field->setObjectName(QStringLiteral("quantityDialogField"));
    m_field->setPlaceholderText(QStringLiteral("Enter quantity"));
    m_field->setAccessibleName(QStringLiteral("Enter quantity"));
    m_field->setMinimumHeight(42);
    m_field->setStyleSheet(PanelParts::inputStyle(dark));
    // With the current quantity selected, the first key typed replaces it.
    m_field->selectAll();
    col->addWidget(m_field);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = PanelParts::textButton(QStringLiteral("Cancel"), PanelParts::mutedText(dark), this);
    auto* ok = PanelParts::filledButton(QStringLiteral("OK"), Tokens::light().brand, this);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    col->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
    // Shared by the OK button and the Return key, so both follow the same rule for what counts as
    // a quantity.
    const auto accept = [this] {
      const std::optional<double> q = DocumentFormText::number(m_field->text());
      // Text that is no number, 0 or a negative number closes without a change.
      if (q && *q > 0) {
        OverlayHost::pop(this, *q);
      } else {
        OverlayHost::dismiss(this);
      }
    };
    connect(ok, &QPushButton::clicked, this, accept);
    connect(m_field, &QLineEdit::returnPressed, this, accept);
    PanelParts::setTabChain({m_field, cancel, ok});
    // The dialog is not on screen yet while it is being constructed, so the focus is asked for
    // once the event loop runs again. Passing the field as context drops the call if the field is
    // gone by then.
    QTimer::singleShot(0, m_field, [f = m_field] { f->setFocus(Qt::OtherFocusReason); });
  }

 private:
  QLineEdit* m_field = nullptr;
};

}  // namespace

// Starts without cards. The empty box is the first widget of the column and stays there;
// setItems() adds cards after it and only shows or hides it.
LineItemsList::LineItemsList(LineItemsCallbacks callbacks, QString currencySymbol, bool isDark, QWidget* parent)
    : QWidget(parent), m_callbacks(std::move(callbacks)), m_symbol(std::move(currencySymbol)), m_dark(isDark) {
  setObjectName(QStringLiteral("lineItemsList"));
  m_column = new QVBoxLayout(this);
  m_column->setContentsMargins(0, 0, 0, 0);
  m_column->setSpacing(10);
  m_emptyBox = new QFrame(this);
  m_emptyBox->setObjectName(QStringLiteral("lineItemsEmpty"));
  // The style names the box by its object name because a QLabel is a QFrame too: a plain QFrame
  // rule would draw the border around the text inside as well.
  m_emptyBox->setStyleSheet(QStringLiteral("QFrame#lineItemsEmpty { border: 1px solid %1; border-radius: 12px; }")
                                .arg(PanelParts::neutralBorder(isDark).name()));
  auto* emptyCol = new QVBoxLayout(m_emptyBox);
  emptyCol->setContentsMargins(16, 24, 16, 24);
  m_empty = PanelParts::label(QStringLiteral("No items yet. Use the form below to add items."),
                              AppTextStyles::bodyMedium(isDark, true), m_emptyBox, Qt::AlignCenter, true);
  emptyCol->addWidget(m_empty);
  m_column->addWidget(m_emptyBox);
}

LineItemsList::~LineItemsList() = default;

int LineItemsList::cardCount() const { return static_cast<int>(m_cards.size()); }

// Gives null for an index outside the list, negative ones included.
LineItemCard* LineItemsList::card(int index) const {
  return index >= 0 && index < cardCount() ? m_cards[static_cast<size_t>(index)] : nullptr;
}

// Cards are added and removed only at the end, so a card's index stays equal to its position.
// Removing the first of three items drops the third card, and the two left are refilled with the
// remaining lines. All cards are refilled on each call, so it also serves when only a value
// changed.
void LineItemsList::setItems(const QList<DocumentItemModel>& items, const CatalogueLookup& catalogue,
                             bool serviceChargeModuleOn) {
  const auto count = static_cast<size_t>(items.size());
  while (m_cards.size() > count) {
    LineItemCard* last = m_cards.back();
    m_cards.pop_back();
    // Hiding takes the card out of the layout at once, while deletion waits for the event loop:
    // this may run from a click on that very card, whose handler must be able to finish first.
    last->hide();
    last->deleteLater();
  }
  while (m_cards.size() < count) {
    // The size before push_back is the new card's position, so it has to be read before the card
    // is stored.
    auto* c = new LineItemCard(static_cast<int>(m_cards.size()), m_callbacks, m_symbol, m_dark, this);
    m_column->addWidget(c);
    m_cards.push_back(c);
  }
  for (size_t i = 0; i < count; ++i) {
    const DocumentItemModel& item = items.at(static_cast<qsizetype>(i));
    std::optional<LineCatalogueInfo> product;
    // The lookup runs only for a line with a product id and when a lookup was given. Otherwise
    // `product` stays empty and setLine() uses the line's own values.
    if (item.productId && catalogue) product = catalogue(*item.productId);
    m_cards[i]->setLine(item, product, serviceChargeModuleOn);
  }
  m_emptyBox->setVisible(count == 0);
}

// Waits until the dialog closes and gives the quantity entered, or nothing when it closed without
// a usable one. The context widget decides both where the dialog opens and whether it is dark.
QCoro::Task<std::optional<double>> LineItemsList::showQtyDialog(QWidget* context, double currentQuantity) {
  OverlayOptions options;
  options.title = QStringLiteral("Enter Quantity");
  co_return co_await OverlayHost::showDialog<double>(
      context, new QtyDialog(currentQuantity, PanelParts::isDark(context)), options);
}

namespace {

// The parameters are taken by value because they have to live in the coroutine while the dialog is
// open, long after the click handler has returned.
QCoro::Task<> askQuantity(QPointer<QWidget> context, double current, std::function<void(double)> onQuantity) {
  if (!context) co_return;
  QCoro::Task<std::optional<double>> dialog = LineItemsList::showQtyDialog(context, current);
  const std::optional<double> q = co_await std::move(dialog);
  // The card can be deleted during the wait, for example when setItems() is called with fewer
  // lines. The QPointer is then null and the entered quantity is dropped.
  if (!context || !q) co_return;
  onQuantity(*q);
}

}  // namespace

// Builds all rows once with empty texts; setLine() fills them and decides which are visible, so a
// new card needs that call before it shows anything useful.
LineItemCard::LineItemCard(int index, const LineItemsCallbacks& callbacks, QString currencySymbol, bool isDark,
                           QWidget* parent)
    : QFrame(parent),
      m_index(index),
      m_symbol(std::move(currencySymbol)),
      m_dark(isDark),
      m_serialsShown(static_cast<bool>(callbacks.onAssignSerials)) {
  setObjectName(QStringLiteral("lineItemCard"));
  // Limited to the card by its object name, since the labels and the serial panel inside are
  // QFrames too and would otherwise get the same border and background.
  setStyleSheet(QStringLiteral("QFrame#lineItemCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                    .arg(PanelParts::surface(isDark).name(), PanelParts::neutralBorder(isDark).name()));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(14, 12, 14, 12);
  col->setSpacing(6);

  auto* header = new QHBoxLayout;
  m_title = PanelParts::label(QString(), AppTextStyles::bodyLarge(isDark).withWeight(700), this, Qt::AlignLeft, true);
  header->addWidget(m_title, 1);
  m_edit = PanelParts::iconButton(LineIcon::document, QStringLiteral("Edit line"), Tokens::light().brand, 30, 18, this);
  m_remove =
      PanelParts::iconButton(LineIcon::close, QStringLiteral("Remove line"), TextColors::error(isDark), 30, 18, this);
  header->addWidget(m_edit);
  header->addWidget(m_remove);
  col->addLayout(header);
  m_description = PanelParts::label(QString(), AppTextStyles::bodySmall(isDark, true), this, Qt::AlignLeft, true);
  col->addWidget(m_description);
  m_warranty = PanelParts::label(
      QString(), AppTextStyles::bodySmall(isDark).withColor(Tokens::light().brand).withWeight(700), this);
  col->addWidget(m_warranty);

  auto* qtyRow = new QHBoxLayout;
  auto* qtyCol = new QVBoxLayout;
  qtyCol->setSpacing(4);
  qtyCol->addWidget(PanelParts::label(QStringLiteral("Qty"), AppTextStyles::bodySmall(isDark, true), this));
  auto* stepper = new QHBoxLayout;
  stepper->setSpacing(6);
  m_minus = stepperBtn(LineIcon::chevronDown, QStringLiteral("Decrease quantity"), isDark, this);
  m_plus = stepperBtn(LineIcon::plus, QStringLiteral("Increase quantity"), isDark, this);
  m_qty = PanelParts::textButton(QString(), PanelParts::strongText(isDark), this);
  m_qty->setAccessibleName(QStringLiteral("Quantity"));
  m_qty->setMinimumWidth(44);
  stepper->addWidget(m_minus);
  stepper->addWidget(m_qty);
  stepper->addWidget(m_plus);
  qtyCol->addLayout(stepper);
  qtyRow->addLayout(qtyCol);
  qtyRow->addStretch(1);
  auto* priceCol = new QVBoxLayout;
  priceCol->setSpacing(4);
  priceCol->addWidget(
      PanelParts::label(QStringLiteral("Unit Price"), AppTextStyles::bodySmall(isDark, true), this, Qt::AlignRight));
  m_unitPrice =
      PanelParts::label(QString(), AppTextStyles::bodyLarge(isDark).withWeight(700).withSize(16), this, Qt::AlignRight);
  priceCol->addWidget(m_unitPrice);
  qtyRow->addLayout(priceCol);
  col->addLayout(qtyRow);
  col->addWidget(PanelParts::divider(isDark, this));

  m_subtotal = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark), this, Qt::AlignRight);
  col->addWidget(pairRow(PanelParts::label(QStringLiteral("Subtotal"), AppTextStyles::bodyMedium(isDark, true), this),
                         m_subtotal, this));
  const TextStyle red = AppTextStyles::bodyMedium(isDark).withColor(TextColors::error(isDark));
  m_discountLabel = PanelParts::label(QString(), red, this);
  m_discountAmount = PanelParts::label(QString(), red, this, Qt::AlignRight);
  // Kept as a member so that setLine() can hide label and amount together when the line has no
  // discount.
  m_discountRow = pairRow(m_discountLabel, m_discountAmount, this);
  col->addWidget(m_discountRow);
  col->addWidget(PanelParts::divider(isDark, this));

  // A widget of its own, so that caption and switch vanish together when the service charge module
  // is off.
  m_chargeRow = new QWidget(this);
  auto* chargeH = new QHBoxLayout(m_chargeRow);
  chargeH->setContentsMargins(0, 0, 0, 0);
  auto* chargeText = new QVBoxLayout;
  chargeText->setSpacing(0);
  chargeText->addWidget(
      PanelParts::label(QStringLiteral("Service Charge"), AppTextStyles::bodyMedium(isDark).withWeight(700), this));
  m_chargeCaption = PanelParts::label(QString(), AppTextStyles::bodySmall(isDark).withSize(10), this);
  chargeText->addWidget(m_chargeCaption);
  chargeH->addLayout(chargeText, 1);
  auto* sw = new AppSwitch(this);
  sw->setCheckable(true);
  sw->setAccessibleName(QStringLiteral("Apply service charge to this line"));
  m_chargeSwitch = sw;
  chargeH->addWidget(sw);
  col->addWidget(m_chargeRow);

  m_total =
      PanelParts::label(QString(), AppTextStyles::bodyLarge(isDark).withWeight(700).withColor(Tokens::light().brand),
                        this, Qt::AlignRight);
  col->addWidget(
      pairRow(PanelParts::label(QStringLiteral("Total"), AppTextStyles::bodyLarge(isDark).withWeight(700), this),
              m_total, this));

  m_serialPanel = new QFrame(this);
  m_serialPanel->setObjectName(QStringLiteral("assignedSerials"));
  QColor tint = Tokens::light().success;
  tint.setAlphaF(0.10);
  // The colour is written with its alpha: the plain name() leaves it out, and the panel would turn
  // solid green instead of a light tint.
  m_serialPanel->setStyleSheet(
      QStringLiteral("QFrame#assignedSerials { background: %1; border-radius: 8px; }").arg(tint.name(QColor::HexArgb)));
  auto* serialCol = new QVBoxLayout(m_serialPanel);
  serialCol->setContentsMargins(10, 8, 10, 8);
  serialCol->addWidget(PanelParts::label(
      QStringLiteral("Assigned Serial Numbers:"),
      AppTextStyles::bodySmall(isDark).withWeight(700).withColor(Tokens::light().success), m_serialPanel));
  m_serialsText = PanelParts::label(QString(), AppTextStyles::bodySmall(isDark), m_serialPanel, Qt::AlignLeft, true);
  serialCol->addWidget(m_serialsText);
  col->addWidget(m_serialPanel);
  m_serialButton = new QPushButton(this);
  m_serialButton->setIcon(LineIcons::icon(LineIcon::qrScanner, Tokens::light().brand, 16));
  m_serialButton->setCursor(Qt::PointingHandCursor);
  m_serialButton->setMinimumHeight(38);
  col->addWidget(m_serialButton);

  // The handlers keep their own copies because the constructor's argument is only a reference.
  // Each callback is tested before use, since calling an empty std::function throws.
  const LineItemsCallbacks cb = callbacks;
  connect(m_edit, &QPushButton::clicked, this, [this, cb] {
    if (cb.onEdit) cb.onEdit(m_index);
  });
  connect(m_remove, &QPushButton::clicked, this, [this, cb] {
    if (cb.onRemove) cb.onRemove(m_index);
  });
  // The quantity is read at the time of the click, so it is the one from the last setLine(). Steps
  // are whole and keep a fraction: 2.5 becomes 1.5. The text on the card does not move until the
  // line is set again.
  connect(m_minus, &QPushButton::clicked, this, [this, cb] {
    if (cb.onQuantity) cb.onQuantity(m_index, m_quantity - 1);
  });
  connect(m_plus, &QPushButton::clicked, this, [this, cb] {
    if (cb.onQuantity) cb.onQuantity(m_index, m_quantity + 1);
  });
  connect(m_qty, &QPushButton::clicked, this, [this, cb] {
    // The index is copied now because the callback runs only after the dialog has closed. The
    // function holds no pointer to the card; askQuantity() watches the card separately.
    const int index = m_index;
    std::function<void(double)> apply = [cb, index](double q) {
      if (cb.onQuantity) cb.onQuantity(index, q);
    };
    // The click handler returns at once and the coroutine goes on by itself while the dialog is
    // open.
    runDetached(askQuantity(QPointer<QWidget>(this), m_quantity, std::move(apply)), "LineItemCard.qty");
  });
  connect(m_serialButton, &QPushButton::clicked, this, [this, cb] {
    if (cb.onAssignSerials) cb.onAssignSerials(m_index);
  });
  // toggled is also emitted when setLine() sets the switch. Without the flag, filling a card would
  // be reported as a change made by the user.
  connect(sw, &QAbstractButton::toggled, this, [this, cb](bool on) {
    if (!m_filling && cb.onServiceCharge) cb.onServiceCharge(m_index, on);
  });
}

// Refills the whole card from the item and the catalogue entry, and can be called any number of
// times. The filling flag is raised at the start and lowered on the last line, so an early return
// added in between would leave the service charge switch unable to report anything.
void LineItemCard::setLine(const DocumentItemModel& item, const std::optional<LineCatalogueInfo>& product,
                           bool serviceChargeModuleOn) {
  m_filling = true;
  m_quantity = item.quantity;
  const auto money = [this](double v) { return CurrencyNumExt::toCurrencyDisplay(v, m_symbol); };
  m_title->setText(item.title);
  const QString description = item.description.value_or(QString());
  m_description->setText(description);
  PanelParts::showWhen(m_description, !description.isEmpty());
  // Only the test uses the trimmed text, so a warranty of mere spaces hides the row; what is shown
  // keeps the original text.
  const QString warranty = item.warrantyDuration.trimmed();
  m_warranty->setText(QStringLiteral("Warranty: ") + item.warrantyDuration);
  PanelParts::showWhen(m_warranty, !warranty.isEmpty());
  m_qty->setText(DocumentFormText::quantityOnCard(item.quantity));
  m_unitPrice->setText(money(item.unitPrice));
  // The subtotal is the price before the discount. The discount row and the total below are both
  // derived from totalPrice().
  const double gross = item.quantity * item.unitPrice;
  m_subtotal->setText(money(gross));
  const bool discounted = item.discount > 0;
  PanelParts::showWhen(m_discountRow, discounted);
  if (discounted) {
    // Any type other than "fixed" is labelled as a percentage: a discount of 10 reads "Discount
    // (10.0%)".
    m_discountLabel->setText(item.discountType == QLatin1String("fixed")
                                 ? QStringLiteral("Discount (Fixed)")
                                 : QStringLiteral("Discount (") + QString::number(item.discount, 'f', 1) +
                                       QStringLiteral("%)"));
    // The amount taken off is the difference between the two sums, so subtotal, discount and total
    // agree on the card. With 3 at 100 the subtotal is 300, and if totalPrice() gives 270 the row
    // shows 30 with a minus sign.
    m_discountAmount->setText(QStringLiteral("-") + money(gross - item.totalPrice()));
  }
  m_total->setText(money(item.totalPrice()));

  PanelParts::showWhen(m_chargeRow, serviceChargeModuleOn);
  if (serviceChargeModuleOn) {
    // The product's charge takes precedence over the line's own, but only when the catalogue entry
    // was found and has one.
    const bool productDefault = product && product->hasServiceCharge;
    // The rate the totals charge: a rate of 0 shows as 0, never as a rate that
    // adds nothing.
    const double rate = productDefault ? product->serviceChargePercentage : item.serviceChargePercentage;
    // Ends with the bracket that the captions below open: a rate of 10 gives "Applied (10.0%)".
    const QString rateText = QString::number(rate, 'f', 1) + QStringLiteral("%)");
    // The product decides only the rate and the wording. Whether a charge applies at all is up to
    // the line, so a line that is switched off reads "Not applied" even when its product has a
    // default.
    if (item.applyServiceCharge && productDefault) {
      m_chargeCaption->setText(QStringLiteral("Product Default (") + rateText);
      m_chargeCaption->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(Tokens::light().brand.name()));
    } else if (item.applyServiceCharge) {
      m_chargeCaption->setText(QStringLiteral("Applied (") + rateText);
      m_chargeCaption->setStyleSheet(
          QStringLiteral("color: %1; font-weight: 700;").arg(PanelParts::strongText(m_dark).name()));
    } else {
      m_chargeCaption->setText(QStringLiteral("Not applied"));
      m_chargeCaption->setStyleSheet(QStringLiteral("color: %1;").arg(PanelParts::mutedText(m_dark).name()));
    }
    // Emits toggled when the state differs from the previous line's, which is why this has to
    // happen while m_filling is set.
    m_chargeSwitch->setChecked(item.applyServiceCharge);
  }

  // The catalogue's tracking method wins; the one stored on the line serves when the product is
  // unknown or names none.
  const QString tracking =
      product && !product->trackingMethod.isEmpty() ? product->trackingMethod : item.trackingMethod;
  const bool serialised = m_serialsShown && tracking == QLatin1String("SERIALIZED");
  PanelParts::showWhen(m_serialButton, serialised);
  // The button shows for every serialised line, the panel only once at least one entry is
  // assigned.
  PanelParts::showWhen(m_serialPanel, serialised && !item.serialNumbers.isEmpty());
  if (serialised) {
    QStringList entries;
    // The serials of one entry are joined by a slash and the entries by commas: an entry with A1
    // and B1 followed by one with A2 reads "A1 / B1, A2".
    for (const GrnSerialEntry& e : item.serialNumbers) entries << e.serials.join(QStringLiteral(" / "));
    m_serialsText->setText(entries.join(QStringLiteral(", ")));
    // Only whole units need a serial entry, so a quantity of 2.7 asks for 2. The count beside it
    // is of entries, not of single serials, so an entry with two serials counts once.
    const int required = static_cast<int>(std::trunc(item.quantity));
    const auto assigned = static_cast<int>(item.serialNumbers.size());
    // Green needs an exact match: 2/2 is green, while 1/2 and 3/2 both keep the brand colour.
    const QColor color = assigned == required ? Tokens::light().success : Tokens::light().brand;
    m_serialButton->setText(QStringLiteral("Tap to assign serial numbers (") + QString::number(assigned) +
                            QLatin1Char('/') + QString::number(required) + QLatin1Char(')'));
    m_serialButton->setIcon(LineIcons::icon(LineIcon::qrScanner, color, 16));
    m_serialButton->setStyleSheet(QStringLiteral("QPushButton { border: 1.5px solid %1; color: %1; border-radius: 10px;"
                                                 " background: transparent; font-weight: 700; padding: 6px 10px; }"
                                                 "QPushButton:focus { border-width: 2.5px; }")
                                      .arg(color.name()));
    // Keeps the chosen colour readable as a property, so that nobody has to search the style sheet
    // text for it.
    m_serialButton->setProperty("statusColor", color.name());
  }
  m_filling = false;
}
