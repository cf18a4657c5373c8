/*
 * Builds the sheet for counting and answering one handover, and sends the answer. Typing in the
 * count field updates m_counted, and render() carries that and m_busy into the variance card, the
 * notes label and the buttons. Both buttons go through answer() to send(), which checks the input,
 * waits for the provider and closes the sheet on success. The sheet may be destroyed during that
 * wait, so send() holds it through a QPointer and looks again before touching it.
 */
#include "features/cash_drawer/presentation/widgets/owner_acknowledge_dialog.h"

#include "features/cash_drawer/presentation/providers/owner_handover_provider.h"
#include "features/cash_drawer/presentation/widgets/cash_account_parts.h"
#include "features/cash_drawer/presentation/widgets/owner_handover_card.h"
#include "features/cash_drawer/presentation/widgets/variance_indicator_widget.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form_validators.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/money_input.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/pill.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The smallest difference that counts as a discrepancy, in units of the currency.
constexpr double kCent = 0.01;

QString notesLabel(bool discrepancy) {
  return QStringLiteral("Owner Notes ") +
         (discrepancy ? QStringLiteral("(Required for discrepancy)") : QStringLiteral("(Optional)"));
}

}  // namespace

// The count starts from m_handover, not from the handover parameter, which has been moved from by
// then. This relies on m_handover being declared before m_counted. The container is kept as a
// reference and has to outlive the sheet.
OwnerAcknowledgeDialog::OwnerAcknowledgeDialog(ProviderContainer& container, QString currencySymbol,
                                               OwnerHandoverModel handover, bool isDark)
    : SurfacePanel(PanelParts::surface(isDark), 24, true),
      m_container(container),
      m_symbol(std::move(currencySymbol)),
      m_handover(std::move(handover)),
      m_dark(isDark),
      m_counted(m_handover.amount) {
  setObjectName(QStringLiteral("ownerAcknowledgeSheet"));
  const ColorTokens& t = Tokens::of(isDark);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 10, 0, 0);
  outer->addWidget(new DragHandle(isDark, this), 0, Qt::AlignHCenter);
  auto* body = new QWidget;
  QScrollArea* scroll = CashAccountParts::scrollArea(body, false, this);
  outer->addWidget(scroll, 1);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(24, 8, 24, 24);
  column->setSpacing(12);

  auto* header = new QHBoxLayout;
  header->setSpacing(12);
  header->addWidget(
      new IconBadge(LineIcon::dollarCircle, t.warning, Tokens::withAlpha(t.warning, 0.14), 40, 22, true, body));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(PanelParts::label(QStringLiteral("Acknowledge Cash Handover"), AppTextStyles::h3(isDark), body));
  titles->addWidget(PanelParts::label(m_handover.handoverNumber, AppTextStyles::bodySmall(isDark, true), body));
  header->addLayout(titles, 1);
  QPushButton* close =
      PanelParts::iconButton(LineIcon::close, QStringLiteral("Close"), PanelParts::strongText(isDark), 32, 16, body);
  connect(close, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  header->addWidget(close, 0, Qt::AlignTop);
  column->addLayout(header);

  // The handover's details, label left and value right.
  auto* details = new SurfacePanel(t.surface, Radius::card, false, body);
  details->setObjectName(QStringLiteral("handoverDetails"));
  auto* grid = new QGridLayout(details);
  grid->setContentsMargins(16, 12, 16, 12);
  grid->setVerticalSpacing(8);
  int row = 0;
  // Label and value share one grid row; row moves on only after the value is placed, so the next
  // call starts on a fresh line.
  const auto detail = [&](const QString& label, QWidget* value) {
    grid->addWidget(PanelParts::label(label, AppTextStyles::bodySmall(isDark, true), details), row, 0);
    grid->addWidget(value, row++, 1, Qt::AlignRight);
  };
  const auto text = [&](const QString& value) {
    return PanelParts::label(value, AppTextStyles::bodyMedium(isDark).withWeight(600), details, Qt::AlignRight);
  };
  detail(QStringLiteral("Branch Location"), text(m_handover.locationName.value_or(QStringLiteral("Main Store"))));
  Pill::Look chipLook;
  chipLook.fontWeight = 700;
  chipLook.fontPixelSize = 11;
  detail(QStringLiteral("Cash Source"),
         new Pill(m_handover.isFromSafe() ? QStringLiteral("Branch SAFE (Path A)")
                                          : QStringLiteral("Till Register (Path B)"),
                  m_handover.isFromSafe() ? t.brand : ThemeColors::Palette::kOrange500, chipLook, details));
  detail(QStringLiteral("Submitted By"), text(m_handover.cashierName.value_or(QStringLiteral("Cashier"))));
  const QString time = OwnerHandoverListModel::timeText(m_handover);
  // A handover without a creation time gives an empty text, and the whole row is dropped rather
  // than showing a label with no value.
  if (!time.isEmpty()) detail(QStringLiteral("Time"), text(time));
  if (m_handover.cashierNotes && !m_handover.cashierNotes->isEmpty()) {
    // The divider and the note each take a row of their own across both columns.
    grid->addWidget(PanelParts::divider(isDark, details), row++, 0, 1, 2);
    QFont italic = AppTextStyles::bodySmall(isDark).font();
    italic.setItalic(true);
    QLabel* note = PanelParts::label(QStringLiteral("Cashier Note: ") + *m_handover.cashierNotes,
                                     AppTextStyles::bodySmall(isDark), details, Qt::AlignLeft, true);
    note->setFont(italic);
    note->setObjectName(QStringLiteral("cashierNote"));
    grid->addWidget(note, row++, 0, 1, 2);
  }
  column->addWidget(details);

  QLabel* declared =
      PanelParts::label(QStringLiteral("Declared Cash: ") + CurrencyUtils::formatCurrency(m_handover.amount, m_symbol),
                        AppTextStyles::bodyLarge(isDark).withWeight(700), body);
  declared->setObjectName(QStringLiteral("declaredCash"));
  column->addWidget(declared);

  CustomTextFieldOptions count;
  count.label = QStringLiteral("Actual Cash Counted (") + m_symbol + QLatin1Char(')');
  // Only the shown text is rounded to two decimals. m_counted keeps the declared amount as it is,
  // so an untouched sheet has a variance of exactly zero.
  count.initialText = QString::number(m_handover.amount, 'f', 2);
  count.keyboardType = KeyboardKind::decimal;
  count.prefixIcon = new IconView(LineIcon::dollarCircle, t.success, 18);
  // The validator gives the message, while onChanged keeps m_counted up to date even when the text
  // is not valid.
  count.validator = [](const QString& value) { return countMessage(value); };
  count.onChanged = [this](const QString& value) { countChanged(value); };
  count.isDark = isDark;
  m_count = new CustomTextField(std::move(count), body);
  m_count->setObjectName(QStringLiteral("countedCash"));
  MoneyInput::apply(m_count->lineEdit());
  column->addWidget(m_count);

  m_variance = new VarianceIndicatorWidget(variance(), m_symbol, isDark, body);
  column->addWidget(m_variance);

  CustomTextFieldOptions notes;
  // Starts as optional because the count equals the declared amount; render() rewrites the label
  // when that changes.
  notes.label = notesLabel(false);
  notes.hintText = QStringLiteral("e.g. Verified physically at counter, minor LKR 50 coin difference");
  notes.maxLines = 2;
  notes.isDark = isDark;
  m_notes = new CustomTextField(std::move(notes), body);
  m_notes->setObjectName(QStringLiteral("ownerNotes"));
  column->addWidget(m_notes);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  AppButtonOptions dispute;
  dispute.label = QStringLiteral("Dispute");
  dispute.icon = LineIcon::shieldSlash;
  dispute.variant = AppButtonVariant::danger;
  dispute.isDark = isDark;
  dispute.fullWidth = true;
  dispute.onPressed = [this] { answer(QStringLiteral("DISPUTED")); };
  m_dispute = new AppButton(std::move(dispute), body);
  m_dispute->setObjectName(QStringLiteral("disputeHandover"));
  AppButtonOptions accept;
  accept.label = QStringLiteral("Acknowledge Receipt");
  accept.icon = LineIcon::sealCheck;
  accept.isDark = isDark;
  accept.fullWidth = true;
  accept.onPressed = [this] { answer(QStringLiteral("ACCEPTED")); };
  m_accept = new AppButton(std::move(accept), body);
  m_accept->setObjectName(QStringLiteral("acceptHandover"));
  buttons->addWidget(m_dispute, 1);
  buttons->addWidget(m_accept, 2);
  column->addLayout(buttons);
  // render() uses the variance card, the notes field and both buttons without checking for null,
  // so it can run only after all of them exist.
  render();
  body->adjustSize();
  // The scroll area asks for the height of its content up to 720 px: a body of 600 px gets 600,
  // one of 900 px gets 720 and scrolls. adjustSize() comes first so that the body is laid out
  // before it is measured.
  scroll->setMinimumHeight(std::min(body->sizeHint().height(), 720));
}

// The small tolerance catches a cent that doubles make slightly too small: 4.01 - 4.00 gives
// 0.00999999999999979, which a plain comparison with 0.01 would miss.
bool OwnerAcknowledgeDialog::hasDiscrepancy() const { return std::abs(variance()) >= kCent - 1e-9; }

std::optional<QString> OwnerAcknowledgeDialog::countMessage(const QString& text) {
  // Blank text is tested first to get its own message. A count of zero is valid, since an owner
  // may find no cash; a negative one is refused.
  if (text.trimmed().isEmpty()) return QStringLiteral("Enter counted cash");
  const std::optional<double> value = FormValidators::readNumber(text);
  if (!value || *value < 0) return QStringLiteral("Invalid cash amount");
  return std::nullopt;
}

void OwnerAcknowledgeDialog::countChanged(const QString& text) {
  // Unreadable or cleared text counts as 0 while typing. With 1500 declared, an emptied field
  // shows a variance of -1500 until a number is typed; send() stops such text through validate().
  const double counted = FormValidators::readNumber(text).value_or(0.0);
  // Text that reads as the same number, such as 1500 and 1500.0, needs no redraw.
  if (counted == m_counted) return;
  m_counted = counted;
  render();
}

// Brings the widgets in line with m_counted and m_busy. Code that changes either of them has to
// call it afterwards.
void OwnerAcknowledgeDialog::render() {
  m_variance->setVariance(variance());
  m_notes->caption()->setText(notesLabel(hasDiscrepancy()));
  // The accessible name is read back from the caption, so a screen reader also learns when the
  // note becomes required.
  m_notes->setAccessibleName(m_notes->caption()->text());
  // An empty function takes the dispute action away while an answer is on its way, and the next
  // render() puts it back. The accept button shows its loading state instead.
  m_dispute->setOnPressed(m_busy ? std::function<void()>() : [this] { answer(QStringLiteral("DISPUTED")); });
  m_accept->setLabel(m_busy ? QStringLiteral("Confirming...") : QStringLiteral("Acknowledge Receipt"));
  m_accept->setLoading(m_busy);
}

void OwnerAcknowledgeDialog::answer(const QString& status) {
  // Returns at once and lets send() run on its own. send() is static and takes a QPointer and its
  // own copy of the status, so it does not depend on the sheet or the caller staying alive.
  runDetached(send(QPointer<OwnerAcknowledgeDialog>(this), status), "[OwnerAcknowledgeDialog] answer");
}

QCoro::Task<> OwnerAcknowledgeDialog::send(QPointer<OwnerAcknowledgeDialog> self, QString status) {
  // A second press during the wait ends here, whichever button it came from.
  if (!self || self->m_busy) co_return;
  // Has to come before the count is used, because unreadable text has been stored as 0 in
  // m_counted and would be sent as such.
  if (!self->m_count->validate()) {
    self->m_count->input()->setFocus(Qt::OtherFocusReason);
    co_return;
  }
  const QString notes = self->m_notes->text().trimmed();
  // Applies to both answers. The notes are trimmed, so spaces alone do not count as an
  // explanation.
  if (self->hasDiscrepancy() && notes.isEmpty()) {
    AppToast::showError(QStringLiteral("Please provide a note explaining the discrepancy."));
    self->m_notes->input()->setFocus(Qt::OtherFocusReason);
    co_return;
  }
  // Set before the co_await: the event loop runs during the wait and can deliver another press.
  self->m_busy = true;
  self->render();
  OwnerHandoverNotifier& holder = self->m_container.read(ownerHandoverProvider);
  // Empty notes are sent as no value rather than as an empty text.
  const std::optional<QString> sentNotes = notes.isEmpty() ? std::nullopt : std::optional<QString>(notes);
  const bool accepted =
      co_await holder.acknowledgeOwnerHandover(self->m_handover.id, self->m_counted, status, sentNotes);
  // If the sheet was destroyed during the wait, its members are gone and no message is shown,
  // though the request has already been made.
  if (!self) co_return;
  // Reset on success and failure alike, so after a failure the buttons work again.
  self->m_busy = false;
  self->render();
  if (!accepted) {
    AppToast::showError(QStringLiteral("Failed to acknowledge handover. Please try again."));
    co_return;
  }
  AppToast::showSuccess(status == QLatin1String("ACCEPTED") ? QStringLiteral("Handover acknowledged successfully")
                                                            : QStringLiteral("Handover marked as DISPUTED"));
  // The result is true for a dispute as well: accepted tells that the request succeeded, not which
  // answer was chosen.
  OverlayHost::pop(self.data(), true);
}

QCoro::Task<std::optional<bool>> OwnerAcknowledgeDialog::show(QWidget* context, ProviderContainer& container,
                                                              QString currencySymbol, OwnerHandoverModel handover) {
  OverlayOptions options;
  options.title = QStringLiteral("Acknowledge Cash Handover");
  options.maxHeightFactor = 1.0;
  // The theme is read from the context once, when the sheet is built.
  auto* sheet = new OwnerAcknowledgeDialog(container, std::move(currencySymbol), std::move(handover),
                                           PanelParts::isDark(context));
  co_return co_await OverlayHost::showBottomSheet<bool>(context, sheet, options);
}

void OwnerAcknowledgeDialog::showEvent(QShowEvent* event) {
  SurfacePanel::showEvent(event);
  QPointer<QWidget> first(m_count->input());
  // The focus is set on the next turn of the event loop, after the showing is done. With this as
  // context the timer is dropped if the sheet is destroyed, and the QPointer covers the field
  // itself.
  QTimer::singleShot(0, this, [first] {
    if (first) first->setFocus(Qt::OtherFocusReason);
  });
}
