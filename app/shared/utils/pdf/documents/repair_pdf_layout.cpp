// The repair receipt: its registry entry and its layout over the job (on the
// worker thread).

#include "features/repairs/data/models/repair_model.h"

#include "core/services/time_sync_service.h"
#include "core/theme/theme_colors.h"
#include "core/utils/currency_utils.h"
#include "shared/utils/pdf/documents/pdf_kind.h"
#include "shared/utils/pdf/documents/pdf_section_kit.h"
#include "shared/utils/pdf/pdf_document.h"

#include <QSet>

// The layout's parts, in a namespace of the file's own.
namespace repairpdf {

using namespace pdfdoc;
using pdf::Cross;
using pdf::Main;
using pdf::NodePtr;

// PDF points per millimetre: an inch is 72 points or 25.4 mm, so 2 mm comes to about 5.67 points.
// Sizes built from it do not go through the page scale p.s.
constexpr double kMm = 72.0 / 25.4;

// Everything the section builders read. repairLayout fills it completely before it calls the first
// builder, and the builders take it as const. It holds its own copy of the job, so converting the
// amounts leaves the caller's job as it was.
struct Repair {
  Page p;
  BusinessModel business;
  PdfSettingsModel settings;
  PdfTemplateModel tpl;
  RepairModel job;  // converted
  // The job's grand total as it came in, kept aside before any conversion, because job.grandTotal
  // is overwritten and the totals section may still have to print the base amount.
  double grandTotalBefore = 0;
  QImage logo, signature;
  Socials social;
};

pdf::TextStyle boldWeight(const Page& p, double size, QColor c, bool hidden = false) {
  return p.style(size, true, c, hidden);
}

// Uses one alignment for both the barcode and the lines under it, so the whole block keeps to the
// side that the header picked for its title.
NodePtr buildRepairDetails(const Repair& d, Cross align) {
  const Page& p = d.p;
  std::vector<NodePtr> col;
  if (d.settings.showDocBarcode) col.push_back(buildBarcodeBlock(p, d.job.repairNumber, d.job.repairNumber, align));
  col.push_back(p.gap(4));
  col.push_back(p.txt(QStringLiteral("Job #: ") + d.job.repairNumber, 12, true, ThemeColors::kBlack));
  // A job without a creation time gets the time of the layout, so two receipts made from such a
  // job can show different times.
  const QDateTime received = d.job.createdAt ? *d.job.createdAt : TimeSyncService::instance().nowLocal();
  col.push_back(p.txt(QStringLiteral("Date Received: ") + sriLankaDate(received, "MMM dd, yyyy hh:mm a"), 9, false,
                      ThemeColors::kBlack));
  if (d.job.expectedReturnDate) {
    col.push_back(p.txt(QStringLiteral("Expected Return: ") + sriLankaDate(*d.job.expectedReturnDate, "yyyy-MM-dd"), 9,
                        true, p.ink(ThemeColors::Palette::Vivid::kRed800)));
  }
  return pdf::column(col, align);
}

// The title column leans to the side opposite the logo setting's word: "right" aligns it to the
// start, while every other value, an empty one included, aligns it to the end. The same
// headerLayout goes to the frame, so both must keep reading it alike.
NodePtr buildPdfRepairHeader(const Repair& d) {
  const Page& p = d.p;
  const bool right = d.tpl.headerLayout == QLatin1String("right");
  const Cross titleAlign = right ? Cross::start : Cross::end;
  const NodePtr title = pdf::column(
      {p.txt(QStringLiteral("REPAIR RECEIPT"), 20, true, p.primary, true), p.gap(6), buildRepairDetails(d, titleAlign)},
      titleAlign);
  return buildPdfHeaderFrame(p, d.business, d.settings, d.social, d.logo, d.tpl.headerLayout, title);
}

// Two columns of equal flex share the width that the divider leaves. A job without a customer
// prints the walk-in label, and the phone and address tests check the customer pointer before they
// read through it.
NodePtr buildPdfRepairClientSection(const Repair& d) {
  const Page& p = d.p;
  std::vector<NodePtr> left{
      p.txt(QStringLiteral("CLIENT:"), 9, true, p.primary, true), p.gap(4),
      p.txt(d.job.customer ? d.job.customer->customerName : QStringLiteral("Walk-in Customer"), 11, true, p.text)};
  if (d.job.customer && !d.job.customer->phone.isEmpty()) {
    left.push_back(p.txt(QStringLiteral("Phone: ") + d.job.customer->phone, 10, false, p.text));
  }
  if (d.job.customer && !d.job.customer->address.isEmpty()) {
    left.push_back(p.txt(QStringLiteral("Address: ") + d.job.customer->address, 9, false, p.text));
  }
  // The bar needs a height of its own, since a row does not stretch its children to the tallest
  // one. With its side padding it takes 16 + 1 + 16 = 33 points at scale 1.
  const NodePtr divider = pdf::box(pdf::bar(1, 60 * p.s, p.fill(ThemeColors::Palette::Vivid::kGrey300)),
                                   QMarginsF(16 * p.s, 0, 16 * p.s, 0));
  const NodePtr right =
      pdf::column({p.txt(QStringLiteral("REPAIR STATUS:"), 9, true, p.primary, true), p.gap(4),
                   p.txt(d.job.status.wire().toUpper(), 11, true, p.ink(ThemeColors::Palette::Vivid::kBlue800))});
  return pdf::row({pdf::withFlex(pdf::column(left), 1), divider, pdf::withFlex(right, 1)}, Main::start, Cross::start);
}

// The amount is the line's total, not the unit price: 3 pieces at 250 print as 750. The unit price
// has already been converted by repairLayout, which is why it can stand next to d.p.symbol.
QString partLine(const Repair& d, const RepairUsedItemModel& u) {
  QString line = QStringLiteral("- ") + (u.product ? u.product->name : QStringLiteral("Part")) + QStringLiteral(" (x") +
                 QString::number(u.quantity) + QStringLiteral(") - ") + d.p.symbol + QStringLiteral(" ") +
                 plain(u.quantity * u.unitPrice);
  if (!u.serialNumbers.isEmpty()) {
    line += QStringLiteral(" [S/N: ") + u.serialNumbers.join(QStringLiteral(", ")) + QStringLiteral("]");
  }
  return line;
}

// Builds a list of blocks: the heading row, one block per device, and at the end a block for parts
// that belong to no listed device. With a single device all parts go to it whatever id they carry;
// with several they are matched by repairItemId.
NodePtr buildPdfRepairItemsTable(const Repair& d) {
  const Page& p = d.p;
  const double s = p.s;
  auto fieldRow = [&](const QString& label, const QString& value, std::optional<QColor> labelColor = std::nullopt,
                      std::optional<QColor> valueColor = std::nullopt) -> NodePtr {
    // A blank value yields no node at all. The layouter dereferences each child without a null
    // check, so the result must go through add below and never straight into a column.
    if (value.trimmed().isEmpty()) return nullptr;
    pdf::TextStyle v = p.style(8.5, false, valueColor.value_or(p.text));
    v.lineSpacing = 1.2;
    // The label sits in a box because the layouter honours a fixed width on a box but not on a
    // text. The 140 is repeated in partsRow, so change both together or the values no longer line
    // up.
    return pdf::column(
        {p.gap(3),
         pdf::row({pdf::withWidth(
                       pdf::box(pdf::text(
                           label, boldWeight(p, 8.5, p.ink(labelColor.value_or(ThemeColors::Palette::Vivid::kGrey700)),
                                             true))),
                       140 * s),
                   pdf::withFlex(pdf::text(value, v), 1)},
                  Main::start, Cross::start)},
        Cross::stretch);
  };
  // Unlike fieldRow this returns a row even for an empty list, which would print a label with
  // nothing beside it, so callers test the list first.
  auto partsRow = [&](const QString& label, const QList<RepairUsedItemModel>& parts, double lineSpacing) {
    std::vector<NodePtr> lines;
    for (const auto& u : parts) {
      pdf::TextStyle st = p.style(8.5, false, p.text);
      st.lineSpacing = lineSpacing;
      lines.push_back(pdf::text(partLine(d, u), st));
      lines.push_back(p.gap(2));
    }
    return pdf::row(
        {pdf::withWidth(pdf::box(pdf::text(label, boldWeight(p, 8.5, p.ink(ThemeColors::Palette::kIndigo700), true))),
                        140 * s),
         pdf::withFlex(pdf::column(lines), 1)},
        Main::start, Cross::start);
  };
  std::vector<NodePtr> blocks;
  // An invalid colour means no fill, because paintLaid skips fills that are not valid. Otherwise
  // the template's colour is used when it is set, with grey as the fallback.
  const QColor headerFill =
      p.pre ? QColor() : (p.tableHeaderBg.isValid() ? p.tableHeaderBg : ThemeColors::Palette::Vivid::kGrey200);
  blocks.push_back(pdf::box(
      pdf::row({pdf::withFlex(pdf::text(QStringLiteral("Item Description & Repair Details"),
                                        boldWeight(p, 9.5, p.tableHeaderText, true)),
                              1),
                pdf::withWidth(pdf::box(pdf::text(QStringLiteral("Est. Cost"),
                                                  boldWeight(p, 9.5, p.tableHeaderText, true), pdf::TextAlign::right)),
                               90 * s)},
               Main::start, Cross::center),
      QMarginsF(8 * s, 6 * s, 8 * s, 6 * s), headerFill));
  const auto& devices = d.job.items;
  const bool several = devices.size() > 1;
  // Ids of the devices on this job, used after the loop to find parts that point to a device not
  // listed here. A device without an id adds nothing.
  QSet<QString> deviceIds;
  for (const auto& device : devices) {
    if (device.id) deviceIds.insert(*device.id);
  }
  const QColor& red = ThemeColors::Palette::kRed600;
  for (int i = 0; i < devices.size(); ++i) {
    const RepairItemModel& device = devices[i];
    QList<RepairUsedItemModel> parts;
    for (const auto& u : d.job.usedItems) {
      // With several devices, one that has no id receives no parts, even if a part has no id
      // either: without the device.id test two empty optionals would compare equal and the part
      // would land here as well as in the additional block.
      if (!several || (device.id && u.repairItemId == device.id)) parts.append(u);
    }
    QStringList accessories;
    // The detailed list wins outright and the plain one is read only when it is empty; they are
    // never merged. A detailed entry grows by its optional pieces, for example "Charger [S/N: A1]
    // (scratched)".
    if (!device.includedAccessories.isEmpty()) {
      for (const auto& a : device.includedAccessories) {
        QString t = a.name;
        if (!a.serialNumber.isEmpty()) t += QStringLiteral(" [S/N: ") + a.serialNumber + QStringLiteral("]");
        if (!a.conditionNotes().isEmpty()) t += QStringLiteral(" (") + a.conditionNotes() + QStringLiteral(")");
        accessories << t;
      }
    } else {
      for (const QString& a : device.accessories) {
        if (!a.trimmed().isEmpty()) accessories << a;
      }
    }
    std::vector<NodePtr> name;
    // Numbers appear only when there is more than one device, counted from 1 in the order of the
    // job's list.
    if (several) name.push_back(pdf::text(QStringLiteral("#%1. ").arg(i + 1), boldWeight(p, 10, p.primary)));
    name.push_back(pdf::text(device.itemName, boldWeight(p, 10, p.text)));
    if (device.isNonRepairable) {
      name.push_back(p.hgap(6));
      name.push_back(pdf::box(pdf::text(QStringLiteral("NON-REPAIRABLE (RWR)"), p.style(7, true, red)),
                              QMarginsF(4 * s, 1.5 * s, 4 * s, 1.5 * s), ThemeColors::Palette::kRed100,
                              ThemeColors::Palette::kRed500, 0.5, 3));
    }
    if (!device.serialNumber.trimmed().isEmpty()) {
      name.push_back(p.hgap(8));
      name.push_back(pdf::box(p.txt(QStringLiteral("S/N: ") + device.serialNumber.trimmed(), 8, false,
                                    p.ink(ThemeColors::Palette::Vivid::kGrey700)),
                              QMarginsF(5 * s, 1.5 * s, 5 * s, 1.5 * s), p.fill(ThemeColors::Palette::Vivid::kGrey100),
                              p.fill(ThemeColors::Palette::Vivid::kGrey300), 0.5, 3));
    }
    // A non-repairable device prints zero whatever its cost field holds. The totals section reads
    // the job's stored sums and does not add up these figures, so this choice changes nothing
    // there.
    const NodePtr cost = device.isNonRepairable ? pdf::text(p.symbol + QStringLiteral(" 0.00 (RWR)"),
                                                            boldWeight(p, 10, red), pdf::TextAlign::right)
                                                : pdf::text(p.symbol + QStringLiteral(" ") + plain(device.cost),
                                                            boldWeight(p, 10, p.text), pdf::TextAlign::right);
    // The cost box is 100 wide and the heading's is 90, yet their right edges meet: the flexible
    // cell before each takes up the rest, both texts are right-aligned, and both rows have the
    // same right padding.
    std::vector<NodePtr> content{pdf::row(
        {pdf::withFlex(pdf::row(name, Main::start, Cross::center), 1), pdf::withWidth(pdf::box(cost), 100 * s)},
        Main::start, Cross::start)};
    // Detail rows are gathered apart from the content so that the gap under the name row is added
    // only when something follows it.
    std::vector<NodePtr> details;
    auto add = [&](NodePtr n) {
      if (n) details.push_back(n);
    };
    if (device.isNonRepairable) {
      // The fallback text guarantees that a non-repairable device has a reason row, since fieldRow
      // would drop a blank one.
      const QString reason = device.nonRepairableReason.trimmed().isEmpty()
                                 ? QStringLiteral("Beyond Economical Repair / Parts Unavailable (Unserviceable)")
                                 : device.nonRepairableReason.trimmed();
      add(fieldRow(QStringLiteral("Non-Repairable Reason:"), reason, red, red));
    }
    add(fieldRow(QStringLiteral("Reported Issue:"), device.issueDescription.trimmed(), p.primary));
    add(fieldRow(QStringLiteral("Physical Condition:"), device.condition.trimmed(),
                 ThemeColors::Palette::Vivid::kGrey700));
    add(fieldRow(QStringLiteral("Handed-over Accessories:"), accessories.join(QStringLiteral(", ")),
                 ThemeColors::Palette::kTeal700));
    if (!parts.isEmpty()) {
      details.push_back(p.gap(3));
      details.push_back(partsRow(QStringLiteral("Parts / Materials:"), parts, 1.2));
    }
    add(fieldRow(QStringLiteral("Diagnostic Notes:"), device.diagnosticNotes.trimmed(),
                 ThemeColors::Palette::kBlue700));
    add(fieldRow(QStringLiteral("Resolution / Work Done:"), device.resolutionNotes.trimmed(),
                 ThemeColors::Palette::kGreen700));
    if (!details.empty() || device.isNonRepairable) content.push_back(p.gap(4));
    for (auto& n : details) content.push_back(n);
    blocks.push_back(
        pdf::withBottomBorder(pdf::box(pdf::column(content, Cross::stretch), QMarginsF(8 * s, 8 * s, 8 * s, 8 * s)),
                              p.fill(ThemeColors::Palette::Vivid::kGrey300), 0.5));
  }
  // Parts tied to no device of the job: with several devices, those whose device
  // is unknown; with none, every part (the totals charge them all).
  QList<RepairUsedItemModel> general;
  // A single device needs no such block, because the loop above has already given it every part.
  if (devices.isEmpty() || several) {
    for (const auto& u : d.job.usedItems) {
      // The order of the tests matters: the optional is checked before it is dereferenced. With
      // devices A and B, a part tied to C lands here, as does one with no id or an empty one.
      if (devices.isEmpty() || !u.repairItemId || u.repairItemId->isEmpty() || !deviceIds.contains(*u.repairItemId)) {
        general.append(u);
      }
    }
  }
  if (!general.isEmpty()) {
    blocks.push_back(
        pdf::withBottomBorder(pdf::box(partsRow(QStringLiteral("Additional Parts / Materials:"), general, 1.0),
                                       QMarginsF(8 * s, 8 * s, 8 * s, 8 * s)),
                              p.fill(ThemeColors::Palette::Vivid::kGrey300), 0.5));
  }
  return pdf::flowColumn(blocks);
}

// An empty symbol stands for the page's currency; only the rows that show a total in the other
// currency pass their own. The colour applies to the amount, while the label keeps the text
// colour.
NodePtr summaryRow(const Page& p, const QString& label, double amount, bool bold = false,
                   std::optional<QColor> valueColor = std::nullopt, const QString& symbol = {}) {
  const QColor labelColour = p.text;
  return pdf::row(
      {p.txt(label, 9, bold, labelColour, true),
       p.txt(summary(amount, symbol.isEmpty() ? p.symbol : symbol), 9, bold, p.ink(valueColor.value_or(labelColour)))},
      Main::spaceBetween, Cross::center);
}

// The padding makes up for the thickness, so a divider is 16 points high however thick its line
// is: 7.75 + 0.5 + 7.75, or 7.5 + 1 + 7.5.
NodePtr divider(const Page& p, double thickness) {
  return pdf::box(
      pdf::bar(std::nullopt, thickness, p.pre ? ThemeColors::kBlack : ThemeColors::Palette::Vivid::kGrey400),
      QMarginsF(0, (16 - thickness) / 2, 0, (16 - thickness) / 2));
}

// Remarks, terms and payment instructions go to the left, the sums to a fixed column on the right.
// The left side takes all the remaining width even when it is empty, which keeps the sums at the
// right edge.
NodePtr buildPdfRepairTotalsSection(const Repair& d) {
  const Page& p = d.p;
  const double s = p.s;
  const RepairModel& j = d.job;
  const PdfSettingsModel& st = d.settings;
  std::vector<NodePtr> left;
  if (st.showNotes && j.notes && !j.notes->trimmed().isEmpty()) {
    left.push_back(pdf::text(QStringLiteral("REMARKS / SPECIAL INSTRUCTIONS:"),
                             boldWeight(p, 8, ThemeColors::Palette::Vivid::kGrey600, true)));
    left.push_back(p.gap(4));
    left.push_back(p.txt(j.notes->trimmed(), 9, false, p.text));
  }
  if (st.showTermsConditions && !p.pre) {
    left.push_back(p.gap(15));
    left.push_back(
        pdf::text(QStringLiteral("TERMS & CONDITIONS:"), boldWeight(p, 7, ThemeColors::Palette::Vivid::kGrey700)));
    left.push_back(p.gap(2));
    const auto& terms = d.business.termsAndConditions;
    if (terms && !terms->trimmed().isEmpty()) {
      pdf::TextStyle t = p.style(6.5, false, p.text);
      t.lineSpacing = 1.3;
      left.push_back(pdf::text(*terms, t));
    } else {
      // Stands in when the business has no terms of its own or only blank ones. The spacer above
      // each dot lowers it towards the middle of the text's first line.
      for (const char* bullet : {"Please present this physical slip for item pickup.",
                                 "We are NOT responsible for any customer data/software loss. Please backup before "
                                 "handing over.",
                                 "Items left uncollected over 60 days will be disposed of to recover service costs."}) {
        const NodePtr dot = pdf::disc(2 * kMm, ThemeColors::kBlack);
        left.push_back(
            pdf::row({pdf::hspacer(5 * kMm), pdf::column({pdf::spacer(1.5 * kMm), dot}), pdf::hspacer(2 * kMm),
                      pdf::withFlex(p.txt(QString::fromUtf8(bullet), 6.5, false, p.text), 1)},
                     Main::start, Cross::start));
        left.push_back(pdf::spacer(2 * kMm));
      }
    }
  }
  if (st.showPaymentDetails && d.business.paymentDetails && !d.business.paymentDetails->isEmpty()) {
    left.push_back(p.gap(15));
    left.push_back(p.txt(QStringLiteral("PAYMENT INSTRUCTIONS"), 8, true, p.primary, true));
    left.push_back(p.gap(3));
    pdf::TextStyle t = p.style(7, false, p.text, true);
    t.lineSpacing = 1.3;
    left.push_back(pdf::text(*d.business.paymentDetails, t));
  }
  // The amounts are printed as the job stores them. Hiding the tax or discount row through the
  // settings therefore does not alter the grand total below.
  std::vector<NodePtr> sum{summaryRow(p, QStringLiteral("Subtotal"), j.subtotal)};
  if (st.showTax && j.taxRate > 0) {
    sum.push_back(p.gap(4));
    sum.push_back(summaryRow(p, QStringLiteral("Tax (") + pointZero(j.taxRate) + QStringLiteral("%)"), j.tax));
  }
  if (st.showDocumentDiscount && j.discount > 0) {
    sum.push_back(p.gap(4));
    sum.push_back(summaryRow(p, QStringLiteral("Discount"), -j.discount, false, ThemeColors::Palette::Vivid::kRed800));
  }
  sum.push_back(p.gap(4));
  sum.push_back(divider(p, 0.5));
  sum.push_back(p.gap(2));
  sum.push_back(summaryRow(p, QStringLiteral("Grand Total"), j.grandTotal, true, p.primary));
  // The charge comes on top of the grand total. A stored gross amount is preferred when positive;
  // otherwise 5000 with a charge of 500 gives 5500. All three values have been through the same
  // conversion, so they can be added.
  if (j.inspectionCharge > 0) {
    sum.push_back(p.gap(4));
    sum.push_back(summaryRow(p, QStringLiteral("Inspection Charge"), j.inspectionCharge));
    sum.push_back(p.gap(4));
    sum.push_back(divider(p, 0.5));
    sum.push_back(p.gap(2));
    sum.push_back(summaryRow(p, QStringLiteral("Gross Billable Total"),
                             j.grossBillable > 0 ? j.grossBillable : j.grandTotal + j.inspectionCharge, true,
                             p.primary));
  }
  // Shows the total in the currency the receipt is not using. A receipt in the foreign currency
  // gets the base total saved before conversion; one in the base currency gets foreignGrandTotal,
  // if the job has it, which is never divided by the rate.
  if (j.foreignCurrency && !j.foreignCurrency->isEmpty()) {
    const QString foreignSymbol = CurrencyUtils::getSymbol(*j.foreignCurrency);
    const QString baseSymbol = CurrencyUtils::getSymbol(d.business.currency);
    if (p.symbol == foreignSymbol) {
      sum.push_back(p.gap(4));
      sum.push_back(summaryRow(p, QStringLiteral("Base Currency Total (") + d.business.currency + QStringLiteral(")"),
                               d.grandTotalBefore, true, p.primary, baseSymbol));
    } else if (p.symbol == baseSymbol && j.foreignGrandTotal) {
      sum.push_back(p.gap(4));
      sum.push_back(summaryRow(p, QStringLiteral("Billing Total (") + *j.foreignCurrency + QStringLiteral(")"),
                               *j.foreignGrandTotal, true, p.primary, foreignSymbol));
    }
  }
  if (st.showPaymentInfo) {
    sum.push_back(p.gap(4));
    sum.push_back(summaryRow(p, QStringLiteral("Paid/Down Payment"), j.paidAmount, false,
                             ThemeColors::Palette::Vivid::kGreen800));
    if (j.advancePayment > 0) {
      sum.push_back(p.gap(2));
      sum.push_back(summaryRow(p, QStringLiteral("  (Advance Payment)"), j.advancePayment, false,
                               ThemeColors::Palette::Vivid::kGreen600));
    }
    if (j.inspectionCharge > 0) {
      sum.push_back(p.gap(2));
      if (j.isInspectionChargePaid) {
        sum.push_back(summaryRow(p, QStringLiteral("  (Inspection Charge — Paid)"), j.inspectionCharge, false,
                                 ThemeColors::Palette::Vivid::kGreen600));
      } else {
        // The value column shows 0 because nothing has been paid yet; the amount due stands in the
        // label instead.
        sum.push_back(summaryRow(p,
                                 QStringLiteral("  (Inspection Charge — Pay Later: ") +
                                     CurrencyNumExt::toCurrencyDisplay(j.inspectionCharge, p.symbol) +
                                     QStringLiteral(" due)"),
                                 0, false, ThemeColors::Palette::Vivid::kOrange800));
      }
    }
    if (j.inspectionChargeRefunded) {
      sum.push_back(p.gap(2));
      sum.push_back(summaryRow(p, QStringLiteral("  (Inspection Refunded)"), -j.inspectionCharge, false,
                               ThemeColors::Palette::Vivid::kRed800));
    }
    // A settled job prints no balance row. A balance of -1200 prints as a due amount of 0 and a
    // customer credit of 1200.
    if (j.balanceAmount != 0) {
      sum.push_back(p.gap(4));
      sum.push_back(divider(p, 1));
      sum.push_back(p.gap(2));
      if (j.balanceAmount > 0) {
        sum.push_back(
            summaryRow(p, QStringLiteral("Balance Due"), j.balanceAmount, true, ThemeColors::Palette::Vivid::kBlue800));
      } else {
        sum.push_back(summaryRow(p, QStringLiteral("Balance Due"), 0, true, ThemeColors::Palette::Vivid::kGreen800));
        sum.push_back(p.gap(2));
        sum.push_back(summaryRow(p, QStringLiteral("Customer Credit"), -j.balanceAmount, true,
                                 ThemeColors::Palette::Vivid::kBlue800));
      }
    }
  }
  return pdf::row({pdf::withFlex(pdf::column(left, Cross::stretch), 3), p.hgap(40),
                   pdf::withWidth(pdf::box(pdf::column(sum, Cross::stretch)), 180 * s)},
                  Main::start, Cross::start);
}

// Order matters here: scale, colours, fonts, converted amounts and currency symbol must all be in
// place before the first builder runs, since each builder reads them from d while it creates its
// nodes.
pdf::Document repairLayout(const PdfPageInput& input, const RepairModel& job) {
  Repair d;
  d.job = job;
  const BusinessModel& business = input.business;
  d.business = business;
  d.settings = input.settings;
  d.tpl = input.pdfTemplate;
  Page& p = d.p;
  // A5 shrinks the design to 0.72 of its size; any other page size setting is laid out as A4. The
  // page size below is chosen from this scale, so a scale under 1 must keep meaning A5.
  p.s = d.settings.pageSize == QLatin1String("A5") ? 0.72 : 1.0;
  chooseColours(p, d.tpl, d.settings.prePrintedMode);
  chooseFonts(p, input.fonts, d.tpl);

  d.grandTotalBefore = d.job.grandTotal;
  // Conversion needs both a foreign currency and a positive rate, which also rules out dividing by
  // zero. Without them the amounts and the symbol stay in the business's currency.
  const bool converted =
      d.job.foreignCurrency && !d.job.foreignCurrency->isEmpty() && d.job.exchangeRate && *d.job.exchangeRate > 0;
  if (converted) {
    // The rate is base units per foreign unit, hence the division: at a rate of 300, a cost of
    // 15000 becomes 50.
    const double r = *d.job.exchangeRate;
    for (auto& device : d.job.items) device.cost /= r;
    for (auto& u : d.job.usedItems) u.unitPrice /= r;
    // Any further money field that gets printed must join this list, or it would show a base
    // amount beside the foreign symbol. The tax rate stays out because it is a percentage.
    for (double* v : {&d.job.subtotal, &d.job.tax, &d.job.discount, &d.job.grandTotal, &d.job.paidAmount,
                      &d.job.totalRefunded, &d.job.balanceAmount, &d.job.outsourceCost, &d.job.inspectionCharge,
                      &d.job.advancePayment, &d.job.grossBillable}) {
      *v /= r;
    }
  }
  p.symbol = CurrencyUtils::getSymbol(converted ? *d.job.foreignCurrency : business.currency);
  d.logo = input.logo;
  d.signature = input.signature;
  d.social = socials(business, d.settings, input.socialIcons);

  pdf::Document document;
  document.pageSize = QPageSize(p.s < 1 ? QPageSize::A5 : QPageSize::A4);
  const double margin = 32 * p.s;
  document.margins = QMarginsF(margin, margin, margin, margin);
  auto& body = document.body;
  body.push_back(buildPdfRepairHeader(d));
  body.push_back(p.gap(10));
  body.push_back(buildPdfRepairClientSection(d));
  body.push_back(p.gap(20));
  body.push_back(buildPdfRepairItemsTable(d));
  body.push_back(p.gap(20));
  body.push_back(buildPdfRepairTotalsSection(d));
  body.push_back(p.gap(8));
  const PdfSettingsModel& s = d.settings;
  if (!s.prePrintedMode && s.showCompanyDetails &&
      (s.showCompanyName || s.showCompanyRegistration || s.showCompanyTaxNumber || s.showCompanyAddress ||
       s.showCompanyEmail || anySocialShown(d.social))) {
    body.push_back(buildCompanyBlock(p, business, s, d.social));
  }
  // The footer runs after this function has returned, when d is gone, so it captures copies. A
  // reference to p or s would dangle.
  const Page page = p;
  const QImage signature = d.signature;
  const bool showSignature = s.showSignature;
  // Called once with (1, 1) to measure the height reserved on every page and again for each page
  // painted, so its height must not depend on the numbers.
  document.footer = [page, signature, showSignature](int number, int count) {
    std::vector<NodePtr> col;
    if (showSignature) {
      col.push_back(
          pdf::row({buildPdfSignatureColumn(QStringLiteral("Customer Signature"), QImage(), page.pre, page.s, page),
                    buildPdfSignatureColumn(QStringLiteral("Authorized Signature"), signature, page.pre, page.s, page)},
                   Main::spaceBetween));
      col.push_back(page.gap(4));
    }
    col.push_back(pdf::rule(0.5 * page.s, page.fill(ThemeColors::Palette::Vivid::kGrey300)));
    col.push_back(page.gap(4));
    col.push_back(buildPdfBrandFooter(number, count, page.pre, page.s, page));
    return pdf::column(col, Cross::center);
  };
  document.background = watermarkBackground(input, p.s);
  return document;
}

// Hands over everything the job's JSON holds, whether the receipt prints it or not, and in its
// unconverted form.
void repairScan(const RepairModel& job, ScriptScan& scripts) { scripts.scan(job.toJson().toQJson().toVariant()); }

}  // namespace repairpdf

// The initialisers are positional. Settings and template are given as pointers to members, so the
// business at hand supplies the values.
const PdfKind<RepairModel> PdfKinds::repair{
    {"repair", &BusinessModel::repairPdfSettings, &BusinessModel::repairPdfTemplate, true},
    &repairpdf::repairLayout,
    &repairpdf::repairScan};
