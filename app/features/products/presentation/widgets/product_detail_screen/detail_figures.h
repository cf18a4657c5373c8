#pragma once

// The figures and texts the product page's cards show, as plain functions of
// the records they are given: quantities, money, unit economics, the insights'
// coverage and recommendation, the prices as cash and card payers see them, and
// the documents' revenue and units. The cards only lay these out.

#include "features/products/data/models/product_model.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class InvoiceModel;
class QuotationModel;
struct WarrantyClaimModel;
class PosSaleModel;

// The colour a figure carries; the cards turn it into the theme's shade.
enum class DetailTone { muted, teal, red, orange, amber, brand, green, indigo, purple, blue, grey };

namespace DetailFigures {

// "12.25 kg", "7 pcs": an empty unit is "kg" weighed and "pcs" otherwise; a
// weighed quantity to three decimals without trailing zeros, any other cut to
// a whole number toward zero.
[[nodiscard]] QString formatQty(const QString& unit, bool weighed, double quantity);
// The symbol and the amount with two decimals and grouping, no space between.
[[nodiscard]] QString money(const QString& symbol, double amount);
// The number's whole part toward zero, as text.
[[nodiscard]] QString whole(double value);

struct Margins {
  double netPrice = 0;
  double cost = 0;
  double profit = 0;
  double margin = 0;  // percent of the net price
  double markup = 0;  // percent of the cost
  bool discounted = false;
};
[[nodiscard]] Margins marginsOf(const ProductModel& product);

struct Insights {
  double unitsSold30 = 0;
  double velocity = 0;  // units a week
  double quotedUnits = 0;
  int claims = 0;
  double unitsSoldAll = 0;
  double claimRate = 0;
  bool highClaimRate = false;
  QString coverage;
  DetailTone coverageTone = DetailTone::muted;
  QString recommendation;
};
struct InsightGrants {
  bool invoices = false;
  bool quotations = false;
  bool warranties = false;
};
// `now` is the corrected local clock; the last 30 days are counted back from it.
[[nodiscard]] Insights insightsOf(const ProductModel& product, const QList<InvoiceModel>& invoices,
                                  const QList<QuotationModel>& quotations, const QList<WarrantyClaimModel>& claims,
                                  InsightGrants grants, const QDateTime& now);

// The core card's price block and payment tiles.
struct PriceTexts {
  QString label;     // "Selling Price", "Net Selling Price (Cash)", ...
  QString headline;  // with the unit suffix
  DetailTone headlineTone = DetailTone::brand;
  QString struck;  // the catalogue price struck through, or empty
  QString tag;     // under the price, or empty
};
[[nodiscard]] PriceTexts priceTextsOf(const ProductModel& product, const QString& symbol);

struct PaymentTile {
  bool active = false;
  QString badge;  // "-5.0% OFF", "-Rs.10.00 OFF" or "Standard"
  QString price;
  QString struck;  // empty unless discounted below the catalogue price
  QString footer;
};
[[nodiscard]] bool hasPaymentDiscounts(const ProductModel& product);
[[nodiscard]] PaymentTile cashTileOf(const ProductModel& product, const QString& symbol);
[[nodiscard]] PaymentTile cardTileOf(const ProductModel& product, const QString& symbol);

// The product's share of the documents: its invoice lines and the items of
// its point-of-sale bills; a voided bill adds nothing.
struct DocumentTotals {
  double revenue = 0;
  double units = 0;
};
[[nodiscard]] DocumentTotals documentTotalsOf(const QString& productId, const QList<InvoiceModel>& invoices,
                                              const QList<PosSaleModel>& sales);

}  // namespace DetailFigures
