// The repair job record and its sub-records: defaults, the keys that hold a
// bare id or a populated record, the devices taking the job's locations, the
// map the repair note's worker reads back, copyWith, and the audit and custody
// entries.

#include "features/repairs/data/models/repair_model.h"

#include "features/repairs/data/models/item_transfer_log_model.h"
#include "features/repairs/data/models/repair_history_model.h"

#include "core/utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Text that does not parse, or whose top level is not an object, comes out as an empty object, so
// a slip in a literal shows as default values and not as a parse failure.
QJsonObject repairModelParse(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

TEST(RepairModel, AnEmptyObjectTakesTheDefaults) {
  const RepairModel j = RepairModel::fromJson({});
  EXPECT_EQ(j.id, QString());
  EXPECT_EQ(j.repairNumber, QString());
  // An optional holding an empty string would test as true, so this line tells an absent customer
  // id from an empty one.
  EXPECT_FALSE(j.customer || j.customerId);
  EXPECT_TRUE(j.items.isEmpty() && j.usedItems.isEmpty());
  EXPECT_EQ(j.status, "received");
  EXPECT_EQ(j.paymentStatus, "unpaid");
  EXPECT_EQ(j.outsourceStatus, "NONE");
  EXPECT_EQ(j.outsourcePaymentStatus, "unpaid");
  // These two flags default to true while the other flags below default to false, so a reader that
  // took false for a missing key would fail here.
  EXPECT_TRUE(j.isInspectionChargePaid);
  EXPECT_TRUE(j.isActive);
  EXPECT_FALSE(j.inspectionChargeRefunded || j.isOutsourced);
  EXPECT_FALSE(j.exchangeRate || j.foreignGrandTotal);
  // The four amounts are summed, so a single non-zero default among them is enough to fail the
  // line.
  EXPECT_EQ(j.grandTotal + j.subtotal + j.balanceAmount + j.outsourceCost, 0.0);
}

// Keys that may hold a bare id, a populated record or something else.
TEST(RepairModel, BareOrPopulatedReferences) {
  struct Case {
    const char* json;
    std::optional<QString> customerId;
    std::optional<QString> customerName;
  };
  // A record fills both the id and the customer, and a bare string fills the id alone. A number or
  // an array leaves both absent without throwing, unlike the wrong kinds listed in
  // ValuesOfTheWrongKindFailTheRead.
  const Case customers[] = {
      {R"({"customerId": {"_id": "c1", "customerName": "Ann"}})", QStringLiteral("c1"), QStringLiteral("Ann")},
      {R"({"customerId": "c2"})", QStringLiteral("c2"), std::nullopt},
      {R"({"customerId": 5})", std::nullopt, std::nullopt},
      {R"({"customerId": [1]})", std::nullopt, std::nullopt},
  };
  for (const Case& c : customers) {
    const RepairModel j = RepairModel::fromJson(repairModelParse(c.json));
    EXPECT_EQ(j.customerId, c.customerId) << c.json;
    // The customer is turned into an optional name first, so a job without one compares equal to
    // nullopt and is never dereferenced.
    EXPECT_EQ(j.customer ? std::optional<QString>(j.customer->customerName) : std::nullopt, c.customerName) << c.json;
  }

  // The rows pin the order of choice inside a record: fullName before name, and name before _id. A
  // bare string is taken as it stands, and a bare number gives nothing.
  const std::pair<const char*, std::optional<QString>> creators[] = {
      {R"({"createdBy": {"_id": "u1"}})", QStringLiteral("u1")},
      {R"({"createdBy": {"name": "Sam", "_id": "u1"}})", QStringLiteral("Sam")},
      {R"({"createdBy": {"fullName": "Sam Silva", "name": "Sam"}})", QStringLiteral("Sam Silva")},
      {R"({"createdBy": "u9"})", QStringLiteral("u9")},
      {R"({"createdBy": 7})", std::nullopt},
  };
  for (const auto& [json, by] : creators)
    EXPECT_EQ(RepairModel::fromJson(repairModelParse(json)).createdBy, by) << json;

  // A record's id may come under "_id" or "id", and a number there becomes text: 77 is read as
  // "77". The numeric invoice number 1002 becomes text in the same way.
  const RepairModel partner = RepairModel::fromJson(repairModelParse(
      R"({"outsourcedTo": {"_id": "v1", "name": "TechFix Labs"}, "businessId": {"id": "b1"},
          "warrantyEntitlementId": {"_id": 77}, "invoiceNumber": 1002})"));
  EXPECT_EQ(partner.outsourcedTo, QStringLiteral("v1"));
  EXPECT_EQ(partner.outsourceVendor->name, "TechFix Labs");
  EXPECT_EQ(partner.businessId, QStringLiteral("b1"));
  EXPECT_EQ(partner.warrantyEntitlementId, QStringLiteral("77"));
  EXPECT_EQ(partner.invoiceNumber, QStringLiteral("1002"));
  // A bare number is not accepted as a partner, although a number inside a record, like the 77
  // above, is accepted as an id.
  EXPECT_FALSE(RepairModel::fromJson(repairModelParse(R"({"outsourcedTo": 3})")).outsourcedTo);
}

// A location is an object (id and name) or a bare id; devices sent without
// locations take the job's, the current one falling back to the intake one.
TEST(RepairModel, LocationsAndTheDevicesThatTakeThem) {
  // Locations do take numeric ids, inside an object (5) and bare (9). The first device sends no
  // location and the second sends only its current one, which separates the inherited values from
  // a device's own.
  const RepairModel j = RepairModel::fromJson(repairModelParse(R"({
    "intakeLocationId": {"id": 5, "name": "Main"}, "workshopLocationId": 9,
    "items": [{"itemName": "Phone"},
              {"itemName": "Laptop", "currentLocationId": {"_id": "w1", "name": "Kandy Workshop"}}]})"));
  EXPECT_EQ(j.intakeLocationId, QStringLiteral("5"));
  EXPECT_EQ(j.intakeLocationName, QStringLiteral("Main"));
  EXPECT_EQ(j.workshopLocationId, QStringLiteral("9"));
  EXPECT_FALSE(j.workshopLocationName);
  // The job's own current location stays empty even though its intake location is known; the
  // fallback to "5" is applied to the devices only.
  EXPECT_FALSE(j.currentLocationId);
  ASSERT_EQ(j.items.size(), 2);
  EXPECT_EQ(j.items[0].intakeLocationId, QStringLiteral("5"));
  EXPECT_EQ(j.items[0].currentLocationId, QStringLiteral("5"));
  EXPECT_EQ(j.items[0].currentLocationName, QStringLiteral("Main"));
  // A location sent with the device wins over the job's, so the second device reads "w1" and not
  // "5".
  EXPECT_EQ(j.items[1].currentLocationId, QStringLiteral("w1"));
  EXPECT_EQ(j.items[1].currentLocationName, QStringLiteral("Kandy Workshop"));
  // Names are never written: read back, the devices keep the job's ids only.
  const RepairModel back = RepairModel::fromJson(j.toJson().toQJson().toObject());
  EXPECT_FALSE(back.intakeLocationName);
  EXPECT_EQ(back.items[0].currentLocationId, QStringLiteral("5"));
  EXPECT_FALSE(back.items[0].currentLocationName);
}

TEST(RepairModel, DevicesPartsAndAccessoriesReadTheirValues) {
  const RepairModel j = RepairModel::fromJson(repairModelParse(R"({
    "items": [{"_id": "d1", "itemName": "Phone", "cost": 500, "isNonRepairable": "true", "status": "repaired",
               "accessories": ["Case", 5],
               "includedAccessories": ["Charger", {"type": "Cable", "name": "USB", "notes": "", "conditionNotes": "Frayed"}]},
              {"itemName": "Tab"}],
    "usedItems": [{"productId": 12, "quantity": 2.7}, {"productId": "p2"}]})"));
  const RepairItemModel& d = j.items[0];
  EXPECT_EQ(d.repairFee, 500.0);  // none sent: the cost
  // The text "true" is not taken for the flag and does not throw either, whereas text under
  // isInspectionChargePaid does fail the read.
  EXPECT_FALSE(d.isNonRepairable);
  // The device was sent only "status", and itemStatus takes its value from there. With neither key
  // sent, as in the second device, both read "received".
  EXPECT_EQ(d.itemStatus, QStringLiteral("repaired"));
  EXPECT_EQ(d.deviceType, "General Device");
  // A number among the accessories is kept as text, not dropped.
  EXPECT_EQ(d.accessories, (QStringList{"Case", "5"}));
  ASSERT_EQ(d.includedAccessories.size(), 2);
  // An accessory sent as a bare string becomes a record with that name, the default condition and
  // empty texts for the rest.
  EXPECT_EQ(d.includedAccessories[0].name, "Charger");
  EXPECT_EQ(d.includedAccessories[0].condition, "Used - Good");
  EXPECT_TRUE(d.includedAccessories[0].serialNumber.isEmpty() && d.includedAccessories[0].notes.isEmpty());
  // When an accessory has both a "type" and a "name", the type becomes its name: "Cable", not
  // "USB".
  EXPECT_EQ(d.includedAccessories[1].name, "Cable");
  EXPECT_EQ(d.includedAccessories[1].notes, "");  // a present "notes" wins
  // The "Frayed" sent under conditionNotes shows up in neither value: notes keeps its empty text,
  // and conditionNotes() gives the same words as the default condition.
  EXPECT_EQ(d.includedAccessories[1].conditionNotes(), "Used - Good");
  EXPECT_EQ(j.items[1].status, "received");
  EXPECT_EQ(j.items[1].itemStatus, QStringLiteral("received"));
  EXPECT_EQ(j.items[1].repairFee + j.items[1].cost, 0.0);
  // Unlike a location id, a bare numeric product id is not turned into text: 12 reads as an empty
  // id.
  EXPECT_EQ(j.usedItems[0].productId, QString());
  // The fraction is cut off, not rounded, so 2.7 becomes 2. A part sent without a quantity counts
  // as 1.
  EXPECT_EQ(j.usedItems[0].quantity, 2);
  EXPECT_EQ(j.usedItems[1].quantity, 1);
  EXPECT_EQ(j.usedItems[1].discountType, "percentage");
}

TEST(RepairModel, PopulatedRecordsSurviveTheWorkersMap) {
  const RepairModel j = RepairModel::fromJson(repairModelParse(R"({
    "_id": "r1", "repairNumber": "REP-9", "status": "in_progress",
    "customerId": {"_id": "c1", "customerName": "Nimal", "phone": "077", "address": "Kandy"},
    "createdAt": "2025-03-05T08:30:00.000Z", "expectedReturnDate": "not a date",
    "items": [{"_id": "d1", "itemName": "Phone", "cost": 1500}],
    "usedItems": [{"productId": {"_id": "p1", "name": "Battery", "price": 1500}, "quantity": 2, "unitPrice": 1500,
                   "serialNumbers": ["B1", "B2"], "repairItemId": "d1"},
                  {"productId": "p2"}],
    "grandTotal": 3000, "taxRate": 15, "exchangeRate": 2, "status": "completed"})"));
  const OrderedJson map = j.toJson();
  // The job's map carries the part's record; the part's own body form its id.
  EXPECT_TRUE(map.value("usedItems").at(0).value("productId").isObject());
  EXPECT_EQ(j.usedItems[0].toJson().value("productId").toString(), "p1");
  const RepairModel back = RepairModel::fromJson(map.toQJson().toObject());
  // The same checks run on the first read and on the job read back from the map, so a value that
  // toJson loses or alters fails on the second pass.
  for (const RepairModel& r : {j, back}) {
    ASSERT_TRUE(r.customer);
    EXPECT_EQ(r.customerId, QStringLiteral("c1"));
    EXPECT_EQ(r.customer->customerName, QStringLiteral("Nimal"));
    EXPECT_EQ(r.customer->phone, QStringLiteral("077"));
    EXPECT_EQ(r.customer->address, QStringLiteral("Kandy"));
    ASSERT_TRUE(r.createdAt);
    // Both sides are compared in UTC, so the result does not depend on the machine's time zone.
    EXPECT_EQ(r.createdAt->toUTC(), QDateTime(QDate(2025, 3, 5), QTime(8, 30), Qt::UTC));
    // A date text that cannot be read leaves this field absent, while a value that is not text,
    // such as "createdAt": 5, fails the whole read.
    EXPECT_FALSE(r.expectedReturnDate);
    // The literal names "status" twice, and the later value, "completed", is the one that is read.
    EXPECT_EQ(r.status, QStringLiteral("completed"));
    // The status compares with its text and also gives an enum through value(), and both have to
    // survive the map.
    EXPECT_EQ(r.status.value(), RepairJobStatus::completed);
    ASSERT_EQ(r.usedItems.size(), 2);
    ASSERT_TRUE(r.usedItems[0].product);
    EXPECT_EQ(r.usedItems[0].product->name, QStringLiteral("Battery"));
    EXPECT_EQ(r.usedItems[0].serialNumbers, (QStringList{QStringLiteral("B1"), QStringLiteral("B2")}));
    EXPECT_FALSE(r.usedItems[1].product);
    EXPECT_EQ(r.exchangeRate, 2.0);
  }
  // Writing the job a second time must give the same text as the first, which also covers fields
  // that no check above names.
  EXPECT_EQ(back.toJson().toJson(), map.toJson());
}

TEST(RepairModel, CopyWithReplacesOnlyWhatIsGiven) {
  RepairModel j = RepairModel::fromJson(repairModelParse(
      R"({"_id": "r1", "grandTotal": 100, "subtotal": 90, "items": [{"itemName": "Phone", "cost": 10, "repairFee": 7}],
          "usedItems": [{"productId": "p1", "repairItemId": "d1"}]})"));
  // An empty set of changes must leave the written form of the job exactly as it was.
  EXPECT_EQ(j.copyWith({}).toJson().toJson(), j.toJson().toJson());
  RepairModel::Changes total;
  total.grandTotal = 50;
  const RepairModel changed = j.copyWith(total);
  EXPECT_EQ(changed.grandTotal, 50.0);
  // The subtotal stays at 90 although the grand total drops to 50: copyWith does not recalculate
  // related amounts.
  EXPECT_EQ(changed.subtotal, 90.0);
  RepairItemModel::Changes cost;
  cost.cost = 20;
  // Filling the fee from the cost belongs to reading a record. Raising the cost to 20 in a copy
  // leaves the fee at 7.
  EXPECT_EQ(j.items[0].copyWith(cost).repairFee, 7.0);
  RepairUsedItemModel::Changes jobLevel;
  // An empty string counts as a given value and replaces "d1"; a field left unset would have kept
  // it.
  jobLevel.repairItemId = QString();
  EXPECT_EQ(j.usedItems[0].copyWith(jobLevel).repairItemId, QString());
}

// Each text spoils one value, some on the job itself and some inside a device, a part or the
// creator, so an error in a nested record must reach the caller and not be swallowed by the job's
// reader.
TEST(RepairModel, ValuesOfTheWrongKindFailTheRead) {
  for (const char* text :
       {R"({"grandTotal": "100"})", R"({"items": {}})", R"({"usedItems": [1]})", R"({"status": 3})",
        R"({"isInspectionChargePaid": "no"})", R"({"createdAt": 5})", R"({"createdBy": {"name": 3}})",
        R"({"items": [{"itemName": 4}]})", R"({"usedItems": [{"quantity": "2"}]})"}) {
    EXPECT_THROW((void)RepairModel::fromJson(repairModelParse(text)), JsonReadError) << text;
  }
}

TEST(RepairHistoryModel, TheStaffNameTheDefaultsAndABadDate) {
  // A bare user id is not shown as a name. A fullName that is present but empty still hides "Ann",
  // so the result is "Staff"; only a missing fullName lets name through.
  const std::pair<const char*, const char*> users[] = {
      {R"({"userId": "u1"})", "Staff"},
      {R"({"userId": {"fullName": "", "name": "Ann"}})", "Staff"},
      {R"({"userId": {"name": "Ravi"}})", "Ravi"},
      {R"({})", "Staff"},
  };
  for (const auto& [json, name] : users) {
    const RepairHistoryModel h = RepairHistoryModel::fromJson(repairModelParse(json));
    EXPECT_EQ(h.userName, name) << json;
    EXPECT_EQ(h.action, "UPDATED");
    EXPECT_TRUE(h.createdAt.isValid());
  }
  // A history entry does not take its id from "id", whereas the transfer log below does.
  EXPECT_EQ(RepairHistoryModel::fromJson(repairModelParse(R"({"id": "h1"})")).id, QString());
  // A missing createdAt still gives a valid time, as the loop above checks, but one that is sent
  // and cannot be read throws.
  EXPECT_THROW((void)RepairHistoryModel::fromJson(repairModelParse(R"({"createdAt": "soon"})")), JsonReadError);
}

TEST(ItemTransferLogModel, CourierLocationsAndDates) {
  const ItemTransferLogModel t = ItemTransferLogModel::fromJson(repairModelParse(R"({
    "id": "t1", "fromLocationId": "b1", "toLocationId": {"_id": "w1", "name": "Kandy Workshop"},
    "courierDetails": {"provider": "", "trackingNumber": "TR-9"}, "dispatchedBy": {"email": "a@b.c"},
    "accompanyingAccessories": ["Charger"], "dispatchedAt": "2025-03-14T04:30:00Z"})"));
  EXPECT_EQ(t.id, "t1");
  EXPECT_FALSE(t.fromLocationName);
  EXPECT_EQ(t.toLocationName, QStringLiteral("Kandy Workshop"));
  // An empty provider reads as no courier name at all, while the tracking number beside it is
  // still given.
  EXPECT_FALSE(t.courierName());
  EXPECT_EQ(t.trackingNumber(), QStringLiteral("TR-9"));
  // With only an email in the record, the email serves as the dispatcher's name.
  EXPECT_EQ(t.dispatchedByName, QStringLiteral("a@b.c"));
  EXPECT_EQ(t.transferStatus, "dispatched");
  EXPECT_FALSE(t.receivedAt);
  ASSERT_EQ(t.accompanyingAccessories.size(), 1);
  EXPECT_EQ(t.accompanyingAccessories[0].condition, "Used - Good");
  EXPECT_EQ(t.dispatchedAt.toUTC(), QDateTime(QDate(2025, 3, 14), QTime(4, 30), Qt::UTC));
  // Without courierDetails both accessors return nothing, so callers need not check for the
  // details first.
  EXPECT_FALSE(ItemTransferLogModel::fromJson({}).courierName() || ItemTransferLogModel::fromJson({}).trackingNumber());
  EXPECT_THROW((void)ItemTransferLogModel::fromJson(repairModelParse(R"({"receivedAt": "later"})")), JsonReadError);
}

}  // namespace
