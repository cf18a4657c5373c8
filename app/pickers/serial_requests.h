#pragma once

// What a screen hands the serial picker (SelectSerialBottomSheet): the units of
// one product to choose from, or the serial texts a location holds.

#include "features/grn/data/models/grn_serial_entry.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <type_traits>

// The units of one serialised product in stock, to choose exactly the required
// number of them.
struct SerialUnitsRequest {
  // Not an aggregate: it is passed to coroutines.
  SerialUnitsRequest() = default;

  QString productId;
  QString productName;
  int requiredQuantity = 0;
  QList<GrnSerialEntry> initialSelection;
  // Handed on to the back end (the invoice being edited), when given.
  std::optional<QString> invoiceId;
};
static_assert(!std::is_aggregate_v<SerialUnitsRequest>);

// The serial texts of one product at one location, for a line that needs up to
// the required count; serials not in the list can be typed or scanned.
struct SerialTextsRequest {
  SerialTextsRequest() = default;

  // Where the list of available serial texts comes from: the caller's own lookup
  // (the location's stock); none: the product's in-stock serials.
  using LoadAvailable = QCoro::Task<QStringList> (*)(ProviderContainer& container, QString locationId,
                                                     QString productId);

  QStringList preselectedSerials;
  QString productId;
  QString productName;
  int requiredCount = 0;
  QString locationId;
  LoadAvailable loadAvailable = nullptr;
};
static_assert(!std::is_aggregate_v<SerialTextsRequest>);
