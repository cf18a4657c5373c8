/*
 * Looks a product up by its id in the held list, front to back, and gives what a document line
 * needs from the first match.
 */
#include "features/document_kit/presentation/utils/document_catalogue.h"

namespace DocumentCatalogue {

std::optional<double> chargeRate(const QList<ProductModel>& products, const QString& productId) {
  for (const ProductModel& p : products) {
    // A match without a charge ends the search with none, whatever percentage it stores.
    if (p.id == productId) return p.hasServiceCharge ? std::optional<double>(p.serviceChargePercentage) : std::nullopt;
  }
  return std::nullopt;
}

std::optional<LineCatalogueInfo> lineInfo(const QList<ProductModel>& products, const QString& productId) {
  for (const ProductModel& p : products) {
    if (p.id == productId) return LineCatalogueInfo{p.trackingMethod, p.hasServiceCharge, p.serviceChargePercentage};
  }
  return std::nullopt;
}

}  // namespace DocumentCatalogue
