// The repair intake's deciding parts, free of widgets: the totals and the
// payment rule, the device and part lists (opening, the save's ids, the
// dialog's result, a part changed on a card), the two save bodies, the leave
// guard's answer and words, the part row's texts, the device dialog's rules,
// the device journey and the device status table.

#include "features/repairs/presentation/utils/part_row_editing.h"
#include "features/repairs/presentation/utils/repair_device_status.h"
#include "features/repairs/presentation/utils/repair_intake_lists.h"
#include "features/repairs/presentation/utils/repair_intake_submission.h"
#include "features/repairs/presentation/utils/repair_intake_totals.h"
#include "features/repairs/presentation/utils/repair_item_dialog_rules.h"
#include "features/repairs/presentation/utils/repair_journey.h"
#include "features/repairs/presentation/utils/repair_unsaved_changes_helper.h"

#include "core/utils/object_id_helper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace RepairIntake;

// Two ids of 24 hexadecimal digits, the form of an object id, in contrast to links such as
// "legacy-1" that have to be replaced.
const QString kDeviceA = QStringLiteral("64c000000000000000000001");
const QString kDeviceB = QStringLiteral("64c000000000000000000002");

// Passing nullopt as the id gives a device that was never given one.
RepairItemModel rulesDevice(std::optional<QString> id, double cost, QString name = QStringLiteral("Phone")) {
  RepairItemModel d;
  d.id = std::move(id);
  d.itemName = std::move(name);
  d.issueDescription = QStringLiteral("Broken");
  d.cost = cost;
  return d;
}

// The link has three forms that the rules treat differently: nullopt for a part of the whole job,
// an empty text, and a device's id.
RepairUsedItemModel rulesPart(QString productId, int qty, double price, std::optional<QString> device) {
  RepairUsedItemModel p;
  p.productId = std::move(productId);
  ProductModel product;
  // Takes the id from the part, since the parameter has been moved from by now.
  product.id = p.productId;
  product.name = QStringLiteral("Item ") + p.productId;
  p.product = product;
  p.quantity = qty;
  p.unitPrice = price;
  p.repairItemId = std::move(device);
  return p;
}

// Two devices (1000 and 500), a job part 2 × 150 and a part 1 × 200 of the first device.
Lists rulesJobLists() {
  return {{rulesDevice(kDeviceA, 1000), rulesDevice(kDeviceB, 500)},
          {rulesPart("p1", 2, 150, std::nullopt), rulesPart("p2", 1, 200, kDeviceA)}};
}

// Works through one job by hand: the devices' 1500 plus the job part's 300 make 1800. The 200 of
// the attached part is not added, as a device's cost stands for its own parts.
TEST(RepairIntakeTotalsTest, TheFiguresThePaymentRuleAndAnEditedJobsLaterPayments) {
  const Lists l = rulesJobLists();
  // In order: the tax rate, the discount, the inspection charge and the advance.
  AmountTexts texts{"10", "80", "300", "500"};
  Totals t = Totals::of(l.items, l.usedItems, texts, true);
  EXPECT_DOUBLE_EQ(t.subtotal, 1800);
  // 10% of the full 1800, before the discount; then 1800 + 180 - 80 = 1900, and the charge of 300
  // brings the bill to 2200.
  EXPECT_DOUBLE_EQ(t.taxAmount, 180);
  EXPECT_DOUBLE_EQ(t.grandTotal, 1900);
  EXPECT_DOUBLE_EQ(t.grossBillable, 2200);
  // The charge of 300 is marked as paid, so it joins the advance of 500, leaving 2200 - 800 =
  // 1400.
  EXPECT_DOUBLE_EQ(t.paidAmount, 800);
  EXPECT_DOUBLE_EQ(t.balanceAmount, 1400);
  EXPECT_EQ(paymentStatusOf(t), "partial");
  EXPECT_EQ(paymentMethodOf(t, "Card"), std::optional<QString>("Card"));

  // With the charge unpaid it stays in the bill but leaves the paid sum: 2200 - 500 = 1700.
  t = Totals::of(l.items, l.usedItems, texts, false);
  EXPECT_DOUBLE_EQ(t.paidAmount, 500);
  EXPECT_DOUBLE_EQ(t.balanceAmount, 1700);

  // Unreadable, blank and negative texts; a discount above the subtotal.
  const struct {
    const char* text;
    double read;
  } amounts[] = {{"12a", 0}, {"", 0}, {" 12.5 ", 12.5}, {"-3", -3}, {"1,200", 0}};
  // One unreadable character makes the whole text 0, a thousands comma included, while a minus
  // sign is kept.
  for (const auto& a : amounts) EXPECT_DOUBLE_EQ(readAmount(a.text), a.read) << a.text;
  const Lists plain{{rulesDevice(kDeviceA, 2000)}, {}};
  t = Totals::of(plain.items, plain.usedItems, {"12a", "2500", "", ""}, true);
  EXPECT_DOUBLE_EQ(t.taxAmount, 0);
  // The total is not held at zero: 2000 - 2500 stays -500.
  EXPECT_DOUBLE_EQ(t.grandTotal, -500);

  // Nothing to bill and nothing paid: "paid", no method.
  t = Totals::of({}, {}, {"0", "0", "0", "0"}, true);
  EXPECT_EQ(paymentStatusOf(t), "paid");
  // The method is dropped when nothing was paid, even though one is chosen.
  EXPECT_EQ(paymentMethodOf(t, "Cash"), std::nullopt);

  // An edited job paid 800 at intake and 1700 later: raising the advance by 200
  // adds 200, the later payments stay.
  RepairModel job;
  // The intake payment is 300 + 500 = 800, so 2500 - 800 = 1700 counts as paid later.
  job.inspectionCharge = 300;
  job.isInspectionChargePaid = true;
  job.advancePayment = 500;
  job.paidAmount = 2500;
  t = Totals::of(l.items, l.usedItems, {"10", "80", "300", "700"}, true, OpeningPayment::of(job));
  // 300 + 700 + 1700 = 2700, more than the bill of 2200, so the balance goes below zero.
  EXPECT_DOUBLE_EQ(t.paidAmount, 2700);
  EXPECT_DOUBLE_EQ(t.balanceAmount, 2200 - 2700);
  t = Totals::of(l.items, l.usedItems, {"10", "80", "300", "500"}, false, OpeningPayment::of(job));
  // Unmarking the charge takes its 300 out, but the later 1700 remain: 500 + 1700.
  EXPECT_DOUBLE_EQ(t.paidAmount, 2200);
}

// Follows the lists through their life: opening, saving, the dialog's result, a deletion and a
// change on a card. The rule under test throughout is that a device's new id and its parts' links
// change together, or the parts would lose their device.
TEST(RepairIntakeListsTest, OpeningTheSaveTheDialogAndACardChange) {
  // A job of two devices with legacy ids: the opening gives both record ids
  // and their parts follow; a part of another bad link stays for the save.
  RepairModel job;
  job.items = {rulesDevice(QStringLiteral("legacy-1"), 100), rulesDevice(std::nullopt, 50)};
  job.usedItems = {rulesPart("p1", 1, 100, QStringLiteral("legacy-1")), rulesPart("p2", 1, 5, QStringLiteral("x")),
                   rulesPart("p3", 1, 5, QString())};
  // The qualified name is needed: the new variable is already in scope here and would hide the
  // function of the same name.
  Lists opened = RepairIntake::opened(job);
  ASSERT_TRUE(ObjectIdHelper::isValid(opened.items[0].id));
  ASSERT_TRUE(ObjectIdHelper::isValid(opened.items[1].id));
  EXPECT_EQ(opened.usedItems[0].repairItemId, opened.items[0].id);
  // Opening leaves an unknown link as it is; settling it is left to normalised.
  EXPECT_EQ(opened.usedItems[1].repairItemId, std::optional<QString>("x"));
  // The save: the part stays with its device; the bad and empty links turn job-level with two devices.
  Lists saved = normalised(opened);
  EXPECT_EQ(saved.usedItems[0].repairItemId, opened.items[0].id);
  // With two devices nothing tells which one was meant, so the link is dropped instead of guessed.
  EXPECT_EQ(saved.usedItems[1].repairItemId, std::nullopt);
  EXPECT_EQ(saved.usedItems[2].repairItemId, std::nullopt);
  // With exactly one device they go to it; a former id maps to the new one.
  Lists one{{rulesDevice(QStringLiteral("old"), 10)},
            {rulesPart("p1", 1, 1, QString()), rulesPart("p2", 1, 1, QStringLiteral("old")),
             rulesPart("p3", 1, 1, std::nullopt)}};
  one = normalised(one);
  // One device leaves no doubt, so the empty link goes to it.
  EXPECT_EQ(one.usedItems[0].repairItemId, one.items[0].id);
  EXPECT_EQ(one.usedItems[1].repairItemId, one.items[0].id);
  // An absent link differs from an empty one: it marks a part of the whole job and is not handed
  // to the single device.
  EXPECT_EQ(one.usedItems[2].repairItemId, std::nullopt);

  // The dialog's result replaces the device and its parts; a bad index appends.
  Lists l = rulesJobLists();
  RepairItemDialogResult r;
  r.item = rulesDevice(kDeviceA, 777, QStringLiteral("Tablet"));
  r.usedParts = {rulesPart("p9", 3, 10, kDeviceA)};
  Lists edited = withDialogResult(l, 0, r);
  EXPECT_EQ(edited.items[0].itemName, "Tablet");
  // The device's former part p2 goes and p9 comes in at the end, so the count stays 2 and the job
  // part p1 keeps its place at index 0.
  ASSERT_EQ(edited.usedItems.size(), 2);
  EXPECT_EQ(edited.usedItems[1].productId, "p9");
  // Index 5 lies outside the two devices, so the result becomes a third one.
  EXPECT_EQ(withDialogResult(l, 5, r).items.size(), 3);
  EXPECT_EQ(partsOf(l.usedItems, kDeviceA).size(), 1);

  // Deleting: its parts go; out of range changes nothing.
  EXPECT_EQ(withoutDevice(l, 0).usedItems.size(), 1);
  // Both ends of the range are tried: -1, and 2, which is one past the last index.
  EXPECT_EQ(withoutDevice(l, -1).items.size(), 2);
  EXPECT_EQ(withoutDevice(l, 2).items.size(), 2);

  // A card change: 1 × 200 and 2 × 50 on the first device, the first raised to 3 -> 700.
  Lists cost{{rulesDevice(kDeviceA, 5), rulesDevice(kDeviceB, 500)},
             {rulesPart("p1", 1, 200, kDeviceA), rulesPart("p2", 2, 50, kDeviceA)}};
  Lists changed = withPartChanged(cost, rulesPart("p1", 3, 200, kDeviceA));
  // 3 × 200 + 2 × 50 = 700 replaces the former cost of 5; the other device's 500 is left alone.
  EXPECT_DOUBLE_EQ(changed.items[0].cost, 700);
  EXPECT_DOUBLE_EQ(changed.items[1].cost, 500);
  // No match: nothing replaced, the device's cost still worked out.
  changed = withPartChanged(cost, rulesPart("zz", 9, 1, kDeviceA));
  EXPECT_EQ(changed.usedItems.size(), 2);
  // Taken from the parts as they stand: 1 × 200 + 2 × 50.
  EXPECT_DOUBLE_EQ(changed.items[0].cost, 300);

  // Unattached: no link, empty, or a device not listed.
  Lists loose = rulesJobLists();
  // Adds an unlisted device and an empty link to p1, which has none. p2 belongs to a listed device
  // and must not appear.
  loose.usedItems << rulesPart("p3", 1, 1, QStringLiteral("gone")) << rulesPart("p4", 1, 1, QString());
  QStringList ids;
  for (const RepairUsedItemModel& p : unattachedParts(loose)) ids << p.productId;
  EXPECT_EQ(ids, (QStringList{"p1", "p3", "p4"}));
}

// One submission feeds both the update body and the new job, so the two are checked against the
// same input. It is then altered to cover a job with no payment and no warranty sale.
TEST(RepairIntakeSubmissionTest, TheUpdateBodyTheNewJobAndTheShareTexts) {
  Submission s;
  CustomerModel client;
  client.id = QStringLiteral("cust-1");
  client.customerName = QStringLiteral("Nimal Perera");
  s.customer = client;
  // The lists are normalised before the totals are taken, because a part's link decides whether it
  // is billed by itself.
  s.lists = normalised(rulesJobLists());
  s.totals = Totals::of(s.lists.items, s.lists.usedItems, {"10", "80", "300", "500"}, true);
  s.paymentMethod = QStringLiteral("Card");
  s.notes = QStringLiteral("  call first  ");
  // The sale has no id of the original sale, so that key has to be sent as null below.
  s.warrantySale = QJsonObject{{"_id", "w1"}, {"sourceType", "POS_SALE"}};
  s.foreignCurrency = QStringLiteral("EUR");
  s.exchangeRate = 350;

  // Parsed back from the text for easy lookups. QJsonObject sorts its keys, so the order is
  // checked on the body itself in the next statement.
  const QJsonObject body = QJsonDocument::fromJson(updateBody(s).toJson()).object();
  EXPECT_EQ(updateBody(s).keys(),
            (QStringList{"customerId", "warrantyEntitlementId", "originalSaleType", "originalSaleId",
                         "expectedReturnDate", "items", "usedItems", "taxRate", "discount", "paidAmount",
                         "inspectionCharge", "isInspectionChargePaid", "advancePayment", "grossBillable", "notes",
                         "paymentMethod", "foreignCurrency", "exchangeRate", "foreignGrandTotal"}));
  EXPECT_EQ(body.value("customerId"), "cust-1");
  EXPECT_TRUE(body.value("originalSaleId").isNull());
  EXPECT_TRUE(body.value("expectedReturnDate").isNull());
  EXPECT_EQ(body.value("notes"), "call first");
  // The charge of 300 and the advance of 500 go out as one sum beside their own keys.
  EXPECT_EQ(body.value("paidAmount").toDouble(), 800);
  EXPECT_EQ(body.value("paymentMethod"), "Card");
  EXPECT_TRUE(body.value("foreignCurrency").isNull());  // the module is off
  EXPECT_EQ(body.value("items").toArray().size(), 2);

  s.multiCurrency = true;
  s.warrantySale.reset();
  s.totals = Totals::of(s.lists.items, s.lists.usedItems, {"0", "0", "0", "0"}, true);
  const QJsonObject unpaid = QJsonDocument::fromJson(updateBody(s).toJson()).object();
  // Without a sale the key is absent altogether, unlike the unset return date above, which is
  // present as null.
  EXPECT_FALSE(unpaid.contains("warrantyEntitlementId"));
  // Card is still chosen, but with nothing paid the method goes out as null.
  EXPECT_TRUE(unpaid.value("paymentMethod").isNull());
  EXPECT_EQ(unpaid.value("foreignCurrency"), "EUR");

  const RepairModel job = newJob(s);
  EXPECT_TRUE(job.id.isEmpty());
  EXPECT_EQ(job.status.wire(), "received");
  // The 1800 of the job is still due and nothing is paid, so this is "unpaid", not the "paid" of
  // an empty job.
  EXPECT_EQ(job.paymentStatus.wire(), "unpaid");
  EXPECT_EQ(job.paymentMethod, std::nullopt);
  EXPECT_EQ(job.notes, std::optional<QString>("call first"));
  EXPECT_EQ(job.exchangeRate, std::optional<double>(350));

  RepairModel saved;
  saved.repairNumber = QStringLiteral("REP-0012");
  EXPECT_EQ(printJobName(saved), "RepairNote_REP-0012.pdf");
  // Without a customer the greeting falls back to a general one; the link text is passed in ready
  // made.
  EXPECT_EQ(shareMessage(saved, "L"), "Dear Valued Client,\n\nView live status & repair details: L");
  saved.customer = client;
  EXPECT_EQ(shareMessage(saved, "L"), "Dear Nimal Perera,\n\nView live status & repair details: L");
}

// Two questions are kept apart: whether leaving must be confirmed, and which lines the prompt
// shows. A change may have no line, so an empty summary does not mean that nothing changed.
TEST(RepairUnsavedChangesTest, NewAndEditedJobsAndTheirLines) {
  RepairUnsavedInputs fresh;
  fresh.paymentMethod = QStringLiteral("Cash");
  EXPECT_FALSE(RepairUnsavedChangesHelper::hasUnsavedChanges(fresh));
  // An unpaid inspection charge alone, or a changed method, is no change.
  RepairUnsavedInputs quiet = fresh;
  // The amount alone does not count here because it is not marked as paid.
  quiet.inspectionCharge = 300;
  quiet.inspectionChargePaid = false;
  quiet.paymentMethod = QStringLiteral("Card");
  EXPECT_FALSE(RepairUnsavedChangesHelper::hasUnsavedChanges(quiet));
  RepairUnsavedInputs taxed = fresh;
  taxed.taxRate = 15;
  EXPECT_TRUE(RepairUnsavedChangesHelper::hasUnsavedChanges(taxed));
  EXPECT_EQ(RepairUnsavedChangesHelper::getUnsavedChangesSummary(taxed), QStringList{"Tax rate set to 15.0%"});
  RepairUnsavedInputs billed = fresh;
  billed.foreignCurrency = QStringLiteral("USD");
  EXPECT_TRUE(RepairUnsavedChangesHelper::hasUnsavedChanges(billed));
  // The currency triggers the guard but adds no line to the summary.
  EXPECT_TRUE(RepairUnsavedChangesHelper::getUnsavedChangesSummary(billed).isEmpty());
  // Once saved, the same inputs no longer hold the user back, whatever they contain.
  taxed.saved = true;
  EXPECT_FALSE(RepairUnsavedChangesHelper::hasUnsavedChanges(taxed));

  RepairUnsavedInputs full = fresh;
  // A customer with an id but no name is still listed, with "None" in place of the name.
  CustomerModel nameless;
  nameless.id = QStringLiteral("c1");
  full.customer = nameless;
  full.items = {rulesDevice(kDeviceA, 1)};
  full.usedItems = {rulesPart("p", 1, 1, kDeviceA), rulesPart("q", 1, 1, kDeviceA)};
  full.notes = QStringLiteral("n");
  full.discount = 12.5;
  full.paidAmount = 300;
  // The lines keep this fixed order, and the amounts print with one decimal, so 300 reads "300.0".
  EXPECT_EQ(RepairUnsavedChangesHelper::getUnsavedChangesSummary(full),
            (QStringList{"Client selected: None", "1 Repair Item(s) added", "2 Part(s)/Material(s) added",
                         "Notes entered", "Discount set to 12.5", "Down payment set to 300.0"}));

  // An edited job as opened: no change; then each kind of change.
  RepairModel job;
  job.items = {rulesDevice(kDeviceA, 100, "A"), rulesDevice(kDeviceB, 200, "B")};
  job.usedItems = {rulesPart("p", 1, 10, kDeviceA)};
  job.notes = QStringLiteral("keep");
  // Stored in lower case and shown as "Cash" below; the two must count as equal, or each opened
  // job would seem changed.
  job.paymentMethod = QStringLiteral("cash");
  RepairUnsavedInputs edit;
  edit.job = job;
  edit.items = job.items;
  edit.usedItems = job.usedItems;
  edit.notes = QStringLiteral("keep");
  edit.paymentMethod = QStringLiteral("Cash");
  edit.inspectionChargePaid = true;
  EXPECT_FALSE(RepairUnsavedChangesHelper::hasUnsavedChanges(edit));
  // A device id replaced on opening is not compared.
  edit.items[0].id = ObjectIdHelper::generate();
  // Opening replaces legacy ids, so comparing them would report a change the user never made.
  EXPECT_FALSE(RepairUnsavedChangesHelper::hasUnsavedChanges(edit));

  // Each case makes one change to the untouched job and lists the complete summary expected for
  // it. An empty list means the guard asks but has no line to show.
  const struct {
    const char* what;
    std::function<void(RepairUnsavedInputs&)> change;
    QStringList lines;
  } cases[] = {
      {"tax from the business default",
       [](RepairUnsavedInputs& e) { e.taxRate = 15; },
       {"Tax rate: 15.0% (previously 0.0%)"}},
      {"devices swapped", [](RepairUnsavedInputs& e) { e.items.swapItemsAt(0, 1); }, {"Modified Repair Items details"}},
      {"a device removed",
       [](RepairUnsavedInputs& e) { e.items.removeLast(); },
       {"Repair items count: 1 (previously 2)"}},
      {"a part's price",
       [](RepairUnsavedInputs& e) { e.usedItems[0].unitPrice = 11; },
       {"Modified Parts & Materials details"}},
      {"a trailing blank in the notes", [](RepairUnsavedInputs& e) { e.notes += ' '; }, {"Notes modified"}},
      {"an unpaid charge raised", [](RepairUnsavedInputs& e) { e.inspectionCharge = 50; }, {}},
      {"the method",
       [](RepairUnsavedInputs& e) { e.paymentMethod = QStringLiteral("Card"); },
       {"Payment method: Card"}},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, so the changes do not add up.
    RepairUnsavedInputs e = edit;
    c.change(e);
    EXPECT_TRUE(RepairUnsavedChangesHelper::hasUnsavedChanges(e)) << c.what;
    EXPECT_EQ(RepairUnsavedChangesHelper::getUnsavedChangesSummary(e), c.lines) << c.what;
  }
  // The billing currency of an edited job is not compared.
  RepairUnsavedInputs currency = edit;
  currency.foreignCurrency = QStringLiteral("EUR");
  // The opposite of a new job, where the same field counts as a change.
  EXPECT_FALSE(RepairUnsavedChangesHelper::hasUnsavedChanges(currency));
}

// Covers what a part row shows and which typed texts it accepts; a text that does not count gives
// no value instead of a zero.
TEST(PartRowEditingTest, TextsShownAndTextsThatCount) {
  // A whole price is shown without decimals and a broken one with two, whereas a restored price
  // has two in either case.
  EXPECT_EQ(PartRowEditing::priceText(1500), "1500");
  EXPECT_EQ(PartRowEditing::priceText(1499.5), "1499.50");
  EXPECT_EQ(PartRowEditing::restoredPriceText(12), "12.00");
  // Zero is refused as a quantity but allowed as a price, so a part may be free yet not absent. A
  // fraction such as "2.5" is a price and no quantity, and surrounding blanks are ignored.
  const struct {
    const char* text;
    std::optional<int> qty;
    std::optional<double> price;
  } rows[] = {{"0", std::nullopt, 0.0},
              {"-3", std::nullopt, std::nullopt},
              {"2.5", std::nullopt, 2.5},
              {"", std::nullopt, std::nullopt},
              {" 4 ", 4, 4.0},
              {"12.5", std::nullopt, 12.5},
              {"-5", std::nullopt, std::nullopt},
              {"abc", std::nullopt, std::nullopt}};
  for (const auto& r : rows) {
    EXPECT_EQ(PartRowEditing::readQuantity(r.text), r.qty) << r.text;
    EXPECT_EQ(PartRowEditing::readPrice(r.text), r.price) << r.text;
  }
}

// Covers the dialog's rules from the typed texts to the result that withDialogResult takes over.
TEST(RepairItemDialogRulesTest, TextsPartsCostScanPresetsAndTheResult) {
  using namespace RepairItemDialogRules;
  // Blank pieces between commas are dropped and the others are trimmed.
  EXPECT_EQ(splitAccessories("Charger, , USB cable"), (QStringList{"Charger", "USB cable"}));
  EXPECT_TRUE(splitAccessories("   ").isEmpty());
  EXPECT_EQ(textsOf(std::nullopt).cost, "0.00");

  // Adding twice is one row of two; quantity down cuts the serials; the cost text.
  ProductModel screen;
  screen.id = QStringLiteral("s1");
  screen.price = 150;
  screen.sku = QStringLiteral("scr-01");
  ProductModel glue;
  glue.id = QStringLiteral("g1");
  glue.price = 99.5;
  glue.barcode = QStringLiteral("479000");
  QList<RepairUsedItemModel> parts = withPartAdded(withPartAdded({}, screen), screen);
  // The second adding finds the row by its product and raises the quantity, so no second row
  // appears.
  ASSERT_EQ(parts.size(), 1);
  EXPECT_EQ(parts[0].quantity, 2);
  parts = withPartAdded(parts, glue);
  // 2 × 150 + 99.50 = 399.50.
  EXPECT_EQ(costText(estimatedCost(parts)), "399.50");
  parts = withSerials(parts, 0, {"A", "B"});
  parts = withQuantity(parts, 0, 1);
  // A quantity of 1 leaves room for one serial number, and the first one entered is kept.
  EXPECT_EQ(parts[0].serialNumbers, QStringList{"A"});
  // Removing index 0 twice empties the list, as the second row moves up after the first removal.
  EXPECT_EQ(costText(estimatedCost(withoutPart(withoutPart(parts, 0), 0))), "0.00");

  // The scan: SKU in another case, barcode with blanks; nothing for a stranger.
  EXPECT_EQ(scanMatch({glue, screen}, " SCR-01")->id, "s1");
  EXPECT_EQ(scanMatch({glue, screen}, "479000 ")->id, "g1");
  // An unknown code gives no match, not the nearest product.
  EXPECT_EQ(scanMatch({glue, screen}, "zzz"), std::nullopt);

  // The result: trimmed, capitals, a new id for a legacy device and on every part.
  RepairItemModel legacy = rulesDevice(QStringLiteral("legacy-1"), 1);
  // A device without a status has to leave the dialog as "received".
  legacy.status = QString();
  legacy.deviceType = QStringLiteral("Laptop");
  DeviceTexts texts = textsOf(legacy);
  texts.serial = QStringLiteral("ab12 ");
  texts.accessories = QStringLiteral("Charger, , USB cable");
  texts.cost = QStringLiteral("1,200");
  const RepairItemDialogResult r = result(legacy, texts, {rulesPart("p", 1, 1, std::nullopt)});
  EXPECT_TRUE(ObjectIdHelper::isValid(r.item.id));
  EXPECT_EQ(r.item.serialNumber, "AB12");
  EXPECT_EQ(r.item.accessories, (QStringList{"Charger", "USB cable"}));
  // The comma makes "1,200" unreadable, and an unreadable cost counts as 0.
  EXPECT_DOUBLE_EQ(r.item.cost, 0);
  EXPECT_EQ(r.item.status, "received");
  EXPECT_EQ(r.item.deviceType, "Laptop");  // a field the dialog does not show is kept
  // The part came without a link and takes the device's new id, so the two stay together when the
  // lists are merged.
  EXPECT_EQ(r.usedParts[0].repairItemId, r.item.id);

  // Presets: line mode adds and removes; a comma list; single choice; clear.
  QString issue = choosePreset(QString(), "A", true, true);
  // The first flag allows several choices and the second puts each on a line of its own instead of
  // joining them with commas.
  issue = choosePreset(issue, "B", true, true);
  EXPECT_EQ(issue, "A\nB");
  // Choosing a preset that is already there removes it, and the case is ignored: "a" takes out
  // "A".
  EXPECT_EQ(choosePreset(issue, "a", true, true), "B");
  EXPECT_EQ(choosePreset("Charger", "USB cable", true, false), "Charger, USB cable");
  EXPECT_EQ(choosePreset("scratched", "Scratched", true, false), "");
  // A text that already has line breaks keeps them as its separator, even in comma mode.
  EXPECT_EQ(choosePreset("Dent\nScuff", "Crack", true, false), "Dent\nScuff\nCrack");
  EXPECT_EQ(choosePreset("whatever", "Apple", false, false), "Apple");
  // Clearing also removes text that was typed by hand.
  EXPECT_EQ(choosePreset("hand typed", kClearAll, true, false), "");
  EXPECT_TRUE(presetSelected("Scratched", "scratched, dent", true));
  EXPECT_TRUE(presetSelected("Apple", " apple ", false));
  // With a single choice the whole text has to match, apart from case and outer blanks; with
  // several, one entry of the list is enough.
  EXPECT_FALSE(presetSelected("Apple", "apple pie", false));
}

// Checks one device at a time: its state gives the step, and the state, step and permissions
// together give the chips offered.
TEST(RepairJourneyTest, TheStepTheLinesAndTheChipsOfEachCase) {
  using namespace RepairJourney;
  // All four permissions are granted here, so the chips of the table depend on the device alone.
  const Operations all{true, true, true, true};
  const struct {
    const char* what;
    QString status;
    std::optional<QString> itemStatus;
    std::optional<QString> intake, current, vendor;
    bool rwr;
    int step;
    QString serviceLine;
    QStringList chipLabels;
  } cases[] = {
      {"repaired, no item status",
       "repaired",
       QString(),
       {},
       {},
       {},
       false,
       2,
       "Intake Branch",
       {"Handover to Customer", "Re-route / Transfer"}},
      {"diagnosing at its branch",
       "received",
       "diagnosing",
       "Main",
       "Main",
       {},
       false,
       0,
       "Main",
       {"Transfer to Workshop", "Outsource", "Start Diagnostics"}},
      {"received, names differing in case",
       "received",
       {},
       "Main",
       "MAIN",
       {},
       false,
       0,
       "MAIN",
       {"Transfer to Workshop", "Outsource", "Start Diagnostics"}},
      {"received at another place",
       "received",
       {},
       "Main",
       "Workshop A",
       {},
       false,
       1,
       "Workshop A",
       {"Mark Repaired", "Dispatch back to Branch", "Non-Repairable (RWR)"}},
      {"non-repairable under repair", "under_repair", {}, "Main", "Main", {}, true, 3, "Main", {}},
      {"in transit",
       "received",
       "in_transit",
       "Main",
       "Main",
       {},
       false,
       1,
       "In Transit",
       {"Confirm Workshop Receipt"}},
      {"outsourced", "received", {}, "Main", "Main", "FixIt", false, 1, "Outsourced: FixIt", {"Return from Vendor"}},
  };
  for (const auto& c : cases) {
    RepairItemModel d;
    d.status = c.status;
    d.itemStatus = c.itemStatus;
    d.intakeLocationName = c.intake;
    d.currentLocationName = c.current;
    d.activeOutsourceVendorName = c.vendor;
    d.isNonRepairable = c.rwr;
    // A received device is at step 0 in its intake place and at step 1 anywhere else. Place names
    // are compared without case, so "MAIN" is still "Main". Transit or a partner gives step 1 even
    // at the intake place, and a non-repairable device goes to step 3 while its status is still
    // "under_repair".
    const int step = calculateStepIndex(d);
    EXPECT_EQ(step, c.step) << c.what;
    const QList<Step> s = steps(d, std::nullopt);
    // The service line names the partner or the transit if there is one, otherwise the current
    // place, and "Intake Branch" when no place is known.
    EXPECT_EQ(s[1].location, c.serviceLine) << c.what;
    QStringList labels;
    // The chips get the step just worked out, so a wrong step would show in the labels too.
    for (const Chip& chip : chips(d, step, all)) labels << chip.label;
    EXPECT_EQ(labels, c.chipLabels) << c.what;
  }
  RepairItemModel rwr;
  rwr.isNonRepairable = true;
  // The last step changes its title and place for a device that goes back without repair.
  EXPECT_EQ(steps(rwr, std::nullopt)[3].title, "RWR");
  EXPECT_EQ(steps(rwr, std::nullopt)[3].location, "Returned");
  EXPECT_EQ(steps(rwr, std::nullopt)[0].location, "Intake Branch");
  EXPECT_EQ(finalLine(rwr).text, "Returned Without Repair (RWR)");
  RepairItemModel transit;
  transit.itemStatus = QStringLiteral("in_transit");
  EXPECT_EQ(steps(transit, std::nullopt)[1].icon, LineIcon::aeroplane);
  // value(0) gives a default chip when the list is empty, so a failure shows as a wrong status and
  // does not end the run. Confirming the receipt moves the device to "under_repair".
  EXPECT_EQ(chips(transit, 1, all).value(0).status, "under_repair");
  // Without permissions even the one chip of a device in transit disappears.
  EXPECT_TRUE(chips(transit, 1, Operations{}).isEmpty());
}

TEST(RepairDeviceStatusTest, LabelsAndTheMenu) {
  // Labels are the wire values in capitals with blanks for underscores.
  EXPECT_EQ(RepairDeviceStatus::label("in_transit"), "IN TRANSIT");
  EXPECT_EQ(RepairDeviceStatus::label("waiting_parts"), "WAITING PARTS");
  // Being labelled does not put a status in the menu: "in_transit" and "waiting_parts" have labels
  // above but cannot be chosen here.
  EXPECT_EQ(RepairDeviceStatus::menuValues(), (QStringList{"received", "diagnosing", "under_repair", "repaired",
                                                           "ready_for_delivery", "delivered", "cancelled"}));
  // An empty item status counts as none, so the repair status is shown.
  EXPECT_EQ(RepairDeviceStatus::shown("received", QString("")), "received");
}

}  // namespace
