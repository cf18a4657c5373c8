/*
 * Builds the shared dialog frame and drives a submission through it. A click on the submit button
 * or Return reaches startSubmit(), which starts the subclass's submit() as a detached task unless
 * a request is running. submit() is expected to validate and then hand its request to
 * runRequest(), which locks the buttons, awaits it, and closes the overlay or unlocks with an
 * error. A subclass fills m_body and must call addSubmit() before runRequest() or setSubmitting(),
 * since both use the submit button.
 */
#include "features/repairs/presentation/widgets/repair_detail_screen/device_dialog_panel.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/status_look.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/tint_panel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

DeviceDialogPanel::DeviceDialogPanel(const QString& title, const QString& subtitle, const QString& objectName,
                                     bool dark, bool topCornersOnly)
    : SurfacePanel(PanelParts::surface(dark), Radius::large, topCornersOnly), m_dark(dark), m_title(title) {
  setObjectName(objectName);
  // A panel rounded only at the top is left without this width limit.
  if (!topCornersOnly) setMaximumWidth(kMaxWidth);
  setAccessibleName(title);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(Spacing::xl, 20, Spacing::xl, 18);
  column->setSpacing(Spacing::md);
  column->addLayout(PanelParts::heading(this, title, subtitle, dark));
  m_body = new QVBoxLayout;
  m_body->setSpacing(Spacing::md);
  column->addLayout(m_body, 1);
  const StatusLooks::PaleColors red = StatusLooks::pale(StatusRole::danger, dark);
  m_notice = new TintPanel({red.fill, QColor(), 1, Radius::field}, this);
  m_notice->setObjectName(QStringLiteral("deviceDialogNotice"));
  auto* noticeRow = new QHBoxLayout(m_notice);
  noticeRow->setContentsMargins(Spacing::md, Spacing::sm, Spacing::md, Spacing::sm);
  m_noticeText =
      PanelParts::label(QString(), AppTextStyles::bodySmall(dark).withColor(red.text), m_notice, Qt::AlignLeft, true);
  m_noticeText->setObjectName(QStringLiteral("deviceDialogNoticeText"));
  noticeRow->addWidget(m_noticeText, 1);
  m_notice->hide();
  column->addWidget(m_notice);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  m_cancel = PanelParts::textButton(QStringLiteral("Cancel"), PanelParts::mutedText(dark), this);
  m_cancel->setObjectName(QStringLiteral("deviceDialogCancel"));
  buttons->addWidget(m_cancel);
  connect(m_cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  m_buttons = buttons;
  column->addLayout(buttons);
}

void DeviceDialogPanel::addSubmit(const QString& label, const QColor& fill) {
  m_submitLabel = label;
  m_submit = PanelParts::filledButton(label, fill, this);
  m_submit->setObjectName(QStringLiteral("deviceDialogSubmit"));
  m_submit->setDefault(true);
  m_buttons->addWidget(m_submit);
  connect(m_submit, &QPushButton::clicked, this, [this] { startSubmit(); });
}

// Index 0 puts the widget before the stretch that pushes the buttons to the right.
void DeviceDialogPanel::addFooter(QWidget* widget) { m_buttons->insertWidget(0, widget, 1); }

void DeviceDialogPanel::keyPressEvent(QKeyEvent* event) {
  // In a multi-line editor Return means a line break, so it must not submit. focusWidget() is null
  // while no child has had the focus, which counts as not multi-line.
  const bool multiLine = focusWidget() && focusWidget()->inherits("QPlainTextEdit");
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !multiLine) {
    startSubmit();
    return;
  }
  SurfacePanel::keyPressEvent(event);
}

void DeviceDialogPanel::showNotice(const QString& text, int forMs) {
  m_noticeText->setText(text);
  m_notice->show();
  // Numbers the notices so that an old timer cannot hide a newer one. A notice for 4000 ms takes
  // turn 1; another shown a second later makes it turn 2, and when the first timer fires, 1 no
  // longer matches and the newer notice stays.
  ++m_noticeTurn;
  if (forMs <= 0) return;
  const int turn = m_noticeTurn;
  QTimer::singleShot(forMs, this, [this, turn] {
    if (turn == m_noticeTurn) m_notice->hide();
  });
}

void DeviceDialogPanel::hideNotice() {
  // Voids a timer still pending from the notice being hidden.
  ++m_noticeTurn;
  m_notice->hide();
}

void DeviceDialogPanel::setSubmitting(bool on, const QString& busyLabel) {
  // The flag is needed besides the disabled button, because Return calls startSubmit() without
  // going through the button.
  m_submitting = on;
  m_submit->setEnabled(!on);
  m_cancel->setEnabled(!on);
  m_submit->setText(on ? busyLabel : m_submitLabel);
}

QCoro::Task<> DeviceDialogPanel::runRequest(std::function<QCoro::Task<>()> start, QString busyLabel,
                                            QString failurePrefix) {
  // The panel may be destroyed while the request is awaited. After that only locals may be
  // touched, as they live in the coroutine's frame.
  const QPointer<QWidget> alive(this);
  setSubmitting(true, busyLabel);
  // Carries the error out of the try block, so that the check for a closed panel comes first on
  // success and failure alike.
  std::optional<QString> failure;
  try {
    QCoro::Task<> run = start();
    co_await std::move(run);
  } catch (const std::exception& e) {
    failure = failurePrefix + ErrorText::of(e);
  }
  // Closed meanwhile: the request's outcome is the caller's alone.
  if (!alive) co_return;
  if (!failure) {
    // The value is a bool to match a dialog opened with showDialog<bool>. The buttons stay
    // disabled, as the panel is closing.
    OverlayHost::pop(this, true);
    co_return;
  }
  setSubmitting(false, QString());
  showNotice(*failure);
}

void DeviceDialogPanel::startSubmit() {
  if (!m_submitting) runDetached(submit(), "DeviceDialog.submit");
}

namespace DeviceDialogParts {

CustomTextField* field(const QString& label, const QString& hint, const QString& text, KeyboardKind kind,
                       const char* name, bool dark, QWidget* parent, int lines) {
  CustomTextFieldOptions o;
  o.label = label;
  if (!hint.isEmpty()) o.hintText = hint;
  o.initialText = text;
  o.keyboardType = kind;
  o.isDark = dark;
  o.maxLines = lines;
  // Equal minimum and maximum fix the height: 3 lines are shown even when empty. A single-line
  // field keeps the default minimum.
  if (lines > 1) o.minLines = lines;
  auto* field = new CustomTextField(o, parent);
  field->setObjectName(QString::fromLatin1(name));
  return field;
}

// The row has no parent yet; the caller must add it to a layout, which then owns it.
QHBoxLayout* pair(QWidget* a, QWidget* b) {
  auto* row = new QHBoxLayout;
  row->setSpacing(Spacing::md);
  row->addWidget(a, 1);
  row->addWidget(b, 1);
  return row;
}

}  // namespace DeviceDialogParts
