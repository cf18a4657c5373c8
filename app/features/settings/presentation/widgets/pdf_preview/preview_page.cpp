/*
 * Gathers what the previews draw with: colours, a font family, company texts and contact chips,
 * taken from the template, the settings and an optional business. PreviewPage::of fills one page
 * value, putting samples where most business texts are missing, and the const methods after it
 * then read the page's family and pre-printed flag, so of has to run first. Font families and chip
 * icons sit in function-level static hashes that last for the process and take no lock, so calls
 * belong on one thread.
 */
#include "features/settings/presentation/widgets/pdf_preview/preview_page.h"

#include "core/theme/theme_colors.h"
#include "shared/utils/pdf/documents/offline_pdf_generator.h"
#include "shared/utils/pdf/documents/pdf_assets.h"

#include <QFontDatabase>
#include <QHash>

#include <cmath>

namespace preview::page_parts {

// The member pointer lets one helper serve several fields. A null business and an empty field both
// give the sample, but a field holding only spaces counts as filled and is returned as it is.
QString orSample(const BusinessModel* b, QString BusinessModel::*field, const char* sample) {
  if (b && !(b->*field).isEmpty()) return b->*field;
  return QString::fromUtf8(sample);
}

// Empty parts leave no stray commas: only a city "Kandy" and a country "Sri Lanka" give "Kandy,
// Sri Lanka". The sample appears only when all four parts are empty.
QString addressOf(const BusinessModel* b) {
  QStringList parts;
  if (b) {
    for (const QString& part : {b->address, b->city, b->province, b->country}) {
      if (!part.isEmpty()) parts << part;
    }
  }
  if (parts.isEmpty()) return QStringLiteral("123 Innovation Way, Tech District, Colombo");
  return parts.join(QStringLiteral(", "));
}

// The family of a font file loaded into the application's fonts (once per file).
QString familyOfFile(const QString& file) {
  // Failures are stored too, as an empty family, so a missing file is tried once and not at each
  // rebuild of a preview.
  static QHash<QString, QString> families;
  if (const auto it = families.constFind(file); it != families.constEnd()) return *it;
  QString family;
  const int id = file.isEmpty() ? -1 : QFontDatabase::addApplicationFont(file);
  if (id >= 0) family = QFontDatabase::applicationFontFamilies(id).value(0);
  families.insert(file, family);
  return family;
}

}  // namespace preview::page_parts

namespace previewparts {

QColor templateColour(const QString& hex, const char* fallback) {
  return OfflinePdfGenerator::parseHex(hex, QString::fromLatin1(fallback));
}

QString familyOf(const QString& templateFontFamily) {
  const QString regular =
      preview::page_parts::familyOfFile(PdfAssets::fontFile(PdfAssets::templateFontAsset(templateFontFamily, false)));
  // The bold face joins the same family.
  (void)preview::page_parts::familyOfFile(PdfAssets::fontFile(PdfAssets::templateFontAsset(templateFontFamily, true)));
  // An empty family means the regular face did not load; the application's default font then
  // stands in, whatever became of the bold one.
  return regular.isEmpty() ? QFont().defaultFamily() : regular;
}

// An asset that cannot be loaded or decoded yields a null image, which is cached like the others,
// so callers must accept one.
QImage socialIcon(const QString& asset) {
  static QHash<QString, QImage> icons;
  if (const auto it = icons.constFind(asset); it != icons.constEnd()) return *it;
  QImage image;
  if (const std::optional<QByteArray> bytes = PdfAssets::load(asset)) image = QImage::fromData(*bytes);
  icons.insert(asset, image);
  return image;
}

// Spreads the dashes so that the first starts at 0 and the last ends at the width. For width 52
// and dashWidth 3, count is 10 and step 49 / 9, about 5.44, so the last dash runs from 49 to 52. A
// width under 5 gives none; from 5 to below 10 gives one at the left edge, where the count check
// avoids dividing by zero.
preview::DrawnItems dashes(double width, double dashWidth, double dashHeight, QColor colour, const QString& tag) {
  preview::DrawnItems items;
  const int count = width > 0 ? static_cast<int>(std::floor(width / 5.0)) : 0;
  const double step = count > 1 ? (width - dashWidth) / (count - 1) : 0;
  for (int i = 0; i < count; ++i) {
    preview::DrawnItem dash;
    dash.kind = preview::DrawnItem::Kind::rect;
    dash.rect = QRectF(step * i, 0, dashWidth, dashHeight);
    dash.colour = colour;
    dash.tag = tag;
    items.push_back(dash);
  }
  return items;
}

}  // namespace previewparts

PreviewPage PreviewPage::of(const PdfTemplateModel& tpl, const PdfSettingsModel& settings,
                            const BusinessModel* business) {
  PreviewPage p;
  p.pre = settings.prePrintedMode;
  // Pre-printed mode ignores the template's colours altogether: inks turn black and the table
  // header loses its fill.
  if (p.pre) {
    p.primary = p.secondary = p.text = p.headerText = ThemeColors::kBlack;
    p.headerBg = QColor(Qt::transparent);
  } else {
    p.primary = previewparts::templateColour(tpl.primaryColor, "1E3A8A");
    p.secondary = previewparts::templateColour(tpl.secondaryColor, "3B82F6");
    p.text = previewparts::templateColour(tpl.textColor, "1F2937");
    p.headerBg = previewparts::templateColour(tpl.tableHeaderBg, "F3F4F6");
    p.headerText = previewparts::templateColour(tpl.tableHeaderColor, "374151");
  }
  p.family = previewparts::familyOf(tpl.fontFamily);

  p.companyName = preview::page_parts::orSample(business, &BusinessModel::businessName, "Example Company Ltd.");
  p.companyCategory =
      preview::page_parts::orSample(business, &BusinessModel::businessCategory, "Business & Software Services");
  p.companyAddressSingle = preview::page_parts::addressOf(business);
  p.companyTax = preview::page_parts::orSample(business, &BusinessModel::taxNumber, "Tax ID #22-81A");
  p.companyReg = preview::page_parts::orSample(business, &BusinessModel::registrationNumber, "Reg #98765");
  p.companyEmail = preview::page_parts::orSample(business, &BusinessModel::email, "contact@example.com");

  // Phones get no sample, unlike the texts above: with none filled in, phoneText stays empty and
  // its chip is dropped below.
  QStringList phones;
  if (business) {
    for (const QString& phone : {business->phone, business->phone2}) {
      if (!phone.trimmed().isEmpty()) phones << phone;
    }
  }
  p.phoneText = phones.join(QStringLiteral(" / "));

  const SocialMediaModel social = business ? business->socialMedia : SocialMediaModel{};
  // The order of this table is the order of the chips.
  const struct {
    bool on;
    const char* asset;
    QString text;
  } chips[] = {
      {settings.showCompanyPhone, "assets/images/call_logo.png", p.phoneText},
      {settings.showFacebook, "assets/images/facebook-logo.png", social.facebook},
      {settings.showInstagram, "assets/images/Instagram_icon.png", social.instagram},
      {settings.showTiktok, "assets/images/tiktok-logo.png", social.tiktok},
      {settings.showYoutube, "assets/images/Youtube_logo.png", social.youtube},
      {settings.showWhatsapp, "assets/images/WhatsApp_icon.png", social.whatsapp},
  };
  // A chip needs both its setting switched on and a text to show.
  for (const auto& chip : chips) {
    if (chip.on && !chip.text.isEmpty()) p.chips.push_back(PreviewChip{QString::fromLatin1(chip.asset), chip.text});
  }
  return p;
}

preview::TextStyle PreviewPage::style(double size, QFont::Weight weight, QColor colour, Qt::Alignment align,
                                      double letterSpacing, double lineHeight) const {
  return preview::style(family, size, weight, colour, align, letterSpacing, lineHeight);
}

// Letter spacing and line height stay at the defaults of style(); a text needing others has to
// build its block from style() directly.
preview::BlockPtr PreviewPage::txt(const QString& text, double size, QFont::Weight weight, QColor colour,
                                   Qt::Alignment align) const {
  return preview::text(text, style(size, weight, colour, align));
}

// For content that must vanish in pre-printed mode yet keep its room in the layout.
QColor PreviewPage::hide(QColor colour) const { return pre ? QColor(Qt::transparent) : colour; }
// For content still printed in that mode, where it turns plain black and loses any opacity the
// colour carried.
QColor PreviewPage::ink(QColor colour) const { return pre ? ThemeColors::kBlack : colour; }
