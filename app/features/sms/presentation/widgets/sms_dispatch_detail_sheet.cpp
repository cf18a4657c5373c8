/*
 * Builds a read-only bottom sheet from one log entry and waits until it is closed. The constructor
 * copies the entry's texts into labels and keeps no reference to the entry itself. Value labels
 * get object names made from their captions, which valueOf later uses to find them. The close
 * button dismisses the sheet through the overlay host, which lets the coroutine in show finish.
 */
#include "features/sms/presentation/widgets/sms_dispatch_detail_sheet.h"

#include "features/sms/presentation/widgets/sms_log_list.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/overlay_host.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kSmsDetailLabelWidth = 110;
}

SmsDispatchDetailSheet::SmsDispatchDetailSheet(const SmsLogModel& log, bool isDark)
    : SurfacePanel(PanelParts::surface(isDark), 20, true) {
  setObjectName(QStringLiteral("smsDispatchDetail"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 12, 24, 24);
  column->setSpacing(12);
  column->addWidget(new DragHandle(isDark, this), 0, Qt::AlignHCenter);
  auto* head = new QHBoxLayout();
  head->addWidget(PanelParts::label(QStringLiteral("Dispatch Detail"), AppTextStyles::h3(isDark), this), 1);
  m_close =
      PanelParts::iconButton(LineIcon::close, QStringLiteral("Close"), PanelParts::mutedText(isDark), 36, 18, this);
  connect(m_close, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  head->addWidget(m_close);
  column->addLayout(head);
  column->addWidget(PanelParts::divider(isDark, this));

  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(10);
  // The same width is set on the column and on each caption, so the values line up whichever rows
  // are present; the stretch on column 1 gives them the remaining width.
  grid->setColumnMinimumWidth(0, kSmsDetailLabelWidth);
  grid->setColumnStretch(1, 1);
  const auto row = [&](const QString& label, const QString& value, const TextStyle& style) {
    // Read once, before either widget is added: adding the caption raises the row count, so asking
    // again would put the value one row lower.
    const int r = grid->rowCount();
    QLabel* caption =
        PanelParts::label(label, AppTextStyles::bodyMedium(isDark, true), this, Qt::AlignLeft | Qt::AlignTop);
    caption->setFixedWidth(kSmsDetailLabelWidth);
    QLabel* shown = PanelParts::label(value, style, this, Qt::AlignLeft | Qt::AlignTop, true);
    // valueOf depends on this exact prefix, including its trailing space. "Status" becomes
    // "smsDetail Status", so changing a caption also changes the key callers must pass.
    shown->setObjectName(QStringLiteral("smsDetail ") + label);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    shown->setAccessibleName(label);
    grid->addWidget(caption, r, 0);
    grid->addWidget(shown, r, 1);
  };
  const TextStyle value = AppTextStyles::bodyMedium(isDark).withWeight(600);
  row(QStringLiteral("Recipient"), log.recipientNumber, value);
  row(QStringLiteral("Status"), log.status.wire().toUpper(), value);
  // The optional is tested before it is dereferenced, and an empty string counts as absent, so no
  // caption appears without a value.
  if (log.gatewayMessageId && !log.gatewayMessageId->isEmpty()) {
    row(QStringLiteral("Reference ID"), *log.gatewayMessageId, value);
  }
  if (log.failureReason && !log.failureReason->isEmpty()) {
    row(QStringLiteral("Failure Reason"), *log.failureReason, value.withColor(TextColors::error(isDark)));
  }
  row(QStringLiteral("Timestamp"), SmsLogTexts::time(log, QStringLiteral("yyyy-MM-dd HH:mm:ss")), value);
  column->addLayout(grid);

  column->addSpacing(4);
  column->addWidget(
      PanelParts::label(QStringLiteral("MESSAGE BODY"), AppTextStyles::bodySmall(isDark, true).withWeight(700), this));
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("smsDetailBodyFrame"));
  frame->setFrameShape(QFrame::StyledPanel);
  // A plain child widget does not paint its palette's window colour by itself; without this the
  // fill set below would not show.
  frame->setAutoFillBackground(true);
  QPalette fill = frame->palette();
  fill.setColor(QPalette::Window, ThemeColors::quietFill(isDark));
  frame->setPalette(fill);
  auto* inFrame = new QVBoxLayout(frame);
  inFrame->setContentsMargins(14, 12, 14, 12);
  TextStyle italic = AppTextStyles::bodyMedium(isDark);
  m_body = PanelParts::label(log.messageBody, italic, frame, Qt::AlignLeft | Qt::AlignTop, true);
  // The style passed to the label is upright despite its variable name; the slant comes from this
  // copied font, which has to be set back on the label to take effect.
  QFont f = m_body->font();
  f.setItalic(true);
  m_body->setFont(f);
  m_body->setObjectName(QStringLiteral("smsDetailBody"));
  m_body->setAccessibleName(QStringLiteral("Message body"));
  m_body->setTextInteractionFlags(Qt::TextSelectableByMouse);
  inFrame->addWidget(m_body);
  column->addWidget(frame);
  PanelParts::setTabChain({m_close});
  // Focus starts on the close button, the one control in the tab chain, so the keyboard can close
  // the sheet at once.
  m_close->setFocus();
}

// Searches all descendants by name and gives null when the row was left out. The message box is
// named "smsDetailBody", without the space, so it cannot be reached here; bodyLabel returns it.
QLabel* SmsDispatchDetailSheet::valueOf(const QString& label) const {
  return findChild<QLabel*>(QStringLiteral("smsDetail ") + label);
}

// The entry is taken by value so that the coroutine holds its own copy. The context is used only
// before the wait, and the sheet's optional result is dropped because closing it carries no
// answer.
QCoro::Task<> SmsDispatchDetailSheet::show(QWidget* context, SmsLogModel log, bool isDark) {
  OverlayOptions options;
  options.title = QStringLiteral("Dispatch Detail");
  QCoro::Task<std::optional<bool>> sheet =
      OverlayHost::showBottomSheet<bool>(context, new SmsDispatchDetailSheet(log, isDark), options);
  co_await std::move(sheet);
}
