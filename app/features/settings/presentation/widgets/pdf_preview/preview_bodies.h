#pragma once

// The middle of the previewed page: a fixed sample document whose parts follow
// the PDF settings. The invoice body serves invoices, quotations, booking
// summaries and any other kind; the repair body repair receipts. Also the page
// break marker of the page.

#include "features/settings/presentation/widgets/pdf_preview/preview_layout.h"
#include "features/settings/presentation/widgets/pdf_preview/preview_page.h"

struct InvoicePreviewBody {
  static preview::BlockPtr build(const PreviewPage& page, const PdfSettingsModel& settings, const QString& type);
  // One line of a totals box: the label at 7.5 in the colour at 80 %
  // (transparent on pre-printed stationery), the value at 7.5, medium, in the
  // colour; 2 below.
  static preview::BlockPtr buildSummaryRow(const PreviewPage& page, const QString& label, const QString& value,
                                           QColor colour);
};

struct RepairPreviewBody {
  static preview::BlockPtr build(const PreviewPage& page, const PdfSettingsModel& settings,
                                 const BusinessModel* business, const QString& currencySymbol);
};

// A page break across the width: dashes, a chip with scissors and the label,
// dashes.
struct DottedDivider {
  static preview::BlockPtr build(const PreviewPage& page, const QString& label, QColor colour, double width);
};
