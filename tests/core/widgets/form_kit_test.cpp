// The form kit: the rules, a form of fields checked together and re-checked as
// they are typed once submitted, the field kinds, and the wizard over pages.

#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form.h"
#include "core/widgets/form_field.h"
#include "core/widgets/form_validators.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "core/widgets/wizard_frame.h"
#include "widget_test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each row runs one rule on one text. The row's last entry is the message expected, with an empty
// one standing for a pass.
TEST(FormValidatorsTest, EachRuleFromATable) {
  const FormValidators::Rule name = FormValidators::required(QStringLiteral("Name is required"));
  const FormValidators::Rule strictMail =
      FormValidators::email(QStringLiteral("Email is required"), QStringLiteral("Enter a valid email"));
  const FormValidators::Rule looseMail = FormValidators::email(QString(), QStringLiteral("Enter a valid email"),
                                                               FormValidators::EmailPattern::loose);  // optional field
  // Exponents are read, so "1e2" passes. "1e999" has the form of a number but is beyond the range
  // of a double, and it must give the invalid text rather than count as infinity.
  const FormValidators::Rule rate =
      FormValidators::number(QStringLiteral("Tax rate is required"), QStringLiteral("Enter a valid tax rate"));
  // Money is narrower than a number: grouping commas and a leading dot pass, but a third decimal
  // or a minus sign does not.
  const FormValidators::Rule price =
      FormValidators::money(QStringLiteral("Price is required"), QStringLiteral("Enter a valid amount"));
  const FormValidators::Rule mobile =
      FormValidators::phone(QStringLiteral("Phone is required"), QStringLiteral("Enter a valid phone number"));
  // The rules run in the order given and the first failure answers. Empty text fails both and
  // shows the name's message; "Anna" passes the first rule and is then stopped by the email rule.
  const FormValidators::Rule both = FormValidators::all({name, strictMail});
  // A page's own reading: the text as typed goes to it, the required text first.
  const FormValidators::Rule code =
      FormValidators::reading(QStringLiteral("Code is required"), QStringLiteral("Enter three letters"),
                              [](const QString& t) { return t.trimmed().size() == 3; });
  // The rows point at the rules above instead of copying them, so the rules have to outlive the
  // table.
  struct Case {
    const FormValidators::Rule* rule;
    const char* text;
    const char* message;  // "" for none
  };
  const std::vector<Case> cases = {
      {&name, "  ", "Name is required"},
      {&name, " Anna ", ""},
      {&strictMail, "", "Email is required"},
      {&strictMail, "a@b.c", "Enter a valid email"},
      {&strictMail, " owner@shop.lk ", ""},
      {&strictMail, "a+b@shop.lk", "Enter a valid email"},
      {&looseMail, "", ""},
      {&looseMail, "a+b@shop.x", ""},
      {&looseMail, "owner@shop", "Enter a valid email"},
      {&rate, "", "Tax rate is required"},
      {&rate, "7.5", ""},
      {&rate, "1e2", ""},
      {&rate, "ten", "Enter a valid tax rate"},
      {&rate, "1e999", "Enter a valid tax rate"},
      {&price, "1,250.50", ""},
      {&price, "12.345", "Enter a valid amount"},
      {&price, "-5", "Enter a valid amount"},
      {&price, ".5", ""},
      {&mobile, "077 123 4567", ""},
      {&mobile, "+94-77-1234567", ""},
      {&mobile, "12345", "Enter a valid phone number"},
      {&mobile, "0771234567x", "Enter a valid phone number"},
      {&both, "", "Name is required"},
      {&both, "Anna", "Enter a valid email"},
      {&code, " \t", "Code is required"},
      {&code, " abc ", ""},
      {&code, "abcd", "Enter three letters"},
  };
  for (const Case& c : cases) {
    // A rule answers nullopt when the text passes. value_or turns that into an empty string, which
    // matches the rows whose message is "".
    const std::optional<QString> got = (*c.rule)(QString::fromUtf8(c.text));
    EXPECT_EQ(got.value_or(QString()), QString::fromUtf8(c.message)) << c.text;
  }
  // The readers give the value itself. The comma is dropped, and 1250.5 is exact in binary, so a
  // plain equality holds. readNumber trims spaces and keeps the sign that the money rule refuses.
  EXPECT_EQ(FormValidators::readMoney(QStringLiteral("1,250.50")), 1250.5);
  EXPECT_EQ(FormValidators::readNumber(QStringLiteral(" -3 ")), -3.0);

  // For a choice, both no value at all and an empty value count as nothing chosen.
  const FormValidators::ChoiceRule gender = FormValidators::chosen(QStringLiteral("Gender is required"));
  EXPECT_EQ(gender(std::nullopt), QStringLiteral("Gender is required"));
  EXPECT_EQ(gender(QString()), QStringLiteral("Gender is required"));
  EXPECT_EQ(gender(QStringLiteral("other")), std::nullopt);
}

// A page in a scroll area holding a form of a password, its confirmation, a
// tall spacer and a third field far below, and a submit counter.
struct FormPage {
  // The host is built in the constructor body, after the members have their nullptr defaults, so
  // the pointers that the lambda stores are not overwritten. The lambda has run by the time
  // themedHost returns, because setOnSubmit below already uses form.
  FormPage() {
    host = widgettest::themedHost(false, {400, 300}, [&](QWidget* page, QVBoxLayout* column) {
      scroll = new QScrollArea(page);
      scroll->setWidgetResizable(true);
      auto* body = new QWidget;
      auto* col = new QVBoxLayout(body);
      form = new Form(body);
      TextFormField::Options p;
      p.label = QStringLiteral("Password");
      // The limit is eight characters, and the tests type "Secret@1", which is exactly eight: the
      // message stands through the seventh key and goes with the last one.
      p.validator = [](const QString& t) -> std::optional<QString> {
        if (t.size() < 8) return QStringLiteral("Please enter a password");
        return std::nullopt;
      };
      password = form->add(new TextFormField(std::move(p), body));
      TextFormField::Options c;
      c.label = QStringLiteral("Confirm");
      // The confirmation looks up the password field at each check, through the address of this
      // member. A FormPage must therefore stay where it was built; moving it would leave the
      // lambda pointing at the old object.
      TextFormField** pw = &password;
      c.validator = [pw](const QString& t) -> std::optional<QString> {
        if (t != (*pw)->value()) return QStringLiteral("Passwords do not match");
        return std::nullopt;
      };
      confirm = form->add(new TextFormField(std::move(c), body));
      col->addWidget(password->widget());
      col->addWidget(confirm->widget());
      // The gap is three times the height of the host, so the amount lies out of view and the page
      // has a real distance to scroll.
      col->addSpacing(900);
      NumberFormField::Options a;
      a.label = QStringLiteral("Amount");
      a.kind = FormFieldKind::money;
      a.requiredText = QStringLiteral("Amount is required");
      a.invalidText = QStringLiteral("Enter a valid amount");
      amount = form->add(new NumberFormField(std::move(a), body));
      col->addWidget(amount->widget());
      scroll->setWidget(body);
      column->addWidget(scroll, 1);
    });
    form->setOnSubmit([this] { ++submits; });
  }
  // Text goes in as key presses, not through setValue, because the form tells the two apart:
  // typing makes it dirty and a value set by code does not.
  static void type(CustomTextField* field, const QString& text) {
    field->lineEdit()->setFocus();
    QTest::keyClicks(field->lineEdit(), text);
  }

  // The raw pointers below lead into the widgets built for this host and are good only as long as
  // it lives.
  std::unique_ptr<QWidget> host;
  QScrollArea* scroll = nullptr;
  Form* form = nullptr;
  TextFormField* password = nullptr;
  TextFormField* confirm = nullptr;
  NumberFormField* amount = nullptr;
  int submits = 0;
};

TEST(FormTest, SubmittingChecksAllFocusesTheFirstErrorAndThenChecksAsTyped) {
  FormPage f;
  // With the amount filled in, the password is the only field that fails. The page is then
  // scrolled to its end, so that reaching 0 later proves a move.
  FormPage::type(f.amount->input(), QStringLiteral("12"));
  f.scroll->verticalScrollBar()->setValue(f.scroll->verticalScrollBar()->maximum());
  EXPECT_FALSE(f.password->errorText()) << "nothing is checked before the first submission";
  // This call is the submission: it records the errors, puts the focus in the first failing field
  // and switches on the checks as typed.
  EXPECT_FALSE(f.form->validateAll());
  EXPECT_EQ(f.password->errorText(), QStringLiteral("Please enter a password"));
  EXPECT_FALSE(f.confirm->errorText()) << "two empty texts match";
  EXPECT_TRUE(f.password->focusTarget()->hasFocus());
  // The position is waited for, so the scrolling may still be under way when validateAll returns.
  ASSERT_TRUE(testui::waitUntil([&] { return f.scroll->verticalScrollBar()->value() == 0; }))
      << "scrolled back to the first error";

  // From now on, each key checks again: the message goes once 8 characters are in,
  // and the confirmation follows the password it repeats.
  const QPoint confirmAt = f.confirm->widget()->pos();
  // Only the password is typed here, yet the confirmation, which is still empty, gets its error as
  // well: one edit checks the fields that depend on it too.
  FormPage::type(f.password->input(), QStringLiteral("Secret@1"));
  EXPECT_FALSE(f.password->errorText());
  EXPECT_EQ(f.confirm->errorText(), QStringLiteral("Passwords do not match"));
  // Pending layout work has to run first, or the old position would be compared with itself.
  QApplication::processEvents();
  EXPECT_EQ(f.confirm->widget()->pos(), confirmAt) << "the emptied error line keeps its room";
  FormPage::type(f.confirm->input(), QStringLiteral("Secret@1"));
  EXPECT_FALSE(f.confirm->errorText());
  EXPECT_TRUE(f.form->validateAll());
  EXPECT_EQ(f.amount->value(), 12.0);
  EXPECT_TRUE(f.form->isDirty());
  // markClean takes the present texts as the starting point, so the form is clean without any
  // field being emptied.
  f.form->markClean();
  EXPECT_FALSE(f.form->isDirty());
  f.password->setValue(QStringLiteral("changed by the page"));
  EXPECT_FALSE(f.form->isDirty()) << "a value set by the page is no edit";
}

TEST(FormTest, ReturnInTheLastFieldSubmitsAndNowhereElse) {
  FormPage f;
  f.password->focusTarget()->setFocus();
  QTest::keyClick(f.password->focusTarget(), Qt::Key_Return);
  EXPECT_EQ(f.submits, 0);
  f.amount->focusTarget()->setFocus();
  QTest::keyClick(f.amount->focusTarget(), Qt::Key_Return);
  // The keypad's Enter carries the keypad modifier and must still submit, whereas Shift with
  // Return below must not. The fields are empty here, so the submit function is called without the
  // form being valid; checking is left to that function.
  QTest::keyClick(f.amount->focusTarget(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(f.submits, 2);
  QTest::keyClick(f.amount->focusTarget(), Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(f.submits, 2);
}

TEST(FormTest, HiddenFieldsAreNotCheckedAndTheKindsReadTheirValues) {
  FormPage f;
  f.amount->widget()->hide();
  FormPage::type(f.password->input(), QStringLiteral("Secret@1"));
  FormPage::type(f.confirm->input(), QStringLiteral("Secret@1"));
  EXPECT_TRUE(f.form->validateAll()) << "the empty amount is hidden";

  // A set value is written with two decimals and no grouping, so 1250.5 becomes "1250.50".
  f.amount->setValue(1250.5);
  EXPECT_EQ(f.amount->input()->text(), QStringLiteral("1250.50"));
  // Text that is no amount reads as no value, not as zero.
  f.amount->input()->setText(QStringLiteral("abc"));
  EXPECT_EQ(f.amount->value(), std::nullopt);

  ChoiceFormField::Options o;
  o.label = QStringLiteral("Gender");
  o.entries = {{QStringLiteral("male"), QStringLiteral("Male")}, {QStringLiteral("female"), QStringLiteral("Female")}};
  o.validator = FormValidators::required(QStringLiteral("Gender is required"));
  auto* choice = f.form->add(new ChoiceFormField(std::move(o), f.host.get()));
  EXPECT_FALSE(choice->validate());
  // The value is set by its key, "female", and the box shows the label that belongs to it. As the
  // change comes from code, the field is not dirty.
  choice->setValue(QStringLiteral("female"));
  EXPECT_EQ(choice->input()->comboBox()->currentText(), QStringLiteral("Female"));
  EXPECT_TRUE(choice->validate());
  EXPECT_FALSE(choice->isDirty());

  DateFormField::Options d;
  d.label = QStringLiteral("Date of birth");
  d.validator = [](const std::optional<QDate>& day) -> std::optional<QString> {
    if (!day) return QStringLiteral("Date of birth is required");
    return std::nullopt;
  };
  auto* date = new DateFormField(std::move(d), f.host.get());
  EXPECT_FALSE(date->validate());
  // pick stands for the user's own choice, so unlike setValue it makes the field dirty.
  date->pick(QDate(1990, 4, 12));
  EXPECT_EQ(date->input()->text(), QStringLiteral("12 Apr 1990"));
  EXPECT_TRUE(date->validate());
  EXPECT_TRUE(date->isDirty());
}

// A page whose next() passes only when allowed, counting how often it was asked.
class CountingPage : public WizardPage {
 public:
  explicit CountingPage(QString name) : m_widget(new QLabel(std::move(name))) {}
  QWidget* widget() override { return m_widget; }
  // Both answers come from ok, but only next() counts, so the tests can tell a page that was asked
  // from one whose state was merely read.
  bool isComplete() const override { return ok; }
  bool next() override {
    ++asked;
    return ok;
  }
  bool ok = true;
  int asked = 0;

 private:
  QWidget* m_widget;
};

TEST(WizardFrameTest, StepsMoveByTheirPagesAndTheTapRules) {
  WizardFrame frame(WizardFrame::Indicator::bars);
  auto* one = new CountingPage(QStringLiteral("one"));
  auto* two = new CountingPage(QStringLiteral("two"));
  int builds = 0;
  frame.addStep(QStringLiteral("Personal"), one);
  frame.addStep(QStringLiteral("Business"), two);
  // A step may be given as a function that builds its page. It runs when the step is first
  // reached, so builds stays 0 while the first step is shown.
  frame.addStep(QStringLiteral("Code"), [&builds] {
    ++builds;
    return new CountingPage(QStringLiteral("three"));
  });
  int finished = 0;
  QObject::connect(&frame, &WizardFrame::finished, [&finished] { ++finished; });
  frame.showStep(0);
  EXPECT_EQ(builds, 0);

  one->ok = false;
  EXPECT_FALSE(frame.next());
  EXPECT_EQ(frame.currentIndex(), 0) << "a page that does not pass keeps the flow";
  one->ok = true;
  // The first page now passes, but the second is incomplete and lies between here and the target.
  // The whole move is refused: the index stays 0 and does not stop at 1.
  two->ok = false;
  EXPECT_FALSE(frame.goTo(2)) << "forward past an incomplete step";
  EXPECT_EQ(frame.currentIndex(), 0);
  EXPECT_TRUE(frame.goTo(1));
  two->ok = true;
  EXPECT_TRUE(frame.goTo(2));
  EXPECT_EQ(builds, 1);
  // Rebuilding runs the step's function again even though its page already exists, which takes
  // builds from 1 to 2.
  frame.rebuildCurrent();
  EXPECT_EQ(builds, 2);
  EXPECT_TRUE(frame.goTo(0)) << "back to any step, unasked";
  EXPECT_EQ(one->asked, 3) << "each way forward asked the page: next, the refused goTo, goTo";
  frame.showStep(2);
  // On the last step there is nowhere to move to, so a passing page makes next() emit finished,
  // and the indicator still reads step 3.
  EXPECT_TRUE(frame.next());
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(frame.indicator()->accessibleName(), QStringLiteral("Step 3 of 3"));
}

TEST(WizardFrameTest, TheDraftHoldsTheLeaveGuardAndBackGoesAStepFirst) {
  auto* frame = new WizardFrame(WizardFrame::Indicator::steps);
  UnsavedChangesGuard guard(frame);
  frame->addStep(QStringLiteral("One"), new CountingPage(QStringLiteral("one")));
  frame->addStep(QStringLiteral("Two"), new CountingPage(QStringLiteral("two")));
  // Starting on the second step gives the back request a step to return to.
  frame->showStep(1);
  frame->setLeaveGuard(&guard, /*backGoesToPreviousStep=*/true);
  frame->setDraftChanged(true);
  EXPECT_TRUE(guard.hasUnsavedChanges());
  bool closed = false;
  // A true result means the request was held. It is spent on going from step 1 to step 0, so the
  // close function does not run even though the draft has changes.
  EXPECT_TRUE(UnsavedChangesGuard::holdCloseRequest(&guard, [&closed] { closed = true; }));
  EXPECT_EQ(frame->currentIndex(), 0) << "the back request went one step back";
  EXPECT_FALSE(closed);
  frame->setDraftChanged(false);
  EXPECT_FALSE(guard.hasUnsavedChanges());
}

}  // namespace
