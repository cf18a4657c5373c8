/*
 * Feeds the barcode scanner sheet hand-made batches of codes in place of a camera, and checks the
 * password strength meter both as rules and as a widget. The scanner tests share a fixture window
 * with a field, a scanner button and an overlay host. Batches enter through onDetect, and the
 * accepted codes come back through a callback into one list. The continuous form reads its time
 * from a number the test sets, so its repeat rule is tried without waiting. The password tests run
 * a table through the static functions, then type into a field wired to the widget.
 */
#include "core/providers/detached_task.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/find_widget.h"
#include "core/widgets/mobile_scanner_sheet.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/password_validator.h"
#include "support/text_audit.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

using Codes = QList<std::optional<QString>>;

class ScannerTest : public ::testing::Test {
 protected:
  // Can be called again within a test: assigning root destroys the earlier window with its
  // children, and the raw pointers are then set to the new ones. The scanned list and nowMs are
  // left as they were.
  void make(bool dark = false) {
    root = std::make_unique<QWidget>();
    root->resize(640, 700);
    AppTheme::apply(root.get(), dark ? AppTheme::darkTheme(root.get()) : AppTheme::lightTheme(root.get()));
    auto* layout = new QVBoxLayout(root.get());
    field = new QLineEdit(root.get());
    field->setAccessibleName(QStringLiteral("Barcode"));
    layout->addWidget(field);
    button = new BarcodeScannerButton([this](const QString& code) { scanned.append(code); }, std::nullopt, std::nullopt,
                                      root.get());
    layout->addWidget(button);
    layout->addStretch(1);
    host = new OverlayHost(root.get());
    root->show();
    root->activateWindow();
  }
  void SetUp() override { make(); }
  // Looks the sheet up afresh on each call, because it goes away when it closes; null when nothing
  // is open.
  MobileScannerSheet* sheet() const {
    return host->topContent() ? WidgetLookup::find<MobileScannerSheet>(host->topContent()) : nullptr;
  }
  // The last argument asks for the continuous form. The clock is set without any wait, so this
  // relies on the sheet being up when runDetached returns.
  void openContinuous() {
    runDetached(MobileScannerSheet::open(
                    root.get(), [this](const QString& c) { scanned.append(c); }, true),
                "test");
    // Reads nowMs at each call, so a test moves the sheet's time just by assigning it.
    sheet()->setClock([this] { return nowMs; });
  }

  std::unique_ptr<QWidget> root;
  QLineEdit* field = nullptr;
  BarcodeScannerButton* button = nullptr;
  OverlayHost* host = nullptr;
  QStringList scanned;
  qint64 nowMs = 0;
};

TEST_F(ScannerTest, TheButtonOpensTheSingleFormAndTheFirstCodeClosesIt) {
  EXPECT_EQ(button->iconPixels(), 22);
  EXPECT_EQ(button->iconSize(), QSize(22, 22));
  EXPECT_EQ(button->iconColor(), Tokens::light().brand);

  // The field must have the focus before the click, since the test ends by checking that it gets
  // it back.
  field->setFocus();
  ASSERT_EQ(root->focusWidget(), field);
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_NE(sheet(), nullptr);
  EXPECT_EQ(sheet()->title(), QStringLiteral("Scan Barcode"));
  ASSERT_NE(root->focusWidget(), field) << "the field gives up the focus while the sheet is open";
  // For a window 700 high this is 420.
  EXPECT_EQ(host->topPanel()->height(), static_cast<int>(root->height() * 0.6));
  EXPECT_TRUE(sheet()->unavailableText()->isVisible()) << "no camera on the desktop: the sheet says so";

  // A batch whose first code has no text is ignored.
  sheet()->onDetect(Codes{QString(), QStringLiteral("123")});
  // A missing code and an empty one are treated alike: the batch is judged by its first entry, and
  // the good "123" behind it is not used instead.
  sheet()->onDetect(Codes{std::nullopt, QStringLiteral("123")});
  sheet()->onDetect(Codes{});
  EXPECT_TRUE(scanned.isEmpty());
  EXPECT_EQ(host->count(), 1);
  // Several codes: only the first is reported, and the sheet closes.
  sheet()->onDetect(Codes{QStringLiteral("4791234567890"), QStringLiteral("999")});
  EXPECT_EQ(scanned, QStringList{QStringLiteral("4791234567890")});
  // The code is reported at once, but the sheet may take some turns of the event loop to leave the
  // host.
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 0; }));
  EXPECT_EQ(root->focusWidget(), field) << "the keyboard-wedge path: the field has the focus again";
}

// The two seconds run from the last accepted scan, not from the last one seen. 1500 is dropped and
// does not restart them, so 2500 is accepted; 4499 is 1999 ms later and dropped, 4500 is 2000 ms
// later and accepted.
TEST_F(ScannerTest, TheContinuousFormDropsTheSameCodeForTwoSeconds) {
  openContinuous();
  EXPECT_EQ(sheet()->title(), QStringLiteral("Continuous Scan"));
  for (const qint64 at : {0, 1500, 2500, 4499, 4500}) {
    nowMs = at;
    sheet()->onDetect(Codes{QStringLiteral("A")});
  }
  // Accepted at 0, at 2500 and exactly 2 s after that, at 4500.
  EXPECT_EQ(scanned, (QStringList{"A", "A", "A"}));
  ASSERT_NE(sheet()->notice(), nullptr);
  EXPECT_EQ(sheet()->notice()->text(), QStringLiteral("Scanned: A"));

  // Another code is taken at once, and the first one again after it.
  scanned.clear();
  // nowMs is still 4500 here. The first A repeats the code accepted at that instant and is
  // dropped, B is new, and the second A passes because only the latest accepted code is held back.
  for (const char* code : {"A", "B", "A"}) sheet()->onDetect(Codes{QString::fromLatin1(code)});
  EXPECT_EQ(scanned, (QStringList{"B", "A"})) << "A was accepted at this very instant before";
  EXPECT_EQ(host->count(), 1) << "the sheet stays open";
  QTest::mouseClick(sheet()->closeButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 0; }));
}

TEST_F(ScannerTest, Screenshots) {
  for (const bool dark : {false, true}) {
    // The first round replaces the window SetUp has already made, so both themes start from a new
    // one.
    make(dark);
    openContinuous();
    // Both rounds use the same time and the same code. The second is still accepted, because each
    // round opens a new sheet with no earlier scan.
    nowMs = 10'000;
    sheet()->onDetect(Codes{QStringLiteral("SN-00042")});
    QApplication::processEvents();
    testui::saveScreenshot(root.get(),
                           dark ? QStringLiteral("scanner_sheet_dark") : QStringLiteral("scanner_sheet_light"));
    // What the picture shows: the continuous sheet, the code just taken, no camera
    // on the desktop, and no text cut off.
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->title(), QStringLiteral("Continuous Scan"));
    ASSERT_NE(sheet()->notice(), nullptr);
    EXPECT_TRUE(sheet()->notice()->isVisible());
    EXPECT_EQ(sheet()->notice()->text(), QStringLiteral("Scanned: SN-00042"));
    EXPECT_TRUE(sheet()->unavailableText()->isVisible());
    EXPECT_TRUE(textaudit::clippedTexts(sheet()).isEmpty())
        << textaudit::describe(textaudit::clippedTexts(sheet())).toStdString();
    OverlayHost::dismiss(sheet());
  }
}

// The five are length, upper case, lower case, digit and symbol. "Ab1!" misses only the length and
// "Abcdefg1" only the symbol, so both meet four. The accented password meets two, length and
// digit, as its letters count for neither case. In "  ab    " the spaces count towards the length,
// which with lower case makes two.
TEST(PasswordValidator, CountsTheFiveCriteria) {
  struct Case {
    const char* password;
    int met;
    const char* level;
    int segments;
  };
  for (const Case& c :
       {Case{"", 0, "Weak", 1}, Case{"abc", 1, "Weak", 1}, Case{"Abcdefg1", 4, "Medium", 2},
        Case{"Abcdef1!", 5, "Strong", 3}, Case{"Ab1!", 4, "Medium", 2}, Case{"Abcdefg1-", 4, "Medium", 2},
        Case{"Abcdefg1_", 4, "Medium", 2}, Case{"Abcdefg1 ", 4, "Medium", 2}, Case{"Abcdefg1\"", 5, "Strong", 3},
        Case{"ÄÖÜäöüßé12", 2, "Weak", 1}, Case{"  ab    ", 2, "Weak", 1}}) {
    SCOPED_TRACE(c.password);
    // The accented letters take two bytes each in UTF-8; read as Latin-1 each would become two
    // characters.
    const QString pw = QString::fromUtf8(c.password);
    EXPECT_EQ(PasswordValidator::metCriteriaCount(pw), c.met);
    EXPECT_EQ(PasswordValidator::isStrong(pw), c.met == 5);
    const PasswordValidator::Level level = PasswordValidator::levelOf(c.met);
    EXPECT_EQ(PasswordValidator::levelWord(level), QString::fromLatin1(c.level));
    EXPECT_EQ(PasswordValidator::filledSegments(level), c.segments);
  }
  // Each of the twenty symbols counts; the look-alikes do not.
  for (const QChar ch : QStringLiteral("!@#$%^&*(),.?\":{}|<>")) EXPECT_TRUE(PasswordValidator::hasSpecialChar(ch));
  for (const QChar ch : QStringLiteral("-_+=[]/\\;'~` ")) EXPECT_FALSE(PasswordValidator::hasSpecialChar(ch));
  EXPECT_EQ(PasswordValidator::levelColor(PasswordValidator::Level::medium), QColor(0xFB, 0x8C, 0x00));
}

TEST(PasswordValidator, ShowsNothingUntilTheFirstCharacter) {
  for (const bool dark : {false, true}) {
    QWidget form;
    form.resize(420, 200);
    AppTheme::apply(&form, dark ? AppTheme::darkTheme(&form) : AppTheme::lightTheme(&form));
    auto* layout = new QVBoxLayout(&form);
    auto* field = new QLineEdit(&form);
    auto* validator = new PasswordValidator(QString(), dark, &form);
    auto* below = new QLabel(QStringLiteral("below"), &form);
    layout->addWidget(field);
    layout->addWidget(validator);
    layout->addWidget(below);
    layout->addStretch(1);
    // Wired directly, so the meter follows each key and each setText without a call from the test.
    QObject::connect(field, &QLineEdit::textChanged, validator, &PasswordValidator::setPassword);
    form.show();
    QApplication::processEvents();
    EXPECT_FALSE(validator->isVisible());
    // Measured after the layout has settled with the meter hidden. The label moving down later
    // shows that a hidden meter takes up no room.
    const int belowEmpty = below->y();

    QTest::keyClicks(field, QStringLiteral("abc"));
    QApplication::processEvents();
    EXPECT_TRUE(validator->isVisible());
    EXPECT_GT(below->y(), belowEmpty);
    EXPECT_EQ(validator->levelText(), QStringLiteral("Weak"));
    // The third place is lower case, the only criterion that "abc" meets.
    EXPECT_EQ(validator->shownCriteria(), (QList<bool>{false, false, true, false, false}));

    field->setText(QStringLiteral("Abcdef1!"));
    QTest::qWait(240);  // the circles' 200 ms change
    EXPECT_EQ(validator->levelText(), QStringLiteral("Strong"));
    EXPECT_EQ(validator->shownSegments(), 3);
    testui::saveScreenshot(&form, dark ? QStringLiteral("password_validator_strong_dark")
                                       : QStringLiteral("password_validator_strong_light"));
    field->setText(QStringLiteral("Abcdefg1"));
    QTest::qWait(240);
    EXPECT_EQ(validator->levelText(), QStringLiteral("Medium"));
    testui::saveScreenshot(&form, dark ? QStringLiteral("password_validator_medium_dark")
                                       : QStringLiteral("password_validator_medium_light"));
    field->clear();
    // No events are processed first: clear() emits textChanged directly, so the meter must hide
    // within that call.
    EXPECT_FALSE(validator->isVisible());
  }
}

}  // namespace
