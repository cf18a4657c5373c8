#pragma once

// What the document sections share: the page's scale, colours and fonts, text
// styles, amount and date texts, and the typed reading of the document detail
// map (a value of the wrong kind throws PdfInputError).

#include "core/theme/theme_colors.h"
#include "shared/utils/pdf/documents/pdf_kind.h"
#include "shared/utils/pdf/pdf_node.h"

#include <QDateTime>
#include <QImage>
#include <QMap>
#include <QVariant>

#include <functional>
#include <optional>

namespace pdfdoc {

struct Page {
  double s = 1.0;
  bool pre = false;
  QColor primary, secondary, text;
  QColor tableHeaderBg;  // invalid: no fill
  QColor tableHeaderText;
  QStringList regular, bold;  // family lists with their fallbacks
  QString symbol;

  [[nodiscard]] pdf::TextStyle style(double size, bool isBold, QColor colour, bool hidden = false) const;
  // A text of size × s.
  [[nodiscard]] pdf::NodePtr txt(const QString& t, double size, bool isBold, QColor colour, bool hidden = false,
                                 pdf::TextAlign align = pdf::TextAlign::left) const;
  [[nodiscard]] pdf::NodePtr gap(double points) const { return pdf::spacer(points * s); }
  [[nodiscard]] pdf::NodePtr hgap(double points) const { return pdf::hspacer(points * s); }
  // The colour, or none in pre-printed mode (rules, bars, fills).
  [[nodiscard]] QColor fill(QColor c) const { return pre ? QColor() : c; }
  // The colour, or black in pre-printed mode.
  [[nodiscard]] QColor ink(QColor c) const { return pre ? ThemeColors::kBlack : c; }
};

// The social entries of the header and the company block.
struct Social {
  QImage icon;
  QString text;
  bool shown = false;
};
struct Socials {
  Social phone, whatsapp, facebook, instagram, tiktok, youtube;
};
Socials socials(const BusinessModel& b, const PdfSettingsModel& s, const QMap<QString, QImage>& icons);
QString addressLine(const BusinessModel& b);
QString phonesLine(const BusinessModel& b);
bool anySocialShown(const Socials& s);

// Reading the map.
bool has(const QVariantMap& m, const QString& key);  // present and not null
std::optional<double> optNumber(const QVariantMap& m, const QString& key);
double number(const QVariantMap& m, const QString& key, double fallback = 0.0);
QString textOf(const QVariant& v);
std::optional<QDateTime> dateOf(const QVariant& v);
QVariantList listOf(const QVariantMap& m, const QString& key);  // "items": throws when not a list

// Texts.
QString grouped(double v);                                       // 1,234.50
QString plain(double v);                                         // 1234.50
QString summary(double v, const QString& symbol);                // -Rs.200.00
QString pointZero(double v);                                     // 15.0
QString sriLankaDate(const QDateTime& dt, const char* pattern);  // an instant, in Sri Lanka time
double round2(double v);

// The product's web address the brand line names and links.
QString productWebAddress();

// Shared pieces (the brand line, the signature column, the dotted line).
pdf::NodePtr buildPdfBrandFooter(int page, int count, bool pre, double s, const Page& theme);
// The product's web address the credit lines name and link (a build setting).
QString productWebAddress();
pdf::NodePtr buildPdfSignatureColumn(const QString& caption, const QImage& signature, bool pre, double s,
                                     const Page& p);
pdf::NodePtr buildPdfDottedLine(bool pre, double width, double height);
pdf::NodePtr buildSocialItem(const Page& p, const QImage& icon, const QString& text, bool hidden);
// The two rows of contact and social items; null when neither row prints.
pdf::NodePtr buildSocialWrap(const Page& p, const Socials& s, pdf::Main alignment, bool hidden);
pdf::NodePtr buildCompanyBlock(const Page& p, const BusinessModel& b, const PdfSettingsModel& settings,
                               const Socials& s);
pdf::NodePtr buildBarcodeBlock(const Page& p, const QString& data, const QString& caption, pdf::Cross align);
// The top of a document: the brand bar, the company's name, address and social rows
// with the logo on one side and `title` on the other (swapped for the "right"
// layout), then a rule.
pdf::NodePtr buildPdfHeaderFrame(const Page& p, const BusinessModel& b, const PdfSettingsModel& settings,
                                 const Socials& social, const QImage& logo, const QString& headerLayout,
                                 pdf::NodePtr title);
// The watermark centred on the page, its width backgroundLogoSize × 0.6 × s.
void paintWatermark(QPainter& painter, const QRectF& page, const QImage& image, double width, double opacity);
// The page background of a document with the settings' watermark, at the
// page's scale; none without a watermark or in pre-printed mode.
std::function<void(QPainter&, const QRectF&, int, int)> watermarkBackground(const PdfPageInput& input, double s);

QImage decode(const QByteArray& bytes);

}  // namespace pdfdoc

namespace pdfdoc {
// The regular and bold family lists of a document: the template's own fonts when
// both arrived, else the standard face its family names, else the core fonts;
// then the script fallbacks that arrived.
void chooseFonts(Page& p, const PdfFontFamilies& fonts, const PdfTemplateModel& tpl);
// The template's colours (black in pre-printed mode).
void chooseColours(Page& p, const PdfTemplateModel& tpl, bool pre);
}  // namespace pdfdoc
