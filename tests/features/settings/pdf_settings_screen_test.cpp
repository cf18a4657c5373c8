// The PDF settings hub and a document kind's PDF settings screen over the real
// business holder and the demo back end's business routes: the hub's gates, the
// screen's access, controls, numbering, template choice, watermark, saves and
// their refusals, the three layouts and the screen's states.

#include "features/settings/presentation/screens/pdf_settings_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/settings/presentation/providers/feature_pdf_settings_provider.h"
#include "features/settings/presentation/screens/feature_pdf_settings_screen.h"
#include "features/settings/presentation/widgets/pdf_preview/pdf_template_preview_card.h"
#include "features/settings/presentation/widgets/settings_tiles.h"
#include "features/settings/presentation/widgets/watermark_upload_tile.h"
#include "features/settings/settings_screen_fixture.h"

#include "core/providers/plugin_registry_provider.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_slider.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/tap_frame.h"
#include "engine/plugin_registrar.h"
#include "shared/widgets/app_network_image.h"
#include "support/dev_backend/demo_store.h"
#include "support/fake_plugins.h"
#include "support/reply_gate.h"
#include "support/test_auth.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>

namespace {

using tasktest::awaitTask;

// Saving uses two addresses: this one takes the numbering and the template ids, the one below
// takes the settings themselves. Tests count and read the requests per address.
constexpr const char* kBusiness = "/api/v1/business/64b000000000000000000001";
constexpr const char* kPdfSettings = "/api/v1/business/64b000000000000000000001/pdf-settings";

// Runs the real screens against a seeded demo store. A test first changes the store if it needs
// to, then calls makeContainer, which signs a user in and loads the profile, then opens a
// location. Calling close and starting again gives a second user or size within the same test.
class PdfSettingsScreenTest : public settingstest::SettingsScreenFixture {
 protected:
  PdfSettingsScreenTest() : SettingsScreenFixture(QStringLiteral("pdf_settings_")) {
    seedDemoStore(demo);
    installBusinessRoutes(backend, demo);
    // The file dialog of the platform is replaced by a fake, so clicking the upload box answers at
    // once with the file the test has named.
    registry->add(FileOpenDialogApi::kRegistrarName, dialog);
    // The picture cache is static and outlives a test. Clearing it makes each test load its
    // pictures again.
    AppNetworkImage::clearCache();
  }
  // The screens and the container are closed here, before the members below are destroyed. Left to
  // the base class it would happen after the store was gone.
  ~PdfSettingsScreenTest() override { close(); }

  // The signed-in user; an owner unless permissions are given (an employee's).
  void makeContainer(std::optional<QJsonObject> permissions = std::nullopt, bool withProfile = true) {
    UserModel u;
    u.id = QStringLiteral("u1");
    // Having permissions at all makes the user an employee, even when the object is empty. That is
    // how the hub test gets a user who may see nothing.
    u.role = permissions ? QStringLiteral("employee") : QStringLiteral("business_owner");
    u.businessId = demo.business.value("_id").toString();
    u.permissions = permissions;
    const AuthState auth{.user = u, .status = AuthStatus::authenticated};
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        secureStorageProvider.overrideWithValue(store),
        pluginRegistryProvider.overrideWithValue(registry),
        authProvider.overrideWith([auth](Ref& ref) { return std::make_shared<TestAuth>(ref, auth); }),
    });
    // Skipping this leaves the container without a business until loadProfile is called, which is
    // the state a screen meets when it opens too early.
    if (withProfile) loadProfile();
  }
  void loadProfile() {
    awaitTask(business().loadCachedBusiness(demo.business.value("_id").toString()), "the profile");
    // A failed ASSERT ends this helper but not the test that called it, so the test goes on and
    // reports its own failures too.
    ASSERT_TRUE(business().state().business.has_value());
  }
  BusinessNotifier& business() { return container->read(businessProvider); }

  void open(const QString& location, QSize size = QSize(1440, 900), bool dark = false) {
    RouteTable routes;
    routes.push_back(AppRoute(QStringLiteral("/pdf-settings"), [](const PageContext& c) -> QWidget* {
      return new PdfSettingsScreen(c.container, c.router);
    }));
    routes.push_back(AppRoute(QStringLiteral("/pdf-settings/feature"), [](const PageContext& c) -> QWidget* {
      // The kind comes from the "type" parameter and stays empty when the address has none, which
      // opens the form for the global settings. The title has a fixed text to fall back on.
      return new FeaturePdfSettingsScreen(
          c.container, c.router, c.state.queryParameter(QStringLiteral("type")),
          c.state.queryParameter(QStringLiteral("title")).value_or(QStringLiteral("PDF Settings")));
    }));
    // These two pages are plain labels, because the tests check just that the router arrives
    // there.
    for (const char* other : {"/pdf-settings/pos", "/custom-templates"}) {
      routes.push_back(AppRoute(QString::fromLatin1(other), [](const PageContext&) -> QWidget* {
        return new QLabel(QStringLiteral("elsewhere"));
      }));
    }
    openOn(location, std::move(routes), size, dark);
  }
  // The cast gives null while another page, or none, is shown. The waits below use that as "not
  // there yet".
  PdfSettingsScreen* hub() const { return dynamic_cast<PdfSettingsScreen*>(router->currentPage()); }
  FeaturePdfSettingsScreen* screen() const { return dynamic_cast<FeaturePdfSettingsScreen*>(router->currentPage()); }
  // The screen of the kind once its form is up.
  FeaturePdfSettingsScreen* openForm(const QString& query, QSize size = QSize(1440, 900), bool dark = false) {
    open(QStringLiteral("/pdf-settings/feature") + query, size, dark);
    // Null is returned when the form does not appear, for example because access is denied.
    // Callers check the result before using it.
    if (!testui::waitUntil([&] { return screen() && screen()->shownState() == "form"; })) return nullptr;
    return screen();
  }

  void flip(const QString& title) {
    SettingsSwitchTile* tile = screen()->switchTile(title);
    ASSERT_NE(tile, nullptr) << title.toStdString();
    // The toggle gets a real click, so the change takes the same path as a user's and reaches the
    // working copy, the preview and the unsaved bar.
    QTest::mouseClick(tile->toggle(), Qt::LeftButton);
  }
  static void retype(CustomTextField* field, const QString& text) {
    field->lineEdit()->setFocus();
    field->lineEdit()->selectAll();
    // The old text is removed and the new one typed key by key, so the field's input rules apply.
    // Setting the text directly would pass them by and would not count as the user's edit.
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(field->lineEdit(), text);
  }
  void pressSave() { QTest::mouseClick(screen()->unsavedBar()->saveButton(), Qt::LeftButton); }
  QJsonObject lastBody(const char* path, const char* method = "PUT") const {
    const auto sent = backend.requestsTo(method, path);
    // Without a matching request the result is an empty object, so a check for a value in it fails
    // without a crash.
    return sent.empty() ? QJsonObject() : sent.back().json().toObject();
  }
  // Picks the entry as the user does (the field reports only the user's choices).
  static void choose(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    // QComboBox does not emit activated when the index is set from code, so the signal is sent by
    // hand. Without it the field would show the entry but report no choice.
    emit combo->activated(index);
  }
  // The content is PNG data whatever the name says. A file called "photo.jpg" is therefore refused
  // for its name and not for its content.
  static QString pngFile(const QString& name) {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QString path = testenv::freshDir(QStringLiteral("images")) + QLatin1Char('/') + name;
    image.save(path, "PNG");
    return path;
  }

  DemoStore demo;
  std::shared_ptr<PluginRegistry> registry = std::make_shared<PluginRegistry>();
  // The test keeps its own pointer to the dialog that the registry also holds, so it can choose
  // the next file while a screen is already open.
  std::shared_ptr<FakeFileOpenDialog> dialog = std::make_shared<FakeFileOpenDialog>();
};

// Goes through employees with different permissions first and then through the owner. Each round
// has its own container and screen and closes them before the next.
TEST_F(PdfSettingsScreenTest, TheHubShowsTheKindsTheGatesAllowAndOpensThem) {
  struct Row {
    const char* what;
    std::optional<QJsonObject> permissions;
    QStringList shown;
  };
  // A card needs both its module and the view permission. In the second row "invoices_view" is
  // granted but the invoices module is off, so just the quotations remain.
  const Row rows[] = {
      {"the point of sale only", QJsonObject{{"module_pos", true}, {"pos_view", true}}, {"POS Thermal Receipts"}},
      {"invoices without their module",
       QJsonObject{
           {"module_invoices", false}, {"invoices_view", true}, {"module_quotations", true}, {"quotations_view", true}},
       {"Quotations"}},
      {"nothing", QJsonObject{}, {}},
  };
  for (const Row& r : rows) {
    makeContainer(r.permissions);
    open(QStringLiteral("/pdf-settings"), QSize(800, 1024), r.shown.isEmpty());
    ASSERT_TRUE(testui::waitUntil([&] { return hub() != nullptr; }));
    EXPECT_EQ(hub()->shownTitles(), r.shown) << r.what;
    EXPECT_EQ(hub()->showsEmptyBox(), r.shown.isEmpty()) << r.what;
    if (r.shown.isEmpty()) shot(QStringLiteral("hub_empty_800_dark"));
    if (r.shown == QStringList{"POS Thermal Receipts"}) {
      QTest::mouseClick(hub()->card(r.shown.front()), Qt::LeftButton);
      // The point of sale card leads to a page of its own and not to the shared feature screen
      // that the other kinds use.
      EXPECT_TRUE(testui::waitUntil([&] { return router->location() == QStringLiteral("/pdf-settings/pos"); }));
    }
    close();
  }

  // The owner: five cards, three columns wide, one on a phone; the booking card's
  // address carries its title encoded.
  makeContainer();
  open(QStringLiteral("/pdf-settings"));
  ASSERT_TRUE(testui::waitUntil([&] { return hub() != nullptr; }));
  EXPECT_EQ(hub()->shownTitles().size(), 5);
  EXPECT_EQ(hub()->gridColumns(), 3);
  shot(QStringLiteral("hub_1440_light"));
  root->resize(375, 812);
  // The number of columns follows from the new width once the layout has run, so the test waits
  // for it instead of reading it at once.
  EXPECT_TRUE(testui::waitUntil([&] { return hub()->gridColumns() == 1; }));
  shot(QStringLiteral("hub_375_light"));
  QTest::mouseClick(hub()->card(QStringLiteral("Booking & Appointments")), Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_TRUE(testui::waitUntil([&] {
    // The ampersand in the title has to be written as %26. Left as it is, it would end the title
    // parameter and the screen would be called just "Booking".
    return router->location() ==
           QStringLiteral("/pdf-settings/feature?title=Booking%20%26%20Appointments&type=booking");
  })) << router->location().toStdString();
}

// One long session on a single screen, where each step builds on the one before: the slider is
// brought back, details and tax are switched off, then the numbering is refused, corrected and
// saved together with those switches.
TEST_F(PdfSettingsScreenTest, InvoiceSettingsEditPreviewAndSaveWithTheirNumbering) {
  makeContainer();
  FeaturePdfSettingsScreen* s = openForm(QStringLiteral("?title=Invoices&type=invoice"));
  ASSERT_NE(s, nullptr);
  // The business's own invoice settings: no serial numbers; logo and signature in the preview.
  EXPECT_FALSE(s->switchTile(QStringLiteral("Serial Numbers"))->value());
  EXPECT_EQ(s->prefixField()->text(), QStringLiteral("INV"));
  EXPECT_EQ(s->startNumberField()->text(), QStringLiteral("1"));
  EXPECT_FALSE(s->showsUnsavedBar());
  EXPECT_EQ(s->preview()->accessibleName(), QStringLiteral("Preview: invoice in the Classic Blue template"));
  // Both pictures are awaited before any screenshot is taken, so the preview is not caught while
  // it is still loading.
  ASSERT_TRUE(testui::waitUntil([&] {
    AppNetworkImage* logo = s->preview()->imageView(QStringLiteral("logo"));
    AppNetworkImage* signature = s->preview()->imageView(QStringLiteral("signature"));
    return logo && signature && logo->phase() == AppNetworkImage::Phase::image &&
           signature->phase() == AppNetworkImage::Phase::image;
  }));

  // The logo width by keys: 50 → 80; the logo off and on again keeps 80; back
  // to 50 and no edit is left.
  SettingsSliderTile* width = s->sliderTile(QStringLiteral("Logo Display Width"));
  width->slider()->setFocus();
  // Six presses of 5 pixels each take the width from 50 to 80.
  for (int i = 0; i < 6; ++i) QTest::keyClick(width->slider(), Qt::Key_Right);
  EXPECT_EQ(width->valueText(), QStringLiteral("80px"));
  EXPECT_TRUE(s->showsUnsavedBar());
  flip(QStringLiteral("Business Logo"));
  EXPECT_TRUE(width->isHidden());
  s->switchTile(QStringLiteral("Business Logo"))->toggle()->setFocus();
  QTest::keyClick(s->switchTile(QStringLiteral("Business Logo"))->toggle(), Qt::Key_Space);
  EXPECT_FALSE(width->isHidden());
  EXPECT_EQ(width->valueText(), QStringLiteral("80px"));
  // The hidden slider did not reset its field: the settings in effect still hold 80, not just the
  // text on the tile.
  EXPECT_DOUBLE_EQ(s->settingsInEffect().logoSize, 80);
  // Tab goes down the column: from the switch to its slider.
  s->switchTile(QStringLiteral("Business Logo"))->toggle()->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), width->slider());
  // Six presses back lead from 80 to 50. The bar goes away because the values are compared with
  // the stored ones, so undoing an edit by hand is as good as discarding it.
  for (int i = 0; i < 6; ++i) QTest::keyClick(width->slider(), Qt::Key_Left);
  EXPECT_FALSE(s->showsUnsavedBar());

  // "Company Details Section" off hides its twelve switches and keeps them.
  const int before = static_cast<int>(s->shownSwitchTitles().size());
  flip(QStringLiteral("Company Details Section"));
  // The section's own switch stays visible, so the difference is exactly the twelve switches that
  // belong to it.
  EXPECT_EQ(before - s->shownSwitchTitles().size(), 12);
  EXPECT_TRUE(s->settingsInEffect().showCompanyTaxNumber);

  // "Tax Amount" off: the preview's total and the bar follow.
  flip(QStringLiteral("Tax Amount"));
  // The samples give 1080 after the unit discount, and with tax off just the document discount of
  // 54 is taken away: 1080 - 54 = 1026.
  EXPECT_TRUE(preview::textsOf(s->preview()->items()).contains(QStringLiteral("$1026.00")));
  ASSERT_TRUE(s->showsUnsavedBar());
  shot(QStringLiteral("invoice_unsaved_1440_light"));

  // A starting number of 0 is refused; 007 goes as 7.
  retype(s->prefixField(), QStringLiteral("DS-INV"));
  retype(s->startNumberField(), QStringLiteral("0"));
  // Requests made while the screen was opening are forgotten, so the count below covers this one
  // press of "Save".
  backend.clearRequests();
  pressSave();
  EXPECT_TRUE(testui::waitUntil([&] { return toast() == QStringLiteral("Starting number must be at least 1"); }));
  // The starting number is checked before anything is sent. The settings must not be stored when
  // the numbering beside them is refused.
  EXPECT_EQ(backend.requests().size(), 0u);
  // The field takes digits alone, so the letter does not arrive and the text stays "0".
  QTest::keyClicks(s->startNumberField()->lineEdit(), QStringLiteral("x"));  // refused while typing
  EXPECT_EQ(s->startNumberField()->text(), QStringLiteral("0"));
  retype(s->startNumberField(), QStringLiteral("007"));
  pressSave();
  ASSERT_TRUE(testui::waitUntil([&] { return toast() == QStringLiteral("PDF settings saved successfully!"); }));
  const auto settingsPut = backend.requestsTo("PUT", kPdfSettings);
  ASSERT_EQ(settingsPut.size(), 1u);
  // The type parameter tells the back end which kind the settings belong to. The global save
  // further down sends none.
  EXPECT_EQ(settingsPut.front().param("type"), QStringLiteral("invoice"));
  EXPECT_FALSE(settingsPut.front().json().toObject().value("showTax").toBool());
  EXPECT_FALSE(settingsPut.front().json().toObject().value("showCompanyDetails").toBool());
  // The details section is sent as off, but the switches inside it keep their values, so they
  // return when the section is switched on again.
  EXPECT_TRUE(settingsPut.front().json().toObject().value("showCompanyTaxNumber").toBool());
  const QJsonObject numbering = lastBody(kBusiness);
  // QJsonObject lists its keys in alphabetical order, hence the order here. The check also shows
  // that the request carries nothing but the template and the numbering.
  EXPECT_EQ(numbering.keys(), (QStringList{"invoicePdfTemplateId", "invoicePrefix", "invoiceStartNumber"}));
  EXPECT_TRUE(numbering.value("invoicePdfTemplateId").isNull());
  EXPECT_EQ(numbering.value("invoicePrefix").toString(), QStringLiteral("DS-INV"));
  // The typed "007" is sent as the number 7, not as text.
  EXPECT_EQ(numbering.value("invoiceStartNumber").toInt(), 7);
  EXPECT_TRUE(testui::waitUntil([&] { return !s->showsUnsavedBar(); }));
  // The working copy is dropped after a successful save, and from then on the screen reads the
  // stored settings.
  EXPECT_FALSE(container->read(tempFeatureSettingsProvider).state().has_value());
}

TEST_F(PdfSettingsScreenTest, TheTemplateChoiceShowsAndSavesTheTemplateInEffect) {
  // The invoices' template is one the list no longer has; the global one is the demo's own.
  demo.business.insert("invoicePdfTemplateId", "64d0000000000000000000ff");
  demo.business.insert("pdfTemplateId", "64d000000000000000000003");
  makeContainer();
  FeaturePdfSettingsScreen* s = openForm(QStringLiteral("?title=Invoices&type=invoice"));
  ASSERT_NE(s, nullptr);
  QComboBox* combo = s->templateField()->comboBox();
  // The entry for the global template and three listed ones.
  ASSERT_EQ(combo->count(), 4);
  EXPECT_EQ(combo->currentText(), QStringLiteral("Use Global Template"));
  EXPECT_EQ(s->preview()->inputs().pdfTemplate.name, QStringLiteral("Demo Emerald"));
  // The field shows its first entry because the stored id matches nothing in the list, yet that id
  // stays in effect. What is shown and what would be saved differ on purpose here.
  EXPECT_EQ(s->templateIdInEffect(), QStringLiteral("64d0000000000000000000ff"));
  // Saved without touching the field: the stored id goes back unchanged.
  flip(QStringLiteral("Notes"));
  pressSave();
  ASSERT_TRUE(testui::waitUntil([&] { return toast() == QStringLiteral("PDF settings saved successfully!"); }));
  EXPECT_EQ(lastBody(kBusiness).value("invoicePdfTemplateId").toString(), QStringLiteral("64d0000000000000000000ff"));
  AppToast::dismiss();

  // Emerald picked: its preview and the bar; "Use Global Template" picked: saved as none.
  choose(combo, QStringLiteral("Emerald"));
  EXPECT_EQ(s->preview()->inputs().pdfTemplate.name, QStringLiteral("Emerald"));
  EXPECT_TRUE(s->showsUnsavedBar());
  choose(combo, QStringLiteral("Use Global Template"));
  EXPECT_EQ(s->preview()->inputs().pdfTemplate.name, QStringLiteral("Demo Emerald"));
  pressSave();
  // The second request to this address, after the one from the first save. The bar must be gone as
  // well, which shows that the answer has been taken in.
  ASSERT_TRUE(testui::waitUntil([&] { return backend.count("PUT", kBusiness) == 2 && !s->showsUnsavedBar(); }));
  // The explicit pick of the global entry replaces the unlisted id with null, unlike the first
  // save, which left the field alone.
  EXPECT_TRUE(lastBody(kBusiness).value("invoicePdfTemplateId").isNull());
  // "Manage Templates" opens the template list over the screen.
  QTest::mouseClick(s->manageTemplatesButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::waitUntil([&] { return router->location() == QStringLiteral("/custom-templates"); }));
  // The container read the store when it was made. Closing it here lets the next one start from
  // the changed global template id.
  close();

  // Without a kind: the default entry, no numbering, and the global save.
  demo.business.insert("pdfTemplateId", "64d0000000000000000000ff");
  makeContainer();
  s = openForm(QString());
  ASSERT_NE(s, nullptr);
  // Numbering belongs to a document kind, so the global form has no prefix field and the accessor
  // gives null.
  EXPECT_EQ(s->prefixField(), nullptr);
  EXPECT_EQ(s->templateField()->comboBox()->itemText(0), QStringLiteral("Default (Classic Blue)"));
  // The global id is one the list does not have, so the preview shows the default template.
  EXPECT_EQ(s->preview()->inputs().pdfTemplate.name, QStringLiteral("Classic Blue"));
  EXPECT_EQ(s->preview()->inputs().kind, QStringLiteral("invoice"));
  flip(QStringLiteral("Notes"));
  backend.clearRequests();
  pressSave();
  ASSERT_TRUE(testui::waitUntil([&] { return toast() == QStringLiteral("PDF settings saved successfully!"); }));
  const auto put = backend.requestsTo("PUT", kPdfSettings);
  ASSERT_EQ(put.size(), 1u);
  EXPECT_TRUE(put.front().query.empty());
  const QJsonObject global = lastBody(kBusiness);
  // The global save sends the template ids of all four kinds along with the global one, in
  // alphabetical order and without any prefix or start number.
  EXPECT_EQ(global.keys(), (QStringList{"bookingPdfTemplateId", "invoicePdfTemplateId", "pdfTemplateId",
                                        "quotationPdfTemplateId", "repairPdfTemplateId"}));
  // The unlisted id is sent back as it was stored, the same rule as for a kind's own template.
  EXPECT_EQ(global.value("pdfTemplateId").toString(), QStringLiteral("64d0000000000000000000ff"));
  EXPECT_TRUE(global.value("invoicePdfTemplateId").isNull());
}

TEST_F(PdfSettingsScreenTest, QuotationsHaveNoSerialSwitchAndKeepItsValue) {
  // Both values are set against what the test later expects: the serial numbers have no switch
  // here and must come back untouched, while pre-printed mode is switched off by hand.
  demo.business.insert("quotationPdfSettings", QJsonObject{{"showSerialNumbers", false}, {"prePrintedMode", true}});
  makeContainer();
  FeaturePdfSettingsScreen* s = openForm(QStringLiteral("?title=Quotations&type=quotation"), QSize(1024, 768), true);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->switchTile(QStringLiteral("Serial Numbers")), nullptr);
  EXPECT_EQ(s->prefixField()->text(), QStringLiteral("QTN"));
  shot(QStringLiteral("quotation_preprinted_1024_dark"));
  flip(QStringLiteral("Pre-printed Paper Mode"));
  pressSave();
  ASSERT_TRUE(testui::waitUntil([&] { return toast() == QStringLiteral("PDF settings saved successfully!"); }));
  const QJsonObject sent = lastBody(kPdfSettings);
  // The whole settings object is sent, including fields that this kind has no control for. If a
  // value without a switch were left at its default, saving would silently change it.
  EXPECT_FALSE(sent.value("showSerialNumbers").toBool());
  EXPECT_FALSE(sent.value("prePrintedMode").toBool());
}

TEST_F(PdfSettingsScreenTest, TheWatermarkTakesOnlyPngsAndCanBeRemoved) {
  makeContainer();
  FeaturePdfSettingsScreen* s = openForm(QStringLiteral("?title=Invoices&type=invoice"));
  ASSERT_NE(s, nullptr);
  // The tile needs both switches, the background watermark and the custom logo. With the defaults
  // it stays hidden.
  EXPECT_TRUE(s->watermarkTile()->isHidden());
  flip(QStringLiteral("Background Watermark Logo"));
  flip(QStringLiteral("Use Custom Watermark Logo"));
  ASSERT_FALSE(s->watermarkTile()->isHidden());
  EXPECT_EQ(s->watermarkTile()->shownState(), QStringLiteral("prompt"));

  // A JPEG and a file without extension are refused; ".PNG" goes up.
  for (const char* refused : {"photo.jpg", "photo"}) {
    // The fake dialog hands this path over when the box is clicked. It must be set before the
    // click.
    dialog->nextImage = pngFile(QString::fromLatin1(refused)).toStdString();
    QTest::mouseClick(s->watermarkTile()->box(), Qt::LeftButton);
    EXPECT_TRUE(testui::waitUntil([&] {
      return toast() == QStringLiteral("Only PNG images are accepted for transparency!");
    })) << refused;
    // Both names give the same message. Without dismissing it, the wait for the second name would
    // succeed on the first one's toast.
    AppToast::dismiss();
  }
  // The refusals happen on the screen, before anything is sent.
  EXPECT_EQ(backend.count("POST", "/api/v1/business/upload-watermark"), 0);
  dialog->nextImage = pngFile(QStringLiteral("mark.PNG")).toStdString();
  // The box also works by keyboard, and the upper-case extension shows that the name is compared
  // without regard to case.
  QTest::keyClick(s->watermarkTile()->box(), Qt::Key_Space);
  ASSERT_TRUE(testui::waitUntil([&] { return s->watermarkTile()->shownState() == QStringLiteral("image"); }));
  const auto upload = backend.requestsTo("POST", "/api/v1/business/upload-watermark");
  ASSERT_EQ(upload.size(), 1u);
  ASSERT_EQ(upload.front().parts.size(), 1u);
  // The file travels as the single part of the upload, under the field name "watermark" that the
  // route expects.
  EXPECT_EQ(upload.front().parts.front().field, "watermark");
  EXPECT_TRUE(testui::waitUntil([&] { return s->watermarkTile()->image()->phase() == AppNetworkImage::Phase::image; }));
  // The tile and the preview load the picture separately, so the tile being ready does not mean
  // that the preview is. The screenshot needs both.
  ASSERT_TRUE(testui::waitUntil([&] {
    AppNetworkImage* mark = s->preview()->imageView(QStringLiteral("watermark"));
    return mark && mark->isVisible() && mark->phase() == AppNetworkImage::Phase::image;
  }));
  shot(QStringLiteral("invoice_watermark_1440_light"));

  // "Remove": the prompt again, saved as "".
  QTest::mouseClick(s->watermarkTile()->removeButton(), Qt::LeftButton);
  EXPECT_EQ(s->watermarkTile()->shownState(), QStringLiteral("prompt"));
  pressSave();
  ASSERT_TRUE(testui::waitUntil([&] { return toast() == QStringLiteral("PDF settings saved successfully!"); }));
  // The default "none" would come back if the key were missing or null, so the check passes for an
  // empty text alone.
  EXPECT_EQ(lastBody(kPdfSettings).value("watermarkLogo").toString("none"), QString());

  // An upload the back end refuses says so.
  backend.on("POST", "/api/v1/business/upload-watermark",
             [](const RecordedRequest&) { return ScriptedResponse::message(413, QStringLiteral("File too large")); });
  AppToast::dismiss();
  QTest::mouseClick(s->watermarkTile()->box(), Qt::LeftButton);
  EXPECT_TRUE(testui::waitUntil([&] {
    return toast() == QStringLiteral("Failed to upload watermark: File too large");
  })) << toast().toStdString();
  // A failed upload must also clear the saving flag, or the screen would go on behaving as if a
  // save were running.
  EXPECT_FALSE(container->read(featureSettingsSavingProvider).state());
}

// Holds the reply of a save back to edit in the meantime, then lets the settings through while the
// numbering is refused. Both parts ask which edits are still unsaved afterwards.
TEST_F(PdfSettingsScreenTest, EditsMadeDuringASaveStayAndARefusedNumberingKeepsOnlyItsBar) {
  makeContainer();
  FeaturePdfSettingsScreen* s = openForm(QStringLiteral("?title=Invoices&type=invoice"));
  ASSERT_NE(s, nullptr);
  // The gate keeps the reply waiting until it is opened, so the test can look at the screen in the
  // middle of a save without depending on timing.
  auto gate = ReplyGate::make();
  backend.on("PUT", "/api/v1/business/:id/pdf-settings", [this, gate](const RecordedRequest& request) {
    {
      std::scoped_lock lock(demo.mutex);
      // This handler takes the place of the usual route, so it has to store the settings itself.
      // Otherwise the reply would carry the old ones and the saved change would seem lost.
      demo.business.insert("invoicePdfSettings", request.json().toObject());
    }
    ScriptedResponse r = ScriptedResponse::data(demo.business);
    r.gate = gate;
    return r;
  });
  flip(QStringLiteral("Tax Amount"));
  pressSave();
  // One held reply means that the request has arrived and its body is fixed. An edit made before
  // that could still become part of it.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  EXPECT_TRUE(s->showsUnsavedBar());
  // Neither a second save nor a discard may start while the first save is under way, but the bar
  // itself stays in view.
  EXPECT_FALSE(s->unsavedBar()->saveButton()->isEnabled());
  EXPECT_FALSE(s->unsavedBar()->discardButton()->isEnabled());
  shot(QStringLiteral("invoice_saving_1440_light"));
  flip(QStringLiteral("Notes"));  // the controls stay usable
  gate->open();
  ASSERT_TRUE(testui::waitUntil([&] { return toast() == QStringLiteral("PDF settings saved successfully!"); }));
  // The reply knows nothing of the edit made during the save, since the request was sent earlier.
  // It must not overwrite that edit, while the saved tax switch stays off as well.
  EXPECT_FALSE(s->settingsInEffect().showNotes);
  EXPECT_FALSE(s->settingsInEffect().showTax);
  // Notes differ from what was stored, so there is still something to save.
  EXPECT_TRUE(s->showsUnsavedBar());

  // The numbering refused after the settings were stored: the settings are
  // saved, the bar stays for the prefix alone.
  backend.on("PUT", "/api/v1/business/:id", [](const RecordedRequest&) {
    // Just the numbering address answers with a refusal. The settings are sent to the other one
    // and go through.
    return ScriptedResponse::message(409, QStringLiteral("Prefix already in use"));
  });
  AppToast::dismiss();
  retype(s->prefixField(), QStringLiteral("DS"));
  pressSave();
  ASSERT_TRUE(testui::waitUntil([&] {
    return toast() == QStringLiteral("Failed to save settings: Prefix already in use");
  })) << toast().toStdString();
  // The message may appear before the save has fully ended, so the flag is awaited before the
  // state is read.
  EXPECT_TRUE(testui::waitUntil([&] { return !container->read(featureSettingsSavingProvider).state(); }));
  // The settings part did succeed, so its working copy is gone even though the save as a whole
  // reported a failure.
  EXPECT_FALSE(container->read(tempFeatureSettingsProvider).state().has_value());
  EXPECT_TRUE(s->showsUnsavedBar());
  // Typing the stored prefix back hides the bar, which proves that the prefix was the one
  // difference left.
  retype(s->prefixField(), QStringLiteral("INV"));
  EXPECT_FALSE(s->showsUnsavedBar());
}

// The screen is built while there is no business to read a prefix from. Its fields have to be
// filled when the profile arrives, not just when the screen is created.
TEST_F(PdfSettingsScreenTest, AScreenOpenedBeforeTheProfileFillsItsNumberingWhenItComes) {
  demo.business.insert("repairPrefix", "RJ");
  demo.business.insert("repairStartNumber", 40);
  makeContainer(std::nullopt, false);
  open(QStringLiteral("/pdf-settings/feature?title=Repair%20Management&type=repair"), QSize(375, 812));
  ASSERT_TRUE(testui::waitUntil([&] { return screen() && screen()->shownState() == "noBusiness"; }));
  shot(QStringLiteral("repair_no_business_375_light"));
  // The profile comes in while the screen is already open, which turns "noBusiness" into the form
  // without navigating again.
  loadProfile();
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->shownState() == "form"; }));
  EXPECT_EQ(screen()->prefixField()->text(), QStringLiteral("RJ"));
  EXPECT_EQ(screen()->startNumberField()->text(), QStringLiteral("40"));
  // Filling the fields from the profile is not an edit. If it counted as one, the bar would appear
  // before the user had done anything.
  EXPECT_FALSE(screen()->showsUnsavedBar());
  EXPECT_EQ(screen()->columnsShown().size(), 1u);
  EXPECT_EQ(screen()->preview()->inputs().kind, QStringLiteral("repair"));
  shot(QStringLiteral("repair_375_light"));
}

TEST_F(PdfSettingsScreenTest, AccessLoadingAndTheTemplateListsFailure) {
  // An employee without the invoices permission.
  makeContainer(QJsonObject{{"quotations_view", true}});
  open(QStringLiteral("/pdf-settings/feature?title=Invoices&type=invoice"), QSize(800, 1024));
  ASSERT_TRUE(testui::waitUntil([&] { return screen() && screen()->shownState() == "denied"; }));
  shot(QStringLiteral("invoice_denied_800_light"));
  close();

  // Bookings open with the hotel capability alone; the list loading, then failing.
  demo.business.insert("hotelConfig", QJsonObject{{"enabled", true}});
  // The list is held back first and then fails, so one request shows both the loading and the
  // error state.
  auto gate = ReplyGate::make();
  backend.on("GET", "/api/v1/pdf-templates", [gate](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::message(500, QStringLiteral("Templates are down"));
    r.gate = gate;
    return r;
  });
  // The employee has no permission for appointments, so it is the hotel capability that lets the
  // booking screen open.
  makeContainer(QJsonObject{{"invoices_view", true}});
  open(QStringLiteral("/pdf-settings/feature?title=Booking%20%26%20Appointments&type=booking"), QSize(800, 1024), true);
  ASSERT_TRUE(testui::waitUntil([&] { return screen() && screen()->shownState() == "loading"; }));
  shot(QStringLiteral("booking_loading_800_dark"));
  gate->open();
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->shownState() == "templatesError"; }));
  // The message of the back end is added to the screen's own text, so the user sees the reason
  // too.
  EXPECT_EQ(screen()->templatesErrorText(), QStringLiteral("Could not load PDF templates: Templates are down"));
  shot(QStringLiteral("booking_templates_error_800_dark"));
  // "Retry" asks again; the list that comes brings the form.
  backend.on("GET", "/api/v1/pdf-templates",
             [](const RecordedRequest&) { return ScriptedResponse::data(QJsonArray{}); });
  ASSERT_NE(screen()->templatesRetryButton(), nullptr);
  QTest::mouseClick(screen()->templatesRetryButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->shownState() == "form"; }));
  // An empty list is a valid answer and not an error. The field still has its first entry, the
  // global template.
  EXPECT_EQ(screen()->templateField()->comboBox()->currentText(), QStringLiteral("Use Global Template"));
}

TEST_F(PdfSettingsScreenTest, TheFormTakesThreeArrangementsByWidth) {
  makeContainer();
  FeaturePdfSettingsScreen* s = openForm(QStringLiteral("?title=Invoices&type=invoice"));
  ASSERT_NE(s, nullptr);
  // The order within a column is part of the expectation, since the sections are compared as lists
  // from top to bottom.
  const std::vector<QStringList> desktop{{"Branding", "Totals & Payment", "Pre-printed Paper Settings"},
                                         {"Line Items", "Company Details", "Terms & Conditions"}};
  EXPECT_EQ(s->columnsShown(), desktop);
  struct Row {
    QSize size;
    bool dark;
    std::vector<QStringList> columns;
  };
  // At 1024 the arrangement is the same as at 1440. At 800 the pre-printed section moves to the
  // second column, and at 375 there is a single column with an order of its own, not just one
  // column placed under the other.
  const Row rows[] = {
      {QSize(1024, 768), true, desktop},
      {QSize(800, 1024),
       false,
       {{"Branding", "Totals & Payment"},
        {"Line Items", "Company Details", "Terms & Conditions", "Pre-printed Paper Settings"}}},
      {QSize(375, 812),
       true,
       {{"Branding", "Line Items", "Totals & Payment", "Terms & Conditions", "Company Details",
         "Pre-printed Paper Settings"}}},
  };
  shot(QStringLiteral("invoice_1440_light"));
  for (const Row& r : rows) {
    // Each size starts with a new container and screen, so it is tested as the size the screen
    // opens with and not as the result of a resize.
    close();
    makeContainer();
    s = openForm(QStringLiteral("?title=Invoices&type=invoice"), r.size, r.dark);
    ASSERT_NE(s, nullptr);
    // The columns settle when the layout has run, so they are awaited. The width is printed on
    // failure to tell the rows apart.
    EXPECT_TRUE(testui::waitUntil([&] { return s->columnsShown() == r.columns; })) << r.size.width();
    // The name is put together from the width and the theme, for example "invoice_1024_dark", so
    // the rows do not overwrite each other's pictures.
    shot(QStringLiteral("invoice_%1_%2").arg(r.size.width()).arg(r.dark ? "dark" : "light"));
  }
}

}  // namespace
