/*
 * Builds the sheet that asks for a rejection reason and hands the trimmed text to a callback.
 * show() creates the sheet, gives it to the overlay and suspends until it closes; Cancel dismisses
 * it directly, while the confirm button goes through confirm() first. The reason travels only
 * through the callback: awaiting show() returns nothing, so a caller cannot tell a cancel from a
 * rejection that way.
 */
#include "features/grn/presentation/widgets/reject_grn_sheet.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/status_look.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/utils/global_keys.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/field_box.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/progress_ring.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

RejectGrnSheet::RejectGrnSheet(QString grnNumber, std::function<void(const QString&)> onReject, bool isDark,
                               QWidget* parent)
    : SurfacePanel(PanelParts::surface(isDark), 24, true, parent), m_onReject(std::move(onReject)), m_dark(isDark) {
  setObjectName(QStringLiteral("rejectGrnSheet"));
  auto* col = new QVBoxLayout(this);
  // Room for the keyboard below the buttons comes from the overlay, which lifts the sheet.
  col->setContentsMargins(20, 24, 20, 24);
  col->setSpacing(14);
  const QColor danger = StatusLooks::color(StatusRole::danger, isDark);

  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  QColor tint = danger;
  // The badge's tint is twice as strong on the dark theme, 0.2 against 0.1.
  tint.setAlphaF(isDark ? 0.2 : 0.1);
  head->addWidget(new IconBadge(LineIcon::clearCircle, danger, tint, 44, 24, false, this), 0, Qt::AlignTop);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(PanelParts::label(QStringLiteral("Reject Goods Received Note"), AppTextStyles::h3(isDark), this));
  auto* number = PanelParts::label(QStringLiteral("GRN: ") + grnNumber, AppTextStyles::bodySmall(isDark, true), this);
  number->setObjectName(QStringLiteral("rejectGrnNumber"));
  titles->addWidget(number);
  head->addLayout(titles, 1);
  col->addLayout(head);

  col->addWidget(
      PanelParts::label(QStringLiteral("Specify the reason for rejection so the cashier can correct and resubmit:"),
                        AppTextStyles::bodyMedium(isDark), this, Qt::AlignLeft, true));

  CustomTextFieldOptions reason;
  reason.hintText = QStringLiteral("e.g. Quantities do not match delivery invoice / damaged items");
  reason.keyboardType = KeyboardKind::multiline;
  // Equal limits keep the field at three lines, however much is typed.
  reason.maxLines = 3;
  reason.minLines = 3;
  reason.isDark = isDark;
  m_reason = new CustomTextField(std::move(reason), this);
  m_reason->input()->setAccessibleName(QStringLiteral("Rejection reason"));
  // Installed before the setFocus() at the end, so the very first focus also reaches eventFilter()
  // and colours the outline.
  m_reason->input()->installEventFilter(this);
  col->addWidget(m_reason);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  m_cancel = PanelParts::outlinedButton(QStringLiteral("Cancel"), PanelParts::neutralBorder(isDark),
                                        PanelParts::strongText(isDark), this);
  m_confirm = PanelParts::filledButton(QStringLiteral("Confirm Reject"), danger, this);
  m_confirm->setObjectName(QStringLiteral("confirmRejectButton"));
  for (QPushButton* b : {m_cancel, m_confirm}) {
    b->setMinimumHeight(46);
    buttons->addWidget(b, 1);
  }
  col->addLayout(buttons);
  connect(m_cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(); });
  PanelParts::setTabChain({m_reason->input(), m_cancel, m_confirm});
  m_reason->input()->setFocus();
}

bool RejectGrnSheet::eventFilter(QObject* watched, QEvent* event) {
  // The reason's outline is red while it is typed in.
  if (watched == m_reason->input() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    // The box's error state serves only as a focus colour here: focus in sets it, focus out clears
    // it, and no check of the text is involved.
    m_reason->box()->setError(event->type() == QEvent::FocusIn);
  }
  // Passed on to the base rather than swallowed, since the editor needs its own focus events for
  // the caret.
  return SurfacePanel::eventFilter(watched, event);
}

void RejectGrnSheet::confirm() {
  if (m_submitting) return;
  // Trimming decides both the check and what is sent: "  damaged " goes out as "damaged", and
  // spaces or line breaks alone count as blank.
  const QString reason = m_reason->text().trimmed();
  if (reason.isEmpty()) {
    // Without a host the message is skipped, but the blank reason is still refused.
    if (SnackBarHost* host = scaffoldMessengerKey.currentState()) {
      SnackBar bar;
      bar.text = kBlankReason;
      bar.background = StatusLooks::color(StatusRole::danger, m_dark);
      bar.durationMs = 4000;
      host->showSnackBar(bar);
    }
    // Leaves before m_submitting is set, so the user can type a reason and press again.
    return;
  }
  // Set before the callback, so a second press cannot send it again.
  m_submitting = true;
  m_confirm->setEnabled(false);
  // The label is emptied so the ring stands alone in the button.
  m_confirm->setText(QString());
  auto* ring = new ProgressRing(QStringLiteral("Rejecting"), 18, ThemeColors::kOnAccent, m_confirm);
  ring->setFixedSize(18, 18);
  // Centred by hand, as no layout places it: in a button of 200 by 46 it lands at 91, 14.
  ring->move((m_confirm->width() - 18) / 2, (m_confirm->height() - 18) / 2);
  // A child added to a parent that is already visible stays hidden until it is shown.
  ring->show();
  // Called while the sheet is still open, with a local copy of the reason; without a callback the
  // sheet just closes.
  if (m_onReject) m_onReject(reason);
  OverlayHost::dismiss(this);
}

// The number and the callback are taken by value, because reference parameters of a coroutine can
// dangle once it suspends.
QCoro::Task<> RejectGrnSheet::show(QWidget* context, QString grnNumber, std::function<void(const QString&)> onReject,
                                   bool isDark) {
  OverlayOptions options;
  options.title = QStringLiteral("Reject Goods Received Note");
  options.maxWidth = 560;
  auto* sheet = new RejectGrnSheet(std::move(grnNumber), std::move(onReject), isDark);
  // The bool the overlay yields is dropped; it says nothing the callback has not.
  co_await OverlayHost::showBottomSheet<bool>(context, sheet, options);
}
