// The document preview read from its drawn items: the sample amounts under the
// settings, the texts of each kind, the repair body with and without a
// business, the palette, pre-printed stationery, the header's sizes and the
// imitation barcode.

#include "features/settings/presentation/widgets/pdf_preview/pdf_template_preview_card.h"
#include "features/settings/presentation/widgets/pdf_preview/pdf_template_preview_header.h"
#include "features/settings/presentation/widgets/pdf_preview/preview_page.h"

#include "shared/widgets/app_network_image.h"
#include "support/widget_fixture.h"

#include <gtest/gtest.h>

namespace {

using preview::DrawnItem;
using preview::DrawnItems;

// Width that both the layout checks and the card pictures use, so the item positions tested below
// belong to the same page that the screenshots show.
constexpr double kWidth = 460;

// Runs the card's static layout without building a widget, so a test can read kinds, texts, tags,
// colours and rectangles straight from the item list, with no event loop and no loaded pictures.
DrawnItems laid(const PdfPreviewInputs& in) { return PdfTemplatePreviewCard::layOut(in, kWidth).items; }
QStringList texts(const PdfPreviewInputs& in) { return preview::textsOf(laid(in)); }

// A business whose fields switch on optional parts of the page. The LKR currency gives the "Rs."
// amounts of the repair receipt, and the payment details bring its "PAYMENT INSTRUCTIONS" block.
// Tests that need another case change a copy of it.
BusinessModel demoShop() {
  BusinessModel b;
  b.businessName = QStringLiteral("Demo Shop");
  b.currency = QStringLiteral("LKR");
  b.logoUrl = QStringLiteral("/uploads/logo.png");
  b.signature = QStringLiteral("/uploads/signature.png");
  b.termsAndConditions = QStringLiteral("1. All payments within 14 days.\n2. No returns.");
  b.paymentDetails = QStringLiteral("Bank: Bank of Ceylon\nAccount: 123456789");
  return b;
}

// A picture of the card for the inputs, as a person sees it.
void cardShot(const PdfPreviewInputs& in, const QString& name) {
  PdfTemplatePreviewCard card;
  card.setInputs(in);
  // The height is asked for after setInputs because it depends on the content being shown.
  // Resizing first would give the picture the height of an empty or default page.
  card.resize(static_cast<int>(kWidth), card.heightForWidth(static_cast<int>(kWidth)));
  card.show();
  testui::waitUntil([&] {
    for (const char* key : {"logo", "signature"}) {
      // A null view means that the page has no such picture, and a view past its loading phase,
      // whether loaded or failed, is finished. Neither of them holds up the screenshot.
      if (AppNetworkImage* view = card.imageView(QString::fromLatin1(key));
          view && view->phase() == AppNetworkImage::Phase::loading) {
        return false;
      }
    }
    return true;
  });
  testui::saveScreenshot(&card, QStringLiteral("pdf_preview_") + name);
}

// The text drawn right of a label on the same line (a totals row).
QString valueBeside(const DrawnItems& items, const QString& label) {
  // The search starts from the drawn item of the label itself. If the label is not on the page the
  // result is a null string, so a comparison with an expected amount fails instead of crashing.
  const DrawnItem* l = preview::textItem(items, label);
  if (!l) return {};
  QString best;
  double bestX = 0;
  for (const DrawnItem& item : items) {
    // The label is skipped by address, since the pointer refers to an item inside this same list.
    // Bars, slots and other drawn items carry no amount and are passed over.
    if (item.kind != DrawnItem::Kind::text || &item == l) continue;
    // Label and amount may differ in font size, so their vertical centres may lie up to 2 units
    // apart and still count as one line. The amount must also start strictly right of where the
    // label ends.
    if (std::abs(item.rect.center().y() - l->rect.center().y()) > 2 || item.rect.left() <= l->rect.right()) continue;
    // An empty result stands for "nothing found yet", so the starting value 0 of bestX is not
    // compared. After that the item nearest to the label wins, whatever the order of drawing.
    if (best.isEmpty() || item.rect.left() < bestX) {
      best = item.text;
      bestX = item.rect.left();
    }
  }
  return best;
}

// Each row changes the default settings, lays the page out again and compares whole drawn texts.
// "$1,080.00" and "$1080.00" are therefore two different expectations: one is drawn with a
// thousands separator and the other without.
TEST(PdfPreviewBody, TheInvoiceTotalsFollowTheSettings) {
  struct Row {
    const char* what;
    std::function<void(PdfSettingsModel&)> edit;
    QStringList present;
    QStringList absent;
    const char* grand;
  };
  // The sample line is 1200 less 10% (120), so 1080. Tax is 15% of 1080 (162) and the document
  // discount 5% of 1080 (54), which gives 1080 + 162 - 54 = 1188. With the unit discount hidden
  // the line counts as 1200, but tax and discount keep their amounts: 1200 + 162 - 54 = 1308.
  const Row rows[] = {
      {"every toggle on",
       [](PdfSettingsModel&) {},
       {"$1,200.00", "-$120.00", "$1080.00", "+$162.00", "-$54.00", "$1,080.00", "Discount: -10% (-$120.00)"},
       {},
       "$1188.00"},
      {"no unit discount",
       [](PdfSettingsModel& s) { s.showUnitDiscount = false; },
       {"$1200.00", "+$162.00", "-$54.00"},
       {"Item Discounts:", "Discount: -10% (-$120.00)", "$1,080.00"},
       "$1308.00"},
      {"no tax and no document discount",
       [](PdfSettingsModel& s) {
         // With tax and document discount both off nothing is added to or taken from the 1080, so
         // the grand total equals the subtotal. The unit discount of 120 still applies.
         s.showTax = false;
         s.showDocumentDiscount = false;
       },
       {"-$120.00"},
       {"Tax Amount (15%):", "Discounts (5%):"},
       "$1080.00"},
  };
  for (const Row& r : rows) {
    // New inputs for each row, so the toggles switched off by one row do not carry over into the
    // next.
    PdfPreviewInputs in;
    r.edit(in.settings);
    const DrawnItems items = laid(in);
    const QStringList shown = preview::textsOf(items);
    for (const QString& t : r.present) EXPECT_TRUE(shown.contains(t)) << r.what << ": " << t.toStdString();
    for (const QString& t : r.absent) EXPECT_FALSE(shown.contains(t)) << r.what << ": " << t.toStdString();
    // The grand total is read by its place beside the label. Looking for the amount anywhere on
    // the page would not do, because "$1080.00" is also the subtotal.
    EXPECT_EQ(valueBeside(items, QStringLiteral("Grand Total:")), QString::fromLatin1(r.grand)) << r.what;
  }
  PdfPreviewInputs all;
  // The subtotal already has the unit discount taken off: 1200 - 120 = 1080.
  EXPECT_EQ(valueBeside(laid(all), QStringLiteral("Subtotal:")), QStringLiteral("$1080.00"));
}

// The kinds share one layout, and the rows pin down where they differ. Payment details belong to
// the invoice row alone, while serial numbers show for invoices and bookings but not for
// quotations.
TEST(PdfPreviewBody, EachKindHasItsTitlesAndLabels) {
  struct Row {
    const char* kind;
    QStringList present;
    QStringList absent;
  };
  // The last row uses "estimate", which has no titles of its own. It falls back to the invoice's
  // title and number label, yet stays without the payment details that a real invoice shows.
  const Row rows[] = {
      {"invoice",
       {"INVOICE", "BILLED TO:", "Invoice No:", "INV-0001", "Due Date:", "PAYMENT DETAILS",
        "Serials: SRV-DEV-2026-CLOUD"},
       {}},
      {"quotation",
       {"QUOTATION", "Quotation No:", "QTN-0001", "Expiry Date:"},
       {"Serials: SRV-DEV-2026-CLOUD", "PAYMENT DETAILS"}},
      {"booking",
       {"APPOINTMENT SUMMARY", "CUSTOMER:", "Booking No:", "BKG-0001", "Scheduled:", "June 25, 2026 03:00 PM",
        "Serials: SRV-DEV-2026-CLOUD"},
       {"PAYMENT DETAILS"}},
      {"estimate", {"INVOICE", "Invoice No:"}, {"PAYMENT DETAILS"}},
  };
  for (const Row& r : rows) {
    PdfPreviewInputs in;
    in.kind = QString::fromLatin1(r.kind);
    const QStringList shown = texts(in);
    for (const QString& t : r.present) EXPECT_TRUE(shown.contains(t)) << r.kind << ": " << t.toStdString();
    for (const QString& t : r.absent) EXPECT_FALSE(shown.contains(t)) << r.kind << ": " << t.toStdString();
  }
}

// One inputs object goes through several businesses in turn: the full demo shop, none at all, one
// with blank terms, and one with another currency. Each step sets the business again before the
// texts are read.
TEST(PdfPreviewBody, TheRepairReceiptShowsTheBusinessTermsOrTheSamples) {
  PdfPreviewInputs in;
  in.kind = QStringLiteral("repair");
  in.business = demoShop();
  QStringList shown = texts(in);
  EXPECT_TRUE(shown.contains(QStringLiteral("REPAIR RECEIPT")));
  // The LKR currency is written as "Rs." with a space before the amount. The receipt draws the
  // same sum twice, once with a thousands separator and once without, and both must be there.
  EXPECT_TRUE(shown.contains(QStringLiteral("Rs. 4,500.00")));
  EXPECT_TRUE(shown.contains(QStringLiteral("Rs. 4500.00")));
  EXPECT_TRUE(shown.contains(*demoShop().termsAndConditions));
  EXPECT_TRUE(shown.contains(QStringLiteral("PAYMENT INSTRUCTIONS")));
  // The card's own notes and terms are not the repair receipt's.
  EXPECT_FALSE(shown.contains(QStringLiteral("Notes / Remarks:")));
  EXPECT_FALSE(shown.contains(QStringLiteral("Terms & Conditions")));

  // The three sample lines are expected as one drawn text, so the bullets and the line breaks
  // between them have to match exactly.
  const QString samples = QStringLiteral(
      "\u2022 Please present this physical slip for item pickup.\n"
      "\u2022 We are NOT responsible for any customer data/software loss.\n"
      "\u2022 Items left uncollected over 60 days will be disposed of.");
  // Two cases must both lead to the sample terms: no business, and a business whose terms hold
  // nothing to print. The second is built by a lambda that is called on the spot.
  for (const std::optional<BusinessModel>& business : {std::optional<BusinessModel>(), std::optional<BusinessModel>([] {
                                                         BusinessModel b = demoShop();
                                                         // Spaces and a line break alone count as no terms.
                                                         // Without trimming, the receipt would show a blank
                                                         // area in place of the samples.
                                                         b.termsAndConditions = QStringLiteral("   \n ");
                                                         b.paymentDetails.reset();
                                                         return b;
                                                       }())}) {
    in.business = business;
    shown = texts(in);
    EXPECT_TRUE(shown.contains(samples));
    EXPECT_FALSE(shown.contains(QStringLiteral("PAYMENT INSTRUCTIONS")));
  }
  // With no business there is no currency to read, and the amounts fall back to "Rs.".
  in.business.reset();
  EXPECT_TRUE(texts(in).contains(QStringLiteral("Rs. 4,500.00")));
  BusinessModel dollars = demoShop();
  // The currency code is matched without regard to case, so "usd" gives the dollar sign. The
  // repair receipt keeps its space after the sign, unlike the invoice's "$1,200.00".
  dollars.currency = QStringLiteral("usd");
  in.business = dollars;
  EXPECT_TRUE(texts(in).contains(QStringLiteral("$ 4,500.00")));
  in.business = demoShop();
  in.pdfTemplate.headerLayout = QStringLiteral("split");
  cardShot(in, QStringLiteral("repair_split"));
}

TEST(PdfPreviewPalette, ColoursFollowTheRendererAndFallBackByRole) {
  using previewparts::templateColour;
  // Eight digits are read with the opacity first: 80 is the alpha and FF0000 the red that follows.
  const QColor red = templateColour(QStringLiteral("80FF0000"), "1E3A8A");
  // QColor::rgb() reports an opaque alpha in its top byte, so the mask leaves just the colour to
  // compare. The real alpha is checked on the next line.
  EXPECT_EQ(red.rgb() & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(red.alpha(), 0x80);
  // Spaces around the value, a leading hash and lower-case digits make no difference to the colour
  // read.
  EXPECT_EQ(templateColour(QStringLiteral(" #1e3a8a "), "000000"), templateColour(QStringLiteral("1E3A8A"), "000000"));
  // The expected colour is read with black as its own fallback. A match below therefore shows that
  // the blue fallback was taken, and not black.
  const QColor fallback = templateColour(QStringLiteral("3B82F6"), "000000");
  // Three ways to be unreadable: three digits, seven digits, and six characters that are not all
  // hexadecimal. Each gives the fallback of the role.
  for (const char* bad : {"#ABC", "1234567", "GG0000"}) {
    EXPECT_EQ(templateColour(QString::fromLatin1(bad), "3B82F6"), fallback) << bad;
  }
  // Pre-printed stationery: the dots read black, black, black, transparent.
  PdfPreviewInputs in;
  in.settings.prePrintedMode = true;
  const auto dots = preview::itemsTagged(laid(in), QStringLiteral("colourDot"));
  ASSERT_EQ(dots.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(dots[static_cast<size_t>(i)]->colour.rgba(), 0xFF000000u) << i;
  EXPECT_EQ(dots[3]->colour.alpha(), 0);
}

// Lays out the same page with and without pre-printed mode and compares the two lists. Some parts
// must vanish, while others must keep their exact rectangle, because the values have to land in
// the right places on paper that already carries the design.
TEST(PdfPreviewPage, PrePrintedStationeryKeepsValuesAndTheirPlaces) {
  PdfPreviewInputs normal;
  normal.business = demoShop();
  // The watermark is switched on so that the normal page has a slot for it. Its absence from the
  // other page then comes from the mode and not from the settings.
  normal.settings.showBackgroundLogo = true;
  normal.settings.showTermsOnSeparatePage = true;
  // The copy is made after the edits above, so the mode is the one difference between the two
  // inputs when they are laid out.
  PdfPreviewInputs pre = normal;
  pre.settings.prePrintedMode = true;
  const DrawnItems a = laid(normal);
  const DrawnItems b = laid(pre);
  cardShot(normal, QStringLiteral("invoice_watermark"));
  // Set after both lists were taken, so the dark theme affects the screenshot but none of the
  // comparisons.
  pre.isDark = true;
  cardShot(pre, QStringLiteral("invoice_preprinted_dark"));
  // A slot is the place kept for a picture, and its text holds the picture's key, such as
  // "watermark", instead of words to draw.
  const auto hasSlot = [](const DrawnItems& items, const char* key) {
    return std::any_of(items.begin(), items.end(), [key](const DrawnItem& i) {
      return i.kind == DrawnItem::Kind::slot && i.text == QLatin1String(key);
    });
  };
  EXPECT_TRUE(hasSlot(a, "watermark"));
  EXPECT_FALSE(hasSlot(b, "watermark"));
  EXPECT_TRUE(hasSlot(b, "signature"));
  for (const char* gone : {"brandLine", "companyBlock", "dottedDivider", "signatureDash"}) {
    // The normal page must have the tag first. Otherwise a misspelt tag would pass as "gone" on
    // the pre-printed page.
    EXPECT_FALSE(preview::itemsTagged(a, QString::fromLatin1(gone)).empty()) << gone;
    EXPECT_TRUE(preview::itemsTagged(b, QString::fromLatin1(gone)).empty()) << gone;
  }
  const QStringList shown = preview::textsOf(b);
  EXPECT_FALSE(shown.contains(QStringLiteral("Terms & Conditions")));
  EXPECT_FALSE(shown.contains(QStringLiteral("COMPANY IDENTIFICATION DETAILS")));
  // The terms were asked for on a separate page, but pre-printed mode leaves them out, so the page
  // count stays at one.
  EXPECT_TRUE(shown.contains(QStringLiteral("Page 1 of 1")));
  EXPECT_TRUE(shown.contains(QStringLiteral("Bank Transfer")));  // without its "Method: "
  EXPECT_FALSE(shown.contains(QStringLiteral("Method: Bank Transfer")));

  // The header's items stay where they were, transparent or black.
  for (const char* tag : {"topBar", "logoBox", "title", "barcodeBar", "bottomRule"}) {
    const auto before = preview::itemsTagged(a, QString::fromLatin1(tag));
    const auto after = preview::itemsTagged(b, QString::fromLatin1(tag));
    ASSERT_FALSE(before.empty()) << tag;
    // Equal counts matter as well as equal places, since the next check compares just the first
    // item of each tag.
    ASSERT_EQ(before.size(), after.size()) << tag;
    EXPECT_EQ(before.front()->rect, after.front()->rect) << tag;
  }
  // The title is still laid out but fully transparent, which keeps everything below it where it
  // was. The barcode turns opaque black instead, as it has to be printed.
  EXPECT_EQ(preview::itemsTagged(b, QStringLiteral("title")).front()->colour.alpha(), 0);
  EXPECT_EQ(preview::itemsTagged(b, QStringLiteral("barcodeBar")).front()->colour.rgba(), 0xFF000000u);
  const auto captions = preview::itemsTagged(b, QStringLiteral("signatureCaption"));
  ASSERT_EQ(captions.size(), 2u);
  EXPECT_EQ(captions.front()->colour.alpha(), 0);
}

TEST(PdfPreviewHeader, SizesLayoutsAndTheCompanyBlockFollowTheSettings) {
  // logoSize 50: a 32 × 32 box with a 16 house icon (no logo address).
  PdfPreviewInputs in;
  in.settings.logoSize = 50;
  DrawnItems items = laid(in);
  const auto box = preview::itemsTagged(items, QStringLiteral("logoBox"));
  ASSERT_EQ(box.size(), 1u);
  EXPECT_DOUBLE_EQ(box.front()->rect.width(), 32);
  EXPECT_DOUBLE_EQ(box.front()->rect.height(), 32);
  EXPECT_DOUBLE_EQ(preview::itemsTagged(items, QStringLiteral("logoIcon")).front()->rect.width(), 16);
  in.settings.showLogo = false;
  EXPECT_TRUE(preview::itemsTagged(laid(in), QStringLiteral("logoBox")).empty());

  // Header to body: 10 under the "split" layout, 14 under any other.
  for (const auto& [layout, gap] :
       {std::pair{"split", 10.0}, std::pair{"left", 14.0}, std::pair{"right", 14.0}, std::pair{"centre", 14.0}}) {
    // New inputs for each layout, so the logo size and the hidden logo set above do not influence
    // the measured gap.
    PdfPreviewInputs l;
    l.pdfTemplate.headerLayout = QString::fromLatin1(layout);
    const DrawnItems li = laid(l);
    const double rule = preview::itemsTagged(li, QStringLiteral("bottomRule")).front()->rect.bottom();
    // The gap runs from the bottom of the header's rule to the top of the first body text. The
    // tolerance of 0.01 absorbs floating-point rounding.
    EXPECT_NEAR(preview::textItem(li, QStringLiteral("BILLED TO:"))->rect.top() - rule, gap, 0.01) << layout;
  }
  // "right": the title at the left, the logo at the far right.
  PdfPreviewInputs right;
  right.pdfTemplate.headerLayout = QStringLiteral("right");
  const DrawnItems ri = laid(right);
  EXPECT_LT(preview::itemsTagged(ri, QStringLiteral("title")).front()->rect.left(),
            preview::itemsTagged(ri, QStringLiteral("logoBox")).front()->rect.left());

  // Only the phone toggle, no phone: the block's heading without lines or chips.
  PdfPreviewInputs phone;
  BusinessModel noPhone;
  // The handle is there while its toggle is still off, so the missing chip below is due to the
  // toggle. Switching the toggle on at the end is then enough to bring the chip.
  noPhone.socialMedia.facebook = QStringLiteral("demoshop");
  phone.business = noPhone;
  // A reference into the inputs, so the toggles changed further down reach the later layouts
  // without being assigned again.
  PdfSettingsModel& s = phone.settings;
  s.showCompanyName = s.showCompanyCategory = s.showCompanyAddress = s.showCompanyEmail = false;
  s.showCompanyRegistration = s.showCompanyTaxNumber = false;
  s.showFacebook = s.showInstagram = s.showTiktok = s.showYoutube = s.showWhatsapp = false;
  items = laid(phone);
  // One active toggle is enough for the heading, even when the business has no value to print
  // under it.
  EXPECT_TRUE(preview::textsOf(items).contains(QStringLiteral("COMPANY IDENTIFICATION DETAILS")));
  EXPECT_TRUE(preview::itemsTagged(items, QStringLiteral("companyLine")).empty());
  EXPECT_TRUE(preview::itemsTagged(items, QStringLiteral("chip")).empty());
  // No toggle at all: no block; a Facebook handle with its toggle: a chip.
  s.showCompanyPhone = false;
  EXPECT_TRUE(preview::itemsTagged(laid(phone), QStringLiteral("companyBlock")).empty());
  s.showFacebook = true;
  EXPECT_FALSE(preview::itemsTagged(laid(phone), QStringLiteral("chip")).empty());
}

TEST(PdfPreviewHeader, TheBarcodeAndTheDashesHaveTheirFixedPatterns) {
  const DrawnItems bars = BarcodePainter::paint(QSizeF(70, 20), Qt::black);
  ASSERT_EQ(bars.size(), 20u);
  // One module is 70 / 55, about 1.27. The last of the 20 bars runs from module 55 to module 56,
  // so from 70 to about 71.27, one module beyond the given width.
  const double module = 70.0 / 55.0;
  EXPECT_DOUBLE_EQ(bars.front().rect.left(), 0);
  EXPECT_NEAR(bars.back().rect.left(), 55 * module, 1e-9);
  EXPECT_NEAR(bars.back().rect.right(), 56 * module, 1e-9);
  EXPECT_DOUBLE_EQ(bars.back().rect.height(), 20);

  // A line without length gives an empty list and no stray dash.
  EXPECT_TRUE(previewparts::dashes(0, 3, 1, Qt::gray, {}).empty());
  const DrawnItems line = previewparts::dashes(90, 3, 0.5, Qt::gray, {});
  // A length of 90 gives 18 dashes. The first starts at 0 and the last ends exactly at 90, so the
  // line has a dash at both ends and no gap left over at the right.
  ASSERT_EQ(line.size(), 18u);
  EXPECT_DOUBLE_EQ(line.front().rect.left(), 0);
  EXPECT_DOUBLE_EQ(line.back().rect.right(), 90);
}

}  // namespace
