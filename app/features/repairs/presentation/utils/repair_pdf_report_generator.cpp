/*
 * Builds a printable table of repair jobs from a business profile, a job list and the active
 * filters. generate() gathers one RepairReportData through dataOf, waits for the logo, then hands
 * a copy to the render pool, where the fonts are registered, buildDocument assembles the nodes and
 * pdf::render writes the bytes. The page header and footer are callbacks that run during
 * rendering, so they hold their own shared copy of the data. The font families must be set before
 * buildDocument, because text styles and text measuring read them.
 */
#include "features/repairs/presentation/utils/repair_pdf_report_generator.h"

#include "core/services/business_logo_storage_service.h"
#include "core/theme/document_colors.h"
#include "core/theme/theme_colors.h"
#include "core/utils/app_date_utils.h"
#include "shared/utils/pdf/documents/offline_pdf_generator.h"
#include "shared/utils/pdf/documents/pdf_assets.h"
#include "shared/utils/pdf/documents/pdf_section_kit.h"
#include "shared/utils/pdf/pdf_fonts.h"

#include <QCoroFuture>
#include <QFontMetricsF>
#include <QLocale>
#include <QtConcurrent>

#include <array>

namespace {

using pdf::Cross;
using pdf::Main;
using pdf::NodePtr;
using pdf::TextAlign;

namespace P = ThemeColors::Palette;

const QColor& reportMuted() { return P::kSlate500; }
const QColor& reportLine() { return P::kSlate200; }
// The paper: the summary box, the logo's circle, every first row.
QColor reportPaper() { return ThemeColors::glow(255); }

// A column of the table: its title, flex weight and alignment.
struct ColumnDef {
  const char* title;
  double weight;
  TextAlign align;
};

// The order must match the values array in buildTableDataRow, which is read by the same index.
// Title row and data rows take their weights from here, which keeps their cells aligned.
constexpr std::array<ColumnDef, 6> kReportColumns{{{"Date", 2, TextAlign::center},
                                                   {"Repair No.", 2, TextAlign::center},
                                                   {"Customer", 3, TextAlign::left},
                                                   {"Date Received", 2, TextAlign::center},
                                                   {"Job Completed", 2, TextAlign::center},
                                                   {"Collected Date", 2, TextAlign::center}}};

// A4 width in points. It must agree with the page size set in buildDocument, since the room for
// cell text is worked out from it.
constexpr double kPageWidth = 595.28;
constexpr double kMarginX = 32;
constexpr double kMarginY = 24;
const QString kDash = QStringLiteral("\u2014");

struct ReportStyle {
  // Held by reference, so a ReportStyle must not outlive its data; the page callbacks make a new
  // one on each call.
  const RepairReportData& d;
  [[nodiscard]] pdf::TextStyle text(double size, bool bold, const QColor& colour) const {
    pdf::TextStyle s;
    // Regular and bold are registered as separate families, so bold changes the family as well as
    // the weight.
    s.families = {bold ? d.boldFamily : d.regularFamily};
    s.size = size;
    s.weight = bold ? QFont::Bold : QFont::Normal;
    s.color = colour;
    return s;
  }
};

QString reportDay(const std::optional<QDateTime>& time) {
  if (!time || !time->isValid()) return kDash;
  return AppDateUtils::formatInstant(*time, QStringLiteral("dd MMM yyyy"));
}

// At most two lines of the cell's width: a longer text is cut with an ellipsis.
QString reportTwoLines(const QString& text, const pdf::TextStyle& style, double width) {
  // The font repeats the family, size and weight the cell is drawn with; measuring with another
  // would cut the text at the wrong place.
  QFont f(style.families.value(0));
  f.setPointSizeF(style.size);
  f.setWeight(style.weight);
  const QFontMetricsF metrics(f);
  // Two line widths less 8 percent, which leaves slack for the space lost where words wrap: a
  // width of 100 gives room for 184.
  const double room = width * 2 * 0.92;
  if (metrics.horizontalAdvance(text) <= room) return text;
  return metrics.elidedText(text, Qt::ElideRight, room);
}

QString reportCustomer(const RepairModel& job) {
  if (!job.customer) return kDash;
  if (!job.customer->customerName.isEmpty()) return job.customer->customerName;
  if (!job.customer->phone.isEmpty()) return job.customer->phone;
  return kDash;
}

// Stacks the accent bar, a row with the business on the left and the report title on the right,
// the optional filter chips and a closing rule.
NodePtr buildHeader(const ReportStyle& s) {
  const RepairReportData& d = s.d;
  std::vector<NodePtr> left;
  // Circle and gap are added together, so without a logo the business name starts at the left
  // margin.
  if (!d.logo.isNull()) {
    left.push_back(pdf::box(pdf::circleImage(d.logo, 36), QMarginsF(1, 1, 1, 1), reportPaper(), reportLine(), 1, 19));
    left.push_back(pdf::hspacer(10));
  }
  left.push_back(pdf::column({pdf::text(d.businessName, s.text(15, true, d.mainText)),
                              pdf::text(QStringLiteral("Repairs List Report"), s.text(10, false, reportMuted()))}));
  pdf::TextStyle title = s.text(11, true, d.accent);
  title.letterSpacing = 0.5;
  const QString runDate = AppDateUtils::formatInstant(d.runAt, QStringLiteral("dd MMMM yyyy, hh:mm a"));
  const NodePtr right = pdf::column(
      {pdf::text(QStringLiteral("REPAIRS REPORT"), title, TextAlign::right),
       pdf::text(QStringLiteral("Run Date: ") + runDate, s.text(7.5, false, reportMuted()), TextAlign::right)},
      Cross::end);
  std::vector<NodePtr> col{
      pdf::bar(std::nullopt, 4, d.accent), pdf::spacer(10),
      pdf::row({pdf::row(left, Main::start, Cross::center), right}, Main::spaceBetween, Cross::center)};
  // With no filters the label is left out along with the chips. Long filter lists wrap, so the
  // header's height depends on the filters.
  if (!d.filterTexts.isEmpty()) {
    std::vector<NodePtr> chips{pdf::text(QStringLiteral("Filters applied: "), s.text(7.5, true, reportMuted()))};
    for (const QString& f : d.filterTexts) {
      chips.push_back(pdf::box(pdf::text(f, s.text(7, false, d.mainText)), QMarginsF(6, 2, 6, 2), P::Vivid::kGrey100,
                               reportLine(), 0.5, 4));
    }
    col.push_back(pdf::spacer(8));
    col.push_back(pdf::wrap(std::move(chips), 4, 4));
  }
  col.push_back(pdf::spacer(8));
  col.push_back(pdf::rule(0.8, reportLine()));
  col.push_back(pdf::spacer(10));
  return pdf::column(std::move(col), Cross::stretch);
}

NodePtr buildSummaryRow(const ReportStyle& s, const RepairReportSummary& sum) {
  const RepairReportData& d = s.d;
  const std::pair<const char*, std::pair<int, QColor>> figures[] = {
      {"Total Records", {sum.total, d.accent}},
      {"Received", {sum.received, d.accent}},
      {"In Progress", {sum.inProgress, d.accent}},
      {"Delivered / Completed", {sum.deliveredOrCompleted, P::kEmerald500}}};
  std::vector<NodePtr> cells;
  for (const auto& [label, figure] : figures) {
    // A divider goes before each cell except the first, giving three dividers between four
    // figures; the cells share the remaining width equally.
    if (!cells.empty()) cells.push_back(pdf::bar(0.5, 26, reportLine()));
    cells.push_back(pdf::withFlex(
        pdf::column({pdf::text(QString::number(figure.first), s.text(13, true, figure.second), TextAlign::center),
                     pdf::text(QString::fromLatin1(label), s.text(7, false, reportMuted()), TextAlign::center)},
                    Cross::stretch),
        1));
  }
  return pdf::box(pdf::row(std::move(cells), Main::start, Cross::center), QMarginsF(8, 10, 8, 10), reportPaper(),
                  reportLine(), 0.8, 6);
}

// Works out a column's flex share by hand, because the text is cut before the layout runs. The
// weights add up to 13, so of the 531.28 points between the margins weight 2 gets about 81.7 and
// weight 3 about 122.6.
double reportColumnWidth(double weight) {
  double total = 0;
  for (const ColumnDef& c : kReportColumns) total += c.weight;
  return (kPageWidth - 2 * kMarginX) * weight / total;
}

NodePtr buildTableHeaderRow(const ReportStyle& s) {
  std::vector<NodePtr> cells;
  for (const ColumnDef& c : kReportColumns) {
    cells.push_back(
        pdf::withFlex(pdf::box(pdf::text(QString::fromLatin1(c.title), s.text(8.5, true, s.d.headerText), c.align),
                               QMarginsF(4, 6, 4, 6)),
                      c.weight));
  }
  // The lower corners stay square because the first data row continues the frame directly below.
  return pdf::withTopCornersOnly(pdf::box(pdf::row(std::move(cells), Main::start, Cross::center), QMarginsF(),
                                          s.d.headerFill, reportLine(), 0.5, 5));
}

NodePtr buildTableDataRow(const ReportStyle& s, const RepairModel& job, int index) {
  const QString values[] = {reportDay(job.createdAt),
                            job.repairNumber.isEmpty() ? kDash : job.repairNumber,
                            reportCustomer(job),
                            reportDay(job.createdAt),
                            reportDay(job.expectedReturnDate),
                            RepairPdfReportGenerator::resolveCollectedDate(job)};
  const pdf::TextStyle style = s.text(8, false, s.d.mainText);
  std::vector<NodePtr> cells;
  for (size_t i = 0; i < kReportColumns.size(); ++i) {
    const ColumnDef& c = kReportColumns[i];
    // The 8 is the cell's padding of 4 on the left and on the right. The customer column keeps
    // about 114.6 points, so its text may run to about 210.9 before it is cut.
    const QString shown = reportTwoLines(values[i], style, reportColumnWidth(c.weight) - 8);
    cells.push_back(pdf::withFlex(pdf::box(pdf::text(shown, style, c.align), QMarginsF(4, 5, 4, 5)), c.weight));
  }
  const QColor fill = index % 2 == 0 ? reportPaper() : ThemeColors::kPaperFill;
  // The top side is left out because the bottom border of the row above already draws that line.
  return pdf::withBorderSides(
      pdf::box(pdf::row(std::move(cells), Main::start, Cross::center), QMarginsF(), fill, reportLine(), 0.5),
      pdf::borderLeft | pdf::borderRight | pdf::borderBottom);
}

NodePtr buildFooter(const ReportStyle& s, int page, int count) {
  const pdf::TextStyle style = s.text(6.5, false, reportMuted());
  return pdf::column(
      {pdf::rule(0.5, reportLine()), pdf::spacer(4),
       pdf::row({pdf::text(QStringLiteral("Powered by Kavori  |  ") + pdfdoc::productWebAddress(), style),
                 pdf::text(QStringLiteral("Page %1 of %2").arg(page).arg(count), style, TextAlign::right)},
                Main::spaceBetween, Cross::center)},
      Cross::stretch);
}

}  // namespace

namespace RepairPdfReportGenerator {

QString formatStatus(const QString& status) {
  if (status.isEmpty()) return status;
  // Doubled or outer separators give empty pieces, which the loop drops. Only first letters
  // change: "in__PROGRESS" becomes "In PROGRESS".
  QStringList pieces = QString(status).replace(QLatin1Char('_'), QLatin1Char(' ')).split(QLatin1Char(' '));
  QStringList out;
  for (const QString& p : pieces) {
    if (!p.isEmpty()) out << p.left(1).toUpper() + p.mid(1);
  }
  return out.join(QLatin1Char(' '));
}

QColor parseHex(const QString& text, const QString& fallback) { return OfflinePdfGenerator::parseHex(text, fallback); }

QString resolveCollectedDate(const RepairModel& job) {
  const QString status = job.status.wire().toLower();
  if (status != QLatin1String("delivered") && status != QLatin1String("completed")) return kDash;
  // A date that is present but invalid reads as a dash through reportDay, not as "Collected".
  return job.expectedReturnDate ? reportDay(job.expectedReturnDate) : QStringLiteral("Collected");
}

RepairReportSummary summaryOf(const QList<RepairModel>& repairs) {
  RepairReportSummary s;
  s.total = static_cast<int>(repairs.size());
  // The three groups do not overlap, and a job in any other status counts only in the total. One
  // received, one diagnosing and one job of another status give a total of 3, received 1, in
  // progress 1 and the last figure 0.
  for (const RepairModel& j : repairs) {
    const QString status = j.status.wire();
    if (status == QLatin1String("received")) ++s.received;
    if (status == QLatin1String("in_progress") || status == QLatin1String("diagnosing")) ++s.inProgress;
    if (status == QLatin1String("delivered") || status == QLatin1String("completed")) ++s.deliveredOrCompleted;
  }
  return s;
}

QStringList filterTexts(const QString& dateFrom, const QString& dateTo, const QString& payment, const QString& status,
                        const QString& search) {
  QStringList out;
  if (!status.isEmpty()) out << QStringLiteral("Status: ") + formatStatus(status);
  if (!payment.isEmpty()) out << QStringLiteral("Payment: ") + formatStatus(payment);
  // The period needs both ends; a single bound adds no text.
  if (!dateFrom.isEmpty() && !dateTo.isEmpty()) {
    out << QStringLiteral("Period: ") + dateFrom + QStringLiteral(" \u2192 ") + dateTo;
  }
  if (!search.isEmpty()) out << QStringLiteral("Search: \"") + search + QLatin1Char('"');
  return out;
}

std::pair<QString, QString> fontFamilies() {
  // An asset that cannot be loaded yields an empty name, which the check below relies on. The
  // asset's name also serves as the key it is registered under.
  auto family = [](const char* asset) -> QString {
    const QString key = QString::fromLatin1(asset);
    const std::optional<QByteArray> bytes = PdfAssets::load(key);
    return bytes ? pdf::PdfFonts::registerFont(key, *bytes) : QString();
  };
  const QString regular = family(PdfAssets::kInterRegular);
  const QString bold = family(PdfAssets::kInterBold);
  if (!regular.isEmpty() && !bold.isEmpty()) return {regular, bold};
  // Either Inter face missing: the standard faces for both.
  return {family(PdfAssets::kHelvetica), family(PdfAssets::kHelveticaBold)};
}

RepairReportData dataOf(const std::optional<BusinessModel>& business, const QString& dateFrom, const QString& dateTo,
                        const QString& payment, const QString& status, const QString& search,
                        QList<RepairModel> repairs) {
  RepairReportData d;
  const std::optional<PdfTemplateModel> tpl = business ? business->pdfTemplate : std::nullopt;
  // Reads one template field through a member pointer. Without a profile or template the text is
  // empty and parseHex returns the fallback, which is passed as "#rrggbb" because parseHex takes
  // text for both.
  auto colour = [&tpl](QString PdfTemplateModel::*field, const QColor& fallback) {
    return parseHex(tpl ? (*tpl).*field : QString(), fallback.name());
  };
  d.accent = colour(&PdfTemplateModel::primaryColor, P::kBrand);
  d.mainText = colour(&PdfTemplateModel::textColor, P::kSlate900);
  d.headerFill = colour(&PdfTemplateModel::tableHeaderBg, P::kGray100);
  d.headerText = colour(&PdfTemplateModel::tableHeaderColor, P::kGray700);
  // An empty name leaves the default set in RepairReportData.
  if (business && !business->businessName.isEmpty()) d.businessName = business->businessName;
  d.runAt = QDateTime::currentDateTime();
  d.filterTexts = filterTexts(dateFrom, dateTo, payment, status, search);
  d.repairs = std::move(repairs);
  return d;
}

pdf::Document buildDocument(const RepairReportData& data) {
  // The callbacks run after this function has returned, so they own this copy jointly. The local
  // style refers to the same copy and is used only while the body is built.
  const auto shared = std::make_shared<const RepairReportData>(data);
  const ReportStyle s{*shared};
  pdf::Document doc;
  doc.pageSize = QPageSize(QPageSize::A4);
  doc.margins = QMarginsF(kMarginX, kMarginY, kMarginX, kMarginY);
  doc.title = QStringLiteral("Repairs Report");
  doc.creator = QStringLiteral("Kavori");
  doc.header = [shared](int, int) { return buildHeader(ReportStyle{*shared}); };
  doc.footer = [shared](int page, int count) { return buildFooter(ReportStyle{*shared}, page, count); };
  std::vector<NodePtr> table{buildTableHeaderRow(s)};
  // The row's position sets its fill, so the stripes follow the order of the list.
  for (int i = 0; i < data.repairs.size(); ++i) table.push_back(buildTableDataRow(s, data.repairs.at(i), i));
  doc.body.push_back(buildSummaryRow(s, summaryOf(data.repairs)));
  doc.body.push_back(pdf::spacer(12));
  if (data.repairs.isEmpty()) {
    // Without jobs the table holds just its title row, which is still shown so that the columns
    // stay visible above the message.
    doc.body.push_back(table.front());
    doc.body.push_back(pdf::spacer(18));
    doc.body.push_back(pdf::text(QStringLiteral("No repair records found for the selected filters."),
                                 s.text(10, false, reportMuted()), TextAlign::center));
  } else {
    doc.body.push_back(pdf::flowColumn(std::move(table)));
  }
  return doc;
}

// The parameters are taken by value because the coroutine is suspended while it waits; references
// could by then point to objects that are gone.
QCoro::Task<QByteArray> generate(std::optional<BusinessModel> business, QString dateFrom, QString dateTo,
                                 QString payment, QString status, QString search, QList<RepairModel> repairs) {
  RepairReportData data = dataOf(business, dateFrom, dateTo, payment, status, search, std::move(repairs));
  // The logo never fails the report.
  if (business && business->logoUrl && !business->logoUrl->trimmed().isEmpty()) {
    try {
      QCoro::Task<std::optional<QByteArray>> logo = BusinessLogoStorageService::getLogoBytes(business->logoUrl);
      const std::optional<QByteArray> bytes = co_await std::move(logo);
      // Bytes that do not decode give a null image, which buildHeader treats the same as no logo.
      if (bytes) data.logo = QImage::fromData(*bytes);
    } catch (const std::exception&) {
    }
  }
  // Fonts, layout and writing on the render worker.
  QFuture<QByteArray> rendered = QtConcurrent::run(pdf::renderPool(), [data]() mutable {
    // The lambda fills in its own copy of the data, so the worker does not write to the
    // coroutine's variables. The families have to be known here, before the rows are built and
    // their texts measured.
    const auto [regular, bold] = fontFamilies();
    data.regularFamily = regular;
    data.boldFamily = bold;
    return pdf::render(buildDocument(data));
  });
  co_return co_await rendered;
}

}  // namespace RepairPdfReportGenerator
