#pragma once

// The arithmetic of the lines of a goods received note being prepared: the
// typed-number reader, a line's figures and its updates, the note's totals,
// the recomputation of lines handed in and the spreading of the whole-bill
// discount over the lines. Nothing is rounded.

#include "features/grn/data/models/grn_item_model.h"

#include <QList>
#include <QString>

#include <optional>

namespace GrnNumbers {
// A typed number: trimmed, each "," read as "."; none for text that is no
// finite number ("inf" and "nan" included).
[[nodiscard]] std::optional<double> parse(const QString& text);
// The same, 0 for text that is no number.
[[nodiscard]] double read(const QString& text);
// A quantity: without decimals when whole, else with 2 ("3", "2.50").
[[nodiscard]] QString quantityText(double value);
}  // namespace GrnNumbers

namespace GrnLineMath {
// The unit cost before discounts: the original cost when above 0, else the net.
[[nodiscard]] double listUnitCost(const GrnItemModel& line);
// A line discount as an amount: none for a value at most 0, a percentage of the
// gross or the fixed value, within 0 .. gross.
[[nodiscard]] double discountAmount(double gross, double value, const QString& type);

// A new quantity (nothing for one at most 0), a new list unit cost, a new line
// discount: the line with its total and net unit cost worked again.
[[nodiscard]] GrnItemModel withQuantity(const GrnItemModel& line, double quantity);
[[nodiscard]] GrnItemModel withCost(const GrnItemModel& line, double cost);
[[nodiscard]] GrnItemModel withDiscount(const GrnItemModel& line, const QString& type, double value);

// Lines handed in (a saved note's, or the step's own after a hand-over) with
// their costs rebuilt from before the bill discount: a line without an original
// cost has the bill discount taken out of its cost (r = bill / (S + bill)).
[[nodiscard]] QList<GrnItemModel> reopened(const QList<GrnItemModel>& lines, double billDiscount);

// The sum of the lines' totals (after line discounts, before the bill discount).
[[nodiscard]] double linesTotal(const QList<GrnItemModel>& lines);
// The bill discount as it counts: 0 .. the lines' total.
[[nodiscard]] double billDiscountInForce(double billDiscount, double linesTotal);
// The lines with the bill discount spread in proportion to their totals; free
// lines keep theirs. The original costs and discounts stay.
[[nodiscard]] QList<GrnItemModel> spreadBillDiscount(const QList<GrnItemModel>& lines, double billDiscount);

// What one line card shows, from its typed texts (a text that is no number
// takes the line's own value).
struct CardFigures {
  double cost = 0;
  double gross = 0;
  double lineDiscount = 0;
  double net = 0;
  double billShare = 0;
  double final = 0;
  double finalUnitCost = 0;
};
[[nodiscard]] CardFigures cardFigures(const GrnItemModel& line, const QString& costText, const QString& discountText,
                                      const QString& discountType, double billDiscount, double linesTotal);

// The note's summary on the review: the lines' gross before any discount, the
// line discounts, the total (net payable) and the bill discount's share of the
// gross in percent.
struct ReviewTotals {
  double gross = 0;
  double itemsDiscount = 0;
  double totalCost = 0;
  double quantity = 0;
  double billDiscountPercent = 0;
};
[[nodiscard]] ReviewTotals reviewTotals(const QList<GrnItemModel>& lines, double billDiscount);
}  // namespace GrnLineMath
