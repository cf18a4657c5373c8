/*
 * Checks the JSON field tables of the stock summary, location and stock line models by handing
 * sample records to expectFieldTable, most of them with further samples whose values have the
 * wrong type.
 */
#include "features/locations/data/models/location_fields.h"

#include "core/utils/record_fields_check.h"

#include <gtest/gtest.h>

namespace {

TEST(LocationFieldTablesTest, RoundTripInKeyOrderStrictAndLenient) {
  expectFieldTable<StockSummaryModel>(R"({"totalStockValue":1500.5,"totalUnits":12,"productCount":3})",
                                      {R"({"totalUnits":"12"})", R"({"productCount":true})"});
  // Units may be fractional, as with goods sold by weight, so 12.5 has to survive as well as 12.
  expectFieldTable<StockSummaryModel>(R"({"totalStockValue":1,"totalUnits":12.5,"productCount":1})");
  // The wrong samples include a list where stockSummary should be an object.
  expectFieldTable<LocationModel>(
      R"({"_id":"L1","businessId":"B1","name":"Kandy","type":"WAREHOUSE","canSell":false,"isWorkshop":true,)"
      R"("canReceiveGRN":true,"address":"Hill St","phone":"081","isDefault":true,"isActive":false,)"
      R"("grnPrefix":"G","repairPrefix":"R","posPrefix":"P","transferPrefix":"T"})",
      {R"({"name":5})", R"({"canSell":"yes"})", R"({"stockSummary":[]})"});
  // A stock line: the product's keys written back as a populated product.
  expectFieldTable<LocationStockItemModel>(
      R"({"_id":"S1","productId":{"name":"Tea","sku":"T-1","barcode":"479","measurementUnit":"kg"},)"
      R"("stockLevel":12.5,"reservedStock":2,"reorderPoint":5,"averageCost":90})",
      {R"({"stockLevel":"12"})", R"({"averageCost":true})"});
}

}  // namespace
