/*
 * Builds a question from a TransferQuestion, shows it over the window and hands the answer back to
 * the coroutine that awaits it. The constructor lays out the parts and wires both buttons to the
 * overlay host, which ends the wait. Whether there is a text field is decided once, from the hint,
 * and the tab order, the Enter key, the first focus and the answer all follow from that.
 */
#include "features/stock_transfers/presentation/widgets/transfer_action_dialog.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

TransferActionDialog::TransferActionDialog(const TransferQuestion& q, bool isDark) : m_dark(isDark) {
  setObjectName(QStringLiteral("transferActionDialog"));
  setMaximumWidth(480);
  const ColorTokens& tokens = Tokens::of(isDark);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(24, 22, 24, 18);
  col->setSpacing(12);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  if (q.warningIcon) head->addWidget(new IconView(LineIcon::warning, tokens.warning, 22, this));
  head->addWidget(PanelParts::label(q.title, AppTextStyles::h3(isDark), this), 1);
  col->addLayout(head);
  col->addWidget(PanelParts::label(q.text, AppTextStyles::bodyMedium(isDark, true), this, Qt::AlignLeft, true));
  if (!q.fieldHint.isEmpty()) {
    CustomTextFieldOptions field;
    field.hintText = q.fieldHint;
    field.isDark = isDark;
    auto* box = new CustomTextField(std::move(field), this);
    // This stays null when there is no hint, and the code below uses it as the sign that a field
    // exists.
    m_field = box->lineEdit();
    m_field->setAccessibleName(q.fieldHint);
    col->addWidget(box);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  m_dismiss = PanelParts::textButton(q.dismissLabel, tokens.mutedText, this);
  m_confirm = PanelParts::filledButton(q.confirmLabel, q.confirmColor.isValid() ? q.confirmColor : tokens.brand, this);
  m_confirm->setMinimumHeight(40);
  buttons->addWidget(m_dismiss);
  buttons->addWidget(m_confirm);
  col->addLayout(buttons);
  if (m_field) {
    PanelParts::setTabChain({m_field, m_dismiss, m_confirm});
    // Enter goes through the button's click, so the keyboard and the mouse give the answer along
    // the same path.
    connect(m_field, &QLineEdit::returnPressed, m_confirm, &QPushButton::click);
  } else {
    PanelParts::setTabChain({m_dismiss, m_confirm});
  }
  connect(m_dismiss, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  // Confirming always yields a string, so callers must test whether there is a value and not
  // whether the text is empty. A typed "  late truck " comes back as "late truck", and a blank
  // field as an empty string.
  connect(m_confirm, &QPushButton::clicked, this,
          [this] { OverlayHost::pop(this, m_field ? m_field->text().trimmed() : QString()); });
  if (m_field) {
    m_field->setFocus();
  } else {
    // Without a field the focus starts on the button that goes back, so a key pressed by reflex
    // does not confirm.
    m_dismiss->setFocus();
  }
}

void TransferActionDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(PanelParts::surface(m_dark));
  p.drawRoundedRect(QRectF(rect()), Radius::large, Radius::large);
}

// The question is taken by value, so it lives in the coroutine's own frame.
QCoro::Task<std::optional<QString>> TransferActionDialog::ask(QWidget* context, TransferQuestion question) {
  OverlayOptions options;
  // The title is copied rather than moved, because the dialog built on the next line still reads
  // it.
  options.title = question.title;
  auto* dialog = new TransferActionDialog(question, PanelParts::isDark(context));
  QCoro::Task<std::optional<QString>> shown = OverlayHost::showDialog<QString>(context, dialog, std::move(options));
  co_return co_await std::move(shown);
}
