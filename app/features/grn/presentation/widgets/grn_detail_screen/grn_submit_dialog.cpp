/*
 * Asks for the payment source, payout and notes of a note about to be submitted, and answers them
 * as one submission. The chosen source is the state the rest follows: chooseSource stores it, and
 * refresh then shows or hides the fields that go with it. Confirming runs submission, which judges
 * the payout against that source and the note's total; a good result is popped and comes out of
 * the co_await in show, while a bad one leaves the dialog open with its message.
 */
#include "features/grn/presentation/widgets/grn_detail_screen/grn_submit_dialog.h"

#include "features/grn/presentation/widgets/grn_detail_screen/grn_bank_account_field.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/fitting_scroll.h"
#include "core/widgets/overlay_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <variant>

namespace R = GrnDetailRules;

QString GrnSubmitDialog::titleFor(bool finalizeDirectly) {
  // Used for both the visible heading and the overlay's title, so the two cannot differ.
  return finalizeDirectly ? QStringLiteral("Submit & Finalize GRN") : QStringLiteral("Submit GRN for Approval");
}

GrnSubmitDialog::GrnSubmitDialog(ProviderContainer& container, const GrnModel& grn, const QString& symbol,
                                 bool finalizeDirectly, bool isDark)
    : SurfacePanel(PanelParts::surface(isDark), Radius::large, false),
      m_total(grn.totalAmount),
      m_source(R::preselectedSource(grn.paymentMethod, grn.cashSource)) {
  setObjectName(QStringLiteral("grnSubmitDialog"));
  setMaximumWidth(480);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(Spacing::xl, 22, Spacing::xl, 18);
  outer->setSpacing(Spacing::md);
  outer->addWidget(PanelParts::label(titleFor(finalizeDirectly), AppTextStyles::h3(isDark), this));

  auto* scroll = new FittingScroll(this);
  // Made without a parent; setContent below hands it to the scroll area once it is filled.
  auto* body = new QWidget;
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(Spacing::md);
  col->addWidget(PanelParts::label(QStringLiteral("Select how this GRN was / will be paid:"),
                                   AppTextStyles::bodyMedium(isDark, true), body, Qt::AlignLeft, true));
  CustomDropdownField<QString>::Options sources;
  sources.label = QStringLiteral("Payment Source");
  // Relies on m_source being set in the initialiser list, so the dropdown opens on the source
  // preselected from the note.
  sources.value = QString::fromLatin1(R::sourceRow(m_source).value);
  for (const R::SourceRow& row : R::paymentSources()) {
    sources.items.push_back({QString::fromLatin1(row.value), QString::fromLatin1(row.label)});
  }
  sources.isDark = isDark;
  // Turns the dropdown's text value back into a source through the same table that filled it; a
  // value not in the table changes nothing.
  sources.onChanged = [this](const QString& value) {
    for (const R::SourceRow& row : R::paymentSources()) {
      if (value == QLatin1String(row.value)) chooseSource(row.source);
    }
  };
  m_sourceField = new CustomDropdownField<QString>(std::move(sources), body);
  m_sourceField->setObjectName(QStringLiteral("grnPaymentSource"));
  col->addWidget(m_sourceField);

  CustomTextFieldOptions amount;
  amount.label = QStringLiteral("Payout Amount (") + symbol + QLatin1Char(')');
  // Proposes paying the note in full, with two decimals and a point whatever the locale: 1250.5
  // becomes "1250.50".
  amount.initialText = QString::number(grn.totalAmount, 'f', 2);
  amount.keyboardType = KeyboardKind::decimal;
  amount.isDark = isDark;
  // Reads the source and total when it runs, not when it is made, so one validator serves every
  // source the user switches to. A number from payoutOf means no error.
  amount.validator = [this](const QString& text) -> std::optional<QString> {
    const std::variant<double, QString> payout = R::payoutOf(m_source, text, m_total);
    if (const QString* error = std::get_if<QString>(&payout)) return *error;
    return std::nullopt;
  };
  m_amount = new CustomTextField(std::move(amount), body);
  m_amount->setObjectName(QStringLiteral("grnPayoutAmount"));
  m_amount->setKeepsErrorRoom(true);
  col->addWidget(m_amount);
  m_hint = PanelParts::label(QString(), AppTextStyles::bodySmall(isDark, true), body, Qt::AlignLeft, true);
  m_hint->setObjectName(QStringLiteral("grnPayoutHint"));
  col->addWidget(m_hint);
  m_bank = new GrnBankAccountField(container, grn.bankAccountId, isDark, body);
  col->addWidget(m_bank);
  CustomTextFieldOptions notes;
  notes.label = QStringLiteral("Submission Notes (Optional)");
  notes.isDark = isDark;
  m_notes = new CustomTextField(std::move(notes), body);
  m_notes->setObjectName(QStringLiteral("grnSubmissionNotes"));
  col->addWidget(m_notes);
  col->addStretch(1);
  scroll->setContent(body);
  outer->addWidget(scroll, 1);

  // The buttons stand outside the scroll area, so they stay in reach when the fields need
  // scrolling.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  m_cancel = PanelParts::textButton(QStringLiteral("Cancel"), PanelParts::mutedText(isDark), this);
  const QColor confirmColor = finalizeDirectly ? Tokens::light().success : Tokens::light().brand;
  m_submit = PanelParts::filledButton(finalizeDirectly ? QStringLiteral("Submit & Finalize") : QStringLiteral("Submit"),
                                      confirmColor, this);
  m_submit->setObjectName(QStringLiteral("grnSubmitConfirm"));
  buttons->addWidget(m_cancel);
  buttons->addWidget(m_submit);
  outer->addLayout(buttons);
  connect(m_cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  connect(m_submit, &QPushButton::clicked, this, [this] { confirm(); });
  // Comes last because it touches the amount, hint and bank fields, which must all exist by then.
  refresh();
}

void GrnSubmitDialog::chooseSource(R::PaymentSource source) {
  m_source = source;
  // The choice may come from code as well as from the dropdown, so the field is brought in line
  // with it.
  m_sourceField->setValue(QString::fromLatin1(R::sourceRow(source).value));
  refresh();
}

void GrnSubmitDialog::refresh() {
  const R::SourceRow& row = R::sourceRow(m_source);
  const bool credit = m_source == R::PaymentSource::credit;
  // The amount's text stays while credit hides it.
  m_amount->setVisible(!credit);
  m_hint->setText(QString::fromLatin1(row.hint));
  m_hint->setVisible(!credit);
  m_bank->setWanted(row.sendsBankAccount);
  // A message already shown is judged again under the new source. Without one nothing is checked,
  // so switching sources does not raise an error by itself.
  if (!credit && m_amount->errorText()) m_amount->validate();
}

std::optional<GrnSubmission> GrnSubmitDialog::submission() {
  // Judges the payout with the same rule as the field's validator, but keeps the number;
  // validate() is called only to show the message.
  const std::variant<double, QString> payout = R::payoutOf(m_source, m_amount->text(), m_total);
  if (std::holds_alternative<QString>(payout)) {
    m_amount->validate();
    return std::nullopt;
  }
  GrnSubmission s;
  // The message case has returned above, so the variant holds a number here. The chosen account is
  // passed for every source, together with the source itself.
  s.settlement = R::settlementFor(m_source, m_bank->chosen(), std::get<double>(payout));
  s.notes = m_notes->text().trimmed();
  return s;
}

void GrnSubmitDialog::confirm() {
  // Without a submission nothing is popped, and the user can correct the amount.
  if (std::optional<GrnSubmission> s = submission()) OverlayHost::pop(this, std::move(*s));
}

QCoro::Task<std::optional<GrnSubmission>> GrnSubmitDialog::show(QWidget* context, ProviderContainer& container,
                                                                GrnModel grn, QString symbol, bool finalizeDirectly) {
  OverlayOptions options;
  options.title = titleFor(finalizeDirectly);
  auto* dialog = new GrnSubmitDialog(container, grn, symbol, finalizeDirectly, PanelParts::isDark(context));
  // Waits until the dialog closes. The type named here is the one confirm() pops; a dismissal
  // through Cancel gives an empty result.
  std::optional<GrnSubmission> result = co_await OverlayHost::showDialog<GrnSubmission>(context, dialog, options);
  co_return result;
}
