/*
 * Supplies the parts that document layouts are put together from: typed reads of the detail map,
 * amount and date texts, and builders that return node trees for the header, company block,
 * signature, barcode and footer. chooseFonts and chooseColours fill a Page, and the text helpers
 * and builders then read their fonts, colours and scale from it, so both have to run first.
 * Neither sets the scale or the currency symbol. In pre-printed mode many parts are made
 * transparent or replaced by blanks instead of being left out, which keeps the rest in its place
 * on the paper.
 */
#include "shared/utils/pdf/documents/pdf_section_kit.h"

#include "core/theme/theme_colors.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/currency_utils.h"
#include "core/utils/json_reader.h"
#include "shared/utils/pdf/documents/offline_pdf_generator.h"
#include "shared/utils/pdf/documents/pdf_assets.h"

#include <QPainter>

#include <cmath>

#ifndef KAVORI_PRODUCT_WEB_ADDRESS
// Used only when the build does not define the address. A build's value must be a quoted string
// literal, as productWebAddress passes it to QStringLiteral.
#define KAVORI_PRODUCT_WEB_ADDRESS "https://kavori.app"
#endif

namespace pdfdoc {

pdf::TextStyle Page::style(double size, bool isBold, QColor colour, bool hidden) const {
  pdf::TextStyle st;
  st.families = isBold ? bold : regular;
  st.size = size * s;
  st.weight = isBold ? QFont::Bold : QFont::Normal;
  st.color = colour;
  // hidden has an effect only in pre-printed mode; the text node then stays in the tree at opacity
  // 0.
  st.opacity = hidden && pre ? 0.0 : 1.0;
  return st;
}

pdf::NodePtr Page::txt(const QString& t, double size, bool isBold, QColor colour, bool hidden,
                       pdf::TextAlign align) const {
  return pdf::text(t, style(size, isBold, colour, hidden), align);
}

QString addressLine(const BusinessModel& b) {
  QStringList parts;
  // Empty parts are left out so that no stray commas appear: "12 Main St", no city, no province
  // and "Sri Lanka" give "12 Main St, Sri Lanka".
  for (const QString& p : {b.address, b.city, b.province, b.country}) {
    if (!p.isEmpty()) parts << p;
  }
  return parts.join(QStringLiteral(", "));
}

QString phonesLine(const BusinessModel& b) {
  QStringList parts;
  for (const QString& p : {b.phone, b.phone2}) {
    // A number made only of blanks is skipped, but one that is kept is added untrimmed.
    if (!p.trimmed().isEmpty()) parts << p;
  }
  return parts.join(QStringLiteral(" / "));
}

Socials socials(const BusinessModel& b, const PdfSettingsModel& s, const QMap<QString, QImage>& icons) {
  // An entry is shown when its setting is on and its text is not empty. A missing icon becomes a
  // null image here and does not clear the flag; buildSocialItem drops the entry later.
  auto entry = [&](const char* icon, const QString& text, bool flag) {
    return Social{icons.value(QString::fromLatin1(icon)), text, flag && !text.isEmpty()};
  };
  Socials out;
  out.phone = entry("assets/images/call_logo.png", phonesLine(b), s.showCompanyPhone);
  out.whatsapp = entry("assets/images/WhatsApp_icon.png", b.socialMedia.whatsapp, s.showWhatsapp);
  out.facebook = entry("assets/images/facebook-logo.png", b.socialMedia.facebook, s.showFacebook);
  out.instagram = entry("assets/images/Instagram_icon.png", b.socialMedia.instagram, s.showInstagram);
  out.tiktok = entry("assets/images/tiktok-logo.png", b.socialMedia.tiktok, s.showTiktok);
  out.youtube = entry("assets/images/Youtube_logo.png", b.socialMedia.youtube, s.showYoutube);
  return out;
}

// Looks at the flags and not at the icons, so true does not promise that buildSocialWrap returns a
// node.
bool anySocialShown(const Socials& s) {
  return s.phone.shown || s.whatsapp.shown || s.facebook.shown || s.instagram.shown || s.tiktok.shown ||
         s.youtube.shown;
}

bool has(const QVariantMap& m, const QString& key) {
  const auto it = m.constFind(key);
  return it != m.constEnd() && it->isValid() && !it->isNull();
}

// Absent or null gives nullopt, while a value that is there but not numeric throws. Text is not
// converted, so the string "12" throws as well.
std::optional<double> optNumber(const QVariantMap& m, const QString& key) {
  if (!has(m, key)) return std::nullopt;
  const QVariant v = m.value(key);
  switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return v.toDouble();
    case QMetaType::QJsonValue:
      if (v.toJsonValue().isDouble()) return v.toJsonValue().toDouble();
      break;
    default:
      break;
  }
  throw PdfInputError(QStringLiteral("Invalid value under \"%1\": expected a number").arg(key).toStdString());
}

double number(const QVariantMap& m, const QString& key, double fallback) {
  // The fallback stands in for a missing value only; one of the wrong type still throws.
  return optNumber(m, key).value_or(fallback);
}

QString textOf(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return {};
  // A double keeps its decimal point, so 15 held as a double reads "15.0", while 15 held as an int
  // reads "15".
  if (v.metaType().id() == QMetaType::Double) return NumberText::keepingPointZero(v.toDouble());
  if (v.metaType().id() == QMetaType::QJsonValue) return JsonReader::textOf(v.toJsonValue());
  return v.toString();
}

std::optional<QDateTime> dateOf(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return std::nullopt;
  if (v.metaType().id() == QMetaType::QDateTime) {
    const QDateTime dt = v.toDateTime();
    return dt.isValid() ? std::optional<QDateTime>(dt) : std::nullopt;
  }
  // Whatever is not a QDateTime is read through its text form, and blank text counts as no date.
  const QString t = textOf(v).trimmed();
  if (t.isEmpty()) return std::nullopt;
  return JsonReader::parseInstant(t);
}

QVariantList listOf(const QVariantMap& m, const QString& key) {
  if (!has(m, key)) return {};
  const QVariant v = m.value(key);
  // A missing list is simply empty, but another type under the key throws. A string list is
  // accepted, and toList wraps its entries in QVariant.
  if (v.metaType().id() != QMetaType::QVariantList && v.metaType().id() != QMetaType::QStringList) {
    throw PdfInputError(QStringLiteral("Invalid value under \"%1\": expected a list").arg(key).toStdString());
  }
  return v.toList();
}

QString grouped(double v) { return CurrencyNumExt::toCurrencyFormat(v); }
QString plain(double v) { return QString::number(v, 'f', 2); }
QString summary(double v, const QString& symbol) {
  // The sign goes in front of the symbol, so the digits are made from the absolute value;
  // otherwise the minus would appear twice.
  return (v < 0 ? QStringLiteral("-") : QString()) + symbol + QString::number(std::fabs(v), 'f', 2);
}
QString pointZero(double v) { return NumberText::keepingPointZero(v); }
QString sriLankaDate(const QDateTime& dt, const char* pattern) {
  return AppDateUtils::formatInstant(dt, QString::fromLatin1(pattern));
}
// Rounds by way of the printed text, so the result is the number plain shows: 0.1 + 0.2 is
// slightly above 0.3, prints as "0.30" and comes back as 0.3.
double round2(double v) { return QString::number(v, 'f', 2).toDouble(); }

QString productWebAddress() { return QStringLiteral(KAVORI_PRODUCT_WEB_ADDRESS); }

pdf::NodePtr buildPdfBrandFooter(int page, int count, bool pre, double s, const Page& theme) {
  const QString address = productWebAddress();
  auto style = [s, &theme](const QColor& colour) {
    pdf::TextStyle st;
    st.families = theme.regular;  // the page's regular typeface, as every text that names none
    st.size = 7 * s;
    st.color = colour;
    return st;
  };
  // In pre-printed mode this empty node remains as the left item, so spaceBetween still pushes the
  // page number to the right edge.
  pdf::NodePtr left = pdf::sized(0, 0);
  if (!pre) {
    // The visible address is only the host, while each span carries the full address.
    left = pdf::text(
        {pdf::Span{QStringLiteral("Powered by Kavori"), style(ThemeColors::Palette::Vivid::kGrey500), address},
         pdf::Span{QStringLiteral("  |  "), style(ThemeColors::Palette::Vivid::kGrey400), address},
         pdf::Span{QUrl(address).host(), style(ThemeColors::Palette::Vivid::kGrey500), address}});
  }
  const auto right =
      pdf::text(QStringLiteral("Page %1 of %2").arg(page).arg(count), style(ThemeColors::Palette::Vivid::kGrey500));
  return pdf::row({left, right}, pdf::Main::spaceBetween, pdf::Cross::center);
}

pdf::NodePtr buildPdfDottedLine(bool pre, double width, double height) {
  // The blank has the line's own width and height, so what stands below it does not move.
  if (pre) return pdf::sized(width, height);
  return pdf::dashedLine(width, height, ThemeColors::Palette::Vivid::kGrey400, 0.6, {4, 3});
}

pdf::NodePtr buildPdfSignatureColumn(const QString& caption, const QImage& signature, bool pre, double s,
                                     const Page& p) {
  const double w = 130 * s;
  // Without a signature a blank of the same height takes its place, which keeps the dotted line
  // level with that of a signed column. The picture itself is also printed in pre-printed mode;
  // only the line and caption are hidden.
  pdf::NodePtr picture =
      signature.isNull() ? pdf::sized(w, 28 * s) : pdf::image(signature, w, 28 * s, Qt::AlignBottom | Qt::AlignHCenter);
  pdf::TextStyle st = p.style(7, false, ThemeColors::Palette::Vivid::kGrey600, true);
  // style has scaled the size by the page's own scale; this replaces it so that the caption
  // follows the s passed in, like the rest of the column.
  st.size = 7 * s;
  return pdf::column({picture, pdf::spacer(2 * s), buildPdfDottedLine(pre, w, s), pdf::spacer(3 * s),
                      pdf::withWidth(pdf::box(pdf::text(caption, st, pdf::TextAlign::center)), w)},
                     pdf::Cross::center);
}

pdf::NodePtr buildSocialItem(const Page& p, const QImage& icon, const QString& text, bool hidden) {
  // Null means there is nothing to print, so callers have to test the result before adding it to a
  // row.
  if (icon.isNull() || text.isEmpty()) return nullptr;
  auto item = pdf::row({pdf::image(icon, 8 * p.s, 8 * p.s), p.hgap(2), p.txt(text, 8, false, p.text)}, pdf::Main::start,
                       pdf::Cross::center);
  return hidden && p.pre ? pdf::withOpacity(item, 0) : item;
}

pdf::NodePtr buildSocialWrap(const Page& p, const Socials& s, pdf::Main alignment, bool hidden) {
  auto line = [&](std::initializer_list<const Social*> entries) {
    std::vector<pdf::NodePtr> items;
    for (const Social* e : entries) {
      if (!e->shown) continue;
      if (auto item = buildSocialItem(p, e->icon, e->text, hidden)) items.push_back(item);
    }
    return items;
  };
  const auto first = line({&s.phone, &s.whatsapp});
  const auto second = line({&s.facebook, &s.instagram, &s.tiktok, &s.youtube});
  // Only end alignment moves the rows to the right; any other value lines them up at the start.
  const pdf::Cross cross = alignment == pdf::Main::end ? pdf::Cross::end : pdf::Cross::start;
  std::vector<pdf::NodePtr> rows;
  if (!first.empty()) {
    rows.push_back(p.gap(4));
    rows.push_back(pdf::wrap(first, 8 * p.s, 4 * p.s, alignment));
  }
  if (!second.empty()) {
    rows.push_back(p.gap(2));
    rows.push_back(pdf::wrap(second, 8 * p.s, 4 * p.s, alignment));
  }
  // With no rows there is no node at all, so the gaps above the rows vanish too.
  if (rows.empty()) return nullptr;
  return pdf::column(rows, cross);
}

pdf::NodePtr buildPdfHeaderFrame(const Page& p, const BusinessModel& b, const PdfSettingsModel& settings,
                                 const Socials& social, const QImage& logoImage, const QString& headerLayout,
                                 pdf::NodePtr title) {
  using pdf::Cross;
  using pdf::Main;
  // "right" puts the title on the left and the company on the right with the logo outermost. Any
  // other layout name puts logo and company on the left; "split" differs only in its narrower gap,
  // 10 against 15 before scaling.
  const bool right = headerLayout == QLatin1String("right");
  std::vector<pdf::NodePtr> company;
  if (settings.showCompanyName) company.push_back(p.txt(b.businessName, 18, true, p.primary, true));
  const QString address = addressLine(b);
  if (settings.showCompanyAddress && !address.isEmpty()) company.push_back(p.txt(address, 9, false, p.text, true));
  if (auto w = buildSocialWrap(p, social, right ? Main::end : Main::start, true)) company.push_back(w);
  const pdf::NodePtr companyBlock = pdf::column(company, right ? Cross::end : Cross::start);
  const double logoSize = settings.logoSize * p.s;
  pdf::NodePtr logo;
  if (!logoImage.isNull()) {
    logo = pdf::image(logoImage, logoSize, logoSize);
    // The logo is made transparent, not removed, so the company text beside it keeps its position.
    if (p.pre) logo = pdf::withOpacity(logo, 0);
  }
  pdf::NodePtr left, rightSide;
  if (right) {
    left = std::move(title);
    rightSide = logo ? pdf::row({companyBlock, p.hgap(15), logo}) : companyBlock;
  } else {
    const double gap = headerLayout == QLatin1String("split") ? 10 : 15;
    left = logo ? pdf::row({logo, p.hgap(gap), companyBlock}) : companyBlock;
    rightSide = std::move(title);
  }
  // fill gives an invalid colour in pre-printed mode, so the bar and the rule stay in the column
  // but bring no brand colour.
  return pdf::column({pdf::bar(std::nullopt, 5 * p.s, p.fill(p.primary)), p.gap(15),
                      pdf::row({left, rightSide}, Main::spaceBetween, Cross::start), p.gap(10),
                      pdf::rule(1 * p.s, p.fill(p.secondary))},
                     Cross::center);
}

pdf::NodePtr buildCompanyBlock(const Page& p, const BusinessModel& b, const PdfSettingsModel& settings,
                               const Socials& s) {
  std::vector<pdf::NodePtr> parts;
  // The page break is a sibling placed before the block, so the block's rule and heading move to
  // the new page along with its rows.
  if (settings.showCompanyOnSeparatePage) parts.push_back(pdf::pageBreak());
  std::vector<pdf::NodePtr> block{p.gap(14), pdf::rule(1 * p.s, p.primary), p.gap(6),
                                  p.txt(QStringLiteral("COMPANY IDENTIFICATION DETAILS"), 7.5, true, p.primary),
                                  p.gap(6)};
  auto detailRow = [&](const QString& label, const QString& value) {
    // The flexible value takes the width left beside the label.
    block.push_back(
        pdf::row({p.txt(label, 8, true, p.text), p.hgap(5), pdf::withFlex(p.txt(value, 8, false, p.text), 1)},
                 pdf::Main::start, pdf::Cross::start));
    block.push_back(p.gap(2));
  };
  const QString address = addressLine(b);
  // These rows follow their settings alone and print the label even when the value is empty; only
  // the address row is also dropped for lack of text.
  if (settings.showCompanyName) detailRow(QStringLiteral("Business entity name:"), b.businessName);
  if (settings.showCompanyRegistration)
    detailRow(QStringLiteral("Registration credentials ref:"), b.registrationNumber);
  if (settings.showCompanyTaxNumber) detailRow(QStringLiteral("Tax Number:"), b.taxNumber);
  if (settings.showCompanyAddress && !address.isEmpty()) detailRow(QStringLiteral("Registered location:"), address);
  if (settings.showCompanyEmail) detailRow(QStringLiteral("Email:"), b.email);
  block.push_back(p.gap(4));
  // Passed as not hidden, so these rows print in pre-printed mode too, unlike the same rows in the
  // header.
  if (auto wrapRows = buildSocialWrap(p, s, pdf::Main::start, false)) block.push_back(wrapRows);
  parts.push_back(pdf::column(block, pdf::Cross::stretch));
  return pdf::flowColumn(parts);
}

pdf::NodePtr buildBarcodeBlock(const Page& p, const QString& data, const QString& caption, pdf::Cross align) {
  pdf::TextStyle st = p.style(6, false, ThemeColors::Palette::Vivid::kGrey600);
  st.letterSpacing = 0.5;
  // Empty data is encoded as "N/A" so that the barcode has content; the caption is printed as
  // given.
  return pdf::column({pdf::barcode(data.isEmpty() ? QStringLiteral("N/A") : data, 100 * p.s, 32 * p.s), p.gap(2),
                      pdf::text(caption, st)},
                     align);
}

void paintWatermark(QPainter& painter, const QRectF& page, const QImage& image, double width, double opacity) {
  if (image.isNull() || width <= 0) return;
  // Keeps the picture's proportions: an image of 200 by 100 drawn 300 wide becomes 300 * 100 / 200
  // = 150 high. The width comes first so that the sum is done in doubles.
  const double height = width * image.height() / std::max(1, image.width());
  const QRectF target(page.center().x() - width / 2, page.center().y() - height / 2, width, height);
  // The opacity and the smoothing hint stay set on the painter afterwards, so a caller that goes
  // on painting must save and restore its state.
  painter.setOpacity(std::clamp(opacity, 0.0, 1.0));
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, image);
}

std::function<void(QPainter&, const QRectF&, int, int)> watermarkBackground(const PdfPageInput& input, double s) {
  // The empty function stands for "no background"; callers must test it, as calling an empty
  // std::function throws.
  if (input.watermark.isNull() || input.settings.prePrintedMode) return {};
  const QImage watermark = input.watermark;
  const double width = input.settings.backgroundLogoSize * 0.6 * s;
  const double opacity = input.settings.backgroundLogoOpacity;
  // The values are captured by copy because the function can be called after the input is gone.
  return [watermark, width, opacity](QPainter& painter, const QRectF& rect, int, int) {
    paintWatermark(painter, rect, watermark, width, opacity);
  };
}

// Empty or undecodable bytes both give a null image, which the builders above treat as no picture.
QImage decode(const QByteArray& bytes) { return bytes.isEmpty() ? QImage() : QImage::fromData(bytes); }

}  // namespace pdfdoc

namespace pdfdoc {

void chooseFonts(Page& p, const PdfFontFamilies& fonts, const PdfTemplateModel& tpl) {
  QString regular = fonts.regular, bold = fonts.bold;
  // The template's fonts are taken only as a pair, so regular and bold never come from different
  // families. If one is missing, a Times or Courier name picks its standard face, and any other
  // name keeps the core fonts.
  if (fonts.templateRegular && fonts.templateBold) {
    regular = *fonts.templateRegular;
    bold = *fonts.templateBold;
  } else {
    const PdfAssets::TemplateFace face = PdfAssets::templateFace(tpl.fontFamily);
    if (face == PdfAssets::TemplateFace::times) {
      regular = fonts.timesRegular;
      bold = fonts.timesBold;
    } else if (face == PdfAssets::TemplateFace::courier) {
      regular = fonts.courierRegular;
      bold = fonts.courierBold;
    }
  }
  p.regular = QStringList{regular};
  p.bold = QStringList{bold};
  // The script families go last, as fallbacks for characters the main font lacks. Each has a
  // single face, so the same family joins both the regular and the bold list.
  for (const auto& script : {fonts.sinhala, fonts.tamil}) {
    if (script && !script->isEmpty()) {
      p.regular << *script;
      p.bold << *script;
    }
  }
}

void chooseColours(Page& p, const PdfTemplateModel& tpl, bool pre) {
  p.pre = pre;
  p.primary = pre ? ThemeColors::kBlack : OfflinePdfGenerator::parseHex(tpl.primaryColor, QStringLiteral("1E3A8A"));
  p.secondary = pre ? ThemeColors::kBlack : OfflinePdfGenerator::parseHex(tpl.secondaryColor, QStringLiteral("3B82F6"));
  p.text = pre ? ThemeColors::kBlack : OfflinePdfGenerator::parseHex(tpl.textColor, QStringLiteral("1F2937"));
  // An invalid colour means no fill; black here would hide the header text, which is black in this
  // mode.
  p.tableHeaderBg = pre ? QColor() : OfflinePdfGenerator::parseHex(tpl.tableHeaderBg, QStringLiteral("F3F4F6"));
  p.tableHeaderText =
      pre ? ThemeColors::kBlack : OfflinePdfGenerator::parseHex(tpl.tableHeaderColor, QStringLiteral("374151"));
}

}  // namespace pdfdoc
