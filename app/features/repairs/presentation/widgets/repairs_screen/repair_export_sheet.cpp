/*
 * Turns the repair list's current filters into a PDF and prints or shares it. Both buttons start a
 * detached coroutine that awaits generateReportPdf, which fetches the jobs and passes them to the
 * report generator. The sheet can close during any of these waits, so the coroutines hold it
 * through a QPointer and test that before touching it again. Printing goes on without the sheet
 * once the bytes are there, while sharing stops. setBusy covers the sheet and disables both
 * buttons, so a second click cannot start another run during the covered steps.
 */
#include "features/repairs/presentation/widgets/repairs_screen/repair_export_sheet.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/repairs/domain/repositories/repair_repository.h"
#include "features/repairs/presentation/providers/repair_provider.h"
#include "features/repairs/presentation/utils/repair_pdf_report_generator.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/pill.h"
#include "core/widgets/progress_ring.h"
#include "shared/widgets/share_calls.h"

#include <QCoroTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

namespace {

// A failure's text with every "Exception:" taken out (the type names before
// it with it: "ApiException: Server busy" reads "Server busy").
QString repairExportFailure(const std::exception& e) { return ErrorText::withoutTypePrefixes(ErrorText::of(e)); }

// Both looks take the light theme's brand colour, in dark mode too.
QPushButton* repairExportButton(const QString& text, LineIcon icon, bool filled, bool isDark, QWidget* parent) {
  QPushButton* b = filled ? PanelParts::filledButton(text, Tokens::light().brand, parent)
                          : PanelParts::outlinedButton(text, Tokens::light().brand, Tokens::light().brand, parent);
  b->setIcon(LineIcons::icon(icon, filled ? ThemeColors::kOnAccent : Tokens::light().brand, 18));
  b->setMinimumHeight(46);
  b->setAccessibleName(text);
  (void)isDark;
  return b;
}

}  // namespace

RepairExportSheet::RepairExportSheet(ProviderContainer& container, bool isDark, QWidget* parent)
    : SurfacePanel(PanelParts::surface(isDark), 24, true, parent), m_container(container), m_dark(isDark) {
  setObjectName(QStringLiteral("repairExportSheet"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(24, 12, 24, 24);
  col->setSpacing(14);
  col->addWidget(new DragHandle(isDark, this), 0, Qt::AlignHCenter);

  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  head->addWidget(new IconView(LineIcon::document, Tokens::light().brand, 28, this), 0, Qt::AlignTop);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(PanelParts::label(QStringLiteral("Export Repairs Report"), AppTextStyles::h3(isDark), this));
  titles->addWidget(PanelParts::label(QStringLiteral("Generate PDF list of your filtered repair records"),
                                      AppTextStyles::bodySmall(isDark, true), this, Qt::AlignLeft, true));
  head->addLayout(titles, 1);
  m_close =
      PanelParts::iconButton(LineIcon::close, QStringLiteral("Close"), PanelParts::mutedText(isDark), 36, 18, this);
  connect(m_close, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  head->addWidget(m_close, 0, Qt::AlignTop);
  col->addLayout(head);

  // The list's filters at the moment the sheet opens (the actions read them
  // again when they run).
  const RepairState& s = container.read(repairProvider).state();
  // Fixed for the life of the sheet: a filter changed later alters the report but not these chips.
  m_chipTexts = chipTextsOf(s.searchQuery, s.statusFilter, s.paymentStatusFilter, s.dateFrom, s.dateTo);
  if (m_chipTexts.isEmpty()) {
    auto* box = new SurfacePanel(PanelParts::fieldFill(isDark), 12, false, this);
    box->setObjectName(QStringLiteral("repairExportInfoBox"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(new IconView(LineIcon::questionCircle, Tokens::light().brand, 18, box), 0, Qt::AlignTop);
    // Made in this branch alone; with filters active there is no such label and infoText() gives
    // an empty string.
    m_info = PanelParts::label(QStringLiteral("No filters active. All repair jobs will be exported."),
                               AppTextStyles::bodyMedium(isDark), box, Qt::AlignLeft, true);
    m_info->setObjectName(QStringLiteral("repairExportInfo"));
    row->addWidget(m_info, 1);
    col->addWidget(box);
  } else {
    col->addWidget(PanelParts::label(QStringLiteral("ACTIVE FILTERS"),
                                     AppTextStyles::bodySmall(isDark, true).withWeight(700), this));
    auto* chips = new QVBoxLayout;
    chips->setSpacing(6);
    for (const QString& text : m_chipTexts) {
      auto* chip = new Pill(text, Tokens::light().brand, this);
      chip->setAccessibleName(text);
      chips->addWidget(chip, 0, Qt::AlignLeft);
    }
    col->addLayout(chips);
  }

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  m_print = repairExportButton(QStringLiteral("Print / Preview"), LineIcon::document, false, isDark, this);
  m_share = repairExportButton(QStringLiteral("Share PDF"), LineIcon::share, true, isDark, this);
  buttons->addWidget(m_print, 1);
  buttons->addWidget(m_share, 1);
  col->addLayout(buttons);
  // A click handler cannot await, so the run is detached. It gets a QPointer instead of the bare
  // sheet, because it may last longer than the sheet does.
  connect(m_print, &QPushButton::clicked, this,
          [this] { runDetached(printReport(QPointer<RepairExportSheet>(this)), "RepairExportSheet.print"); });
  connect(m_share, &QPushButton::clicked, this,
          [this] { runDetached(shareReport(QPointer<RepairExportSheet>(this)), "RepairExportSheet.share"); });
  PanelParts::setTabChain({m_close, m_print, m_share});

  // The busy cover over the whole sheet.
  m_overlay = new SurfacePanel(PanelParts::surface(isDark), 24, true, this);
  // The cover is a child of the sheet but in none of its layouts, so setBusy and resizeEvent have
  // to size it by hand.
  m_overlay->setObjectName(QStringLiteral("repairExportBusy"));
  auto* cover = new QVBoxLayout(m_overlay);
  cover->addStretch();
  cover->addWidget(new ProgressRing(QStringLiteral("Working"), 36, Tokens::light().brand, m_overlay), 0,
                   Qt::AlignHCenter);
  m_busyLabel = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark, true), m_overlay, Qt::AlignCenter);
  cover->addWidget(m_busyLabel);
  cover->addStretch();
  m_overlay->hide();
}

RepairExportSheet::~RepairExportSheet() = default;

QCoro::Task<> RepairExportSheet::show(QWidget* page, ProviderContainer& container, bool isDark) {
  OverlayOptions options;
  options.title = QStringLiteral("Export Repairs Report");
  options.maxHeightFactor = 1.0;
  auto* sheet = new RepairExportSheet(container, isDark);
  // The task ends when the sheet closes; the bool is there for the overlay's type and its value is
  // dropped.
  co_await OverlayHost::showBottomSheet<bool>(page, sheet, options);
}

QString RepairExportSheet::infoText() const { return m_info ? m_info->text() : QString(); }

// Goes by m_busy and not by the label, so the text counts only while work is under way.
QString RepairExportSheet::busyMessage() const { return m_busy ? m_busyLabel->text() : QString(); }

// Each filter that is set gives one chip, in a fixed order; a status of "pending" gives "Status:
// PENDING". The date range needs both ends. An empty list makes the constructor show the info box
// instead.
QStringList RepairExportSheet::chipTextsOf(const QString& search, const QString& status, const QString& payment,
                                           const QString& from, const QString& to) {
  QStringList out;
  if (!search.isEmpty()) out << QStringLiteral("Search query: \"") + search + QLatin1Char('"');
  if (!status.isEmpty()) out << QStringLiteral("Status: ") + status.toUpper();
  if (!payment.isEmpty()) out << QStringLiteral("Payment: ") + payment.toUpper();
  if (!from.isEmpty() && !to.isEmpty()) out << QStringLiteral("Date range: ") + from + QStringLiteral(" to ") + to;
  return out;
}

// Month and day are padded to two digits, so the fifth of March ends in 03_05.pdf and the names
// sort by date.
QString RepairExportSheet::fileNameFor(const QDate& date) {
  return QStringLiteral("Repairs_Report_") + date.toString(QStringLiteral("yyyy_MM_dd")) + QStringLiteral(".pdf");
}

// The close button is left enabled, so the sheet can go away in the middle of a run; this is one
// reason for the checks on self in the coroutines. Raising the cover puts it above the sheet's
// other children.
void RepairExportSheet::setBusy(bool busy, const QString& message) {
  m_busy = busy;
  m_print->setEnabled(!busy);
  m_share->setEnabled(!busy);
  m_busyLabel->setText(message);
  m_overlay->setGeometry(rect());
  m_overlay->setVisible(busy);
  if (busy) m_overlay->raise();
}

// Keeps the cover over the whole sheet when the size changes during a run.
void RepairExportSheet::resizeEvent(QResizeEvent* event) {
  SurfacePanel::resizeEvent(event);
  m_overlay->setGeometry(rect());
}

// Gives the PDF, or none when the sheet was gone at the start or something failed; a failure has
// then already been reported if the sheet is still open. Closing the sheet during the fetch does
// not stop the work, and the bytes are still returned.
QCoro::Task<std::optional<QByteArray>> RepairExportSheet::generateReportPdf(QPointer<RepairExportSheet> self) {
  if (!self) co_return std::nullopt;
  // Taken before the first wait, so that the later steps can use the container when the sheet no
  // longer exists.
  ProviderContainer& container = self->m_container;
  self->setBusy(true, QStringLiteral("Fetching matching repairs..."));
  try {
    const RepairState& s = container.read(repairProvider).state();
    // The first 1000 matching jobs in the list's order, not the loaded rows.
    PagedListQuery query = PagedListQuery::of(s, 1, 1000);
    // Copied before the wait, since s refers to the provider's state and that can change during
    // the fetch. The report thus names the same filters the query was built from.
    const QString dateFrom = s.dateFrom;
    const QString dateTo = s.dateTo;
    const QString payment = s.paymentStatusFilter;
    const QString status = s.statusFilter;
    const QString search = s.searchQuery;
    const auto repository = container.readShared(repairRepositoryProvider);
    QCoro::Task<QList<RepairModel>> fetch = repository->getRepairs(std::move(query));
    QList<RepairModel> repairs = co_await std::move(fetch);
    if (self) self->setBusy(true, QStringLiteral("Generating professional PDF report..."));
    // Read after the fetch and copied, so the wait below does not depend on the provider's state.
    // It may hold no business.
    const std::optional<BusinessModel> business = container.read(businessProvider).state().business;
    QCoro::Task<QByteArray> build =
        RepairPdfReportGenerator::generate(business, dateFrom, dateTo, payment, status, search, std::move(repairs));
    QByteArray bytes = co_await std::move(build);
    // The cover comes down before the bytes are handed over: printing then runs with the sheet
    // usable, and sharing puts up a cover with its own message.
    if (self) self->setBusy(false);
    co_return bytes;
  } catch (const std::exception& e) {
    // With the sheet closed, the failure ends quietly, without a toast.
    if (!self) co_return std::nullopt;
    AppToast::showError(QStringLiteral("Error generating report: ") + repairExportFailure(e));
    self->setBusy(false);
  }
  co_return std::nullopt;
}

QCoro::Task<> RepairExportSheet::printReport(QPointer<RepairExportSheet> self) {
  if (!self) co_return;
  // Needed after the wait, when self may already be null.
  ProviderContainer& container = self->m_container;
  QCoro::Task<std::optional<QByteArray>> build = generateReportPdf(self);
  const std::optional<QByteArray> bytes = co_await std::move(build);
  // No toast here: generateReportPdf has dealt with the failure itself.
  if (!bytes) co_return;
  try {
    // The finished report, whatever page the dialog proposes (also once the
    // sheet has closed).
    PrintingApi* printer = ShareCalls::printing(container);
    QCoro::Task<bool> printing = ShareCalls::printPdf(printer, *bytes, QStringLiteral("Repairs Report"));
    co_await std::move(printing);
  } catch (const std::exception& e) {
    if (self) AppToast::showError(QStringLiteral("Failed to open preview: ") + ErrorText::userMessage(e));
  }
}

QCoro::Task<> RepairExportSheet::shareReport(QPointer<RepairExportSheet> self) {
  using namespace std::chrono_literals;
  if (!self) co_return;
  QCoro::Task<std::optional<QByteArray>> build = generateReportPdf(self);
  const std::optional<QByteArray> bytes = co_await std::move(build);
  // Sharing, unlike printing, still needs the sheet: for the anchor, for the container and for the
  // busy cover.
  if (!bytes || !self) co_return;
  self->setBusy(true, QStringLiteral("Preparing document for sharing..."));
  try {
    const QString name = fileNameFor(TimeSyncService::instance().nowLocal().date());
    // Worked out while the sheet is sure to exist, as nothing is awaited between the check above
    // and this line.
    const SharingApi::Anchor origin = ShareCalls::anchorOf(self);
    const QString path = ShareCalls::saveFile(*bytes, name);
    // The pause hands control back to the event loop, which lets the new busy message paint. The
    // sheet can close meanwhile, hence the second check.
    co_await QCoro::sleepFor(200ms);
    if (!self) co_return;
    SharingApi* api = ShareCalls::sharing(self->m_container);
    QCoro::Task<SharingApi::Result> sharing =
        ShareCalls::shareFile(api, path, QStringLiteral("Repairs Filtered Report"), origin);
    const SharingApi::Result result = co_await std::move(sharing);
    // The outcome is reported only while the sheet is still there.
    if (self) ShareCalls::reportShare(result);
  } catch (const std::exception& e) {
    if (self) AppToast::showError(QStringLiteral("Failed to share PDF: ") + ErrorText::userMessage(e));
  }
  // Reached after success and after a caught failure alike, so the cover does not stay up. The
  // early returns above need no such step: either the sheet is gone or generateReportPdf has
  // already cleared it.
  if (self) self->setBusy(false);
}
