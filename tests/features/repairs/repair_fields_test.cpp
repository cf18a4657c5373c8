/*
 * Checks that the repair records survive a trip from JSON to model and back. Sample texts for an
 * accessory, a device and a part are each run through the shared field-table check, and then
 * nested into one whole repair. Because the samples are reused, a key added to an inner table must
 * be added to its constant, which also changes the repair's text.
 */
#include "features/repairs/data/models/repair_fields.h"

#include "core/utils/record_fields_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Has to stand before the device sample, which is built from it: constants of one file are
// initialised from top to bottom.
const std::string kAccessory =
    R"({"type":"Charger","name":"Charger","serialNumber":"CH-1","condition":"New","notes":"boxed","_id":"A1"})";
// Carries a plain list of names and a list of accessory records side by side, so both kinds of
// list are covered.
const std::string kDevice =
    R"({"itemName":"Phone","deviceType":"Smartphone","serialNumber":"IMEI1","issueDescription":"Screen",)"
    R"("condition":"Cracked","status":"repaired","itemStatus":"ready_for_delivery","cost":4500,"repairFee":4000,)"
    R"("isNonRepairable":true,"nonRepairableReason":"-","diagnosticNotes":"LCD","resolutionNotes":"Replaced",)"
    R"("accessories":["Case"],"includedAccessories":[)" +
    kAccessory +
    R"(],"activeOutsourceId":"o1","activeOutsourceVendorName":"TechFix",)"
    R"("_id":"D1","intakeLocationId":"b1","currentLocationId":"w1","assignedTechnicianId":"u7"})";
const std::string kPart =
    R"({"productId":"P1","quantity":2,"unitPrice":1500,"discount":5,"discountType":"fixed","serialNumbers":["S1"],)"
    R"("repairItemId":"D1","_id":"U1"})";

// Every key each table writes, in its order, read strictly and leniently and
// written again unchanged; a value of the wrong kind under a key fails only the
// strict read.
TEST(RepairFieldTablesTest, RoundTripInKeyOrderStrictAndLenient) {
  // Passes no wrong-kind samples; the calls below add them, each spoiling one key.
  expectFieldTable<RepairItemAccessoryModel>(kAccessory);
  expectFieldTable<RepairItemModel>(kDevice, {R"({"cost":"4500"})", R"({"itemName":5})", R"({"repairFee":"1"})"});
  expectFieldTable<RepairUsedItemModel>(
      kPart, {R"({"quantity":"2"})", R"({"serialNumbers":"S1"})", R"({"discountType":1})", R"({"unitPrice":"1"})"});
  // The amounts agree with one another: 8% of 6000 is 480, less the discount of 100 gives 6380,
  // plus the charge of 500 gives 6880. The spoiled samples include an object in place of a list
  // and a list holding a number in place of a record.
  expectFieldTable<RepairModel>(
      R"({"_id":"R1","repairNumber":"REP-1","customerId":"C1","createdAt":"2025-01-02T03:04:05.000Z",)"
      R"("expectedReturnDate":"2025-01-09T00:00:00.000Z","items":[)" +
          kDevice + R"(],"usedItems":[)" + kPart +
          R"(],"subtotal":6000,"taxRate":8,"tax":480,"discount":100,"grandTotal":6380,"paidAmount":1000,)"
          R"("inspectionCharge":500,"inspectionChargeRefunded":true,"isInspectionChargePaid":false,)"
          R"("advancePayment":1000,"grossBillable":6880,"totalRefunded":0.5,"balanceAmount":5380,)"
          R"("status":"completed","paymentStatus":"partial","paymentMethod":"CASH","notes":"urgent",)"
          R"("internalNotes":"fragile","createdBy":"u1","isActive":false,"isOutsourced":true,"outsourcedTo":"v1",)"
          R"("outsourceCost":200,"outsourceStatus":"SENT","outsourceTrackingNumber":"TR1",)"
          R"("sentToOutsourceDate":"2025-01-03T00:00:00.000Z","receivedFromOutsourceDate":"2025-01-04T00:00:00.000Z",)"
          R"("outsourcePaymentStatus":"paid","outsourcePaidDate":"2025-01-05T00:00:00.000Z","invoiceId":"I1",)"
          R"("invoiceNumber":"INV-1","warrantyEntitlementId":"W1","originalSaleType":"invoice","originalSaleId":"S1",)"
          R"("foreignCurrency":"USD","exchangeRate":300,"foreignGrandTotal":21.27,"intakeLocationId":"b1",)"
          R"("currentLocationId":"w1","workshopLocationId":"w1","handoverLocationId":"b2"})",
      {R"({"createdAt":5})", R"({"items":{}})", R"({"usedItems":[1]})", R"({"exchangeRate":"300"})", R"({"notes":1})",
       R"({"paymentStatus":2})", R"({"isActive":"no"})"});
}

}  // namespace
