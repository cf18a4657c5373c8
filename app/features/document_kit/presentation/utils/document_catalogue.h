#pragma once

// What the document forms read of the held catalogue for their lines.

#include "features/products/data/models/product_model.h"

#include "shared/widgets/line_items_list.h"

#include <QList>
#include <QString>

#include <optional>

namespace DocumentCatalogue {
// The service-charge rate of the product with the id when it carries a charge;
// none when it is not held or carries none.
[[nodiscard]] std::optional<double> chargeRate(const QList<ProductModel>& products, const QString& productId);
// The line list's view of the product with the id; none when it is not held.
[[nodiscard]] std::optional<LineCatalogueInfo> lineInfo(const QList<ProductModel>& products, const QString& productId);
}  // namespace DocumentCatalogue
