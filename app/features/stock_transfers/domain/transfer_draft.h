#pragma once

// A new stock transfer as it is being built: its lines, the source choices of
// the user, the checks of adding a product, of the quantity dialog and of the
// save, and the create body. Plain values and functions: the screen holds the
// draft and shows what these decide.

#include "features/locations/data/models/location_model.h"
#include "features/products/data/models/product_branch_distribution_model.h"
#include "features/products/data/models/product_model.h"

#include "core/utils/ordered_json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct TransferUser;

// One product line of a transfer being built.
struct TransferLineItem {
  ProductModel product;
  double quantity = 1.0;
  QStringList serialsDispatched;

  // The product's tracking method is exactly "SERIALIZED".
  [[nodiscard]] bool isSerialized() const { return product.trackingMethod == QLatin1String("SERIALIZED"); }
  // The serials the line needs: its quantity's whole part.
  [[nodiscard]] int requiredSerials() const;
  // As many serials as the quantity's whole part.
  [[nodiscard]] bool isComplete() const { return serialsDispatched.size() == requiredSerials(); }
};

namespace TransferDraft {

// The unit of a product in the transfer's texts: its measurement unit, else
// "kg" for a weighed product and "pcs" otherwise.
[[nodiscard]] QString unitOf(const ProductModel& product);
// The quantity dialog's unit: the measurement unit, else "pcs".
[[nodiscard]] QString dialogUnitOf(const ProductModel& product);
// A number's whole part as text ("4" for 4.5).
[[nodiscard]] QString whole(double value);
// A trimmed text as a finite number ("nan" and "inf" do not read), or none.
[[nodiscard]] std::optional<double> readNumber(const QString& text);

// The stock of the product at the source: the first branch entry of the source
// in the distribution when there is one, else the product's own stock level
// (also without a source or while the distribution is not read).
[[nodiscard]] double sourceStock(const ProductModel& product, const std::optional<QString>& sourceId,
                                 const std::optional<ProductBranchDistributionModel>& distribution);

// Where an employee held to their branches may send from: those of the
// locations, in list order; anyone else: every location.
[[nodiscard]] QList<LocationModel> sourceOptions(const QList<LocationModel>& locations, const TransferUser& user);
// The source to use now: the current one while it is among the options, else
// the first default option, else the first option; none without options (the
// current one stays as it is while the locations are not loaded).
[[nodiscard]] std::optional<QString> effectiveSource(const std::optional<QString>& current,
                                                     const QList<LocationModel>& options);
// The destinations offered: the active locations other than the source.
[[nodiscard]] QList<LocationModel> destinationOptions(const QList<LocationModel>& locations,
                                                      const std::optional<QString>& sourceId);

// What adding a product to the lines did.
struct AddOutcome {
  bool merged = false;  // the product had a line: its quantity grew
  QString toast;        // the success toast of a new line, the information toast of a merge
};
// Adds a new line at the top, or adds the quantity to the product's line.
AddOutcome addProduct(QList<TransferLineItem>& lines, const ProductModel& product, double quantity);
// The quantity of the product already on the lines.
[[nodiscard]] double alreadyAdded(const QList<TransferLineItem>& lines, const QString& productId);
// A new quantity for a line: its serials cut to the new whole part.
void setQuantity(TransferLineItem& line, double quantity);
// A new source: every line keeps its quantity and loses its serials.
void clearSerials(QList<TransferLineItem>& lines);

// The add card's check of a typed quantity against the source stock; an empty
// refusal lets the product be added with `quantity`.
struct AddCheck {
  QString refusal;
  double quantity = 0;
};
[[nodiscard]] AddCheck checkAdd(const ProductModel& product, const QString& quantityText, double sourceStock,
                                double alreadyOnLines, const std::optional<QString>& sourceName);

// The quantity dialog's answer to "Confirm": stay open silently, stay open with
// an error toast, or take the value.
struct DialogCheck {
  bool accepted = false;
  QString refusal;  // empty: silent (or accepted)
  double value = 0;
};
[[nodiscard]] DialogCheck checkDialogQuantity(const TransferLineItem& line, const QString& text, bool hasSource,
                                              double sourceStock);

// The plus button of a line card: the refusal toast, empty when the step is allowed.
[[nodiscard]] QString checkPlus(const TransferLineItem& line, bool hasSource, double sourceStock);

// The save's checks in order; the first failing one's text, empty when it may
// be sent. `stockOf` gives a line's source stock as the screen holds it now.
[[nodiscard]] QString checkSave(const std::optional<QString>& sourceId, const std::optional<QString>& destinationId,
                                const QList<TransferLineItem>& lines, bool dispatch,
                                const std::function<double(const TransferLineItem&)>& stockOf);

// A line's serials need a look at the save: serialised and not complete.
[[nodiscard]] bool serialsMissing(const TransferLineItem& line);

struct TransferDetails {
  QString sourceId;
  QString destinationId;
  QString notes;
  QString referenceNumber;
  QString priority = QStringLiteral("STANDARD");
  bool autoDispatch = false;
  QDateTime transferDate;  // Sri Lanka wall-clock time
};
// The create body: "fromLocationId", "toLocationId", "notes" and
// "referenceNumber" (trimmed, empty when nothing was typed), "priority",
// "autoDispatch", "transferDate" (UTC) and "items", the lines in their order
// (newest first).
[[nodiscard]] OrderedJson createBody(const TransferDetails& details, const QList<TransferLineItem>& lines);

// A Sri Lanka wall-clock time as the back end's UTC text:
// 10:00 on 14 Dec 2026 gives "2026-12-14T04:30:00.000Z".
[[nodiscard]] QString utcText(const QDateTime& sriLankaWallClock);

}  // namespace TransferDraft
