// The business profile page on a router of its own, against the test back end
// through the real profile holder: typed into, clicked and tapped offscreen.

#include "features/business/presentation/screens/business_setup_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/business/presentation/widgets/billing_step_widget.h"
#include "features/business/presentation/widgets/branding_step_widget.h"
#include "features/business/presentation/widgets/company_info_step_widget.h"
#include "features/business/presentation/widgets/location_step_widget.h"
#include "features/business/presentation/widgets/setup_progress_stepper.h"

#include "core/config/api_config.h"
#include "core/providers/plugin_registry_provider.h"
#include "core/routes/app_router.h"
#include "core/storage/secure_storage_service.h"
#include "core/theme/app_theme.h"
#include "core/utils/app_toast.h"
#include "core/utils/global_keys.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/smart_terms_editor.h"
#include "core/widgets/toast_card.h"
#include "shared/widgets/app_network_image.h"
#include "support/fake_plugins.h"
#include "support/notice_recorder.h"
#include "support/reply_gate.h"
#include "support/router_window.h"
#include "support/test_auth.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Drives the setup page through its widgets and the real profile holder, with scripted HTTP
// replies behind it and a signed-in owner in place of the real sign-in. A test sets up its
// replies, fills the holder, and then calls open, which pushes the page on a small router. What
// the holder and the owner's business id say at that moment decides between a filled form, a
// registration form and a load error. Input goes through type, press and tapStep; results are read
// from the widgets, the holder's state and the requests that the back end recorded.
const QSize kWide(1280, 900);

// A null id stands for an owner who has not registered a business yet. The page needs this to tell
// a new owner from one whose profile failed to load.
AuthState owner(std::optional<QString> businessId) {
  UserModel user;
  user.id = QStringLiteral("u1");
  user.fullName = QStringLiteral("Nimal Perera");
  user.role = QStringLiteral("business_owner");
  user.businessId = std::move(businessId);
  return AuthState{.user = user, .status = AuthStatus::authenticated};
}

// Several tests rely on these values: the rate 10 appears as "10.0" in the field, phone2 is the
// old side of a review row, and "t1" must come back unchanged in the body of an update. Only the
// status varies.
QJsonObject profileJson(const QString& status = QStringLiteral("approved")) {
  return QJsonObject{{"_id", "b1"},
                     {"businessName", "Perera Stores"},
                     {"businessCategory", "Retail"},
                     {"email", "info@perera.lk"},
                     {"phone", "0771234567"},
                     {"phone2", "0112223344"},
                     {"address", "12 Galle Road"},
                     {"city", "Colombo"},
                     {"province", "Western"},
                     {"country", "Sri Lanka"},
                     {"registrationNumber", "PV-1"},
                     {"taxNumber", "TIN-9"},
                     {"currency", "LKR"},
                     {"defaultTaxRate", 10},
                     {"status", status},
                     {"pdfTemplateId", "t1"},
                     {"socialMedia", QJsonObject{{"facebook", "fb.com/perera"}}}};
}

// Encodes a real picture of 24 by 12 pixels instead of filler bytes, because a preview reaches its
// image phase only if the served bytes can be decoded. The buffer writes straight into the
// returned array.
QByteArray pngBytes() {
  QImage image(24, 12, QImage::Format_ARGB32);
  image.fill(QColor(0x10, 0x70, 0xC5));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The members fill up in stages: the constructor makes the store and the plugins, makeContainer
// the container, and open the router, window and overlay host. The helpers that touch the page
// therefore need open to have run, and open needs a container.
class BusinessSetupScreenTest : public ::testing::Test {
 protected:
  BusinessSetupScreenTest() {
    ApiConfig::setBaseUrl(backend.baseUrl());
    store = testscope::secureStore();
    registry = std::make_shared<PluginRegistry>();
    dialog = std::make_shared<FakeFileOpenDialog>();
    registry->add(FileOpenDialogApi::kRegistrarName, dialog);
    // The image cache is shared by the whole process, so a picture from an earlier test could
    // otherwise fill a preview here.
    AppNetworkImage::clearCache();
  }
  ~BusinessSetupScreenTest() override {
    // The window goes first, then the router that supplies its pages, then the container they read
    // from. Doing it here and not in the member destructors lets the event pass run while the back
    // end and the store still exist.
    root.reset();
    router.reset();
    container.reset();
    QApplication::processEvents();
  }

  // Replaces an earlier container, so widgets built on that one must be gone before the call. The
  // factory lambda copies the auth state because the provider may be built after this function has
  // returned.
  void makeContainer(std::optional<QString> userBusinessId) {
    const AuthState auth = owner(std::move(userBusinessId));
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        secureStorageProvider.overrideWithValue(store),
        pluginRegistryProvider.overrideWithValue(registry),
        authProvider.overrideWith([auth](Ref& ref) { return std::make_shared<TestAuth>(ref, auth); }),
    });
  }
  BusinessNotifier& holder() { return container->read(businessProvider); }

  // The holder with the profile of the back end's reply (or in error for a new owner).
  void loadProfile(const QJsonObject& profile) {
    backend.on("GET", "/api/v1/business/b1",
               [profile](const RecordedRequest&) { return ScriptedResponse::data(profile); });
    makeContainer(QStringLiteral("b1"));
    // Blocks until the load has ended, so the page opens on a held profile and the tests have no
    // loading phase to wait out.
    QCoro::waitFor(holder().loadCachedBusiness(QStringLiteral("b1")));
    // A failed ASSERT leaves just this helper; the calling test still carries on with its next
    // line.
    ASSERT_TRUE(holder().state().business.has_value());
  }
  // Without an id the holder asks for the owner's own profile, and the 404 leaves it in the error
  // state. The page still shows the registration form, since the owner has no business id.
  void loadNewOwner() {
    backend.on("GET", "/api/v1/business/profile/me",
               [](const RecordedRequest&) { return ScriptedResponse::message(404, "Business not found"); });
    makeContainer(std::nullopt);
    QCoro::waitFor(holder().loadCachedBusiness());
    ASSERT_EQ(holder().state().status, BusinessStatus::error);
  }

  // The page is pushed over a home route and is not the first location, so that "Finish Setup" has
  // something to return to. The router is kept in a member because the window and screen() use it
  // after this call.
  void open(QSize size = kWide, bool dark = false) {
    RouterConfig config;
    config.initialLocation = QStringLiteral("/");
    config.navigatorKey = &appNavigatorKey;
    config.routes.push_back(AppRoute(QStringLiteral("/"), [](const PageContext&) -> QWidget* {
      auto* home = new QLabel(QStringLiteral("Settings"));
      home->setObjectName(QStringLiteral("home"));
      return home;
    }));
    config.routes.push_back(AppRoute(QStringLiteral("/business-setup"), [](const PageContext& c) -> QWidget* {
      return new BusinessSetupScreen(c.container, c.router);
    }));
    router = std::make_unique<AppRouter>(std::move(config));
    root = testui::routerWindow(*router, *container, size, dark);
    // Made on the current window, so the pointer is of use only until root is reset; the next open
    // sets it again.
    host = new OverlayHost(root.get());
    root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    // push returns a coroutine task for the result of the page. The member holds it, so it is not
    // dropped at the end of this statement while the page is still open.
    pushed.emplace(router->push(QStringLiteral("/business-setup")));
    ASSERT_TRUE(testui::waitUntil([&] { return screen() != nullptr; }));
    settle();
  }

  // Looks at the router afresh on each call and gives null once another page is current, which is
  // how a test sees that the setup page has closed.
  BusinessSetupScreen* screen() const { return dynamic_cast<BusinessSetupScreen*>(router->currentPage()); }
  // Until the step's slide and the stepper's animations have ended.
  void settle() { testui::waitForRest(root.get(), 2000); }
  // A fixed wait for two situations: a reply is held back and the page stays busy, or the test
  // checks that a click did nothing and so has no condition to wait for.
  void settle(int ms) { QTest::qWait(ms); }
  void shot(const QString& name) {
    testui::saveRestingScreenshot(root.get(), QStringLiteral("business_setup_") + name);
  }
  void resizeTo(int width) {
    root->resize(width, root->height());
    settle();
  }

  // Selecting the old text first makes the typed one replace it. An empty text would send no key
  // at all, so clearing the field takes a Backspace on the selection.
  static void type(CustomTextField* field, const QString& text) {
    field->lineEdit()->setFocus();
    field->lineEdit()->selectAll();
    if (text.isEmpty()) {
      QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    } else {
      QTest::keyClicks(field->lineEdit(), text);
    }
  }
  // A field without an error gives an empty text, so "no message" can be compared like the other
  // messages.
  static QString messageOf(CustomTextField* field) { return field->errorText().value_or(QString()); }
  static QString toast() { return testui::toastText(); }
  static std::optional<ToastType> toastType() {
    return AppToast::current() ? std::optional<ToastType>(AppToast::current()->type()) : std::nullopt;
  }
  // Returns once the page is at rest, so a dialog or a new step that the click brings up is in
  // place for the next line. A null button ends the helper before the click.
  void press(AppButton* button) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }
  // The targets are asked for on each tap and not stored, as the stepper may have been laid out
  // anew since. A tap does not promise a move: a jump forward is refused while an earlier step is
  // invalid, so callers check currentStep().
  void tapStep(int position) {
    QWidget* target = screen()->stepper->tapTargets(position).first();
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    settle();
  }
  // Accepts the text as the panel shows it as well as the plain wording. Null means that no
  // overlay is open or that no button carries the text.
  QPushButton* dialogButton(const QString& text) {
    if (!host->topContent()) return nullptr;
    for (QPushButton* b : host->topContent()->findChildren<QPushButton*>()) {
      if (b->text() == PanelParts::shownText(text) || b->text() == text) return b;
    }
    return nullptr;
  }
  // Needs an open review, since the content is used without a null check here. Each row carries
  // its label as its accessible name, and the order found is the order compared.
  QStringList dialogRowLabels() const {
    QStringList labels;
    for (QWidget* row : host->topContent()->findChildren<QWidget*>(QStringLiteral("setupReviewRow"))) {
      labels << row->accessibleName();
    }
    return labels;
  }
  // The part is the object name of a label, "setupReviewOld" or "setupReviewNew". A missing row
  // and a missing label both give an empty text, so this can confirm a text that is there but not
  // one that should be empty.
  QString dialogText(const QString& rowLabel, const char* part) const {
    for (QWidget* row : host->topContent()->findChildren<QWidget*>(QStringLiteral("setupReviewRow"))) {
      if (row->accessibleName() != rowLabel) continue;
      auto* label = row->findChild<QLabel*>(QString::fromLatin1(part));
      return label ? label->text() : QString();
    }
    return QString();
  }

  // The blanks around "Fresh Mart" stay in the field but must be gone in the review and in the
  // request. The second phone and the WhatsApp number go into the request as well.
  void fillNewCompany() {
    CompanyInfoStepWidget* company = screen()->companyStep;
    ASSERT_NE(company, nullptr);
    type(company->companyName, QStringLiteral("  Fresh Mart "));
    type(company->businessCategory, QStringLiteral("Grocery"));
    type(company->businessEmail, QStringLiteral("hello@freshmart.lk"));
    type(company->businessPhone, QStringLiteral("0779876543"));
    type(company->secondPhone, QStringLiteral("0112345678"));
    type(company->registrationNumber, QStringLiteral("PV-777"));
    type(company->facebook, QStringLiteral("fb.com/freshmart"));
    type(company->whatsapp, QStringLiteral("0779876543"));
  }
  // Call this with the Location step on screen; otherwise the pointer may be null and the helper
  // stops there.
  void fillNewLocation() {
    LocationStepWidget* location = screen()->locationStep;
    ASSERT_NE(location, nullptr);
    type(location->streetAddress, QStringLiteral("5 Lake Road"));
    type(location->city, QStringLiteral("Kandy"));
    type(location->province, QStringLiteral("Central"));
    type(location->country, QStringLiteral("Sri Lanka"));
  }
  // New business: Company and Location filled, Billing shown with 7.5 in USD.
  void toBillingOfNewBusiness() {
    fillNewCompany();
    press(screen()->primaryButton);
    // "Next Step" validates before it moves, so a required text left out above would keep the
    // index at 0 and show up here.
    ASSERT_EQ(screen()->currentStep(), 1);
    fillNewLocation();
    press(screen()->primaryButton);
    ASSERT_EQ(screen()->currentStep(), 2);
    BillingStepWidget* billing = screen()->billingStep;
    // USD, the first of the six, chosen by keyboard.
    billing->currency->comboBox()->setFocus();
    QTest::keyClick(billing->currency->comboBox(), Qt::Key_Home);
    type(billing->taxRate, QStringLiteral("7.5"));
  }

  // Declared first and so destroyed last: the holder and the page send their requests to it and
  // must be gone before it is.
  TestBackend backend;
  std::shared_ptr<SecureStorageService> store;
  std::shared_ptr<PluginRegistry> registry;
  std::shared_ptr<FakeFileOpenDialog> dialog;
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<AppRouter> router;
  std::unique_ptr<QWidget> root;
  OverlayHost* host = nullptr;
  std::optional<QCoro::Task<std::any>> pushed;
};

// The registration body: BusinessModel::toJson of the new record, every key in
// the record's order.
const char* const kRegistrationBody =
    R"({"_id":"","featureConfig":null,"modules":null,"businessName":"Fresh Mart","businessCategory":"Grocery",)"
    R"("email":"hello@freshmart.lk","phone":"0779876543","phone2":"0112345678","address":"5 Lake Road",)"
    R"("city":"Kandy","province":"Central","country":"Sri Lanka","registrationNumber":"PV-777","taxNumber":"",)"
    R"("currency":"USD","defaultTaxRate":7.5,"status":"pending","logoUrl":null,"signature":null,)"
    R"("termsAndConditions":"","paymentDetails":"Bank: Bank of Ceylon","rejectionReason":null,)"
    R"("pdfTemplateId":null,"invoicePdfTemplateId":null,"quotationPdfTemplateId":null,"repairPdfTemplateId":null,)"
    R"("bookingPdfTemplateId":null,"pdfSettings":{"showLogo":true,"showBackgroundLogo":false,)"
    R"("backgroundLogoOpacity":0.1,"backgroundLogoSize":200,"useCustomWatermarkLogo":false,"watermarkLogo":null,)"
    R"("showSignature":true,"showDescription":true,"showUnitDiscount":true,"showSerialNumbers":true,"showTax":true,)"
    R"("showDocumentDiscount":true,"showPaymentInfo":true,"showPaymentDetails":true,"showNotes":true,)"
    R"("showTermsConditions":true,"showCompanyName":true,"showCompanyCategory":true,"showCompanyAddress":true,)"
    R"("showCompanyEmail":true,"showCompanyPhone":true,"showCompanyRegistration":true,"showCompanyTaxNumber":true,)"
    R"("showFacebook":true,"showInstagram":true,"showTiktok":true,"showYoutube":true,"showWhatsapp":true,)"
    R"("showTermsOnSeparatePage":false,"showCompanyOnSeparatePage":false,"pageSize":"A4","logoSize":50,)"
    R"("showCompanyDetails":true,"showDocBarcode":true,"prePrintedMode":false},"invoicePdfSettings":null,)"
    R"("quotationPdfSettings":null,"repairPdfSettings":null,"bookingPdfSettings":null,"posPdfSettings":null,)"
    R"("socialMedia":{"facebook":"fb.com/freshmart","instagram":"","tiktok":"","youtube":"",)"
    R"("whatsapp":"0779876543"},"currencyRates":[],"hotelConfig":{"enabled":false,"allowedPhases":)"
    R"({"roomManagement":false,"frontDesk":false,"billingAutomation":false,"ganttCalendar":false,"analytics":false}},)"
    R"("restaurantConfig":{"enabled":false,"posPrefix":"ORD","orderStartNumber":1,"modules":{"recipe":true,)"
    R"("modifiers":true,"tables":true,"delivery":false,"reservations":false,"kitchenPrinter":true},)"
    R"("tableFloorSections":[]},"repairConfig":REPAIR,"productConfig":{"showWarrantyDuration":true,)"
    R"("showWeightedItem":true,"showBarcodePrint":true,"showExportScalePlu":true,"showStockValuation":true},)"
    R"("invoicePrefix":"INV","invoiceStartNumber":1,"quotationPrefix":"QTN","quotationStartNumber":1,)"
    R"("repairPrefix":"REP","repairStartNumber":1,"bookingPrefix":"BKG","bookingStartNumber":1,"posPrefix":"POS",)"
    R"("posStartNumber":1,"pinnedPosProducts":[]})";

TEST_F(BusinessSetupScreenTest, RegistrationReviewsElevenRowsSendsTheNewRecordAndUnlocksBranding) {
  loadNewOwner();
  // Sends the posted record back with an id added, so what the page shows afterwards depends on
  // what it really sent. With this reply the holder has a stored profile, which unlocks Branding.
  backend.on("POST", "/api/v1/business", [](const RecordedRequest& request) {
    QJsonObject created = request.json().toObject();
    created["_id"] = "b9";
    return ScriptedResponse::data(created);
  });
  open();
  ASSERT_EQ(screen()->bodyKind(), "page") << "an owner without a business id gets the form";
  EXPECT_EQ(screen()->statusBanner, nullptr);
  // The first step has nothing before it, so the button is absent, not merely disabled.
  EXPECT_EQ(screen()->backButton, nullptr);
  EXPECT_EQ(screen()->primaryButton->options().label, "Next Step");
  shot("new_company");

  toBillingOfNewBusiness();
  BillingStepWidget* billing = screen()->billingStep;
  // The payment details editor offers the three payment templates.
  QList<QPushButton*> chips =
      billing->paymentEditor->templateChips()->findChildren<QPushButton*>(QStringLiteral("templateChip"));
  ASSERT_EQ(chips.size(), 3);
  EXPECT_EQ(chips[0]->text(), "Bank Wire Transfer");
  EXPECT_EQ(chips[2]->toolTip(), "Instructions for online gateway payments.");
  // Picking a template asks first, here even with the editor still empty. Had Cancel let the
  // template in, its text would turn up in the paymentDetails of the body compared below.
  QTest::mouseClick(chips[0], Qt::LeftButton);
  ASSERT_EQ(host->count(), 1);
  EXPECT_NE(host->topContent()->findChild<QLabel*>(), nullptr);
  bool asked = false;
  for (QLabel* l : host->topContent()->findChildren<QLabel*>()) {
    asked |= l->text() == "This will replace your current payment details with the selected template. Are you sure?";
  }
  EXPECT_TRUE(asked);
  QTest::mouseClick(dialogButton(QStringLiteral("Cancel")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 0; }));
  billing->paymentEditor->field()->setFocus();
  QTest::keyClicks(billing->paymentEditor->field(), QStringLiteral("  Bank: Bank of Ceylon "));
  // The label depends on the holder: without a held profile the last form step registers, with one
  // it offers "Save changes".
  EXPECT_EQ(screen()->primaryButton->options().label, "Register Business");
  EXPECT_TRUE(screen()->primaryButton->isEnabled());
  shot("new_billing");

  // Branding stays locked until the profile is registered.
  tapStep(3);
  // The jump passes because the three steps before it are valid, not because the business is
  // registered. An upload ends in an update of a stored profile by its id, so without one a notice
  // stands in place of the cards.
  ASSERT_EQ(screen()->currentStep(), 3);
  ASSERT_NE(screen()->brandingStep, nullptr);
  EXPECT_NE(screen()->brandingStep->lockNotice, nullptr);
  EXPECT_EQ(screen()->brandingStep->logoCard, nullptr);
  EXPECT_EQ(screen()->primaryButton->options().label, "Finish Setup");
  shot("new_branding_locked");
  // Registration starts from the Billing step, so the test has to go back; on Branding the same
  // button reads "Finish Setup".
  tapStep(2);
  ASSERT_EQ(screen()->currentStep(), 2);

  press(screen()->primaryButton);
  ASSERT_EQ(host->count(), 1);
  EXPECT_EQ(host->topPanel()->accessibleName(), "Confirm registration");
  // Thirteen rows are expected. The second phone and the WhatsApp number were filled in too and
  // are part of the request, but they get no row in this review.
  EXPECT_EQ(dialogRowLabels(),
            (QStringList{"Company name", "Business category", "Email", "Phone", "Street address", "City",
                         "Province / state", "Country", "Registration number", "Billing currency", "Default tax rate",
                         "Payment details", "Facebook link"}));
  EXPECT_EQ(dialogText("Default tax rate", "setupReviewNew"), "7.5%");
  EXPECT_EQ(dialogText("Company name", "setupReviewNew"), "Fresh Mart");
  EXPECT_EQ(dialogText("Billing currency", "setupReviewNew"), "USD");
  // Opening the review must not send anything; the request waits for "Confirm & Save".
  EXPECT_EQ(backend.count("POST", "/api/v1/business"), 0);
  shot("new_review");

  QTest::mouseClick(dialogButton(QStringLiteral("Confirm & Save")), Qt::LeftButton);
  // The page moves to Branding by itself after the accepted registration, so the new step also
  // tells that the reply has been handled.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->currentStep() == 3; }));
  settle();
  const auto posts = backend.requestsTo("POST", "/api/v1/business");
  ASSERT_EQ(posts.size(), 1u);
  const QString repair = QString::fromUtf8(RepairConfigModel{}.toJson().toJson());
  // The bodies are compared as text, so the order of the keys counts. The repair part is taken
  // from the model's own defaults and put in for REPAIR; the replacement minds case, so
  // "repairConfig" and the prefix "REP" stay as they are.
  EXPECT_EQ(posts[0].body, QString::fromLatin1(kRegistrationBody).replace("REPAIR", repair).toStdString());
  EXPECT_EQ(toast(), "Business profile saved successfully!");
  ASSERT_NE(screen()->brandingStep, nullptr);
  ASSERT_NE(screen()->brandingStep->logoCard, nullptr);
  ASSERT_NE(screen()->brandingStep->signatureCard, nullptr);
  EXPECT_EQ(screen()->brandingStep->logoCard->accessibleName(), "Brand logo");
  EXPECT_EQ(screen()->brandingStep->signatureCard->accessibleName(), "Signature");
  EXPECT_EQ(screen()->brandingStep->logoCard->actionText(), "Upload");
  EXPECT_NE(screen()->statusBanner, nullptr) << "the registered profile's status shows";
  shot("new_registered_branding");

  // "Finish Setup" leaves the page.
  press(screen()->primaryButton);
  ASSERT_TRUE(testui::waitUntil([&] { return screen() == nullptr; }));
}

// After the refusal the holder is in error without a business, just as after loadNewOwner. The
// form, the step and the typed texts therefore have to survive on the page's side, as the holder
// has no profile to refill them from.
TEST_F(BusinessSetupScreenTest, RefusedRegistrationKeepsEverythingTypedAndCanBeSentAgain) {
  loadNewOwner();
  backend.on("POST", "/api/v1/business", [](const RecordedRequest&) {
    return ScriptedResponse::json(400, QJsonObject{{"message", "Default tax rate must be between 0 and 100"}});
  });
  open();
  toBillingOfNewBusiness();
  press(screen()->primaryButton);
  QTest::mouseClick(dialogButton(QStringLiteral("Confirm & Save")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return holder().state().status == BusinessStatus::error; }));
  // The screen's own answer to the refusal comes after the holder's.
  ASSERT_TRUE(testui::waitForValue(
      "the toast", [&] { return toast(); }, QStringLiteral("Default tax rate must be between 0 and 100")));
  // The button's loading state is a further sign that may lag behind the toast, so it gets its own
  // wait before the label and the enabled state are read.
  ASSERT_TRUE(testui::waitUntil([&] { return !screen()->primaryButton->isLoading(); }));
  settle();
  EXPECT_EQ(toast(), "Default tax rate must be between 0 and 100");
  EXPECT_EQ(toastType(), ToastType::error);
  shot("refusal_toast");
  EXPECT_EQ(screen()->currentStep(), 2);
  EXPECT_FALSE(holder().state().business.has_value());
  EXPECT_EQ(screen()->bodyKind(), "page") << "a refused registration is not a failed load";
  EXPECT_EQ(screen()->billingStep->taxRate->text(), "7.5");
  // The text is kept exactly as typed, blanks included. Trimming belongs to the review and the
  // request and must not alter the field.
  EXPECT_EQ(screen()->values().companyName, "  Fresh Mart ");
  EXPECT_EQ(screen()->values().currency, "USD");
  EXPECT_EQ(screen()->primaryButton->options().label, "Register Business");
  EXPECT_TRUE(screen()->primaryButton->isEnabled());
  EXPECT_FALSE(screen()->primaryButton->isLoading());
  // Leaving Billing and returning shows that the texts outlast a visit to another step, on Company
  // as well as for the second attempt.
  tapStep(0);
  EXPECT_EQ(screen()->companyStep->companyName->text(), "  Fresh Mart ");
  tapStep(2);

  press(screen()->primaryButton);
  QTest::mouseClick(dialogButton(QStringLiteral("Confirm & Save")), Qt::LeftButton);
  // The route refuses again, so the count is what matters: a first failure must not block a second
  // send.
  ASSERT_TRUE(testui::waitUntil([&] { return backend.count("POST", "/api/v1/business") == 2; }));
}

TEST_F(BusinessSetupScreenTest, UpdateSendsTheProfileKeysOfOneChangeAndReloads) {
  loadProfile(profileJson());
  // The reply carries the new phone, so the held profile matches the form after the save and the
  // button can go back to disabled. The initial profile would leave the old number as the held
  // one.
  QJsonObject saved = profileJson();
  saved["phone2"] = "0119998888";
  backend.on("PUT", "/api/v1/business/b1", [saved](const RecordedRequest&) { return ScriptedResponse::data(saved); });
  open();
  EXPECT_EQ(screen()->companyStep->companyName->text(), "Perera Stores");
  tapStep(2);
  ASSERT_EQ(screen()->currentStep(), 2);
  EXPECT_EQ(screen()->billingStep->taxRate->text(), "10.0");
  EXPECT_EQ(screen()->primaryButton->options().label, "Save changes");
  EXPECT_FALSE(screen()->primaryButton->isEnabled()) << "nothing changed";
  type(screen()->billingStep->taxRate, QStringLiteral(" 10 "));
  EXPECT_FALSE(screen()->primaryButton->isEnabled()) << "10 is the stored 10.0";
  type(screen()->billingStep->taxRate, QStringLiteral("10.0"));

  tapStep(0);
  type(screen()->companyStep->secondPhone, QStringLiteral("0119998888"));
  tapStep(2);
  // The button is on Billing, but the edit was made on Company: the change detection covers the
  // texts of the other steps too.
  ASSERT_TRUE(screen()->primaryButton->isEnabled());
  press(screen()->primaryButton);
  ASSERT_EQ(host->count(), 1);
  EXPECT_EQ(host->topPanel()->accessibleName(), "Review profile changes");
  EXPECT_EQ(dialogRowLabels(), QStringList{"Business phone 2 (optional)"});
  EXPECT_EQ(dialogText("Business phone 2 (optional)", "setupReviewOld"), "0112223344");
  EXPECT_EQ(dialogText("Business phone 2 (optional)", "setupReviewNew"), "0119998888");
  shot("update_review");

  QTest::mouseClick(dialogButton(QStringLiteral("Confirm & Save")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return holder().state().status == BusinessStatus::success; }));
  settle();
  const auto puts = backend.requestsTo("PUT", "/api/v1/business/b1");
  ASSERT_EQ(puts.size(), 1u);
  // One edit still sends the whole set of profile keys, so the untouched ones must repeat the held
  // values, "t1" among them; the tax number is not part of the set. The rate shown as "10.0" goes
  // out as 10. As the text is compared as a whole, the order of the keys counts.
  EXPECT_EQ(puts[0].body,
            R"({"businessName":"Perera Stores","businessCategory":"Retail","email":"info@perera.lk",)"
            R"("phone":"0771234567","phone2":"0119998888","address":"12 Galle Road","city":"Colombo",)"
            R"("country":"Sri Lanka","registrationNumber":"PV-1","currency":"LKR","defaultTaxRate":10,)"
            R"("province":"Western","termsAndConditions":"","paymentDetails":"","pdfTemplateId":"t1",)"
            R"("socialMedia":{"facebook":"fb.com/perera","instagram":"","tiktok":"","youtube":"","whatsapp":""}})");
  EXPECT_EQ(toast(), "Business profile saved successfully!");
  EXPECT_EQ(screen()->currentStep(), 2);
  EXPECT_EQ(screen()->billingStep->taxRate->text(), "10.0");
  // Now both the form and the held profile have the new number, so there is no change left to save
  // and the button is disabled again.
  EXPECT_EQ(screen()->values().phone2, "0119998888");
  EXPECT_FALSE(screen()->primaryButton->isEnabled());
}

// A rejected profile shows the stored reason if there is one and a fixed text if not, so
// "rejected" appears twice in the table.
TEST_F(BusinessSetupScreenTest, StatusBannerFollowsTheProfileStatus) {
  const struct {
    const char* status;
    std::optional<const char*> reason;
    const char* title;
    const char* text;
  } table[] = {
      {"approved", std::nullopt, "Profile approved",
       "Your business is verified — invoices & quotations are fully enabled."},
      {"rejected", "Registration number does not match", "Profile rejected", "Registration number does not match"},
      {"rejected", std::nullopt, "Profile rejected", "Company verification failed. Please review and resubmit."},
      {"pending", std::nullopt, "Pending verification", "Your registration is awaiting review by our platform team."},
  };
  int n = 0;
  for (const auto& row : table) {
    // The page and router of the previous row must go before loadProfile puts a new container in
    // place of the one they read from.
    root.reset();
    router.reset();
    container.reset();
    QJsonObject profile = profileJson(QString::fromLatin1(row.status));
    // Without a reason the key is left out of the reply altogether, which is the case that must
    // lead to the fixed text.
    if (row.reason) profile["rejectionReason"] = QString::fromUtf8(*row.reason);
    loadProfile(profile);
    open();
    ASSERT_NE(screen()->statusBanner, nullptr);
    EXPECT_EQ(screen()->statusBanner->findChild<QLabel*>(QStringLiteral("setupBannerTitle"))->text(),
              QString::fromUtf8(row.title));
    EXPECT_EQ(screen()->statusBanner->findChild<QLabel*>(QStringLiteral("setupBannerText"))->text(),
              QString::fromUtf8(row.text));
    // The counter moves only for rows without a reason, which gives banner_1 for approved,
    // banner_2 for rejected with the fixed text and banner_3 for pending.
    if (!row.reason) shot(QStringLiteral("banner_%1").arg(++n));
  }
}

// One form is carried from empty to valid step by step, so each part starts with the texts that
// the part before it left in the fields.
TEST_F(BusinessSetupScreenTest, FieldMessagesAndStepperJumps) {
  loadNewOwner();
  open();
  press(screen()->primaryButton);
  CompanyInfoStepWidget* company = screen()->companyStep;
  EXPECT_EQ(screen()->currentStep(), 0);
  EXPECT_EQ(messageOf(company->companyName), "Company name is required");
  EXPECT_EQ(messageOf(company->businessCategory), "Business category is required");
  EXPECT_EQ(messageOf(company->businessEmail), "Email is required");
  EXPECT_EQ(messageOf(company->businessPhone), "Phone is required");
  EXPECT_EQ(messageOf(company->registrationNumber), "Registration number is required");
  // These were just as empty when "Next Step" was pressed; no message on them shows that they do
  // not hold up the step.
  for (CustomTextField* optional : {company->secondPhone, company->facebook, company->instagram, company->tiktok,
                                    company->youtube, company->whatsapp}) {
    EXPECT_EQ(messageOf(optional), "");
  }
  shot("company_messages");

  const struct {
    const char* text;
    const char* message;
  } emails[] = {{"   ", "Email is required"}, {"a@b", "Enter a valid email"}, {"a@b.c", ""}};
  for (const auto& row : emails) {
    type(company->businessEmail, QString::fromLatin1(row.text));
    company->validate();
    EXPECT_EQ(messageOf(company->businessEmail), row.message) << row.text;
  }

  // A valid Company with an empty city: Billing stays, Location moves.
  fillNewCompany();
  // A jump forward needs the steps before its target to be valid. Billing and Branding both have
  // the empty Location before them, while Location has just the filled Company.
  tapStep(2);
  EXPECT_EQ(screen()->currentStep(), 0);
  tapStep(3);
  EXPECT_EQ(screen()->currentStep(), 0);
  tapStep(1);
  ASSERT_EQ(screen()->currentStep(), 1);
  press(screen()->primaryButton);
  LocationStepWidget* location = screen()->locationStep;
  EXPECT_EQ(messageOf(location->streetAddress), "Street address is required");
  EXPECT_EQ(messageOf(location->city), "City is required");
  EXPECT_EQ(messageOf(location->province), "Province / state is required");
  EXPECT_EQ(messageOf(location->country), "Country is required");
  fillNewLocation();
  press(screen()->primaryButton);
  ASSERT_EQ(screen()->currentStep(), 2);

  // Billing: an empty tax rate and one that is not a number are refused; nothing opens or goes out.
  BillingStepWidget* billing = screen()->billingStep;
  EXPECT_EQ(billing->currency->comboBox()->count(), 6);
  QStringList codes;
  for (int i = 0; i < 6; ++i) codes << billing->currency->comboBox()->itemText(i);
  EXPECT_EQ(codes, (QStringList{"USD", "EUR", "GBP", "AUD", "LKR", "INR"}));
  // A new business starts with no rate in the field, so the first press meets the empty case.
  // "abc" then gives the other message, which keeps missing and unreadable input apart.
  press(screen()->primaryButton);
  EXPECT_EQ(messageOf(billing->taxRate), "Tax rate is required");
  type(billing->taxRate, QStringLiteral("abc"));
  press(screen()->primaryButton);
  EXPECT_EQ(messageOf(billing->taxRate), "Enter a valid tax rate");
  EXPECT_EQ(host->count(), 0) << "the review does not open";
  shot("billing_messages");
  tapStep(3);
  EXPECT_EQ(screen()->currentStep(), 2) << "nor does the stepper pass it";
  // Going back needs no validation, even with a refused tax rate.
  tapStep(0);
  EXPECT_EQ(screen()->currentStep(), 0);
  EXPECT_EQ(backend.count("POST", "/api/v1/business"), 0);
}

TEST_F(BusinessSetupScreenTest, UploadsKeepWhatWasTypedAndIgnoreOtherFiles) {
  loadProfile(profileJson());
  // The gate holds back the reply to the logo upload, so the page can be examined while it is
  // submitting. Without it that state could be over before the test looks.
  auto uploading = ReplyGate::make();
  backend.on("POST", "/api/v1/business/upload-logo", [uploading](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(QJsonObject{{"logoUrl", "/uploads/logo-1.png"}});
    r.gate = uploading;
    return r;
  });
  backend.on("POST", "/api/v1/business/upload-signature", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"signatureUrl", "/uploads/sign-1.png"}});
  });
  const QByteArray png = pngBytes();
  // One route serves both pictures. The previews ask for the addresses that the upload replies
  // gave, and get bytes that can be decoded.
  backend.on("GET", "/uploads/:name", [png](const RecordedRequest&) {
    ScriptedResponse r;
    r.body = png.toStdString();
    r.contentType = "image/png";
    return r;
  });
  // An upload takes two requests: the file goes to its own route, then the address returned there
  // goes out in this PUT. The request calls the picture "logo" while the profile calls it
  // "logoUrl"; "signature" has the same name in both.
  backend.on("PUT", "/api/v1/business/b1", [](const RecordedRequest& request) {
    QJsonObject profile = profileJson();
    const QJsonObject change = request.json().toObject();
    if (change.contains("logo")) profile["logoUrl"] = change["logo"];
    if (change.contains("signature")) profile["signature"] = change["signature"];
    return ScriptedResponse::data(profile);
  });
  open();
  // An edit not saved yet.
  type(screen()->companyStep->companyName, QStringLiteral("Perera Super"));
  tapStep(3);
  ASSERT_EQ(screen()->currentStep(), 3);
  SetupUploadCard* logo = screen()->brandingStep->logoCard;
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->actionText(), "Upload");
  shot("branding_empty");

  const QString dir = testenv::makeDir(QStringLiteral("pictures"));
  // The files hold the same valid PNG bytes, so it is the name alone that gets "logo.jpg" refused
  // and "LOGO.PNG" accepted.
  const auto prepare = [&](const QString& name) {
    QFile file(dir + "/" + name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png);
    file.close();
    return (dir + "/" + name).toStdString();
  };

  // A cancelled pick and a file that is not a PNG send nothing.
  dialog->nextImage = std::nullopt;
  QTest::mouseClick(logo, Qt::LeftButton);
  settle(100);
  // The fake keeps a title for each time it is asked, so the size of the list tells how many picks
  // were started.
  EXPECT_EQ(dialog->titles.size(), 1u);
  dialog->nextImage = prepare(QStringLiteral("logo.jpg"));
  QTest::mouseClick(logo, Qt::LeftButton);
  settle(100);
  EXPECT_EQ(toast(), "Only PNG images are accepted!");
  EXPECT_EQ(toastType(), ToastType::warning);
  EXPECT_EQ(backend.count("POST", "/api/v1/business/upload-logo"), 0);

  // The capital letters check that the ending is compared without regard to case, and that the
  // name is sent on as it is.
  dialog->nextImage = prepare(QStringLiteral("LOGO.PNG"));
  QTest::mouseClick(logo, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return holder().state().status == BusinessStatus::submitting; }));
  settle(100);
  // While submitting the cards show a ring and ignore taps.
  const size_t picks = dialog->titles.size();
  QTest::mouseClick(screen()->brandingStep->signatureCard, Qt::LeftButton);
  settle(50);
  EXPECT_EQ(dialog->titles.size(), picks);
  EXPECT_TRUE(screen()->primaryButton->isLoading());
  EXPECT_FALSE(screen()->backButton->isEnabled());
  shot("branding_uploading");
  // Only now can the upload be answered and the PUT follow. Success is reported after the second
  // request, so one wait covers both.
  uploading->open();
  ASSERT_TRUE(testui::waitUntil([&] { return holder().state().status == BusinessStatus::success; }));
  settle();

  const auto uploads = backend.requestsTo("POST", "/api/v1/business/upload-logo");
  ASSERT_EQ(uploads.size(), 1u);
  // The boundary itself is left open, and just the start of the header is compared; the parts are
  // checked one by one below.
  EXPECT_TRUE(uploads[0].header("content-type").startsWith("multipart/form-data; boundary="))
      << uploads[0].header("content-type").toStdString();
  ASSERT_EQ(uploads[0].parts.size(), 1u);
  EXPECT_EQ(uploads[0].parts[0].field, "logo");
  EXPECT_EQ(uploads[0].parts[0].fileName, "LOGO.PNG");
  EXPECT_EQ(QByteArray::fromStdString(uploads[0].parts[0].bytes), png);
  const auto puts = backend.requestsTo("PUT", "/api/v1/business/b1");
  ASSERT_EQ(puts.size(), 1u);
  // The address goes out alone. The company name typed earlier has not been confirmed in a review,
  // so it must not travel along with the logo.
  EXPECT_EQ(puts[0].body, R"({"logo":"/uploads/logo-1.png"})");
  EXPECT_EQ(toast(), "Business profile saved successfully!");
  EXPECT_EQ(screen()->brandingStep->logoCard->actionText(), "Replace");
  // The reply to the PUT still says "Perera Stores", so a form refilled from it would lose the
  // edit.
  EXPECT_EQ(screen()->values().companyName, "Perera Super") << "the upload keeps what was typed";
  ASSERT_TRUE(testui::waitUntil([&] {
    // The card is fetched again on each poll, since it may be replaced when the profile changes.
    // The image phase means that the picture was loaded and decoded, not just that an address is
    // known.
    AppNetworkImage* preview = screen()->brandingStep->logoCard->preview();
    return preview && preview->phase() == AppNetworkImage::Phase::image;
  }));

  dialog->nextImage = prepare(QStringLiteral("sign.png"));
  QTest::mouseClick(screen()->brandingStep->signatureCard, Qt::LeftButton);
  // The second PUT has to be awaited first. The status is still success from the logo, so a wait
  // for the status alone could end before the signature was sent.
  ASSERT_TRUE(testui::waitUntil([&] { return backend.count("PUT", "/api/v1/business/b1") == 2; }));
  ASSERT_TRUE(testui::waitUntil([&] { return holder().state().status == BusinessStatus::success; }));
  settle();
  const auto signs = backend.requestsTo("POST", "/api/v1/business/upload-signature");
  ASSERT_EQ(signs.size(), 1u);
  ASSERT_EQ(signs[0].parts.size(), 1u);
  EXPECT_EQ(signs[0].parts[0].field, "signature");
  EXPECT_EQ(signs[0].parts[0].fileName, "sign.png");
  EXPECT_EQ(backend.requestsTo("PUT", "/api/v1/business/b1")[1].body, R"({"signature":"/uploads/sign-1.png"})");
  EXPECT_EQ(screen()->brandingStep->signatureCard->actionText(), "Replace");
  ASSERT_TRUE(testui::waitUntil([&] {
    AppNetworkImage* preview = screen()->brandingStep->signatureCard->preview();
    return preview && preview->phase() == AppNetworkImage::Phase::image;
  }));
  shot("branding_both_cards");
  tapStep(0);
  EXPECT_EQ(screen()->companyStep->companyName->text(), "Perera Super");
}

// The session names a business, so an error here means a failed load and not a missing
// registration. Showing the empty form instead would invite the owner to register the business a
// second time.
TEST_F(BusinessSetupScreenTest, FailedLoadOfAKnownBusinessOffersRetryInsteadOfRegistration) {
  // Read by the reply handler and changed by the test; being atomic, it can be switched whichever
  // thread the handler runs on.
  std::atomic<bool> up{false};
  backend.on("GET", "/api/v1/business/b1", [&up](const RecordedRequest&) {
    return up ? ScriptedResponse::data(profileJson()) : ScriptedResponse::message(500, "Server is busy");
  });
  // The owner's own profile is a second way to the same data, so it has to fail as well for the
  // holder to end in error.
  backend.on("GET", "/api/v1/business/profile/me",
             [](const RecordedRequest&) { return ScriptedResponse::message(500, "Server is busy"); });
  makeContainer(QStringLiteral("b1"));
  QCoro::waitFor(holder().loadCachedBusiness(QStringLiteral("b1")));
  ASSERT_EQ(holder().state().status, BusinessStatus::error);
  open();
  EXPECT_EQ(screen()->bodyKind(), "loadError");
  EXPECT_EQ(screen()->companyStep, nullptr) << "no registration form over a failed load";
  EXPECT_EQ(screen()->loadErrorText->text(), *holder().state().errorMessage);
  EXPECT_FALSE(screen()->loadErrorText->text().isEmpty());
  shot("load_error");

  up = true;
  // Drops the requests of the first attempt, so the count of 1 below belongs to the retry alone.
  // The scripted replies stay in force.
  backend.clearRequests();
  QTest::mouseClick(screen()->retryButton, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return holder().state().status == BusinessStatus::loaded; }));
  settle();
  EXPECT_EQ(backend.count("GET", "/api/v1/business/b1"), 1);
  EXPECT_EQ(screen()->bodyKind(), "page");
  ASSERT_NE(screen()->companyStep, nullptr);
  EXPECT_EQ(screen()->companyStep->companyName->text(), "Perera Stores");
}

TEST_F(BusinessSetupScreenTest, LoadingShowsOnlyItsTextAndKeepsTheInputs) {
  loadProfile(profileJson());
  open();
  type(screen()->companyStep->companyName, QStringLiteral("Perera Super"));
  tapStep(1);
  auto loading = ReplyGate::make();
  // Put in place after the page is open. loadProfile blocks until its load has ended, so with a
  // closed gate at that point it would wait for good.
  backend.on("GET", "/api/v1/business/b1", [loading](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(profileJson());
    r.gate = loading;
    return r;
  });
  // A load with a different id finds no usable copy: the holder shows loading.
  QCoro::Task<> load = holder().loadCachedBusiness(QStringLiteral("b2"));
  ASSERT_TRUE(testui::waitUntil([&] { return holder().state().status == BusinessStatus::loading; }));
  settle(100);
  EXPECT_EQ(screen()->bodyKind(), "loading");
  auto* text = screen()->findChild<QLabel*>(QStringLiteral("setupLoadingText"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "Loading business profile…");
  EXPECT_TRUE(text->isVisible());
  shot("loading");
  loading->open();
  // Lets the coroutine finish inside the test, before the fixture takes down the holder it runs
  // in.
  QCoro::waitFor(std::move(load));
  settle();
  EXPECT_EQ(screen()->bodyKind(), "page");
  // The loading text took the place of the form, yet the step and the unsaved name are back. They
  // must therefore be kept outside the widgets that the loading view replaces.
  EXPECT_EQ(screen()->currentStep(), 1);
  EXPECT_EQ(screen()->values().companyName, "Perera Super");
}

// The widths sit on both sides of each switch: 599 and 600 for the stepper's direction, 959 and
// 960 for the number of columns. The two switches are independent, as at 959 the stepper is
// already vertical while the fields are still in one column.
TEST_F(BusinessSetupScreenTest, LayoutFollowsTheWindowWidth) {
  loadProfile(profileJson());
  open(QSize(599, 900));
  ASSERT_NE(screen()->stepper, nullptr);
  EXPECT_EQ(screen()->stepper->axis(), Qt::Horizontal);
  {
    // One column: every field gets its full height.
    auto* grid = screen()->companyStep->findChild<ResponsiveGridRow*>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->columnCount(), 1);
    // heightForWidth gives the height that the fields need at this width; a grid lower than that
    // would cut them off.
    EXPECT_GE(grid->height(), grid->heightForWidth(grid->width()));
  }
  shot("width_599");
  resizeTo(600);
  ASSERT_NE(screen()->stepper, nullptr);
  EXPECT_EQ(screen()->stepper->axis(), Qt::Vertical);
  EXPECT_EQ(screen()->stepper->width(), 260);
  // Company is filled too, but it is the current step, and that wins over "Completed". Location
  // has its texts from the held profile and is not current.
  EXPECT_EQ(screen()->stepper->statusText(0), "In Progress");
  EXPECT_EQ(screen()->stepper->statusText(1), "Completed");
  shot("width_600");

  const auto columns = [&] {
    // Looked up on each call, as a resize may build the step anew. Without a grid the result is 0,
    // which fails both expected counts instead of crashing.
    auto* grid = screen()->companyStep->findChild<ResponsiveGridRow*>();
    return grid ? grid->columnCount() : 0;
  };
  resizeTo(959);
  EXPECT_EQ(columns(), 1);
  resizeTo(960);
  EXPECT_EQ(columns(), 2);
}

TEST_F(BusinessSetupScreenTest, DarkThemeBillingOfAHeldProfile) {
  loadProfile(profileJson());
  open(kWide, true);
  tapStep(2);
  ASSERT_EQ(screen()->currentStep(), 2);
  // Asks a field deep inside the page, which shows that the dark theme given to the window reaches
  // the step's own widgets and not just the frame.
  EXPECT_TRUE(screen()->billingStep->taxRate->isDark());
  shot("dark_billing");
}

}  // namespace
