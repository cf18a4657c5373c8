/*
 * Checks how transfers and their lines are read from JSON and written back, and what the models
 * derive from the values. A shared line sample feeds the round trip both alone and nested in a
 * transfer, where the written text must match in key order. Further tests read replies of mixed
 * shapes, with nested objects, plain ids and missing keys, and pin the fallback for each. The last
 * test covers the status, discrepancy, serial and total calculations, mostly through small tables
 * of cases.
 */
#include "features/stock_transfers/data/models/stock_transfer_fields.h"

#include "core/theme/status_look.h"
#include "core/utils/record_fields_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The text must be valid JSON, as the parse result is dereferenced without a check. If the top
// level is not an object, toObject() gives an empty one.
QJsonObject parse(const char* text) { return OrderedJson::parse(text)->toQJson().toObject(); }

// The keys stand in the order the model writes them, because the round trip compares text. The
// quantities mix a whole number with a fraction, 5 and 4.5, so both forms are covered.
const std::string kLine =
    R"({"productId":"P1","quantityDispatched":5,"quantityReceived":4.5,"serialsDispatched":["A","B"],)"
    R"("serialsReceived":["A"],"serialsLost":["B"],"lossReason":"Lost / Missing unit","costPriceSnapshot":120.5,)"
    R"("notes":"boxed"})";

// The line writes its nine keys in order (no name, codes or tracking method);
// the transfer's table writes the keys it reads back the same way.
TEST(StockTransferFieldTablesTest, RoundTripInKeyOrderStrictAndLenient) {
  // Besides the full sample, each short text gives one key a value of the wrong kind, such as a
  // quantity as text or a list as a single string.
  expectFieldTable<StockTransferItemModel>(
      kLine, {R"({"quantityReceived":"4"})", R"({"serialsLost":"B"})", R"({"lossReason":3})"});
  // The line sample is spliced in as the single item, so nested lines go through the same round
  // trip. businessId and updatedAt appear among the wrong kinds although the full sample does not
  // have them.
  expectFieldTable<StockTransferModel>(
      R"({"_id":"T1","transferNumber":"TRF-1","fromLocationId":"L1","fromLocationName":"Galle",)"
      R"("fromLocationType":"WAREHOUSE","toLocationId":"L2","toLocationName":"Kandy","toLocationType":"CENTRAL_STORE",)"
      R"("status":"PARTIALLY_RECEIVED","items":[)" +
          kLine +
          R"(],"dispatchedAt":"2025-01-02T05:00:00.000Z","receivedAt":"2025-01-03T06:00:00.000Z",)"
          R"("notes":"Weekly","cancellationReason":"","createdAt":"2025-01-02T03:04:05.000Z"})",
      {R"({"fromLocationName":5})", R"({"status":1})", R"({"items":[1]})", R"({"createdAt":5})", R"({"businessId":7})",
       R"({"updatedAt":{}})"});
  // QJsonObject sorts its keys, so the input order is lost on the way in. Matching kLine here
  // shows that the order comes from the model when it writes.
  EXPECT_EQ(StockTransferItemModel::fromJson(parse(kLine.c_str())).toJson().toJson(),
            OrderedJson::parse(QByteArray::fromStdString(kLine))->toJson());
}

// Populated locations and products give their ids, names, types and codes; their
// own flat keys are then not read. People give a trimmed full name, else the
// first and last names joined.
TEST(StockTransferFieldTablesTest, PopulatedSidesProductsAndPeople) {
  // The two sides differ on purpose: the sender is a nested object with a competing flat name, the
  // receiver a bare number with no name or type. The two items make the same contrast for
  // products.
  const StockTransferModel t = StockTransferModel::fromJson(parse(
      R"({"fromLocationId":{"_id":"L1","name":"Galle","type":"WAREHOUSE"},"fromLocationName":"Other",)"
      R"("toLocationId":7,"createdBy":{"fullName":"  Kamal Perera  "},"dispatchedBy":{"fullName":"","firstName":"Bo"},)"
      R"("receivedBy":"64a0","dispatchedAt":"soon",)"
      R"("items":[{"productId":{"id":"P2","title":"Milk","itemCode":"MLK","trackingMethod":"SERIALIZED"},)"
      R"("productName":"Flat","trackingMethod":"","serialsDispatched":[355,"X"]},)"
      R"({"productId":"P3","productName":"Tea","productSku":"T-1","trackingMethod":"QUANTITY"}]})"));
  EXPECT_EQ(t.fromLocationId, "L1");
  EXPECT_EQ(t.fromLocationName, "Galle");
  EXPECT_EQ(t.fromLocationType, "WAREHOUSE");
  // A numeric id is read as its text.
  EXPECT_EQ(t.toLocationId, "7");
  EXPECT_EQ(t.toLocationName, "");
  // With no type given, the receiving side falls back to a retail branch, while its missing name
  // stays empty.
  EXPECT_EQ(t.toLocationType, "RETAIL_BRANCH");
  EXPECT_EQ(t.createdByName, "Kamal Perera");
  // The empty full name is passed over for the first name, and the missing last name leaves no
  // trailing space.
  EXPECT_EQ(t.dispatchedByName, "Bo");
  // A person given as a bare id has no name to show, and the id is not used in its place.
  EXPECT_EQ(t.receivedByName, "");
  // Text that is not a date leaves the field unset and does not fail the read.
  EXPECT_FALSE(t.dispatchedAt);
  // The sample has no status, and a missing one counts as a draft.
  EXPECT_EQ(t.status.wire(), "DRAFT");
  EXPECT_TRUE(t.isDraft());
  ASSERT_EQ(t.items.size(), 2);
  // The product uses other key names, "id", "title" and "itemCode", and these are accepted for the
  // id, name and code.
  EXPECT_EQ(t.items[0].productId, "P2");
  EXPECT_EQ(t.items[0].productName, "Milk");
  EXPECT_EQ(t.items[0].productSku, "MLK");
  EXPECT_EQ(t.items[0].trackingMethod, "SERIALIZED");
  // A serial sent as a number becomes text and keeps its place in the list.
  EXPECT_EQ(t.items[0].serialsDispatched, QStringList({"355", "X"}));
  // This product is a plain id, so the line's own name, code and tracking method are used.
  EXPECT_EQ(t.items[1].productName, "Tea");
  EXPECT_EQ(t.items[1].productSku, "T-1");
  EXPECT_EQ(t.items[1].trackingMethod, "QUANTITY");
}

// The status tests compare the text exactly; the badge reads it in any case.
TEST(StockTransferModelTest, StatusTestsTotalsAndLineTests) {
  // The flags follow the order of the checks in the loop below; a new flag needs a column in each
  // row and a check there.
  struct StatusCase {
    const char* status;
    bool draft, dispatched, dispatchedOnly, inTransit, received, partial, cancelled;
  };
  // isDispatched() covers both DISPATCHED and IN_TRANSIT, with one narrower test for each. A
  // partly received transfer counts as neither dispatched nor received, and the lower-case row
  // matches no test at all.
  const StatusCase statuses[] = {
      {"DRAFT", true, false, false, false, false, false, false},
      {"DISPATCHED", false, true, true, false, false, false, false},
      {"IN_TRANSIT", false, true, false, true, false, false, false},
      {"RECEIVED", false, false, false, false, true, false, false},
      {"PARTIALLY_RECEIVED", false, false, false, false, false, true, false},
      {"CANCELLED", false, false, false, false, false, false, true},
      {"in_transit", false, false, false, false, false, false, false},
  };
  for (const StatusCase& c : statuses) {
    // Adds the status to a failure message, since the checks are shared by all rows.
    SCOPED_TRACE(c.status);
    const StockTransferModel t = StockTransferModel::fromJson(QJsonObject{{"status", c.status}});
    EXPECT_EQ(t.status.wire(), QString::fromLatin1(c.status));
    EXPECT_EQ(t.isDraft(), c.draft);
    EXPECT_EQ(t.isDispatched(), c.dispatched);
    EXPECT_EQ(t.isDispatchedOnly(), c.dispatchedOnly);
    EXPECT_EQ(t.isInTransit(), c.inTransit);
    EXPECT_EQ(t.isReceived(), c.received);
    EXPECT_EQ(t.isPartiallyReceived(), c.partial);
    EXPECT_EQ(t.isCancelled(), c.cancelled);
  }
  EXPECT_EQ(StatusLooks::of(StockTransferModel::fromJson(QJsonObject{{"status", "in_transit"}}).status).label,
            "In Transit");

  struct LineCase {
    double dispatched, received;
    QStringList lost;
    bool discrepancy;
  };
  // Receiving 4 of 5 is a discrepancy, but 6 of 5 is not. A lost serial makes one even when the
  // quantities agree, as with 2 of 2 and S1 lost.
  const LineCase lines[] = {{5, 5, {}, false}, {5, 4, {}, true}, {5, 6, {}, false}, {2, 2, {"S1"}, true}};
  for (const LineCase& c : lines) {
    StockTransferItemModel line;
    line.quantityDispatched = c.dispatched;
    line.quantityReceived = c.received;
    line.serialsLost = c.lost;
    EXPECT_EQ(line.hasDiscrepancy(), c.discrepancy) << c.dispatched << " " << c.received;
  }
  StockTransferItemModel serial;
  // Unlike the status tests, this one ignores case.
  serial.trackingMethod = QStringLiteral("serialized");
  EXPECT_TRUE(serial.isSerialized());
  serial.trackingMethod = QStringLiteral("NONE");
  EXPECT_FALSE(serial.isSerialized());
  // A dispatched serial is enough to make the line serialized, even with the method still set to
  // NONE.
  serial.serialsDispatched = {QStringLiteral("S1")};
  EXPECT_TRUE(serial.isSerialized());

  // A transfer without items adds up to exactly zero.
  StockTransferModel empty;
  EXPECT_EQ(empty.totalDispatchedQuantity(), 0.0);
  EXPECT_EQ(empty.totalReceivedQuantity(), 0.0);
  const StockTransferModel two = StockTransferModel::fromJson(parse(
      R"({"items":[{"quantityDispatched":1.5,"quantityReceived":1},{"quantityDispatched":2,"quantityReceived":0.5}]})"));
  // Sums over the lines: 1.5 + 2 = 3.5 dispatched and 1 + 0.5 = 1.5 received, fractions kept.
  EXPECT_DOUBLE_EQ(two.totalDispatchedQuantity(), 3.5);
  EXPECT_DOUBLE_EQ(two.totalReceivedQuantity(), 1.5);
}

}  // namespace
