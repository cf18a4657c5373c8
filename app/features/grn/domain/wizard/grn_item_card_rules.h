#pragma once

// What a received line's card decides: the quantity stepper and the quantity
// dialog's answer, the serial numbers typed or scanned in, the tags of the
// header, the rows of the cost summary and the texts kept while the line comes
// back from the details step.

#include "features/grn/data/models/grn_item_model.h"

#include <QList>
#include <QString>

#include <optional>

namespace GrnCardRules {

// 0.5 for a weighed line, else 1.
[[nodiscard]] double step(bool isWeighted);
// The quantity after minus: none while it is not above the step.
[[nodiscard]] std::optional<double> minus(double quantity, bool isWeighted);
[[nodiscard]] double plus(double quantity, bool isWeighted);

// The quantity dialog's "OK": close without change, refuse (the dialog stays
// open with the message) or take the value.
struct QuantityAnswer {
  enum Kind { closeUnchanged, refuse, accept } kind = closeUnchanged;
  double value = 0;
  QString message{};
};
[[nodiscard]] QuantityAnswer readQuantity(const QString& text, bool serialized);
// The dialog's starting text: "3", "2.5".
[[nodiscard]] QString quantityDialogText(double quantity);

// One serial added to a line of `quantity` units: the new entries, or the
// message that refuses it.
struct SerialAdd {
  std::optional<QList<GrnSerialEntry>> entries{};
  QString message{};
};
[[nodiscard]] SerialAdd addSerial(const QList<GrnSerialEntry>& entries, double quantity, const QString& value);
// Whether a continuous scan stays open after a code accepted with `held`
// entries before it.
[[nodiscard]] bool scanStaysOpen(int held, double quantity);
// "Serial Numbers (5/4)".
[[nodiscard]] QString serialHeader(const GrnItemModel& line);

// The price tag: "MRP: Rs. 1,500.00" or "+ Add MRP".
[[nodiscard]] QString priceTag(const GrnItemModel& line, const QString& symbol);
// "Max Disc: Rs. 150", "Max Disc: 12.5%"; none without a cash discount.
[[nodiscard]] std::optional<QString> maxDiscountTag(const GrnItemModel& line, const QString& symbol);

// The rows of the cost summary: label, amount and what the row is.
struct SummaryRow {
  enum Role { gross, itemDiscount, billShare, divider, final, total } role = total;
  QString label{};
  QString amount{};
};
[[nodiscard]] QList<SummaryRow> summaryRows(const GrnItemModel& line, const QString& costText,
                                            const QString& discountText, const QString& discountType,
                                            double billDiscount, double linesTotal, const QString& symbol);

// The unit cost a typed text reports: its value, 0 for an empty text, none for
// other text.
[[nodiscard]] std::optional<double> reportedCost(const QString& text);

// The texts a card keeps while a line comes back.
struct CardTexts {
  QString cost{};
  QString discount{};
  QString discountType = QStringLiteral("fixed");
};
// A card opened on the line.
[[nodiscard]] CardTexts opened(const GrnItemModel& line);
// The line came back: a new product starts again; otherwise only texts that
// no longer match the line (beyond 0.001) are rewritten.
[[nodiscard]] CardTexts followed(const CardTexts& typed, const GrnItemModel& previous, const GrnItemModel& next);

// The pricing dialog's values, from the line.
struct Pricing {
  QString priceText{};
  QString cashText{};
  QString cashType = QStringLiteral("fixed");
  QString cardText{};
  QString cardType = QStringLiteral("fixed");
  bool applyToAllBatches = false;
};
[[nodiscard]] Pricing pricingOf(const GrnItemModel& line);
// "Save Pricing": the six values copied into the line, nothing recomputed.
[[nodiscard]] GrnItemModel withPricing(const GrnItemModel& line, const Pricing& pricing);

}  // namespace GrnCardRules
