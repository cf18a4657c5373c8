/*
 * Turns the page's look, the template, the settings, the business and the document kind into the
 * block tree of the page head. build reads the header layout, makes the logo box when the settings
 * ask for it, and joins it with a company block and a title block, telling them which side to
 * align to. The kind is compared as text: "repair" changes the contents of both blocks, while the
 * other kinds differ in title and number. The barcode bars are made as ready drawn items that
 * titleBlock wraps in a block of fixed size. Nothing is kept between calls.
 */
#include "features/settings/presentation/widgets/pdf_preview/pdf_template_preview_header.h"

#include "core/theme/theme_colors.h"

namespace pv = preview;

namespace preview::header_parts {

// For a block that must keep its room on the page but show nothing.
QColor transparentColour() { return QColor(Qt::transparent); }

// The logo box: a square of 0.64 × the logo size, the logo (or the house icon)
// inside; invisible in its place on pre-printed stationery.
BlockPtr logoBox(const PreviewPage& page, const PdfSettingsModel& s, const BusinessModel* business) {
  // A logo size of 50 gives a box of 32 by 32; the house icon is then 16, half the side.
  const double side = 0.64 * s.logoSize;
  // Returns before a logo slot or an icon is made, so just the empty square is left. It has the
  // same size as the filled one, which keeps the text beside it from moving.
  if (page.pre) return withTag(box(side, side, transparentColour()), QStringLiteral("logoBox"));
  // A null business, an absent address and an empty address all lead to the house icon. The tests
  // must stay in this order, since each one makes the next dereference valid.
  const bool hasLogo = business && business->logoUrl && !business->logoUrl->isEmpty();
  BlockPtr inside = hasLogo
                        ? slot(QStringLiteral("logo"), side, side)
                        : withTag(icon(LineIcon::house, 0.32 * s.logoSize, page.secondary), QStringLiteral("logoIcon"));
  return withTag(boxed(inside, side, side, faded(page.secondary, 0.15), {}, 0, 4), QStringLiteral("logoBox"));
}

// The title, the barcode and number, and a repair receipt's job lines.
BlockPtr titleBlock(const PreviewPage& page, const PdfSettingsModel& s, const QString& kind, bool alignRight) {
  const Qt::Alignment align = alignRight ? Qt::AlignRight : Qt::AlignLeft;
  Blocks items;
  // The title passes through page.hide; the barcode, the number and the job lines below do not.
  items.push_back(withTag(
      text(PdfTemplatePreviewHeader::titleOf(kind), page.style(15, QFont::Black, page.hide(page.primary), align, 0.5)),
      QStringLiteral("title")));
  if (s.showDocBarcode) {
    items.push_back(spacer(4));
    // The bars are placed by the size given to the painter, not by the block around them, so both
    // must stay 70 × 20.
    items.push_back(
        withTag(custom(70, 20, BarcodePainter::paint(QSizeF(70, 20), ThemeColors::kBlack)), QStringLiteral("barcode")));
    items.push_back(spacer(2));
    items.push_back(text(PdfTemplatePreviewHeader::numberOf(kind),
                         page.style(5.0, QFont::Normal, ThemeColors::Palette::Vivid::kGrey600, align, 0.5)));
  }
  // These lines do not depend on the barcode setting: without a barcode they follow the title
  // after the gap of 4.
  if (kind == QLatin1String("repair")) {
    items.push_back(spacer(4));
    items.push_back(page.txt(QStringLiteral("Job #: REP-2026-0024"), 7.5, QFont::Bold, page.text, align));
    items.push_back(
        page.txt(QStringLiteral("Date Received: June 11, 2026 12:00 PM"), 5.5, QFont::Normal, page.text, align));
    items.push_back(page.txt(QStringLiteral("Expected Return: June 25, 2026"), 5.5, QFont::Bold,
                             page.ink(ThemeColors::Palette::Vivid::kRed700), align));
  }
  // The text alignment places lines inside a text, the cross alignment places the texts in the
  // column. Both must name the same side.
  return column(std::move(items), alignRight ? Cross::end : Cross::start);
}

// A repair receipt's contact line: the city and ", " when there is a city, then
// the phone; no samples.
QString repairContact(const BusinessModel* business) {
  // Without a business the result is an empty string. The city "Kandy" and the phone "555" give
  // "Kandy, 555".
  if (!business) return {};
  QString line;
  if (!business->city.isEmpty()) line = business->city + QStringLiteral(", ");
  return line + business->phone;
}

// The company block of the "left" and "right" layouts.
BlockPtr companyBlock(const PreviewPage& page, const PdfSettingsModel& s, const BusinessModel* business,
                      const QString& kind, bool alignRight) {
  const Qt::Alignment align = alignRight ? Qt::AlignRight : Qt::AlignLeft;
  const QColor muted = page.hide(page.muted());
  Blocks items;
  if (s.showCompanyName) {
    items.push_back(page.txt(page.companyName, 11, QFont::Bold, page.hide(page.primary), align));
  }
  // A repair receipt has no category and no social chips here, but a contact line and the email.
  // Neither of these has a setting: the contact line is added even when its text is empty, the
  // email when the business has one.
  if (kind == QLatin1String("repair")) {
    if (s.showCompanyAddress) {
      items.push_back(spacer(2));
      items.push_back(page.txt(page.companyAddressSingle, 7.5, QFont::Normal, muted, align));
    }
    items.push_back(spacer(2));
    items.push_back(page.txt(repairContact(business), 7.5, QFont::Normal, muted, align));
    if (business && !business->email.isEmpty()) {
      items.push_back(spacer(2));
      items.push_back(page.txt(business->email, 7.5, QFont::Normal, muted, align));
    }
  } else {
    if (s.showCompanyCategory) {
      items.push_back(spacer(2));
      // At the right edge in the "right" layout, its own lines left-aligned.
      items.push_back(page.txt(page.companyCategory, 7.5, QFont::Normal, muted));
    }
    if (s.showCompanyAddress) {
      items.push_back(spacer(2));
      items.push_back(page.txt(page.companyAddressSingle, 7.5, QFont::Normal, muted, align));
    }
    // The row is null when there are no chips, so it is tested before it joins the column. It
    // brings its own gap above, which is why no spacer is added here.
    if (BlockPtr chips = PdfTemplatePreviewHeader::buildSocialRow(page, alignRight ? Main::end : Main::start)) {
      items.push_back(std::move(chips));
    }
  }
  return column(std::move(items), alignRight ? Cross::end : Cross::start);
}

// The company block of the "split" layout: its details on one line.
BlockPtr compactCompanyBlock(const PreviewPage& page, const PdfSettingsModel& s, const BusinessModel* business,
                             const QString& kind) {
  const QColor muted = page.hide(page.muted());
  Blocks items;
  if (s.showCompanyName) items.push_back(page.txt(page.companyName, 11, QFont::Bold, page.hide(page.primary)));
  QStringList parts;
  if (kind == QLatin1String("repair")) {
    if (s.showCompanyAddress) parts << page.companyAddressSingle;
    parts << repairContact(business);
    if (business) parts << business->email;
    // An empty contact or email would leave a stray separator in the joined line. QString() equals
    // any empty string, so empty entries go as well as null ones: an address, an empty contact and
    // an email become "address | email".
    parts.removeAll(QString());
    items.push_back(spacer(2));
    items.push_back(page.txt(parts.join(QStringLiteral(" | ")), 7.5, QFont::Normal, muted));
  } else {
    // With both settings off, neither the gap nor an empty line is added. With one on, the join
    // returns that text without a separator.
    if (s.showCompanyCategory || s.showCompanyAddress) {
      if (s.showCompanyCategory) parts << page.companyCategory;
      if (s.showCompanyAddress) parts << page.companyAddressSingle;
      items.push_back(spacer(2));
      items.push_back(page.txt(parts.join(QStringLiteral(" | ")), 7.5, QFont::Normal, muted));
    }
    if (BlockPtr chips = PdfTemplatePreviewHeader::buildSocialRow(page, Main::start)) items.push_back(std::move(chips));
  }
  return column(std::move(items), Cross::start);
}

}  // namespace preview::header_parts

// An unknown kind falls through to the invoice title. numberOf falls through in the same way, so
// title and number still agree.
QString PdfTemplatePreviewHeader::titleOf(const QString& kind) {
  if (kind == QLatin1String("repair")) return QStringLiteral("REPAIR RECEIPT");
  if (kind == QLatin1String("booking")) return QStringLiteral("APPOINTMENT SUMMARY");
  if (kind == QLatin1String("quotation")) return QStringLiteral("QUOTATION");
  return QStringLiteral("INVOICE");
}

QString PdfTemplatePreviewHeader::numberOf(const QString& kind) {
  if (kind == QLatin1String("repair")) return QStringLiteral("REP-0001");
  if (kind == QLatin1String("booking")) return QStringLiteral("BKG-0001");
  if (kind == QLatin1String("quotation")) return QStringLiteral("QTN-0001");
  return QStringLiteral("INV-0001");
}

pv::BlockPtr PdfTemplatePreviewHeader::buildSocialChip(const PreviewPage& page, const PreviewChip& chip,
                                                       QColor colour) {
  return pv::withTag(
      pv::row({pv::withTag(pv::image(previewparts::socialIcon(chip.asset), 9, 9, page.pre ? 0.0 : 1.0),
                           QStringLiteral("chipIcon")),
               pv::hspacer(2), page.txt(chip.text, 6.5, QFont::Normal, page.hide(pv::faded(colour, 0.8)))},
              pv::Main::start, pv::Cross::center),
      QStringLiteral("chip"));
}

pv::BlockPtr PdfTemplatePreviewHeader::buildSocialRow(const PreviewPage& page, pv::Main alignment, double gap,
                                                      double runGap) {
  if (page.chips.empty()) return nullptr;
  pv::Blocks chips;
  for (const PreviewChip& chip : page.chips) chips.push_back(buildSocialChip(page, chip, page.text));
  // runGap serves twice, as the space above the first line of chips and as the space between
  // wrapped lines.
  return pv::column({pv::spacer(runGap), pv::wrap(std::move(chips), gap, runGap, alignment)},
                    alignment == pv::Main::end ? pv::Cross::end : pv::Cross::start);
}

pv::BlockPtr PdfTemplatePreviewHeader::build(const PreviewPage& page, const PdfTemplateModel& tpl,
                                             const PdfSettingsModel& s, const BusinessModel* business,
                                             const QString& kind) {
  const QString layout = tpl.headerLayout;
  // Null when the logo is off. Each layout below then drops the gap beside the logo too, so the
  // company block reaches the edge of the page.
  const pv::BlockPtr logo = s.showLogo ? pv::header_parts::logoBox(page, s, business) : nullptr;
  pv::Blocks line;
  if (layout == QLatin1String("right")) {
    pv::Blocks group;
    // Two levels of flex: the group takes the width the title leaves in the line, and the company
    // block takes what the logo leaves in the group.
    group.push_back(pv::withFlex(pv::header_parts::companyBlock(page, s, business, kind, true), 1));
    if (logo) {
      group.push_back(pv::hspacer(10));
      group.push_back(logo);
    }
    line.push_back(pv::header_parts::titleBlock(page, s, kind, false));
    line.push_back(pv::hspacer(10));
    line.push_back(pv::withFlex(pv::row(std::move(group), pv::Main::end, pv::Cross::start), 1));
  } else if (layout == QLatin1String("split")) {
    if (logo) {
      line.push_back(logo);
      line.push_back(pv::hspacer(8));
    }
    line.push_back(pv::withFlex(pv::header_parts::compactCompanyBlock(page, s, business, kind), 1));
    line.push_back(pv::hspacer(10));
    line.push_back(pv::header_parts::titleBlock(page, s, kind, true));
  } else {
    if (logo) {
      line.push_back(logo);
      line.push_back(pv::hspacer(10));
    }
    line.push_back(pv::withFlex(pv::header_parts::companyBlock(page, s, business, kind, false), 1));
    line.push_back(pv::hspacer(10));
    line.push_back(pv::header_parts::titleBlock(page, s, kind, true));
  }
  // The bar is given no width, so it relies on the column's stretch to span the page. The "split"
  // layout has 6 instead of 10 above the lower rule.
  return pv::column({pv::withTag(pv::box(std::nullopt, 4, page.hide(page.primary), {}, 0, 1), QStringLiteral("topBar")),
                     pv::spacer(10), pv::row(std::move(line), pv::Main::start, pv::Cross::start),
                     pv::spacer(layout == QLatin1String("split") ? 6 : 10),
                     pv::withTag(pv::rule(1, page.hide(page.secondary)), QStringLiteral("bottomRule"))},
                    pv::Cross::stretch);
}

pv::DrawnItems BarcodePainter::paint(QSizeF area, QColor colour) {
  pv::DrawnItems bars;
  // In an area 70 wide a module is about 1.27: the first bar covers 0 to 1.27, the gap of two
  // modules ends at 3.82, and the next bar starts there.
  const double module = area.width() / 55.0;
  double x = 0;
  for (size_t i = 0; i < kRuns.size(); ++i) {
    const double w = kRuns[i] * module;
    // Even positions in the pattern are bars and odd ones gaps. A gap draws nothing but still
    // moves x on, so the step below stays outside this test.
    if (i % 2 == 0) {
      pv::DrawnItem bar;
      bar.kind = pv::DrawnItem::Kind::rect;
      bar.rect = QRectF(x, 0, w, area.height());
      bar.colour = colour;
      bar.tag = QStringLiteral("barcodeBar");
      bars.push_back(bar);
    }
    x += w;
  }
  return bars;
}
