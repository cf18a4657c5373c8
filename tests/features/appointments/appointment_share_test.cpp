// Sharing an appointment's confirmation link, from its page against the demo
// back end with the URL launcher and share sheet fakes: the message, the
// numbers each dialog starts with, the chat and text-message links, the share
// sheet when no app takes a link, a cancelled dialog, no business profile, and
// the screenshots of the sheet and both dialogs.

#include "features/appointments/presentation/screens/appointment_detail_screen.h"
#include "features/appointments/presentation/utils/appointment_share_helper.h"
#include "features/business/presentation/providers/business_provider.h"

#include "core/providers/plugin_registry_provider.h"
#include "core/widgets/custom_text_field.h"
#include "shared/widgets/export_actions_bottom_sheet.h"
#include "shared/widgets/phone_input_dialog.h"
#include "support/fake_plugins.h"
#include "support/overlay_probe.h"
#include "support/shell_screen_test.h"
#include "support/walk_steps.h"

#include <QJsonObject>
#include <QPushButton>

namespace {

// Without a customer the phone and chat arguments are not used, so callers pass blanks for them.
AppointmentModel appointmentShareRecord(bool withCustomer, const QString& phone, const QString& chat) {
  AppointmentModel a;
  a.id = QStringLiteral("apt-s");
  a.status = QStringLiteral("no_show");
  // 10:00 UTC is 15:30 in Sri Lanka, which is where the 3:30 PM in the expected message comes
  // from.
  a.appointmentDate = QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC);
  if (withCustomer) {
    CustomerModel c;
    c.customerName = QStringLiteral("Nimal Perera");
    c.phone = phone;
    c.whatsAppNumber = chat;
    a.customer = c;
  }
  return a;
}

TEST(AppointmentShareHelper, TheMessageTheNumbersAndTheTextMessageLink) {
  const AppointmentModel none = appointmentShareRecord(false, {}, {});
  // With no customer the greeting falls back to "Valued Client". The status appears as its wire
  // value, no_show, and not as the label "No Show".
  EXPECT_EQ(AppointmentShareHelper::message(none, QStringLiteral("Demo Shop"), QStringLiteral("https://s/a")),
            QStringLiteral("Hi Valued Client,\n\nYour appointment at Demo Shop is no_show!\n\n"
                           "\U0001F4C5 Date: Tuesday, March 5, 2024\n\U0001F550 Time: 3:30 PM\n\n"
                           "View your appointment confirmation: https://s/a"));
  struct Case {
    const char* phone;
    const char* chat;
    const char* forChat;
    const char* forText;
  };
  // WhatsApp takes the chat number first and the phone second; a text message takes them the other
  // way round. With both present the two differ (first row), and with just one present both modes
  // propose that one.
  for (const Case& c :
       {Case{"0771234567", "+94771234567", "+94771234567", "0771234567"},
        Case{"0771234567", "", "0771234567", "0771234567"}, Case{"", "+94771234567", "+94771234567", "+94771234567"}}) {
    const AppointmentModel a = appointmentShareRecord(true, c.phone, c.chat);
    EXPECT_EQ(AppointmentShareHelper::proposedNumber(a, ShareMode::whatsapp), c.forChat) << c.phone << c.chat;
    EXPECT_EQ(AppointmentShareHelper::proposedNumber(a, ShareMode::sms), c.forText) << c.phone << c.chat;
  }
  // No customer means an empty proposal, so the number has to be typed in.
  EXPECT_EQ(AppointmentShareHelper::proposedNumber(none, ShareMode::whatsapp), "");
  // "+" travels as %2B in the body (a receiver reads a raw "+" as a blank); the number keeps its "+".
  EXPECT_EQ(AppointmentShareHelper::smsAddress(QStringLiteral("+94771234567"), QStringLiteral("A+B & c\nd")),
            "sms:+94771234567?body=A%2BB%20%26%20c%0Ad");
}

// Each test opens the appointment page on the demo back end, with fakes standing in for the
// sharing and link-launching plugins. A share is started from the page or through startShare, and
// the test then follows it through the dialog, the recorded requests and what the fakes were
// given.
class AppointmentShareTest : public testscope::ShellScreenTest {
 protected:
  AppointmentShareTest() {
    serveDemo();
    installLocationRoutes(backend, demo);
    installCustomerRoutes(backend, demo);
    installAppointmentRoutes(backend, demo);
    session = testscope::signedIn(testscope::demoUser(QStringLiteral("business_owner")));
    // Only stored here and run later with the container. The fakes are members with initialisers,
    // so they already exist when this constructor body runs.
    beforeView = [this](ProviderContainer& c) {
      PluginRegistry& registry = c.read(pluginRegistryProvider);
      registry.add(SharingApi::kRegistrarName, sharing);
      registry.add(UrlLaunchingApi::kRegistrarName, launcher);
    };
  }

  // May be null until the page is up, so the wait conditions test it before using it.
  AppointmentDetailScreen* detail() const { return page<AppointmentDetailScreen>(); }
  // Nimal Perera's confirmed appointment, with the business profile in.
  void openDetail(bool dark = false) {
    open(QStringLiteral("/appointments/apt-demo-1"), QSize(1440, 900), dark);
    // Waits for the profile as well as the record, because a share without a business profile
    // stops before doing anything. The assertion leaves just this helper when it fails, not the
    // test that called it.
    ASSERT_TRUE(testui::waitUntil([&] {
      return detail() && detail()->shownBody() == QLatin1String("record") &&
             container->read(businessProvider).state().business.has_value();
    }));
  }
  // A share through the channel, started as the page's action does, its busy
  // flags recorded.
  void startShare(ShareMode mode) {
    // Needs the page up with its record loaded, since the appointment is dereferenced at once. The
    // share runs detached, so this returns before it is finished and the tests wait for its
    // effects.
    QPointer<AppointmentDetailScreen> d = detail();
    auto* helper = new AppointmentShareHelper(
        *container, *d->appointment(), [this](bool on) { busy.push_back(on); }, d);
    runDetached(AppointmentShareHelper::shareAppointment(helper, mode), "test.share");
  }
  // The outcome of the wait is not reported: after a timeout this returns null, so callers assert
  // on the pointer before using it.
  PhoneInputDialog* phoneDialog() {
    PhoneInputDialog* dialog = nullptr;
    testui::waitUntil([&] { return (dialog = overlay<PhoneInputDialog>()) != nullptr; });
    return dialog;
  }
  // Each of these requests makes one share link, so the count tells how many shares got as far as
  // the back end.
  size_t sharePosts() const { return backend.requestsTo("POST", "/api/v1/appointments/apt-demo-1/share").size(); }

  std::shared_ptr<FakeSharing> sharing = std::make_shared<FakeSharing>();
  std::shared_ptr<FakeUrlLaunching> launcher = std::make_shared<FakeUrlLaunching>();
  // A finished share adds true and then false, so two entries stand for each completed share.
  std::vector<bool> busy;
};

TEST_F(AppointmentShareTest, TheSheetThenWhatsAppWithTheChatNumber) {
  openDetail();
  QAbstractButton* share = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (share = testui::namedButton(router->currentPage(), "Share Appointment")) != nullptr; }));
  QTest::mouseClick(share, Qt::LeftButton);
  AppointmentShareSheet* sheet = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = overlay<AppointmentShareSheet>()) != nullptr; }));
  EXPECT_EQ(host->topPanel()->accessibleName(), "Share Appointment");
  EXPECT_TRUE(testui::showsLabel(sheet, QStringLiteral("APT-0001")));
  QStringList titles;
  for (MenuCard* card : sheet->cards()) titles << card->text();
  // The sheet offers no text-message entry, which is why the SMS test starts its share through the
  // helper.
  EXPECT_EQ(titles, (QStringList{"Share Link via WhatsApp", "Share Link (Other Apps)"}));
  testui::saveRestingScreenshot(root.get(), QStringLiteral("appointment_share_sheet_light"));
  // Escape closes the sheet with no share; the action opens it again.
  QTest::keyClick(host->topPanel(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<AppointmentShareSheet>() == nullptr; }));
  // Opening the sheet makes no link yet; that waits until a card is chosen.
  EXPECT_EQ(sharePosts(), 0u);
  // Looks the button up afresh, so the test does not depend on the earlier pointer still being
  // good after the sheet has closed.
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (share = testui::namedButton(router->currentPage(), "Share Appointment")) != nullptr; }));
  QTest::mouseClick(share, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = overlay<AppointmentShareSheet>()) != nullptr; }));

  QTest::mouseClick(sheet->card(QStringLiteral("Share Link via WhatsApp")), Qt::LeftButton);
  PhoneInputDialog* dialog = phoneDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(host->topPanel()->accessibleName(), "Share via WhatsApp");
  EXPECT_EQ(dialog->field()->text(), "+94771234567");
  EXPECT_EQ(dialog->sendButton()->text(), "Send WhatsApp");
  // The link is requested before the dialog appears, so one request is on record although nothing
  // has been sent yet.
  ASSERT_EQ(sharePosts(), 1u);
  EXPECT_EQ(backend.requestsTo("POST", "/api/v1/appointments/apt-demo-1/share").front().body,
            R"({"expiresInDays":30})");
  // The page shows its loading view while the share runs.
  EXPECT_EQ(detail()->shownBody(), "loading");
  EXPECT_EQ(detail()->title(), "Appointment Details");
  testui::saveRestingScreenshot(root.get(), QStringLiteral("appointment_share_whatsapp_dialog_light"));
  QTest::mouseClick(dialog->sendButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !launcher->launched.empty(); }));
  const QString link = QString::fromStdString(launcher->launched.back());
  // The link carries the number without its "+", and the message is percent-encoded: a comma
  // becomes %2C and a line break %0A.
  EXPECT_TRUE(link.startsWith("https://wa.me/94771234567?text=Hi%20Nimal%20Perera%2C%0A%0AYour%20appointment%20at%20"))
      << link.toStdString();
  ASSERT_TRUE(testui::waitUntil([&] { return detail()->shownBody() == QLatin1String("record"); }));
  // The share sheet is the fallback, so it stays unused when the launcher takes the link.
  EXPECT_TRUE(sharing->shares.empty());
}

TEST_F(AppointmentShareTest, ATextMessageGoesToTheShareSheetWhenNoAppTakesIt) {
  openDetail(true);
  // The fake now refuses links but still records the attempt, which lets the test check the link
  // as well as the fallback.
  launcher->opens = false;
  startShare(ShareMode::sms);
  PhoneInputDialog* dialog = phoneDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(host->topPanel()->accessibleName(), "Share via SMS");
  EXPECT_EQ(dialog->sendButton()->text(), "Send SMS");
  EXPECT_EQ(dialog->field()->text(), "+94771234567");
  testui::saveRestingScreenshot(root.get(), QStringLiteral("appointment_share_sms_dialog_dark"));
  QTest::mouseClick(dialog->sendButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !sharing->shares.empty(); }));
  ASSERT_EQ(launcher->launched.size(), 1u);
  EXPECT_TRUE(
      QString::fromStdString(launcher->launched.front()).startsWith("sms:+94771234567?body=Hi%20Nimal%20Perera"));
  const FakeSharing::Share& shared = sharing->shares.front();
  // The share sheet gets the message as plain text with real line breaks, unlike the encoded body
  // in the link.
  EXPECT_TRUE(QString::fromStdString(shared.text).startsWith("Hi Nimal Perera,\n\nYour appointment at Demo Shop is"));
  // The anchor is in global coordinates, so the page's own corner has to be mapped before it can
  // be compared.
  const QPoint corner = detail()->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(shared.anchor.x, corner.x());
  EXPECT_EQ(shared.anchor.width, detail()->width());
  ASSERT_TRUE(testui::waitUntil([&] { return busy == std::vector<bool>{true, false}; }));

  // A dialog closed by Escape: a link was made, the busy view is cleared, no toast.
  AppToast::dismiss();
  startShare(ShareMode::whatsapp);
  dialog = phoneDialog();
  ASSERT_NE(dialog, nullptr);
  QTest::keyClick(host->topPanel(), Qt::Key_Escape);
  // Two entries from the SMS share plus two from this one make four, and the last must be false
  // for the page to leave its loading view.
  ASSERT_TRUE(testui::waitUntil([&] { return busy.size() == 4u && !busy.back(); }));
  EXPECT_EQ(sharePosts(), 2u);
  // Toasts were dismissed before this share began, so none showing now means that cancelling
  // raised none.
  EXPECT_EQ(AppToast::current(), nullptr);
  // Still the single attempt of the SMS share; the cancelled one launched nothing.
  EXPECT_EQ(launcher->launched.size(), 1u);
}

TEST_F(AppointmentShareTest, WithoutABusinessProfileNothingHappens) {
  // Both ways of reading the profile fail.
  backend.onJson("GET", "/api/v1/business/:id", 500, QJsonObject{{"message", "down"}});
  backend.onJson("GET", "/api/v1/business/profile/me", 500, QJsonObject{{"message", "down"}});
  open(QStringLiteral("/appointments/apt-demo-1"), QSize(1440, 900));
  // Waits for the error status because a profile still loading would also be missing. Starting the
  // share at that point would test a race and not the failed profile.
  ASSERT_TRUE(testui::waitUntil([&] {
    return detail() && detail()->shownBody() == QLatin1String("record") &&
           container->read(businessProvider).state().status == BusinessStatus::error;
  }));
  ASSERT_FALSE(container->read(businessProvider).state().business.has_value());
  // The check runs before the share's first wait: nothing is left to wait for.
  startShare(ShareMode::whatsapp);
  // Empty, not true followed by false: the share gives up before it switches the busy view on, so
  // the page does not flicker.
  EXPECT_TRUE(busy.empty());
  EXPECT_EQ(sharePosts(), 0u);
  EXPECT_EQ(host->topContent(), nullptr);
}

}  // namespace
