#pragma once

// How screens outside the catalogue (the invoice preview step, the repair intake
// part tile, the sale screen's cart line, transfer lines) open the serial
// picker: through this provider, as features meet through providers rather than
// each other's widgets.

#include "features/grn/data/models/grn_serial_entry.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <type_traits>

class QWidget;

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

class SerialPicker {
 public:
  using ShowUnits = QCoro::Task<std::optional<QList<GrnSerialEntry>>> (*)(QWidget* context,
                                                                          ProviderContainer& container,
                                                                          SerialUnitsRequest request);
  using ShowTexts = QCoro::Task<std::optional<QStringList>> (*)(QWidget* context, ProviderContainer& container,
                                                                SerialTextsRequest request);
  SerialPicker(ShowUnits units, ShowTexts texts) : m_units(units), m_texts(texts) {}

  // Opens the picker as a bottom sheet over the context's page; the chosen units
  // on "Confirm Selection", none when the sheet was closed any other way.
  [[nodiscard]] QCoro::Task<std::optional<QList<GrnSerialEntry>>> show(QWidget* context, ProviderContainer& container,
                                                                       SerialUnitsRequest request) const {
    return m_units(context, container, std::move(request));
  }
  // The serial-text form: the chosen serials on "Confirm", none otherwise.
  [[nodiscard]] QCoro::Task<std::optional<QStringList>> showSerials(QWidget* context, ProviderContainer& container,
                                                                    SerialTextsRequest request) const {
    return m_texts(context, container, std::move(request));
  }

 private:
  ShowUnits m_units;
  ShowTexts m_texts;
};

extern const Provider<SerialPicker> serialPickerProvider;
