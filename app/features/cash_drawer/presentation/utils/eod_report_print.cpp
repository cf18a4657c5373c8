/*
 * Lays the report's text lines out as a PDF. printPdfBytes fetches the lines, printDocument turns
 * each into a styled block, and the result is rendered to bytes. Styling is inferred from position
 * and wording alone, so changing the title's place or the captions' form in the text report
 * changes the print.
 */
#include "features/cash_drawer/presentation/utils/eod_report_print.h"

#include "features/cash_drawer/presentation/utils/eod_report.h"

#include "core/theme/theme_colors.h"
#include "shared/utils/pdf/documents/pdf_assets.h"
#include "shared/utils/pdf/pdf_fonts.h"

namespace EodReport {

namespace {

// The family of a font asset, registered once; empty when it cannot be read.
QString familyOf(const char* asset) {
  // The asset path doubles as the registration key, so the bytes are loaded only while no family
  // is known under it.
  const QString key = QString::fromLatin1(asset);
  const QString known = pdf::PdfFonts::familyOf(key);
  if (!known.isEmpty()) return known;
  const std::optional<QByteArray> bytes = PdfAssets::load(key);
  return bytes ? pdf::PdfFonts::registerFont(key, *bytes) : QString();
}

// "CASHFLOW SUMMARY:" and the other section captions.
bool isHeading(const QString& line) {
  // Comparing with the upper-case form rules out lines such as "Notes: ..."; the "- " check keeps
  // list rows from passing as captions.
  return line.endsWith(QLatin1Char(':')) && line == line.toUpper() && !line.startsWith(QLatin1String("- "));
}

}  // namespace

QString printJobName(const QDate& date) { return QStringLiteral("EOD_") + date.toString(QStringLiteral("yyyy-MM-dd")); }

pdf::Document printDocument(const QStringList& lines) {
  pdf::Document doc;
  doc.pageSize = QPageSize(QPageSize::A4);
  doc.margins = QMarginsF(56, 56, 56, 56);
  doc.title = QStringLiteral("Daily Cash Reconciliation Report");
  pdf::TextStyle regular;
  const QString family = familyOf(PdfAssets::kInterRegular);
  if (!family.isEmpty()) regular.families = {family};
  regular.size = 11;
  regular.color = ThemeColors::kPrintInk;
  // Copied after the regular family is set, so a missing bold font falls back to that family with
  // bold weight.
  pdf::TextStyle bold = regular;
  const QString boldFamily = familyOf(PdfAssets::kInterBold);
  if (!boldFamily.isEmpty()) bold.families = {boldFamily};
  bold.weight = QFont::Bold;
  std::vector<pdf::NodePtr> rows;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const QString& line = lines.at(i);
    if (line.isEmpty()) {
      rows.push_back(pdf::spacer(10));
      continue;
    }
    // The first line is the title by position, so it must not be empty.
    const bool title = i == 0;
    pdf::TextStyle style = title || isHeading(line) ? bold : regular;
    if (title) style.size = 14;
    rows.push_back(pdf::text(line, style));
    rows.push_back(pdf::spacer(title ? 8 : 3));
  }
  doc.body = {pdf::flowColumn(std::move(rows))};
  return doc;
}

QByteArray printPdfBytes(const TodayDrawerModel& day, const QDate& date, const QString& symbol) {
  const QStringList reportLines = lines(day, date, symbol);
  if (reportLines.isEmpty()) return {};
  return pdf::render(printDocument(reportLines));
}

}  // namespace EodReport
