/*
 * Shows one day's drawer count against the expected amounts, lets the user enter or correct it,
 * and sends the save, approval and print work to coroutines. setData takes in a day's data,
 * initFields copies it into the input widgets, and render redraws the card from the data and a few
 * mode flags. The flags m_editing, m_blind and m_showDenominations decide what is visible,
 * m_touched marks input that a reload must keep, and m_filling silences the change handlers while
 * code writes to the widgets. A change to data or flags therefore has to end in render. The
 * coroutines hold the card through a QPointer, because it can be destroyed while they wait.
 */
#include "features/cash_drawer/presentation/widgets/eod_reconciliation_card.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/cash_drawer/presentation/providers/drawer_provider.h"
#include "features/cash_drawer/presentation/utils/eod_report.h"
#include "features/cash_drawer/presentation/widgets/drawer_card_frame.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/providers/plugin_registry_provider.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/money_input.h"
#include "core/widgets/panel_parts.h"
#include "printing/printing_plugin.h"
#include "session/providers/branch_context_provider.h"
#include "shared/utils/pdf/documents/offline_pdf_generator.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <cmath>

namespace {

using EodReport::kNotes;

// These texts are both the header captions and the second half of the m_cells keys, such as
// "Cash|Variance". Their order matters too: build puts the entries in grid column 2, which is
// "Physical" here.
const QStringList kColumns{QStringLiteral("Method"), QStringLiteral("Expected"), QStringLiteral("Physical"),
                           QStringLiteral("Variance")};

// Sums, differences and sign tests in this card go through whole cents, so that binary fractions
// of a double neither add up over the methods nor show as a tiny variance.
qint64 eodReconciliationCardCents(double amount) { return CurrencyUtils::toCents(amount); }

// An entry read as a decimal number; empty or unreadable text is 0.
double decimalOf(const QLineEdit* entry) {
  bool ok = false;
  const double value = entry ? entry->text().trimmed().toDouble(&ok) : 0;
  return ok && std::isfinite(value) ? value : 0;
}

// Reads a count of notes. Text with a decimal point, or a number too large for 64 bits, makes
// toLongLong fail and counts as 0.
qint64 wholeOf(const QLineEdit* entry) {
  bool ok = false;
  const qint64 value = entry ? entry->text().trimmed().toLongLong(&ok) : 0;
  return ok ? value : 0;
}

// Two decimals without grouping; empty for 0.
QString entryText(double amount) {
  // The lack of grouping lets decimalOf read the text back: 1234.5 becomes "1234.50", whereas
  // "1,234.50" would not parse and would count as 0.
  return eodReconciliationCardCents(amount) == 0 ? QString() : QString::number(amount, 'f', 2);
}

// The sign is taken from the cents, as in signedText, so colour and text agree: an amount that is
// 0 in cents is muted and shown as a dash.
QColor signedColor(double amount, bool isDark) {
  if (eodReconciliationCardCents(amount) > 0) return Tokens::light().success;
  if (eodReconciliationCardCents(amount) < 0) return TextColors::error(isDark);
  return PanelParts::mutedText(isDark);
}

}  // namespace

// build comes before render because render writes to the widgets that build creates. With no data
// set yet, the first render just hides the card.
EODReconciliationCard::EODReconciliationCard(ProviderContainer& container, QString currencySymbol, bool isDark,
                                             QWidget* parent)
    : QWidget(parent), m_container(container), m_symbol(std::move(currencySymbol)), m_dark(isDark) {
  setObjectName(QStringLiteral("eodReconciliationCard"));
  build();
  render();
}

// Identifies what the entries belong to: the date and the location joined by "|". The same date at
// another location gives another key, so figures typed for one branch are not kept for the next.
// Data without a date falls back to the date selected in the drawer state.
QString EODReconciliationCard::keyOf(const TodayDrawerModel& data) const {
  const DrawerState& state = m_container.read(drawerProvider).state();
  const QString date = data.drawerDate.isEmpty() ? DrawerNotifier::dateText(state.selectedDate) : data.drawerDate;
  return date + QLatin1Char('|') + state.locationId.value_or(QString());
}

// Takes new figures for the same day or for another one. The comparisons with the old data have to
// be made before m_data and m_dataKey are overwritten, and the key is built while data still holds
// its value, before the move.
void EODReconciliationCard::setData(TodayDrawerModel data, QString currencySymbol) {
  m_symbol = std::move(currencySymbol);
  const QString key = keyOf(data);
  const bool sameDay = m_data && key == m_dataKey;
  // What the user typed survives a reload of the same day; entries nobody has
  // touched yet follow the new figures (a pre-fill made before the opening float
  // was confirmed, say).
  const bool keepTyping = m_editing && m_touched && sameDay;
  // sameDay already implies that m_data is set, which makes the dereference here valid.
  const bool editingSaved = m_editing && sameDay && m_data->eodRecord.has_value();
  m_data = std::move(data);
  m_dataKey = key;
  // initFields closes the form whenever there is a saved record. A user who had pressed Edit but
  // typed nothing would be thrown out by a reload, so the form is opened again, unless the record
  // has been approved meanwhile.
  if (!keepTyping) {
    initFields();
    if (editingSaved && m_data->eodRecord && !m_data->eodRecord->isApproved) m_editing = true;
  }
  render();
}

double EODReconciliationCard::expected(const QString& method) const {
  if (!m_data) return 0;
  return EodReport::expectedFor(*m_data, method);
}

// A method without an entry looks up a null pointer, which decimalOf turns into 0.
double EODReconciliationCard::physical(const QString& method) const { return decimalOf(m_physical.value(method)); }

double EODReconciliationCard::getExpectedTotal() const {
  qint64 total = 0;
  for (const QString& method : EodReport::kMethods) total += eodReconciliationCardCents(expected(method));
  return CurrencyUtils::fromCents(total);
}

// Adds up the entries, not the saved record. It also holds outside editing, because initFields
// puts the saved counts into the entries even while they are hidden.
double EODReconciliationCard::getPhysicalTotal() const {
  qint64 total = 0;
  for (const QString& method : EodReport::kMethods) total += eodReconciliationCardCents(physical(method));
  return CurrencyUtils::fromCents(total);
}

// Only the plus sign is added here; a negative amount goes to formatCurrency as it is. An amount
// of 0 cents becomes "-", so a balanced row reads as having no variance.
QString EODReconciliationCard::signedText(double amount, const QString& symbol) {
  const qint64 c = eodReconciliationCardCents(amount);
  if (c == 0) return QStringLiteral("-");
  return (c > 0 ? QStringLiteral("+") : QString()) + CurrencyUtils::formatCurrency(CurrencyUtils::fromCents(c), symbol);
}

// Pre-fills each physical count with its expected amount and empties the note counter, since no
// notes stand behind these figures. It leaves m_filling false, so a caller that goes on writing to
// widgets has to raise the flag again.
void EODReconciliationCard::fillExpectations() {
  m_filling = true;
  for (const QString& method : EodReport::kMethods) m_physical.value(method)->setText(entryText(expected(method)));
  for (QLineEdit* entry : m_denominations) entry->clear();
  m_filling = false;
}

// Resets the input widgets and modes from m_data, discarding whatever was typed. Without a record
// the form opens for a first count, with the expectations filled in; with one, the saved values
// are loaded and the form is closed. It does not redraw, so callers follow it with render.
void EODReconciliationCard::initFields() {
  m_filling = true;
  const std::optional<DrawerEODRecordModel> record = m_data ? m_data->eodRecord : std::nullopt;
  if (!record) {
    // fillExpectations manages m_filling itself and ends with it lowered. It is raised again here
    // because clearing the notes also fires a change handler.
    m_filling = false;
    fillExpectations();
    m_filling = true;
    m_notes->clear();
    m_blind = false;
    m_editing = true;
  } else {
    for (const QString& method : EodReport::kMethods) {
      m_physical.value(method)->setText(entryText(record->physicalCount.value(method, 0)));
    }
    for (const QString& note : kNotes) {
      // Denominations are stored as doubles, but a note entry holds digits only, so a saved 3.0 is
      // written as "3". Coins are an amount of money rather than a count and keep their two
      // decimals below.
      const auto count = static_cast<qint64>(std::trunc(record->cashDenominations.value(note, 0)));
      m_denominations.value(note)->setText(count == 0 ? QString() : QString::number(count));
    }
    m_denominations.value(QStringLiteral("Coins"))
        ->setText(entryText(record->cashDenominations.value(QStringLiteral("Coins"), 0)));
    m_notes->setPlainText(record->notes);
    m_blind = record->wasBlindCount;
    m_editing = false;
  }
  m_showDenominations = false;
  m_touched = false;
  m_filling = false;
}

// Switches blind counting on or off and replaces the current counts either way. It counts as user
// input, so m_touched is set and a reload of the same day keeps the mode.
void EODReconciliationCard::setBlindCount(bool on) {
  if (on == m_blind) return;
  m_blind = on;
  m_touched = true;
  // A blind count starts from nothing; leaving it brings back the expectations.
  m_filling = true;
  if (on) {
    for (QLineEdit* entry : m_physical) entry->clear();
    for (QLineEdit* entry : m_denominations) entry->clear();
  }
  m_filling = false;
  // The expected amounts come back even when a saved record is being edited, not the counts of
  // that record; those return through Cancel. It runs after m_filling is lowered because it raises
  // and lowers the flag itself.
  if (!on) fillExpectations();
  render();
}

// Derives the Cash entry from the note counter, in cents. Three notes of 100 give 100 × 100 × 3 =
// 30000, coins of 12.50 add 1250, and Cash becomes "312.50". A total of 0 leaves Cash empty
// instead of writing "0.00".
void EODReconciliationCard::updateCashFromDenominations() {
  qint64 total = 0;
  for (const QString& note : kNotes) total += note.toLongLong() * 100 * wholeOf(m_denominations.value(note));
  total += eodReconciliationCardCents(decimalOf(m_denominations.value(QStringLiteral("Coins"))));
  // Writing to Cash would fire that entry's own handler and render once more; the flag leaves the
  // single render below.
  m_filling = true;
  m_physical.value(QStringLiteral("Cash"))
      ->setText(total <= 0 ? QString() : QString::number(CurrencyUtils::fromCents(total), 'f', 2));
  m_filling = false;
  render();
}

// Button texts write "&" doubled: a single one marks a keyboard mnemonic.
void EODReconciliationCard::build() {
  // The widgets are created once and kept. Later renders change their text, visibility and enabled
  // state; only the rows of the summary and the sign-off are made anew each time. The order in
  // which blocks join the column is their order on the card.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new drawerui::DrawerCardFrame("eodFrame", m_dark, this);
  m_frame = card;
  outer->addWidget(card);
  QVBoxLayout* column = card->column();
  column->setSpacing(12);

  auto* header = new QHBoxLayout;
  header->addWidget(drawerui::caption(QStringLiteral("EOD RECONCILIATION"), m_dark, card), 1);
  m_share =
      PanelParts::outlinedButton(QStringLiteral("Share Report"), Tokens::light().brand, Tokens::light().brand, card);
  m_share->setObjectName(QStringLiteral("eodShare"));
  connect(m_share, &QPushButton::clicked, this, [this] { shareReport(); });
  header->addWidget(m_share);
  m_print =
      PanelParts::outlinedButton(QStringLiteral("Print Report"), Tokens::light().brand, Tokens::light().brand, card);
  m_print->setObjectName(QStringLiteral("eodPrint"));
  connect(m_print, &QPushButton::clicked, this, [this] { printReport(); });
  header->addWidget(m_print);
  m_edit = PanelParts::iconButton(LineIcon::document, QStringLiteral("Edit Reconciliation"),
                                  PanelParts::strongText(m_dark), 36, 18, card);
  // Changing the mode is enough here, because initFields has already loaded the saved counts into
  // the hidden entries.
  connect(m_edit, &QPushButton::clicked, this, [this] {
    m_editing = true;
    render();
  });
  header->addWidget(m_edit);
  m_locked = drawerui::tag(QStringLiteral("LOCKED"), Tokens::light().success, card);
  header->addWidget(m_locked);
  column->addLayout(header);

  // Cash-flow summary.
  m_summary = new QFrame(card);
  m_summary->setObjectName(QStringLiteral("eodSummary"));
  // The object name in the selector keeps the background on this frame; a bare QFrame rule would
  // also reach the labels inside it, as QLabel is a QFrame.
  m_summary->setStyleSheet(QStringLiteral("QFrame#eodSummary { background: %1; border-radius: 12px; }")
                               .arg(PanelParts::fieldFill(m_dark).name()));
  auto* summaryColumn = new QVBoxLayout(m_summary);
  summaryColumn->setContentsMargins(14, 12, 14, 12);
  summaryColumn->setSpacing(4);
  summaryColumn->addWidget(drawerui::caption(QStringLiteral("DAILY CASHFLOW SUMMARY"), m_dark, m_summary));
  m_summaryRows = new QVBoxLayout;
  m_summaryRows->setSpacing(2);
  summaryColumn->addLayout(m_summaryRows);
  column->addWidget(m_summary);

  // Sign-off of a saved record.
  m_signOff = new QFrame(card);
  m_signOff->setObjectName(QStringLiteral("eodSignOff"));
  m_signOff->setStyleSheet(QStringLiteral("QFrame#eodSignOff { border: 1px solid %1; border-radius: 12px; }")
                               .arg(PanelParts::neutralBorder(m_dark).name()));
  m_signOffRows = new QVBoxLayout(m_signOff);
  m_signOffRows->setContentsMargins(14, 10, 14, 10);
  column->addWidget(m_signOff);

  m_blindSwitch = new QCheckBox(QStringLiteral("Blind Count Mode"), card);
  m_blindSwitch->setObjectName(QStringLiteral("eodBlindSwitch"));
  AppTextStyles::bodyMedium(m_dark).applyTo(m_blindSwitch);
  // renderCard writes m_blind back into this box, which can fire the same signal. The flag keeps
  // that write from being taken for a click.
  connect(m_blindSwitch, &QCheckBox::toggled, this, [this](bool on) {
    if (!m_filling) setBlindCount(on);
  });
  // As wide as its label: a click beside the text is not a click on the switch.
  column->addWidget(m_blindSwitch, 0, Qt::AlignLeft);

  // The count table.
  m_table = new QWidget(card);
  m_grid = new QGridLayout(m_table);
  m_grid->setContentsMargins(0, 0, 0, 0);
  m_grid->setHorizontalSpacing(12);
  m_grid->setVerticalSpacing(6);
  for (int c = 0; c < kColumns.size(); ++c) {
    auto* head = drawerui::caption(kColumns.at(c), m_dark, m_table);
    head->setAlignment(c == 0 ? Qt::AlignLeft : Qt::AlignRight);
    m_grid->addWidget(head, 0, c);
    m_cells.insert(QStringLiteral("head|") + kColumns.at(c), head);
  }
  // Row r of this list sits in grid row r + 1, below the captions. In the Physical column each
  // method gets a label and an entry in the same grid cell, and renderTable shows one of the two.
  // The Total row has only the label.
  const QStringList rows = EodReport::kMethods + QStringList{QStringLiteral("Total")};
  for (int r = 0; r < rows.size(); ++r) {
    const QString row = rows.at(r);
    const bool total = row == QLatin1String("Total");
    const TextStyle style =
        total ? AppTextStyles::bodyMedium(m_dark).withWeight(800) : AppTextStyles::bodyMedium(m_dark);
    auto* name = PanelParts::label(row, style, m_table);
    m_grid->addWidget(name, r + 1, 0);
    for (int c = 1; c < kColumns.size(); ++c) {
      auto* cell = PanelParts::label(QString(), style, m_table, Qt::AlignRight | Qt::AlignVCenter);
      m_cells.insert(row + QLatin1Char('|') + kColumns.at(c), cell);
      m_grid->addWidget(cell, r + 1, c);
    }
    if (!total) {
      auto* entry = new QLineEdit(m_table);
      entry->setObjectName(QStringLiteral("eodPhysical_") + row);
      entry->setAccessibleName(row + QStringLiteral(" physical amount"));
      entry->setAlignment(Qt::AlignRight);
      MoneyInput::apply(entry);
      entry->setStyleSheet(PanelParts::inputStyle(m_dark));
      entry->setMaximumWidth(160);
      // textChanged fires for setText as well as for typing. Without the check, filling the form
      // would mark it as touched, and a reload would then hold on to old figures.
      connect(entry, &QLineEdit::textChanged, this, [this] {
        if (m_filling) return;
        m_touched = true;
        render();
      });
      m_grid->addWidget(entry, r + 1, 2, Qt::AlignRight);
      m_physical.insert(row, entry);
    }
  }
  m_grid->setColumnStretch(0, 2);
  for (int c = 1; c < kColumns.size(); ++c) m_grid->setColumnStretch(c, 2);
  column->addWidget(m_table);

  // The note counter.
  m_denomToggle = PanelParts::textButton(QStringLiteral("Cash Denominations Counter"),
                                         TextColors::onSurface(Tokens::light().brand, m_dark), card);
  m_denomToggle->setObjectName(QStringLiteral("eodDenominationToggle"));
  // Opening or closing the counter changes no amounts, so m_touched stays as it is.
  connect(m_denomToggle, &QPushButton::clicked, this, [this] {
    m_showDenominations = !m_showDenominations;
    render();
  });
  column->addWidget(m_denomToggle, 0, Qt::AlignLeft);
  m_denomPanel = new QWidget(card);
  auto* denomColumn = new QVBoxLayout(m_denomPanel);
  denomColumn->setContentsMargins(0, 0, 0, 0);
  denomColumn->addWidget(drawerui::caption(QStringLiteral("ENTER NOTE QUANTITIES"), m_dark, m_denomPanel));
  auto* denomGrid = new QGridLayout;
  denomGrid->setHorizontalSpacing(16);
  denomGrid->setVerticalSpacing(6);
  const QStringList counted = kNotes + QStringList{QStringLiteral("Coins")};
  for (int i = 0; i < counted.size(); ++i) {
    const QString note = counted.at(i);
    const bool coins = note == QLatin1String("Coins");
    auto* cell = new QWidget(m_denomPanel);
    auto* line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(PanelParts::label(coins ? QStringLiteral("Coins (") + m_symbol + QStringLiteral(")")
                                            : note + QStringLiteral("  x"),
                                      AppTextStyles::bodyMedium(m_dark), cell),
                    1);
    auto* entry = new QLineEdit(cell);
    entry->setObjectName(QStringLiteral("eodNote_") + note);
    entry->setAccessibleName(coins ? QStringLiteral("Coins amount")
                                   : QStringLiteral("Count of ") + note + QStringLiteral(" notes"));
    entry->setStyleSheet(PanelParts::inputStyle(m_dark));
    entry->setMaximumWidth(120);
    entry->setAlignment(Qt::AlignRight);
    if (coins) {
      MoneyInput::apply(entry);
    } else {
      // The pattern also accepts an empty text, so that a count can be deleted; a sign or a
      // decimal point cannot be typed.
      entry->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d*$")), entry));
    }
    // Any change in the counter recalculates the whole Cash amount, so a Cash figure typed by hand
    // before is replaced.
    connect(entry, &QLineEdit::textChanged, this, [this] {
      if (m_filling) return;
      m_touched = true;
      updateCashFromDenominations();
    });
    line->addWidget(entry);
    // Two entries share a row: index 5 goes to row 5 / 2 = 2, column 5 % 2 = 1.
    denomGrid->addWidget(cell, i / 2, i % 2);
    m_denominations.insert(note, entry);
  }
  denomColumn->addLayout(denomGrid);
  column->addWidget(m_denomPanel);

  // Counted notes of a saved record.
  m_recorded = new QWidget(card);
  auto* recordedColumn = new QVBoxLayout(m_recorded);
  recordedColumn->setContentsMargins(0, 0, 0, 0);
  recordedColumn->addWidget(drawerui::caption(QStringLiteral("CASH DENOMINATIONS RECORDED"), m_dark, m_recorded));
  m_recordedTags = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark), m_recorded, Qt::AlignLeft, true);
  m_recordedTags->setObjectName(QStringLiteral("eodRecordedTags"));
  recordedColumn->addWidget(m_recordedTags);
  column->addWidget(m_recorded);

  // Notes and the save buttons.
  m_notesBlock = new QWidget(card);
  auto* notesColumn = new QVBoxLayout(m_notesBlock);
  notesColumn->setContentsMargins(0, 0, 0, 0);
  notesColumn->addWidget(PanelParts::label(QStringLiteral("Notes / Discrepancy Explanation"),
                                           AppTextStyles::bodyMedium(m_dark).withWeight(600), m_notesBlock));
  m_notes = new QPlainTextEdit(m_notesBlock);
  m_notes->setObjectName(QStringLiteral("eodNotes"));
  m_notes->setAccessibleName(QStringLiteral("Notes / Discrepancy Explanation"));
  m_notes->setPlaceholderText(QStringLiteral("Enter explanation for any discrepancies..."));
  m_notes->setTabChangesFocus(true);
  m_notes->setStyleSheet(PanelParts::inputStyle(m_dark));
  m_notes->setFixedHeight(64);
  // Nothing else on the card depends on the notes, so typing marks them as touched without a
  // redraw.
  connect(m_notes, &QPlainTextEdit::textChanged, this, [this] {
    if (!m_filling) m_touched = true;
  });
  notesColumn->addWidget(m_notes);
  auto* buttons = new QHBoxLayout;
  m_cancel = PanelParts::outlinedButton(QStringLiteral("Cancel"), PanelParts::neutralBorder(m_dark),
                                        PanelParts::strongText(m_dark), m_notesBlock);
  // initFields puts the saved values back over the typed ones. It also sets m_editing itself, from
  // whether a record exists.
  connect(m_cancel, &QPushButton::clicked, this, [this] {
    m_editing = false;
    initFields();
    render();
  });
  m_submit = PanelParts::filledButton(QStringLiteral("Save & Reconcile"), Tokens::light().brand, m_notesBlock);
  m_submit->setObjectName(QStringLiteral("eodSubmit"));
  connect(m_submit, &QPushButton::clicked, this, [this] { submitEOD(); });
  buttons->addWidget(m_cancel, 1);
  buttons->addWidget(m_submit, 2);
  notesColumn->addLayout(buttons);
  column->addWidget(m_notesBlock);

  // The owner's confirmation.
  m_approveBlock = new QFrame(card);
  m_approveBlock->setObjectName(QStringLiteral("eodApproveBlock"));
  // The tint is 10 % opaque, so its name is written as HexArgb below; the plain colour name has no
  // alpha and would paint the full warning colour.
  QColor tint = Tokens::light().warning;
  tint.setAlphaF(0.1);
  m_approveBlock->setStyleSheet(QStringLiteral("QFrame#eodApproveBlock { background: %1; border-radius: 12px; }")
                                    .arg(tint.name(QColor::HexArgb)));
  auto* approveColumn = new QVBoxLayout(m_approveBlock);
  approveColumn->setContentsMargins(14, 12, 14, 12);
  approveColumn->addWidget(
      drawerui::caption(QStringLiteral("OWNER / MANAGER SIGN-OFF REQUIRED"), m_dark, m_approveBlock));
  approveColumn->addWidget(PanelParts::label(
      QStringLiteral("Ensure all physical counts and variances are verified. Confirming EOD will lock this record and "
                     "prevent any subsequent edits or cash float changes for this date."),
      AppTextStyles::bodySmall(m_dark, true), m_approveBlock, Qt::AlignLeft, true));
  m_approve = PanelParts::filledButton(QStringLiteral("Confirm & Lock EOD"), Tokens::light().success, m_approveBlock);
  m_approve->setObjectName(QStringLiteral("eodApprove"));
  connect(m_approve, &QPushButton::clicked, this, [this] { approveEOD(); });
  approveColumn->addWidget(m_approve);
  column->addWidget(m_approveBlock);

  // Built last, since it needs all the widgets above. It follows the card from top to bottom, with
  // the method entries before the note counter.
  QList<QWidget*> chain{m_share, m_print, m_edit, m_blindSwitch};
  for (const QString& method : EodReport::kMethods) chain.push_back(m_physical.value(method));
  chain.push_back(m_denomToggle);
  for (const QString& note : counted) chain.push_back(m_denominations.value(note));
  chain << m_notes << m_cancel << m_submit << m_approve;
  PanelParts::setTabChain(chain);
}

// Rebuilds the cash-flow rows; the layout is emptied first, as each render would otherwise append
// another set. Rows that amount to 0 cents are left out, except the opening balance, which is the
// starting point of the list.
void EODReconciliationCard::renderSummary() {
  LayoutClear::clear(m_summaryRows);
  if (!m_data) return;
  const TodayDrawerModel& d = *m_data;
  const auto row = [this](const QString& label, double amount, const QColor& color, bool always = false) {
    if (!always && eodReconciliationCardCents(amount) == 0) return;
    m_summaryRows->addWidget(
        drawerui::amountRow(label, CurrencyUtils::formatCurrency(amount, m_symbol), m_dark, m_summary, false, color));
  };
  const QColor red = TextColors::error(m_dark);
  row(QStringLiteral("Opening Cash Balance:"), d.openingBalance, {}, true);
  row(QStringLiteral("Today's Cash Sales (+):"), EodReport::cashSales(d), {});
  row(QStringLiteral("Float Top-ups (+):"), d.floatTopupTotal, Tokens::light().success);
  row(QStringLiteral("Supplier Payments (GRN) (-):"), d.grnCashOut, red);
  row(QStringLiteral("Cash Expenses (-):"), d.expenseCashOut, red);
  row(QStringLiteral("Safe Drops (-):"), d.safeDropTotal, red);
  row(QStringLiteral("Misc Cash-Outs (-):"), d.miscCashOut, red);
  m_summaryRows->addWidget(PanelParts::divider(m_dark, m_summary));
  // This figure comes from expected() for Cash, the same source as the table, and is not added up
  // from the rows above.
  m_summaryRows->addWidget(drawerui::amountRow(
      QStringLiteral("Expected EOD Cash:"), CurrencyUtils::formatCurrency(expected(QStringLiteral("Cash")), m_symbol),
      m_dark, m_summary, true));
}

// Rebuilds the lines on who saved and who approved the record. The notes appear only when there
// are some, and the approval lines only once the record is approved; an approval without a name is
// shown as "System".
void EODReconciliationCard::renderSignOff() {
  LayoutClear::clear(m_signOffRows);
  if (!m_data || !m_data->eodRecord) return;
  const DrawerEODRecordModel& r = *m_data->eodRecord;
  const auto line = [this](const QString& label, const QString& value, bool italic = false) {
    QWidget* row = drawerui::amountRow(label, value, m_dark, m_signOff);
    if (italic) {
      // The value label is found by its object name "amount" inside the row; when no such label
      // exists, the text just stays upright.
      if (auto* v = row->findChild<QLabel*>(QStringLiteral("amount"))) {
        QFont f = v->font();
        f.setItalic(true);
        v->setFont(f);
      }
    }
    m_signOffRows->addWidget(row);
  };
  line(QStringLiteral("Reconciled By:"), r.savedBy);
  if (!r.notes.isEmpty()) line(QStringLiteral("Notes:"), r.notes, true);
  if (r.isApproved) {
    line(QStringLiteral("Approved By:"), r.approvedBy.value_or(QStringLiteral("System")));
    if (r.approvedAt) {
      // The time of approval is converted to Sri Lanka time before formatting, so it does not
      // depend on the time zone of the device.
      line(QStringLiteral("Approved At:"),
           AppDateUtils::formatWith(TimeSyncService::toSriLanka(*r.approvedAt), QStringLiteral("yyyy-MM-dd hh:mm a")));
    }
  }
}

// Fills the table for both modes. In a blind count under way the Expected and Variance columns are
// hidden, totals included, since either of them would tell the person counting what the drawer
// should hold.
void EODReconciliationCard::renderTable() {
  const bool blindEdit = m_editing && m_blind;
  const std::optional<DrawerEODRecordModel> record = m_data ? m_data->eodRecord : std::nullopt;
  for (const QString& column : {QStringLiteral("Expected"), QStringLiteral("Variance")}) {
    m_cells.value(QStringLiteral("head|") + column)->setVisible(!blindEdit);
  }
  for (const QString& method : EodReport::kMethods) {
    m_cells.value(method + QStringLiteral("|Expected"))
        ->setText(CurrencyUtils::formatCurrency(expected(method), m_symbol));
    m_cells.value(method + QStringLiteral("|Expected"))->setVisible(!blindEdit);
    QLineEdit* entry = m_physical.value(method);
    entry->setVisible(m_editing);
    // While the note counter is open it owns the Cash amount; a figure typed here would be
    // overwritten by the next change of a note.
    entry->setEnabled(!(method == QLatin1String("Cash") && m_showDenominations));
    QLabel* physicalCell = m_cells.value(method + QStringLiteral("|Physical"));
    physicalCell->setVisible(!m_editing);
    physicalCell->setText(CurrencyUtils::formatCurrency(record ? record->physicalCount.value(method, 0) : 0, m_symbol));
    // While editing, the variance follows the entries: 950.00 counted against 1000.00 expected is
    // 95000 - 100000 = -5000 cents, or -50.00. Otherwise it is taken through savedVariance from
    // the stored data.
    const double variance = m_editing ? CurrencyUtils::fromCents(eodReconciliationCardCents(physical(method)) -
                                                                 eodReconciliationCardCents(expected(method)))
                                      : (m_data ? EodReport::savedVariance(*m_data, method) : 0);
    QLabel* varianceCell = m_cells.value(method + QStringLiteral("|Variance"));
    varianceCell->setText(signedText(variance, m_symbol));
    varianceCell->setStyleSheet(QStringLiteral("color: %1;").arg(signedColor(variance, m_dark).name()));
    varianceCell->setVisible(!blindEdit);
  }
  // The totals go through the entries in both modes, so they rely on initFields having loaded the
  // saved counts.
  const double expectedTotal = getExpectedTotal();
  const double physicalTotal = getPhysicalTotal();
  const double totalVariance =
      CurrencyUtils::fromCents(eodReconciliationCardCents(physicalTotal) - eodReconciliationCardCents(expectedTotal));
  m_cells.value(QStringLiteral("Total|Expected"))->setText(CurrencyUtils::formatCurrency(expectedTotal, m_symbol));
  m_cells.value(QStringLiteral("Total|Expected"))->setVisible(!blindEdit);
  m_cells.value(QStringLiteral("Total|Physical"))->setText(CurrencyUtils::formatCurrency(physicalTotal, m_symbol));
  QLabel* totalVarianceCell = m_cells.value(QStringLiteral("Total|Variance"));
  totalVarianceCell->setText(signedText(totalVariance, m_symbol));
  totalVarianceCell->setStyleSheet(
      QStringLiteral("color: %1; font-weight: 800;").arg(signedColor(totalVariance, m_dark).name()));
  totalVarianceCell->setVisible(!blindEdit);
}

// Lists the saved notes and coins, such as "500 x 3" for three notes of 500, and leaves out those
// with a count of 0.
void EODReconciliationCard::renderRecorded() {
  QStringList tags;
  if (m_data && m_data->eodRecord) {
    const DrawerAmountMap& saved = m_data->eodRecord->cashDenominations;
    for (const QString& note : kNotes) {
      const auto count = static_cast<qint64>(std::trunc(saved.value(note, 0)));
      if (count > 0) tags << note + QStringLiteral(" x ") + QString::number(count);
    }
    const double coins = saved.value(QStringLiteral("Coins"), 0);
    if (coins > 0) tags << QStringLiteral("Coins: ") + CurrencyUtils::formatCurrency(coins, m_symbol);
  }
  m_recordedTags->setText(tags.join(QStringLiteral("   ·   ")));
  // submitEOD stores every note, zeros included, so a saved map is not empty even if nothing was
  // counted. The test on the tags is what hides the caption in that case.
  const bool shown =
      !m_editing && m_data && m_data->eodRecord && !m_data->eodRecord->cashDenominations.isEmpty() && !tags.isEmpty();
  m_recorded->setVisible(shown);
}

// The callback runs after every render, not only when the blind mode changes, so it has to cope
// with repeated calls in the same state.
void EODReconciliationCard::render() {
  renderCard();
  if (onBlindCountingChanged) onBlindCountingChanged();
}

// Derives the state of the whole card from the data and the flags. When it returns early, the
// child widgets keep their former content, which is not visible because the card itself is hidden.
void EODReconciliationCard::renderCard() {
  // Nothing at all until the day's opening float is confirmed.
  const bool confirmed = m_data && m_data->openingBalanceConfirmed;
  PanelParts::showWhen(this, confirmed);
  if (!confirmed) return;
  const std::optional<DrawerEODRecordModel> record = m_data->eodRecord;
  const bool approved = record && record->isApproved;
  m_share->setVisible(record.has_value());
  m_print->setVisible(record.has_value());
  m_print->setEnabled(!m_printing);
  m_edit->setVisible(record && !approved && !m_editing);
  m_locked->setVisible(approved);
  // An approved record ends editing even if the form was open when the approval arrived. This has
  // to come before the lines below, which read m_editing for their visibility.
  if (approved) m_editing = false;
  renderSummary();
  // The summary contains the expected cash, so it is hidden in a blind count just like the
  // Expected column.
  m_summary->setVisible(!(m_editing && m_blind));
  renderSignOff();
  m_signOff->setVisible(!m_editing && record.has_value());
  m_filling = true;
  m_blindSwitch->setChecked(m_blind);
  m_filling = false;
  m_blindSwitch->setVisible(m_editing);
  renderTable();
  m_denomToggle->setVisible(m_editing);
  m_denomToggle->setIcon(
      LineIcons::icon(m_showDenominations ? LineIcon::chevronUp : LineIcon::chevronDown, Tokens::light().brand, 16));
  m_denomPanel->setVisible(m_editing && m_showDenominations);
  renderRecorded();
  m_notesBlock->setVisible(m_editing);
  m_notes->setReadOnly(!m_editing);
  // A first count has no saved state to go back to, so Cancel is offered only when a record
  // exists.
  m_cancel->setVisible(record.has_value());
  const QString submitText = m_busy   ? QStringLiteral("Saving…")
                             : record ? QStringLiteral("Update Reconciliation")
                                      : QStringLiteral("Save & Reconcile");
  // The button text passes through shownText because of the "&" in it, while screen readers get
  // the plain wording.
  m_submit->setText(PanelParts::shownText(submitText));
  m_submit->setAccessibleName(submitText);
  m_submit->setEnabled(!m_busy);
  // Approval is offered for a saved record only while the form is closed, so it never applies to
  // changes that are still being typed.
  m_approveBlock->setVisible(!m_editing && record && !approved);
  m_approve->setEnabled(!m_busy);
}

// Returns the text a user would see in a table cell, or an empty string if the cell is hidden or
// unknown. While editing, the physical count of a method is in its entry; the Total row has no
// entry and is read from its label.
QString EODReconciliationCard::cellText(const QString& row, const QString& column) const {
  if (column == QLatin1String("Physical") && m_editing && row != QLatin1String("Total")) {
    QLineEdit* entry = m_physical.value(row);
    return entry && entry->isVisibleTo(const_cast<EODReconciliationCard*>(this)) ? entry->text() : QString();
  }
  QLabel* cell = m_cells.value(row + QLatin1Char('|') + column);
  return cell && !cell->isHidden() ? cell->text() : QString();
}

// Collects the counts and starts the save. All values are read out beforehand and passed as
// copies, so later typing does not alter a save in progress. Empty entries are sent as 0.
void EODReconciliationCard::submitEOD() {
  if (m_busy) return;
  DrawerAmountMap physicalCounts;
  for (const QString& method : EodReport::kMethods) physicalCounts.insert(method, physical(method));
  DrawerAmountMap denominations;
  for (const QString& note : kNotes) denominations.insert(note, decimalOf(m_denominations.value(note)));
  denominations.insert(QStringLiteral("Coins"), decimalOf(m_denominations.value(QStringLiteral("Coins"))));
  // Saving and approving share this flag, so neither can start while the other is running; render
  // disables both buttons.
  m_busy = true;
  render();
  runDetached(
      runSave(QPointer<EODReconciliationCard>(this), physicalCounts, denominations, m_notes->toPlainText(), m_blind),
      "[EODReconciliationCard] save");
}

// A static coroutine that takes the card as a QPointer and the figures by value, so nothing it
// needs after the wait depends on the card still being there.
QCoro::Task<> EODReconciliationCard::runSave(QPointer<EODReconciliationCard> self, DrawerAmountMap physical,
                                             DrawerAmountMap denominations, QString notes, bool blind) {
  DrawerNotifier& drawer = self->m_container.read(drawerProvider);
  const bool saved = co_await drawer.saveEOD(std::move(physical), std::move(denominations), std::move(notes), blind);
  // The card may have been destroyed during the save, so members are touched only after this
  // check. After a failed save the form stays open with the typed figures, ready for another try.
  if (!self) co_return;
  self->m_busy = false;
  if (saved) {
    AppToast::showSuccess(QStringLiteral("EOD drawer reconciliation saved successfully!"));
    self->m_editing = false;
    self->initFields();
  } else {
    const QString message = drawer.state().errorMessage.value_or(QString());
    AppToast::showError(message.isEmpty() ? QStringLiteral("Failed to save EOD reconciliation.")
                                          : ErrorText::withoutTypePrefixes(message));
  }
  self->render();
}

// Starts the approval of the saved record; a second click during a running save or approval is
// ignored.
void EODReconciliationCard::approveEOD() {
  if (m_busy) return;
  m_busy = true;
  render();
  runDetached(runApprove(QPointer<EODReconciliationCard>(this)), "[EODReconciliationCard] approve");
}

// The result only releases the buttons and shows a toast. The LOCKED tag depends on isApproved in
// m_data, which setData brings in.
QCoro::Task<> EODReconciliationCard::runApprove(QPointer<EODReconciliationCard> self) {
  DrawerNotifier& drawer = self->m_container.read(drawerProvider);
  const bool approved = co_await drawer.approveEOD();
  if (!self) co_return;
  self->m_busy = false;
  if (approved) {
    AppToast::showSuccess(QStringLiteral("EOD drawer reconciliation approved and locked!"));
  } else {
    const QString message = drawer.state().errorMessage.value_or(QString());
    AppToast::showError(message.isEmpty() ? QStringLiteral("Failed to approve EOD reconciliation.")
                                          : ErrorText::withoutTypePrefixes(message));
  }
  self->render();
}

// Copies the report as text to the clipboard. It needs a saved record, and the date is the one
// selected in the drawer state.
void EODReconciliationCard::shareReport() {
  if (!m_data || !m_data->eodRecord) return;
  const QDate date = m_container.read(drawerProvider).state().selectedDate.date();
  QApplication::clipboard()->setText(EodReport::build(*m_data, date, m_symbol));
  AppToast::showSuccess(QStringLiteral("EOD Report copied to clipboard!"));
}

void EODReconciliationCard::printReport() {
  if (!m_data || !m_data->eodRecord || m_printing) return;
  // Checked before m_printing is set, so that a device without printing gets the message and the
  // button stays usable.
  if (!m_container.read(pluginRegistryProvider).get<PrintingApi>()) {
    AppToast::showError(QStringLiteral("Printing is not available on this device."));
    return;
  }
  // One report at a time; the button comes back when the print dialog is finished.
  m_printing = true;
  render();
  runDetached(runPrint(QPointer<EODReconciliationCard>(this)), "[EODReconciliationCard] print");
}

// Relies on printReport having checked that m_data is set. The report is put together before the
// first wait, so a reload during the layout cannot mix figures of two days.
QCoro::Task<> EODReconciliationCard::runPrint(QPointer<EODReconciliationCard> self) {
  const QDate date = self->m_container.read(drawerProvider).state().selectedDate.date();
  const BusinessModel business = self->m_container.read(businessProvider).state().business.value_or(BusinessModel());
  const QString branch = self->m_container.read(branchContextProvider).state().activeLocationName.value_or(QString());
  const ListReport report = EodReport::listReport(*self->m_data, date, self->m_symbol, business.businessName, branch);
  // The pages are laid out on the render worker; the page stays responsive.
  OfflinePdfGenerator& generator = self->m_container.read(offlinePdfGeneratorProvider);
  QByteArray pdf;
  // A std::exception from the generator ends as an empty document and so takes the same path as an
  // empty result: the button is released and the user is told.
  try {
    pdf = co_await generator.generate(PdfKinds::listReport, business, report);
  } catch (const std::exception&) {
    pdf.clear();
  }
  if (!self) co_return;
  // The plugin is looked up again after the wait instead of being carried over from printReport,
  // and its absence is handled here too.
  auto* printing = self->m_container.read(pluginRegistryProvider).get<PrintingApi>();
  if (pdf.isEmpty() || !printing) {
    self->m_printing = false;
    self->render();
    AppToast::showError(pdf.isEmpty() ? QStringLiteral("The EOD report could not be prepared for printing.")
                                      : QStringLiteral("Printing is not available on this device."));
    co_return;
  }
  // The callback can outlive the card, hence the captured QPointer. It ignores the outcome it is
  // given: the button comes back whichever value arrives.
  printing->printPdf(pdf.toStdString(), EodReport::printJobName(date).toStdString(), [self](bool) {
    if (!self) return;
    self->m_printing = false;
    self->render();
  });
}
