#pragma once

// The end-of-day report laid out for printing: the same lines as the text on
// the clipboard, one under the other on A4, the headings in bold. Rendered in
// memory only; nothing is written to disk.

#include "features/cash_drawer/data/models/drawer_model.h"

#include "shared/utils/pdf/pdf_document.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace EodReport {

// The print job's name for the day: "EOD_2025-05-07".
[[nodiscard]] QString printJobName(const QDate& date);
// The report's lines as a document (A4, one text block per line).
[[nodiscard]] pdf::Document printDocument(const QStringList& lines);
// The PDF bytes of the day's report; empty without a saved record. Throws
// pdf::RenderError when the PDF cannot be made.
[[nodiscard]] QByteArray printPdfBytes(const TodayDrawerModel& day, const QDate& date, const QString& currencySymbol);

}  // namespace EodReport
