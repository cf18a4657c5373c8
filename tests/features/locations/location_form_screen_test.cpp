// The location form as the router shows it, against the demo back end.

#include "features/locations/presentation/screens/location_form_screen.h"

#include "features/locations/presentation/screens/locations_list_screen.h"
#include "features/locations/presentation/widgets/location_ui.h"

#include "core/providers/detached_task.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/find_widget.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/toast_card.h"
#include "locations_screen_fixture.h"
#include "support/reply_gate.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

using namespace locationstest;

// Fixture for the form tests, which reach the form through the router, either pushed over the list
// or opened by its edit path. They then work its fields and compare the requests recorded by the
// back end.
class LocationFormScreenTest : public LocationsScreenTest {
 protected:
  // Null once the form has closed, which the tests use as the sign that a save went through.
  LocationFormScreen* form() const { return page<LocationFormScreen>(); }
  // Sends real key presses, so the field's own input handling runs. Selecting everything first
  // makes the text replace a preset value instead of being added to it.
  void type(CustomTextField* field, const QString& text) {
    field->lineEdit()->setFocus();
    field->lineEdit()->selectAll();
    QTest::keyClicks(field->lineEdit(), text);
  }
};

TEST_F(LocationFormScreenTest, NewLocationStartsAsRetailBranchAndPostsTheElevenKeys) {
  start(1280, 860);
  router->go(QStringLiteral("/locations"));
  settle();
  // The pushed task ends only when the form closes, so waiting for it here would block the test
  // before it could fill anything in. The router is passed as an argument because arguments are
  // copied into the coroutine, whereas captures would die with the temporary lambda.
  runDetached(
      [](AppRouter* r) -> QCoro::Task<> {
        QCoro::Task<std::any> pageDone = r->push(QStringLiteral("/locations/create"));
        co_await std::move(pageDone);
      }(router.get()),
      "test.push");
  ASSERT_TRUE(testui::waitUntil([&] { return form() != nullptr; }));
  LocationFormScreen* f = form();
  EXPECT_TRUE(f->isReady());
  EXPECT_EQ(f->type(), QStringLiteral("RETAIL_BRANCH"));
  EXPECT_TRUE(f->canSellSwitch()->isChecked());
  EXPECT_FALSE(f->canReceiveGrnSwitch()->isChecked());
  EXPECT_FALSE(f->isWorkshopSwitch()->isChecked());
  EXPECT_EQ((QStringList{f->posPrefixField()->text(), f->grnPrefixField()->text(), f->repairPrefixField()->text(),
                         f->transferPrefixField()->text()}),
            (QStringList{"POS", "GRN", "REP", "TRF"}));
  EXPECT_NE(shownText(QStringLiteral("Add New Location")), nullptr);
  EXPECT_EQ(f->submitButton()->options().label, QStringLiteral("Create Location"));
  shot(QStringLiteral("location_form_new_wide"));

  // A blank name is refused under its field; nothing is sent.
  type(f->nameField(), QStringLiteral("   "));
  QTest::mouseClick(f->submitButton(), Qt::LeftButton);
  settle();
  // Three spaces count as empty: the name is trimmed before it is checked.
  EXPECT_EQ(f->nameField()->errorText(), QStringLiteral("Please enter location name"));
  EXPECT_EQ(backend.count("POST", "/api/v1/locations"), 0);
  shot(QStringLiteral("location_form_invalid"));

  // Type picks preset selling and receiving; a workshop switched on stays on.
  QTest::mouseClick(f->isWorkshopSwitch(), Qt::LeftButton);
  // The workshop switch was turned on just before, so the type changes that follow can show that
  // they leave it alone while resetting the other two.
  f->chooseType(QStringLiteral("WAREHOUSE"));
  EXPECT_FALSE(f->canSellSwitch()->isChecked());
  EXPECT_TRUE(f->canReceiveGrnSwitch()->isChecked());
  f->chooseType(QStringLiteral("CENTRAL_STORE"));
  EXPECT_FALSE(f->canSellSwitch()->isChecked());
  f->chooseType(QStringLiteral("RETAIL_BRANCH"));
  EXPECT_TRUE(f->canSellSwitch()->isChecked());
  EXPECT_FALSE(f->canReceiveGrnSwitch()->isChecked());
  EXPECT_TRUE(f->isWorkshopSwitch()->isChecked());
  // Switched off again, because the body expected below has isWorkshop false.
  QTest::mouseClick(f->isWorkshopSwitch(), Qt::LeftButton);

  type(f->nameField(), QStringLiteral(" Kandy "));
  f->posPrefixField()->setText(QString());
  // Blanks and small letters on purpose: " pos " has to be sent as "POS", just as " Kandy " above
  // is sent as "Kandy".
  type(f->posPrefixField(), QStringLiteral(" pos "));
  QTest::mouseClick(f->submitButton(), Qt::LeftButton);
  // The form closes only after the save has succeeded, so the request is on record from here on.
  ASSERT_TRUE(testui::waitUntil([&] { return form() == nullptr; }));
  const auto posts = backend.requestsTo("POST", "/api/v1/locations");
  ASSERT_EQ(posts.size(), 1u);
  // Compared as raw text, so the order of the keys counts too. Address and phone were never filled
  // in and are sent as empty strings, not left out.
  EXPECT_EQ(
      posts[0].body,
      R"({"name":"Kandy","type":"RETAIL_BRANCH","canSell":true,"isWorkshop":false,"canReceiveGRN":false,)"
      R"("address":"","phone":"","grnPrefix":"GRN","repairPrefix":"REP","posPrefix":"POS","transferPrefix":"TRF"})");
  ASSERT_NE(AppToast::current(), nullptr);
  EXPECT_EQ(AppToast::current()->message(), QStringLiteral("Location created and stock initialized!"));
  // Back on the list, which loads again and shows the new branch.
  ASSERT_TRUE(testui::waitUntil([&] { return page<LocationsListScreen>() && shownText(QStringLiteral("Kandy")); }));
}

TEST_F(LocationFormScreenTest, AnEditOpenedByPathLoadsTheRecordBeforeItCanBeSaved) {
  auto loading = ReplyGate::make();
  // Holds the record back until the gate opens, which keeps the form in its unready state long
  // enough to press save in it.
  backend.on("GET", "/api/v1/locations/:id", [this, loading](const RecordedRequest& request) {
    std::scoped_lock lock(demo.mutex);
    for (const QJsonValue& l : demo.locations) {
      if (l.toObject().value("_id").toString() == QString::fromStdString(request.pathParams.at("id"))) {
        ScriptedResponse r = ScriptedResponse::data(l);
        r.gate = loading;
        return r;
      }
    }
    return ScriptedResponse::message(404, QStringLiteral("Location not found"));
  });
  start(700, 900);
  const std::string path = "/api/v1/locations/" + kWarehouse.toStdString();
  router->go(QStringLiteral("/locations/edit/") + kWarehouse);
  ASSERT_TRUE(testui::waitUntil([&] { return form() != nullptr; }));
  EXPECT_FALSE(form()->isReady());
  EXPECT_NE(WidgetLookup::find<ProgressRing>(form()), nullptr);
  shot(QStringLiteral("location_form_edit_loading"));
  // Pressing save before the record is there sends nothing.
  QMetaObject::invokeMethod(form()->submitButton(), "click");
  // Gives a wrongly sent request time to be recorded, so that the zero below means something.
  settle();
  EXPECT_EQ(backend.count("PUT", path), 0);

  loading->open();
  ASSERT_TRUE(testui::waitUntil([&] { return form()->isReady(); }));
  // One load is enough: neither the early press on save nor the wait asked for the record again.
  EXPECT_EQ(backend.requestsTo("GET", path).size(), 1u);
  EXPECT_EQ(form()->nameField()->text(), QStringLiteral("North Warehouse"));
  EXPECT_EQ(form()->type(), QStringLiteral("WAREHOUSE"));
  // Both switches show the values of the loaded record, the reverse of what a new form starts
  // with.
  EXPECT_FALSE(form()->canSellSwitch()->isChecked());
  EXPECT_TRUE(form()->canReceiveGrnSwitch()->isChecked());
  EXPECT_NE(shownText(QStringLiteral("Edit Location")), nullptr);
  EXPECT_EQ(form()->submitButton()->options().label, QStringLiteral("Save Changes"));
  shot(QStringLiteral("location_form_edit_narrow"));

  type(form()->nameField(), QStringLiteral("North Warehouse 2"));
  QTest::mouseClick(form()->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return backend.count("PUT", path) == 1; }));
  // Parsed here, since only a few keys matter: the changed name, and the type and selling flag
  // that must come through the edit untouched.
  const QJsonObject sent = backend.requestsTo("PUT", path)[0].json().toObject();
  EXPECT_EQ(sent.value("type").toString(), QStringLiteral("WAREHOUSE"));
  EXPECT_EQ(sent.value("name").toString(), QStringLiteral("North Warehouse 2"));
  EXPECT_FALSE(sent.value("canSell").toBool());
}

TEST_F(LocationFormScreenTest, AnEditWhoseRecordCannotBeLoadedShowsTheErrorAndRetries) {
  start(1280, 860);
  router->go(QStringLiteral("/locations/edit/nope"));
  ASSERT_TRUE(waitForText(QStringLiteral("Location not found")));
  auto* retry = qobject_cast<AppButton*>(shownText(QStringLiteral("Retry")));
  ASSERT_NE(retry, nullptr);
  // A failed load leaves the form unready, so there are no blank fields that could be saved over
  // the record.
  EXPECT_FALSE(form()->isReady());
  shot(QStringLiteral("location_form_edit_error"));
  QTest::mouseClick(retry, Qt::LeftButton);
  // The first load and the retry make two; the id is still unknown, so the second one fails as
  // well.
  ASSERT_TRUE(testui::waitUntil([&] { return backend.requestsTo("GET", "/api/v1/locations/nope").size() == 2; }));
  EXPECT_EQ(backend.count("PUT", "/api/v1/locations/nope"), 0);
}

}  // namespace
