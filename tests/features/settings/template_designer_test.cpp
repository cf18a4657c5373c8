// The template designer and its colour picker over the demo back end's template
// routes: the checks on save, the presets, the live preview, the POST body, the
// list's toast after it, editing, the preview's kind by permission, and the
// picker's controls kept in step.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/settings/presentation/providers/custom_templates_provider.h"
#include "features/settings/presentation/screens/custom_templates_screen.h"
#include "features/settings/presentation/screens/template_designer_screen.h"
#include "features/settings/presentation/widgets/pdf_preview/pdf_template_preview_card.h"
#include "features/settings/presentation/widgets/photoshop_color_picker_dialog.h"
#include "features/settings/presentation/widgets/template_swatch.h"
#include "features/settings/settings_screen_fixture.h"

#include "core/widgets/app_button.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "support/dev_backend/demo_store.h"
#include "support/reply_gate.h"
#include "support/test_auth.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

namespace {

using tasktest::awaitTask;

// Picks one of the designer's five colours in calls such as colourField() and swatch(). The values
// are passed as plain numbers, kPrimary being 0 and kTableText 4, so their order must stay that of
// the designer.
enum DesignerColour { kPrimary, kSecondary, kText, kTableBg, kTableText };

// Each test calls makeContainer() first and then open(), because the screens take their providers
// from the container. The store is seeded before its routes are installed.
class TemplateDesignerTest : public settingstest::SettingsScreenFixture {
 protected:
  TemplateDesignerTest() : SettingsScreenFixture(QStringLiteral("designer_")) {
    seedDemoStore(demo);
    installBusinessRoutes(backend, demo);
  }
  // Closes the window while demo still exists. The members of this class are destroyed before the
  // base class's destructor runs, so leaving it to the base would be too late for anything that
  // still uses the store.
  ~TemplateDesignerTest() override { close(); }

  // Without permissions the user is the business owner. With them, even an empty object, the user
  // is an employee who has just those rights, so nullopt and QJsonObject{} are opposite cases.
  void makeContainer(std::optional<QJsonObject> permissions = std::nullopt) {
    UserModel u;
    u.id = QStringLiteral("u1");
    u.role = permissions ? QStringLiteral("employee") : QStringLiteral("business_owner");
    u.businessId = demo.business.value("_id").toString();
    u.permissions = permissions;
    const AuthState auth{.user = u, .status = AuthStatus::authenticated};
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        secureStorageProvider.overrideWithValue(store),
        authProvider.overrideWith([auth](Ref& ref) { return std::make_shared<TestAuth>(ref, auth); }),
    });
    // The business profile is loaded before any screen opens, so that the designer and its preview
    // find it in place.
    awaitTask(container->read(businessProvider).loadCachedBusiness(demo.business.value("_id").toString()),
              "the profile");
  }

  // The list with the designer above it (the list reports the designer's saves).
  TemplateDesignerScreen* open(std::optional<PdfTemplateModel> editing = std::nullopt, QSize size = QSize(1440, 900),
                               bool dark = false) {
    RouteTable routes;
    routes.push_back(AppRoute(QStringLiteral("/custom-templates"), [](const PageContext& c) -> QWidget* {
      return new CustomTemplatesScreen(c.container, c.router);
    }));
    routes.push_back(AppRoute(QStringLiteral("/template-designer"), [](const PageContext& c) -> QWidget* {
      // Null when the route was pushed without a template, which opens the designer for a new one.
      // A template passed along is copied into the screen for editing.
      const PdfTemplateModel* passed = c.state.extraAs<PdfTemplateModel>();
      return new TemplateDesignerScreen(c.container, c.router,
                                        passed ? std::optional<PdfTemplateModel>(*passed) : std::nullopt);
    }));
    openOn(QStringLiteral("/custom-templates"), std::move(routes), size, dark);
    if (editing) {
      (void)router->push(QStringLiteral("/template-designer"), std::any(*editing));
    } else {
      (void)router->push(QStringLiteral("/template-designer"));
    }
    // Gives null when the designer does not appear in time, so callers must check the result
    // before using it.
    if (!testui::waitUntil([&] { return designer() != nullptr; })) return nullptr;
    return designer();
  }
  TemplateDesignerScreen* designer() const { return dynamic_cast<TemplateDesignerScreen*>(router->currentPage()); }
  // Empties the field and types the text key by key, as a user would. Setting the text directly
  // would skip the handling of typed input that several checks here are about.
  static void retype(CustomTextField* field, const QString& text) {
    field->lineEdit()->setFocus();
    field->lineEdit()->selectAll();
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(field->lineEdit(), text);
  }
  PhotoshopColorPickerDialog* picker() const {
    for (QWidget* w : root->findChildren<QWidget*>(QStringLiteral("colorPickerDialog"))) {
      // A dialog that was closed can remain a hidden child of the window for a while, so only a
      // visible one counts.
      if (w->isVisible()) return dynamic_cast<PhotoshopColorPickerDialog*>(w);
    }
    return nullptr;
  }

  DemoStore demo;
};

TEST_F(TemplateDesignerTest, ChecksPresetsPreviewAndTheCreatedTemplate) {
  makeContainer();
  TemplateDesignerScreen* s = open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->colourField(kPrimary)->text(), QStringLiteral("#4F46E5"));
  EXPECT_EQ(s->buildDynamicTemplateModel().name, QStringLiteral("Design Preview"));
  EXPECT_EQ(s->preview()->inputs().pdfTemplate.name, QStringLiteral("Design Preview"));
  EXPECT_EQ(s->preview()->inputs().kind, QStringLiteral("invoice"));
  EXPECT_TRUE(s->isSideBySide());

  // The checks, on save only: nothing is sent.
  retype(s->nameField(), QStringLiteral("E"));
  retype(s->colourField(kText), QStringLiteral("#12345"));
  retype(s->colourField(kTableText), QStringLiteral(" "));
  // A code that is no colour: a transparent swatch, the picker from indigo.
  EXPECT_FALSE(s->swatch(kText)->colour().has_value());
  EXPECT_EQ(s->pickerStart(kText), QColor(0x3F, 0x51, 0xB5));
  QTest::mouseClick(s->saveButton(), Qt::LeftButton);
  EXPECT_EQ(s->nameField()->errorText(), QStringLiteral("Name must be at least 2 characters"));
  EXPECT_EQ(s->colourField(kText)->errorText(), QStringLiteral("Invalid hex code"));
  EXPECT_EQ(s->colourField(kTableText)->errorText(), QStringLiteral("Color is required"));
  EXPECT_EQ(backend.count("POST", "/api/v1/pdf-templates"), 0);

  // A preset changes the five colours and nothing else.
  retype(s->nameField(), QStringLiteral("Emerald Elegant"));
  auto* layouts = s->layoutField()->findChild<QComboBox*>();
  ASSERT_NE(layouts, nullptr);
  layouts->setCurrentIndex(2);
  // Setting the index from code does not emit activated(), which Qt keeps for a choice by the
  // user, so the test emits it itself. Entry 2 is "split".
  emit layouts->activated(2);
  EXPECT_EQ(s->layoutChoice(), QStringLiteral("split"));
  // The preset also overwrites the two bad codes from above, which is what lets the later save go
  // through. The name, the layout and the font keep their values.
  QTest::mouseClick(s->presetChip(QStringLiteral("Royal Purple")), Qt::LeftButton);
  EXPECT_EQ(s->colourField(kPrimary)->text(), QStringLiteral("#7C3AED"));
  EXPECT_EQ(s->colourField(kTableText)->text(), QStringLiteral("#6D28D9"));
  EXPECT_EQ(s->nameField()->text(), QStringLiteral("Emerald Elegant"));
  EXPECT_EQ(s->fontChoice(), QStringLiteral("Satoshi"));
  // Lower case without "#" and three digits are cleaned as they are typed.
  retype(s->colourField(kSecondary), QStringLiteral("4f46e5"));
  // Each of the three digits is doubled, so "#abc" becomes "#AABBCC". The swatch, the preview and
  // the POST body all have to show this full form.
  retype(s->colourField(kTableBg), QStringLiteral("#abc"));
  EXPECT_EQ(s->swatch(kTableBg)->colour(), QColor(0xAA, 0xBB, 0xCC));
  // The swatch's icon reads on its colour.
  EXPECT_FALSE(s->swatch(kPrimary)->iconIsDark());
  retype(s->colourField(kText), QStringLiteral("#eee"));
  EXPECT_TRUE(s->swatch(kText)->iconIsDark());
  EXPECT_EQ(s->preview()->inputs().pdfTemplate.tableHeaderBg, QStringLiteral("#AABBCC"));
  shot(QStringLiteral("new_1440_light"));

  // The save: the button gives way to the ring while it runs, then the list.
  auto gate = ReplyGate::make();
  // Replaces the demo route for the POST only, so that the reply can be held. It returns the sent
  // body with an id and the business added, as a created template.
  backend.on("POST", "/api/v1/pdf-templates", [this, gate](const RecordedRequest& request) {
    QJsonObject created = request.json().toObject();
    created.insert("_id", QStringLiteral("64d0000000000000000000aa"));
    created.insert("businessId", demo.business.value("_id"));
    ScriptedResponse r = ScriptedResponse::data(created);
    r.gate = gate;
    return r;
  });
  QTest::mouseClick(s->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  // This can be seen only while the reply is held: once the gate opens, the designer closes and
  // the pointer s must not be used again.
  EXPECT_TRUE(s->saveButton()->isHidden());
  gate->open();
  ASSERT_TRUE(testui::waitUntil([&] { return toast() == QStringLiteral("Operation completed successfully."); }));
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QStringLiteral("/custom-templates"); }));
  const QJsonObject body = backend.requestsTo("POST", "/api/v1/pdf-templates").back().json().toObject();
  // QJsonObject keeps its keys sorted, so this proves which keys are sent and not the order in
  // which the designer adds them.
  EXPECT_EQ(body.keys(), (QStringList{"businessId", "fontFamily", "headerLayout", "isActive", "name", "primaryColor",
                                      "secondaryColor", "tableHeaderBg", "tableHeaderColor", "textColor"}));
  // The key is there with a null value. isNull() is false for a missing key, so leaving it out
  // would fail here.
  EXPECT_TRUE(body.value("businessId").isNull());
  EXPECT_TRUE(body.value("isActive").toBool());
  EXPECT_EQ(body.value("name").toString(), QStringLiteral("Emerald Elegant"));
  EXPECT_EQ(body.value("primaryColor").toString(), QStringLiteral("#7C3AED"));
  EXPECT_EQ(body.value("secondaryColor").toString(), QStringLiteral("#4F46E5"));
  EXPECT_EQ(body.value("tableHeaderBg").toString(), QStringLiteral("#AABBCC"));
  EXPECT_EQ(body.value("headerLayout").toString(), QStringLiteral("split"));
}

TEST_F(TemplateDesignerTest, EditingKeepsAnUnknownLayoutAndFontFallsBackAndThePreviewFollowsPermissions) {
  // An employee who may view quotations and has no right to invoices, so the preview has to show a
  // quotation where the owner gets an invoice.
  makeContainer(QJsonObject{{"module_quotations", true}, {"quotations_view", true}});
  PdfTemplateModel mine;
  mine.id = QStringLiteral("64d000000000000000000003");
  mine.name = QStringLiteral("Demo Emerald");
  // Neither value is among those the designer offers, yet they are treated differently: the font
  // falls back to "Satoshi", while the layout is kept as a choice of its own.
  mine.fontFamily = QStringLiteral("Comic");
  mine.headerLayout = QStringLiteral("centre");
  mine.businessId = demo.business.value("_id").toString();
  TemplateDesignerScreen* s = open(mine, QSize(375, 812), true);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->isSideBySide());
  EXPECT_EQ(s->fontChoice(), QStringLiteral("Satoshi"));
  EXPECT_EQ(s->layoutChoice(), QStringLiteral("centre"));
  EXPECT_EQ(s->saveButton()->text(), QStringLiteral("Update Template"));
  EXPECT_EQ(s->preview()->inputs().kind, QStringLiteral("quotation"));
  shot(QStringLiteral("edit_375_dark"));
  QTest::mouseClick(s->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return toast() == QStringLiteral("Operation completed successfully."); }));
  const QJsonObject body =
      backend.requestsTo("PUT", "/api/v1/pdf-templates/64d000000000000000000003").back().json().toObject();
  // Saving writes the fallback, so an update without any change by the user still replaces "Comic"
  // in the stored template. The unknown layout goes back as it came.
  EXPECT_EQ(body.value("fontFamily").toString(), QStringLiteral("Satoshi"));
  EXPECT_EQ(body.value("headerLayout").toString(), QStringLiteral("centre"));
}

TEST_F(TemplateDesignerTest, ThePickerKeepsItsControlsInStepAndAnswersOnlyOnSelect) {
  // An employee without any rights. The preview falls back to the invoice when no kind is
  // permitted.
  makeContainer(QJsonObject{});
  TemplateDesignerScreen* s = open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->preview()->inputs().kind, QStringLiteral("invoice"));
  // Six digits with "#" stay in lower case as typed. The loop below compares with exactly this
  // text, so even a mere change of case by the picker would be noticed.
  retype(s->colourField(kPrimary), QStringLiteral("#1e3a8a"));

  // Cancel, the cross and Escape leave the field alone.
  for (const char* how : {"pickerCancel", "close", "escape"}) {
    s->openPicker(kPrimary);
    ASSERT_TRUE(testui::waitUntil([&] { return picker() != nullptr; })) << how;
    // The dialog may be deleted on closing. The QPointer then turns null, so the wait below can
    // test it without touching freed memory.
    QPointer<PhotoshopColorPickerDialog> d(picker());
    if (std::string_view(how) == "escape") {
      // Escape goes to whichever widget has the focus, so the focus must have moved into the
      // dialog first. Sent earlier, the key would reach the designer behind it.
      ASSERT_TRUE(testui::waitUntil([&] { return root->focusWidget() && d->isAncestorOf(root->focusWidget()); }));
      QTest::keyClick(root->focusWidget(), Qt::Key_Escape);
    } else if (std::string_view(how) == "close") {
      QAbstractButton* cross = nullptr;
      // The cross is found by its accessible name, the one a screen reader would use.
      for (auto* b : d->findChildren<QAbstractButton*>()) {
        if (b->accessibleName() == QLatin1String("Close")) cross = b;
      }
      ASSERT_NE(cross, nullptr);
      QTest::mouseClick(cross, Qt::LeftButton);
    } else {
      auto* cancel = d->findChild<QAbstractButton*>(QString::fromLatin1(how));
      ASSERT_NE(cancel, nullptr);
      QTest::mouseClick(cancel, Qt::LeftButton);
    }
    ASSERT_TRUE(testui::waitUntil([&] { return !d || !d->isVisible(); })) << how;
    EXPECT_EQ(s->colourField(kPrimary)->text(), QStringLiteral("#1e3a8a")) << how;
  }

  s->openPicker(kPrimary);
  ASSERT_TRUE(testui::waitUntil([&] { return picker() != nullptr; }));
  PhotoshopColorPickerDialog* d = picker();
  EXPECT_EQ(d->hexField()->text(), QStringLiteral("1E3A8A"));
  // The first pair of digits, 1E, is 30 in decimal.
  EXPECT_EQ(d->redField()->text(), QStringLiteral("30"));
  shot(QStringLiteral("picker_1440_light"));

  // The hue bar: top and bottom both red.
  QWidget* bar = d->findChild<QWidget*>(QStringLiteral("pickerHueBar"));
  QWidget* square = d->findChild<QWidget*>(QStringLiteral("pickerSquare"));
  ASSERT_TRUE(bar && square);
  // The top right corner is full saturation and full value, so from here on the colour depends on
  // the hue alone.
  QTest::mouseClick(square, Qt::LeftButton, {}, QPoint(square->width(), 0));
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(10, 0));
  EXPECT_EQ(d->hsv().hue, 0);
  // The mask drops the alpha byte that rgb() carries above the three colours.
  EXPECT_EQ(d->currentColor().rgb() & 0xFFFFFFU, 0xFF0000U);
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(10, bar->height()));
  // The hue stays at 360 and is not folded back to 0, though both give the same red. Otherwise the
  // bar's marker would jump from the bottom to the top.
  EXPECT_EQ(d->hsv().hue, 360);
  EXPECT_EQ(d->hexField()->text(), QStringLiteral("FF0000"));
  // Dragged past the square's right and bottom edges: saturation 1, black.
  QTest::mousePress(square, Qt::LeftButton, {}, QPoint(10, 10));
  // Built by hand so that the event carries the held left button, which marks it as a drag. Its
  // position is 40 pixels beyond both edges, and the result must be clamped to them.
  QMouseEvent drag(QEvent::MouseMove, QPointF(square->width() + 40, square->height() + 40),
                   square->mapToGlobal(QPointF(square->width() + 40, square->height() + 40)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(square, &drag);
  QTest::mouseRelease(square, Qt::LeftButton, {}, QPoint(square->width() + 40, square->height() + 40));
  EXPECT_EQ(d->hsv().saturation, 1);
  EXPECT_EQ(d->hsv().value, 0);
  EXPECT_EQ(d->redField()->text(), QStringLiteral("0"));
  // Arrows move the ring.
  square->setFocus();
  QTest::keyClick(square, Qt::Key_Up);
  // The drag left the value at 0, and one press of Up adds a hundredth.
  EXPECT_DOUBLE_EQ(d->hsv().value, 0.01);

  // "300" in R stays typed while the colour takes 255; a short hex changes nothing.
  d->redField()->lineEdit()->selectAll();
  QTest::keyClicks(d->redField()->lineEdit(), QStringLiteral("300"));
  EXPECT_EQ(d->redField()->text(), QStringLiteral("300"));
  // The number is clamped for the colour only: 255 gives "FF" as the first pair, while the field
  // keeps "300" so as not to change under the user's hands.
  EXPECT_TRUE(d->hexField()->text().startsWith(QStringLiteral("FF")));
  const QColor before = d->currentColor();
  d->hexField()->lineEdit()->selectAll();
  // With or without the G this never makes up six hex digits, so the colour from the step before
  // has to stay.
  QTest::keyClicks(d->hexField()->lineEdit(), QStringLiteral("12G45"));
  EXPECT_EQ(d->currentColor(), before);
  // A lower-case entry of a colour moves the fields but stays as typed.
  d->hexField()->lineEdit()->selectAll();
  QTest::keyClicks(d->hexField()->lineEdit(), QStringLiteral("7c3aed"));
  // The first pair, 7C, is 124. Only the other fields are rewritten. The one being typed in is
  // left alone, or the cursor and the case would change in the middle of an entry.
  EXPECT_EQ(d->redField()->text(), QStringLiteral("124"));
  EXPECT_EQ(d->hexField()->text(), QStringLiteral("7c3aed"));
  auto* select = d->findChild<QAbstractButton*>(QStringLiteral("pickerSelect"));
  ASSERT_NE(select, nullptr);
  QTest::mouseClick(select, Qt::LeftButton);
  // Selecting writes the colour in the designer's own form, with "#" and in capitals, whatever was
  // typed in the picker.
  ASSERT_TRUE(testui::waitUntil([&] { return s->colourField(kPrimary)->text() == QStringLiteral("#7C3AED"); }));

  // By keyboard: Down on the focused hue bar, then Enter in a field selects.
  s->openPicker(kSecondary);
  // The comparison with d keeps the wait from ending on the dialog that has just been closed.
  ASSERT_TRUE(testui::waitUntil([&] { return picker() != nullptr && picker() != d; }));
  PhotoshopColorPickerDialog* keys = picker();
  QWidget* hue = keys->findChild<QWidget*>(QStringLiteral("pickerHueBar"));
  hue->setFocus();
  const double hueBefore = keys->hsv().hue;
  QTest::keyClick(hue, Qt::Key_Down);
  // One press moves the hue by a single degree, and the bar ends at 360.
  EXPECT_DOUBLE_EQ(keys->hsv().hue, std::min(360.0, hueBefore + 1));
  // Read before Return, since that key closes the dialog and keys may no longer be valid after it.
  const QString chosen = templatecolours::hexOf(keys->currentColor());
  QTest::keyClick(keys->greenField()->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return s->colourField(kSecondary)->text() == chosen; }));
}

}  // namespace
