/*
 * Builds a small form for a note's text and sends the changed text to the repository in the
 * background. Saving locks the form, then starts a detached coroutine that owns copies of all it
 * needs, since the dialog may be gone before the answer comes. A failure unlocks the form again; a
 * success dismisses it and passes the returned note to the callback. The saving flag and the
 * enabled state of the controls change together in one place.
 */
#include "features/grn/presentation/widgets/grn_detail_screen/edit_grn_notes_dialog.h"

#include "features/grn/domain/repositories/grn_repository.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/overlay_host.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

EditGrnNotesDialog::EditGrnNotesDialog(std::shared_ptr<GrnRepository> repository, QString grnId, const QString& notes,
                                       std::function<void(const GrnModel&)> onUpdated, bool isDark)
    : SurfacePanel(PanelParts::surface(isDark), Radius::large, false),
      m_repository(std::move(repository)),
      m_id(std::move(grnId)),
      m_onUpdated(std::move(onUpdated)) {
  setObjectName(QStringLiteral("editGrnNotesDialog"));
  setMaximumWidth(480);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(Spacing::xl, 22, Spacing::xl, 18);
  col->setSpacing(Spacing::md);
  col->addWidget(PanelParts::label(QStringLiteral("Edit Notes"), AppTextStyles::h3(isDark), this));
  CustomTextFieldOptions field;
  field.hintText = QStringLiteral("Enter notes/comments here...");
  // The text is shown as it was given; trimming happens only on save.
  field.initialText = notes;
  field.keyboardType = KeyboardKind::multiline;
  field.minLines = 3;
  field.maxLines = 5;
  field.isDark = isDark;
  m_field = new CustomTextField(std::move(field), this);
  m_field->setObjectName(QStringLiteral("grnNotesField"));
  m_field->input()->setAccessibleName(QStringLiteral("Notes"));
  col->addWidget(m_field);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(Spacing::md);
  buttons->addStretch(1);
  AppButtonOptions cancel;
  cancel.label = QStringLiteral("Cancel");
  cancel.variant = AppButtonVariant::outline;
  cancel.height = 42;
  cancel.isDark = isDark;
  cancel.onPressed = [this] { OverlayHost::dismiss(this); };
  m_cancel = new AppButton(std::move(cancel), this);
  AppButtonOptions save;
  save.label = QStringLiteral("Save");
  save.height = 42;
  save.isDark = isDark;
  // Within the constructor the name `save` means the local options object, so the method has to be
  // called through this->.
  save.onPressed = [this] { this->save(); };
  m_save = new AppButton(std::move(save), this);
  m_save->setObjectName(QStringLiteral("grnNotesSave"));
  m_cancel->setMinimumWidth(110);
  m_save->setMinimumWidth(110);
  buttons->addWidget(m_cancel);
  buttons->addWidget(m_save);
  col->addLayout(buttons);
  m_field->input()->setFocus();
}

// The single switch between editing and sending. Changing m_saving elsewhere would let the guard
// in save and the look of the controls drift apart.
void EditGrnNotesDialog::setSaving(bool saving) {
  m_saving = saving;
  m_field->setEnabled(!saving);
  m_cancel->setEnabled(!saving);
  m_save->setLoading(saving);
  m_save->setEnabled(!saving);
}

void EditGrnNotesDialog::save() {
  // The disabled button does not cover direct calls, as save is public; without this check a
  // second call would send the notes twice.
  if (m_saving) return;
  setSaving(true);
  runDetached(send(QPointer<EditGrnNotesDialog>(this), m_repository, m_id, m_field->text().trimmed(), m_onUpdated),
              "EditGrnNotesDialog.save");
}

// Static, with its parameters taken by value, so the coroutine's own frame keeps the repository,
// id, text and callback alive across the await. The dialog is reached only through the QPointer,
// which turns null once it is destroyed.
QCoro::Task<> EditGrnNotesDialog::send(QPointer<EditGrnNotesDialog> self, std::shared_ptr<GrnRepository> repository,
                                       QString id, QString text, std::function<void(const GrnModel&)> onUpdated) {
  GrnModel updated;
  try {
    // Both the call and the await sit inside the try, so an exception thrown while the request is
    // being created is reported the same way as one from the answer.
    QCoro::Task<GrnModel> request = repository->updateGRNNotes(id, text);
    updated = co_await std::move(request);
  } catch (const std::exception& e) {
    AppToast::showError(QStringLiteral("Error: ") + ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed());
    // The error is shown even when the dialog is gone; only unlocking the form needs it to exist.
    // onUpdated is not called on this path.
    if (self) self->setSaving(false);
    co_return;
  }
  // The notes are stored by now, so a vanished dialog skips only the dismissal: the toast and the
  // callback still follow.
  if (self) OverlayHost::dismiss(self);
  AppToast::showSuccess(QStringLiteral("Notes updated successfully."));
  // Uses the parameter and not m_onUpdated, because the dialog may no longer exist here. An empty
  // callback is skipped, as calling it would throw.
  if (onUpdated) onUpdated(updated);
}

QCoro::Task<> showEditGrnNotesDialog(QWidget* context, ProviderContainer& container, QString grnId, QString notes,
                                     std::function<void(const GrnModel&)> onUpdated) {
  OverlayOptions options;
  options.title = QStringLiteral("Edit Notes");
  options.barrierDismissible = false;
  auto* dialog = new EditGrnNotesDialog(container.readShared(grnRepositoryProvider), std::move(grnId), notes,
                                        std::move(onUpdated), PanelParts::isDark(context));
  // The dialog's result is not used. A caller learns of a save through onUpdated alone, as
  // completion looks the same after "Cancel".
  co_await OverlayHost::showDialog<bool>(context, dialog, options);
}
