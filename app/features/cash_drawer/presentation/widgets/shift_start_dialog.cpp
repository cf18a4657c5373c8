/*
 * Shows the modal form in which a cashier counts the opening float and starts a shift. build
 * creates the widgets once; rebuild then refreshes texts, visibility and enabled states from the
 * arguments, the provider state and the input, and runs again on provider changes, edits of the
 * total and calculator toggles. Usable values in the arguments win over provider state. The total
 * field alone holds the amount: note counts are summed into it and submit reads it back. The
 * refresh after opening and the submit are coroutines that hold the dialog weakly, as it can be
 * gone when their wait ends.
 */
#include "features/cash_drawer/presentation/widgets/shift_start_dialog.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/cash_drawer/presentation/providers/drawer_provider.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/json_reader.h"
#include "core/widgets/money_input.h"
#include "core/widgets/multi_line_tab.h"
#include "core/widgets/overlay_host.h"
#include "session/providers/active_branch_id.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QColor& kGreen = Tokens::light().success;
const QColor& kBlue = ThemeColors::Palette::kBlue500;
const QColor& kAmber = Tokens::light().warning;
const QColor& kRed = Tokens::light().danger;

// Two decimals, a dot and no grouping, whatever the locale: 1500 gives "1500.00", which readAmount
// can read back.
QString amountText(double value) { return QString::number(value, 'f', 2); }

// A tinted box with a coloured edge, for the day card, the warning and the float.
QFrame* tintedBox(const QColor& color, QWidget* parent, const char* name) {
  auto* box = new QFrame(parent);
  box->setObjectName(QLatin1String(name));
  QColor fill = color;
  fill.setAlphaF(0.08);
  QColor edge = color;
  edge.setAlphaF(0.35);
  // The rule is tied to the object name because QLabel is a QFrame too: a plain QFrame selector
  // would draw the border around each label inside the box. The HexArgb names are needed to carry
  // the alpha; the default colour name drops it.
  box->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                         .arg(QLatin1String(name), fill.name(QColor::HexArgb), edge.name(QColor::HexArgb)));
  return box;
}

// A value of a raw back-end map as text, or the fallback when it has none.
QString shiftStartDialogMapText(const std::optional<QJsonObject>& map, const QString& key, const QString& fallback) {
  // A missing map and a map without a usable value under the key both end in the fallback, so
  // callers need no check of their own.
  if (!map) return fallback;
  return JsonReader::lenient(*map).optAnyText(key).value_or(fallback);
}

QString inputStyle(bool dark) {
  return QStringLiteral(
             "QLineEdit, QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 10px; "
             "padding: 8px 10px; }")
      .arg(PanelParts::fieldFill(dark).name(), PanelParts::strongText(dark).name(),
           PanelParts::neutralBorder(dark).name());
}

}  // namespace

// ---------------------------------------------------------------------------

const QStringList& ShiftStartDialogState::denominations() {
  // These texts do three jobs: they are the keys of the count, label and amount maps, the face
  // values once parsed as numbers, and the keys of the denominations sent with the shift. An entry
  // must therefore stay a plain number, and the list's order is the order of the rows.
  static const QStringList notes{QStringLiteral("5000"), QStringLiteral("1000"), QStringLiteral("500"),
                                 QStringLiteral("100"),  QStringLiteral("50"),   QStringLiteral("20"),
                                 QStringLiteral("10")};
  return notes;
}

// Empty text is a valid zero, while text that is no amount gives none. Callers rely on the
// difference: submit accepts an empty field as 0 but refuses an unreadable one.
std::optional<double> ShiftStartDialogState::readAmount(const QString& text) {
  QString t = text.trimmed();
  if (t.isEmpty()) return 0.0;
  // Commas are removed only where they separate groups of three digits. "1,250.50" becomes
  // "1250.50", but "12,50" keeps its comma and is refused by the next pattern instead of being
  // read as 1250.
  static const QRegularExpression grouped(QStringLiteral(R"(^[+-]?\d{1,3}(,\d{3})+(\.\d*)?$)"));
  if (grouped.match(t).hasMatch()) t.remove(QLatin1Char(','));
  static const QRegularExpression plain(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
  if (!plain.match(t).hasMatch()) return std::nullopt;
  bool ok = false;
  const double value = t.toDouble(&ok);
  // The pattern does not limit the size, so an overflowing value such as "1e999" is caught here,
  // where the conversion reports failure.
  return ok ? std::optional<double>(value) : std::nullopt;
}

ShiftStartDialogState::ShiftStartDialogState(ProviderContainer& container, ShiftStartDialogArgs args, bool isDark)
    : SurfacePanel(PanelParts::surface(isDark), 20, false),
      m_container(container),
      m_args(std::move(args)),
      m_dark(isDark) {
  setObjectName(QStringLiteral("shiftStartDialog"));
  setMaximumSize(520, 680);
  // Must come before the subscriptions and the first rebuild, because rebuild uses the widgets
  // created here without null checks.
  build();
  m_drawerSubscription = container.listen(drawerProvider, [this] { rebuild(); });
  m_businessSubscription = container.listen(businessProvider, [this] { rebuild(); });
  rebuild();

  // After the first frame: refresh the current shift when the dialog has nothing
  // to go on, then offer the suggestion when the field is still empty.
  const bool fetch =
      !container.read(drawerProvider).state().currentShift || (m_args.suggestedFloat <= 0 && !m_args.lastClosedShift);
  // Two guards cover two moments: the timer has the dialog as its context, so Qt drops the call if
  // the dialog is destroyed before it fires, and the weak pointer covers destruction while the
  // coroutine waits for the fetch.
  QPointer<ShiftStartDialogState> self(this);
  ProviderContainer* held = &container;
  const std::optional<QString> location = locationId();
  QTimer::singleShot(0, this, [self, held, fetch, location] {
    runDetached(refreshAfterOpening(self, held, fetch, location), "[ShiftStartDialog] refresh");
  });
}

ShiftStartDialogState::~ShiftStartDialogState() = default;

std::optional<QString> ShiftStartDialogState::locationId() const {
  // An empty id counts as missing at both stages: first the caller's id, then the active branch,
  // then none.
  QString id = m_args.locationId.value_or(QString());
  if (id.isEmpty()) id = m_container.read(activeBranchIdProvider).currentLocationId().value_or(QString());
  return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

QString ShiftStartDialogState::effectiveCurrencySymbol() const {
  if (!m_args.currencySymbol.isEmpty()) return m_args.currencySymbol;
  const auto& business = m_container.read(businessProvider).state().business;
  // Until a business is loaded, the symbol is that of LKR. rebuild asks again on a business
  // change, so the labels correct themselves.
  return CurrencyUtils::getSymbol(business ? business->currency : QStringLiteral("LKR"));
}

double ShiftStartDialogState::effectiveSuggestedFloat() const {
  // Only a positive argument wins; 0 means that none was given. After that the first source that
  // exists decides, even with a 0: a current shift status suggesting 0 is not passed over in
  // favour of the drawer data.
  if (m_args.suggestedFloat > 0) return m_args.suggestedFloat;
  const DrawerState& drawer = m_container.read(drawerProvider).state();
  if (drawer.currentShift) return drawer.currentShift->suggestedOpeningBalance;
  if (drawer.data) return drawer.data->suggestedOpeningBalance;
  return 0;
}

std::optional<QJsonObject> ShiftStartDialogState::effectiveLastClosedShift() const {
  // The argument wins here as well; otherwise the map comes from the current shift status, and
  // without a status there is no handover to show.
  if (m_args.lastClosedShift) return m_args.lastClosedShift;
  const DrawerState& drawer = m_container.read(drawerProvider).state();
  if (drawer.currentShift) return drawer.currentShift->lastClosedShift;
  return std::nullopt;
}

std::optional<QJsonObject> ShiftStartDialogState::otherActiveShift() const {
  const DrawerState& drawer = m_container.read(drawerProvider).state();
  return drawer.currentShift ? drawer.currentShift->otherActiveShift : std::nullopt;
}

// Unreadable text counts as 0 here, so it cannot be told from a real zero. Code that needs the
// difference calls readAmount itself, as rebuild and submit do.
double ShiftStartDialogState::enteredAmount() const { return readAmount(m_total->text()).value_or(0.0); }

// Positive means more cash than handed over, negative less: 4800 counted against 5000 suggested
// gives -200.
double ShiftStartDialogState::openingVariance() const { return enteredAmount() - effectiveSuggestedFloat(); }

void ShiftStartDialogState::calculateFromDenominations() {
  double total = 0;
  for (const QString& note : denominations()) {
    // An empty count converts to 0, so untouched rows add nothing. Two 5000 notes and three 100
    // notes make 10300.
    total += note.toDouble() * m_counts.value(note)->text().toDouble();
  }
  // Replaces whatever was typed in the total. When the text changes, textChanged starts a rebuild,
  // which brings the variance and the row amounts up to date.
  m_total->setText(amountText(total));
}

// ---------------------------------------------------------------------------
// Layout

void ShiftStartDialogState::build() {
  const bool dark = m_dark;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(24, 20, 24, 20);
  outer->setSpacing(14);

  // Header.
  auto* header = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(PanelParts::label(QStringLiteral("Start Cashier Shift"), AppTextStyles::h3(dark), this));
  titles->addWidget(PanelParts::label(QStringLiteral("Count and verify opening drawer float"),
                                      AppTextStyles::bodySmall(dark, true), this));
  header->addLayout(titles, 1);
  m_close =
      PanelParts::iconButton(LineIcon::close, QStringLiteral("Close"), PanelParts::strongText(dark), 32, 16, this);
  connect(m_close, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, false); });
  header->addWidget(m_close, 0, Qt::AlignTop);
  outer->addLayout(header);

  // The scrolling middle.
  auto* scroll = new QScrollArea(this);
  m_scroll = scroll;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget(scroll);
  m_body = body;
  body->setObjectName(QStringLiteral("shiftStartBody"));
  // The transparent background is bound to the body's name so that it does not reach the children,
  // while the input rules are meant to cascade to the line edits and the notes inside.
  body->setStyleSheet(QStringLiteral("QWidget#shiftStartBody { background: transparent; }") + inputStyle(dark));
  scroll->setWidget(body);
  // Without this the viewport would paint its own background over the panel's surface.
  scroll->viewport()->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 6, 0);
  column->setSpacing(12);

  m_dayCard = tintedBox(kGreen, body, "shiftStartDayCard");
  auto* dayLayout = new QVBoxLayout(m_dayCard);
  dayLayout->setContentsMargins(14, 12, 14, 12);
  // This label and the other empty ones below get their text in rebuild, since it depends on
  // provider state that can change while the dialog is open.
  m_dayTitle = PanelParts::label({}, AppTextStyles::bodyMedium(dark).withColor(kGreen), m_dayCard, Qt::AlignLeft, true);
  m_dayText = PanelParts::label({}, AppTextStyles::bodySmall(dark, true), m_dayCard, Qt::AlignLeft, true);
  dayLayout->addWidget(m_dayTitle);
  dayLayout->addWidget(m_dayText);
  column->addWidget(m_dayCard);

  m_otherShiftBox = tintedBox(kAmber, body, "shiftStartOtherShift");
  auto* otherLayout = new QVBoxLayout(m_otherShiftBox);
  otherLayout->setContentsMargins(14, 12, 14, 12);
  m_otherShift = PanelParts::label({}, AppTextStyles::bodyMedium(dark).withColor(kAmber.darker(120)), m_otherShiftBox,
                                   Qt::AlignLeft, true);
  otherLayout->addWidget(m_otherShift);
  otherLayout->addWidget(
      PanelParts::label(QStringLiteral("Please ask them to close and handover their shift before you can start yours."),
                        AppTextStyles::bodySmall(dark, true), m_otherShiftBox, Qt::AlignLeft, true));
  column->addWidget(m_otherShiftBox);

  auto* floatBox = tintedBox(Tokens::light().brand, body, "shiftStartFloatBox");
  auto* floatLayout = new QVBoxLayout(floatBox);
  floatLayout->setContentsMargins(14, 12, 14, 12);
  m_floatHeading = PanelParts::label({}, AppTextStyles::bodyMedium(dark), floatBox, Qt::AlignLeft, true);
  m_handedOverBy = PanelParts::label({}, AppTextStyles::bodySmall(dark, true), floatBox, Qt::AlignLeft, true);
  auto* floatRow = new QHBoxLayout;
  floatRow->addWidget(
      PanelParts::label(QStringLiteral("Handover Float Amount:"), AppTextStyles::bodySmall(dark, true), floatBox));
  floatRow->addStretch(1);
  m_floatAmount = PanelParts::label({}, AppTextStyles::bodyLarge(dark), floatBox, Qt::AlignRight);
  floatRow->addWidget(m_floatAmount);
  floatLayout->addWidget(m_floatHeading);
  floatLayout->addWidget(m_handedOverBy);
  floatLayout->addLayout(floatRow);
  column->addWidget(floatBox);

  m_totalLabel = PanelParts::label({}, AppTextStyles::bodyMedium(dark), body);
  column->addWidget(m_totalLabel);
  auto* totalRow = new QHBoxLayout;
  m_total = new QLineEdit(body);
  m_total->setObjectName(QStringLiteral("shiftStartTotal"));
  m_total->setPlaceholderText(QStringLiteral("0.00"));
  // Money only; the handed-over amount is selected when the field takes the
  // focus, so the count typed replaces it.
  MoneyInput::apply(m_total, /*allowGrouping=*/true);
  // Filled before textChanged is connected. The other way round, this call would start a rebuild
  // while the calculator button, the counter and the confirm button do not exist yet.
  if (m_args.suggestedFloat > 0) m_total->setText(amountText(m_args.suggestedFloat));
  m_totalLabel->setBuddy(m_total);  // the field's accessible name
  connect(m_total, &QLineEdit::textChanged, this, [this] { rebuild(); });
  totalRow->addWidget(m_total, 1);
  m_calculator = PanelParts::iconButton(LineIcon::listNumber, QStringLiteral("Denomination Calculator"),
                                        Tokens::light().brand, 36, 18, body);
  // The checked state is the only record of whether the counter is open; rebuild reads it to show
  // or hide the rows.
  m_calculator->setCheckable(true);
  totalRow->addWidget(m_calculator);
  column->addLayout(totalRow);

  m_variance = PanelParts::label({}, AppTextStyles::bodySmall(dark), body, Qt::AlignLeft, true);
  m_variance->setObjectName(QStringLiteral("shiftStartVariance"));
  column->addWidget(m_variance);

  m_counter = new QFrame(body);
  m_counter->setObjectName(QStringLiteral("shiftStartCounter"));
  auto* counterLayout = new QVBoxLayout(m_counter);
  counterLayout->setContentsMargins(0, 4, 0, 4);
  counterLayout->setSpacing(6);
  auto* counterHead = new QHBoxLayout;
  counterHead->addWidget(
      PanelParts::label(QStringLiteral("Denomination Counter"), AppTextStyles::bodyMedium(dark), m_counter));
  counterHead->addStretch(1);
  m_clear = PanelParts::textButton(QStringLiteral("Clear"), Tokens::light().brand, m_counter);
  counterHead->addWidget(m_clear);
  counterLayout->addLayout(counterHead);
  // One validator serves all the count fields. It allows digits only, so no sign, fraction or
  // exponent can get into the sum, and it allows empty text, which counts as 0.
  auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this);
  for (const QString& note : denominations()) {
    auto* row = new QHBoxLayout;
    auto* name = PanelParts::label({}, AppTextStyles::bodySmall(dark), m_counter);
    name->setMinimumWidth(90);
    auto* count = new QLineEdit(m_counter);
    count->setObjectName(QStringLiteral("shiftStartCount_") + note);
    count->setAlignment(Qt::AlignCenter);
    count->setPlaceholderText(QStringLiteral("0"));
    count->setValidator(digits);
    count->setFixedWidth(72);
    auto* amount = PanelParts::label({}, AppTextStyles::bodySmall(dark), m_counter, Qt::AlignRight);
    row->addWidget(name);
    row->addWidget(PanelParts::label(QStringLiteral("×"), AppTextStyles::bodySmall(dark, true), m_counter));
    row->addWidget(count);
    row->addStretch(1);
    row->addWidget(amount);
    counterLayout->addLayout(row);
    name->setBuddy(count);
    // The three maps share the note's text as key. calculateFromDenominations, rebuild and submit
    // look up entries without a null check, so each denomination needs its entry here.
    m_counts.insert(note, count);
    m_rowLabels.insert(note, name);
    m_rowAmounts.insert(note, amount);
    // textEdited fires for the user's typing only, not for clear() or setText(), so the Clear
    // button does not start a new sum for each field it empties.
    connect(count, &QLineEdit::textEdited, this, [this] { calculateFromDenominations(); });
  }
  connect(m_clear, &QPushButton::clicked, this, [this] {
    // as_const keeps the loop from detaching the implicitly shared map.
    for (QLineEdit* count : std::as_const(m_counts)) count->clear();
    // One sum after all the fields are empty. It leaves "0.00" in the total, a text that
    // refreshAfterOpening still treats as untouched.
    calculateFromDenominations();
  });
  connect(m_calculator, &QPushButton::toggled, this, [this](bool) { rebuild(); });
  column->addWidget(m_counter);

  column->addWidget(PanelParts::label(QStringLiteral("Shift Notes (Optional)"), AppTextStyles::bodyMedium(dark), body));
  m_notes = new QPlainTextEdit(body);
  m_notes->setObjectName(QStringLiteral("shiftStartNotes"));
  m_notes->setPlaceholderText(QStringLiteral("e.g., Lunch break relief, Opening morning register..."));
  m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 2 + 24);
  m_notes->setAccessibleName(QStringLiteral("Shift Notes (Optional)"));
  MultiLineTab::apply(m_notes);
  column->addWidget(m_notes);
  column->addStretch(1);
  outer->addWidget(scroll, 1);

  // Buttons.
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  m_cancel = PanelParts::outlinedButton(QStringLiteral("Cancel"), PanelParts::neutralBorder(dark),
                                        PanelParts::strongText(dark), this);
  m_confirm = PanelParts::filledButton(QStringLiteral("Confirm & Start Shift"), Tokens::light().brand, this);
  m_confirm->setObjectName(QStringLiteral("shiftStartConfirm"));
  connect(m_cancel, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, false); });
  connect(m_confirm, &QPushButton::clicked, this, [this] {
    // submit is given a weak pointer and the container separately, so that it can go on after its
    // wait without touching a dialog that is gone.
    runDetached(submit(QPointer<ShiftStartDialogState>(this), &m_container), "[ShiftStartDialog] submit");
  });
  buttons->addWidget(m_cancel, 1);
  buttons->addWidget(m_confirm, 2);
  outer->addLayout(buttons);
  // Return in the counted float confirms, as the button does (which refuses an
  // amount that is no amount).
  connect(m_total, &QLineEdit::returnPressed, this, [this] {
    // The button is disabled while a start is running or another shift is active, so Return does
    // nothing then either.
    if (m_confirm->isEnabled()) m_confirm->click();
  });
  // Reading order; the note counts (while shown) between the calculator and the notes.
  QList<QWidget*> chain{m_close, m_total, m_calculator, m_clear};
  for (const QString& note : denominations()) chain.append(m_counts.value(note));
  chain.append({m_notes, m_cancel, m_confirm});
  PanelParts::setTabChain(chain);
}

// Safe to call as often as needed: it derives everything anew and keeps nothing between calls. It
// must not write to the total field, whose textChanged signal leads back here.
void ShiftStartDialogState::rebuild() {
  const QString symbol = effectiveCurrencySymbol();
  const DrawerState& drawer = m_container.read(drawerProvider).state();
  const auto& day = drawer.currentShift ? drawer.currentShift->activeBusinessDay : std::nullopt;
  if (day) {
    m_dayTitle->setText(
        QStringLiteral("Ongoing Business Day: %1 (Seq #%2)").arg(day->logicalDate).arg(day->sequenceNumber));
    m_dayTitle->setStyleSheet(QStringLiteral("color: %1;").arg(kBlue.name()));
    m_dayText->setText(QStringLiteral("This shift will attach to the active Business Day session."));
  } else {
    m_dayTitle->setText(QStringLiteral("New Logical Business Day"));
    m_dayTitle->setStyleSheet(QStringLiteral("color: %1;").arg(kGreen.name()));
    m_dayText->setText(QStringLiteral(
        "No active day found for this branch. Starting this shift will initialize today's Business Day."));
  }

  // Another active shift has two effects: the amber box appears here, and the confirm button is
  // disabled further down. Both follow the provider, so the button is released once a refresh
  // reports that shift gone.
  const auto other = otherActiveShift();
  PanelParts::showWhen(m_otherShiftBox, other.has_value());
  if (other) {
    // A map with number 4 and no user name reads "Shift #4 in progress by Another Cashier".
    m_otherShift->setText(
        QStringLiteral("Shift #") + shiftStartDialogMapText(other, QStringLiteral("shiftNumber"), QString()) +
        QStringLiteral(" in progress by ") +
        shiftStartDialogMapText(other, QStringLiteral("userName"), QStringLiteral("Another Cashier")));
  }

  const auto last = effectiveLastClosedShift();
  if (last) {
    m_floatHeading->setText(QStringLiteral("Handover from Previous Shift (#") +
                            shiftStartDialogMapText(last, QStringLiteral("shiftNumber"), QStringLiteral("1")) +
                            QLatin1Char(')'));
    m_handedOverBy->setText(
        QStringLiteral("Handed over by: ") +
        shiftStartDialogMapText(last, QStringLiteral("closedBy"), QStringLiteral("Previous Cashier")));
  } else {
    m_floatHeading->setText(QStringLiteral("Expected Opening Float"));
  }
  // Without a previous shift the label is hidden rather than emptied, so a text from an earlier
  // rebuild may remain in it unseen.
  PanelParts::showWhen(m_handedOverBy, last.has_value());
  const double suggestion = effectiveSuggestedFloat();
  m_floatAmount->setText(CurrencyUtils::formatCurrency(suggestion, symbol));
  m_totalLabel->setText(QStringLiteral("Actual Counted Float (") + symbol + QLatin1Char(')'));

  // A count that does not read as an amount gives no variance.
  PanelParts::showWhen(m_variance, suggestion > 0 && readAmount(m_total->text()).has_value());
  // Computed even when the label is hidden; unreadable text counts as 0 here, but the line above
  // keeps that result from being shown. With 5000 suggested, a count of 5120 shows an overage of
  // 120 and one of 4900 a shortage of 100.
  const double variance = openingVariance();
  if (variance == 0) {
    m_variance->setText(QStringLiteral("✔ Count matches handover float exactly."));
    m_variance->setStyleSheet(QStringLiteral("color: %1;").arg(kGreen.name()));
  } else if (variance > 0) {
    m_variance->setText(QStringLiteral("⚠ Opening Overage: +") + CurrencyUtils::formatCurrency(variance, symbol));
    m_variance->setStyleSheet(QStringLiteral("color: %1;").arg(kBlue.name()));
  } else {
    m_variance->setText(QStringLiteral("⚠ Opening Shortage: ") + CurrencyUtils::formatCurrency(variance, symbol) +
                        QStringLiteral(" (Discrepancy logged)"));
    m_variance->setStyleSheet(QStringLiteral("color: %1;").arg(kRed.name()));
  }

  // Hiding the counter does not clear it: the counts stay in their fields and are still there when
  // it is opened again.
  PanelParts::showWhen(m_counter, m_calculator->isChecked());
  for (const QString& note : denominations()) {
    m_rowLabels.value(note)->setText(symbol + QLatin1Char(' ') + note);
    // The same product as in calculateFromDenominations, for one row: a count of 3 beside 500
    // shows 1500.
    const double rowAmount = note.toDouble() * m_counts.value(note)->text().toDouble();
    m_rowAmounts.value(note)->setText(CurrencyUtils::formatCurrency(rowAmount, symbol));
  }

  m_cancel->setEnabled(!m_submitting);
  // Besides stopping a second click during a start, this blocks the dialog while another cashier's
  // shift is active in the drawer state.
  m_confirm->setEnabled(!m_submitting && !other);
  m_confirm->setText(
      PanelParts::shownText(m_submitting ? QStringLiteral("Starting...") : QStringLiteral("Confirm & Start Shift")));
  // The middle grows with its content up to the dialog's 680 pixels, then scrolls.
  m_body->adjustSize();
  // The limit is 490, which leaves 190 of the 680 pixels for the rest of the dialog. A body of 420
  // gets its full height, while one of 600 gets at least 490 and scrolls where it lacks room.
  m_scroll->setMinimumHeight(qMin(m_body->sizeHint().height(), 680 - 190));
}

void ShiftStartDialogState::setSubmitting(bool submitting) {
  // The flag has to be set before the rebuild, which derives the button states and the
  // "Starting..." text from it. The close button in the header is not disabled, so the dialog can
  // still be closed during a start.
  m_submitting = submitting;
  rebuild();
}

// ---------------------------------------------------------------------------
// Work

QCoro::Task<> ShiftStartDialogState::refreshAfterOpening(QPointer<ShiftStartDialogState> self,
                                                         ProviderContainer* container, bool fetch,
                                                         std::optional<QString> locationId) {
  if (fetch) {
    DrawerNotifier& drawer = container->read(drawerProvider);
    co_await drawer.fetchCurrentShift(locationId);
  }
  // The dialog may have been closed during the fetch; from here on its members are used.
  if (!self) co_return;
  const QString text = self->m_total->text();
  // Only an empty field or a plain zero counts as untouched. Anything else was prefilled or typed
  // by the cashier, and a late suggestion must not overwrite it.
  if (!text.isEmpty() && text != QLatin1String("0.00") && text != QLatin1String("0")) co_return;
  // Read after the fetch, so that a suggestion that has just arrived is taken into account.
  const double suggestion = self->effectiveSuggestedFloat();
  if (suggestion > 0) {
    self->m_total->setText(amountText(suggestion));
    // setText drops the selection. A cashier already in the field gets it back, so the count typed
    // next replaces the suggestion instead of being added to it.
    if (self->m_total->hasFocus()) self->m_total->selectAll();
  }
}

QCoro::Task<> ShiftStartDialogState::submit(QPointer<ShiftStartDialogState> self, ProviderContainer* container) {
  // The flag is tested here too, so a second call during a running start ends without effect
  // whatever the button's state.
  if (!self || self->m_submitting) co_return;
  const std::optional<double> amount = readAmount(self->m_total->text());
  // readAmount accepts a leading minus, so negative amounts are refused here. Zero is allowed,
  // which makes an empty field a valid start with no float.
  if (!amount || *amount < 0) {
    AppToast::showError(QStringLiteral("Please enter a valid opening balance"));
    co_return;
  }
  // Set before the wait below, so the buttons are already disabled when control returns to the
  // event loop.
  self->setSubmitting(true);
  DrawerAmountMap counts;
  for (const QString& note : denominations()) {
    const double count = self->m_counts.value(note)->text().toDouble();
    // Rows without a count are left out: two 5000 notes and nothing else give a single entry,
    // "5000" with 2.
    if (count > 0) counts.insert(note, count);
  }
  std::optional<DrawerAmountMap> openingDenominations;
  // When no note was counted, none is passed rather than an empty map.
  if (!counts.isEmpty()) openingDenominations = counts;
  // The location and the notes are taken from the dialog before the wait, while it is certain to
  // exist.
  const std::optional<QString> location = self->locationId();
  const QString notes = self->m_notes->toPlainText().trimmed();

  DrawerNotifier& drawer = container->read(drawerProvider);
  const bool started = co_await drawer.startShift(*amount, openingDenominations, notes, location);
  // With the dialog gone there is nothing left to update or close, so neither toast is shown; the
  // result of the start itself stands.
  if (!self) co_return;
  // Done for both outcomes: after a failure the dialog stays open with its input, and the cashier
  // can try again.
  self->setSubmitting(false);
  if (started) {
    AppToast::showSuccess(QStringLiteral("Shift started successfully!"));
    // This true becomes the result of ShiftStartDialog::show; the cancel and close buttons send
    // false.
    OverlayHost::pop(self.data(), true);
    co_return;
  }
  // startShift only reports success or failure, so the reason is read from the drawer state
  // afterwards. A missing message, or one with nothing left after the prefixes are removed, gives
  // way to the general text.
  const auto& message = container->read(drawerProvider).state().errorMessage;
  const QString shown = message ? ErrorText::withoutTypePrefixes(*message) : QString();
  AppToast::showError(shown.isEmpty() ? QStringLiteral("Failed to start shift") : shown);
}

QCoro::Task<bool> ShiftStartDialog::show(QWidget* context, ProviderContainer& container, ShiftStartDialogArgs args) {
  OverlayOptions options;
  options.title = QStringLiteral("Start Cashier Shift");
  // A click beside the dialog must not discard a count in progress.
  options.barrierDismissible = false;
  auto* content = new ShiftStartDialogState(container, std::move(args), PanelParts::isDark(context));
  const std::optional<bool> result = co_await OverlayHost::showDialog<bool>(context, content, options);
  // A dialog that ends without a result counts as no shift started.
  co_return result.value_or(false);
}
