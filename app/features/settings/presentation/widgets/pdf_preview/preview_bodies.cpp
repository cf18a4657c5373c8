/*
 * Builds the middle of a previewed page from sample data, turning settings and page colours into a
 * tree of layout blocks; nothing is measured or drawn here except the chip of the divider. Both
 * bodies work the same way: they fill the parties, the table columns with one item line, the left
 * notes and the totals, then hand these to assembleBody, which fixes the order and spacing they
 * share. The options decide which blocks are added, and in the invoice body also which amounts
 * enter the grand total. The page object supplies text blocks and decides through its hide, ink
 * and pre members how pre-printed stationery changes them.
 */
#include "features/settings/presentation/widgets/pdf_preview/preview_bodies.h"

#include "core/theme/theme_colors.h"

namespace pv = preview;

namespace preview::body_parts {

using ThemeColors::Palette::Vivid::kBlue800;
using ThemeColors::Palette::Vivid::kGreen800;
using ThemeColors::Palette::Vivid::kGrey300;
using ThemeColors::Palette::Vivid::kGrey500;
using ThemeColors::Palette::Vivid::kRed700;

// Two decimals and no group separator, so 1188 gives "$1188.00". Amounts that need a comma are
// written out as literals instead.
QString dollars(double v) { return QStringLiteral("$") + QString::number(v, 'f', 2); }

// Bold in the text colour, transparent on pre-printed stationery.
BlockPtr label(const PreviewPage& page, const QString& text, double size) {
  // The text stays in the tree when its colour is hidden, so it takes the same room on pre-printed
  // stationery and the values beside it do not move.
  return page.txt(text, size, QFont::Bold, page.hide(page.text));
}

// A row of cells sharing the width in proportions; the cells flagged right are
// right-aligned.
BlockPtr cells(Blocks cellBlocks, const std::vector<double>& shares) {
  // The shares become flex factors, so they only matter relative to each other. There must be at
  // least as many shares as cells, as they are read by the same index without a check.
  Blocks row;
  for (size_t i = 0; i < cellBlocks.size(); ++i) row.push_back(withFlex(cellBlocks[i], shares[i]));
  return pv::row(std::move(row), Main::start, Cross::start);
}

// The table (its header bar in the columns' shares, the primary rule, the item
// line) and the closing row (the left side and the totals box), under the parties.
struct BodyParts {
  // These fields are moved out while the body is assembled, so a BodyParts serves for one call.
  // The shares are the exception: they are copied by reference into two rows, the titles and the
  // item line, which is what keeps the columns aligned.
  BlockPtr parties;
  // One title for each column, in the same order and number as shares and itemCells.
  QStringList titles;
  std::vector<double> shares;
  int firstRight = 0;  // the titles from this one on are right-aligned
  // Unlike the titles, these cells bring their own alignment; a column from firstRight on needs
  // right-aligned cells as well to sit under its title.
  Blocks itemCells;
  Blocks left;
  Blocks totals;
};

BlockPtr totalsBox(Blocks lines);

// Joins the parts top to bottom in a stretched column, so the header bar, the rules and the
// closing row all take the full width of the page body.
BlockPtr assembleBody(const PreviewPage& page, BodyParts parts) {
  Blocks titleCells;
  for (int i = 0; i < parts.titles.size(); ++i) {
    // The titles from firstRight on go to the right edge of their column: with firstRight 2 and
    // five titles, columns 0 and 1 are left-aligned and 2 to 4 right-aligned.
    titleCells.push_back(page.txt(parts.titles[i], 6.5, QFont::Bold, page.hide(page.headerText),
                                  i >= parts.firstRight ? Qt::AlignRight : Qt::AlignLeft));
  }
  // The header bar and the item line both have a horizontal padding of 4. The shares are divided
  // over the width left inside it, so changing one padding alone would shift the columns against
  // their titles. In the closing row the totals box takes its width first and the left side, as
  // the flexible child, gets what remains after the gap of 12.
  return column({std::move(parts.parties), spacer(14),
                 withTag(frame(cells(std::move(titleCells), parts.shares), 4, 3, page.hide(page.headerBg), {}, 0, 2),
                         QStringLiteral("tableHeader")),
                 rule(1, page.hide(page.primary)), spacer(4),
                 frame(cells(std::move(parts.itemCells), parts.shares), 4, 0, QColor()), spacer(4),
                 rule(0.5, page.hide(kGrey300)), spacer(14),
                 row({withFlex(column(std::move(parts.left)), 1), hspacer(12), totalsBox(std::move(parts.totals))},
                     Main::start, Cross::start)},
                Cross::stretch);
}

// Expanding makes the box ask for all the width there is and the cap then stops it at 140, so it
// does not shrink or grow with its amounts. In a row 400 wide the left side gets 400 - 12 - 140 =
// 248.
BlockPtr totalsBox(Blocks lines) { return withMaxWidth(withExpand(column(std::move(lines), Cross::stretch)), 140); }

BlockPtr bigLine(const PreviewPage& page, const QString& left, QColor leftColour, const QString& right,
                 QColor rightColour) {
  // Main::spaceBetween makes the row expand, which pushes the amount to the right edge of the
  // totals box.
  return pv::row({page.txt(left, 8.5, QFont::Bold, leftColour), page.txt(right, 8.5, QFont::Bold, rightColour)},
                 Main::spaceBetween, Cross::center);
}

}  // namespace preview::body_parts

namespace bp = preview::body_parts;

// Shared with the repair body, so a change of size or spacing here shows in both totals boxes. The
// stretch of the outer column gives the inner row the full width, and its leftover space separates
// label and value.
pv::BlockPtr InvoicePreviewBody::buildSummaryRow(const PreviewPage& page, const QString& label, const QString& value,
                                                 QColor colour) {
  return pv::column({pv::row({page.txt(label, 7.5, QFont::Normal, page.hide(pv::faded(colour, 0.8))),
                              page.txt(value, 7.5, QFont::Medium, colour)},
                             pv::Main::spaceBetween, pv::Cross::center),
                     pv::spacer(2)},
                    pv::Cross::stretch);
}

// A type other than "booking" and "quotation" falls back to the invoice's labels and numbers. The
// payment block below is stricter and wants exactly "invoice".
pv::BlockPtr InvoicePreviewBody::build(const PreviewPage& page, const PdfSettingsModel& s, const QString& type) {
  const bool booking = type == QLatin1String("booking");
  const bool quotation = type == QLatin1String("quotation");
  // The sample line is one unit at 1200. Each adjustment is a fixed amount that counts as 0 while
  // its option is off, so the sums follow the rows that are shown.
  const double lineDiscount = s.showUnitDiscount ? 120 : 0;
  const double subtotal = 1200 - lineDiscount;
  const double documentDiscount = s.showDocumentDiscount ? 54 : 0;
  const double tax = s.showTax ? 162 : 0;
  // With all three options on this is 1080 - 54 + 162 = 1188; with all of them off it is 1200.
  const double grand = subtotal - documentDiscount + tax;
  const QColor itemText = pv::faded(page.text, 0.8);

  // Parties.
  const QString numberLabel = booking     ? QStringLiteral("Booking No:")
                              : quotation ? QStringLiteral("Quotation No:")
                                          : QStringLiteral("Invoice No:");
  const QString numberValue = booking     ? QStringLiteral("BKG-0001")
                              : quotation ? QStringLiteral("QTN-0001")
                                          : QStringLiteral("INV-0001");
  const QString dateLabel = booking     ? QStringLiteral("Scheduled:")
                            : quotation ? QStringLiteral("Expiry Date:")
                                        : QStringLiteral("Due Date:");
  const QString dateValue = booking ? QStringLiteral("June 25, 2026 03:00 PM") : QStringLiteral("June 25, 2026");
  const pv::BlockPtr customer = pv::column({
      page.txt(booking ? QStringLiteral("CUSTOMER:") : QStringLiteral("BILLED TO:"), 7.5, QFont::Bold,
               page.hide(page.primary)),
      pv::spacer(2),
      page.txt(QStringLiteral("Valued Client"), 7.5, QFont::Bold, page.text),
      page.txt(QStringLiteral("client@example.com"), 6.5, QFont::Normal, itemText),
      page.txt(QStringLiteral("+94 77 000 0000"), 6.5, QFont::Normal, itemText),
      page.txt(QStringLiteral("456 Business Rd, Suite 100"), 6.5, QFont::Normal, itemText),
  });
  // Labels and values are two separate columns, so that all values start at the same x. Their
  // lines stay level because both get one text of the same size and one spacer per pair; anything
  // added to one column has to be added to the other.
  pv::Blocks labels, values;
  for (const auto& [l, v] : {std::pair{numberLabel, numberValue},
                             std::pair{QStringLiteral("Issue Date:"), QStringLiteral("June 11, 2026 12:00 PM")},
                             std::pair{dateLabel, dateValue}}) {
    labels.push_back(bp::label(page, l, 6.5));
    labels.push_back(pv::spacer(3));
    values.push_back(page.txt(v, 6.5, QFont::Normal, page.text));
    values.push_back(pv::spacer(3));
  }
  const pv::BlockPtr dates = pv::row({pv::column(std::move(labels)), pv::hspacer(10), pv::column(std::move(values))});

  // The table.
  const std::vector<double> shares{1, 5, 2, 3, 3};
  // The description cell grows downwards with the options. The row takes the height of its tallest
  // cell, so the rules below move down by themselves.
  pv::Blocks description{
      page.txt(QStringLiteral("Professional Development Service Plan"), 6.5, QFont::Bold, page.text)};
  if (s.showDescription) {
    description.push_back(pv::spacer(1));
    description.push_back(
        page.txt(QStringLiteral("Custom REST API integration & Google Cloud infrastructure deployment setup."), 5.5,
                 QFont::Normal, page.muted()));
  }
  // A quotation shows no serials, whatever the option says.
  if (s.showSerialNumbers && !quotation) {
    description.push_back(pv::spacer(1));
    description.push_back(page.txt(QStringLiteral("Serials: SRV-DEV-2026-CLOUD"), 5.5, QFont::Bold, page.primary));
  }
  if (s.showUnitDiscount) {
    description.push_back(pv::spacer(1));
    description.push_back(
        page.txt(QStringLiteral("Discount: -10% (-$120.00)"), 5.5, QFont::Normal, page.ink(bp::kRed700)));
  }
  // Five cells for the five shares. The last amount repeats the unit discount sum as a literal and
  // must be changed together with lineDiscount.
  pv::Blocks itemCells{
      page.txt(QStringLiteral("1"), 6.5, QFont::Normal, page.text),
      pv::column(std::move(description)),
      page.txt(QStringLiteral("1"), 6.5, QFont::Normal, page.text, Qt::AlignRight),
      page.txt(QStringLiteral("$1,200.00"), 6.5, QFont::Normal, page.text, Qt::AlignRight),
      page.txt(s.showUnitDiscount ? QStringLiteral("$1,080.00") : QStringLiteral("$1,200.00"), 6.5, QFont::Normal,
               page.text, Qt::AlignRight),
  };

  // The closing row.
  pv::Blocks left;
  if (s.showPaymentInfo && type == QLatin1String("invoice")) {
    // On pre-printed stationery the prefix is left out instead of made transparent, because prefix
    // and value form one text with one colour. The value therefore starts at the left edge there.
    const auto prefixed = [&page](const char* prefix, const QString& value) {
      return page.pre ? value : QString::fromLatin1(prefix) + value;
    };
    left.push_back(bp::label(page, QStringLiteral("PAYMENT DETAILS"), 6.5));
    left.push_back(pv::spacer(2));
    left.push_back(page.txt(prefixed("Method: ", QStringLiteral("Bank Transfer")), 5.5, QFont::Normal, page.text));
    // The sample invoice counts as fully paid: the amount paid is the grand total, whichever
    // options shape it, and the balance stays at zero.
    left.push_back(page.txt(prefixed("Amount Paid: ", bp::dollars(grand)), 5.5, QFont::Normal, page.text));
    left.push_back(page.txt(prefixed("Balance Due: ", QStringLiteral("$0.00")), 5.5, QFont::Bold, page.text));
  }
  // This block does not depend on the document type, so it can be the first on the left side; its
  // spacer of 8 then stands at the top.
  if (s.showPaymentDetails) {
    left.push_back(pv::spacer(8));
    left.push_back(page.txt(QStringLiteral("PAYMENT INSTRUCTIONS"), 6.5, QFont::Bold, page.hide(page.primary)));
    left.push_back(pv::spacer(2));
    // The cap makes the line wrap at 150 even where the left side has more room.
    left.push_back(pv::withMaxWidth(
        page.txt(QStringLiteral("Bank: Example Bank \u2022 Acc: 0012 3456 7890 \u2022 SWIFT: EXMPLKLX"), 5.5,
                 QFont::Normal, page.hide(page.muted())),
        150));
  }
  // The gross line is shown under any options, and the further rows explain the way from it to the
  // grand total.
  pv::Blocks totals{buildSummaryRow(page, QStringLiteral("Gross Subtotal:"), QStringLiteral("$1,200.00"), page.text)};
  if (s.showUnitDiscount) {
    totals.push_back(
        buildSummaryRow(page, QStringLiteral("Item Discounts:"), QStringLiteral("-$120.00"), page.ink(bp::kRed700)));
  }
  totals.push_back(buildSummaryRow(page, QStringLiteral("Subtotal:"), bp::dollars(subtotal), page.text));
  if (s.showTax) {
    totals.push_back(
        buildSummaryRow(page, QStringLiteral("Tax Amount (15%):"), QStringLiteral("+") + bp::dollars(tax), page.text));
  }
  if (s.showDocumentDiscount) {
    totals.push_back(buildSummaryRow(page, QStringLiteral("Discounts (5%):"),
                                     QStringLiteral("-") + bp::dollars(documentDiscount), page.text));
  }
  totals.push_back(pv::spacer(4));
  totals.push_back(pv::rule(1, page.hide(page.secondary)));
  totals.push_back(pv::spacer(4));
  // The tag goes on the row, which draws nothing itself; the layout leaves an invisible mark
  // there, so the line can be found among the drawn items.
  totals.push_back(withTag(
      bp::bigLine(page, QStringLiteral("Grand Total:"), page.hide(page.primary), bp::dollars(grand), page.primary),
      QStringLiteral("grandTotal")));

  // The 2 right-aligns Qty and both price columns, matching the Qt::AlignRight of their cells
  // above.
  return bp::assembleBody(page,
                          bp::BodyParts{pv::row({customer, dates}, pv::Main::spaceBetween, pv::Cross::start),
                                        {QStringLiteral("#"), QStringLiteral("Item Description"), QStringLiteral("Qty"),
                                         QStringLiteral("Unit Price"), QStringLiteral("Total Price")},
                                        shares,
                                        2,
                                        std::move(itemCells),
                                        std::move(left),
                                        std::move(totals)});
}

// The business may be null, in which case the terms fall back to the sample text and the payment
// instructions are left out. The text in c is put before each amount, followed by a space.
pv::BlockPtr RepairPreviewBody::build(const PreviewPage& page, const PdfSettingsModel& s, const BusinessModel* business,
                                      const QString& c) {
  const QColor itemText = pv::faded(page.text, 0.8);
  const pv::BlockPtr client = pv::column({
      page.txt(QStringLiteral("CLIENT:"), 7.5, QFont::Bold, page.hide(page.primary)),
      pv::spacer(2),
      page.txt(QStringLiteral("Valued Client"), 7.5, QFont::Bold, page.text),
      page.txt(QStringLiteral("+94 77 000 0000"), 6.5, QFont::Normal, itemText),
      page.txt(QStringLiteral("456 Business Rd, Suite 100"), 6.5, QFont::Normal, itemText),
  });
  const pv::BlockPtr status = pv::column({
      page.txt(QStringLiteral("REPAIR STATUS:"), 7.5, QFont::Bold, page.hide(page.primary)),
      pv::spacer(2),
      page.txt(QStringLiteral("RECEIVED"), 7.5, QFont::Bold, page.ink(bp::kBlue800)),
  });
  // The two sides share equally what the divider and its gaps leave. The divider has a fixed
  // height of 45 because a row does not stretch its children vertically.
  const pv::BlockPtr parties =
      pv::row({pv::withFlex(client, 1), pv::hspacer(12), pv::box(0.5, 45, page.hide(bp::kGrey300)), pv::hspacer(12),
               pv::withFlex(status, 1)},
              pv::Main::start, pv::Cross::start);

  const std::vector<double> shares{4, 3, 5, 2};
  pv::Blocks itemCells{
      pv::column({page.txt(QStringLiteral("Lenovo ThinkPad L14"), 6.5, QFont::Bold, page.text), pv::spacer(1),
                  page.txt(QStringLiteral("Cond: Scuffed body, office asset tag attached"), 5.5, QFont::Normal,
                           page.hide(page.muted()))}),
      page.txt(QStringLiteral("SN-LEN-700090"), 6.5, QFont::Normal, page.text),
      page.txt(QStringLiteral("USB-C charging port loose, charges only at specific angles"), 6.5, QFont::Normal,
               page.text),
      page.txt(c + QStringLiteral(" 4500.00"), 6.5, QFont::Normal, page.text, Qt::AlignRight),
  };

  pv::Blocks left;
  if (s.showNotes) {
    left.push_back(bp::label(page, QStringLiteral("REMARKS / SPECIAL INSTRUCTIONS:"), 6.5));
    left.push_back(pv::spacer(2));
    left.push_back(
        page.txt(QStringLiteral("No remarks or special instructions provided."), 5.5, QFont::Normal, page.text));
  }
  // The terms are dropped on pre-printed stationery, along with the room they would take.
  if (s.showTermsConditions && !page.pre) {
    // Missing, empty and blank terms all give the sample text. Otherwise the business's text is
    // used untrimmed, and its line breaks start new lines in the layout.
    const QString own = business ? business->termsAndConditions.value_or(QString()) : QString();
    const QString terms = own.trimmed().isEmpty()
                              ? QStringLiteral(
                                    "\u2022 Please present this physical slip for item pickup.\n"
                                    "\u2022 We are NOT responsible for any customer data/software loss.\n"
                                    "\u2022 Items left uncollected over 60 days will be disposed of.")
                              : own;
    left.push_back(pv::spacer(8));
    left.push_back(page.txt(QStringLiteral("TERMS & CONDITIONS:"), 5.5, QFont::Bold, pv::faded(page.text, 0.7)));
    left.push_back(pv::spacer(2));
    left.push_back(withTag(pv::text(terms, page.style(5.0, QFont::Normal, page.muted(), Qt::AlignLeft, 0, 1.3)),
                           QStringLiteral("terms")));
  }
  // There is no sample text for payment details, so without any the heading is left out too.
  const QString payment = business ? business->paymentDetails.value_or(QString()) : QString();
  if (s.showPaymentDetails && !payment.isEmpty()) {
    left.push_back(pv::spacer(8));
    left.push_back(page.txt(QStringLiteral("PAYMENT INSTRUCTIONS"), 6.5, QFont::Bold, page.hide(page.primary)));
    left.push_back(pv::spacer(2));
    left.push_back(pv::withMaxWidth(page.txt(payment, 5.5, QFont::Normal, page.hide(page.muted())), 150));
  }

  // The repair amounts are literals and not computed: the 4,500.00 here, the 1,500.00 paid and the
  // 3,000.00 due below have to be kept in step by hand.
  pv::Blocks totals{
      InvoicePreviewBody::buildSummaryRow(page, QStringLiteral("Subtotal:"), c + QStringLiteral(" 4,500.00"),
                                          page.text),
      pv::spacer(4),
      pv::rule(0.5, page.hide(bp::kGrey500)),
      pv::spacer(4),
      withTag(bp::bigLine(page, QStringLiteral("Grand Total:"), page.hide(page.primary),
                          c + QStringLiteral(" 4,500.00"), page.primary),
              QStringLiteral("grandTotal")),
  };
  if (s.showPaymentInfo) {
    totals.push_back(pv::spacer(4));
    totals.push_back(InvoicePreviewBody::buildSummaryRow(page, QStringLiteral("Paid/Down Payment:"),
                                                         c + QStringLiteral(" 1,500.00"), page.ink(bp::kGreen800)));
    totals.push_back(pv::spacer(4));
    totals.push_back(pv::rule(0.5, page.hide(bp::kGrey500)));
    totals.push_back(pv::spacer(4));
    totals.push_back(bp::bigLine(page, QStringLiteral("Balance Due:"), page.hide(page.text),
                                 c + QStringLiteral(" 3,000.00"), page.ink(bp::kBlue800)));
  }

  return bp::assembleBody(page, bp::BodyParts{parties,
                                              {QStringLiteral("Item Description"), QStringLiteral("Serial / IMEI"),
                                               QStringLiteral("Reported Issue"), QStringLiteral("Est. Cost")},
                                              shares,
                                              3,
                                              std::move(itemCells),
                                              std::move(left),
                                              std::move(totals)});
}

pv::BlockPtr DottedDivider::build(const PreviewPage& page, const QString& label, QColor colour, double width) {
  const pv::BlockPtr chip = pv::frame(
      pv::row({pv::icon(LineIcon::scissors, 7.5, colour), pv::hspacer(3), page.txt(label, 7, QFont::Bold, colour)},
              pv::Main::start, pv::Cross::center),
      6, 2, pv::faded(colour, 0.08), pv::faded(colour, 0.2), 0.5, 4);
  // The space on each side after the chip and the two gaps of 8: at a width of 400 with a chip 84
  // wide, (400 - 84 - 16) / 2 = 150. Where the chip leaves no room the dashes get a width of 0
  // instead of a negative one.
  const double run = std::max(0.0, (width - pv::naturalWidth(chip) - 16) / 2);
  const auto dashes = [run] {
    return pv::custom(run, 1, previewparts::dashes(run, 3, 1, bp::kGrey300, QStringLiteral("dividerDash")));
  };
  return pv::withTag(
      pv::row({dashes(), pv::hspacer(8), chip, pv::hspacer(8), dashes()}, pv::Main::start, pv::Cross::center),
      QStringLiteral("dottedDivider"));
}
