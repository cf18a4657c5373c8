/*
 * Builds a two-button question and turns its outcome into a bool. ask() creates the dialog, hands
 * it to the overlay host and waits; the buttons and the Enter key answer through OverlayHost::pop,
 * true for deleting and false for staying. The outcomes are uneven on purpose of the data: true
 * comes from a click on the deleting button, and a close without a value counts as staying.
 */
#include "features/auth/presentation/widgets/unsent_sales_dialog.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/overlay_host.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

UnsentSalesDialog::UnsentSalesDialog(int count, bool isDark) : SurfacePanel(PanelParts::surface(isDark), 20, false) {
  setObjectName(QStringLiteral("unsentSalesDialog"));
  setMaximumWidth(440);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 28, 24, 24);
  layout->setSpacing(0);
  // The badge and the stay button use the light tokens in both themes; the surface, the message
  // and the deleting button follow isDark.
  QColor tint = Tokens::light().danger;
  tint.setAlphaF(0.14);
  layout->addWidget(new IconBadge(LineIcon::warning, Tokens::light().danger, tint, 72, 36, true, this), 0,
                    Qt::AlignHCenter);
  layout->addSpacing(18);
  auto* message =
      PanelParts::label(messageFor(count), AppTextStyles::bodyMedium(isDark, false), this, Qt::AlignCenter, true);
  message->setObjectName(QStringLiteral("unsentSalesMessage"));
  layout->addWidget(message);
  layout->addSpacing(24);

  // One above the other across the dialog's width: side by side the deleting
  // choice's text does not fit half of it.
  auto* buttons = new QVBoxLayout();
  buttons->setSpacing(10);
  m_stay = PanelParts::filledButton(QStringLiteral("Stay signed in"), Tokens::light().brand, this);
  m_stay->setObjectName(QStringLiteral("unsentSalesStay"));
  auto* discard =
      PanelParts::outlinedButton(deleteLabelFor(count), TextColors::error(isDark), TextColors::error(isDark), this);
  discard->setObjectName(QStringLiteral("unsentSalesDelete"));
  // Without auto-default, Enter on this focused button is not a click; it travels up to
  // keyPressEvent, which keeps the sales.
  discard->setAutoDefault(false);
  buttons->addWidget(m_stay);
  buttons->addWidget(discard);
  layout->addLayout(buttons);
  connect(m_stay, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, false); });
  connect(discard, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, true); });
  // Focus given to the dialog itself lands on the stay button.
  setFocusProxy(m_stay);
  m_stay->setFocus();
}

// The singular is for exactly 1; a count of 0 reads "0 sales have".
QString UnsentSalesDialog::messageFor(int count) {
  const QString sales = count == 1 ? QStringLiteral("1 sale has") : QStringLiteral("%1 sales have").arg(count);
  return sales + QStringLiteral(" not reached the server yet. Signing out now deletes them from this computer.");
}

QString UnsentSalesDialog::deleteLabelFor(int count) {
  return count == 1 ? QStringLiteral("Delete 1 sale and sign out")
                    : QStringLiteral("Delete %1 sales and sign out").arg(count);
}

void UnsentSalesDialog::keyPressEvent(QKeyEvent* event) {
  // Enter keeps the sales, whichever button has the focus.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    OverlayHost::pop(this, false);
    return;
  }
  SurfacePanel::keyPressEvent(event);
}

// The zero timer sets the focus after this event has been handled. With m_stay as its context, the
// call is dropped if the button is destroyed first.
void UnsentSalesDialog::showEvent(QShowEvent* event) {
  SurfacePanel::showEvent(event);
  // Staying is the default: it holds the focus once the dialog is on screen.
  QTimer::singleShot(0, m_stay, [stay = m_stay] { stay->setFocus(Qt::OtherFocusReason); });
}

QCoro::Task<bool> UnsentSalesDialog::ask(QWidget* context, int count) {
  OverlayOptions options;
  // The overlay's title is the same sentence as the dialog's message.
  options.title = messageFor(count);
  options.barrierDismissible = false;
  options.escapeDismissible = true;
  auto* dialog = new UnsentSalesDialog(count, PanelParts::isDark(context));
  // No value means the dialog closed without a choice, which must not delete anything, hence the
  // false below.
  const std::optional<bool> choice = co_await OverlayHost::showDialog<bool>(context, dialog, options);
  co_return choice.value_or(false);
}
