// The device cards as the job detail shows them (every device operation bound)
// and as the intake form shows them (parts editable): the header's texts and
// badges, the journey of each kind of device, the parts table and the list of
// parts tied to no device, a price field being typed in kept over a redraw,
// and the notes dialog by keyboard.

#include "features/repairs/presentation/utils/repair_intake_totals.h"
#include "features/repairs/presentation/widgets/repair_create_screen/preview_details_card.h"
#include "features/repairs/presentation/widgets/repair_create_screen/preview_totals_summary_card.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/edit_notes_dialog.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/part_row_editor.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/preview_used_parts_list.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_badges.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_card.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_header.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_journey_stepper.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_parts_table.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_items_card.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/step2_part_tile.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_live_totals_card.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_totals_rows.h"

#include "core/theme/app_theme.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/overlay_host.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Builds a device from Latin-1 literals. A nullopt itemStatus leaves the device with its plain
// status alone, and a serial left out becomes an empty string, which the header shows as "N/A".
// The issue text is the same for every device built here, so it cannot tell two of them apart.
RepairItemModel cardsDevice(const char* id, const char* name, const char* status, std::optional<QString> itemStatus,
                            const char* intake, const char* current, double cost, const char* serial = "") {
  RepairItemModel d;
  d.id = QString::fromLatin1(id);
  d.itemName = QString::fromLatin1(name);
  d.status = QString::fromLatin1(status);
  d.itemStatus = std::move(itemStatus);
  d.intakeLocationName = QString::fromLatin1(intake);
  d.currentLocationName = QString::fromLatin1(current);
  d.cost = cost;
  d.serialNumber = QString::fromLatin1(serial);
  d.issueDescription = QStringLiteral("Screen cracked");
  return d;
}

// The product name decides whether the part has a catalogue record. An empty string leaves product
// and productId as the model sets them up, while "Screen Protector" with the id "u1" gives a
// product with the id "u1-p". The name's first character is read without a check, so the pointer
// must not be null. A nullopt device makes this a part of the whole job.
RepairUsedItemModel cardsPart(const char* id, std::optional<QString> device, const char* product, int quantity,
                              double price, QStringList serials = {}) {
  RepairUsedItemModel p;
  p.id = QString::fromLatin1(id);
  p.repairItemId = std::move(device);
  if (*product) {
    ProductModel item;
    item.id = QString::fromLatin1(id) + QStringLiteral("-p");
    item.name = QString::fromLatin1(product);
    p.product = item;
    p.productId = item.id;
  }
  p.quantity = quantity;
  p.unitPrice = price;
  p.serialNumbers = std::move(serials);
  return p;
}

// Four devices at four points of their journey, one part of the first device
// and one part of the whole job without a catalogue record.
RepairItemsCardInputs cardsJob() {
  RepairItemsCardInputs in;
  // Only d2 has an item status of its own and a current location that differs from its intake
  // location. The "IN TRANSIT" badge and the Kandy location expected of the second card rest on
  // these values.
  in.items = {cardsDevice("d1", "iPhone 12", "received", std::nullopt, "Main Branch", "Main Branch", 1500, "AB12"),
              cardsDevice("d2", "Galaxy Tab", "sent_to_workshop", QStringLiteral("in_transit"), "Main Branch",
                          "Kandy Workshop", 2000),
              cardsDevice("d3", "MacBook Air", "repaired", std::nullopt, "Main Branch", "Main Branch", 45000),
              cardsDevice("d4", "Kindle", "delivered", std::nullopt, "Main Branch", "Main Branch", 3200)};
  // u1 names d1 and so belongs in that device's table. u2 names no device and must turn up in the
  // general list instead.
  in.usedItems = {cardsPart("u1", QStringLiteral("d1"), "Screen Protector", 1, 900),
                  cardsPart("u2", std::nullopt, "", 2, 1500, {"A1", "B2"})};
  in.title = QStringLiteral("Repair Items");
  in.canEdit = true;
  // The test looks at what the cards offer once an operation is bound and triggers none of them,
  // so empty bodies are enough.
  const auto noop = [](const RepairItemModel&) {};
  in.callbacks.onTransferItem = noop;
  in.callbacks.onOutsourceItem = noop;
  in.callbacks.onMarkNonRepairable = noop;
  in.callbacks.onViewTransferHistory = noop;
  in.callbacks.onItemStatusChanged = [](const RepairItemModel&, const QString&) {};
  in.callbacks.onItemNotesChanged = [](const RepairItemModel&, const QString&, const QString&) {};
  return in;
}

TEST(RepairItemCardsTest, HeadersJourneysAndPartsOfADetailJob) {
  // The root is built anew for each theme and owns the layout and the card, so the dark pass
  // starts without widgets from the light one.
  for (const bool dark : {false, true}) {
    QWidget root;
    AppTheme::apply(&root, dark ? AppTheme::darkTheme(&root) : AppTheme::lightTheme(&root));
    auto* column = new QVBoxLayout(&root);
    auto* card = new RepairItemsCard(cardsJob(), dark, &root);
    column->addWidget(card);
    column->addStretch();
    root.resize(1000, 2000);
    root.show();
    // Lets Qt handle the pending show and layout events, so that the screenshot is taken of cards
    // that have their final places.
    QApplication::processEvents();
    testui::saveScreenshot(&root, QStringLiteral("repair_device_cards_stepper_%1").arg(dark ? "dark" : "light"));
    // A wrong count must end the test here, because the loop below takes cards 0 to 3 by index.
    ASSERT_EQ(card->cardCount(), 4);

    // One row per device, in the order of cardsJob(). The steps run from 0 for a received device
    // to 3 for a delivered one. A device whose intake and current locations are the same reads "At
    // Branch"; d2 is on its way and names its current location, giving "In Transit: Kandy
    // Workshop".
    const struct {
      int step;
      QString badge;
      QString location;
    } cases[] = {{0, "RECEIVED", "At Branch"},
                 {1, "IN TRANSIT", "In Transit: Kandy Workshop"},
                 {2, "REPAIRED", "At Branch"},
                 {3, "DELIVERED", "At Branch"}};
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      RepairItemCard* c = card->card(i);
      EXPECT_EQ(c->journey()->currentStep(), cases[i].step);
      // The badges are checked by content and not by position, so a further badge or another order
      // does not fail the test.
      const QStringList badges = c->header()->badgeTexts();
      EXPECT_TRUE(badges.contains(cases[i].badge)) << badges.join(" | ").toStdString();
      EXPECT_TRUE(badges.contains(cases[i].location)) << badges.join(" | ").toStdString();
    }
    EXPECT_EQ(card->card(0)->header()->serialText(), "Serial / IMEI: AB12");
    EXPECT_EQ(card->card(1)->header()->serialText(), "Serial / IMEI: N/A");
    // The device's cost is shown with a thousands separator, unlike the part prices checked
    // further down, where 1500 reads "Rs.1500.00".
    EXPECT_EQ(card->card(0)->costText(), "Rs.1,500.00");
    // The detail job binds the device operations: chips on the journey, a status menu.
    EXPECT_FALSE(card->card(0)->journey()->chipLabels().isEmpty());
    EXPECT_NE(card->card(0)->header()->actionMenuButton(), nullptr);

    // The general part must not be counted here: d1's table holds u1 alone, and row(0) below needs
    // that row to exist.
    ASSERT_EQ(card->card(0)->partsTable()->rowCount(), 1);
    EXPECT_TRUE(card->card(0)->partsTable()->row(0)->shownTexts().contains("1. Screen Protector"));
    // With several devices the job's own parts stand in their own list.
    PreviewUsedPartsList* general = card->generalParts();
    ASSERT_NE(general, nullptr);
    ASSERT_EQ(general->rowCount(), 1);
    const QStringList texts = general->row(0)->shownTexts();
    // u2 has no product, hence "Unknown Part". Its two serials are joined into one text, and its
    // line total is 2 x 1500 = 3000, shown beside the unit price.
    for (const char* t : {"Unknown Part", "S/N: A1, B2", "Rs.1500.00", "Rs.3000.00"})
      EXPECT_TRUE(texts.contains(QString::fromLatin1(t))) << t << ": " << texts.join(" | ").toStdString();
  }
}

// In the intake form the parts are edited in place: a typed price reaches the
// owner, and a redraw while the field has the focus leaves what is typed.
TEST(RepairItemCardsTest, AnEditedPriceIsReportedAndAFocusedFieldKeepsItsText) {
  QWidget root;
  AppTheme::apply(&root, AppTheme::lightTheme(&root));
  auto* column = new QVBoxLayout(&root);
  RepairItemsCardInputs in;
  in.items = {cardsDevice("d1", "iPhone 12", "received", std::nullopt, "Main Branch", "Main Branch", 900)};
  in.usedItems = {cardsPart("u1", QStringLiteral("d1"), "Screen Protector", 1, 900)};
  in.canEdit = true;
  in.isIntake = true;
  // Each report overwrites the one before, so after several keystrokes this holds the last price
  // reported. It stays empty if the callback never runs.
  std::optional<RepairUsedItemModel> changed;
  in.callbacks.onUsedItemChanged = [&](const RepairUsedItemModel& p) { changed = p; };
  in.callbacks.onAddItem = [] {};
  in.callbacks.onEditItem = [](int) {};
  in.callbacks.onDeleteItem = [](int) {};
  auto* card = new RepairItemsCard(in, false, &root);
  column->addWidget(card);
  root.resize(900, 700);
  root.show();
  QApplication::processEvents();
  PartRowEditor* editor = card->card(0)->partsTable()->row(0)->editor();
  ASSERT_NE(editor, nullptr);
  QLineEdit* price = editor->priceEdit();
  price->setFocus();
  // Selecting the old text makes the first typed digit replace it. Without this the digits would
  // be added to the price already in the field.
  price->selectAll();
  QTest::keyClicks(price, QStringLiteral("950"));
  ASSERT_TRUE(changed.has_value());
  // The model handed to the callback must carry the typed price as a number, not the 900 the part
  // started with.
  EXPECT_DOUBLE_EQ(changed->unitPrice, 950);
  // The owner draws again with another price while the field is still being typed in.
  in.usedItems.first().unitPrice = 1000;
  // Three different prices are in play, so the check below is clear: 900 was the first, 950 was
  // typed and 1000 comes with this redraw. Only a field that was left alone still reads "950".
  card->setInputs(in);
  EXPECT_EQ(price->text(), "950");
  EXPECT_EQ(card->card(0)->partsTable()->row(0)->editor(), editor);  // rows are kept per key
}

// Tells a save from a plain close. done is set once the dialog has finished, and saved then has a
// value only if the save callback ran, so a test must wait for done before it reads an empty saved
// as a cancel.
struct NotesOutcome {
  std::optional<QString> saved;
  bool done = false;
};

// Opens the dialog and records how it ends. The outcome is shared by the test, this coroutine and
// the save callback, so it stays alive for whichever of them finishes last.
QCoro::Task<> cardsOpenNotes(QWidget* context, std::shared_ptr<NotesOutcome> out) {
  EditNotesDialog::OnSave onSave = [out](const QString& t) { out->saved = t; };
  QCoro::Task<> dialog =
      EditNotesDialog::open(context, QStringLiteral("Diagnostic Notes"), QStringLiteral("Old"), false, onSave);
  // Execution goes on past this point only when the dialog's task has completed, which is why done
  // also proves that the dialog has ended.
  co_await std::move(dialog);
  out->done = true;
}

TEST(RepairItemCardsTest, TheNotesDialogByKeyboard) {
  QWidget root;
  AppTheme::apply(&root, AppTheme::lightTheme(&root));
  auto* host = new OverlayHost(&root);
  root.resize(900, 700);
  root.show();
  auto out = std::make_shared<NotesOutcome>();
  QCoro::Task<> task = cardsOpenNotes(&root, out);
  EditNotesDialog* dialog = nullptr;
  // The cast gives null while the host shows nothing or some other content, so the wait ends with
  // dialog pointing at the open notes dialog.
  ASSERT_TRUE(testui::waitUntil([&] { return (dialog = dynamic_cast<EditNotesDialog*>(host->topContent())); }));
  QWidget* input = dialog->field()->input();
  // Focus may arrive after the dialog itself. The Tab checks below follow the focus from field to
  // button, so they need it to start in the field.
  ASSERT_TRUE(testui::waitUntil([&] { return QApplication::focusWidget() == input; }));
  EXPECT_EQ(input->accessibleName(), "Diagnostic Notes");
  EXPECT_EQ(dialog->saveButton()->text(), "Save");
  EXPECT_EQ(dialog->cancelButton()->text(), "Cancel");
  // Puts the cursor behind "Old", so that the typed text is appended whatever position the field
  // opened with.
  QTest::keyClick(input, Qt::Key_End);
  QTest::keyClicks(input, QStringLiteral(" line  "));
  QTest::keyClick(input, Qt::Key_Return);  // a new line, not a save
  QTest::keyClicks(input, QStringLiteral("two "));
  EXPECT_FALSE(out->saved.has_value());
  // Tab has to leave the text field and not insert a tab character; it goes to Cancel first and
  // then to Save.
  QTest::keyClick(input, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), dialog->cancelButton());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), dialog->saveButton());
  // Space presses the focused button, so the save is made without the mouse.
  QTest::keyClick(dialog->saveButton(), Qt::Key_Space);
  ASSERT_TRUE(testui::waitUntil([&] { return out->done; }));
  ASSERT_TRUE(out->saved.has_value());
  // The field held "Old", " line  ", a line break and "two ". The saved text has lost the space at
  // its very end, while the two spaces before the line break are kept.
  EXPECT_EQ(*out->saved, "Old line  \ntwo");

  // Escape closes it without a save.
  auto again = std::make_shared<NotesOutcome>();
  // A second outcome is used so that the text saved by the first dialog cannot be mistaken for a
  // save made by this one.
  QCoro::Task<> second = cardsOpenNotes(&root, again);
  ASSERT_TRUE(testui::waitUntil([&] { return (dialog = dynamic_cast<EditNotesDialog*>(host->topContent())); }));
  QTest::keyClick(dialog->field()->input(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return again->done; }));
  EXPECT_FALSE(again->saved.has_value());
}

// The form's and the preview's totals: an empty tax rate, a discount above the
// subtotal, an overpaid job's credit, and the creation time's wording.
TEST(RepairItemCardsTest, TheTotalsCardsAndTheCreationTime) {
  // The tax rate is left unset, which must count as 0 %.
  RepairIntake::AmountTexts texts;
  RepairItemModel device;
  device.cost = 2000;
  texts.discount = QStringLiteral("2020");
  texts.inspectionCharge = QStringLiteral("300");
  texts.advancePayment = QStringLiteral("500");
  // Subtotal 2000 less the discount of 2020 gives a grand total of -20; the discount is not cut
  // down to the subtotal. Adding the inspection charge of 300 gives 280 to bill. The money
  // received is 500 + 300 = 800, so 280 - 800 = -520 appears as a balance of 0 and a credit of
  // 520.
  const RepairIntake::Totals over = RepairIntake::Totals::of({device}, {}, texts, true);
  repairs::LiveTotalsCard live(false);
  live.setTotals(over, QStringLiteral("Rs."), true);
  const QStringList rows = live.shownRows();
  for (const char* row :
       {"Tax (0.0%)=Rs.0.00", "Discount=-Rs.2020.00", "Grand Total=Rs.-20.00", "Gross Billable Total=Rs.280.00",
        "Down Payment Received=Rs.800.00", "Balance Due=Rs.0.00", "Customer Credit=Rs.520.00"})
    EXPECT_TRUE(rows.contains(QString::fromLatin1(row))) << row << ": " << rows.join(" | ").toStdString();
  // With nothing left to pay, the balance is drawn in the green tint.
  EXPECT_EQ(live.rows()->valueColor(QStringLiteral("Balance Due")),
            live.rows()->tintColor(RepairTotalsRows::Tint::green));

  PreviewTotalsSummaryCard preview(false);
  PreviewTotalsInputs in;
  // The preview gets the same totals as the form's card, so any difference in the rows comes from
  // the card and not from the sums.
  in.totals = over;
  in.currencySymbol = QStringLiteral("Rs.");
  preview.setInputs(in);
  const QStringList shown = preview.shownRows();
  EXPECT_FALSE(shown.join(" ").contains("Tax ("));  // no tax row at 0 %
  EXPECT_TRUE(shown.contains("Balance Due on Handover=Rs.0.00")) << shown.join(" | ").toStdString();
  EXPECT_TRUE(shown.contains("Customer Credit=Rs.520.00"));

  // The time is in twelve-hour form with two digits for the hour: 14:05 becomes "02:05 PM".
  EXPECT_EQ(PreviewDetailsCard::createdOnText(QDateTime(QDate(2025, 3, 14), QTime(14, 5))), "2025-03-14 at 02:05 PM");
}

// A stock-tracked part stops at its whole stock; a serialised one shows how many
// serials it has against its quantity, green once they match.
TEST(RepairItemCardsTest, TheDialogsPartTileCapsTheQuantityAndCountsSerials) {
  // Quantity and serials start out equal at two, the state in which the tile counts as complete.
  RepairUsedItemModel part = cardsPart("u1", QStringLiteral("d1"), "Smartphone X10", 2, 85000, {"IMEI1", "IMEI2"});
  part.product->trackingMethod = QStringLiteral("SERIALIZED");
  // A fractional stock shows the rounding: 2.7 gives a cap of 2 whole units, not 3.
  part.product->stockLevel = 2.7;
  EXPECT_EQ(Step2PartTile::stockCap(part), 2);
  EXPECT_EQ(Step2PartTile::stockCapText(Step2PartTile::stockCap(part)), "Cannot exceed available stock (2)");
  // -1 is no quantity the plus button could ask for, so it still means "not asked" after the first
  // click.
  int asked = -1;
  Step2PartTileOperations ops;
  ops.onQuantityChanged = [&](int, int q) { asked = q; };
  Step2PartTile tile(0, part, QStringLiteral("Rs."), false, ops);
  tile.show();
  ASSERT_NE(tile.serialButton(), nullptr);
  EXPECT_EQ(tile.serialButton()->text(), "Assign Serials (2/2)");
  EXPECT_TRUE(tile.serialsComplete());
  QTest::mouseClick(tile.plusButton(), Qt::LeftButton);
  EXPECT_EQ(asked, -1);  // at the stock's whole units already
  // The serials stay at two while the quantity goes to 3, so the tile turns incomplete. The stock
  // of 5 also lifts the cap above the quantity, which lets the plus button work again.
  part.quantity = 3;
  part.product->stockLevel = 5;
  tile.setPart(0, part);
  EXPECT_EQ(tile.serialButton()->text(), "Assign Serials (2/3)");
  EXPECT_FALSE(tile.serialsComplete());
  QTest::mouseClick(tile.plusButton(), Qt::LeftButton);
  // The button asks for the current quantity plus one, 3 + 1 = 4, which is within the stock of 5.
  EXPECT_EQ(asked, 4);
}

}  // namespace
