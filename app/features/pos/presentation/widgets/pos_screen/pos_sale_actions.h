#pragma once

// What the sale screen's parts do to the cart and the catalogue, bound by the
// sale screen to the cart holder, the picker and the catalogue warm-up, so the
// parts themselves stay views.

#include "features/pos/data/local/models/pos_product.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

struct PosAddChoice {
  double quantity = 1.0;
  std::optional<double> customPrice{};
  std::optional<QString> batchId{};
  std::optional<QString> batchNumber{};
  std::optional<QString> saleOptionCode{};
};

// How a catalogue refresh ended.
struct PosRefreshOutcome {
  QString error{};       // non-empty: the refresh failed
  bool offline = false;  // nothing was fetched: the device is offline
};

struct PosSaleActions {
  // Opens the batch and price picker for the product and adds what was picked.
  using Picker = std::function<QCoro::Task<>(PosProduct)>;

  // Resolves and adds a scanned or typed code; a product with several prices
  // goes to the picker. True when the code matched a product.
  std::function<QCoro::Task<bool>(QString code, Picker picker)> addByBarcode{};
  // The same for a quantity of the code ("3*code" in the focused panel).
  std::function<QCoro::Task<bool>(QString code, Picker picker, double qty)> addQuantityByBarcode{};
  std::function<void(PosProduct product, PosAddChoice choice)> addProduct{};
  Picker openPicker{};
  // Refills the cached catalogue from the back end.
  std::function<QCoro::Task<PosRefreshOutcome>()> refreshCatalogue{};
  // True while a refill runs.
  std::function<bool()> isRefreshing{};
  // True while the receipt's print dialog owns the window.
  std::function<bool()> printDialogOpen{};
};
