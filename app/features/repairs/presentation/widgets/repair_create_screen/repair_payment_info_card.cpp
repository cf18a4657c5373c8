/*
 * Lets the user edit an intake's down payment while the owner keeps the values. Edits go out
 * through m_ops; the owner answers with setInputs(), and render() puts the new values into the
 * widgets. Doing so can set off the same change callbacks, so render() raises m_filling and they
 * stay silent meanwhile. The total and the visibility of the collection row and payment method
 * follow m_in, not what the widgets hold, so they change only when the owner calls setInputs().
 */
#include "features/repairs/presentation/widgets/repair_create_screen/repair_payment_info_card.h"

#include "features/repairs/presentation/utils/repair_intake_totals.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/card.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace repairs {

PaymentInfoCard::PaymentInfoCard(const PaymentInfoInputs& inputs, bool isDark, PaymentInfoOperations operations,
                                 QWidget* parent)
    : QFrame(parent), m_in(inputs), m_dark(isDark), m_ops(std::move(operations)) {
  setObjectName(QStringLiteral("repairPaymentInfoCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new Card(isDark, QStringLiteral("repairPaymentInfo"), this);
  outer->addWidget(card);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(16, 14, 16, 14);
  col->setSpacing(12);

  CustomTextFieldOptions inspection;
  inspection.label = QStringLiteral("Inspection Charge (") + inputs.currencySymbol + QStringLiteral(")");
  inspection.initialText = inputs.inspectionChargeText;
  inspection.keyboardType = KeyboardKind::decimal;
  inspection.isDark = isDark;
  inspection.onChanged = [this](const QString& t) {
    // m_filling separates the user's typing from text set by render(); without it, setInputs()
    // could report its own values back to the owner and go round in a loop.
    if (!m_filling && m_ops.onInspectionChargeText) m_ops.onInspectionChargeText(t);
  };
  m_inspection = new CustomTextField(inspection, card);
  col->addWidget(m_inspection);

  m_collectionRow = new QWidget(card);
  auto* row = new QHBoxLayout(m_collectionRow);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  m_collectionText = PanelParts::label(QString(), AppTextStyles::bodySmall(isDark).withWeight(600), m_collectionRow);
  row->addWidget(m_collectionText, 1);
  m_switch = new AppSwitch(m_collectionRow);
  m_switch->setCheckable(true);
  m_switch->setAccessibleName(QStringLiteral("Inspection charge collected at intake"));
  // toggled also fires when the code calls setChecked(), so the switch needs the same guard as the
  // fields.
  connect(m_switch, &QAbstractButton::toggled, this, [this](bool on) {
    if (!m_filling && m_ops.onInspectionChargePaid) m_ops.onInspectionChargePaid(on);
  });
  row->addWidget(m_switch);
  col->addWidget(m_collectionRow);

  CustomTextFieldOptions advance;
  advance.label = QStringLiteral("Advance Payment (") + inputs.currencySymbol + QStringLiteral(")");
  advance.initialText = inputs.advancePaymentText;
  advance.keyboardType = KeyboardKind::decimal;
  advance.isDark = isDark;
  advance.onChanged = [this](const QString& t) {
    if (!m_filling && m_ops.onAdvancePaymentText) m_ops.onAdvancePaymentText(t);
  };
  m_advance = new CustomTextField(advance, card);
  col->addWidget(m_advance);

  auto* totalRow = new QHBoxLayout;
  totalRow->addWidget(PanelParts::label(QStringLiteral("Total Down Payment:"),
                                        AppTextStyles::bodyMedium(isDark).withWeight(600), card));
  totalRow->addStretch();
  m_total = PanelParts::label(QString(), AppTextStyles::bodyLarge(isDark).withWeight(700), card);
  totalRow->addWidget(m_total);
  col->addLayout(totalRow);

  CustomDropdownField<QString>::Options method;
  method.label = QStringLiteral("Payment Method");
  for (const QString& m : RepairIntake::paymentMethods()) method.items.push_back({m, m});
  method.value = RepairIntake::shownPaymentMethod(inputs.paymentMethod);
  method.isDark = isDark;
  method.onChanged = [this](const QString& m) {
    if (!m_filling && m_ops.onPaymentMethod) m_ops.onPaymentMethod(m);
  };
  m_method = new CustomDropdownField<QString>(method, card);
  col->addWidget(m_method);
  // The total and the collection text were created empty; this first pass fills them and sets the
  // switch and the visibility of the optional parts.
  render();
}

// Replaces all the inputs, not just those that changed. A flag left at its default counts too:
// inspectionChargePaid starts as true and shows the charge as collected.
void PaymentInfoCard::setInputs(const PaymentInfoInputs& inputs) {
  m_in = inputs;
  render();
}

void PaymentInfoCard::render() {
  m_filling = true;
  // Text that is already there is not set again. The owner usually hands back what was just typed,
  // and resetting it could move the cursor away from where the user is editing.
  if (m_inspection->text() != m_in.inspectionChargeText) m_inspection->setText(m_in.inspectionChargeText);
  if (m_advance->text() != m_in.advancePaymentText) m_advance->setText(m_in.advancePaymentText);
  const bool charged = RepairIntake::readAmount(m_in.inspectionChargeText) > 0;
  PanelParts::showWhen(m_collectionRow, charged);
  if (m_switch->isChecked() != m_in.inspectionChargePaid) m_switch->setChecked(m_in.inspectionChargePaid);
  namespace P = ThemeColors::Palette;
  const QColor color =
      m_in.inspectionChargePaid ? ThemeColors::successText(m_dark) : (m_dark ? P::kOrange300 : P::kOrange700);
  m_collectionText->setText(m_in.inspectionChargePaid ? QStringLiteral("Collected at Intake (Paid)")
                                                      : QStringLiteral("Due on Handover (Pay Later)"));
  AppTextStyles::bodySmall(m_dark).withWeight(600).withColor(color).applyTo(m_collectionText);
  // The icon's mark and colour are given when it is made, so a change of state needs a new one. On
  // the first pass the pointer is null and the delete does nothing.
  delete m_collectionIcon;
  m_collectionIcon = new IconView(m_in.inspectionChargePaid ? LineIcon::checkCircle : LineIcon::infoCircle, color, 16,
                                  m_collectionRow);
  // The cast relies on the constructor having given this row a QHBoxLayout; position 0 puts the
  // icon before the text.
  static_cast<QHBoxLayout*>(m_collectionRow->layout())->insertWidget(0, m_collectionIcon);
  // The owner supplies the sum; the two fields are not added up here. A paidAmount of 25 shows as
  // the symbol, a space and "25.00".
  m_total->setText(m_in.currencySymbol + QStringLiteral(" ") + QString::number(m_in.paidAmount, 'f', 2));
  PanelParts::showWhen(m_method, m_in.paidAmount > 0);
  // Set even while the field is hidden, so it is right as soon as a payment makes it appear.
  m_method->setValue(RepairIntake::shownPaymentMethod(m_in.paymentMethod));
  // Must be reached on every path: an early return above would leave the callbacks silent and the
  // user's edits unreported.
  m_filling = false;
}

QString PaymentInfoCard::collectionText() const {
  // isHidden() looks at the row's own setting, so the answer is right even before the card itself
  // is on screen, when isVisible() would be false.
  return m_collectionRow->isHidden() ? QString() : m_collectionText->text();
}

QString PaymentInfoCard::totalDownPaymentText() const { return m_total->text(); }

}  // namespace repairs
