// The custom PDF templates: the colour rules (reading, cleaning and checking hex
// codes, the picker's HSV model), the template holder over the demo back end's
// template routes (the profile reload rule, the failure's text), and the list
// screen (cards, the delete question, toasts, the empty list).

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/settings/domain/template_colours.h"
#include "features/settings/presentation/providers/custom_templates_provider.h"
#include "features/settings/presentation/screens/custom_templates_screen.h"
#include "features/settings/settings_screen_fixture.h"

#include "core/widgets/app_floating_button.h"
#include "core/widgets/async_view.h"
#include "support/dev_backend/demo_store.h"
#include "support/reply_gate.h"
#include "support/test_auth.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>

namespace {

using tasktest::awaitTask;
namespace tc = templatecolours;

// Each row gives a typed text, its cleaned form and the error shown for it. The check takes the
// text as typed, so " 4f46e5 " passes despite its spaces and missing "#". Five digits are neither
// filled up nor cut, and blank input cleans to a lone "#" but is reported as missing.
TEST(TemplateColours, HexCodesAreCleanedCheckedAndRead) {
  const struct {
    const char* typed;
    const char* cleaned;
    const char* error;  // null: valid
  } rows[] = {
      {" 4f46e5 ", "#4F46E5", nullptr},         {"#abc", "#AABBCC", nullptr},
      {"#12345", "#12345", "Invalid hex code"}, {"#GGGGGG", "#GGGGGG", "Invalid hex code"},
      {"   ", "#", "Color is required"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(tc::cleanHex(QString::fromUtf8(r.typed)), QString::fromUtf8(r.cleaned)) << r.typed;
    // A null error in the table becomes an empty optional, meaning valid. It is not the same as an
    // empty message.
    EXPECT_EQ(tc::hexFieldError(QString::fromUtf8(r.typed)),
              r.error ? std::optional<QString>(QString::fromUtf8(r.error)) : std::nullopt)
        << r.typed;
  }
  // Three digits read as the six they stand for; a text that is no colour is none.
  EXPECT_EQ(tc::colourOf(QStringLiteral("#ABC")), QColor(0xAA, 0xBB, 0xCC));
  EXPECT_EQ(tc::colourOf(QStringLiteral("#1E3A8A")), QColor(0x1E, 0x3A, 0x8A));
  // With eight digits the first pair is the alpha, so 80 is the opacity and 1E3A8A the colour.
  EXPECT_EQ(tc::colourOf(QStringLiteral("#801E3A8A"))->alpha(), 0x80);
  // Colour names are refused even though QColor itself knows "blue".
  EXPECT_FALSE(tc::colourOf(QStringLiteral("blue")).has_value());
  EXPECT_FALSE(tc::colourOf(QStringLiteral("#12345")).has_value());
  EXPECT_EQ(tc::hexOf(QColor(0x7c, 0x3a, 0xed)), QStringLiteral("#7C3AED"));
  // A light grey and a strong indigo, one on each side of 0.5.
  EXPECT_GT(tc::relativeLuminance(QColor(0xF3, 0xF4, 0xF6)), 0.5);
  EXPECT_LT(tc::relativeLuminance(QColor(0x4F, 0x46, 0xE5)), 0.5);
}

TEST(TemplateColours, ThePickersModelClampsAndRoundTrips) {
  // Both ends of the hue bar are red.
  EXPECT_EQ(tc::hueAt(0, 200), 0);
  // The position is scaled over the bar's width: 200 of 200 gives 360, and -30 is held at 0.
  EXPECT_EQ(tc::hueAt(200, 200), 360);
  EXPECT_EQ(tc::hueAt(-30, 200), 0);
  for (double hue : {0.0, 360.0}) EXPECT_EQ(tc::colourOfHsv({hue, 1, 1}), QColor(255, 0, 0)) << hue;
  // Past the square's right edge saturation stays 1; past its bottom, black.
  const tc::Hsv beyond = tc::squareAt(500, 900, 200, 200, 120);
  // Exact comparison works because clamping yields the end values themselves.
  EXPECT_EQ(beyond.saturation, 1);
  EXPECT_EQ(beyond.value, 0);
  EXPECT_EQ(tc::colourOfHsv(beyond), QColor(0, 0, 0));
  // White is the special case: it has no saturation and so no hue of its own, yet it must come
  // back as white. The others check that rounding does not shift a channel.
  for (const QColor c : {QColor(0x7C, 0x3A, 0xED), QColor(0x05, 0x96, 0x69), QColor(0xFF, 0xFF, 0xFF),
                         QColor(0x37, 0x41, 0x51), QColor(0xDC, 0x26, 0x26)}) {
    EXPECT_EQ(tc::colourOfHsv(tc::hsvOf(c)), c) << c.name().toStdString();
  }
  // Channels are held within 0 to 255 and text that is no number counts as 0, so 300, "x" and -4
  // give 255, 0, 0.
  EXPECT_EQ(tc::colourOfDecimals(QStringLiteral("300"), QStringLiteral("x"), QStringLiteral("-4")), QColor(255, 0, 0));
  // Five digits, seven digits and a letter outside A to F. The picker's field wants exactly six
  // digits here, though a "#", lower case and a trailing space are accepted below.
  for (const char* refused : {"12345", "1234567", "12G456"}) {
    EXPECT_FALSE(tc::colourOfHexField(QString::fromLatin1(refused)).has_value()) << refused;
  }
  EXPECT_EQ(tc::colourOfHexField(QStringLiteral("#7c3aed ")), QColor(0x7C, 0x3A, 0xED));
}

// The template that the list shows as "Demo Emerald". One test also makes it the business's
// general template.
constexpr const char* kDemoEmerald = "64d000000000000000000003";
// Profile loads are counted on this path, so the id in it must match the _id of the demo business.
constexpr const char* kProfilePath = "/api/v1/business/64b000000000000000000001";

// Runs the template holder and the list screen against the demo back end's routes. makeContainer
// signs in an owner and loads the profile; open() then shows the list, with a second route that
// records what the designer is given.
class CustomTemplatesTest : public settingstest::SettingsScreenFixture {
 protected:
  CustomTemplatesTest() : SettingsScreenFixture(QStringLiteral("templates_")) {
    // The store is filled before the routes that answer from it are installed.
    seedDemoStore(demo);
    installBusinessRoutes(backend, demo);
  }
  // Closes while demo and designerExtra still exist. Members of this class are destroyed before
  // the base class, and the designer route writes to designerExtra through this.
  ~CustomTemplatesTest() override { close(); }

  void makeContainer() {
    UserModel u;
    u.id = QStringLiteral("u1");
    u.role = QStringLiteral("business_owner");
    u.businessId = demo.business.value("_id").toString();
    const AuthState auth{.user = u, .status = AuthStatus::authenticated};
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        secureStorageProvider.overrideWithValue(store),
        authProvider.overrideWith([auth](Ref& ref) { return std::make_shared<TestAuth>(ref, auth); }),
    });
    // Waits for the profile, because the holder needs the general template's id from it to decide
    // on a reload. The load also leaves a GET in the request log, which the tests clear before
    // counting.
    awaitTask(container->read(businessProvider).loadCachedBusiness(demo.business.value("_id").toString()),
              "the profile");
  }
  CustomTemplatesNotifier& notifier() { return container->read(customTemplatesProvider); }
  // Call this before makeContainer, so that the loaded profile already names the template. The
  // store's mutex guards the change.
  void useGeneralTemplate(const char* id) {
    std::scoped_lock lock(demo.mutex);
    demo.business.insert("pdfTemplateId", QString::fromLatin1(id));
  }

  // Returns null when the page is of another type or does not settle in time, so callers check the
  // result before using it.
  CustomTemplatesScreen* open(QSize size = QSize(1440, 900), bool dark = false) {
    RouteTable routes;
    routes.push_back(AppRoute(QStringLiteral("/custom-templates"), [](const PageContext& c) -> QWidget* {
      return new CustomTemplatesScreen(c.container, c.router);
    }));
    routes.push_back(AppRoute(QStringLiteral("/template-designer"), [this](const PageContext& c) -> QWidget* {
      // The template is copied, since the pointer leads into the route's state. A visit without
      // one resets the record to empty, which is how opening a new design is told from an edit.
      const PdfTemplateModel* passed = c.state.extraAs<PdfTemplateModel>();
      designerExtra = passed ? std::optional<PdfTemplateModel>(*passed) : std::nullopt;
      return new QLabel(QStringLiteral("designer"));
    }));
    openOn(QStringLiteral("/custom-templates"), std::move(routes), size, dark);
    auto* s = dynamic_cast<CustomTemplatesScreen*>(router->currentPage());
    // Either condition ends the wait: cards have appeared, or the view has left its loading state.
    // An empty list would never meet the first one.
    if (s && !testui::waitUntil(
                 [&] { return s->cardNames().size() >= 1 || s->body()->state() != AsyncView::State::loading; })) {
      return nullptr;
    }
    return s;
  }

  DemoStore demo;
  std::optional<PdfTemplateModel> designerExtra;
};

// The holder reloads the business profile when the template it changes is the one the profile
// points to, and leaves it alone otherwise.
TEST_F(CustomTemplatesTest, TheHolderReloadsTheProfileOnlyForTheGeneralTemplate) {
  useGeneralTemplate(kDemoEmerald);
  makeContainer();
  PdfTemplateModel changed;
  changed.name = QStringLiteral("Demo Emerald 2");
  changed.businessId = demo.business.value("_id").toString();

  // Updating the general template waits for the profile's reload.
  backend.clearRequests();
  EXPECT_TRUE(awaitTask(notifier().updateTemplate(QString::fromLatin1(kDemoEmerald), changed), "update"));
  // Counted without a wait: the reload must be finished by the time the update's task completes.
  EXPECT_EQ(backend.count("GET", kProfilePath), 1);
  EXPECT_EQ(notifier().state().status, CustomTemplateStatus::success);
  const auto put = backend.requestsTo("PUT", "/api/v1/pdf-templates/64d000000000000000000003");
  ASSERT_EQ(put.size(), 1U);
  // The id travels in the path and is left out of the body.
  EXPECT_FALSE(put.back().json().toObject().contains("_id"));

  // Deleting a template that is not the general one reloads nothing.
  PdfTemplateModel mine;
  mine.name = QStringLiteral("Mine");
  ASSERT_TRUE(awaitTask(notifier().createTemplate(mine), "create"));
  QString mineId;
  // Creating reports just success or failure, so the new id is looked up by name in the list.
  for (const PdfTemplateModel& t :
       awaitTask(container->read(businessRepositoryProvider).getActivePdfTemplates(), "list")) {
    if (t.name == QLatin1String("Mine")) mineId = t.id;
  }
  ASSERT_FALSE(mineId.isEmpty());
  // Drops the create and list requests from the log, so the counts below cover the two deletions
  // alone.
  backend.clearRequests();
  EXPECT_TRUE(awaitTask(notifier().deleteTemplate(mineId), "delete"));
  EXPECT_EQ(backend.count("GET", kProfilePath), 0);

  // Deleting the general one starts the reload.
  EXPECT_TRUE(awaitTask(notifier().deleteTemplate(QString::fromLatin1(kDemoEmerald)), "delete general"));
  // Here a wait is needed: the delete's task may complete while the reload it started is still
  // under way.
  EXPECT_TRUE(testui::waitUntil([&] { return backend.count("GET", kProfilePath) == 1; }));

  // A refusal: false, the message without its type prefix.
  EXPECT_FALSE(awaitTask(notifier().deleteTemplate(QStringLiteral("64d000000000000000000001")), "system"));
  // The whole state is compared, so the status and the message both have to match.
  EXPECT_EQ(notifier().state(),
            (CustomTemplateState{CustomTemplateStatus::error, QStringLiteral("System templates cannot be deleted")}));
}

TEST_F(CustomTemplatesTest, TheListShowsCardsAsksBeforeDeletingAndToastsTheOutcome) {
  makeContainer();
  CustomTemplatesScreen* s = open();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(testui::waitUntil([&] { return s->cardNames().size() == 3; }));
  EXPECT_EQ(s->cardNames(), (QStringList{"Classic Blue", "Emerald", "Demo Emerald"}));
  CustomTemplatesScreen::TemplateCard* system = s->card(QStringLiteral("Classic Blue"));
  EXPECT_EQ(system->pillText(), QStringLiteral("System Template"));
  // A system template shows a padlock and has neither an edit nor a delete button.
  EXPECT_NE(system->padlock(), nullptr);
  EXPECT_EQ(system->editButton(), nullptr);
  EXPECT_EQ(system->deleteButton(), nullptr);
  // This pointer is used again after the trip to the designer and back, so the list must keep its
  // card widgets while another page lies over it.
  CustomTemplatesScreen::TemplateCard* own = s->card(QStringLiteral("Demo Emerald"));
  EXPECT_EQ(own->pillText(), QStringLiteral("Custom Private"));
  shot(QStringLiteral("list_1440_light"));

  // Expanded: the colour rows, the font and the layout in capitals.
  QTest::mouseClick(own->header(), Qt::LeftButton);
  ASSERT_TRUE(own->isExpanded());
  const auto rows = own->rows();
  // Checked first because the rows are read by index below: the font at 5 and the layout at 6.
  ASSERT_EQ(rows.size(), 7U);
  EXPECT_EQ(rows[0].label, QStringLiteral("Primary Color"));
  EXPECT_EQ(rows[0].value, QStringLiteral("#047857"));
  EXPECT_TRUE(rows[0].swatch);
  EXPECT_EQ(rows[5].value, QStringLiteral("Poppins"));
  EXPECT_EQ(rows[6].value, QStringLiteral("SPLIT"));
  shot(QStringLiteral("list_expanded_1440_light"));

  // Edit takes the template to the designer.
  QTest::mouseClick(static_cast<QAbstractButton*>(own->editButton()), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return designerExtra.has_value(); }));
  // The id shows that the clicked card's own template was passed on.
  EXPECT_EQ(designerExtra->id, QString::fromLatin1(kDemoEmerald));
  router->pop();
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QStringLiteral("/custom-templates"); }));

  // A refused delete: the card stays, the message without "ApiException:".
  backend.on("DELETE", "/api/v1/pdf-templates/:id", [](const RecordedRequest&) {
    // The route matches whatever id is asked for, so the refusal does not depend on what the demo
    // store holds.
    return ScriptedResponse::message(409, QStringLiteral("Template is in use"));
  });
  QTest::mouseClick(static_cast<QAbstractButton*>(own->deleteButton()), Qt::LeftButton);
  // Set inside the wait below, which ends as soon as the dialog is found.
  QWidget* dialog = nullptr;
  ASSERT_TRUE(
      testui::waitUntil([&] { return (dialog = root->findChild<QWidget*>(QStringLiteral("deleteTemplateDialog"))); }));
  shot(QStringLiteral("delete_dialog_1440_light"));
  // Escape goes to the focused widget, so the dialog must have taken the focus first; otherwise
  // the key would land on the page behind it.
  ASSERT_TRUE(testui::waitUntil(
      [&] { return QApplication::focusWidget() && dialog->isAncestorOf(QApplication::focusWidget()); }));
  // The dialog may be deleted or just hidden when it closes. The guarded pointer turns null in the
  // first case, so both can be tested without touching a dead widget.
  QPointer<QWidget> asked(dialog);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return !asked || !asked->isVisible(); }));
  // Dismissing the question must not send a delete.
  EXPECT_EQ(backend.count("DELETE", "/api/v1/pdf-templates/64d000000000000000000003"), 0);
  // Asks the question again through the screen's own method, without the card's button.
  s->confirmDelete(own->pdfTemplate());
  ASSERT_TRUE(testui::waitUntil([&] {
    dialog = nullptr;
    // The dismissed dialog may still hang in the widget tree, hidden and under the same name.
    // Looking for the visible one avoids picking it up again.
    for (QWidget* w : root->findChildren<QWidget*>(QStringLiteral("deleteTemplateDialog"))) {
      if (w->isVisible()) dialog = w;
    }
    return dialog != nullptr;
  }));
  QAbstractButton* confirm = nullptr;
  for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
    // A button that paints its own label may have an empty text, so the accessible name is
    // accepted as well.
    if (b->text() == QLatin1String("Delete") || b->accessibleName() == QLatin1String("Delete")) confirm = b;
  }
  ASSERT_NE(confirm, nullptr);
  QTest::mouseClick(confirm, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return toast() == QStringLiteral("Template is in use"); }))
      << toast().toStdString();
  // The card is still there, because the list must drop a template only after the back end has
  // agreed.
  EXPECT_EQ(s->cardNames().size(), 3);
}

TEST_F(CustomTemplatesTest, AnEmptyListStillOffersDesignAndABadColourHasNoSwatch) {
  // Replaces the demo list with an empty one before the screen asks for it.
  backend.on("GET", "/api/v1/pdf-templates",
             [](const RecordedRequest&) { return ScriptedResponse::data(QJsonArray{}); });
  makeContainer();
  CustomTemplatesScreen* s = open(QSize(375, 812));
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(testui::waitUntil([&] { return s->body()->state() == AsyncView::State::empty; }));
  EXPECT_TRUE(s->designButton()->isVisible());
  shot(QStringLiteral("list_empty_375_light"));
  QTest::mouseClick(s->designButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QStringLiteral("/template-designer"); }));
  // Design opens the designer without a template, so it starts a new one. The wait above matters
  // here: designerExtra is also empty before the route has been built.
  EXPECT_FALSE(designerExtra.has_value());

  // The card is built on its own, without the screen, to check its rows. "navy" is a colour name
  // and not a hex code, so row 0 has no swatch; row 1 keeps the model's default colour and has
  // one.
  PdfTemplateModel odd;
  odd.name = QStringLiteral("Odd");
  odd.primaryColor = QStringLiteral("navy");
  CustomTemplatesScreen::TemplateCard card(odd, false, {}, {});
  EXPECT_FALSE(card.rows().at(0).swatch);
  EXPECT_TRUE(card.rows().at(1).swatch);
}

}  // namespace
