// What the employee form decides without its widgets, from tables: the field
// checks, the values a stored record shows, the branches and bodies a save
// sends, the messages of a failed save and the date picker's start.

#include "features/employees/presentation/utils/employee_form.h"

#include "features/employees/domain/employee_permission_catalog.h"
#include "features/employees/presentation/providers/employees_provider.h"

#include "core/utils/ordered_json.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

using namespace EmployeeForm;

// Each row runs through the validator its field names, and nullopt means the text is accepted. A
// new rule is normally one more row here, while the password checks sit below the loop because
// they take two flags as well.
TEST(EmployeeFormRulesTest, FieldChecks) {
  struct Case {
    const char* field;
    QString text;
    std::optional<QString> message;
  };
  const auto none = std::nullopt;
  const QList<Case> cases{
      {"name", "  ", "Full name is required."},
      {"name", " Nimali ", none},
      {"username", "", "Username is required."},
      {"username", "ab", "Username must be at least 3 characters."},
      {"username", "a b", "Username cannot contain spaces."},
      {"username", "a-b", "Only letters, numbers, and underscores are allowed."},
      {"username", QStringLiteral("nim\u00E9li"), "Only letters, numbers, and underscores are allowed."},
      {"username", " nimali_p ", none},
      {"email", "", none},
      {"email", "   ", none},
      {"email", "ana@shop.online", none},
      {"email", "nimali@demo.lk", none},
      {"email", "first.last-x@mail.co.uk", none},
      {"email", "ana@shop.c", "Enter a valid email address."},
      {"email", "ana@shop.lk ", "Enter a valid email address."},
      {"email", "ana@shop", "Enter a valid email address."},
      {"email", "ana shop@x.lk", "Enter a valid email address."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + ": " + c.text.toStdString());
    const QString field = QString::fromLatin1(c.field);
    // The last branch takes whatever is neither name nor username, so a row with a new or misspelt
    // field would be checked as an email without any warning.
    const std::optional<QString> got = field == "name"       ? fullNameError(c.text)
                                       : field == "username" ? usernameError(c.text)
                                                             : emailError(c.text);
    EXPECT_EQ(got, c.message);
  }
  // The second argument lets an empty password through. The third is the caller's verdict on
  // strength, and it still applies to typed text when the second is true, which is why "weak"
  // fails.
  EXPECT_EQ(passwordError(QString(), false, false), "Temporary password is required.");
  EXPECT_EQ(passwordError(QString(), true, false), std::nullopt);
  EXPECT_EQ(passwordError(QStringLiteral("weak"), true, false), "Please meet all password strength criteria.");
  EXPECT_EQ(passwordError(QStringLiteral("Temp@5678"), false, true), std::nullopt);
}

TEST(EmployeeFormRulesTest, StoredValuesAsTheFormShowsThem) {
  struct Case {
    QString stored;
    QString shown;
  };
  // 18:30 UTC is the next day in Sri Lanka, whatever the machine's zone.
  for (const Case& c : QList<Case>{{"2024-03-01T18:30:00.000Z", "2024-03-02"},
                                   {"2024-03-01T10:00:00Z", "2024-03-01"},
                                   {"2024-03-01", "2024-03-01"},
                                   {"", ""},
                                   {"some day", "some day"}}) {
    // Sri Lanka is 5:30 ahead of UTC, so 18:30Z is exactly midnight, the first moment of 2 March,
    // while 10:00Z is 15:30 on the same day. A bare date is not shifted, and text that cannot be
    // read as a date comes back unchanged, so nothing stored disappears from the form.
    EXPECT_EQ(shownDate(c.stored), c.shown) << c.stored.toStdString();
  }
  // Case is ignored, an empty value shows as Male, and a value that is not recognised, such as
  // "x", shows as Other.
  for (const Case& c : QList<Case>{{"", "Male"}, {"FEMALE", "Female"}, {"male", "Male"}, {"x", "Other"}}) {
    EXPECT_EQ(shownGender(c.stored), c.shown) << c.stored.toStdString();
  }
  EmployeeModel e;
  e.permissions.set(QStringLiteral("pos"), true);
  // Building a draft also upgrades the permissions: the older "pos" grants "pos_sell" and is then
  // dropped from the map. The gender was left empty, so the draft takes Male.
  const Draft d = fromEmployee(e);
  EXPECT_TRUE(d.permissions.value(QStringLiteral("pos_sell")));
  EXPECT_FALSE(d.permissions.contains(QStringLiteral("pos")));
  EXPECT_EQ(d.gender, "Male");
}

TEST(EmployeeFormRulesTest, TheBranchesASaveSends) {
  // The flag marks the default location. B2 is deliberately not first, so picking the default and
  // picking the first entry give different answers.
  const QList<BranchChoice> locations{{"B1", false}, {"B2", true}, {"B3", false}};
  struct Case {
    const char* name;
    std::optional<QString> home;
    QStringList allowed;
    QList<BranchChoice> locations;
    std::optional<QString> sentHome;
    QStringList sentAllowed;
  };
  // A missing home is filled from the default location, then from the first. Whichever home
  // results is appended to the allowed list if absent: with B3 allowed and B1 filled in, the list
  // sent is B3, B1. With no locations the allowed B9 is dropped as well, and the home stays empty.
  const QList<Case> cases{
      {"none chosen: the default location", std::nullopt, {}, locations, "B2", {"B2"}},
      {"none chosen, no default: the first", std::nullopt, {"B3"}, {{"B1", false}, {"B3", false}}, "B1", {"B3", "B1"}},
      {"a chosen home joins the list", "B3", {"B1"}, locations, "B3", {"B1", "B3"}},
      {"no locations: none and empty", std::nullopt, {"B9"}, {}, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Branches b = branchesToSend(c.home, c.allowed, c.locations);
    EXPECT_EQ(b.home, c.sentHome);
    EXPECT_EQ(b.allowed, c.sentAllowed);
  }
}

TEST(EmployeeFormRulesTest, CreateBodyAndUpdateValues) {
  Draft d;
  d.fullName = QStringLiteral(" Nimali Perera ");
  d.username = QStringLiteral("nimali_p");
  d.email = QStringLiteral("nimali@demo.lk");
  // The leading space is on purpose: the name is trimmed in the body, but the password has to go
  // out exactly as typed.
  d.password = QStringLiteral(" Temp@5678");
  d.permissions = EmployeePermissionCatalog::defaults();
  d.permissions.set(QStringLiteral("pos_sell"), true);
  const Branches branches{QStringLiteral("B1"), {"B1", "B3"}};
  const QByteArray body = createBody(d, branches).toJson();
  const QByteArray permissions = d.permissions.toJson().toJson();
  // The comparison is on bytes, so it fixes the key order as well as the values. The draft has no
  // joining date yet, and that key is left out entirely instead of being sent empty.
  EXPECT_EQ(body, R"({"fullName":"Nimali Perera","email":"nimali@demo.lk","phone":"","password":" Temp@5678",)"
                  R"("permissions":)" +
                      permissions +
                      R"(,"username":"nimali_p","nic":"","address":"","designation":"","emergencyContactName":"",)"
                      R"("emergencyContactPhone":"","dob":"","gender":"male","branchId":"B1",)"
                      R"("allowedBranchIds":["B1","B3"]})");
  // Once given, the joining date is trimmed and added after the branch keys, at the very end.
  // Empty branches are still written, as null and an empty list.
  d.dateOfJoining = QStringLiteral("2025-01-02 ");
  EXPECT_TRUE(createBody(d, Branches{})
                  .toJson()
                  .endsWith(R"("branchId":null,"allowedBranchIds":[],)"
                            R"("dateOfJoining":"2025-01-02"})"));

  // An edit: the joining date even when empty, no password when none is typed.
  d.dateOfJoining.clear();
  d.password.clear();
  d.gender = QStringLiteral("Other");
  // Name, permissions, phone and status are passed on their own; the remaining values travel in
  // the options built from the draft and its branches.
  const QByteArray update =
      EmployeesNotifier::updateBody(d.fullName.trimmed(), d.permissions, d.phone, d.status, updateOptions(d, branches))
          .toJson();
  EXPECT_TRUE(update.contains(R"("dateOfJoining":"")"));
  EXPECT_TRUE(update.contains(R"("gender":"other")"));
  // This searches the whole body, so a permission key containing the lower-case word would fail it
  // too.
  EXPECT_FALSE(update.contains("password"));
}

TEST(EmployeeFormRulesTest, SaveMessagesAndThePickerStart) {
  struct Case {
    const char* server;
    const char* shown;
  };
  // The second row has other words around the same phrase, so the match cannot be on the full
  // sentence. A message that is not recognised reaches the user as the server sent it.
  for (const Case& c : QList<Case>{
           {"A user is already registered with this email",
            "This email address is already in use. Please choose another."},
           {"Error: registered with this email address",
            "This email address is already in use. Please choose another."},
           {"That username already exists", "This username cannot be used. Please use another one."},
           {"A user is already registered with this phone number",
            "This phone number is already in use. Please choose another."},
           {"Server busy", "Server busy"},
       }) {
    EXPECT_EQ(saveErrorMessage(QString::fromLatin1(c.server)), QString::fromLatin1(c.shown)) << c.server;
  }
  // A fixed day keeps the results independent of the clock. 8030 days is 22 times 365, which from
  // here gives 2004-06-20 because of the leap days between.
  const QDate today(2026, 6, 15);
  EXPECT_EQ(pickerStart(QString(), true, today), today.addDays(-8030));
  EXPECT_EQ(pickerStart(QString(), false, today), today);
  EXPECT_EQ(pickerStart(QStringLiteral("1990-05-04"), true, today), QDate(1990, 5, 4));
  // A date written with slashes is not read, so the picker falls back to the same start as for an
  // empty field.
  EXPECT_EQ(pickerStart(QStringLiteral("04/05/1990"), true, today), today.addDays(-8030));
  EXPECT_EQ(pickerFirst(true), QDate(1940, 1, 1));
  EXPECT_EQ(pickerLast(false, today), today.addDays(3650));
}

}  // namespace
