/*
 * Keeps two text fields in step with one row's quantity and price. Typing goes through
 * quantityTyped() and priceTyped(), and leaving a field goes through the event filter to
 * quantityLeft() and priceLeft(). None of these change m_quantity or m_price: they report to the
 * owner, who brings the accepted values back through setValues(). Every comparison is therefore
 * made against the last values the owner gave.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/part_row_editor.h"

#include "features/repairs/presentation/utils/part_row_editing.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/field_box.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

PartRowEditor::PartRowEditor(int quantity, double unitPrice, const QString& currencySymbol, const QString& partName,
                             bool isDark, OnQuantity onQuantity, OnPrice onPrice, QWidget* owner)
    : QObject(owner),
      m_quantity(quantity),
      m_price(unitPrice),
      m_onQuantity(std::move(onQuantity)),
      m_onPrice(std::move(onPrice)) {
  CustomTextFieldOptions qty;
  qty.initialText = PartRowEditing::quantityText(quantity);
  qty.keyboardType = KeyboardKind::number;
  qty.isDark = isDark;
  qty.onChanged = [this](const QString& t) { quantityTyped(t); };
  m_qtyField = new CustomTextField(qty, owner);
  m_qtyField->lineEdit()->setAlignment(Qt::AlignCenter);
  m_qtyField->lineEdit()->setAccessibleName(QStringLiteral("Quantity of ") + partName);
  // The filter tells this object when the field loses the focus; eventFilter() handles the rest.
  m_qtyField->lineEdit()->installEventFilter(this);

  CustomTextFieldOptions price;
  price.initialText = PartRowEditing::priceText(unitPrice);
  price.keyboardType = KeyboardKind::decimal;
  price.isDark = isDark;
  auto* prefix = new QLabel(currencySymbol + QLatin1Char(' '));
  AppTextStyles::bodySmall(isDark, true).applyTo(prefix);
  price.prefixIcon = prefix;
  price.onChanged = [this](const QString& t) { priceTyped(t); };
  m_priceField = new CustomTextField(price, owner);
  m_priceField->lineEdit()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_priceField->lineEdit()->setAccessibleName(QStringLiteral("Unit price of ") + partName);
  m_priceField->lineEdit()->installEventFilter(this);
}

QLineEdit* PartRowEditor::quantityEdit() const { return m_qtyField->lineEdit(); }
QLineEdit* PartRowEditor::priceEdit() const { return m_priceField->lineEdit(); }

void PartRowEditor::setCallbacks(OnQuantity onQuantity, OnPrice onPrice) {
  m_onQuantity = std::move(onQuantity);
  m_onPrice = std::move(onPrice);
}

PartRowEditor* PartRowEditor::reportingPart(const RepairUsedItemModel& part, const QString& currencySymbol,
                                            const QString& partName, bool isDark,
                                            std::function<RepairUsedItemModel()> current,
                                            std::function<void(const RepairUsedItemModel&)> report, QWidget* owner) {
  // Each callback asks current() for the part at the moment of the edit instead of using the one
  // passed in here. If the quantity has since gone from 2 to 3 and current() returns that, a price
  // edit reports a copy with quantity 3, not 2.
  auto* editor = new PartRowEditor(
      part.quantity, part.unitPrice, currencySymbol, partName, isDark,
      [current, report](int q) {
        RepairUsedItemModel::Changes c;
        c.quantity = q;
        if (report) report(current().copyWith(c));
      },
      [current, report](double p) {
        RepairUsedItemModel::Changes c;
        c.unitPrice = p;
        if (report) report(current().copyWith(c));
      },
      owner);
  editor->quantityField()->setFixedWidth(76);
  editor->priceField()->setFixedWidth(120);
  return editor;
}

void PartRowEditor::setValues(int quantity, double unitPrice) {
  if (quantity != m_quantity) {
    // The value is stored before the text is set. Should setText() run the change callback,
    // quantityTyped() finds no difference and reports nothing. With the focus in the field, the
    // value is still stored and only the text is left alone.
    m_quantity = quantity;
    if (!quantityEdit()->hasFocus()) quantityEdit()->setText(PartRowEditing::quantityText(quantity));
  }
  if (unitPrice != m_price) {
    m_price = unitPrice;
    if (!priceEdit()->hasFocus()) priceEdit()->setText(PartRowEditing::priceText(unitPrice));
  }
}

void PartRowEditor::quantityTyped(const QString& text) {
  const std::optional<int> q = PartRowEditing::readQuantity(text);
  // Each accepted keystroke is reported. In a row of quantity 2, replacing the text with "12" key
  // by key reports 1 and then 12, so the owner must cope with values in between. A text that
  // cannot be read reports nothing and stays as typed until the field is left.
  if (q && *q != m_quantity && m_onQuantity) m_onQuantity(*q);
}

void PartRowEditor::priceTyped(const QString& text) {
  const std::optional<double> p = PartRowEditing::readPrice(text);
  if (p && *p != m_price && m_onPrice) m_onPrice(*p);
}

void PartRowEditor::quantityLeft() {
  const std::optional<int> q = PartRowEditing::readQuantity(quantityEdit()->text());
  if (!q) {
    quantityEdit()->setText(PartRowEditing::quantityText(m_quantity));
  } else if (*q != m_quantity && m_onQuantity) {
    m_onQuantity(*q);
  }
}

void PartRowEditor::priceLeft() {
  const std::optional<double> p = PartRowEditing::readPrice(priceEdit()->text());
  if (!p) {
    priceEdit()->setText(PartRowEditing::restoredPriceText(m_price));
  } else if (*p != m_price && m_onPrice) {
    m_onPrice(*p);
  }
}

bool PartRowEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    if (watched == quantityEdit()) quantityLeft();
    if (watched == priceEdit()) priceLeft();
  }
  // The base class returns false here, so the line edit still handles its own focus loss.
  return QObject::eventFilter(watched, event);
}
