/*
 * Collects a name, a phone number or both, and saves them as a new customer through
 * QuickAddCustomerFlow. The Save button and Enter in either field start the same handleSave()
 * coroutine, which checks the input, locks the buttons, waits for the flow and then closes the
 * dialog or leaves it open according to the outcome. `m_saving` lets one save run at a time. The
 * dialog can be destroyed during the wait, so handleSave() checks that it still exists before it
 * touches any member again.
 */
#include "features/pos/presentation/widgets/customer/quick_add_customer_dialog.h"

#include "features/pos/presentation/providers/quick_add_customer_flow.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/utils/app_toast.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

QCoro::Task<> QuickAddCustomerDialog::show(QWidget* context, ProviderContainer& container, QString initialQuery) {
  auto* dialog = new QuickAddCustomerDialog(container, initialQuery, PanelParts::isDark(context));
  OverlayOptions options;
  options.title = QStringLiteral("Quick Add Customer");
  // A click beside the dialog does not close it, so a half-typed customer is not lost to a stray
  // click.
  options.barrierDismissible = false;
  QCoro::Task<std::optional<bool>> open = OverlayHost::showDialog<bool>(context, dialog, std::move(options));
  co_await std::move(open);
}

QuickAddCustomerDialog::QuickAddCustomerDialog(ProviderContainer& container, const QString& initialQuery, bool isDark,
                                               QWidget* parent)
    : SurfacePanel(PanelParts::surface(isDark), 16, false, parent), m_container(container) {
  setObjectName(QStringLiteral("quickAddCustomerDialog"));
  setMaximumWidth(480);
  setMinimumWidth(380);
  const bool dark = isDark;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(22, 20, 22, 18);
  column->setSpacing(12);

  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(10);
  titleRow->addWidget(new IconView(LineIcon::person, PanelParts::strongText(dark), 22));
  auto* title = new QLabel(QStringLiteral("Quick Add Customer"));
  QFont titleFont = title->font();
  titleFont.setPixelSize(18);
  titleFont.setBold(true);
  title->setFont(titleFont);
  title->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(PanelParts::strongText(dark).name()));
  titleRow->addWidget(title, 1);
  column->addLayout(titleRow);
  auto* line = new QLabel(QStringLiteral("Enter customer name or phone number below:"));
  line->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(PanelParts::mutedText(dark).name()));
  line->setWordWrap(true);
  column->addWidget(line);

  // The one search text is sorted into a name part and a phone part, which fill the two fields
  // below.
  const quick_add::Prefill prefill = quick_add::Prefill::of(initialQuery);
  CustomTextFieldOptions nameOptions;
  nameOptions.label = QStringLiteral("Customer Name");
  nameOptions.hintText = QStringLiteral("e.g. Nimal Perera");
  nameOptions.initialText = prefill.name;
  nameOptions.isDark = dark;
  nameOptions.prefixIcon = new IconView(LineIcon::person, PanelParts::mutedText(dark), 18);
  m_name = new CustomTextField(std::move(nameOptions));
  column->addWidget(m_name);
  CustomTextFieldOptions phoneOptions;
  phoneOptions.label = QStringLiteral("Phone Number");
  phoneOptions.hintText = QStringLiteral("e.g. 077 123 4567");
  phoneOptions.initialText = prefill.phone;
  phoneOptions.isDark = dark;
  phoneOptions.keyboardType = KeyboardKind::phone;
  m_phone = new CustomTextField(std::move(phoneOptions));
  column->addWidget(m_phone);
  // Both fields share the dialog's filter, so Enter saves from either one.
  for (QLineEdit* edit : {m_name->lineEdit(), m_phone->lineEdit()}) edit->installEventFilter(this);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  m_cancel = PanelParts::textButton(QStringLiteral("Cancel"), PanelParts::mutedText(dark), this);
  m_cancel->setObjectName(QStringLiteral("quickAddCancel"));
  connect(m_cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  buttons->addWidget(m_cancel);
  m_save = PanelParts::filledButton(QStringLiteral("Save & Select"), Tokens::light().brand, this);
  m_save->setObjectName(QStringLiteral("quickAddSave"));
  m_save->setIcon(LineIcons::icon(LineIcon::check, ThemeColors::kOnAccent, 16));
  connect(m_save, &QPushButton::clicked, this, [this] { runDetachedSave(); });
  buttons->addWidget(m_save);
  column->addLayout(buttons);
  PanelParts::setTabChain({m_name->lineEdit(), m_phone->lineEdit(), m_cancel, m_save});
  // The focus starts in the field that was prefilled with a phone; when the phone part is empty it
  // starts in the name field.
  setFocusProxy(prefill.phone.isEmpty() ? m_name->lineEdit() : m_phone->lineEdit());
}

// A click handler and an event filter cannot await, so the save runs as a detached task, named for
// the place it was started from.
void QuickAddCustomerDialog::runDetachedSave() { runDetached(handleSave(), "pos.quickAdd.save"); }

QLineEdit* QuickAddCustomerDialog::nameField() const { return m_name->lineEdit(); }
QLineEdit* QuickAddCustomerDialog::phoneField() const { return m_phone->lineEdit(); }

bool QuickAddCustomerDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // During a save, Enter is not taken here but passed on to the base class, so it starts no
    // second save.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !m_saving) {
      runDetachedSave();
      return true;
    }
  }
  return SurfacePanel::eventFilter(watched, event);
}

// The flag and the buttons change together: disabled buttons stop clicks, but Enter in a field
// does not go through them and is held back by the flag alone. The fields themselves stay
// editable.
void QuickAddCustomerDialog::setSaving(bool saving) {
  m_saving = saving;
  m_save->setEnabled(!saving);
  m_cancel->setEnabled(!saving);
  m_save->setText(PanelParts::shownText(saving ? QStringLiteral("Saving...") : QStringLiteral("Save & Select")));
  m_save->setIcon(saving ? QIcon() : LineIcons::icon(LineIcon::check, ThemeColors::kOnAccent, 16));
}

QCoro::Task<> QuickAddCustomerDialog::handleSave() {
  if (m_saving) co_return;
  // The guarded pointer turns null if the dialog is destroyed while the save is waiting; `this`
  // would simply dangle.
  QPointer<QuickAddCustomerDialog> self(this);
  // The flow can ask through this callback whether the dialog is still there. A hidden dialog
  // counts as gone even if the object still exists. The flow lives in the coroutine's frame, so it
  // lasts through the wait.
  QuickAddCustomerFlow flow(m_container, [self] { return !self.isNull() && self->isVisible(); });
  // The texts are copied before the wait, so later typing does not change what is saved.
  const QString name = m_name->text();
  const QString phone = m_phone->text();
  // Trimming serves this check alone; the flow receives the texts as typed. A name of two spaces
  // with the phone 077 passes. The return comes before setSaving(true), so the dialog stays ready
  // for input.
  if (name.trimmed().isEmpty() && phone.trimmed().isEmpty()) {
    AppToast::showError(QStringLiteral("Please enter at least Customer Name or Phone Number."));
    co_return;
  }
  setSaving(true);
  QCoro::Task<QuickAddOutcome> saving = flow.save(name, phone);
  const QuickAddOutcome outcome = co_await std::move(saving);
  // Nothing between the wait and this line may use a member. If the dialog has gone, the coroutine
  // ends without a toast.
  if (!self) co_return;
  // Unlocked before the outcome is handled, because several outcomes keep the dialog open and the
  // user needs the buttons for another try.
  setSaving(false);
  switch (outcome.kind) {
    case QuickAddOutcome::Kind::savedOnline:
      // The customer is saved online even when the local copy failed, so the dialog closes either
      // way and only the kind of toast differs.
      if (outcome.localCopyFailed) {
        AppToast::showWarning(outcome.message);
      } else {
        AppToast::show(outcome.message);
      }
      OverlayHost::pop(this, true);
      break;
    case QuickAddOutcome::Kind::savedLocally:
      AppToast::show(outcome.message);
      OverlayHost::pop(this, true);
      break;
    // These outcomes show the message and keep the dialog open with its fields untouched, so the
    // input can be corrected and saved again.
    case QuickAddOutcome::Kind::missingInput:
    case QuickAddOutcome::Kind::refused:
    case QuickAddOutcome::Kind::failed:
      AppToast::showError(outcome.message);
      break;
    // No toast and no pop: the dialog, if it still exists, stays as it is.
    case QuickAddOutcome::Kind::abandoned:
      break;
  }
}
