// The goods received note records: how notes, lines, payments and the approval
// records read the back end's JSON and write it back.

#include "features/grn/data/models/grn_fields.h"

#include "features/products/data/models/product_serial_model.h"

#include "core/services/time_sync_service.h"
#include "core/utils/record_fields_check.h"

#include <gtest/gtest.h>

namespace {

// The text is taken as valid JSON, because the parse result is dereferenced without a check. A
// top-level value that is not an object becomes an empty object. Going through QJsonObject also
// drops the order of the keys, so the order in the literals below has no effect on reading.
QJsonObject parse(const char* text) { return OrderedJson::parse(text)->toQJson().toObject(); }
GrnModel note(const char* text) { return GrnModel::fromJson(parse(text)); }

// The note is read leniently about ids: one of another kind is no id, never a failure.
TEST(GrnFieldTableTest, RoundTripAndIdsOfAnyKind) {
  // The sample line's figures agree with each other: 100 less 10 percent is 90, and 2 units at 90
  // make the total of 180. Each entry in the second list carries one field of the wrong kind, such
  // as text for an amount, a fraction for whole days or an object for the list of items.
  expectFieldTable<GrnModel>(
      R"({"_id":"G1","grnNumber":"GRN-0001","vendorId":"v1","status":"RECEIVED",)"
      R"("items":[{"productId":"p1","quantityReceived":2,"costPrice":90,"originalCostPrice":100,"discount":10,)"
      R"("discountType":"percentage","totalCost":180}],)"
      R"("totalAmount":1000,"paidAmount":400,"balanceAmount":600,"paymentStatus":"PARTIALLY_PAID",)"
      R"("paymentDate":"2026-03-01T19:30:00.000Z","dueDate":"2026-03-31T18:30:00.000Z","creditDays":30,)"
      R"("notes":"Two cartons","supplierInvoiceNumber":"INV-7","supplierInvoiceDate":"2026-02-28T18:30:00.000Z",)"
      R"("grnDate":"2026-03-01T04:30:00.000Z","isPaid":true,"paymentMethod":"CHEQUE","cashSource":"TILL",)"
      R"("bankAccountId":"bank-1","chequeNumber":"CHQ-9","chequeDate":"2026-03-05T18:30:00.000Z",)"
      R"("chequeStatus":"PENDING","locationId":"L1","billDiscount":50})",
      {R"({"grnNumber":5})", R"({"totalAmount":"100"})", R"({"creditDays":1.5})", R"({"isPaid":"yes"})",
       R"({"items":{}})", R"({"items":[5]})", R"({"status":7})"});
  // A numeric id is turned into its text, and "id" serves when "_id" is absent.
  EXPECT_EQ(GrnModel::fromJson(parse(R"({"id":12})")).id, "12");
  // An "_id" of an unusable kind still takes precedence: the array gives an empty id, and "G2" is
  // not used.
  EXPECT_EQ(GrnModel::fromJson(parse(R"({"_id":[],"id":"G2"})")).id, "");
  // A null "_id" counts as absent, so here the read does go on to "id".
  EXPECT_EQ(GrnModel::fromJson(parse(R"({"_id":null,"id":"G2"})")).id, "G2");
  // The leniency covers ids only. An approval workflow that is not an object fails the read of the
  // whole note.
  EXPECT_THROW((void)note(R"({"approvalWorkflow":"x"})"), JsonReadError);
}

TEST(GrnFieldTableTest, LinesOptionsAndPaymentsRoundTrip) {
  // Quantities may be fractional, as for weighed goods: 2.5 at 90 makes the total of 225, where 90
  // is the original 100 less 10 percent. Among the bad inputs, a serial entry that is a bare
  // number is listed as a failure, while an object whose "serials" has the wrong kind is tolerated
  // in a later test.
  expectFieldTable<GrnItemModel>(
      R"({"productId":"p1","quantityReceived":2.5,"costPrice":90,"originalCostPrice":100,"discount":10,)"
      R"("discountType":"percentage","measurementUnit":"kg","isWeighted":true,"pluCode":"123",)"
      R"("serialNumbers":[{"serials":["S1","S2"]}],"batchNumber":"B1","sellingPrice":150,)"
      R"("sellingOptions":[{"code":"WARRANTY_1Y","label":"1 year","price":170,"cashDiscount":5,)"
      R"("cashDiscountType":"percentage","cardDiscount":2,"cardDiscountType":"fixed","isWarrantyIncluded":true,)"
      R"("warrantyDurationDays":365,"warrantyTerms":"Carry in"}],)"
      R"("cashDiscount":5,"cashDiscountType":"percentage","cardDiscount":2,"cardDiscountType":"fixed",)"
      R"("expiryDate":"2027-01-01T00:00:00.000Z","applyPriceToExistingBatches":true,"totalCost":225})",
      {R"({"quantityReceived":"2"})", R"({"serialNumbers":"S1"})", R"({"serialNumbers":[1]})", R"({"discountType":5})",
       R"({"sellingOptions":"x"})"});
  expectFieldTable<VendorPaymentModel>(
      R"({"_id":"pay1","paymentNumber":"VP-0001","amount":2500.5,"paymentMethod":"CHEQUE",)"
      R"("paymentDate":"2026-03-02T04:30:00.000Z","grnId":"grn27","chequeNumber":"C-1",)"
      R"("chequeDate":"2026-03-09T18:30:00.000Z","transactionReference":"TX-9","notes":"Part",)"
      R"("cashSource":"TILL","bankAccountId":"bank-1"})",
      {R"({"amount":"10"})", R"({"notes":3})"});
  // References may come as a bare id or as a populated object. From the object the payment takes
  // the note's id and the creator's full name. The absent payment method and cash source take
  // their defaults, CASH and SAFE.
  const VendorPaymentModel populated = VendorPaymentModel::fromJson(
      parse(R"({"grnId":{"_id":"grn27","grnNumber":"GRN-0027"},"createdBy":{"_id":"u1","fullName":"Saman Kumara"}})"));
  EXPECT_EQ(populated.grnId, "grn27");
  EXPECT_EQ(populated.createdByName, "Saman Kumara");
  EXPECT_EQ(populated.paymentMethod, "CASH");
  EXPECT_EQ(populated.cashSource, "SAFE");
  // A bare creator id carries no name, so the name stays empty and the id is not shown in its
  // place.
  EXPECT_EQ(VendorPaymentModel::fromJson(parse(R"({"createdBy":"u1"})")).createdByName, "");
}

TEST(GrnModelTest, DefaultsAndDerivedPaymentsByCase) {
  struct Case {
    const char* json;
    const char* status;
    bool isPaid;
    double paid;
    double balance;
    const char* paymentStatus;
  };
  // The rows show which field wins. With only a total of 1000, nothing is paid and the balance is
  // 1000; adding isPaid makes it 1000 paid and 0 left. A sent payment status of PAID overrides
  // isPaid false but leaves the amounts at 0 and 500. An empty status is derived as if absent, so
  // a zero balance on a total of 500 gives PAID. Unfamiliar spellings are kept as sent.
  const Case cases[] = {
      {R"({"_id":"g","totalAmount":1000})", "DRAFT", false, 0, 1000, "UNPAID"},
      {R"({"_id":"g","totalAmount":1000,"isPaid":true})", "DRAFT", true, 1000, 0, "PAID"},
      {R"({"totalAmount":1000,"paidAmount":400,"balanceAmount":600})", "DRAFT", false, 400, 600, "PARTIALLY_PAID"},
      // A note of nothing is not paid by derivation.
      {R"({"totalAmount":0,"balanceAmount":0})", "DRAFT", false, 0, 0, "UNPAID"},
      {R"({"totalAmount":500,"paymentStatus":"PAID","isPaid":false})", "DRAFT", true, 0, 500, "PAID"},
      {R"({"totalAmount":500,"paymentStatus":"","balanceAmount":0})", "DRAFT", true, 0, 0, "PAID"},
      {R"({"status":"received","paymentStatus":"unpaid"})", "received", false, 0, 0, "unpaid"},
  };
  for (const Case& c : cases) {
    // Names the row's JSON in a failure message, since all rows share the same assertions.
    SCOPED_TRACE(c.json);
    const GrnModel g = note(c.json);
    EXPECT_EQ(g.status.wire(), c.status);
    EXPECT_EQ(g.isPaid, c.isPaid);
    EXPECT_EQ(g.paidAmount, c.paid);
    EXPECT_EQ(g.balanceAmount, c.balance);
    EXPECT_EQ(g.paymentStatus.wire(), c.paymentStatus);
  }
  const GrnModel bare = note(R"({"_id":"g","totalAmount":1000})");
  EXPECT_EQ(bare.cashSource, "SAFE");
  EXPECT_TRUE(bare.items.isEmpty());
  // These fields have no default: absent from the JSON, they stay without a value, unlike the cash
  // source above.
  EXPECT_FALSE(bare.grnDate || bare.dueDate || bare.paymentDate || bare.approvalWorkflow || bare.bankAccountId);
  EXPECT_TRUE(bare.isDraft());
  EXPECT_FALSE(note(R"({"status":"draft"})").isDraft());  // the spelling is exact
}

TEST(GrnModelTest, PopulatedSupplierAndLocationKeepTheirAsymmetry) {
  // The supplier object holds both keys and "_id" wins over "id". The location has only "id",
  // which is accepted and turned from the number 7 into text.
  const GrnModel populated =
      note(R"({"vendorId":{"_id":"vend-demo-1","id":"x","name":"Demo Supplies","phone":"011 234 5678"},)"
           R"("locationId":{"id":7,"name":"North Warehouse","type":"WAREHOUSE"}})");
  EXPECT_EQ(populated.vendorId, "vend-demo-1");
  EXPECT_EQ(populated.vendorName, "Demo Supplies");
  EXPECT_EQ(populated.vendorPhone, "011 234 5678");
  EXPECT_EQ(populated.locationId, "7");
  EXPECT_EQ(populated.locationName, "North Warehouse");
  EXPECT_EQ(populated.locationType, "WAREHOUSE");
  const GrnModel bare = note(R"({"vendorId":"vend-demo-1","locationId":"L1"})");
  EXPECT_EQ(bare.vendorId, "vend-demo-1");
  EXPECT_EQ(bare.vendorName, "");
  EXPECT_EQ(bare.locationName, "");
  // Here is the asymmetry: a supplier object with only "id" yields no supplier id, though the same
  // shape works for a location.
  EXPECT_EQ(note(R"({"vendorId":{"id":"v9","name":"Only id"}})").vendorId, "");
  // The ids are written back as ids, the display texts not at all.
  const QJsonObject written = populated.toJson().toQJson().toObject();
  EXPECT_EQ(written.value("vendorId"), "vend-demo-1");
  EXPECT_EQ(written.value("locationId"), "7");
  EXPECT_FALSE(written.contains("vendorName") || written.contains("drawerPayoutAmount"));
}

TEST(GrnModelTest, ToleranceOverdueAndTheTimesWritten) {
  // A fixed present moment is passed to the overdue check, so the results do not depend on the day
  // the test runs.
  const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
  const QString yesterday = now.addDays(-1).toString(Qt::ISODate);
  // Builds a note that fell due one day before now. The argument is a run of JSON members without
  // the outer braces.
  const auto at = [&yesterday](const char* fields) {
    return GrnModel::fromJson(parse((QStringLiteral("{\"dueDate\":\"") + yesterday + "\"," + fields + "}").toUtf8()));
  };
  // A remainder of 0.0005 counts as settled, while 0.002 below is still owed, so the tolerance
  // lies between the two. A settled note is not overdue even past its due date.
  const GrnModel settled = at(R"("totalAmount":100,"paidAmount":99.9995,"balanceAmount":0.0005)");
  EXPECT_TRUE(settled.isFullyPaid());
  EXPECT_FALSE(settled.isOverdue(now));
  const GrnModel owing = at(R"("totalAmount":100,"paidAmount":99.998,"balanceAmount":0.002)");
  EXPECT_TRUE(owing.isOverdue(now));
  EXPECT_TRUE(owing.isPartiallyPaid());
  EXPECT_FALSE(owing.isFullyPaid());
  // Two days before now is 8 March, and the note falls due on 9 March, so the 5 still owed is not
  // yet overdue.
  EXPECT_FALSE(at(R"("balanceAmount":5)").isOverdue(now.addDays(-2)));
  // Marked part paid with nothing left: both hold (the badge asks fully paid first).
  const GrnModel marked = note(R"({"paymentStatus":"PARTIALLY_PAID","totalAmount":10,"balanceAmount":0})");
  EXPECT_TRUE(marked.isPartiallyPaid() && marked.isFullyPaid());

  // Times are written in UTC with milliseconds: 01:00 on 2 March at +05:30 becomes 19:30 on 1
  // March. A date that cannot be read leaves the field empty instead of failing the note.
  const GrnModel dated = note(R"({"grnDate":"2026-03-02T01:00:00+05:30","dueDate":"not a date"})");
  EXPECT_EQ(dated.toJson().toQJson().toObject().value("grnDate"), "2026-03-01T19:30:00.000Z");
  EXPECT_FALSE(dated.dueDate);
}

TEST(GrnItemModelTest, ProductSourcesDiscountsAndTheShortestLine) {
  // When the product is populated, its own name, tracking method and unit win over the copies on
  // the line, which differ here on purpose.
  const GrnItemModel fromProduct = GrnItemModel::fromJson(
      parse(R"({"productId":{"_id":"p1","name":"Basmati Rice 5kg","trackingMethod":"QUANTITY",)"
            R"("measurementUnit":"kg","isWeighted":true,"pluCode":"101"},"productName":"Line name",)"
            R"("trackingMethod":"SERIALIZED","measurementUnit":"pcs"})"));
  EXPECT_EQ(fromProduct.productId, "p1");
  EXPECT_EQ(fromProduct.productName, "Basmati Rice 5kg");
  EXPECT_EQ(fromProduct.trackingMethod, "QUANTITY");
  EXPECT_EQ(fromProduct.measurementUnit, "kg");
  EXPECT_TRUE(fromProduct.isWeighted);
  EXPECT_EQ(fromProduct.pluCode, "101");
  // With a bare product id the line's own fields are used. A flag of the wrong kind reads as
  // false, and a percentage type falls back to "fixed" when the discount is zero. A serial entry
  // whose "serials" is not a list is kept but empty, and a numeric serial becomes text. The new
  // price flag is also read under its second key.
  const GrnItemModel fromLine = GrnItemModel::fromJson(
      parse(R"({"productId":"p1","productName":"Line name","trackingMethod":"SERIALIZED","measurementUnit":"pcs",)"
            R"("isWeighted":"yes","cashDiscountType":"percentage","cashDiscount":0,"serialNumbers":[{"serials":"S1"},)"
            R"({"serials":[12,"S2"]}],"applyNewPriceToExistingBatches":true})"));
  EXPECT_EQ(fromLine.productName, "Line name");
  EXPECT_EQ(fromLine.trackingMethod, "SERIALIZED");
  EXPECT_EQ(fromLine.measurementUnit, "pcs");
  EXPECT_FALSE(fromLine.isWeighted);
  EXPECT_EQ(fromLine.cashDiscountType, "fixed");
  // Stops the test if the count is wrong, because the next lines index into the list.
  ASSERT_EQ(fromLine.serialNumbers.size(), 2);
  EXPECT_TRUE(fromLine.serialNumbers[0].serials.isEmpty());
  EXPECT_EQ(fromLine.serialNumbers[1].serials, QStringList({"12", "S2"}));
  EXPECT_TRUE(fromLine.applyPriceToExistingBatches);
  // Unlike a note's own id, a numeric product id is not turned into text: it reads as empty, and
  // the line keeps its name.
  const GrnItemModel noProduct = GrnItemModel::fromJson(parse(R"({"productId":5,"productName":"Loose"})"));
  EXPECT_EQ(noProduct.productId, "");
  EXPECT_EQ(noProduct.productName, "Loose");

  // 10 units at 50: a 10 % discount is 50, a fixed 600 stops at the gross 500,
  // a negative one is none; the gross takes the original cost only above 0.
  struct Discount {
    double discount;
    const char* type;
    std::optional<double> original;
    double gross;
    double amount;
  };
  // In the last row the original cost of 60 replaces the cost of 50, so the gross is 600 and 10
  // percent of it is 60.
  for (const Discount& d : {Discount{10, "percentage", std::nullopt, 500, 50}, Discount{600, "fixed", 0.0, 500, 500},
                            Discount{-5, "fixed", std::nullopt, 500, 0}, Discount{10, "percentage", 60.0, 600, 60}}) {
    GrnItemModel line;
    line.quantityReceived = 10;
    line.costPrice = 50;
    line.originalCostPrice = d.original;
    line.discount = d.discount;
    line.discountType = QString::fromLatin1(d.type);
    EXPECT_EQ(line.grossTotal(), d.gross) << d.discount;
    EXPECT_EQ(line.discountAmount(), d.amount) << d.discount;
  }

  GrnItemModel plain;
  plain.productId = QStringLiteral("p1");
  plain.quantityReceived = 3;
  plain.costPrice = 40;
  plain.totalCost = 120;
  // Comparing the text pins the order of the keys as well as which ones are left out: the unset
  // optional fields do not appear. The original cost was never set, yet it is written with the
  // cost price of 40.
  EXPECT_EQ(plain.toJson().toJson(),
            R"({"productId":"p1","quantityReceived":3,"costPrice":40,"originalCostPrice":40,"discount":0,)"
            R"("discountType":"fixed","totalCost":120})");
  GrnItemModel::Changes c;
  c.quantityReceived = 4;
  c.originalCostPrice = std::nullopt;
  // Fields not named in the changes carry over from the source line, as the code 101 does while
  // the quantity becomes 4.
  const GrnItemModel changed = fromProduct.copyWith(c);
  EXPECT_EQ(changed.quantityReceived, 4);
  EXPECT_EQ(changed.pluCode, "101");
}

TEST(GrnApprovalRecordsTest, UsersNamesAndDefaults) {
  // The submitter's name comes from the populated object, while the approver is a bare id and so
  // has no name. A numeric rejection note is turned into text.
  const GrnApprovalWorkflowModel flow = GrnApprovalWorkflowModel::fromJson(
      parse(R"({"submittedBy":{"_id":"u1","name":"Saman","email":"s@x"},"submittedAt":"2026-03-01T19:30:00Z",)"
            R"("approvedBy":"u2","rejectionNote":404})"));
  EXPECT_EQ(flow.submittedByName, "Saman");
  // 19:30 UTC on 1 March is 01:00 on 2 March in Sri Lanka, five and a half hours ahead, so both
  // the day and the hour change.
  EXPECT_EQ(flow.submittedAt, QDateTime(QDate(2026, 3, 2), QTime(1, 0), Qt::LocalTime));
  EXPECT_FALSE(flow.approvedByName);
  EXPECT_EQ(flow.rejectionNote, "404");
  EXPECT_EQ(GrnApprovalWorkflowModel::fromJson({}), GrnApprovalWorkflowModel{});

  // A log entry without a time takes the current one. The clock is read before and after the
  // parse, from the same service, and the result must fall between the two readings.
  const QDateTime before = TimeSyncService::instance().nowSriLanka();
  const GrnApprovalLogModel bare = GrnApprovalLogModel::fromJson(parse(R"({"id":3,"toStatus":"APPROVED"})"));
  EXPECT_EQ(bare.id, "3");
  EXPECT_EQ(bare.actorName, "User");
  EXPECT_EQ(bare.actorRole, "employee");
  EXPECT_GE(bare.performedAt, before);
  EXPECT_LE(bare.performedAt, TimeSyncService::instance().nowSriLanka());
  // An actor without a name is shown by email, and the generic "User" is left for entries with no
  // actor at all.
  const GrnApprovalLogModel full = GrnApprovalLogModel::fromJson(
      parse(R"({"actor":{"email":"demo@kavori.app","role":"business_owner"},"performedAt":"2026-03-01T19:30:00Z"})"));
  EXPECT_EQ(full.actorName, "demo@kavori.app");
  EXPECT_EQ(full.actorRole, "business_owner");
  EXPECT_EQ(full.performedAt.time(), QTime(1, 0));
}

// A serial record still reads when its populated note does not: no note, its id kept.
TEST(GrnFieldTableTest, ASerialsPopulatedNoteThatFailsLeavesTheIdOnly) {
  // The total sent as text makes the nested note unreadable. That failure stays inside the serial
  // record, which still takes the id from the same object.
  const ProductSerialModel serial = ProductSerialModel::fromJson(
      parse(R"({"_id":"s1","serialNumbers":["IMEI1"],"grnId":{"_id":"grn1","totalAmount":"100"}})"));
  EXPECT_EQ(serial.grnId, "grn1");
  EXPECT_FALSE(serial.grn);
  const ProductSerialModel good =
      ProductSerialModel::fromJson(parse(R"({"grnId":{"_id":"grn1","grnNumber":"GRN-0001"}})"));
  // The note is optional, so its presence must be established before the next line dereferences
  // it.
  ASSERT_TRUE(good.grn);
  EXPECT_EQ(good.grn->grnNumber, "GRN-0001");
}

}  // namespace
