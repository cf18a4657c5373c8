#pragma once

// Sends a customer the public confirmation link of an appointment: the back end
// makes the link (each share asks for a new one), the helper wraps it in a short
// message and hands it to the chat app's click-to-chat address, to a text
// message ("sms:" with the number as entered), or to the share sheet. Where the
// URL launcher opens nothing, the message goes to the share sheet instead,
// pointing at the screen. Without a business profile nothing happens at all.
//
// The helper is made for one appointment over the screen it serves (it lives
// as the screen's child) with a busy callback: true when a share starts, false
// when it has ended, however it ended. It reports every failure itself
// ("Failed to share: " and the error) and stops quietly once the screen is gone.

#include "features/appointments/data/models/appointment_model.h"

#include "core/widgets/panel_parts.h"
#include "shared/widgets/document_share_core.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class MenuCard;
class ProviderContainer;
class QWidget;

// The actions sheet: "Share Appointment" with the appointment's number, then
// under "SHARE ONLINE LINKS" the chat app's card and the other apps' card. A tap
// closes the sheet with the card's channel.
class AppointmentShareSheet : public SurfacePanel {
 public:
  AppointmentShareSheet(const QString& appointmentNumber, bool isDark);
  [[nodiscard]] const QList<MenuCard*>& cards() const { return m_cards; }
  [[nodiscard]] MenuCard* card(const QString& title) const;

 private:
  QList<MenuCard*> m_cards;
};

class AppointmentShareHelper : public QObject {
  Q_OBJECT

 public:
  AppointmentShareHelper(ProviderContainer& container, AppointmentModel appointment,
                         std::function<void(bool busy)> onBusy, QWidget* screen);

  [[nodiscard]] QWidget* screen() const;

  // Opens the actions sheet over the screen; the chosen channel's share runs
  // once the sheet has closed.
  static QCoro::Task<> showActionsBottomSheet(QPointer<AppointmentShareHelper> self);
  // One share through the channel, to its end.
  static QCoro::Task<> shareAppointment(QPointer<AppointmentShareHelper> self, ShareMode mode);

  // The message, line by line: "Hi <name>,", "", "Your appointment at <business>
  // is <status>!", "", "📅 Date: <day>", "🕐 Time: <time>", "", "View your
  // appointment confirmation: <link>"; the day and time in Sri Lanka time.
  [[nodiscard]] static QString message(const AppointmentModel& appointment, const QString& businessName,
                                       const QString& link);
  // The name the message greets: the customer's, else "Valued Client".
  [[nodiscard]] static QString customerName(const AppointmentModel& appointment);
  // The number the dialog starts with: for the chat app the chat number, else
  // the phone; for a text message the phone, else the chat number; none
  // without a customer record.
  [[nodiscard]] static QString proposedNumber(const AppointmentModel& appointment, ShareMode mode);
  // "sms:" + the number as entered + "?body=" + the message percent-encoded
  // (a "+" as %2B, which a receiver would otherwise read as a blank).
  [[nodiscard]] static QString smsAddress(const QString& number, const QString& message);

 private:
  ProviderContainer& m_container;
  AppointmentModel m_appointment;
  std::function<void(bool)> m_onBusy;
};
