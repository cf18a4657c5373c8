/*
 * Shows one page of report rows as a table or as record cards, with a pager beneath. The
 * constructor builds every part once; setPreview then chooses which are visible and hands the
 * table fresh options made from the page. Cells and cards format their values through the same
 * function, so both layouts show the same text for a value. The pager buttons don't change the
 * page themselves: they ask the owner for one through a callback, and the view moves on when
 * setPreview is called again.
 */
#include "features/reports/presentation/widgets/report_data_view.h"

#include "features/reports/presentation/utils/report_presentation.h"
#include "features/reports/presentation/widgets/report_message.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// The card's values, by key, as the table shows them.
class ReportCardValues {
 public:
  // Keeps references, not copies, so the row, the columns and the currency must outlive this
  // object; content() uses it within a single call.
  ReportCardValues(const ReportRow& row, const QList<ReportColumn>& columns, const QString& currency)
      : m_row(row), m_columns(columns), m_currency(currency) {}

  [[nodiscard]] QString value(const QString& key) const {
    // Searched from the back so that the later of two columns with one key decides the type, as in
    // the table's compact columns. A key that no column names gives an empty text even if the row
    // holds a value for it.
    for (auto it = m_columns.crbegin(); it != m_columns.crend(); ++it) {
      if (it->key == key) return reports::formatReportCell(m_row.values.value(key), it->type, m_currency);
    }
    return {};
  }
  // Tries the keys in order of preference and passes over both an empty text and the dash that
  // stands for a missing value, so {"number", "title"} falls to the title when the number shows
  // "—".
  [[nodiscard]] QString first(std::initializer_list<const char*> keys) const {
    for (const char* key : keys) {
      const QString v = value(QString::fromLatin1(key));
      if (!v.isEmpty() && v != QStringLiteral("—")) return v;
    }
    return {};
  }

 private:
  const ReportRow& m_row;
  const QList<ReportColumn>& m_columns;
  const QString& m_currency;
};

}  // namespace

AppMobileCardContent ReportMobileRecordCard::content(const ReportRow& row, const QList<ReportColumn>& columns,
                                                     const QString& currencyCode, int, bool opens) {
  const ReportCardValues values(row, columns, currencyCode);
  AppMobileCardContent card;
  card.title = values.first({"number", "title", "name", "product", "date"});
  if (card.title.isEmpty()) card.title = QStringLiteral("Record");
  const QString from = values.first({"from"});
  const QString to = values.first({"to"});
  // The route form needs both ends; with just one of them the subtitle comes from the list of
  // other keys instead.
  const QString subtitle =
      !from.isEmpty() && !to.isEmpty()
          ? from + QStringLiteral(" → ") + to
          : values.first({"customer", "vendor", "party", "product", "category", "location", "phone", "date", "start"});
  // The two key lists share "product" and "date", so a row with nothing but a date would otherwise
  // show it twice.
  if (!subtitle.isEmpty() && subtitle != card.title) card.subtitle = subtitle;
  card.twoLineSubtitle = true;
  const QString status = values.value(QStringLiteral("status"));
  if (!status.isEmpty() && status != QStringLiteral("—")) {
    // The status keeps its letter case and loses its underscores: "IN_TRANSIT" becomes "IN
    // TRANSIT".
    card.trailing = QString(status).replace(QLatin1Char('_'), QLatin1Char(' '));
    card.trailingBadge = Tokens::light().brand;
  }
  card.trailingFigure = values.first({"total", "amount", "price", "balance", "net", "valuation", "sales"});
  card.trailingMaxWidth = kTrailingWidth;
  card.chevron = opens;
  return card;
}

QString ReportDataView::pagerText(const ReportPreview& preview) {
  return QString::number(preview.total) + QStringLiteral(" records · Page ") + QString::number(preview.page) +
         QStringLiteral(" of ") + QString::number(std::max(1, preview.pages));
}

// Lays out the note, the empty message, the table and the pager in one column. The note and the
// message start hidden, and the table has no columns or rows until the first setPreview.
ReportDataView::ReportDataView(bool isDark, std::function<void(int page)> onPage,
                               std::function<void(const QString& route)> onOpen, QWidget* parent)
    : QWidget(parent), m_dark(isDark), m_onPage(std::move(onPage)), m_onOpen(std::move(onOpen)) {
  setObjectName(QStringLiteral("reportDataView"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  m_truncated = PanelParts::label(
      QStringLiteral("The report reached the 25,000 row limit. Narrow your filters for a complete result."),
      AppTextStyles::bodyMedium(isDark).withColor(TextColors::onSurface(Tokens::light().warning, isDark)), this,
      Qt::AlignLeft, true);
  m_truncated->setObjectName(QStringLiteral("reportTruncated"));
  m_truncated->hide();
  column->addWidget(m_truncated);
  m_empty = new ReportMessage(QStringLiteral("No matching records"),
                              QStringLiteral("Try changing the dates or resetting your filters."), {}, isDark, this);
  m_empty->hide();
  column->addWidget(m_empty);
  m_table = new AppDataTable<ReportDataRow>({}, this);
  column->addWidget(m_table);

  m_pager = new QWidget(this);
  auto* pager = new QHBoxLayout(m_pager);
  pager->setContentsMargins(0, 0, 0, 0);
  pager->setSpacing(8);
  pager->addStretch(1);
  m_pagerLabel = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark, true), m_pager);
  m_pagerLabel->setObjectName(QStringLiteral("reportPagerText"));
  pager->addWidget(m_pagerLabel);
  const QColor ink = PanelParts::strongText(isDark);
  QPushButton* previous =
      PanelParts::iconButton(LineIcon::chevronLeft, QStringLiteral("Previous page"), ink, 36, 18, m_pager);
  QPushButton* next = PanelParts::iconButton(LineIcon::chevronRight, QStringLiteral("Next page"), ink, 36, 18, m_pager);
  // Counts from the page last given to setPreview, so a second click before the new page arrives
  // asks for the same page again.
  connect(previous, &QPushButton::clicked, this, [this] {
    if (m_onPage) m_onPage(m_page - 1);
  });
  connect(next, &QPushButton::clicked, this, [this] {
    if (m_onPage) m_onPage(m_page + 1);
  });
  m_previous = previous;
  m_next = next;
  pager->addWidget(previous);
  pager->addWidget(next);
  column->addSpacing(0);
  column->addWidget(m_pager);
}

// Replaces everything shown with the given page. The page number is stored before the early
// return, so it is kept up to date for an empty page as well.
void ReportDataView::setPreview(const ReportPreview& preview, const QString& currencyCode) {
  // Rows without any columns count as empty too, since there would be nothing to show in them.
  const bool empty = preview.rows.isEmpty() || preview.report.columns.isEmpty();
  m_empty->setVisible(empty);
  m_pager->setVisible(!empty);
  m_truncated->setVisible(preview.truncated && !empty);
  m_table->setVisible(!empty);
  m_page = preview.page;
  if (empty) {
    // Drops the previous page's rows and callbacks rather than leaving them in the hidden table.
    m_table->setOptions({});
    return;
  }
  AppDataTable<ReportDataRow>::Options options;
  options.rows.reserve(static_cast<std::size_t>(preview.rows.size()));
  for (int i = 0; i < preview.rows.size(); ++i) {
    // The route is worked out once per row and stored with it, so the tap test, the tap itself and
    // the card's chevron all go by the same answer.
    options.rows.push_back({i, preview.rows.at(i), reports::reportRouteFor(preview.rows.at(i).navigation)});
  }
  AppDataColumn<ReportDataRow> number;
  number.label = QStringLiteral("No.");
  // Wide enough for its heading within the table's cell padding.
  number.width = 52;
  // Numbers the rows within the page: index 0 reads "1", and the count starts again at 1 on the
  // next page.
  number.valueOf = [](const ReportDataRow& r) { return QString::number(r.index + 1); };
  options.columns.push_back(number);
  for (const ReportColumn& c : reports::compactReportColumns(preview.report.key, preview.report.columns)) {
    AppDataColumn<ReportDataRow> column;
    column.label = c.label;
    column.numeric = c.type == QLatin1String("currency") || c.type == QLatin1String("number");
    // The key and type are copied because the cell function is called after this loop, when the
    // list that c refers to is gone.
    const QString key = c.key;
    const QString type = c.type;
    column.valueOf = [key, type, currencyCode](const ReportDataRow& r) {
      return reports::formatReportCell(r.row.values.value(key), type, currencyCode);
    };
    options.columns.push_back(std::move(column));
  }
  options.isRowTappable = [](const ReportDataRow& r) { return r.route.has_value(); };
  options.onRowTap = [this](const ReportDataRow& r) {
    if (r.route && m_onOpen) m_onOpen(*r.route);
  };
  // Cards get all the report's columns, not the compact ones, so they can find a title, party or
  // amount that the table leaves out. The builder holds its own copy because it outlives the
  // preview reference.
  const QList<ReportColumn> all = preview.report.columns;
  options.mobileItemBuilder = [all, currencyCode](const ReportDataRow& r, int) {
    return ReportMobileRecordCard::content(r.row, all, currencyCode, r.index, r.route.has_value());
  };
  m_table->setOptions(std::move(options));
  m_pagerLabel->setText(pagerText(preview));
  // On page 1 of 3 just "next" works, on page 2 both do, and on page 3 just "previous". With a
  // page count of 0 both stay disabled.
  m_previous->setEnabled(preview.page >= 2);
  m_next->setEnabled(preview.page < preview.pages);
}
