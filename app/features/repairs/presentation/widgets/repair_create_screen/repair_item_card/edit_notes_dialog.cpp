/*
 * Builds a notes form and reports its text through a callback. open() creates the dialog, hands it
 * to OverlayHost and waits there until it closes. Save and Cancel both end in OverlayHost, but
 * only save() calls m_onSave. The bool result of the dialog is dropped in open(), so the callback
 * is how a caller learns of a save.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/edit_notes_dialog.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

EditNotesDialog::EditNotesDialog(const QString& title, const QString& initialNotes, bool isDark, OnSave onSave,
                                 QWidget* parent)
    : QWidget(parent), m_onSave(std::move(onSave)) {
  setObjectName(QStringLiteral("editNotesDialog"));
  setMinimumWidth(360);
  setMaximumWidth(480);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* panel = new SurfacePanel(PanelParts::surface(isDark), 16, false, this);
  outer->addWidget(panel);
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(20, 20, 20, 20);
  col->setSpacing(14);
  col->addWidget(PanelParts::label(title, AppTextStyles::h3(isDark), panel));
  CustomTextFieldOptions o;
  o.hintText = QStringLiteral("Enter notes...");
  o.initialText = initialNotes;
  o.maxLines = 5;
  o.minLines = 3;
  o.keyboardType = KeyboardKind::multiline;
  o.isDark = isDark;
  m_field = new CustomTextField(o, panel);
  // The dialog's title doubles as the field's accessible name, since the field has no label of its
  // own.
  m_field->input()->setAccessibleName(title);
  // Return starts a new line; Tab goes on to the buttons.
  if (auto* edit = qobject_cast<QPlainTextEdit*>(m_field->input())) edit->setTabChangesFocus(true);
  col->addWidget(m_field);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  buttons->addStretch();
  m_cancel = PanelParts::outlinedButton(QStringLiteral("Cancel"), PanelParts::neutralBorder(isDark),
                                        PanelParts::strongText(isDark), panel);
  m_save = PanelParts::filledButton(QStringLiteral("Save"), Tokens::light().brand, panel);
  buttons->addWidget(m_cancel);
  buttons->addWidget(m_save);
  col->addLayout(buttons);
  PanelParts::setTabChain({m_field->input(), m_cancel, m_save});
  connect(m_cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  connect(m_save, &QPushButton::clicked, this, [this] { save(); });
  // Focus waits for the next turn of the event loop, because during construction the dialog has
  // not yet been handed to the overlay. The field is the timer's context object and is also held
  // by a QPointer, so nothing happens if it is gone by then.
  QTimer::singleShot(0, m_field->input(), [input = QPointer<QWidget>(m_field->input())] {
    if (input) input->setFocus();
  });
}

void EditNotesDialog::save() {
  // Trimming touches the ends only: "  cracked\nglass  " becomes "cracked\nglass". Text and
  // callback are copied into locals before pop(), so the call after it reads no member of a dialog
  // that may be closing.
  const QString text = m_field->text().trimmed();
  const OnSave onSave = m_onSave;
  OverlayHost::pop(this, true);
  if (onSave) onSave(text);
}

// The strings are taken by value so that they live in the coroutine's frame while it is suspended.
// The dialog is created without a parent and handed to OverlayHost.
QCoro::Task<> EditNotesDialog::open(QWidget* context, QString title, QString initialNotes, bool isDark, OnSave onSave) {
  OverlayOptions options;
  options.title = title;
  auto* dialog = new EditNotesDialog(title, initialNotes, isDark, std::move(onSave));
  co_await OverlayHost::showDialog<bool>(context, dialog, options);
}
