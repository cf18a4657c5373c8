/*
 * Lets the user choose an accounting basis and a period, then fetches the matching financial
 * report as a PDF to print or share. The chips and segments write to m_basis, m_datePreset and
 * m_range, and refresh brings the period controls into line with them. Printing and sharing both
 * go through generateReportPdf, which builds the query from those fields and covers the sheet with
 * a veil while it waits. The asynchronous steps are static coroutines that hold a guarded pointer:
 * the sheet can be closed while they are suspended, so they must test the pointer again after each
 * wait before they touch it.
 */
#include "features/analytics/presentation/widgets/financial_report_sheet.h"

#include "features/analytics/data/services/financial_report_api.h"
#include "features/analytics/domain/analytics_periods.h"

#include "core/errors/error_text.h"
#include "core/providers/clock_provider.h"
#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/clock.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/segmented_control.h"
#include "shared/widgets/share_calls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>
#include <exception>

namespace {

using namespace std::chrono_literals;

QLabel* reportSheetCaption(const QString& text, bool dark, QWidget* parent) {
  TextStyle style = AppTextStyles::bodySmall(dark, true).withSize(11).withWeight(700);
  style.letterSpacing = 1.1;
  return PanelParts::label(text, style, parent);
}

QString reportSheetDay(const QDate& day) {
  // The locale is fixed to English, so 5 March 2024 reads "Mar 05, 2024" whatever the system's
  // language.
  return QLocale(QLocale::English).toString(day, QStringLiteral("MMM dd, yyyy"));
}

// The veil over a busy sheet: the background at 80 %, a ring and the step's text.
class ReportSheetVeil : public QWidget {
 public:
  ReportSheetVeil(bool dark, QWidget* parent) : QWidget(parent), m_dark(dark) {
    auto* col = new QVBoxLayout(this);
    col->addStretch(1);
    col->addWidget(new ProgressRing(QStringLiteral("Preparing the report"), 36, Tokens::light().brand, this), 0,
                   Qt::AlignHCenter);
    m_text = PanelParts::label(QString(), AppTextStyles::bodyMedium(dark).withWeight(600), this, Qt::AlignCenter);
    m_text->setObjectName(QStringLiteral("reportProgress"));
    col->addWidget(m_text);
    col->addStretch(1);
  }
  // The label belongs to the veil; the sheet keeps a pointer to it, through which setBusy changes
  // the text.
  QLabel* text() const { return m_text; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Tokens::withAlpha(Tokens::of(m_dark).raisedSurface, 0.8));
  }

 private:
  bool m_dark;
  QLabel* m_text;
};

// The custom range's row: a calendar, "Custom Range", the range and a chevron.
class ReportRangeRow : public QPushButton {
 public:
  ReportRangeRow(bool dark, QWidget* parent) : QPushButton(parent), m_dark(dark) {
    setFlat(true);
    setFixedHeight(48);
    setCursor(Qt::PointingHandCursor);
  }
  void setRange(const QString& text) {
    m_range = text;
    // The row paints its text itself and sets no button text, so the accessible name has to carry
    // the range.
    setAccessibleName(QStringLiteral("Custom Range: ") + text);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ColorTokens& t = Tokens::of(m_dark);
    p.setPen(QPen(hasFocus() ? t.brand : t.border, hasFocus() ? 2 : 1));
    p.setBrush(Tokens::withAlpha(t.brand, underMouse() ? 0.08 : 0.04));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    // Positions are measured from a box inset by 14. The 18 pixel calendar is followed by a gap of
    // 10 before the caption at 28, and the range ends 22 from the right, 8 short of the 14 pixel
    // chevron.
    const QRectF box = QRectF(rect()).adjusted(14, 0, -14, 0);
    LineIcons::paint(p, LineIcon::calendar, QRectF(box.left(), box.center().y() - 9, 18, 18), t.brand);
    p.setFont(AppTextStyles::bodyMedium(m_dark).withWeight(600).font());
    p.setPen(t.text);
    p.drawText(box.adjusted(28, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Custom Range"));
    LineIcons::paint(p, LineIcon::chevronRight, QRectF(box.right() - 14, box.center().y() - 7, 14, 14), t.mutedText);
    p.setFont(AppTextStyles::bodyMedium(m_dark).withWeight(700).font());
    p.setPen(t.brand);
    p.drawText(box.adjusted(0, 0, -22, 0), Qt::AlignVCenter | Qt::AlignRight, m_range);
  }

 private:
  bool m_dark;
  QString m_range;
};

}  // namespace

FinancialReportSheet::FinancialReportSheet(ProviderContainer& container, FinancialReportSheetOptions options,
                                           QWidget* parent)
    : SurfacePanel(PanelParts::surface(options.isDark), 24, true, parent),
      m_container(container),
      m_options(std::move(options)) {
  setObjectName(QStringLiteral("financialReportSheet"));
  const bool dark = m_options.isDark;
  // Any basis other than "cash", an empty one included, becomes "accrual", so m_basis holds one of
  // the two keys.
  m_basis = m_options.basis == QLatin1String("cash") ? QStringLiteral("cash") : QStringLiteral("accrual");
  // A back-end period value names its key; anything outside the table is this month.
  m_datePreset = AnalyticsPeriods::keyOfServerPeriod(m_options.period).value_or(m_options.period);
  if (!AnalyticsPeriods::find(m_datePreset)) m_datePreset = QStringLiteral("this_month");
  if (m_datePreset == QLatin1String("custom")) {
    const QDate from = QDate::fromString(m_options.dateFrom, Qt::ISODate);
    const QDate to = QDate::fromString(m_options.dateTo, Qt::ISODate);
    // The range is taken when both dates parse. If either fails, m_range stays empty and the row
    // asks the user to select dates.
    if (from.isValid() && to.isValid()) m_range = std::make_pair(from, to);
  }

  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(20, 8, 20, 20);
  col->setSpacing(12);
  col->addWidget(new DragHandle(dark, this), 0, Qt::AlignHCenter);
  col->addLayout(
      PanelParts::heading(this, QStringLiteral("Export Financial Report"),
                          QStringLiteral("Generate bank-ready Profit & Loss statement"), dark,
                          new IconBadge(LineIcon::document, Tokens::light().brand,
                                        Tokens::withAlpha(Tokens::light().brand, 0.12), 44, 22, false, this)));

  col->addWidget(reportSheetCaption(QStringLiteral("ACCOUNTING BASIS"), dark, this));
  QWidget* track = SegmentedControl::track(dark, this);
  for (const auto& [key, label] : {std::pair{"accrual", "Accrual Basis"}, std::pair{"cash", "Cash Basis"}}) {
    QPushButton* segment = SegmentedControl::addSegment(track, QString::fromLatin1(label));
    // basisSegment finds the segment again by this name, so the prefix must stay the same in both
    // places.
    segment->setObjectName(QStringLiteral("basis_") + QLatin1String(key));
    segment->setChecked(m_basis == QLatin1String(key));
    // The click handler outlives the loop, so it captures its own copy of the key.
    const QString value = QString::fromLatin1(key);
    connect(segment, &QPushButton::clicked, this, [this, value] { m_basis = value; });
    m_basisSegments << segment;
  }
  col->addWidget(track);

  col->addWidget(reportSheetCaption(QStringLiteral("REPORT PERIOD"), dark, this));
  // The chips get a container of their own, in which chip() and refresh() search; it is also what
  // the horizontal scroller moves.
  m_chips = new QWidget;
  auto* chipRow = new QHBoxLayout(m_chips);
  chipRow->setContentsMargins(0, 0, 0, 0);
  chipRow->setSpacing(8);
  for (const AnalyticsPeriods::PeriodKey& row : AnalyticsPeriods::keys()) {
    const QString key = QString::fromLatin1(row.key);
    auto* chip = new AppFilterChip(
        QString::fromLatin1(row.sheetLabel), key == m_datePreset, dark, [this, key] { choosePreset(key); }, m_chips);
    // refresh and chip() rebuild this name from the key, so the prefix is shared by three places.
    chip->setObjectName(QStringLiteral("period_") + key);
    chipRow->addWidget(chip);
  }
  chipRow->addStretch(1);
  col->addWidget(new MouseHorizontalScroll(m_chips, {}, this));

  auto* rangeRow = new ReportRangeRow(dark, this);
  m_rangeRow = rangeRow;
  m_rangeRow->setObjectName(QStringLiteral("customRangeRow"));
  // The coroutine gets a guarded pointer rather than `this`, because it is suspended while the
  // calendar is open and the sheet may go away in that time.
  connect(m_rangeRow, &QPushButton::clicked, this,
          [this] { runDetached(selectCustomDateRange(QPointer<FinancialReportSheet>(this)), "[ReportSheet] range"); });
  col->addWidget(m_rangeRow);
  col->addSpacing(8);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  AppButtonOptions print;
  print.label = QStringLiteral("Print / Preview");
  print.icon = LineIcon::eye;
  print.variant = AppButtonVariant::outline;
  print.isDark = dark;
  print.height = 48;
  print.fullWidth = true;
  print.onPressed = [this] { runDetached(printReport(QPointer<FinancialReportSheet>(this)), "[ReportSheet] print"); };
  m_print = new AppButton(std::move(print), this);
  m_print->setObjectName(QStringLiteral("printReport"));
  buttons->addWidget(m_print, 1);
  AppButtonOptions share;
  share.label = QStringLiteral("Share PDF");
  share.icon = LineIcon::share;
  share.isDark = dark;
  share.height = 48;
  share.fullWidth = true;
  share.onPressed = [this] { runDetached(shareReport(QPointer<FinancialReportSheet>(this)), "[ReportSheet] share"); };
  m_share = new AppButton(std::move(share), this);
  m_share->setObjectName(QStringLiteral("shareReport"));
  buttons->addWidget(m_share, 1);
  col->addLayout(buttons);
  col->addStretch(1);

  // The veil is not part of the layout, so that it can lie over the other controls; setBusy and
  // resizeEvent give it its size. It is created last and therefore starts on top of its siblings.
  auto* veil = new ReportSheetVeil(dark, this);
  m_veil = veil;
  m_progress = veil->text();
  m_veil->hide();
  // refresh reads m_chips and m_rangeRow, so it runs once both exist; it fills in the range and
  // hides the row unless the preset is "custom".
  refresh();
}

QCoro::Task<> FinancialReportSheet::open(QWidget* context, ProviderContainer& container,
                                         FinancialReportSheetOptions options) {
  OverlayOptions overlay;
  overlay.title = QStringLiteral("Export Financial Report");
  overlay.heightFactor = 0.65;
  auto* sheet = new FinancialReportSheet(container, std::move(options));
  // The result is dropped: the sheet does its work through its own buttons, and the caller learns
  // just that it has closed.
  QCoro::Task<std::optional<bool>> shown = OverlayHost::showBottomSheet<bool>(context, sheet, overlay);
  (void)co_await std::move(shown);
}

QString FinancialReportSheet::progressText() const { return m_busy ? m_progress->text() : QString(); }

QString FinancialReportSheet::rangeText() const {
  if (m_datePreset != QLatin1String("custom")) return {};
  // "custom" can be active without a range, for instance while the calendar is open for the first
  // time.
  if (!m_range) return QStringLiteral("Select Dates");
  return reportSheetDay(m_range->first) + QStringLiteral(" - ") + reportSheetDay(m_range->second);
}

QPushButton* FinancialReportSheet::printButton() const { return m_print; }
QPushButton* FinancialReportSheet::shareButton() const { return m_share; }

QAbstractButton* FinancialReportSheet::chip(const QString& key) const {
  // The result is null when no chip has this key, so callers must check it for keys outside the
  // table.
  return m_chips->findChild<QAbstractButton*>(QStringLiteral("period_") + key);
}

QPushButton* FinancialReportSheet::basisSegment(const QString& basis) const {
  return findChild<QPushButton*>(QStringLiteral("basis_") + basis);
}

QString FinancialReportSheet::fileName() const {
  // The day comes from the caller's function when one is set, otherwise from the synchronised Sri
  // Lankan time. On 5 March 2024 the accrual report is named
  // Financial_Report_accrual_2024_03_05.pdf.
  const QDate today = m_options.today ? m_options.today() : TimeSyncService::instance().nowSriLanka().date();
  return QStringLiteral("Financial_Report_") + m_basis + QStringLiteral("_") +
         today.toString(QStringLiteral("yyyy_MM_dd")) + QStringLiteral(".pdf");
}

QString FinancialReportSheet::subject() const {
  return QStringLiteral("Financial Report - ") + AnalyticsPeriods::sheetLabel(m_datePreset);
}

void FinancialReportSheet::choosePreset(const QString& key) {
  m_datePreset = key;
  if (key != QLatin1String("custom")) {
    // A fixed period has no use for the range. Dropping it keeps the rule that m_range is set only
    // while the preset is "custom", on which selectCustomDateRange relies when the calendar is
    // dismissed.
    m_range.reset();
    refresh();
    return;
  }
  // The chip and the range row change before the calendar opens. An earlier range is kept and
  // becomes the calendar's starting value.
  refresh();
  runDetached(selectCustomDateRange(QPointer<FinancialReportSheet>(this)), "[ReportSheet] range");
}

void FinancialReportSheet::refresh() {
  for (auto* chip : m_chips->findChildren<AppFilterChip*>()) {
    // Selection is derived from m_datePreset for all chips, so whichever path changed the preset,
    // at most the chip with its key ends up selected.
    chip->setSelected(chip->objectName() == QStringLiteral("period_") + m_datePreset);
  }
  // The cast holds because the constructor stores a ReportRangeRow in m_rangeRow and nothing else
  // assigns it.
  static_cast<ReportRangeRow*>(m_rangeRow)->setRange(rangeText());
  PanelParts::showWhen(m_rangeRow, m_datePreset == QLatin1String("custom"));
}

void FinancialReportSheet::setBusy(bool busy, const QString& text) {
  m_busy = busy;
  m_progress->setText(text);
  // Both buttons go off together, so a second report cannot be started from them while one is
  // under way.
  m_print->setEnabled(!busy);
  m_share->setEnabled(!busy);
  // The veil has no layout to size it, so it is fitted to the sheet each time before it is shown,
  // and raised above the controls.
  m_veil->setGeometry(rect());
  m_veil->setVisible(busy);
  m_veil->raise();
}

void FinancialReportSheet::resizeEvent(QResizeEvent* event) {
  SurfacePanel::resizeEvent(event);
  // Keeps the veil covering the whole sheet if the size changes while a report is being prepared.
  m_veil->setGeometry(rect());
}

QCoro::Task<> FinancialReportSheet::selectCustomDateRange(QPointer<FinancialReportSheet> self) {
  if (!self) co_return;
  std::optional<DateTimeRange> initial;
  if (self->m_range) {
    // The calendar works with date-times, so the stored days are passed as midnights; the way back
    // keeps just the date part.
    initial =
        DateTimeRange{QDateTime(self->m_range->first, QTime(0, 0)), QDateTime(self->m_range->second, QTime(0, 0))};
  }
  // The calendar accepts days from 1 January 2020 up to 365 days after today in Sri Lanka.
  const QDate last = TimeSyncService::instance().nowSriLanka().date().addDays(365);
  QCoro::Task<std::optional<DateTimeRange>> dialog =
      AppCalendarDialog::pick(self, initial, QDate(2020, 1, 1), last, true);
  const std::optional<DateTimeRange> picked = co_await std::move(dialog);
  // The sheet may have been closed while the calendar was open, so the pointer is tested again
  // before any field is written.
  if (!self) co_return;
  // There are three outcomes: a picked range is stored and makes the preset "custom"; a dismissal
  // without an earlier range falls back to this month; a dismissal with one leaves preset and
  // range as they were.
  if (picked) {
    self->m_datePreset = QStringLiteral("custom");
    self->m_range = std::make_pair(picked->start.date(), picked->end.date());
  } else if (!self->m_range) {
    self->m_datePreset = QStringLiteral("this_month");
  }
  self->refresh();
}

// Gives the PDF bytes, or nothing when the sheet is already gone or the download throws. If the
// sheet closes during the download the bytes are still returned, which printReport depends on.
QCoro::Task<std::optional<QByteArray>> FinancialReportSheet::generateReportPdf(QPointer<FinancialReportSheet> self) {
  if (!self) co_return std::nullopt;
  self->setBusy(true, QStringLiteral("Aggregating financial transactions..."));
  FinancialReportQuery query;
  query.basis = self->m_basis;
  query.period = AnalyticsPeriods::serverPeriod(self->m_datePreset);
  // Dates go into the query just for a custom period that has a range; in the other cases dateFrom
  // and dateTo keep their defaults.
  if (self->m_datePreset == QLatin1String("custom") && self->m_range) {
    query.dateFrom = AnalyticsPeriods::dayText(self->m_range->first);
    query.dateTo = AnalyticsPeriods::dayText(self->m_range->second);
  }
  self->setBusy(true, QStringLiteral("Generating professional PDF..."));
  // The shared pointer lives in the coroutine's frame and keeps the service alive until the
  // download ends, even if the sheet closes first.
  std::shared_ptr<FinancialReportApi> api = self->m_container.readShared(financialReportApiProvider);
  std::optional<QByteArray> bytes;
  try {
    QCoro::Task<QByteArray> download = api->downloadFinancialReport(query);
    bytes = co_await std::move(download);
  } catch (const std::exception& e) {
    // Every type word goes ("ApiException: Server busy" reads "Server busy").
    if (self)
      AppToast::showError(QStringLiteral("Error generating report: ") +
                          ErrorText::withoutTypePrefixes(ErrorText::of(e)));
  }
  if (self) self->setBusy(false);
  co_return bytes;
}

QCoro::Task<> FinancialReportSheet::shareReport(QPointer<FinancialReportSheet> self) {
  QCoro::Task<std::optional<QByteArray>> fetch = generateReportPdf(self);
  const std::optional<QByteArray> bytes = co_await std::move(fetch);
  if (!bytes || !self) co_return;
  self->setBusy(true, QStringLiteral("Preparing document for sharing..."));
  try {
    const QString path = ShareCalls::saveFile(*bytes, self->fileName());
    std::shared_ptr<Clock> clock = self->m_container.readShared(clockProvider);
    co_await clock->sleep(200ms);
    if (!self) co_return;
    SharingApi* sharing = ShareCalls::sharing(self->m_container);
    QCoro::Task<SharingApi::Result> shared =
        ShareCalls::shareFile(sharing, path, self->subject(), ShareCalls::anchorOf(self));
    const SharingApi::Result result = co_await std::move(shared);
    if (self) ShareCalls::reportShare(result);
  } catch (const std::exception& e) {
    if (self) AppToast::showError(QStringLiteral("Failed to share PDF: ") + ErrorText::userMessage(e));
  }
  if (self) self->setBusy(false);
}

QCoro::Task<> FinancialReportSheet::printReport(QPointer<FinancialReportSheet> self) {
  if (!self) co_return;
  // The job's name and the printer are taken now: the dialog opens even when the
  // sheet is closed while the PDF is fetched.
  const QString jobName = self->subject();
  PrintingApi* printing = nullptr;
  try {
    printing = ShareCalls::printing(self->m_container);
  } catch (const std::exception& e) {
    AppToast::showError(QStringLiteral("Failed to open preview: ") + ErrorText::userMessage(e));
    co_return;
  }
  QCoro::Task<std::optional<QByteArray>> fetch = generateReportPdf(self);
  const std::optional<QByteArray> bytes = co_await std::move(fetch);
  if (!bytes) co_return;
  QCoro::Task<bool> printed = ShareCalls::printPdf(printing, *bytes, jobName);
  (void)co_await std::move(printed);
}
