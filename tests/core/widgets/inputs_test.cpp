/*
 * Checks the input and button widgets by building them from option structs, sending them simulated
 * keys and clicks, and reading back their text, errors, colours, positions and accessible names.
 * The callbacks in the options write into counters and lists local to the test, which must outlive
 * the widgets. Positions are read only after the widget is shown and pending events have run,
 * because the layout sets them then. Where the theme matters, a helper supplies a light or dark
 * page. The last test puts the controls on one page, walks it with Tab and takes a picture in each
 * theme.
 */
#include "core/widgets/app_button.h"
#include "core/widgets/app_floating_button.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/field_box.h"
#include "core/widgets/money_input.h"
#include "widget_test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Spaces alone count as empty, because the text is trimmed before the test.
std::optional<QString> required(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Please enter a name");
  return std::nullopt;
}

TEST(CustomTextFieldTest, CaptionNamesTheInputAndValidationShowsTheError) {
  std::vector<QString> changes;
  CustomTextFieldOptions o;
  o.label = QStringLiteral("Business Name");
  o.hintText = QStringLiteral("Enter business name");
  o.validator = required;
  o.onChanged = [&](const QString& t) { changes.push_back(t); };
  CustomTextField field(o);
  field.show();
  ASSERT_NE(field.caption(), nullptr);
  EXPECT_EQ(field.caption()->text(), QStringLiteral("Business Name"));
  EXPECT_EQ(field.input()->accessibleName(), QStringLiteral("Business Name"));
  EXPECT_EQ(field.lineEdit()->placeholderText(), QStringLiteral("Enter business name"));

  // The field starts empty, so this first check fails, and it both stores the message and marks
  // the box.
  EXPECT_FALSE(field.validate());
  EXPECT_EQ(field.errorText(), QStringLiteral("Please enter a name"));
  EXPECT_TRUE(field.box()->hasError());
  QTest::keyClicks(field.lineEdit(), QStringLiteral("Ab"));
  // The callback gets the whole text after each key, not the key alone, hence "A" and then "Ab".
  EXPECT_EQ(changes, (std::vector<QString>{QStringLiteral("A"), QStringLiteral("Ab")}));
  // Validation runs only when asked (no autovalidation here): the error stays.
  EXPECT_TRUE(field.box()->hasError());
  // Asking again is what clears the error, now that the text is "Ab".
  EXPECT_TRUE(field.validate());
  EXPECT_FALSE(field.box()->hasError());
}

TEST(CustomTextFieldTest, AutovalidatesOnUserInteractionAndFiltersInput) {
  CustomTextFieldOptions o;
  o.label = QStringLiteral("Phone");
  o.keyboardType = KeyboardKind::phone;
  o.autovalidateMode = AutovalidateMode::onUserInteraction;
  // The validator works on each key before the text changes. In "1x" the letter is refused, so the
  // field holds "1" and the length rule sees one character.
  o.inputFormatter = new QIntValidator(0, 999999);
  o.validator = [](const QString& t) -> std::optional<QString> {
    // Empty text passes, so the rule speaks only about a number that has been started.
    if (!t.isEmpty() && t.size() < 3) return QStringLiteral("Too short");
    return std::nullopt;
  };
  CustomTextField field(o);
  field.show();
  QTest::keyClicks(field.lineEdit(), QStringLiteral("1x"));
  EXPECT_EQ(field.text(), QStringLiteral("1"));  // the letter is filtered out
  EXPECT_EQ(field.errorText(), QStringLiteral("Too short"));
  // The text becomes "123", which reaches the limit of three, and the error goes without a call to
  // validate().
  QTest::keyClicks(field.lineEdit(), QStringLiteral("23"));
  EXPECT_FALSE(field.errorText().has_value());
  // The hint comes from the phone keyboard kind and asks an on-screen keyboard for dialling
  // characters; the filtering above is the validator's work.
  EXPECT_TRUE(field.lineEdit()->inputMethodHints() & Qt::ImhDialableCharactersOnly);
}

// What a money field keeps of what is typed into it, key by key.
TEST(MoneyInputTest, AFieldKeepsOnlyAnAmountOfTwoDecimals) {
  struct Case {
    const char* typed;
    bool grouping;
    const char* kept;
  };
  // A refused character drops out and the following ones still go in: "12.345" loses its third
  // decimal, and "1.2.3" loses its second dot and ends as "1.23". A comma stays only where
  // grouping is on.
  const Case cases[] = {
      {"5000.00abc", false, "5000.00"}, {"12.345", false, "12.34"},   {"1.2.3", false, "1.23"}, {"-50", false, "50"},
      {"1,250.5", false, "1250.5"},     {"1,250.5", true, "1,250.5"}, {".75", false, ".75"},    {"Rs 10", false, "10"},
  };
  for (const Case& c : cases) {
    QLineEdit field;
    MoneyInput::apply(&field, c.grouping);
    // The text is typed key by key, since the rule is about what each key may add to what is
    // already there.
    QTest::keyClicks(&field, QString::fromLatin1(c.typed));
    EXPECT_EQ(field.text(), QString::fromLatin1(c.kept)) << c.typed;
  }
  // Of these texts only "12." reads as an amount, so the comparison gives true for that one and
  // false for the rest. "1,000" is refused here, while FormValidators::readMoney takes commas.
  for (const char* text : {"", ".", "12.", "abc", "1.234", "1,000"}) {
    EXPECT_EQ(MoneyInput::reads(QString::fromLatin1(text)), QByteArray(text) == "12.") << text;
  }
}

// A pre-filled amount is replaced by what is typed once the field takes the
// focus, by the keyboard or by a click.
TEST(MoneyInputTest, TypingIntoAPrefilledFieldReplacesTheAmount) {
  QWidget host;
  // The second field gives the focus somewhere to come from, so that entering the amount field is
  // a real change of focus each time.
  auto* before = new QLineEdit(&host);
  auto* field = new QLineEdit(QStringLiteral("5000.00"), &host);
  field->move(0, 40);
  MoneyInput::apply(field);
  host.show();
  // Focus takes effect only in an active window, so the window has to be on screen and activated
  // before the focus moves.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  host.activateWindow();
  before->setFocus();
  // Arriving by Tab selects the whole amount, so the first key replaces it; without the selection
  // the digits would be added to "5000.00".
  field->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(field, QStringLiteral("4000"));
  EXPECT_EQ(field->text(), QStringLiteral("4000"));

  // The focus is taken away and the old amount put back, so the click below enters the field
  // afresh.
  before->setFocus();
  field->setText(QStringLiteral("5000.00"));
  QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(4, field->height() / 2));
  // A click normally places the cursor and leaves nothing selected, so the selection may come only
  // after the click is handled. Typing before that would insert at the cursor instead of
  // replacing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasSelectedText(); }, 2000));
  QTest::keyClicks(field, QStringLiteral("3500"));
  EXPECT_EQ(field->text(), QStringLiteral("3500"));
}

TEST(CustomTextFieldTest, WithoutLabelNoCaptionAndNoGap) {
  CustomTextFieldOptions o;
  o.hintText = QStringLiteral("Search");
  o.obscureText = true;
  o.textCapitalization = TextCapitalization::characters;
  o.suffixIcon = new QLabel(QStringLiteral("kg"));
  CustomTextField field(o);
  field.show();
  // The layout must have run before the box's place is read; a y of 0 then shows that no room is
  // left for a missing caption.
  QApplication::processEvents();
  EXPECT_EQ(field.caption(), nullptr);
  EXPECT_EQ(field.box()->y(), 0);
  EXPECT_EQ(field.lineEdit()->echoMode(), QLineEdit::Password);
  // Without a label the hint serves as the accessible name, so a screen reader still has something
  // to say.
  EXPECT_EQ(field.input()->accessibleName(), QStringLiteral("Search"));
  // The suffix stands after the text.
  auto* suffix = field.box()->findChild<QLabel*>();
  ASSERT_NE(suffix, nullptr);
  EXPECT_GT(suffix->x(), field.lineEdit()->x());
  // Capitals are made as the keys arrive, so text() itself holds "INV" and not merely its display,
  // which is masked here.
  QTest::keyClicks(field.lineEdit(), QStringLiteral("inv"));
  EXPECT_EQ(field.text(), QStringLiteral("INV"));
}

TEST(CustomTextFieldTest, ScannerButtonStandsAloneOrAfterTheSuffix) {
  CustomTextFieldOptions alone;
  alone.label = QStringLiteral("Barcode");
  // Setting onScan is enough to bring the button, even with an empty function; the field without
  // it, at the end of this test, has none.
  alone.onScan = [](const QString&) {};
  CustomTextField a(alone);
  a.show();
  QApplication::processEvents();
  ASSERT_NE(a.scannerButton(), nullptr);
  EXPECT_GT(a.scannerButton()->x(), a.lineEdit()->geometry().right());
  // The button's name is built from the label, which tells it apart from the scanner buttons of
  // other fields.
  EXPECT_EQ(a.scannerButton()->accessibleName(), QStringLiteral("Scan Barcode"));

  // The copy keeps the label and the scan function and adds a suffix, so the order to check is
  // text, suffix, button.
  CustomTextFieldOptions both = alone;
  both.suffixIcon = new QLabel(QStringLiteral("pcs"));
  CustomTextField b(both);
  b.show();
  QApplication::processEvents();
  auto* suffix = b.box()->findChild<QLabel*>();
  ASSERT_NE(suffix, nullptr);
  EXPECT_LT(suffix->x(), b.scannerButton()->x());
  // A gap after the scanner button: it does not touch the field's end.
  EXPECT_LT(b.scannerButton()->geometry().right(), b.box()->width() - 8);

  CustomTextFieldOptions none;
  CustomTextField c(none);
  EXPECT_EQ(c.scannerButton(), nullptr);
}

TEST(CustomTextFieldTest, ExplicitLightFlagOnADarkPageDrawsLightColours) {
  auto host = widgettest::themedHost(true, QSize(400, 300), [](QWidget* h, QVBoxLayout* layout) {
    CustomTextFieldOptions light;
    light.label = QStringLiteral("Light");
    // A flag set explicitly wins over the page's theme; the fields below leave it unset and follow
    // the page.
    light.isDark = false;
    layout->addWidget(new CustomTextField(light, h));
    CustomTextFieldOptions themed;
    themed.label = QStringLiteral("Themed");
    layout->addWidget(new CustomTextField(themed, h));
    // Built without a parent, placed on the dark page afterwards.
    CustomTextFieldOptions later;
    later.label = QStringLiteral("Later");
    // This field has no page to ask when it is constructed, so it must take up the theme once the
    // layout gives it a parent.
    layout->addWidget(new CustomTextField(later));
  });
  // Children are listed in the order they joined the page, which makes index 0 the light field and
  // index 2 the one placed afterwards.
  auto fields = host->findChildren<CustomTextField*>();
  ASSERT_EQ(fields.size(), 3);
  EXPECT_FALSE(fields[0]->isDark());
  EXPECT_TRUE(fields[1]->isDark());
  EXPECT_TRUE(fields[2]->isDark());
}

TEST(CustomDropdownFieldTest, ShowsTheValueOrTheHintAndReportsChoices) {
  std::vector<QString> chosen;
  CustomDropdownField<QString>::Options o;
  o.label = QStringLiteral("Location type");
  o.hintText = QStringLiteral("Select a type");
  // Each item pairs a value with a label: the callback and value() give "RETAIL", while the box
  // shows "Retail Branch".
  o.items = {{"RETAIL", "Retail Branch"}, {"WAREHOUSE", "Warehouse"}, {"CENTRAL_STORE", "Central Store"}};
  o.onChanged = [&](const QString& v) { chosen.push_back(v); };
  o.validator = [](const std::optional<QString>& v) -> std::optional<QString> {
    if (!v) return QStringLiteral("Please select a type");
    return std::nullopt;
  };
  CustomDropdownField<QString> field(o);
  field.show();
  EXPECT_EQ(field.currentIndex(), -1);
  EXPECT_EQ(field.comboBox()->placeholderText(), QStringLiteral("Select a type"));
  EXPECT_EQ(field.comboBox()->accessibleName(), QStringLiteral("Location type"));
  EXPECT_FALSE(field.validate());
  EXPECT_EQ(field.errorText(), QStringLiteral("Please select a type"));

  field.comboBox()->setFocus();
  // Nothing is chosen at first, so the first Down goes from -1 to 0 and the second to 1. Both are
  // reported, not just the one that is left in the end.
  QTest::keyClick(field.comboBox(), Qt::Key_Down);
  QTest::keyClick(field.comboBox(), Qt::Key_Down);
  EXPECT_EQ(chosen, (std::vector<QString>{QStringLiteral("RETAIL"), QStringLiteral("WAREHOUSE")}));
  EXPECT_EQ(field.value(), QStringLiteral("WAREHOUSE"));
  EXPECT_TRUE(field.validate());

  // A preset is given by value and shown by label.
  o.value = QStringLiteral("CENTRAL_STORE");
  CustomDropdownField<QString> preset(o);
  EXPECT_EQ(preset.comboBox()->currentText(), QStringLiteral("Central Store"));
  // A value that no item has leaves the box empty. Falling back to the first item would show a
  // choice that nobody made.
  o.value = QStringLiteral("GONE");
  CustomDropdownField<QString> unknown(o);
  EXPECT_EQ(unknown.currentIndex(), -1);
  EXPECT_FALSE(unknown.value().has_value());
}

TEST(AppButtonTest, LoadingAndMissingActionDisableTheButton) {
  int presses = 0;
  AppButtonOptions o;
  o.label = QStringLiteral("Save");
  o.onPressed = [&] { ++presses; };
  o.height = 50;
  o.isDark = false;
  AppButton button(o);
  button.show();
  EXPECT_EQ(button.height(), 50);
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(presses, 1);
  // Loading blocks the press although an action is set, so the count stays at 1 until loading
  // ends; Space then brings it to 2.
  button.setLoading(true);
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(presses, 1);
  EXPECT_FALSE(button.isEnabled());
  button.setLoading(false);
  QTest::keyClick(&button, Qt::Key_Space);
  EXPECT_EQ(presses, 2);

  // Without an action the button is disabled from the start, so these three show the disabled
  // colours.
  AppButtonOptions none;
  none.label = QStringLiteral("Approve");
  none.isDark = false;
  AppButton primary(none);
  EXPECT_FALSE(primary.isEnabled());
  EXPECT_EQ(primary.currentColors().background, QColor(0xE0, 0xE0, 0xE0));
  EXPECT_EQ(primary.currentColors().text, QColor(0x75, 0x75, 0x75));
  // The disabled look still depends on the variant: danger shares the grey background with primary
  // but keeps white text, and a dark outline button has a background and border of its own.
  none.variant = AppButtonVariant::danger;
  AppButton danger(none);
  EXPECT_EQ(danger.currentColors().background, QColor(0xE0, 0xE0, 0xE0));
  EXPECT_EQ(danger.currentColors().text, QColor(Qt::white));
  none.variant = AppButtonVariant::outline;
  none.isDark = true;
  AppButton outline(none);
  EXPECT_EQ(outline.currentColors().background, QColor(0x42, 0x42, 0x42));
  EXPECT_EQ(outline.currentColors().outline, QColor(0x33, 0x41, 0x55));
}

TEST(AppButtonTest, LongLabelWrapsToTwoLinesThenEllipsis) {
  AppButtonOptions o;
  o.label = QStringLiteral("Record the supplier payment against this goods received note and print the receipt now");
  o.onPressed = [] {};
  AppButton button(o);
  // At this width the label needs more than two lines, so the second one has to end in an ellipsis
  // (U+2026).
  button.setFixedWidth(220);
  button.show();
  const QStringList lines = button.shownLabelLines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
  o.fullWidth = true;
  AppButton wide(o);
  EXPECT_EQ(wide.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
}

TEST(AppFloatingButtonTest, PrimaryAndSecondaryLooksAndTap) {
  int taps = 0;
  AppFloatingButtonOptions o;
  o.label = QStringLiteral("New Invoice");
  o.onPressed = [&] { ++taps; };
  o.isDark = false;
  AppFloatingButton primary(o);
  EXPECT_EQ(primary.backgroundColor(), QColor(0x10, 0x70, 0xC5));
  EXPECT_EQ(primary.contentColor(), QColor(Qt::white));
  // The same options serve both looks. Only the secondary button is clicked, so the shared counter
  // ends at 1.
  o.isSecondary = true;
  AppFloatingButton secondary(o);
  EXPECT_EQ(secondary.backgroundColor(), QColor(Qt::white));
  EXPECT_EQ(secondary.contentColor(), QColor(0x0F, 0x17, 0x2A));
  secondary.show();
  QTest::mouseClick(&secondary, Qt::LeftButton);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(secondary.accessibleName(), QStringLiteral("New Invoice"));
}

TEST(InputsLookTest, KeyboardReachesEveryControlInReadingOrderAndScreenshots) {
  for (bool dark : {false, true}) {
    auto host = widgettest::themedHost(dark, QSize(460, 720), [&](QWidget* h, QVBoxLayout* layout) {
      CustomTextFieldOptions name;
      name.label = QStringLiteral("Customer Name");
      name.hintText = QStringLiteral("Enter customer name");
      layout->addWidget(new CustomTextField(name, h));
      CustomTextFieldOptions barcode;
      barcode.label = QStringLiteral("Barcode");
      barcode.hintText = QStringLiteral("Scan or type a barcode");
      barcode.onScan = [](const QString&) {};
      layout->addWidget(new CustomTextField(barcode, h));
      CustomTextFieldOptions phone;
      phone.label = QStringLiteral("Phone");
      phone.initialText = QStringLiteral("07");
      // This rule fails whatever the text is, and validate() is called at once, so the picture
      // includes a field with its error showing.
      phone.validator = [](const QString&) {
        return std::optional<QString>(QStringLiteral("Enter a valid phone number"));
      };
      auto* phoneField = new CustomTextField(phone, h);
      phoneField->validate();
      layout->addWidget(phoneField);
      CustomDropdownField<int>::Options type;
      type.label = QStringLiteral("Payment method");
      type.hintText = QStringLiteral("Select");
      type.items = {{1, "Cash"}, {2, "Card"}};
      type.value = 1;
      layout->addWidget(new CustomDropdownField<int>(type, h));
      CustomTextFieldOptions notes;
      notes.label = QStringLiteral("Notes");
      // A field of several lines must let Tab move on; if it took the key as text, "Notes" would
      // repeat in the list below.
      notes.maxLines = 3;
      notes.hintText = QStringLiteral("Anything to remember");
      layout->addWidget(new CustomTextField(notes, h));
      auto* row = new QHBoxLayout();
      for (auto variant : {AppButtonVariant::primary, AppButtonVariant::secondary, AppButtonVariant::outline,
                           AppButtonVariant::danger}) {
        AppButtonOptions b;
        b.label = QStringLiteral("Save");
        b.onPressed = [] {};
        b.variant = variant;
        b.height = 48;
        row->addWidget(new AppButton(b, h));
      }
      layout->addLayout(row);
      auto* row2 = new QHBoxLayout();
      // No action is given, which is what disables this button.
      AppButtonOptions disabled;
      disabled.label = QStringLiteral("Disabled");
      disabled.height = 48;
      row2->addWidget(new AppButton(disabled, h));
      AppButtonOptions loading;
      loading.label = QStringLiteral("Loading");
      loading.onPressed = [] {};
      loading.isLoading = true;
      loading.height = 48;
      row2->addWidget(new AppButton(loading, h));
      AppFloatingButtonOptions fab;
      fab.label = QStringLiteral("New");
      row2->addWidget(new AppFloatingButton(fab, h));
      AppFloatingButtonOptions fab2 = fab;
      fab2.isSecondary = true;
      fab2.tag = QStringLiteral("secondaryFab");
      row2->addWidget(new AppFloatingButton(fab2, h));
      layout->addLayout(row2);
    });
    // Tab order follows the reading order: fields top to bottom, then buttons.
    auto fields = host->findChildren<CustomTextField*>();
    // The dropdown is a different type, so the four are name, barcode, phone and notes.
    ASSERT_EQ(fields.size(), 4);
    fields[0]->input()->setFocus();
    QApplication::processEvents();
    QStringList visited;
    // The name is recorded before Tab is pressed, so eight rounds cover the six stops in the
    // fields, the scanner button among them, and the first two of the "Save" buttons.
    for (int i = 0; i < 8; ++i) {
      QWidget* f = QApplication::focusWidget();
      visited << (f ? f->accessibleName() : QStringLiteral("?"));
      QTest::keyClick(f, Qt::Key_Tab);
    }
    EXPECT_EQ(visited, (QStringList{"Customer Name", "Barcode", "Scan Barcode", "Phone", "Payment method", "Notes",
                                    "Save", "Save"}));
    // The focus leaves the last button visited, so the picture is not taken with that button
    // focused.
    host->setFocus();
    widgettest::shoot(host.get(), QStringLiteral("inputs_and_buttons"), dark);
  }
}

}  // namespace
