#pragma once

// The top of the previewed page: the coloured bar, the company block with the
// logo, the title block with the imitation barcode (and the sample job lines of
// a repair receipt) and the rule under them, arranged by the template's header
// layout: "left" (also any other value), "right" or "split".

#include "features/settings/presentation/widgets/pdf_preview/preview_layout.h"
#include "features/settings/presentation/widgets/pdf_preview/preview_page.h"

#include <QSizeF>

#include <array>

struct PdfTemplatePreviewHeader {
  static preview::BlockPtr build(const PreviewPage& page, const PdfTemplateModel& tpl, const PdfSettingsModel& settings,
                                 const BusinessModel* business, const QString& kind);

  // The title and sample number of a document kind ("INVOICE", "INV-0001").
  static QString titleOf(const QString& kind);
  static QString numberOf(const QString& kind);

  // A social chip: the icon 9 × 9, 2 of space and the text at 6.5 in the colour
  // at 80 %; on pre-printed stationery the icon invisible and the text
  // transparent, both in their place.
  static preview::BlockPtr buildSocialChip(const PreviewPage& page, const PreviewChip& chip, QColor colour);
  // The shown chips flowing and wrapping, aligned to the side; null when no chip
  // is shown.
  static preview::BlockPtr buildSocialRow(const PreviewPage& page, preview::Main alignment, double gap = 6,
                                          double runGap = 3);
};

// A fixed pattern of 40 runs (bars and gaps alternating, a bar first) over 58
// modules, the module being the area's width / 55: the last bar lies past the
// area's right edge, from 55 to 56 modules, as the document's imitation shows it.
struct BarcodePainter {
  static constexpr std::array<int, 40> kRuns{1, 2, 1, 1, 2, 1, 3, 1, 1, 2, 1, 1, 2, 1, 2, 1, 1, 3, 1, 2,
                                             1, 1, 1, 2, 2, 1, 1, 2, 1, 1, 3, 1, 1, 1, 2, 1, 2, 1, 1, 2};
  // The bars of the pattern in an area of the size, from its top-left corner.
  static preview::DrawnItems paint(QSizeF area, QColor colour);
};
