// The customer's own page, opened through the router against the demo back end.

#include "features/customers/presentation/screens/customer_create_screen.h"
#include "features/customers/presentation/screens/customer_detail_screen.h"

#include "core/utils/app_toast.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/toast_card.h"
#include "customers_screen_fixture.h"

#include <QPushButton>

#include <atomic>
#include <memory>

namespace {

using namespace customerstest;

// Opens a customer's page by location and checks what it shows, how it recovers from a failed
// load, and how deleting and editing leave it. The tests wait for the page's body through detail()
// and look for visible texts with anywhere(), which tries labels before buttons, needs the whole
// text to match and gives null when nothing does. Some replies are scripted on the back end first,
// and pictures are taken in both themes and at two widths.
class CustomerDetailTest : public CustomersScreenTest {
 protected:
  CustomerDetailScreen* detail() const { return page<CustomerDetailScreen>(); }
  QWidget* anywhere(const QString& text) const {
    for (QLabel* l : root->findChildren<QLabel*>()) {
      if (l->isVisible() && l->text() == text) return l;
    }
    for (QPushButton* b : root->findChildren<QPushButton*>()) {
      if (b->isVisible() && b->text() == text) return b;
    }
    return nullptr;
  }
};

TEST(ProfileSummaryCardTest, RowsAndIdLabels) {
  // The last pair shows the fallback: a type without a label of its own is shown in capitals, so
  // voter_card becomes VOTER_CARD. The passport type gives the plain "ID Number".
  for (const auto& [type, label] :
       {std::pair{"passport", "ID Number"}, std::pair{"nic", "National Identity Card (NIC)"},
        std::pair{"driving_license", "Driving License"}, std::pair{"other", "Other ID"},
        std::pair{"voter_card", "VOTER_CARD"}}) {
    EXPECT_EQ(ProfileSummaryCard::idLabel(QString::fromLatin1(type)), QString::fromLatin1(label));
  }
  // Only three fields are filled and exactly three rows come out, so empty fields leave no row.
  // The passport comes before the ID number whatever order they were set in.
  CustomerModel c;
  c.idNumber = QStringLiteral("901234567V");
  c.passportNumber = QStringLiteral("N1234567");
  // Midnight in local time, so that the day is still the 7th when it is written out in local time.
  c.dob = QDateTime(QDate(1990, 5, 7), QTime(0, 0), Qt::LocalTime);
  EXPECT_EQ(ProfileSummaryCard::rowTexts(c),
            QStringList({"Passport: N1234567", "ID Number: 901234567V", "DOB: May 07, 1990"}));
}

TEST_F(CustomerDetailTest, WithNoTransactionKindOnlyTheOverviewShows) {
  start(QStringLiteral("/customers/cust-demo-7"));
  ASSERT_TRUE(testui::waitUntil([&] { return detail() && detail()->shownBody() == QLatin1String("customer"); }));
  // Compared as a whole list, so one further tab would fail the test.
  EXPECT_EQ(detail()->tabLabels(), QStringList{"Overview"});
  EXPECT_NE(anywhere(QStringLiteral("No transaction features enabled")), nullptr);
  EXPECT_NE(anywhere(QStringLiteral("Associated Billing Ledger")), nullptr);
  EXPECT_NE(anywhere(QStringLiteral("Johan Lindqvist")), nullptr);
  EXPECT_NE(anywhere(QStringLiteral("\u2605 VIP GUEST PREFERENCES")), nullptr);
  shot(QStringLiteral("customer_detail_wide_light"));
  start(QStringLiteral("/customers/cust-demo-2"), 500, 900, true);
  ASSERT_TRUE(testui::waitUntil([&] { return detail() && detail()->shownBody() == QLatin1String("customer"); }));
  EXPECT_NE(anywhere(QStringLiteral("INTERNAL NOTES")), nullptr);
  shot(QStringLiteral("customer_detail_narrow_dark"));
}

TEST_F(CustomerDetailTest, AnIdOutsideTheListIsLoadedByIdWithRetry) {
  // The handler holds its own share of the counter, so the count stays valid for as long as the
  // handler is kept, even after this test body has ended.
  auto calls = std::make_shared<std::atomic<int>>(0);
  backend.on("GET", "/api/v1/customers/:id", [calls](const RecordedRequest& r) {
    // Only the first request fails. The counter is raised before it is compared, so the load on
    // opening is call 1 and gets the 503, and "Retry" makes call 2, which succeeds.
    if (++*calls == 1) return ScriptedResponse::message(503, "Server busy");
    // The id from the path is sent back as _id, so the customer returned is the one the page asked
    // for: far-1.
    return ScriptedResponse::data(
        QJsonObject{{"_id", QString::fromStdString(r.pathParams.at("id"))}, {"customerName", "Far Away"}});
  });
  start(QStringLiteral("/customers/far-1"));
  ASSERT_TRUE(testui::waitUntil([&] { return detail() && detail()->shownBody() == QLatin1String("error"); }));
  EXPECT_NE(anywhere(QStringLiteral("Server busy")), nullptr);
  shot(QStringLiteral("customer_detail_load_error"));
  QTest::mouseClick(detail()->retryButton(), Qt::LeftButton);
  // The body is waited for again because the page still shows the error until the second reply
  // lands.
  ASSERT_TRUE(testui::waitUntil([&] { return detail()->shownBody() == QLatin1String("customer"); }));
  EXPECT_NE(anywhere(QStringLiteral("Far Away")), nullptr);
}

TEST_F(CustomerDetailTest, DeleteAsksThenLeavesForTheDirectory) {
  start(QStringLiteral("/customers/cust-demo-2"));
  ASSERT_TRUE(testui::waitUntil([&] { return detail() && detail()->deleteButton(); }));
  QTest::mouseClick(detail()->deleteButton(), Qt::LeftButton);
  const QString question =
      QStringLiteral("Are you sure you want to delete \"Kumari Silva\"? You can restore it from the Trash Bin.");
  // The dialog is recognised by its full question, which carries the customer's name, so this also
  // checks that the right customer is about to be deleted.
  ASSERT_TRUE(testui::waitUntil([&] { return anywhere(question) != nullptr; }));
  shot(QStringLiteral("customer_detail_delete_dialog"));
  QTest::mouseClick(static_cast<QPushButton*>(anywhere(QStringLiteral("Delete"))), Qt::LeftButton);
  // The move to the directory is the sign that the deletion has gone through; the toast and the
  // request count are read only after it.
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/customers"); }));
  ASSERT_NE(AppToast::current(), nullptr);
  EXPECT_EQ(AppToast::current()->message(), "Customer deleted successfully");
  // Exactly one request, so a second DELETE for the same customer would be noticed.
  EXPECT_EQ(backend.requestsTo("DELETE", "/api/v1/customers/cust-demo-2").size(), 1u);
}

TEST_F(CustomerDetailTest, DetailAndEditFormInTheOtherThemeAndWidth) {
  struct Case {
    int width;
    bool dark;
    int formColumns;
    const char* suffix;
  };
  // These pairs complete the ones pictured in the overview test, which are wide with light and
  // narrow with dark.
  for (const Case& c : {Case{1440, true, 3, "wide_dark"}, Case{500, false, 1, "narrow_light"}}) {
    start(QStringLiteral("/customers/cust-demo-7"), c.width, 900, c.dark);
    ASSERT_TRUE(testui::waitUntil([&] { return detail() && detail()->shownBody() == QLatin1String("customer"); }));
    EXPECT_NE(anywhere(QStringLiteral("Johan Lindqvist")), nullptr);
    EXPECT_NE(anywhere(QStringLiteral("No transaction features enabled")), nullptr);
    shot(QStringLiteral("customer_detail_") + QLatin1String(c.suffix));
    start(QStringLiteral("/customers/edit/cust-demo-7"), c.width, 900, c.dark);
    CustomerCreateScreen* form = nullptr;
    // The form is looked up anew at each poll, as the router may not have built it yet. Waiting
    // for the name to be filled in matters too: the nationality read below would otherwise be
    // checked before the customer's data is in the fields.
    ASSERT_TRUE(testui::waitUntil([&] {
      form = page<CustomerCreateScreen>();
      return form && form->shownBody() == QLatin1String("form") && form->nameField()->text() == "Johan Lindqvist";
    }));
    // The number of columns follows the width: three at 1440 and one at 500.
    EXPECT_EQ(form->columnCount(), c.formColumns);
    EXPECT_EQ(form->nationalityField()->text(), QStringLiteral("Sweden"));
    shot(QStringLiteral("customer_form_edit_") + QLatin1String(c.suffix));
  }
}

}  // namespace
