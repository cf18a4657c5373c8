#pragma once

// What the parts of the document preview share: the page's palette (the
// template's colours read by the renderer's rule, black and transparent on
// pre-printed stationery), its font (the renderer's stand-in for the template's
// family), the company texts with their samples, the phone and social chips and
// the dotted lines.

#include "features/business/data/models/business_model.h"
#include "features/settings/presentation/widgets/pdf_preview/preview_layout.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <optional>

struct PreviewChip {
  QString asset;  // the icon's asset name ("assets/images/call_logo.png")
  QString text;
};

struct PreviewPage {
  bool pre = false;
  QColor primary, secondary, text, headerBg, headerText;
  QString family;  // the family the page's texts are drawn in

  // The company texts: the business's, else the samples.
  QString companyName, companyCategory, companyAddressSingle, companyTax, companyReg, companyEmail;
  // The phones that are not blank, joined with " / ".
  QString phoneText;
  // The chips shown (their toggle on, their text not empty), in their order:
  // phone, Facebook, Instagram, TikTok, YouTube, WhatsApp.
  std::vector<PreviewChip> chips;

  [[nodiscard]] static PreviewPage of(const PdfTemplateModel& tpl, const PdfSettingsModel& settings,
                                      const BusinessModel* business);

  // A text style of the page's family at a size in logical pixels.
  [[nodiscard]] preview::TextStyle style(double size, QFont::Weight weight, QColor colour,
                                         Qt::Alignment align = Qt::AlignLeft, double letterSpacing = 0,
                                         double lineHeight = 1.0) const;
  [[nodiscard]] preview::BlockPtr txt(const QString& text, double size, QFont::Weight weight, QColor colour,
                                      Qt::Alignment align = Qt::AlignLeft) const;
  // The text colour at 60 %.
  [[nodiscard]] QColor muted() const { return preview::faded(text, 0.6); }
  // Transparent on pre-printed stationery (headings, labels, rules, bars).
  [[nodiscard]] QColor hide(QColor colour) const;
  // Black on pre-printed stationery (values in status colours).
  [[nodiscard]] QColor ink(QColor colour) const;
};

namespace previewparts {

// The template colour of a role, by the renderer's rule, with its fallback.
QColor templateColour(const QString& hex, const char* fallback);
// The family a template's font family is drawn in (the renderer's stand-in).
QString familyOf(const QString& templateFontFamily);
// A social icon of the assets (null when it cannot be read).
QImage socialIcon(const QString& asset);

// floor(width / 5) dashes of the size spread over the width, the first at its
// left end and the last at its right end (none in a width under 5).
preview::DrawnItems dashes(double width, double dashWidth, double dashHeight, QColor colour, const QString& tag);

}  // namespace previewparts
