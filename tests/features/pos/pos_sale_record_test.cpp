/*
 * Pins the exact results of turning sale lines and whole sales into display text, reading them
 * from JSON and writing lines back out. The line tests build a PosSaleItem by hand or through
 * fromJson, then check its texts and its written bytes. The sale tests feed back-end JSON to
 * PosSaleModel::fromJson and device queue entries to fromUnsyncedQueue. Missing keys, unreadable
 * values and wrong types are tested apart, because some fall back to a default while others must
 * throw. The tests share no state, so they can run in any order.
 */
#include "features/pos/data/models/pos_sale_item.h"
#include "features/pos/data/models/pos_sale_model.h"

#include "core/utils/json_reader.h"
#include "support/wire_status_check.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// A positive day count forces the included flag on, so `included` matters only for rows with zero
// days, such as the "Standard" and "Gold care" ones.
PosSaleItem posSaleRecordLine(int days, const QString& title = QStringLiteral("Phone X"),
                              std::optional<QString> label = std::nullopt, bool included = false) {
  PosSaleItem item;
  item.title = title;
  item.warrantyDurationDays = days;
  item.saleOptionLabel = std::move(label);
  item.isWarrantyIncluded = included || days > 0;
  return item;
}

TEST(PosSaleItem, WarrantyTextsAndQuantityTexts) {
  struct Case {
    PosSaleItem item;
    QString period, display;
  };
  // Whole multiples of 365 read as years (730 gives 2 Years), other counts stay in days, and 1
  // keeps the plural "Days". A no-warranty marker is cut from the title whatever its case or
  // spacing, even when no warranty replaces it, and a title that already ends in the period does
  // not get it twice. A label of its own, trimmed, wins over the days, so "Extended 2Y" beats 365.
  // "Standard" and "With Warranty (1 year)" are passed over for the generic or day-based text.
  const Case cases[] = {
      {posSaleRecordLine(365, QStringLiteral("Phone X (No Warranty)")), "1 Year Warranty", "Phone X (1 Year Warranty)"},
      {posSaleRecordLine(365, QStringLiteral("Phone X  (without   WARRANTY) case")), "1 Year Warranty",
       "Phone X case (1 Year Warranty)"},
      {posSaleRecordLine(365, QStringLiteral("Phone X 1 Year Warranty")), "1 Year Warranty", "Phone X 1 Year Warranty"},
      {posSaleRecordLine(730), "2 Years Warranty", "Phone X (2 Years Warranty)"},
      {posSaleRecordLine(400), "400 Days Warranty", "Phone X (400 Days Warranty)"},
      {posSaleRecordLine(1), "1 Days Warranty", "Phone X (1 Days Warranty)"},
      {posSaleRecordLine(0, QStringLiteral("Phone X"), QStringLiteral("Standard"), true), "Warranty Included",
       "Phone X (Warranty Included)"},
      {posSaleRecordLine(0, QStringLiteral("Phone X"), QStringLiteral(" Gold care "), true), "Gold care",
       "Phone X (Gold care)"},
      {posSaleRecordLine(365, QStringLiteral("Phone X"), QStringLiteral("Extended 2Y")), "Extended 2Y",
       "Phone X (Extended 2Y)"},
      {posSaleRecordLine(365, QStringLiteral("Phone X"), QStringLiteral("With Warranty (1 year)")), "1 Year Warranty",
       "Phone X (1 Year Warranty)"},
      {posSaleRecordLine(0, QStringLiteral("Cable (No Warranty)")), "", "Cable"},
  };
  for (const Case& c : cases) {
    // The title is streamed out because a failure inside the loop would otherwise not tell which
    // row broke.
    EXPECT_EQ(c.item.warrantyPeriodText(), c.period) << c.item.title.toStdString();
    EXPECT_EQ(c.item.displayNameWithWarranty(), c.display) << c.item.title.toStdString();
  }

  struct Quantity {
    double quantity;
    bool weighed;
    std::optional<QString> unit;
    QString formatted, withUnit;
  };
  // Each row spells out Quantity because a range-for over a braced list has to deduce one element
  // type. Fractions show three decimals and whole numbers none. A weighed line reads in kg even
  // when its unit says "g", and a unit that is set but blank adds no trailing space.
  for (const Quantity& q :
       {Quantity{0.75, true, std::nullopt, "0.750", "0.750 kg"}, Quantity{2.0, false, std::nullopt, "2", "2"},
        Quantity{0.5, false, QString(), "0.500", "0.500"}, Quantity{3, false, QStringLiteral("pcs"), "3", "3 pcs"},
        Quantity{1.25, true, QStringLiteral("g"), "1.250", "1.250 kg"}}) {
    PosSaleItem item;
    item.quantity = q.quantity;
    item.isWeighted = q.weighed;
    item.measurementUnit = q.unit;
    EXPECT_EQ(item.formattedQuantity(), q.formatted);
    EXPECT_EQ(item.quantityWithUnit(), q.withUnit);
  }
}

TEST(PosSaleItem, ReadsTheBackEndLineAndWritesItBack) {
  // Mixes the shapes a reader has to accept: a product given as an object, a flag sent as text, a
  // fractional day count and a number among the serial numbers.
  const QJsonObject json{
      {"productId", QJsonObject{{"_id", "p1"}, {"name", "Phone"}}},
      {"title", "Phone X"},
      {"unitPrice", 1000},
      {"total", 1900.5},
      {"isWeighted", "true"},
      {"saleOption", QJsonObject{{"code", "W1"}, {"label", "1Y"}, {"isWarrantyIncluded", true}}},
      {"warrantySnapshot", QJsonObject{{"durationDays", 365.9}, {"expiresAt", "2027-01-01T00:00:00Z"}}},
      {"serviceChargePercent", 10},
      {"serialNumbers", QJsonArray{"IMEI-1", 77}}};
  const PosSaleItem item = PosSaleItem::fromJson(json);
  EXPECT_EQ(item.productId, "p1");
  EXPECT_EQ(item.quantity, 1);  // missing: one unit
  // The text "true" is not a JSON boolean and reads as false here without an error, unlike a
  // sale's "isSynced", where text must throw.
  EXPECT_FALSE(item.isWeighted);
  EXPECT_EQ(item.saleOptionCode, "W1");
  EXPECT_EQ(item.saleOptionLabel, "1Y");
  // The days come from "warrantySnapshot" with the fraction dropped: 365.9 gives 365, not 366.
  EXPECT_EQ(item.warrantyDurationDays, 365);
  EXPECT_TRUE(item.isWarrantyIncluded);
  // Stops the test before the dereference below. Converting to UTC before taking the date keeps
  // the result the same in every time zone.
  ASSERT_TRUE(item.warrantyExpiresAt.has_value());
  EXPECT_EQ(item.warrantyExpiresAt->toUTC().date(), QDate(2027, 1, 1));
  EXPECT_EQ(item.serviceChargePercent, 10);
  EXPECT_EQ(item.serialNumbers, (QStringList{"IMEI-1", "77"}));

  // The cart's two keys read as 0 and empty when missing.
  const PosSaleItem bare = PosSaleItem::fromJson(QJsonObject{{"title", "Tea"}});
  EXPECT_EQ(bare.serviceChargePercent, 0);
  EXPECT_TRUE(bare.serialNumbers.isEmpty());
  EXPECT_FALSE(bare.isWarrantyIncluded);
  // Compares whole text, so key order counts too. The absent product id, unit and PLU code are
  // written as null, while warranty, option, service charge and serial number keys are left out
  // altogether.
  EXPECT_EQ(bare.toJson().toJson(),
            R"({"productId":null,"title":"Tea","quantity":1,"unitPrice":0,"lineDiscount":0,"total":0,)"
            R"("isWeighted":false,"measurementUnit":null,"pluCode":null})");

  // Back through toJson: the option code sits beside "saleOption", and is read
  // back from there.
  const QByteArray written = item.toJson().toJson();
  // The product object collapses to its id, so the name "Phone" does not survive writing.
  EXPECT_TRUE(written.startsWith(R"({"productId":"p1","title":"Phone X","quantity":1,"unitPrice":1000,)"));
  EXPECT_TRUE(written.contains(R"("saleOptionCode":"W1","warrantyDurationDays":365,)"
                               R"("saleOption":{"label":"1Y","isWarrantyIncluded":true})"));
  // Parses the written bytes instead of reusing the JSON value, which proves that the text itself
  // can be read back.
  const PosSaleItem again = PosSaleItem::fromJson(QJsonDocument::fromJson(written).object());
  EXPECT_EQ(again.saleOptionCode, "W1");
  EXPECT_EQ(again.serialNumbers, item.serialNumbers);

  // A key that is present with the wrong type must throw and not take the default of a missing
  // key; the text "2" is not accepted as a quantity.
  for (const QJsonObject& bad :
       {QJsonObject{{"title", 5}}, QJsonObject{{"quantity", "2"}}, QJsonObject{{"warrantyDurationDays", "30"}}}) {
    EXPECT_THROW((void)PosSaleItem::fromJson(bad), JsonReadError);
  }
}

TEST(PosSaleModel, ReadsBackEndSalesWithTheirDefaults) {
  const PosSaleModel bare = PosSaleModel::fromJson(QJsonObject{{"_id", "s1"}});
  EXPECT_EQ(bare.id, "s1");
  EXPECT_EQ(bare.customerName, "Walk-in Customer");
  EXPECT_EQ(bare.paymentMethod, "cash");
  EXPECT_EQ(bare.paymentStatus.wire(), "paid");
  // With no sync keys at all, a sale read through fromJson counts as already synced.
  EXPECT_TRUE(bare.isSynced);
  EXPECT_EQ(bare.syncStatus.wire(), "SYNCED");
  // The default date comes from the clock, hence the five-second tolerance. The next check is
  // exact, so two separate clock readings for the two dates could fail it by a millisecond.
  EXPECT_LE(std::abs(bare.issueDate.secsTo(QDateTime::currentDateTime())), 5);
  EXPECT_EQ(bare.issueDate, bare.createdAt);

  const PosSaleModel sale =
      PosSaleModel::fromJson(QJsonObject{{"id", "s2"},
                                         {"saleNumber", "POS-0007"},
                                         {"isSynced", false},
                                         {"createdBy", QJsonObject{{"_id", "u1"}, {"fullName", "Nimal"}}},
                                         {"editedBy", "u2"},
                                         {"editedByName", "Kamal"},
                                         {"editedAt", "not a time"},
                                         {"issueDate", "2026-12-01T04:30:00Z"},
                                         {"locationId", QJsonObject{{"_id", "L1"}, {"name", "Main"}}},
                                         {"note", QJsonObject{{"a", 1}}},
                                         {"isVoided", true},
                                         {"items", QJsonArray{QJsonObject{{"title", "Tea"}, {"quantity", 2}}}}});
  // No "syncStatus" was sent, so the status follows from "isSynced" being false.
  EXPECT_EQ(sale.syncStatus.wire(), "PENDING");
  EXPECT_FALSE(sale.isSynced);
  EXPECT_EQ(sale.createdById, "u1");
  EXPECT_EQ(sale.createdByName, "Nimal");
  EXPECT_EQ(sale.editedById, "u2");
  EXPECT_EQ(sale.editedByName, "Kamal");
  // An unreadable edit time is dropped, whereas an unreadable "createdAt" makes the whole read
  // throw, as the bad inputs further down show.
  EXPECT_FALSE(sale.editedAt.has_value());
  EXPECT_EQ(sale.issueDate.toUTC(), QDateTime(QDate(2026, 12, 1), QTime(4, 30), Qt::UTC));
  EXPECT_EQ(sale.locationId, "L1");
  EXPECT_EQ(sale.locationName, "Main");
  // A note that arrives as an object is kept as its compact JSON text.
  EXPECT_EQ(sale.note, R"({"a":1})");
  EXPECT_TRUE(sale.isVoided);
  ASSERT_EQ(sale.items.size(), 1);
  EXPECT_EQ(sale.items[0].quantity, 2);

  const PosSaleModel byText = PosSaleModel::fromJson(QJsonObject{{"createdBy", "u3"}, {"cashierName", "Till 1"}});
  // When "createdBy" is a plain id it carries no name, so the name is taken from "cashierName".
  EXPECT_EQ(byText.createdById, "u3");
  EXPECT_EQ(byText.createdByName, "Till 1");

  // Covers wrong types for single fields, an object in place of the item list, a list element that
  // is not an object, and an unreadable creation time. The exception type is left open.
  for (const QJsonObject& bad : {QJsonObject{{"_id", 7}}, QJsonObject{{"grandTotal", "100"}},
                                 QJsonObject{{"isSynced", "no"}}, QJsonObject{{"items", QJsonObject{}}},
                                 QJsonObject{{"items", QJsonArray{1}}}, QJsonObject{{"createdAt", "yesterday"}}}) {
    EXPECT_ANY_THROW((void)PosSaleModel::fromJson(bad)) << QJsonDocument(bad).toJson().toStdString();
  }
}

TEST(PosSaleModel, BuildsQueuedSalesFromTheirEntries) {
  // An unreadable payload: the entry's own number, a walk-in cash sale, pending.
  const PosSaleModel broken = PosSaleModel::fromUnsyncedQueue(
      QJsonObject{{"localId", "L1"}, {"saleNumber", "POS-0042"}, {"invoiceJson", "{not json"}});
  EXPECT_EQ(broken.id, "L1");
  EXPECT_EQ(broken.localId, "L1");
  EXPECT_EQ(broken.saleNumber, "POS-0042");
  EXPECT_EQ(broken.customerName, "Walk-in Customer");
  EXPECT_TRUE(broken.items.isEmpty());
  EXPECT_EQ(broken.grandTotal, 0);
  EXPECT_EQ(broken.paymentMethod, "cash");
  EXPECT_EQ(broken.paymentStatus.wire(), "paid");
  EXPECT_EQ(broken.syncStatus.wire(), "PENDING");
  EXPECT_FALSE(broken.isSynced);
  // "[1]" is valid JSON but not an object, so it is handled like an unreadable payload. With no
  // sale number on the entry either, the number falls back to "POS-1".
  EXPECT_EQ(PosSaleModel::fromUnsyncedQueue(QJsonObject{{"invoiceJson", "[1]"}}).saleNumber, "POS-1");

  const QJsonObject payload{{"saleNumber", "POS-0050"},
                            {"customerName", "Sunil"},
                            {"subtotal", 100},
                            {"discountAmount", 15},
                            {"paymentMethod", "card"},
                            {"cashierName", "Till 1"},
                            {"locationId", "B1"},
                            {"issueDate", "2026-12-01T04:30:00Z"},
                            {"items", QJsonArray{QJsonObject{{"title", "Tea"}}}}};
  const QString text = QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
  const PosSaleModel queued = PosSaleModel::fromUnsyncedQueue(
      QJsonObject{{"localId", "L2"}, {"invoiceJson", text}, {"createdAt", "2026-12-01T10:00:00.000"}});
  EXPECT_EQ(queued.saleNumber, "POS-0050");
  // The payload has no grand total, so it is worked out as subtotal less discount: 100 - 15 = 85.
  EXPECT_EQ(queued.grandTotal, 85);
  EXPECT_EQ(queued.customerName, "Sunil");
  EXPECT_EQ(queued.paymentMethod, "card");
  EXPECT_EQ(queued.createdByName, "Till 1");
  EXPECT_EQ(queued.locationId, "B1");
  // The entry's own creation time wins over the payload's "issueDate" of 04:30 UTC.
  EXPECT_EQ(queued.issueDate, QDateTime(QDate(2026, 12, 1), QTime(10, 0)));  // device local time
  EXPECT_EQ(queued.createdAt, queued.issueDate);
  EXPECT_EQ(queued.items.size(), 1);
  // The payload given as an object, and an entry's own sync keys.
  const PosSaleModel asObject = PosSaleModel::fromUnsyncedQueue(
      QJsonObject{{"invoiceJson", payload}, {"syncStatus", "CONFLICT"}, {"syncConflictReason", "stock"}});
  // This entry has no "createdAt", so the payload's issue date is used.
  EXPECT_EQ(asObject.issueDate.toUTC(), QDateTime(QDate(2026, 12, 1), QTime(4, 30), Qt::UTC));
  EXPECT_EQ(asObject.syncStatus.wire(), "CONFLICT");
  EXPECT_EQ(asObject.syncConflictReason, "stock");

  // Payload text that cannot be parsed falls back to defaults, but a payload that is an object
  // with a mistyped field throws, as does a bad creation time on the entry.
  for (const QJsonObject& bad : {QJsonObject{{"createdAt", 5}}, QJsonObject{{"createdAt", "soon"}},
                                 QJsonObject{{"invoiceJson", QJsonObject{{"subtotal", "100"}}}}}) {
    EXPECT_ANY_THROW((void)PosSaleModel::fromUnsyncedQueue(bad));
  }
}

}  // namespace

TEST(PosSaleModel, PaymentAndSyncSpellingsRoundTripAndUnknownOnesStayAsSent) {
  // Matching is case-sensitive: "PAID" counts as unknown although "paid" is known.
  expectWireSpellings<SalePaymentStatus>({{SalePaymentStatus::paid, "paid"}, {SalePaymentStatus::unpaid, "unpaid"}},
                                         {"PAID", "partially_paid"});
  expectWireSpellings<SaleSyncStatus>({{SaleSyncStatus::synced, "SYNCED"},
                                       {SaleSyncStatus::pending, "PENDING"},
                                       {SaleSyncStatus::conflict, "CONFLICT"}},
                                      {"synced", "FAILED"});
  const PosSaleModel sale = PosSaleModel::fromJson(QJsonObject{{"paymentStatus", "unpaid"}, {"syncStatus", "REVIEW"}});
  EXPECT_EQ(sale.paymentStatus, SalePaymentStatus::unpaid);
  // An unknown status maps to `other` while wire() still returns the text received, so the
  // original spelling is not lost.
  EXPECT_EQ(sale.syncStatus.value(), SaleSyncStatus::other);
  EXPECT_EQ(sale.syncStatus.wire(), "REVIEW");
}
