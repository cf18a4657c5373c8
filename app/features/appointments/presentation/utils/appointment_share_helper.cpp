/*
 * Runs the sharing of an appointment's link as coroutines, from the choice of channel to the
 * hand-over of the message. The sheet closes with a ShareMode, which showActionsBottomSheet passes
 * to shareAppointment; that one asks the repository for the link, builds the text and, for chat
 * and SMS, asks for a number. The coroutines are static and hold the helper through a QPointer,
 * since the helper can be deleted with its screen during a wait. After a wait they therefore check
 * the pointer before they touch the helper again.
 */
#include "features/appointments/presentation/utils/appointment_share_helper.h"

#include "features/appointments/domain/appointment_repository.h"
#include "features/appointments/presentation/utils/appointment_looks.h"
#include "features/business/presentation/providers/business_provider.h"

#include "core/errors/error_text.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/url_launcher.h"
#include "core/widgets/overlay_host.h"
#include "shared/widgets/export_actions_bottom_sheet.h"
#include "shared/widgets/phone_input_dialog.h"
#include "shared/widgets/share_calls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

// Builds the header, the section label and one card for each offered channel. SMS has no card
// here, though shareAppointment handles that mode too.
AppointmentShareSheet::AppointmentShareSheet(const QString& appointmentNumber, bool dark)
    : SurfacePanel(PanelParts::surface(dark), 24, true) {
  setObjectName(QStringLiteral("appointmentShareSheet"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(20, 10, 20, 22);
  col->setSpacing(10);
  addShareSheetHeader(this, col, QStringLiteral("Share Appointment"), appointmentNumber, dark)
      ->setObjectName(QStringLiteral("shareSheetNumber"));
  col->addSpacing(4);
  col->addWidget(PanelParts::label(QStringLiteral("SHARE ONLINE LINKS"),
                                   AppTextStyles::bodySmall(dark, true).withWeight(700), this));

  const auto add = [&](ShareMode mode, LineIcon icon, const QColor& color, const QString& title,
                       const QString& subtitle) {
    auto* card = new MenuCard(icon, color, title, dark, this, subtitle);
    // The mode is captured by value because the click comes long after this lambda's arguments are
    // gone. The popped value is what showBottomSheet hands to its waiting caller.
    connect(card, &QAbstractButton::clicked, this, [this, mode] { OverlayHost::pop(this, mode); });
    m_cards << card;
    col->addWidget(card);
  };
  add(ShareMode::whatsapp, LineIcon::chatBubble, Tokens::light().success, QStringLiteral("Share Link via WhatsApp"),
      QStringLiteral("Send the appointment confirmation link over WhatsApp chat"));
  add(ShareMode::other, LineIcon::share, PanelParts::mutedText(dark), QStringLiteral("Share Link (Other Apps)"),
      QStringLiteral("Copy link or share using other installed applications"));
  // Relies on both add calls above having run, as it reads the cards by index.
  PanelParts::setTabChain({m_cards.at(0), m_cards.at(1)});
}

// Matches the exact title text and returns null when no card has it.
MenuCard* AppointmentShareSheet::card(const QString& title) const {
  for (MenuCard* c : m_cards) {
    if (c->text() == title) return c;
  }
  return nullptr;
}

// The screen becomes the QObject parent, so deleting the screen deletes the helper and clears the
// QPointers that running shares hold.
AppointmentShareHelper::AppointmentShareHelper(ProviderContainer& container, AppointmentModel appointment,
                                               std::function<void(bool)> onBusy, QWidget* screen)
    : QObject(screen), m_container(container), m_appointment(std::move(appointment)), m_onBusy(std::move(onBusy)) {}

QWidget* AppointmentShareHelper::screen() const { return qobject_cast<QWidget*>(parent()); }

QString AppointmentShareHelper::customerName(const AppointmentModel& a) {
  return a.customer ? a.customer->customerName : QStringLiteral("Valued Client");
}

// The status goes in as its wire value, so a confirmed appointment reads "is confirmed!". Date and
// time come from the same instant through sriLankaText.
QString AppointmentShareHelper::message(const AppointmentModel& a, const QString& businessName, const QString& link) {
  const QStringList lines{
      QStringLiteral("Hi ") + customerName(a) + QLatin1Char(','),
      QString(),
      QStringLiteral("Your appointment at ") + businessName + QStringLiteral(" is ") + a.status.wire() +
          QLatin1Char('!'),
      QString(),
      QStringLiteral("\U0001F4C5 Date: ") + appointments::sriLankaText(a.appointmentDate, "dddd, MMMM d, yyyy"),
      QStringLiteral("\U0001F550 Time: ") + appointments::sriLankaText(a.appointmentDate, "h:mm AP"),
      QString(),
      QStringLiteral("View your appointment confirmation: ") + link,
  };
  return lines.join(QLatin1Char('\n'));
}

// Every mode but SMS prefers the chat number. The result is empty when the customer has neither
// number, and the dialog then starts blank.
QString AppointmentShareHelper::proposedNumber(const AppointmentModel& a, ShareMode mode) {
  if (!a.customer) return QString();
  const QString& phone = a.customer->phone;
  const QString& chat = a.customer->whatsAppNumber;
  if (mode == ShareMode::sms) return phone.isEmpty() ? chat : phone;
  return chat.isEmpty() ? phone : chat;
}

// Encoding also keeps the text in one piece: "A&B" becomes "A%26B", so the "&" cannot end the body
// parameter. The encoded bytes are plain ASCII, which makes fromLatin1 lossless.
QString AppointmentShareHelper::smsAddress(const QString& number, const QString& message) {
  // Percent-encoded by hand: a URL query leaves "+" as it is.
  return QStringLiteral("sms:") + number + QStringLiteral("?body=") +
         QString::fromLatin1(QUrl::toPercentEncoding(message));
}

QCoro::Task<> AppointmentShareHelper::showActionsBottomSheet(QPointer<AppointmentShareHelper> self) {
  if (!self) co_return;
  QPointer<QWidget> screen = self->screen();
  auto* sheet = new AppointmentShareSheet(self->m_appointment.appointmentNumber, PanelParts::isDark(screen));
  OverlayOptions options;
  options.title = QStringLiteral("Share Appointment");
  const std::optional<ShareMode> chosen = co_await OverlayHost::showBottomSheet<ShareMode>(screen, sheet, options);
  // No value means the sheet was closed without a choice; nothing is shared and the busy callback
  // is not called.
  if (!self || !chosen) co_return;
  co_await shareAppointment(self, *chosen);
}

QCoro::Task<> AppointmentShareHelper::shareAppointment(QPointer<AppointmentShareHelper> self, ShareMode mode) {
  if (!self) co_return;
  const std::optional<BusinessModel>& business = self->m_container.read(businessProvider).state().business;
  // Leaves before busy(true), so a missing business profile cannot leave the screen marked as
  // busy.
  if (!business) co_return;
  const QString businessName = business->businessName;
  // The appointment and the callback are copied into the coroutine, so later steps do not read
  // them from a helper that may be gone.
  const AppointmentModel appointment = self->m_appointment;
  const std::function<void(bool)> busy = self->m_onBusy;
  if (busy) busy(true);
  // The shared pointer keeps the repository alive while its request is awaited.
  const std::shared_ptr<AppointmentRepository> repository = self->m_container.readShared(appointmentRepositoryProvider);
  try {
    QCoro::Task<QString> request = repository->shareAppointment(appointment.id);
    const QString link = co_await std::move(request);
    if (!self || !self->screen()) co_return;
    const QString text = message(appointment, businessName, link);
    const SharingApi::Anchor anchor = ShareCalls::anchorOf(self->screen());
    std::optional<QString> address;
    // ShareMode::other skips the number dialog and leaves the address unset, which leads straight
    // to the share sheet below.
    if (mode != ShareMode::other) {
      const bool chat = mode == ShareMode::whatsapp;
      QCoro::Task<std::optional<QString>> dialog =
          showPhoneInputDialog(self->screen(), customerName(appointment), proposedNumber(appointment, mode), chat);
      const std::optional<QString> number = co_await std::move(dialog);
      if (!self) co_return;
      // A cancelled dialog and an empty number both end the share quietly. Busy is cleared here
      // because this return skips the call at the end.
      if (!number || number->isEmpty()) {
        if (busy) busy(false);
        co_return;
      }
      address = chat ? DocumentShareCore::chatAddress(DocumentShareCore::chatDigits(*number), text)
                     : smsAddress(*number, text);
    }
    // The launcher is tried only when there is an address. A successful launch skips the share
    // sheet and goes on to the final busy(false).
    if (!address || !UrlLauncher::launch(self->m_container, *address)) {
      // No app took the link: the share sheet takes the message.
      SharingApi* api = ShareCalls::sharing(self->m_container);
      QCoro::Task<SharingApi::Result> shared = ShareCalls::shareText(api, text, QString(), anchor);
      const SharingApi::Result result = co_await std::move(shared);
      if (!self) co_return;
      ShareCalls::reportShare(result);
    }
  } catch (const std::exception& e) {
    // The screen may have closed while the failed step was awaited; no error is shown then.
    if (!self) co_return;
    AppToast::showError(QStringLiteral("Failed to share: ") + ErrorText::userMessage(e));
  }
  // Reached after a launch, after the share sheet and after a reported error, so each of these
  // ends the busy state.
  if (self && busy) busy(false);
}
