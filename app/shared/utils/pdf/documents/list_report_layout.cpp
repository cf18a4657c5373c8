// The list report's pages: its registry entry and its layout (on the worker
// thread).

#include "core/theme/theme_colors.h"
#include "shared/utils/pdf/documents/list_report.h"
#include "shared/utils/pdf/documents/pdf_kind.h"
#include "shared/utils/pdf/documents/pdf_section_kit.h"
#include "shared/utils/pdf/pdf_document.h"

#include <algorithm>
#include <vector>

// The layout's parts, in a namespace of the file's own.
namespace listreportpdf {

using pdf::Cross;
using pdf::Main;
using pdf::NodePtr;
using pdf::TextAlign;

// In points, taken off all four sides. The layout also subtracts it twice from the page width to
// get the width the tables are laid out in.
constexpr double kMargin = 36;

// The report's typefaces and inks.
struct Look {
  // Starts without the report's font families. The layout fills them in before it draws a text or
  // copies the Look into the header and footer callbacks, since a copy taken earlier would lack
  // them.
  pdfdoc::Page page;
  QColor ink = ThemeColors::kPrintInk;
  QColor muted = ThemeColors::Palette::Vivid::kGrey600;
  QColor rule = ThemeColors::Palette::Vivid::kGrey300;
  QColor band = ThemeColors::Palette::Vivid::kGrey100;

  [[nodiscard]] NodePtr txt(const QString& t, double size, bool bold, QColor colour,
                            TextAlign align = TextAlign::left) const {
    return page.txt(t, size, bold, colour, false, align);
  }
};

// Column titles go through the same rule as the cells, so the title of a figures column stands
// right-aligned over its figures.
TextAlign alignOf(ListColumnKind kind) {
  return kind == ListColumnKind::number || kind == ListColumnKind::money ? TextAlign::right : TextAlign::left;
}

// The columns' widths: a column of figures, dates or statuses as wide as its
// longest text (figures never wrap), the text columns sharing the rest.
std::vector<double> columnWidths(const ListReport& report, const ListSection& section, double width) {
  const qsizetype n = section.columns.size();
  std::vector<double> out(static_cast<size_t>(n), 0.0);
  double fixed = 0, shares = 0;
  for (qsizetype c = 0; c < n; ++c) {
    const ListColumn& column = section.columns.at(c);
    if (column.kind == ListColumnKind::text) {
      shares += column.share;
      continue;
    }
    // Counting starts at the title, so a column is never narrower than its title needs. Twelve
    // characters, as in "Rs. 1,234.50", give 12 * 8.5 * 0.62 + 10 = 73.24 points; five give 36.35,
    // which is raised to the minimum of 40.
    qsizetype chars = column.title.size();
    const auto longest = [&](const QList<ListValue>& values) {
      // A row may hold fewer values than there are columns, and the totals may be empty; such a
      // row does not count towards the columns it lacks.
      if (c < values.size()) chars = std::max(chars, report.shownText(column, values.at(c)).size());
    };
    for (const QList<ListValue>& row : section.rows) longest(row);
    longest(section.totals);
    // About 0.62 em a character of figures at 8.5 points, bold, and the padding.
    out[static_cast<size_t>(c)] = std::max(40.0, double(chars) * 8.5 * 0.62 + 10);
    fixed += out[static_cast<size_t>(c)];
  }
  // Clamped at zero so that text columns never get a negative width. With a width of 523 and 223
  // taken by figures, 300 is left, and text columns with shares 2 and 1 get 200 and 100.
  const double rest = std::max(0.0, width - fixed);
  for (qsizetype c = 0; c < n; ++c) {
    const ListColumn& column = section.columns.at(c);
    if (column.kind == ListColumnKind::text)
      out[static_cast<size_t>(c)] = shares > 0 ? rest * column.share / shares : 0;
  }
  // Each column grows in proportion to its own width. With a width of 400, columns of 100 and 60
  // leave 240 over and become 250 and 150. The test on fixed also keeps the division from being by
  // zero.
  if (shares <= 0 && fixed > 0 && rest > 0) {
    for (double& w : out) w += rest * w / fixed;  // no text column: the figures spread out
  }
  return out;
}

// Builds one line of cells for titles, rows and totals alike. Widths must hold an entry for every
// column, as it is indexed unchecked; a missing text gives an empty cell.
NodePtr cells(const Look& look, const QList<ListColumn>& columns, const std::vector<double>& widths,
              const QStringList& texts, bool bold, double size) {
  std::vector<NodePtr> out;
  for (qsizetype c = 0; c < columns.size(); ++c) {
    const ListColumn& column = columns.at(c);
    const bool status = column.kind == ListColumnKind::status;
    NodePtr cell = look.txt(texts.value(c), size, bold || status, look.ink, alignOf(column.kind));
    // The 4 points of padding on each side come out of the column's width; the 10 points that
    // columnWidths adds cover them and leave 2 to spare.
    out.push_back(pdf::withWidth(pdf::box(cell, QMarginsF(4, 0, 4, 0)), widths[static_cast<size_t>(c)]));
  }
  return pdf::row(std::move(out), Main::start, Cross::center);
}

// The widths are measured once over all rows and totals, then shared by the title row and every
// line below it, which keeps the columns aligned.
NodePtr sectionTable(const Look& look, const ListReport& report, const ListSection& section, double width) {
  const std::vector<double> widths = columnWidths(report, section, width);
  QStringList titles;
  for (const ListColumn& column : section.columns) titles << column.title;
  const NodePtr header = pdf::box(cells(look, section.columns, widths, titles, true, 8.5), QMarginsF(0, 5, 0, 5),
                                  look.band, look.rule, 0.5);
  std::vector<NodePtr> rows;
  rows.reserve(static_cast<size_t>(section.rows.size()) + 1);
  // Walks the columns rather than the values, so a short row is filled up with empty values and
  // values beyond the last column are not drawn. The totals line is the bold one, with a border
  // twice as thick.
  const auto line = [&](const QList<ListValue>& values, bool bold) {
    QStringList texts;
    for (qsizetype c = 0; c < section.columns.size(); ++c) {
      texts << report.shownText(section.columns.at(c), c < values.size() ? values.at(c) : ListValue());
    }
    return pdf::withBottomBorder(
        pdf::box(cells(look, section.columns, widths, texts, bold, 8.5), QMarginsF(0, 4, 0, 4)), look.rule,
        bold ? 1.0 : 0.5);
  };
  for (const QList<ListValue>& values : section.rows) rows.push_back(line(values, false));
  if (!section.totals.isEmpty()) rows.push_back(line(section.totals, true));
  return pdf::table(header, std::move(rows));
}

// Reads only the fonts from the input, not the profile, so the business and branch names have to
// be set in the report itself.
pdf::Document listReportLayout(const PdfPageInput& input, const ListReport& report) {
  Look look;
  pdfdoc::Page& p = look.page;
  p.regular = QStringList{input.fonts.regular};
  p.bold = QStringList{input.fonts.bold};
  // A script's family is present only when the generator found that script in the texts. It goes
  // after the main family, which stays the first choice, and the same face serves regular and
  // bold.
  for (const auto& script : {input.fonts.sinhala, input.fonts.tamil}) {
    if (script && !script->isEmpty()) {
      p.regular << *script;
      p.bold << *script;
    }
  }

  pdf::Document document;
  document.pageSize = QPageSize(QPageSize::A4);
  // Swaps A4's 595 by 842 points to 842 by 595. ExactMatch keeps these measures instead of letting
  // Qt settle on a standard size close to them.
  if (report.needsLandscape()) {
    const QSizeF upright = QPageSize(QPageSize::A4).size(QPageSize::Point);
    document.pageSize = QPageSize(upright.transposed(), QPageSize::Point, QString(), QPageSize::ExactMatch);
  }
  document.margins = QMarginsF(kMargin, kMargin, kMargin, kMargin);
  // Taken from the page size chosen above, so it must follow that choice: 595 - 72 = 523 points
  // upright, 842 - 72 = 770 sideways.
  const double width = pdf::pageSizePoints(document.pageSize).width() - 2 * kMargin;
  document.title = report.title;
  document.author = report.businessName;
  document.creator = QStringLiteral("Kavori App");

  // Every page: who the report is of and what it is, then a rule.
  const QString place = report.branchName;
  // Captures copies, because the renderer calls it for the pages after this function has returned
  // and its locals are gone.
  document.header = [look, report = report.title, business = report.businessName, place](int, int) {
    std::vector<NodePtr> who{look.txt(business, 11, true, look.ink)};
    if (!place.isEmpty()) who.push_back(look.txt(place, 8.5, false, look.muted));
    return pdf::column({pdf::row({pdf::withFlex(pdf::column(who), 1), look.txt(report, 8.5, false, look.muted)},
                                 Main::start, Cross::start),
                        pdf::spacer(6), pdf::rule(0.5, look.rule), pdf::spacer(12)},
                       Cross::stretch);
  };
  document.footer = [look](int number, int count) {
    return pdf::column({pdf::spacer(8), pdf::rule(0.5, look.rule), pdf::spacer(4),
                        pdfdoc::buildPdfBrandFooter(number, count, false, 1.2, look.page)},
                       Cross::stretch);
  };

  auto& body = document.body;
  body.push_back(look.txt(report.title, 16, true, look.ink));
  body.push_back(pdf::spacer(6));
  for (const auto& [label, value] : report.filters) {
    body.push_back(pdf::text({pdf::Span{label + QStringLiteral(": "), p.style(9, true, look.muted), {}},
                              pdf::Span{value, p.style(9, false, look.ink), {}}}));
    body.push_back(pdf::spacer(2));
  }
  for (const ListSection& section : report.sections) {
    body.push_back(pdf::spacer(14));
    if (!section.heading.isEmpty()) {
      body.push_back(look.txt(section.heading, 11, true, look.ink));
      body.push_back(pdf::spacer(6));
    }
    body.push_back(sectionTable(look, report, section, width));
  }
  if (!report.notes.isEmpty()) {
    body.push_back(pdf::spacer(14));
    body.push_back(look.txt(QStringLiteral("Notes"), 11, true, look.ink));
    body.push_back(pdf::spacer(4));
    body.push_back(look.txt(report.notes, 9, false, look.ink));
  }
  return document;
}

void listReportScan(const ListReport& report, ScriptScan& scripts) { report.scan(scripts); }

}  // namespace listreportpdf

// Ties the two functions to the kind: generate() runs the scan before the job starts and binds the
// layout to a copy of the report for the worker.
const PdfKind<ListReport> PdfKinds::listReport{
    {"listReport", nullptr, nullptr, false}, &listreportpdf::listReportLayout, &listreportpdf::listReportScan};
