// The customer add and edit form, opened through the router against the demo
// back end.

#include "features/customers/presentation/screens/customer_create_screen.h"

#include "core/providers/detached_task.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/toast_card.h"
#include "customers_screen_fixture.h"

#include <QJsonDocument>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <atomic>
#include <memory>

namespace {

using namespace customerstest;

TEST(CustomerFormRulesTest, NumbersAreStoredWithTheirCallingCode) {
  struct Case {
    const char* typed;
    const char* code;
    const char* stored;
  };
  // The leading zero gives way to the code: "0771234567" with 94 becomes "+94771234567". Digits
  // that already begin with the code get it a second time, as "+9494771234567" shows. A lone "0"
  // leaves no digits, so it is stored as an empty text and not as a bare "+94".
  for (const Case& c : {Case{"0771234567", "94", "+94771234567"}, Case{"771234567", "94", "+94771234567"},
                        Case{"94771234567", "94", "+9494771234567"}, Case{"0", "94", ""}, Case{"", "94", ""},
                        Case{"2025550123", "1", "+12025550123"}}) {
    EXPECT_EQ(CustomerCreateScreen::storedNumber(QString::fromLatin1(c.typed), QString::fromLatin1(c.code)),
              QString::fromLatin1(c.stored))
        << c.typed;
  }
  struct Split {
    const char* stored;
    const char* text;
    const char* code;  // "" for none
  };
  // The way back: a known code after "+" is cut off, so "+971501234567" gives 971 and "501234567".
  // With an unknown code, or without "+", the whole text stays as typed and no code is reported.
  for (const Split& s : {Split{"+94771234567", "771234567", "94"}, Split{"+971501234567", "501234567", "971"},
                         Split{"+12025550123", "2025550123", "1"}, Split{"+999123456", "+999123456", ""},
                         Split{"0771234567", "0771234567", ""}}) {
    const auto split = CustomerCreateScreen::splitNumber(QString::fromLatin1(s.stored));
    EXPECT_EQ(split.text, QString::fromLatin1(s.text)) << s.stored;
    EXPECT_EQ(split.callingCode.value_or(QString()), QString::fromLatin1(s.code)) << s.stored;
  }
  // A code shared by several countries reads as its main country.
  EXPECT_EQ(CustomerCreateScreen::splitNumber(QStringLiteral("+12025550123")).isoCode, QStringLiteral("US"));
  EXPECT_EQ(CustomerCreateScreen::splitNumber(QStringLiteral("+447700900123")).isoCode, QStringLiteral("GB"));
  EXPECT_EQ(CustomerCreateScreen::splitNumber(QStringLiteral("+94771234567")).isoCode, QStringLiteral("LK"));
  // An empty address is accepted, since the form can be saved without one.
  for (const auto& [email, ok] :
       {std::pair{"ann@example.lk", true}, std::pair{"a.b-c@mail.co.uk", true}, std::pair{"", true},
        std::pair{"ann@", false}, std::pair{"ann@example.toolong", false}, std::pair{"ann example@x.lk", false}}) {
    EXPECT_EQ(CustomerCreateScreen::isValidEmail(QString::fromLatin1(email)), ok) << email;
  }
  // Digits only, with a limit at both ends: five pass, four are too few and sixteen too many. A
  // number with "+" is refused because the code is chosen beside the field.
  for (const auto& [number, ok] : {std::pair{"12345", true}, std::pair{"1234", false}, std::pair{"+94771234567", false},
                                   std::pair{"77a1234", false}, std::pair{"1234567890123456", false}}) {
    EXPECT_EQ(CustomerCreateScreen::isValidLocalNumber(QString::fromLatin1(number)), ok) << number;
  }
}

class CustomerFormTest : public CustomersScreenTest {
 protected:
  CustomerCreateScreen* form() const { return page<CustomerCreateScreen>(); }
  // The keys go in at the cursor, so they add to what the field holds; a test that wants to
  // replace a text selects it first.
  void typeInto(CustomTextField* field, const QString& text) {
    field->input()->setFocus();
    QTest::keyClicks(field->input(), text);
  }
  // Gives the newest matching request, or an empty object when there was none. A key missing from
  // that object reads as "" through toString(), so a test for an empty text has to compare the
  // value itself.
  QJsonObject lastBody(const std::string& method, const std::string& path) const {
    const auto requests = backend.requestsTo(method, path);
    if (requests.empty()) return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(requests.back().body)).object();
  }
  // Searches from the root and not from the form, because a dialog need not be a child of the page
  // it covers. Hidden labels are passed over, so null means that the text is not on show.
  QLabel* overlayLabel(const QString& text) const {
    for (QLabel* l : root->findChildren<QLabel*>()) {
      if (l->isVisible() && l->text() == text) return l;
    }
    return nullptr;
  }
  QPushButton* overlayButton(const QString& text) const {
    for (QPushButton* b : root->findChildren<QPushButton*>()) {
      if (b->isVisible() && b->text() == text) return b;
    }
    return nullptr;
  }
  // Starts the app anew, waits for its first page and only then pushes the form on top, so that
  // leaving the form has a page to go back to. A test may call it twice; the second call begins
  // with an empty form.
  void openAdd(std::any extra = {}) {
    start();
    ASSERT_TRUE(testui::waitUntil([&] { return page<QWidget>() != nullptr; }));
    // Two layers: the optional is filled once the route has closed, and the any inside holds what
    // it closed with, which may be nothing. Each opening gets its own, so a route left over from
    // an earlier one cannot fill it.
    result = std::make_shared<std::optional<std::any>>();
    runDetached(keep(router->push(QStringLiteral("/customers/create"), std::move(extra)), result), "test.push");
    ASSERT_TRUE(testui::waitUntil([&] { return form() != nullptr; }));
    settle();
  }
  // Static and with both parameters by value: the coroutine runs on after openAdd() has returned,
  // and so must own the task and a share of the result instead of reaching them through the
  // fixture.
  static QCoro::Task<> keep(QCoro::Task<std::any> page, std::shared_ptr<std::optional<std::any>> out) {
    *out = co_await std::move(page);
  }
  std::shared_ptr<std::optional<std::any>> result;
};

TEST_F(CustomerFormTest, AnEmptyAddPostsEmptyTextsAndTheDefaults) {
  openAdd();
  EXPECT_FALSE(form()->isEditMode());
  EXPECT_EQ(form()->columnCount(), 3);
  EXPECT_EQ(form()->nationalityField()->text(), "Sri Lanka");
  shot(QStringLiteral("customer_form_add_wide_light"));
  QTest::mouseClick(form()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return result->has_value(); }));
  EXPECT_FALSE(result->value().has_value());  // opened without returnCreated: no result
  const QJsonObject body = lastBody("POST", "/api/v1/customers");
  for (const char* key :
       {"customerName", "email", "phone", "whatsAppNumber", "address", "notes", "idNumber", "passportNumber"}) {
    // Compared as a JSON value, because toString() would give "" for a missing key as well; the
    // key has to be there with an empty text.
    EXPECT_EQ(body.value(QLatin1String(key)), QJsonValue(QString())) << key;
  }
  EXPECT_EQ(body.value("nationality").toString(), "Sri Lanka");
  EXPECT_EQ(body.value("idType").toString(), "passport");
  // isNull() is false for a missing key, so this also proves that "dob" is sent, as an explicit
  // null.
  EXPECT_TRUE(body.value("dob").isNull());
  // The form sends all seven preferences though none was filled in, whereas a record without
  // preferences leaves the key out.
  EXPECT_EQ(body.value("vipPreferences").toObject().size(), 7);
  ASSERT_NE(AppToast::current(), nullptr);
  EXPECT_EQ(AppToast::current()->message(), "Client registered successfully!");
}

TEST_F(CustomerFormTest, ALocalNumberGainsItsCodeForPhoneAndFollowingWhatsApp) {
  openAdd(QVariantMap{{"returnCreated", true}});
  typeInto(form()->nameField(), QStringLiteral("Ann Perera"));
  typeInto(form()->phoneField(), QStringLiteral("077 123 4567"));
  // The spaces never reach the field, but the leading zero stays in it; the zero gives way to
  // "+94" only in the body that is sent. The WhatsApp field was not typed into and repeats the
  // phone.
  EXPECT_EQ(form()->phoneField()->text(), "0771234567");
  EXPECT_EQ(form()->whatsAppField()->text(), "0771234567");
  QTest::mouseClick(form()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return result->has_value(); }));
  const QJsonObject body = lastBody("POST", "/api/v1/customers");
  EXPECT_EQ(body.value("phone").toString(), "+94771234567");
  EXPECT_EQ(body.value("whatsAppNumber").toString(), "+94771234567");
  // Opened with {"returnCreated": true}: the new record comes back.
  const auto* created = std::any_cast<CustomerModel>(&result->value());
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->customerName, "Ann Perera");
  EXPECT_FALSE(created->id.isEmpty());
  // The new record stands first in the shared list. value(0) gives a blank record for an empty
  // list, so a missing entry fails the comparison instead of stopping the run.
  EXPECT_EQ(container->read(customerProvider).state().customers.value(0).id, created->id);
}

TEST_F(CustomerFormTest, InvalidNumbersAndEmailStopTheSave) {
  openAdd();
  typeInto(form()->phoneField(), QStringLiteral("+9477"));
  typeInto(form()->emailField(), QStringLiteral("ann@"));
  QTest::mouseClick(form()->saveButton(), Qt::LeftButton);
  // A save that must not happen offers nothing to wait for, so a fixed time passes before the list
  // of requests is expected to be empty. Both fields show their error after the one press.
  settle(200);
  EXPECT_EQ(form()->phoneField()->errorText().value_or(QString()), "Enter a valid local phone number (digits only)");
  EXPECT_EQ(form()->emailField()->errorText().value_or(QString()), "Enter a valid email address");
  EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/customers").empty());
}

// Only the name is seen to hold the form back: a typed address is dropped without a question, a
// typed name brings up the dialog. "Stay" keeps the route open with its result still unset, and
// the next attempt to leave asks again before "Discard" closes it.
TEST_F(CustomerFormTest, ATypedNameAsksBeforeLeaving) {
  openAdd();
  typeInto(form()->addressField(), QStringLiteral("12 Galle Road"));
  router->maybePop();
  ASSERT_TRUE(testui::waitUntil([&] { return result->has_value(); }));  // address only: leaves at once

  openAdd();
  typeInto(form()->nameField(), QStringLiteral("Ann"));
  router->maybePop();
  ASSERT_TRUE(testui::waitUntil([&] {
    return overlayLabel(QStringLiteral("Are you sure you want to exit? Unsaved progress will be discarded.")) !=
           nullptr;
  }));
  EXPECT_NE(overlayLabel(QStringLiteral("Unsaved Changes")), nullptr);
  shot(QStringLiteral("customer_form_unsaved_changes"));
  QTest::mouseClick(overlayButton(QStringLiteral("Stay")), Qt::LeftButton);
  settle(300);
  EXPECT_NE(form(), nullptr);
  EXPECT_FALSE(result->has_value());
  router->maybePop();
  ASSERT_TRUE(testui::waitUntil([&] { return overlayButton(QStringLiteral("Discard")) != nullptr; }));
  QTest::mouseClick(overlayButton(QStringLiteral("Discard")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return result->has_value(); }));
}

TEST_F(CustomerFormTest, AnEditByIdAloneLoadsTheCustomerAndKeepsUntouchedValuesAsStored) {
  // Stored without "+" and with no nationality: an edit of the name alone
  // must send both back exactly as they are.
  QJsonObject stored{{"_id", "legacy-7"},    {"customerName", "Old Name"}, {"phone", "94771234567"},
                     {"whatsAppNumber", ""}, {"nationality", ""},          {"idType", "nic"}};
  // The handler holds the counter through a shared pointer, as an atomic cannot be copied into it.
  // The first GET is answered with 503 to bring up the error body; the one sent by the retry
  // button gets the record.
  auto gets = std::make_shared<std::atomic<int>>(0);
  backend.on("GET", "/api/v1/customers/:id", [stored, gets](const RecordedRequest&) {
    if (++*gets == 1) return ScriptedResponse::message(503, "Server busy");
    return ScriptedResponse::data(stored);
  });
  // Answers with the stored record and the sent keys laid over it. The merge is made on a copy, so
  // a later GET would still give the old record.
  backend.on("PUT", "/api/v1/customers/:id", [stored](const RecordedRequest& r) {
    QJsonObject updated = stored;
    const QJsonObject body = r.json().toObject();
    for (auto it = body.begin(); it != body.end(); ++it) updated.insert(it.key(), *it);
    return ScriptedResponse::data(updated);
  });
  start(QStringLiteral("/customers/edit/legacy-7"));
  ASSERT_TRUE(testui::waitUntil([&] { return form() && form()->shownBody() == QLatin1String("error"); }));
  EXPECT_TRUE(form()->isEditMode());
  shot(QStringLiteral("customer_form_load_error"));
  QTest::mouseClick(form()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return form()->shownBody() == QLatin1String("form"); }));
  EXPECT_EQ(form()->nameField()->text(), "Old Name");
  EXPECT_EQ(form()->phoneField()->text(), "94771234567");
  EXPECT_EQ(form()->nationalityField()->text(), "");

  // Without the selection the typed keys would join "Old Name" instead of replacing it.
  form()->nameField()->lineEdit()->selectAll();
  typeInto(form()->nameField(), QStringLiteral("New Name"));
  QTest::mouseClick(form()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !backend.requestsTo("PUT", "/api/v1/customers/legacy-7").empty(); }));
  const QJsonObject body = lastBody("PUT", "/api/v1/customers/legacy-7");
  EXPECT_EQ(body.value("customerName").toString(), "New Name");
  // An untouched number skips the rule for typed ones, which would turn it into "+9494771234567"
  // under code 94. The empty WhatsApp number follows the phone, and so goes out as the same text,
  // also without "+".
  EXPECT_EQ(body.value("phone").toString(), "94771234567");
  EXPECT_EQ(body.value("whatsAppNumber").toString(), "94771234567");
  EXPECT_EQ(body.value("nationality").toString(), "");
  EXPECT_EQ(body.value("idType").toString(), "nic");
  ASSERT_TRUE(testui::waitUntil([&] { return AppToast::current() != nullptr; }));
  EXPECT_EQ(AppToast::current()->message(), "Client updated successfully!");
}

TEST_F(CustomerFormTest, PickingCountriesMovesTheCodes) {
  openAdd();
  typeInto(form()->phoneField(), QStringLiteral("501234567"));
  form()->setPhoneCountry(*CountryCatalogue::byIso(QStringLiteral("AE")));
  EXPECT_EQ(form()->phoneCallingCode(), "971");
  EXPECT_EQ(form()->whatsAppCallingCode(), "971");  // following the phone
  // Choosing a WhatsApp country ends the following: the phone stays at 971 while WhatsApp moves to
  // 44.
  form()->setWhatsAppCountry(*CountryCatalogue::byIso(QStringLiteral("GB")));
  EXPECT_EQ(form()->phoneCallingCode(), "971");
  EXPECT_EQ(form()->whatsAppCallingCode(), "44");

  // The sheet filters by name and picks by keyboard.
  QTest::mouseClick(form()->phoneCodeButton(), Qt::LeftButton);
  CountrySheet* sheet = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = root->findChild<CountrySheet*>()) != nullptr; }));
  // The guarded pointer turns null if the sheet is deleted while the page settles. The test then
  // ends with a message and never touches the raw pointer.
  QPointer<CountrySheet> alive(sheet);
  settle(200);
  ASSERT_TRUE(alive) << "sheet closed by itself";
  QTest::keyClicks(sheet->searchField(), QStringLiteral("lanka"));
  EXPECT_EQ(sheet->shownNames(), QStringList{"Sri Lanka"});
  shot(QStringLiteral("customer_form_country_sheet"));
  // Typing "lanka" has left one row, found inside the name and regardless of case, and Return
  // picks it. The code is waited for, as the choice may reach the form later than the key press.
  QTest::keyClick(sheet->searchField(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return form()->phoneCallingCode() == QLatin1String("94"); }));
}

TEST_F(CustomerFormTest, NarrowDarkFormStacksTheFields) {
  start(QStringLiteral("/customers/edit/cust-demo-1"), 500, 900, true);
  // The form is up before its customer has loaded, so the wait is for the name; read earlier, the
  // fields could still be empty.
  ASSERT_TRUE(
      testui::waitUntil([&] { return form() && form()->nameField()->text() == QLatin1String("Nimal Perera"); }));
  EXPECT_EQ(form()->columnCount(), 1);
  EXPECT_EQ(form()->phoneField()->text(), "771234567");
  EXPECT_EQ(form()->phoneCallingCode(), "94");
  shot(QStringLiteral("customer_form_edit_narrow_dark"));
}

}  // namespace
