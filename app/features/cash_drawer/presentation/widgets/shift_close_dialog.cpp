/*
 * Runs the end-of-shift close, either as one page for a simple shift or as three steps for a
 * custody shift. build creates the widgets for the mode once, and render then brings them in line
 * with the current state after each change. The counted cash and the retained float live as text
 * in m_cash and m_handover, and the amount methods read them back as whole cents. submitClose
 * checks those amounts, awaits the drawer's closeShift and closes the dialog with true on success.
 * On failure it shows an error and leaves the dialog open with its input intact.
 */
#include "features/cash_drawer/presentation/widgets/shift_close_dialog.h"

#include "features/cash_drawer/presentation/providers/drawer_provider.h"
#include "features/cash_drawer/presentation/widgets/variance_indicator_widget.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/money_input.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/wizard_frame.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <utility>

namespace {

// The custody close's steps, as its indicator names them.
const QStringList& shiftCloseStepTitles() {
  // Created on the first call and kept for the program's life, so returning a reference is valid.
  // The step indicator and the wizard both take their titles from this list, and its length
  // decides how many circles are drawn.
  static const QStringList titles{QStringLiteral("1. Blind Count"), QStringLiteral("2. Review"),
                                  QStringLiteral("3. Destination")};
  return titles;
}

constexpr int kMaxWidth = 560;
// Also caps the scrolling body in render, so the two limits move together when this changes.
constexpr int kMaxHeight = 780;

// Writes plain digits with a point and no grouping, such as 1500.00, because the result is put
// into fields that readAmount parses again. Grouped text such as 1,500.00 would fail to parse
// there and count as 0.
QString twoDecimals(double value) { return QString::number(value, 'f', 2); }

// A typed amount: trimmed and read as a number, 0 when empty or unreadable.
double readAmount(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  return ok ? value : 0.0;
}

// The style rule selects the box by its object name, so the name must be set before this is
// called; with an empty name the rule would not match. Selecting by name also keeps the border off
// the labels inside, which are frames too. Calling it again replaces the earlier style, which is
// how render recolours a box.
void tint(QWidget* box, const QColor& color, double fillAlpha = 0.08, double edgeAlpha = 0.35, int radius = 12) {
  QColor fill = color;
  fill.setAlphaF(fillAlpha);
  QColor edge = color;
  edge.setAlphaF(edgeAlpha);
  // The three texts fill %1 to %3 in one call, and the radius then fills the remaining %4. HexArgb
  // keeps the alpha in the colour; the default colour name would drop it and paint the fill solid.
  box->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
                         .arg(box->objectName(), fill.name(QColor::HexArgb), edge.name(QColor::HexArgb))
                         .arg(radius));
}

QFrame* box(QWidget* parent, const char* name) {
  auto* frame = new QFrame(parent);
  // The name is set at creation because tint builds its selector from it.
  frame->setObjectName(QLatin1String(name));
  return frame;
}

// A tile that chooses its radio button when clicked anywhere.
class ChoiceTile : public QFrame {
 public:
  ChoiceTile(QRadioButton* radio, QWidget* parent) : QFrame(parent), m_radio(radio) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Chooses on release, and only while the pointer is still over the tile, so pressing and then
    // dragging away cancels the click. Checking a radio that is already checked emits no toggled
    // signal, so a repeated click changes nothing.
    if (rect().contains(event->position().toPoint())) m_radio->setChecked(true);
    QFrame::mouseReleaseEvent(event);
  }

 private:
  QRadioButton* m_radio;
};

}  // namespace

// args is moved into m_args, so the mode has to be read from m_args and not from the parameter.
// Members are initialised in the order they are declared, which means m_args must stay declared
// before m_custody.
ShiftCloseDialogState::ShiftCloseDialogState(ProviderContainer& container, ShiftCloseDialogArgs args, bool isDark)
    : SurfacePanel(PanelParts::surface(isDark), 20, false),
      m_container(container),
      m_args(std::move(args)),
      m_dark(isDark),
      m_custody(m_args.shift.isCustodyMode()) {
  setObjectName(QStringLiteral("shiftCloseDialog"));
  setMaximumSize(kMaxWidth, kMaxHeight);
  const auto& totals = m_args.runningTotals;
  // The card and bank figures are fixed here from the running totals, or 0.00 without any.
  // submitClose parses these texts and sends them beside the counted cash.
  m_cardText = twoDecimals(totals ? totals->cardSales : 0);
  m_bankText = twoDecimals(totals ? totals->bankSales : 0);
  // render uses the notes label, the day box and the confirm button without a null check, so build
  // has to come first.
  build();
  render();
}

ShiftCloseDialogState::~ShiftCloseDialogState() = default;

// ---------------------------------------------------------------------------
// Amounts

qint64 ShiftCloseDialogState::physicalCashCents() const { return CurrencyUtils::toCents(readAmount(m_cash->text())); }

qint64 ShiftCloseDialogState::retainedFloatCents() const {
  return CurrencyUtils::toCents(readAmount(m_handover->text()));
}

// Without running totals the opening balance stands in as the expectation: a shift opened with
// 5000 and no totals expects 5000. The simple close also uses this value to prefill its cash
// field.
qint64 ShiftCloseDialogState::expectedCashCents() const {
  const double expected = m_args.runningTotals ? m_args.runningTotals->expectedCash : m_args.shift.openingBalance;
  return CurrencyUtils::toCents(expected);
}

// What is left after the float stays in the till. A count of 800 with a float of 500 hands over
// 300, while a count of 100 with a float of 150 gives 0 instead of -50.
qint64 ShiftCloseDialogState::transferAmountCents() const {
  return std::max<qint64>(0, physicalCashCents() - retainedFloatCents());
}

// Works on whole cents, so a rounding trace in a double cannot demand a note, while one cent over
// or short does. render uses it to word the label and submitClose to enforce the note, which keeps
// the two in agreement.
bool ShiftCloseDialogState::varianceNeedsNote() const { return std::llabs(cashVarianceCents()) >= 1; }

// A custody count stops being blind once bills are reported after the review step has been
// reached, because the expected cash was on view by then. Going back without changing a count
// keeps it blind. The flags behind this are set in goToStep and onBillsReported and are not
// cleared again, so returning to step 1 does not restore it.
bool ShiftCloseDialogState::wasBlindCount() const { return m_custody && !m_recountedAfterReview; }

// Gives null for a step outside the built pages; a simple close has only page 0.
QWidget* ShiftCloseDialogState::stepPage(int step) const { return m_pages.value(step); }

// Gives null for a label that has no row, which includes the optional rows left out because their
// amount was not above zero.
QLabel* ShiftCloseDialogState::formulaRow(const QString& label) const { return m_formulaRows.value(label); }

// ---------------------------------------------------------------------------
// Layout

QLineEdit* ShiftCloseDialogState::amountField(QWidget* parent, const QString& name) {
  auto* field = new QLineEdit(parent);
  field->setAccessibleName(name);
  MoneyInput::apply(field);
  return field;
}

// Creates the widgets for one mode only. m_back, m_continue and m_wizard belong to custody, the
// bills toggle to the simple close, and just one of m_stay and m_close is made. Code that serves
// both modes must check those pointers or test m_custody first. The page builders also assign
// m_cash and m_handover, so the signal connections at the end have to follow them.
void ShiftCloseDialogState::build() {
  const bool dark = m_dark;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(24, 20, 24, 20);
  outer->setSpacing(14);

  // Header.
  auto* header = new QHBoxLayout;
  header->setSpacing(12);
  const QColor modeColor = m_custody ? ThemeColors::Palette::kViolet500 : ThemeColors::Palette::kOrange500;
  QColor modeTint = modeColor;
  modeTint.setAlphaF(0.14);
  header->addWidget(
      new IconBadge(m_custody ? LineIcon::layers : LineIcon::dollarCircle, modeColor, modeTint, 40, 22, false, this), 0,
      Qt::AlignTop);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(8);
  titleRow->addWidget(PanelParts::label(m_custody ? QStringLiteral("Custody Shift EOD Close")
                                                  : QStringLiteral("Simple Shift EOD Close"),
                                        AppTextStyles::h3(dark), this, Qt::AlignLeft, true),
                      1);
  auto* badge = PanelParts::label(m_custody ? QStringLiteral("CUSTODY") : QStringLiteral("SOLO"),
                                  AppTextStyles::bodySmall(dark).withColor(modeColor).withWeight(700).withSize(11),
                                  this, Qt::AlignCenter);
  QColor badgeFill = modeColor;
  badgeFill.setAlphaF(0.14);
  badge->setStyleSheet(
      QStringLiteral("background: %1; border-radius: 6px; padding: 2px 8px;").arg(badgeFill.name(QColor::HexArgb)));
  titleRow->addWidget(badge, 0, Qt::AlignTop);
  titles->addLayout(titleRow);
  titles->addWidget(PanelParts::label(QStringLiteral("Shift #") + QString::number(m_args.shift.shiftNumber) +
                                          QStringLiteral(" · Cashier: ") + m_args.shift.cashierName,
                                      AppTextStyles::bodySmall(dark, true), this, Qt::AlignLeft, true));
  header->addLayout(titles, 1);
  // Either button ends the dialog with false, meaning the shift was not closed. Only their wording
  // and look depend on the sign-out flow.
  if (m_args.isLogoutFlow) {
    m_stay = PanelParts::textButton(QStringLiteral("Stay Signed In"), Tokens::light().brand, this);
    m_stay->setObjectName(QStringLiteral("shiftCloseStaySignedIn"));
    connect(m_stay, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, false); });
    header->addWidget(m_stay, 0, Qt::AlignTop);
  } else {
    m_close =
        PanelParts::iconButton(LineIcon::close, QStringLiteral("Close"), PanelParts::strongText(dark), 32, 16, this);
    connect(m_close, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, false); });
    header->addWidget(m_close, 0, Qt::AlignTop);
  }
  outer->addLayout(header);
  if (m_custody) outer->addWidget(buildStepIndicator(this));

  // The scrolling body.
  m_scroll = new QScrollArea(this);
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_body = new QWidget(m_scroll);
  m_body->setObjectName(QStringLiteral("shiftCloseBody"));
  m_body->setStyleSheet(QStringLiteral("QWidget#shiftCloseBody { background: transparent; }") +
                        PanelParts::inputStyle(dark));
  m_scroll->setWidget(m_body);
  m_scroll->viewport()->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(m_body);
  column->setContentsMargins(0, 0, 6, 0);
  column->setSpacing(12);
  if (m_custody) {
    // A page's position in m_pages is its step number, which m_step, the wizard and the indicator
    // rely on. Reordering the pages means changing the titles, the focus choice in goToStep and
    // the button rules in render as well.
    m_pages << buildStep1BlindCount(m_body) << buildStep2Reconciliation(m_body) << buildStep3Destination(m_body);
    // The steps' own indicator is above the body: the frame only shows the page.
    m_wizard = new WizardFrame(WizardFrame::Indicator::none, m_body);
    for (int i = 0; i < m_pages.size(); ++i) {
      m_wizard->addStep(shiftCloseStepTitles().at(i), new PlainWizardPage(m_pages.at(i)));
    }
    column->addWidget(m_wizard);
  } else {
    m_pages << buildSimpleCloseContent(m_body);
    column->addWidget(m_pages.first());
  }
  column->addStretch(1);
  outer->addWidget(m_scroll, 1);

  // The bottom buttons.
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  if (m_custody) {
    m_back = PanelParts::outlinedButton(QStringLiteral("← Back"), PanelParts::neutralBorder(dark),
                                        PanelParts::strongText(dark), this);
    m_back->setObjectName(QStringLiteral("shiftCloseBack"));
    connect(m_back, &QPushButton::clicked, this, [this] { goToStep(m_step - 1); });
    buttons->addWidget(m_back, 1);
  }
  if (m_custody) {
    m_continue = PanelParts::filledButton(QStringLiteral("Continue →"), Tokens::light().brand, this);
    m_continue->setObjectName(QStringLiteral("shiftCloseContinue"));
    connect(m_continue, &QPushButton::clicked, this, [this] { goToStep(m_step + 1); });
    buttons->addWidget(m_continue, 2);
  }
  // Starts without text because render chooses the wording from the mode and the submitting state.
  m_confirm = PanelParts::filledButton(QString(), Tokens::light().success, this);
  m_confirm->setObjectName(QStringLiteral("shiftCloseConfirm"));
  // The close runs as a coroutine that can outlast the dialog, for instance when the dialog is
  // dismissed while it waits. It therefore gets a guarded pointer that turns null on destruction,
  // and the container separately so it need not reach it through the dialog. The container itself
  // must outlive the task.
  connect(m_confirm, &QPushButton::clicked, this, [this] {
    runDetached(submitClose(QPointer<ShiftCloseDialogState>(this), &m_container), "[ShiftCloseDialog] submit");
  });
  buttons->addWidget(m_confirm, 2);
  outer->addLayout(buttons);

  // Connected only after both fields hold their starting text, so prefilling them does not call
  // render while widgets are still missing. render never writes to either field, so this cannot
  // loop.
  connect(m_cash, &QLineEdit::textChanged, this, [this] { render(); });
  connect(m_handover, &QLineEdit::textChanged, this, [this] { render(); });
  // Settles the first step's state through the same path as later moves. The dialog is not visible
  // yet, so goToStep leaves the focus alone and showEvent sets it.
  if (m_custody) goToStep(0);
}

// Builds the row once and keeps its circles, labels and lines in step order, so render can
// recolour them by index. With three steps there are three circles and two lines, line i joining
// steps i and i + 1.
QWidget* ShiftCloseDialogState::buildStepIndicator(QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("shiftCloseSteps"));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  const QStringList& labels = shiftCloseStepTitles();
  for (int i = 0; i < labels.size(); ++i) {
    auto* badge = new QVBoxLayout;
    badge->setSpacing(4);
    auto* circle = PanelParts::label(QString::number(i + 1), AppTextStyles::bodySmall(m_dark).withWeight(700), row,
                                     Qt::AlignCenter);
    circle->setFixedSize(26, 26);
    auto* text = PanelParts::label(labels.at(i), AppTextStyles::bodySmall(m_dark, true), row, Qt::AlignCenter);
    badge->addWidget(circle, 0, Qt::AlignHCenter);
    badge->addWidget(text, 0, Qt::AlignHCenter);
    layout->addLayout(badge);
    m_badgeCircles << circle;
    m_badgeLabels << text;
    if (i < labels.size() - 1) {
      auto* line = new QFrame(row);
      // render styles each line through this name, so every line needs a different one.
      line->setObjectName(QStringLiteral("shiftCloseStepLine%1").arg(i));
      line->setFixedHeight(2);
      auto* holder = new QVBoxLayout;
      holder->addSpacing(12);  // level with the middle of the circles
      holder->addWidget(line);
      holder->addStretch(1);
      layout->addLayout(holder, 1);
      m_badgeLines << line;
    }
  }
  return row;
}

QWidget* ShiftCloseDialogState::buildSimpleCloseContent(QWidget* parent) {
  const bool dark = m_dark;
  const QString symbol = m_args.currencySymbol;
  auto* page = new QWidget(parent);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);

  auto* info = box(page, "shiftCloseSoloInfo");
  tint(info, ThemeColors::Palette::kBlue500);
  auto* infoLayout = new QVBoxLayout(info);
  infoLayout->setContentsMargins(14, 10, 14, 10);
  infoLayout->addWidget(PanelParts::label(
      QStringLiteral("Solo Mode: Count physical till cash and declare amount to hand over directly to the business "
                     "owner."),
      AppTextStyles::bodySmall(dark).withColor(ThemeColors::Palette::kBlue500), info, Qt::AlignLeft, true));
  column->addWidget(info);

  auto* labelRow = new QHBoxLayout;
  m_cashLabel = PanelParts::label(QStringLiteral("Counted Physical Cash (") + symbol + QStringLiteral(") *"),
                                  AppTextStyles::bodyMedium(dark), page);
  labelRow->addWidget(m_cashLabel, 1);
  m_billsToggle = PanelParts::textButton(QStringLiteral("Count by Bills"), Tokens::light().brand, page);
  m_billsToggle->setObjectName(QStringLiteral("shiftCloseBillsToggle"));
  connect(m_billsToggle, &QPushButton::clicked, this, [this] {
    // The switch changes only which input is shown; the amount stays in m_cash, where the
    // calculations read it. render has to run before the focus moves, because a hidden field
    // cannot take it.
    m_useDenominations = !m_useDenominations;
    render();
    QWidget* first = m_useDenominations ? static_cast<QWidget*>(m_bills->countField(5000)) : m_cash;
    first->setFocus(Qt::OtherFocusReason);
  });
  labelRow->addWidget(m_billsToggle);
  column->addLayout(labelRow);

  m_cash = amountField(page, QStringLiteral("Counted Physical Cash"));
  m_cash->setObjectName(QStringLiteral("shiftCloseCash"));
  m_cash->setPlaceholderText(QStringLiteral("0.00"));
  // The simple count opens on the expected amount, so a cashier whose till agrees has nothing to
  // type. The custody field starts empty instead and reads as 0 until bills are reported.
  m_cash->setText(twoDecimals(CurrencyUtils::fromCents(expectedCashCents())));
  column->addWidget(m_cash);
  // Reported counts go through onBillsReported, which writes their total into m_cash. Counting by
  // bills and typing an amount therefore feed the same calculations.
  m_bills = new DenominationEntryWidget(
      {}, [this](const DenominationCounts& counts) { onBillsReported(counts); }, symbol,
      DenominationEntryWidget::standardNotes(), dark, page);
  column->addWidget(m_bills);

  // The 0 is a placeholder that the first render replaces with the real variance.
  m_varianceCard = new VarianceIndicatorWidget(0, symbol, dark, page);
  column->addWidget(m_varianceCard);

  column->addWidget(
      buildFloatSplit(page, QStringLiteral("Retained Float (Tomorrow)"), QStringLiteral("Hand Directly to Owner")));

  column->addWidget(buildBusinessDayReconciliationOption(page));
  column->addWidget(buildClosingNotes(page, QStringLiteral("e.g. Clean handover, coins counted")));
  return page;
}

// Shows the card and bank totals but not the expected cash, which first appears in step 2. Adding
// a cash expectation, a variance or a transfer amount to this page would undo the blind count that
// wasBlindCount reports.
QWidget* ShiftCloseDialogState::buildStep1BlindCount(QWidget* parent) {
  const bool dark = m_dark;
  const QString symbol = m_args.currencySymbol;
  auto* page = new QWidget(parent);
  page->setObjectName(QStringLiteral("shiftCloseStep1"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);

  auto* notice = box(page, "shiftCloseBlindNotice");
  tint(notice, Tokens::light().warning);
  auto* noticeRow = new QHBoxLayout(notice);
  noticeRow->setContentsMargins(14, 10, 14, 10);
  QColor clear = Tokens::light().warning;
  clear.setAlphaF(0.0);
  noticeRow->addWidget(new IconBadge(LineIcon::cameraOff, Tokens::light().warning, clear, 22, 18, true, notice), 0,
                       Qt::AlignTop);
  noticeRow->addWidget(
      PanelParts::label(QStringLiteral("Blind Count Mode: Expected totals are hidden to eliminate bias. Count and "
                                       "enter the exact currency in the till."),
                        AppTextStyles::bodySmall(dark).withColor(Tokens::light().warning.darker(130)), notice,
                        Qt::AlignLeft, true),
      1);
  column->addWidget(notice);

  // The counted cash is the bills' total; there is no typed amount here. The
  // field stays hidden and carries the text the amounts are read from.
  m_cash = new QLineEdit(page);
  m_cash->setObjectName(QStringLiteral("shiftCloseCash"));
  m_cash->hide();
  m_cash->setFocusPolicy(Qt::NoFocus);
  m_bills = new DenominationEntryWidget(
      {}, [this](const DenominationCounts& counts) { onBillsReported(counts); }, symbol,
      DenominationEntryWidget::standardNotes(), dark, page);
  column->addWidget(m_bills);

  auto* digital = box(page, "shiftCloseDigital");
  tint(digital, PanelParts::neutralBorder(dark), 0.25, 1.0);
  auto* digitalLayout = new QVBoxLayout(digital);
  digitalLayout->setContentsMargins(14, 12, 14, 12);
  digitalLayout->addWidget(PanelParts::label(QStringLiteral("Digital / Electronic Totals (Verification)"),
                                             AppTextStyles::bodySmall(dark).withWeight(700), digital));
  auto* digitalRow = new QHBoxLayout;
  const auto& totals = m_args.runningTotals;
  // These two amounts are for reading only. Missing running totals show as zero, matching the 0.00
  // texts the constructor prepared for submission.
  for (const auto& [name, amount] : {std::pair{QStringLiteral("Card Terminal Sales"), totals ? totals->cardSales : 0.0},
                                     std::pair{QStringLiteral("Bank Transfers"), totals ? totals->bankSales : 0.0}}) {
    auto* cell = new QVBoxLayout;
    cell->addWidget(PanelParts::label(name, AppTextStyles::bodySmall(dark, true), digital));
    cell->addWidget(
        PanelParts::label(CurrencyUtils::formatCurrency(amount, symbol), AppTextStyles::bodyMedium(dark), digital));
    digitalRow->addLayout(cell, 1);
  }
  digitalLayout->addLayout(digitalRow);
  column->addWidget(digital);
  return page;
}

// Lists the parts of the expected cash, then the expected and counted totals, the variance and the
// float split. The parts are read from the shift, while the expected total comes from
// expectedCashCents, so that line is not a sum of the rows above it. The part rows are written
// once; render fills the totals.
QWidget* ShiftCloseDialogState::buildStep2Reconciliation(QWidget* parent) {
  const bool dark = m_dark;
  const QString symbol = m_args.currencySymbol;
  const DrawerShiftModel& shift = m_args.shift;
  auto* page = new QWidget(parent);
  page->setObjectName(QStringLiteral("shiftCloseStep2"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);

  auto* formula = box(page, "shiftCloseFormula");
  tint(formula, Tokens::light().brand, 0.05, 0.3);
  auto* formulaLayout = new QVBoxLayout(formula);
  formulaLayout->setContentsMargins(14, 12, 14, 12);
  formulaLayout->setSpacing(6);
  formulaLayout->addWidget(
      PanelParts::label(QStringLiteral("EOD Cash Reconciliation Formula"),
                        AppTextStyles::bodyMedium(dark).withColor(Tokens::light().brand).withWeight(700), formula));
  struct FormulaRow {
    bool plus;
    QString label;
    double amount;
    bool always;
  };
  // The last value marks a row that stays even at zero. Opening float and cash sales are shown
  // regardless, while a shift without safe drops has no "Safe Drops" row.
  const QList<FormulaRow> rows{{true, QStringLiteral("Opening Float"), shift.openingBalance, true},
                               {true, QStringLiteral("POS Cash Sales"), shift.cashSalesTotal, true},
                               {true, QStringLiteral("Float Top-ups"), shift.floatTopupTotal, false},
                               {false, QStringLiteral("Cash Expenses (Plan 19)"), shift.cashExpenseTotal, false},
                               {false, QStringLiteral("Safe Drops"), shift.safeDropTotal, false},
                               {false, QStringLiteral("GRN Payouts"), shift.grnDrawerPayoutTotal, false}};
  for (const FormulaRow& r : rows) {
    if (!r.always && !(r.amount > 0)) continue;
    auto* line = new QHBoxLayout;
    line->addWidget(PanelParts::label(r.plus ? QStringLiteral("+ ") : QStringLiteral("\u2212 "),
                                      AppTextStyles::bodyMedium(dark)
                                          .withColor(r.plus ? Tokens::light().success : Tokens::light().danger)
                                          .withWeight(700),
                                      formula));
    line->addWidget(PanelParts::label(r.label, AppTextStyles::bodySmall(dark), formula), 1);
    auto* amount = PanelParts::label(CurrencyUtils::formatCurrency(r.amount, symbol), AppTextStyles::bodySmall(dark),
                                     formula, Qt::AlignRight);
    line->addWidget(amount);
    formulaLayout->addLayout(line);
    // The label doubles as the lookup key for formulaRow, so two rows with the same label would
    // leave only the later one reachable.
    m_formulaRows.insert(r.label, amount);
  }
  formulaLayout->addWidget(PanelParts::divider(dark, formula));
  auto* expectedRow = new QHBoxLayout;
  expectedRow->addWidget(PanelParts::label(QStringLiteral("Expected Till Cash:"),
                                           AppTextStyles::bodyMedium(dark).withWeight(700), formula),
                         1);
  m_expected = PanelParts::label({}, AppTextStyles::bodyMedium(dark).withWeight(700), formula, Qt::AlignRight);
  m_expected->setObjectName(QStringLiteral("shiftCloseExpected"));
  expectedRow->addWidget(m_expected);
  formulaLayout->addLayout(expectedRow);
  auto* countedRow = new QHBoxLayout;
  countedRow->addWidget(
      PanelParts::label(QStringLiteral("Counted Physical Cash:"),
                        AppTextStyles::bodyMedium(dark).withColor(ThemeColors::Palette::kBlue500), formula),
      1);
  m_counted =
      PanelParts::label({}, AppTextStyles::bodyMedium(dark).withColor(ThemeColors::Palette::kBlue500).withWeight(700),
                        formula, Qt::AlignRight);
  m_counted->setObjectName(QStringLiteral("shiftCloseCounted"));
  countedRow->addWidget(m_counted);
  formulaLayout->addLayout(countedRow);
  column->addWidget(formula);

  m_varianceCard = new VarianceIndicatorWidget(0, symbol, dark, page);
  column->addWidget(m_varianceCard);

  column->addWidget(
      buildFloatSplit(page, QStringLiteral("Float for Tomorrow"), QStringLiteral("Cash to Hand Over / Drop")));
  return page;
}

QWidget* ShiftCloseDialogState::buildStep3Destination(QWidget* parent) {
  const bool dark = m_dark;
  auto* page = new QWidget(parent);
  page->setObjectName(QStringLiteral("shiftCloseStep3"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);

  auto* total = box(page, "shiftCloseHandoverTotal");
  tint(total, Tokens::light().success);
  auto* totalRow = new QHBoxLayout(total);
  totalRow->setContentsMargins(14, 12, 14, 12);
  auto* left = new QVBoxLayout;
  left->addWidget(
      PanelParts::label(QStringLiteral("Total Cash Handover Amount"), AppTextStyles::bodySmall(dark, true), total));
  m_destinationTotal = PanelParts::label({}, AppTextStyles::h2(dark).withColor(Tokens::light().success), total);
  m_destinationTotal->setObjectName(QStringLiteral("shiftCloseDestinationTotal"));
  left->addWidget(m_destinationTotal);
  totalRow->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(
      PanelParts::label(QStringLiteral("Retained Float"), AppTextStyles::bodySmall(dark, true), total, Qt::AlignRight));
  m_destinationRetained = PanelParts::label({}, AppTextStyles::bodyMedium(dark), total, Qt::AlignRight);
  right->addWidget(m_destinationRetained);
  totalRow->addLayout(right);
  column->addWidget(total);

  column->addWidget(PanelParts::label(QStringLiteral("Select Cash Destination (Handover Path)"),
                                      AppTextStyles::bodyMedium(dark).withWeight(700), page));
  // A button group is exclusive by default, and it is needed here because each radio ends up
  // inside its own tile. Radios exclude one another by themselves only when they share a parent,
  // so without the group both destinations could be checked.
  auto* group = new QButtonGroup(page);
  struct Path {
    // The value is what submitClose passes to the drawer as the destination; the title and
    // description are only for display.
    QString value;
    QString title;
    QString description;
    QColor color;
    LineIcon icon;
  };
  const QList<Path> paths{
      {QStringLiteral("SAFE"), QStringLiteral("Path A — Move to Branch Safe"),
       QStringLiteral("Cash will be transferred and locked into the branch safe for later owner pickup."),
       ThemeColors::Palette::kBlue500, LineIcon::archive},
      {QStringLiteral("OWNER"), QStringLiteral("Path B — Hand Directly to Owner"),
       QStringLiteral("Owner is present at the counter to count and acknowledge physical cash receipt immediately."),
       ThemeColors::Palette::kOrange500, LineIcon::person}};
  for (const Path& path : paths) {
    auto* radio = new QRadioButton(page);
    radio->setAccessibleName(path.title);
    // Set before toggled is connected, so choosing the starting destination does not call render
    // while the page is half built.
    radio->setChecked(path.value == m_transferDestination);
    group->addButton(radio);
    // The tile keeps a pointer to its radio, so the radio is created first under the page and
    // moved into the tile further down. From then on the tile owns it, and both are destroyed
    // together.
    auto* tile = new ChoiceTile(radio, page);
    tile->setObjectName(QStringLiteral("shiftCloseDestination_") + path.value);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    QColor iconTint = path.color;
    iconTint.setAlphaF(0.14);
    row->addWidget(new IconBadge(path.icon, path.color, iconTint, 36, 20, false, tile), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(PanelParts::label(path.title, AppTextStyles::bodyMedium(dark).withWeight(700), tile));
    texts->addWidget(
        PanelParts::label(path.description, AppTextStyles::bodySmall(dark, true), tile, Qt::AlignLeft, true));
    row->addLayout(texts, 1);
    radio->setParent(tile);
    row->addWidget(radio, 0, Qt::AlignVCenter);
    column->addWidget(tile);
    const QString value = path.value;
    connect(radio, &QRadioButton::toggled, this, [this, value](bool on) {
      // A change of destination makes both radios emit toggled, one switching off and one on.
      // Acting only on the one switched on updates the choice and renders once.
      if (!on) return;
      m_transferDestination = value;
      render();
    });
    // Keeps each pair for later use: render tints the tile of the checked radio, and goToStep puts
    // the focus on that radio.
    if (path.value == QLatin1String("SAFE")) {
      m_safe = radio;
      m_safeTile = tile;
    } else {
      m_owner = radio;
      m_ownerTile = tile;
    }
  }
  column->addWidget(buildBusinessDayReconciliationOption(page));
  column->addWidget(buildClosingNotes(page, QStringLiteral("e.g. Placed in Safe envelope #4, verified counts")));
  return page;
}

// The float kept in the till beside what leaves it: the float field and the
// amount handed over, on the simple close and on the custody count alike.
QWidget* ShiftCloseDialogState::buildFloatSplit(QWidget* page, const QString& floatLabel,
                                                const QString& transferLabel) {
  const bool dark = m_dark;
  auto* split = box(page, "shiftCloseFloatBox");
  tint(split, PanelParts::neutralBorder(dark), 0.25, 1.0);
  auto* splitRow = new QHBoxLayout(split);
  splitRow->setContentsMargins(14, 12, 14, 12);
  auto* left = new QVBoxLayout;
  left->addWidget(PanelParts::label(floatLabel, AppTextStyles::bodySmall(dark, true), split));
  // This assigns m_handover and m_transfer, so it must be called once per dialog; a second call
  // would leave the first pair on screen but no longer read or updated.
  m_handover = amountField(split, floatLabel);
  m_handover->setObjectName(QStringLiteral("shiftCloseHandover"));
  m_handover->setMaximumWidth(170);
  // Proposes the same float the shift opened with. An emptied field reads as 0, which hands over
  // the whole count.
  m_handover->setText(twoDecimals(m_args.shift.openingBalance));
  left->addWidget(m_handover);
  splitRow->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(PanelParts::label(transferLabel, AppTextStyles::bodySmall(dark, true), split, Qt::AlignRight));
  m_transfer = PanelParts::label({}, AppTextStyles::h3(dark).withColor(Tokens::light().success), split, Qt::AlignRight);
  m_transfer->setObjectName(QStringLiteral("shiftCloseTransfer"));
  right->addWidget(m_transfer);
  splitRow->addLayout(right, 1);
  return split;
}

// Used by the simple page and by custody step 3, one call per dialog, since it stores its widgets
// in members that render and updateTabChain use. The frame has no tint yet because render colours
// it by the current choice.
QWidget* ShiftCloseDialogState::buildBusinessDayReconciliationOption(QWidget* parent) {
  const bool dark = m_dark;
  auto* frame = box(parent, "shiftCloseDayChoice");
  m_dayBox = frame;
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(14, 12, 14, 12);
  column->setSpacing(8);
  auto* head = new QHBoxLayout;
  m_dayIcon = PanelParts::label({}, AppTextStyles::bodyMedium(dark), frame);
  head->addWidget(m_dayIcon);
  head->addWidget(PanelParts::label(QStringLiteral("Business Day Reconciliation Action"),
                                    AppTextStyles::bodyMedium(dark).withWeight(700), frame),
                  1);
  column->addLayout(head);
  auto* group = new QButtonGroup(frame);
  // Captures by reference because it is called only before this function returns. The toggled
  // handler inside outlives the function, so it copies value instead.
  const auto choice = [&](const QString& title, const QString& subtitle, bool value) {
    auto* radio = new QRadioButton(title, frame);
    radio->setAccessibleName(title);
    radio->setAccessibleDescription(subtitle);
    AppTextStyles::bodyMedium(dark).applyTo(radio);
    // The starting choice comes from m_closeBusinessDay and is set before the connection below, so
    // it triggers no render during the build.
    radio->setChecked(value == m_closeBusinessDay);
    group->addButton(radio);
    column->addWidget(radio);
    auto* sub = PanelParts::label(subtitle, AppTextStyles::bodySmall(dark, true), frame, Qt::AlignLeft, true);
    sub->setContentsMargins(26, 0, 0, 4);
    column->addWidget(sub);
    connect(radio, &QRadioButton::toggled, this, [this, value](bool on) {
      if (!on) return;
      m_closeBusinessDay = value;
      render();
    });
    return radio;
  };
  m_shiftOnly = choice(QStringLiteral("Handover / Close Shift Only"),
                       QStringLiteral("Leaves the ongoing Business Day active for the next cashier handover."), false);
  m_endOfDay =
      choice(QStringLiteral("Close Shift and End Entire Business Day (EOD)"),
             QStringLiteral("Reconciles and freezes all branch shifts, closing the Logical Business Day."), true);
  return frame;
}

QWidget* ShiftCloseDialogState::buildClosingNotes(QWidget* parent, const QString& hint) {
  auto* holder = new QWidget(parent);
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  // Left empty because render decides between the required and the optional wording as the
  // variance changes.
  m_notesLabel = PanelParts::label({}, AppTextStyles::bodyMedium(m_dark), holder);
  m_notesLabel->setObjectName(QStringLiteral("shiftCloseNotesLabel"));
  column->addWidget(m_notesLabel);
  m_notes = new QPlainTextEdit(holder);
  m_notes->setObjectName(QStringLiteral("shiftCloseNotes"));
  m_notes->setAccessibleName(QStringLiteral("Closing Notes"));
  m_notes->setPlaceholderText(hint);
  // Without this, Tab would insert a tab character and trap keyboard users in the notes instead of
  // moving along the chain from updateTabChain.
  m_notes->setTabChangesFocus(true);
  // Room for two lines of text plus 24 pixels for the edges: a line spacing of 17 gives 58. Longer
  // notes scroll inside the field.
  m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 2 + 24);
  column->addWidget(m_notes);
  return holder;
}

// ---------------------------------------------------------------------------
// Changes

void ShiftCloseDialogState::onBillsReported(const DenominationCounts& counts) {
  // The counts and the recount flag are stored before the text is set, because setText emits
  // textChanged and runs render at once. A total of 1500000 cents becomes 15000.00. If the total
  // is unchanged no signal follows, yet the new counts are already kept for submission.
  m_denominations = counts;
  if (m_reviewShown) m_recountedAfterReview = true;
  m_cash->setText(twoDecimals(CurrencyUtils::fromCents(DenominationEntryWidget::totalCentsOf(counts))));
}

// Moves the custody close to a step; it reads m_safe and the wizard state, which a simple close
// does not have. Clamping absorbs steps past either end, so -1 becomes 0 and 3 becomes 2.
void ShiftCloseDialogState::goToStep(int step) {
  m_step = std::clamp(step, 0, 2);
  // From step 1 on the expected cash has been seen, so this stays set even after going back, and
  // any bills reported later count as a recount.
  if (m_step >= 1) m_reviewShown = true;
  // The new page has to be showing before one of its fields can take the focus.
  render();
  QWidget* first = nullptr;
  if (m_step == 0) first = m_bills->countField(5000);
  if (m_step == 1) first = m_handover;
  if (m_step == 2) first = m_safe->isChecked() ? m_safe : m_owner;
  if (first && isVisible()) first->setFocus(Qt::OtherFocusReason);
}

void ShiftCloseDialogState::setSubmitting(bool submitting) {
  // The flag both blocks a second run in submitClose and, through render, disables Back and
  // Confirm and changes the confirm text.
  m_submitting = submitting;
  render();
}

// show turns off the overlay's own Escape handling in the sign-out flow, so the key is answered
// here with the same false result as the button. Accepting the event keeps it from travelling on
// to parent widgets. In the normal flow Escape goes to the base class.
void ShiftCloseDialogState::keyPressEvent(QKeyEvent* event) {
  // In sign-out mode Escape is "Stay Signed In".
  if (event->key() == Qt::Key_Escape && m_args.isLogoutFlow) {
    event->accept();
    OverlayHost::pop(this, false);
    return;
  }
  SurfacePanel::keyPressEvent(event);
}

// Puts the inputs in reading order, ending with the bottom buttons and then the header's button.
// Hidden widgets can stay in the chain because Qt passes over them on Tab. The custody chain omits
// m_cash, which is hidden there and takes no focus.
void ShiftCloseDialogState::updateTabChain() {
  QList<QWidget*> chain;
  if (m_custody) {
    chain << m_bills->focusOrder() << m_handover << m_safe << m_owner;
  } else {
    chain << m_cash << m_bills->focusOrder() << m_billsToggle << m_handover;
  }
  chain << m_shiftOnly << m_endOfDay << m_notes;
  if (m_back) chain << m_back;
  if (m_continue) chain << m_continue;
  chain << m_confirm;
  chain << (m_stay ? m_stay : m_close);
  PanelParts::setTabChain(chain);
}

// Recomputes what is shown from the fields and flags, so it can be called after any change and as
// often as needed. The labels checked for null exist only in some layouts, such as the expected
// and counted totals of custody step 2. State belongs in the members, since text set here is
// overwritten on the next call.
void ShiftCloseDialogState::render() {
  const QString symbol = m_args.currencySymbol;
  const double variance = CurrencyUtils::fromCents(cashVarianceCents());
  const double transfer = CurrencyUtils::fromCents(transferAmountCents());
  if (m_varianceCard) m_varianceCard->setVariance(variance);
  if (m_transfer) m_transfer->setText(CurrencyUtils::formatCurrency(transfer, symbol));
  if (m_expected) {
    m_expected->setText(CurrencyUtils::formatCurrency(CurrencyUtils::fromCents(expectedCashCents()), symbol));
  }
  if (m_counted) {
    m_counted->setText(CurrencyUtils::formatCurrency(CurrencyUtils::fromCents(physicalCashCents()), symbol));
  }
  if (m_destinationTotal) m_destinationTotal->setText(CurrencyUtils::formatCurrency(transfer, symbol));
  if (m_destinationRetained) {
    m_destinationRetained->setText(
        CurrencyUtils::formatCurrency(CurrencyUtils::fromCents(retainedFloatCents()), symbol));
  }
  m_notesLabel->setText(QStringLiteral("Closing Notes ") + (varianceNeedsNote()
                                                                ? QStringLiteral("(Required for variance)")
                                                                : QStringLiteral("(Optional)")));

  // The business-day choice.
  const QColor dayColor = m_closeBusinessDay ? ThemeColors::Palette::kOrange600 : PanelParts::neutralBorder(m_dark);
  // Ending the whole business day gets an orange box, so the wider choice stands out from closing
  // just the shift.
  tint(m_dayBox, dayColor, m_closeBusinessDay ? 0.1 : 0.2, m_closeBusinessDay ? 0.5 : 1.0);
  m_dayIcon->setText(m_closeBusinessDay ? QStringLiteral("☾") : QStringLiteral("⇄"));

  QString confirmText;
  if (m_custody) {
    // render also runs on every keystroke, so the page is switched only when the step differs.
    if (m_wizard->currentIndex() != m_step) m_wizard->showStep(m_step);
    for (int i = 0; i < m_badgeCircles.size(); ++i) {
      // Finished steps turn green, the current one takes the brand colour and later ones stay
      // grey. At m_step = 1 the circles are green, brand and grey.
      const QColor fill = i == m_step  ? Tokens::light().brand
                          : i < m_step ? Tokens::light().success
                                       : ThemeColors::Palette::kSlate400;
      // A radius of 13 is half the fixed 26-pixel side set in buildStepIndicator, which makes the
      // label a circle; change both together.
      m_badgeCircles.at(i)->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 13px;")
                                              .arg(fill.name(), Tokens::css(ThemeColors::kOnAccent)));
      TextStyle style =
          i == m_step ? AppTextStyles::bodySmall(m_dark).withWeight(700) : AppTextStyles::bodySmall(m_dark, true);
      style.applyTo(m_badgeLabels.at(i));
    }
    for (int i = 0; i < m_badgeLines.size(); ++i) {
      const QColor line = m_step >= i + 1 ? Tokens::light().brand : ThemeColors::Palette::kSlate400;
      m_badgeLines.at(i)->setStyleSheet(
          QStringLiteral("QFrame#%1 { background: %2; }").arg(m_badgeLines.at(i)->objectName(), line.name()));
    }
    for (auto [tile, radio, color] : {std::tuple{m_safeTile, m_safe, ThemeColors::Palette::kBlue500},
                                      std::tuple{m_ownerTile, m_owner, ThemeColors::Palette::kOrange500}}) {
      if (radio->isChecked()) {
        tint(tile, color, 0.1, 0.8);
      } else {
        tint(tile, PanelParts::neutralBorder(m_dark), 0.0, 1.0);
      }
    }
    // Back shows on steps 1 and 2, Continue on 0 and 1, and Confirm only on 2. A custody shift can
    // therefore be submitted only from the destination step.
    PanelParts::showWhen(m_back, m_step > 0);
    m_back->setEnabled(!m_submitting);
    PanelParts::showWhen(m_continue, m_step < 2);
    PanelParts::showWhen(m_confirm, m_step == 2);
    confirmText = m_submitting ? QStringLiteral("Closing Shift...") : QStringLiteral("Confirm & Close Shift");
  } else {
    // Exactly one of the two inputs is shown, and the toggle names the one it would switch to.
    PanelParts::showWhen(m_cash, !m_useDenominations);
    PanelParts::showWhen(m_bills, m_useDenominations);
    m_billsToggle->setText(m_useDenominations ? QStringLiteral("Direct Amount") : QStringLiteral("Count by Bills"));
    m_billsToggle->setAccessibleName(m_billsToggle->text());
    confirmText = m_submitting ? QStringLiteral("Closing Shift...") : QStringLiteral("Confirm Close & Handover");
  }
  // Shown with its ampersand escaped; named as a person reads it.
  m_confirm->setText(PanelParts::shownText(confirmText));
  m_confirm->setAccessibleName(confirmText);
  m_confirm->setEnabled(!m_submitting);
  updateTabChain();
  // The body grows with its content up to the dialog's height, then scrolls.
  m_body->adjustSize();
  // Measured after the rows above were shown or hidden, since those change the height. The
  // subtracted part leaves room for the header and buttons, plus the step indicator in custody:
  // the cap is 530 there and 590 for a simple close. Content 400 high asks for 400, and anything
  // above the cap scrolls.
  m_scroll->setMinimumHeight(std::min(m_body->sizeHint().height(), kMaxHeight - (m_custody ? 250 : 190)));
}

// ---------------------------------------------------------------------------
// Work

QCoro::Task<> ShiftCloseDialogState::submitClose(QPointer<ShiftCloseDialogState> self, ProviderContainer* container) {
  // Leaves at once if the dialog is already destroyed or an earlier submission is still running,
  // so a fast second click cannot close the shift twice.
  if (!self || self->m_submitting) co_return;
  const qint64 physical = self->physicalCashCents();
  const qint64 retained = self->retainedFloatCents();
  const qint64 transfer = self->transferAmountCents();
  const QString notes = self->m_notes->toPlainText().trimmed();
  // A float typed as -5 parses as a valid number, so it has to be refused here; readAmount
  // replaces only unreadable text with 0.
  if (retained < 0 || transfer < 0) {
    AppToast::showError(QStringLiteral("Float retained and transfer amounts cannot be negative"));
    co_return;
  }
  // The notes were trimmed above, so spaces or blank lines alone do not count as an explanation.
  if (self->varianceNeedsNote() && notes.isEmpty()) {
    AppToast::showError(QStringLiteral("Please enter a note explaining the discrepancy."));
    co_return;
  }
  // Set only after the checks pass, so an early return leaves the buttons enabled for a corrected
  // attempt.
  self->setSubmitting(true);
  DrawerAmountMap physicalCount;
  physicalCount.insert(QStringLiteral("Cash"), CurrencyUtils::fromCents(physical));
  physicalCount.insert(QStringLiteral("Card"), readAmount(self->m_cardText));
  physicalCount.insert(QStringLiteral("Bank Transfer"), readAmount(self->m_bankText));
  DrawerAmountMap denominations;
  for (const auto& [note, count] : self->m_denominations) denominations.insert(note, count);
  const bool closeDay = self->m_closeBusinessDay;
  // A simple close has no destination step, so its cash is recorded as handed to the owner
  // whatever m_transferDestination holds.
  const QString destination = self->m_custody ? self->m_transferDestination : QStringLiteral("OWNER");
  const QString shiftId = self->m_args.shift.id;
  const std::optional<QString> location = self->m_args.locationId;
  // Taken before the wait like the other values, so it describes the count as it was submitted.
  const bool blind = self->wasBlindCount();

  DrawerNotifier& drawer = container->read(drawerProvider);
  const bool closed =
      co_await drawer.closeShift(shiftId, physicalCount, denominations, CurrencyUtils::fromCents(retained),
                                 CurrencyUtils::fromCents(transfer), notes, blind, closeDay, destination, location);
  // The dialog can be destroyed while the call is pending. The drawer may still have finished its
  // work, but without a dialog there is nothing to update or close, so no message is shown either.
  if (!self) co_return;
  // Comes before the result is examined so that a failed close leaves the buttons usable for
  // another try.
  self->setSubmitting(false);
  if (closed) {
    AppToast::showSuccess(closeDay ? QStringLiteral("Shift closed and End of Day (EOD) completed successfully!")
                                   : QStringLiteral("Shift closed and reconciled successfully!"));
    // The only place that ends the dialog with true, so a caller can take true to mean the drawer
    // reported the shift as closed.
    OverlayHost::pop(self.data(), true);
    co_return;
  }
  // The reason for a failure is read from the provider's state, because closeShift returns only
  // success or failure. A missing message, or one left empty once its prefixes are removed, falls
  // back to the general text.
  const auto& message = container->read(drawerProvider).state().errorMessage;
  const QString shown = message ? ErrorText::withoutTypePrefixes(*message) : QString();
  AppToast::showError(shown.isEmpty() ? QStringLiteral("Failed to close shift") : shown);
}

QCoro::Task<std::optional<bool>> ShiftCloseDialog::show(QWidget* context, ProviderContainer& container,
                                                        ShiftCloseDialogArgs args) {
  OverlayOptions options;
  // Read before args is moved into the dialog below; afterwards args must not be used.
  const bool custody = args.shift.isCustodyMode();
  options.title = custody ? QStringLiteral("Custody Shift EOD Close") : QStringLiteral("Simple Shift EOD Close");
  // In the sign-out flow neither a click outside nor the overlay's Escape dismisses the dialog, so
  // leaving it goes through the dialog's own handling and gives an explicit false.
  options.barrierDismissible = !args.isLogoutFlow;
  options.escapeDismissible = !args.isLogoutFlow;
  // The blind count hides the page behind it (the banner's running cash).
  if (custody) options.barrierColor = ThemeColors::kDeepSlate;
  auto* content = new ShiftCloseDialogState(container, std::move(args), PanelParts::isDark(context));
  co_return co_await OverlayHost::showDialog<bool>(context, content, options);
}

void ShiftCloseDialogState::showEvent(QShowEvent* event) {
  SurfacePanel::showEvent(event);
  // The first input holds the focus once the overlay is on screen.
  QPointer<QWidget> first(m_custody ? static_cast<QWidget*>(m_bills->countField(5000)) : static_cast<QWidget*>(m_cash));
  // A zero timer waits until the event loop runs again, after the show has been processed. The
  // guarded pointer covers the field being deleted in between, and passing this as the context
  // drops the call if the dialog is destroyed first. Custody starts on the bills because its
  // m_cash is hidden.
  QTimer::singleShot(0, this, [first] {
    if (first) first->setFocus(Qt::OtherFocusReason);
  });
}
