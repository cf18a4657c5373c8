/*
 * Shows the X-report of one shift in an overlay: its summary, audit flags, cash formula, counted
 * cash with variance, disbursements and closing notes. show creates the dialog and hands it to a
 * detached coroutine that opens the overlay. The dialog listens to the shift's summary and to the
 * business profile, and a change in either leads back to render, which picks the loading, error or
 * content page. For content, build empties the report column and creates every block again from
 * the model. The totals are taken from the model as they are; what is decided here is signs,
 * colours, wording and which rows appear.
 */
#include "features/cash_drawer/presentation/widgets/x_report_dialog.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/cash_drawer/data/services/reports_service.h"
#include "features/cash_drawer/presentation/utils/audit_texts.h"
#include "features/cash_drawer/presentation/widgets/audit_parts.h"
#include "features/cash_drawer/presentation/widgets/drawer_card_frame.h"

#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/status_look.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/utils/app_date_utils.h"
#include "core/widgets/async_view.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/status_pill.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kXReportWidth = 600;
constexpr int kXReportHeight = 780;

QCoro::Task<> openXReport(QPointer<QWidget> context, XReportDialog* dialog) {
  // The dialog was made without a parent, so when the context widget is already gone no one else
  // would free it and it is deleted here.
  if (!context) {
    delete dialog;
    co_return;
  }
  OverlayOptions options;
  options.title = QStringLiteral("X-Report Shift Reconciliation");
  // The report takes no input, so a click outside may close it, and the awaited result is
  // discarded.
  options.barrierDismissible = true;
  (void)co_await OverlayHost::showDialog<bool>(context.data(), dialog, options);
}

QString xReportTime(const std::optional<QDateTime>& time) {
  // The optional is dereferenced without a test, so callers must check that the time is set first,
  // as build does for both the opening and the closing time.
  return AppDateUtils::formatWith(TimeSyncService::toSriLanka(*time), QStringLiteral("hh:mm a, dd MMM yyyy"));
}

// Text at the left and text at the right of one line.
QHBoxLayout* xReportPair(QLabel* left, QLabel* right) {
  auto* line = new QHBoxLayout;
  line->setSpacing(12);
  line->addWidget(left, 1);
  // With no right label the left one takes the whole line, which is how the opening time of a
  // shift without a closing time is laid out.
  if (right) line->addWidget(right, 0, Qt::AlignRight | Qt::AlignVCenter);
  return line;
}

// A flag box: its icon, caption and reason on a tint of its colour.
QWidget* xReportFlag(LineIcon icon, const QColor& color, const QString& caption, const QString& reason, bool isDark,
                     QWidget* parent) {
  auto* box = new AuditTintBox(color, 0.08, parent, 10);
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(14, 12, 14, 12);
  line->setSpacing(12);
  const QColor ink = TextColors::onSurface(color, isDark);
  line->addWidget(new IconView(icon, ink, 22, box), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(PanelParts::label(caption, AppTextStyles::bodySmall(isDark).withWeight(800).withColor(ink), box));
  texts->addWidget(PanelParts::label(reason, AppTextStyles::bodyMedium(isDark), box, Qt::AlignLeft, true));
  line->addLayout(texts, 1);
  box->setAccessibleName(caption + QStringLiteral(": ") + reason);
  return box;
}

// The role of the shift's status on the report's badge.
ShownStatus xReportStatus(const WireStatus<ShiftStatus>& status) {
  const ShiftStatus value = status.valueIgnoringCase();
  ShownStatus shown;
  shown.wire = status.wire();
  shown.label = status.wire();
  // Label and wire text are both set before the search, so a status without a matching row still
  // shows the text it arrived with, along with the default role and icon.
  for (const StatusLookRow<ShiftStatus>& row : xReportStatusLooks()) {
    if (row.value == value) {
      shown.role = row.look.role;
      shown.icon = row.look.icon;
      // A row for ShiftStatus::other may lend its role and icon, but the status is still not
      // reported as known.
      shown.known = value != ShiftStatus::other;
    }
  }
  return shown;
}

}  // namespace

QString XReportDialog::signedAmount(double figure, bool plus, const QString& code) {
  // The sign comes from the caller's plus flag and never from the figure: 250 and -250 with plus
  // false both read as a minus followed by the money text for 250. That lets a formula row show
  // its direction whichever sign the total carries.
  return (plus ? QStringLiteral("+") : QStringLiteral("-")) + auditText::money(std::abs(figure), code);
}

QString XReportDialog::varianceText(double variance, const QString& code) {
  // Unlike signedAmount, this keeps the figure's own sign: 0 and 120 get a plus in front, while
  // -250 goes to money unchanged.
  return variance >= 0 ? QStringLiteral("+") + auditText::money(variance, code) : auditText::money(variance, code);
}

void XReportDialog::show(QWidget* context, ProviderContainer& container, const QString& shiftId) {
  // Created without a parent; openXReport takes charge of it from here and either gives it to the
  // overlay host or deletes it.
  auto* dialog = new XReportDialog(container, shiftId, PanelParts::isDark(context));
  runDetached(openXReport(QPointer<QWidget>(context), dialog), "[XReportDialog] open");
}

XReportDialog::XReportDialog(ProviderContainer& container, QString shiftId, bool isDark, QWidget* parent)
    : QWidget(parent), m_container(container), m_shiftId(std::move(shiftId)), m_dark(isDark) {
  setObjectName(QStringLiteral("xReportDialog"));
  setMaximumSize(kXReportWidth, kXReportHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* panel = new SurfacePanel(PanelParts::surface(isDark), Radius::large, false, this);
  outer->addWidget(panel);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  m_header = new QWidget(panel);
  auto* header = new QHBoxLayout(m_header);
  header->setContentsMargins(20, 16, 12, 14);
  header->setSpacing(12);
  const QColor brand = Tokens::light().brand;
  QColor tint = brand;
  tint.setAlphaF(0.12);
  header->addWidget(
      new IconBadge(LineIcon::document, TextColors::onSurface(brand, isDark), tint, 40, 22, false, m_header));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(PanelParts::label(QStringLiteral("X-REPORT SHIFT RECONCILIATION"),
                                      AppTextStyles::bodyLarge(isDark).withWeight(800), m_header));
  titles->addWidget(PanelParts::label(QStringLiteral("Automated Invariant Formula Audit"),
                                      AppTextStyles::bodySmall(isDark, true), m_header));
  header->addLayout(titles, 1);
  m_close = PanelParts::iconButton(LineIcon::close, QStringLiteral("Close"), PanelParts::strongText(isDark), 36, 18,
                                   m_header);
  m_close->setObjectName(QStringLiteral("xReportClose"));
  connect(m_close, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  header->addWidget(m_close, 0, Qt::AlignTop);
  column->addWidget(m_header);
  column->addWidget(PanelParts::divider(isDark, panel));

  AsyncView::Options states;
  states.isDark = isDark;
  states.loadingName = QStringLiteral("Loading X-Report");
  states.ringDiameter = 36;
  states.errorHeading = QStringLiteral("Failed to load X-Report");
  states.errorHeadingStyle = AppTextStyles::bodyLarge(isDark).withWeight(800).withColor(TextColors::error(isDark));
  states.errorObjectName = QStringLiteral("xReportError");
  states.retryObjectName = QStringLiteral("xReportRetry");
  // Retry invalidates the summary of this shift alone. It does not render by itself; the page
  // changes when the subscription made at the end of the constructor reports a new state.
  states.onRetry = [this] { m_container.invalidate(shiftSummaryProvider(m_shiftId)); };
  m_states = new AsyncView(std::move(states), panel);
  // The same 200 stands in sizeHint as the body height while no report is shown, so change both
  // together.
  m_states->setMinimumHeight(200);
  m_report = new QWidget;
  m_report->setObjectName(QStringLiteral("xReportBody"));
  m_column = new QVBoxLayout(m_report);
  m_column->setContentsMargins(20, 20, 20, 20);
  m_column->setSpacing(14);
  auto* scroll = auditui::scrollArea(m_report, m_states);
  scroll->setObjectName(QStringLiteral("xReportScroll"));
  m_states->setContentPage(scroll);
  column->addWidget(m_states, 1);

  const QPointer<XReportDialog> self(this);
  // The callback holds a guarded pointer, so a notification that arrives after the dialog is
  // destroyed does nothing. It goes through m_renderSoon instead of rebuilding the widgets in the
  // middle of a provider's notification.
  const auto schedule = [self] {
    if (self) self->m_renderSoon();
  };
  m_summary = container.listen(shiftSummaryProvider(m_shiftId), schedule);
  // The business profile is followed as well because build reads the currency code afresh each
  // time, and a report already on screen would otherwise keep the old one.
  m_business = container.listen(businessProvider, schedule);
  render();
}

XReportDialog::~XReportDialog() = default;

// Asks for the full width and for as much height as the current page needs, up to the maximum. The
// 1 leaves room for the divider under the header. With a header 70 high, a report of 500 gives
// 571, the loading page gives 271, and a report of 900 would need 971 and is cut to 780, where the
// report scrolls.
QSize XReportDialog::sizeHint() const {
  int body = 200;
  if (m_states->state() == AsyncView::State::content) body = m_report->sizeHint().height();
  return {kXReportWidth, std::min(kXReportHeight, m_header->sizeHint().height() + 1 + body)};
}

QString XReportDialog::shownState() const { return m_states->stateName(); }

void XReportDialog::render() {
  // Loading is tested first, then the error, so value.value() is read when neither holds. A state
  // that is loading shows the loading page even if it also carries an error.
  const AsyncValue<XReportModel>& value = m_container.read(shiftSummaryProvider(m_shiftId)).state();
  if (value.isLoading()) {
    m_states->showLoading();
  } else if (value.hasError()) {
    m_states->showError(value.error());
  } else {
    build(value.value());
    m_states->showContent();
  }
  // sizeHint depends on the page shown and on the report's height, so the surrounding layout has
  // to be told to ask for it again.
  updateGeometry();
}

void XReportDialog::build(const XReportModel& r) {
  namespace P = ThemeColors::Palette;
  // Without this each render would add another copy of the report below the previous one. The
  // widgets built below last until the next render, so no pointer to them should be kept beyond
  // it.
  LayoutClear::clear(m_column, LayoutClear::Delete::detached);
  const QString code = auditui::currencyCode(m_container);
  const bool dark = m_dark;
  QWidget* body = m_report;
  // Labels start as children of the report body and move to the box they belong to once their line
  // is added to that box's layout. A label that is never put in a layout would stay on the body,
  // unplaced.
  const auto text = [body](const QString& t, const TextStyle& style, Qt::Alignment a = Qt::AlignLeft) {
    return PanelParts::label(t, style, body, a, true);
  };
  const TextStyle plain = AppTextStyles::bodyMedium(dark);
  const TextStyle muted = AppTextStyles::bodySmall(dark, true);

  // The summary.
  auto* summary = new AuditTintBox(P::kSlate400, 0.08, body, 12);
  summary->setObjectName(QStringLiteral("xReportSummary"));
  auto* s = new QVBoxLayout(summary);
  s->setContentsMargins(14, 12, 14, 12);
  s->setSpacing(6);
  StatusPill::Options pillOptions;
  pillOptions.pale = true;
  pillOptions.upperCase = false;
  pillOptions.accessiblePrefix = QStringLiteral("Shift status ");
  auto* badge = new StatusPill(xReportStatus(r.status), pillOptions, summary);
  badge->setObjectName(QStringLiteral("xReportStatus"));
  s->addLayout(xReportPair(text(QStringLiteral("Shift #") + QString::number(r.shiftNumber) + QStringLiteral(" (") +
                                    r.drawerDate + QLatin1Char(')'),
                                AppTextStyles::bodyLarge(dark).withWeight(800)),
                           badge));
  s->addLayout(xReportPair(text(QStringLiteral("Cashier: ") + r.cashierName, plain),
                           text(QStringLiteral("Location: ") + r.locationName, plain, Qt::AlignRight)));
  // Both times hang on the opening time: without one the whole line is left out, even if a closing
  // time is present.
  if (r.openedAt) {
    s->addLayout(xReportPair(
        text(QStringLiteral("Opened: ") + xReportTime(r.openedAt), muted),
        r.closedAt ? text(QStringLiteral("Closed: ") + xReportTime(r.closedAt), muted, Qt::AlignRight) : nullptr));
  }
  m_column->addWidget(summary);

  // The two flags are independent, so a shift can carry both. Each falls back to a fixed sentence
  // when its reason is empty, so the box never shows a bare caption.
  if (r.isForceClosed) {
    m_column->addWidget(xReportFlag(LineIcon::stopCircle, P::kRed600, QStringLiteral("FORCE-CLOSED SHIFT AUDIT FLAG"),
                                    r.forceCloseReason.isEmpty()
                                        ? QStringLiteral("This shift was force-closed by an administrator.")
                                        : QStringLiteral("Reason: ") + r.forceCloseReason,
                                    dark, body));
  }
  if (r.isAfterHours) {
    m_column->addWidget(xReportFlag(LineIcon::moon, P::kAmber600, QStringLiteral("AFTER-HOURS SESSION"),
                                    r.afterHoursReason.isEmpty()
                                        ? QStringLiteral("Executed outside scheduled shift hours.")
                                        : QStringLiteral("Reason: ") + r.afterHoursReason,
                                    dark, body));
  }

  // The formula.
  const FormulaBreakdownModel& f = r.formulaBreakdown;
  auto* formula = new AuditTintBox(P::kSlate400, 0.05, body, 12);
  formula->setObjectName(QStringLiteral("xReportFormula"));
  auto* fc = new QVBoxLayout(formula);
  fc->setContentsMargins(14, 12, 14, 12);
  fc->setSpacing(6);
  fc->addWidget(drawerui::caption(QStringLiteral("MATHEMATICAL CASH FORMULA BREAKDOWN"), dark, formula));
  const QColor plusInk = TextColors::onSurface(P::kGreen600, dark);
  const QColor minusInk = TextColors::onSurface(P::kRed600, dark);
  // One flag sets both the sign and the ink, so a row cannot show a plus in red or a minus in
  // green.
  const auto row = [&](const QString& label, double figure, bool plus) {
    auto* amount = text(signedAmount(figure, plus, code), plain.withWeight(700).withColor(plus ? plusInk : minusInk),
                        Qt::AlignRight);
    amount->setObjectName(QStringLiteral("formulaAmount"));
    QHBoxLayout* line = xReportPair(text(label, plain), amount);
    fc->addLayout(line);
  };
  // Opening float, cash sales and safe drops are listed even at zero, while the other rows appear
  // when their total is above 0. The divider separates what is added to the drawer from what is
  // taken out.
  row(QStringLiteral("Opening Float Balance"), f.openingBalance, true);
  row(QStringLiteral("Cash Sales Received"), f.cashSalesTotal, true);
  if (f.floatTopupTotal > 0) row(QStringLiteral("Manager Float Top-Ups"), f.floatTopupTotal, true);
  if (f.cashInTotal > 0) row(QStringLiteral("Cash In Additions"), f.cashInTotal, true);
  fc->addWidget(PanelParts::divider(dark, formula));
  row(QStringLiteral("Safe Drops (Transferred to Safe)"), f.safeDropTotal, false);
  if (f.grnDrawerPayoutTotal > 0) row(QStringLiteral("GRN Supplier Drawer Payouts"), f.grnDrawerPayoutTotal, false);
  if (f.cashExpenseTotal > 0) row(QStringLiteral("Cash Drawer Misc Expenses"), f.cashExpenseTotal, false);
  auto* thick = PanelParts::divider(dark, formula);
  thick->setFixedHeight(2);
  fc->addWidget(thick);
  const QColor accent = TextColors::onSurface(Tokens::light().brand, dark);
  // The expected cash is the model's own figure and not a sum of the rows above. With an opening
  // float of 5000, sales of 12000 and safe drops of 3000 a reader would add up 14000, but nothing
  // here checks that the two agree.
  auto* expected = text(auditText::money(f.expectedCashBalance, code),
                        AppTextStyles::bodyLarge(dark).withWeight(900).withColor(accent), Qt::AlignRight);
  expected->setObjectName(QStringLiteral("xReportExpected"));
  fc->addLayout(xReportPair(
      text(QStringLiteral("EXPECTED DRAWER CASH"), AppTextStyles::bodyMedium(dark).withWeight(900).withColor(accent)),
      expected));
  m_column->addWidget(formula);

  // The counted cash and the variance, coloured by the back end's judgement.
  const ShownStatus judged = StatusLooks::of(f.varianceType);
  // The amount's sign plays no part in the colour. For a judgement that is not known the box and
  // the variance text use the info role, while the pill keeps the role that came with the
  // judgement.
  const QColor boxColor = StatusLooks::color(judged.known ? judged.role : StatusRole::info, false);
  const QColor pillColor = StatusLooks::color(judged.role, false);
  auto* variance = new AuditTintBox(boxColor, 0.08, body, 12);
  variance->setObjectName(QStringLiteral("xReportVariance"));
  variance->setProperty("tone", boxColor);
  auto* vc = new QVBoxLayout(variance);
  vc->setContentsMargins(14, 12, 14, 12);
  vc->setSpacing(8);
  auto* counted = text(auditText::money(f.actualCashCount, code), plain.withWeight(800), Qt::AlignRight);
  counted->setObjectName(QStringLiteral("xReportCounted"));
  vc->addLayout(xReportPair(text(QStringLiteral("ACTUAL PHYSICAL COUNT"), plain.withWeight(700)), counted));
  vc->addWidget(PanelParts::divider(dark, variance));
  auto* line = new QHBoxLayout;
  line->addWidget(text(QStringLiteral("Reconciliation Variance: "), plain.withWeight(700)));
  // darker(130) divides the colour's brightness by 1.3, so 195 becomes 150, and readable then fits
  // that ink to its background. The 0.08 repeats the tint strength given to the variance box, so
  // the two must change together.
  const QColor varianceInk =
      TextColors::readable(boxColor.darker(130), Tokens::withAlpha(boxColor, 0.08), PanelParts::surface(dark));
  auto* amount = text(varianceText(f.variance, code), plain.withWeight(900).withColor(varianceInk));
  amount->setObjectName(QStringLiteral("xReportVarianceText"));
  line->addWidget(amount, 1);
  Pill::Look solid;
  solid.background = pillColor;
  solid.ink = ThemeColors::kOnAccent;
  solid.fontPixelSize = 11;
  solid.fontWeight = 800;
  // The pill reads its row's label: "BALANCED" for a judgement outside the three.
  const QString pillText = QString::fromUtf8(StatusLooks::rowOf(f.varianceType.valueIgnoringCase()).label);
  auto* pill = new Pill(pillText, pillColor, solid, variance);
  pill->setObjectName(QStringLiteral("xReportVariancePill"));
  line->addWidget(pill, 0, Qt::AlignVCenter);
  vc->addLayout(line);
  m_column->addWidget(variance);

  // The payouts, safe drops and expenses.
  if (r.disbursementCount() > 0) {
    m_column->addWidget(drawerui::caption(QStringLiteral("DRAWER DISBURSEMENTS & DROPS (") +
                                              QString::number(r.disbursementCount()) + QStringLiteral(" events)"),
                                          dark, body));
    // Builds one disbursement card and appends it to the report, so the order of the calls is the
    // order on screen. An empty second text adds no line, and the accessible name joins title, tag
    // and amount into one phrase.
    const auto tile = [&](const QString& title, const QString& tag, const QColor& tagColor, const QString& second,
                          double amountValue) {
      auto* t = new AuditTintBox(P::kSlate400, 0.06, body, 10);
      t->setObjectName(QStringLiteral("xReportDisbursement"));
      auto* tl = new QHBoxLayout(t);
      tl->setContentsMargins(12, 10, 12, 10);
      auto* texts = new QVBoxLayout;
      texts->setSpacing(2);
      auto* first = new QHBoxLayout;
      first->setSpacing(8);
      first->addWidget(text(title, plain.withWeight(700)));
      first->addWidget(new AuditTag(tag, tagColor, dark, std::nullopt, t, 10));
      first->addStretch(1);
      texts->addLayout(first);
      if (!second.isEmpty()) texts->addWidget(text(second, muted));
      tl->addLayout(texts, 1);
      tl->addWidget(text(auditText::money(amountValue, code), plain.withWeight(800), Qt::AlignRight), 0,
                    Qt::AlignVCenter);
      t->setAccessibleName(title + QStringLiteral(", ") + tag + QStringLiteral(", ") +
                           auditText::money(amountValue, code));
      m_column->addWidget(t);
    };
    // The events are grouped by kind, each group in the order of its list, not merged by time. A
    // reversed payout stays listed with its full amount and is told apart by its tag and colour.
    // One without a number reads "GRN Payout: GRN".
    for (const XReportLineItem& p : r.grnPayouts) {
      tile(QStringLiteral("GRN Payout: ") + p.grnNumber.value_or(QStringLiteral("GRN")),
           p.isReversed ? QStringLiteral("REVERSED") : QStringLiteral("PAID"),
           p.isReversed ? P::kOrange600 : P::kRed600, p.reason, p.amount);
    }
    for (const XReportLineItem& d : r.safeDrops) {
      // An empty reason gets a stock phrase here, whereas an expense without a reason is shown
      // without a second line.
      tile(QStringLiteral("Safe Drop Transfer"), QStringLiteral("SECURED"), P::kBlue600,
           d.reason.isEmpty() ? QStringLiteral("Mid-shift safe drop") : d.reason, d.amount);
    }
    for (const XReportLineItem& e : r.expenses) {
      tile(QStringLiteral("Expense Cash Out"), QStringLiteral("MISC"), P::kSlate500, e.reason, e.amount);
    }
  }

  if (!r.closingNotes.isEmpty()) {
    auto* notes = new AuditTintBox(P::kSlate400, 0.08, body, 10);
    auto* nl = new QVBoxLayout(notes);
    nl->setContentsMargins(14, 10, 14, 10);
    nl->addWidget(text(QStringLiteral("Closing Handover Notes"), muted.withWeight(700)));
    QLabel* n = text(r.closingNotes, plain);
    // The italic is set on a copy of the label's current font, so its other font settings carry
    // over.
    QFont italic = n->font();
    italic.setItalic(true);
    n->setFont(italic);
    nl->addWidget(n);
    m_column->addWidget(notes);
  }
  // Takes up the spare height, so a short report stays at the top instead of its blocks being
  // spread apart.
  m_column->addStretch(1);
}
