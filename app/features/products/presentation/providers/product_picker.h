#pragma once

// How screens outside the catalogue (the invoice and quotation line entry, the
// booking form) open the catalogue picker: through this provider, as features
// meet through providers rather than each other's widgets.

#include "features/products/data/models/product_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>

#include <optional>

class QWidget;

class ProductPicker {
 public:
  using Show = QCoro::Task<std::optional<ProductModel>> (*)(QWidget* context, ProviderContainer& container);
  explicit ProductPicker(Show show) : m_show(show) {}

  // Opens the picker as a bottom sheet over the context's page; the chosen item,
  // or none when the sheet was closed without one.
  [[nodiscard]] QCoro::Task<std::optional<ProductModel>> show(QWidget* context, ProviderContainer& container) const {
    return m_show(context, container);
  }

 private:
  Show m_show;
};

extern const Provider<ProductPicker> productPickerProvider;
