/*
 * Lets the user count notes row by row and keeps the amounts in step. The text fields are the only
 * store of the counts: countOf reads them, getValuesMap collects them, and the total is computed
 * from that map. Typing and stepping both end in onCountChanged, which first redraws and then
 * reports to the owner. The constructor creates the rows, fills in the starting counts and calls
 * render directly, so the owner hears nothing at that point.
 */
#include "features/cash_drawer/presentation/widgets/denomination_entry_widget.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/panel_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Both uses of %1 take the given colour, for the sign and its outline; %2 is the focus ring, which
// stays the brand colour so that keyboard focus looks the same on both steppers.
QString stepStyle(const QColor& color) {
  return QStringLiteral(
             "QPushButton { color: %1; background: transparent; border: 1px solid %1; border-radius: 14px;"
             " font-weight: 700; font-size: 16px; padding: 0; }"
             "QPushButton:focus { border: 2px solid %2; }")
      .arg(color.name(), Tokens::light().brand.name());
}

QPushButton* stepButton(const QString& text, const QString& name, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setFixedSize(28, 28);
  // The button shows only a sign, so the name tells screen readers and the tooltip which note it
  // changes.
  b->setAccessibleName(name);
  b->setToolTip(name);
  b->setCursor(Qt::PointingHandCursor);
  // Inside a dialog, an auto-default button could be pressed by Enter; this keeps Enter from
  // changing a count.
  b->setAutoDefault(false);
  return b;
}

// A count of 0 or less becomes empty text, so the field shows its "0" placeholder. Whole counts go
// through an integer because QString::number on a double keeps six significant digits: 1234567
// would come out as 1.23457e+06.
QString countText(double count) {
  if (count <= 0) return {};
  if (count == std::floor(count)) return QString::number(static_cast<qint64>(count));
  return QString::number(count);
}

}  // namespace

DenominationEntryWidget::DenominationEntryWidget(const DenominationCounts& initialValues, OnChanged onChanged,
                                                 QString currencySymbol, QList<int> denominations, bool isDark,
                                                 QWidget* parent)
    : QWidget(parent),
      m_onChanged(std::move(onChanged)),
      m_symbol(std::move(currencySymbol)),
      m_denominations(std::move(denominations)),
      m_dark(isDark) {
  setObjectName(QStringLiteral("denominationEntry"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);

  auto* header = new QFrame(this);
  header->setObjectName(QStringLiteral("denominationHeader"));
  QColor fill = Tokens::light().success;
  fill.setAlphaF(isDark ? 0.16 : 0.08);
  header->setStyleSheet(QStringLiteral("QFrame#denominationHeader { background: %1; border-radius: 10px; }")
                            .arg(fill.name(QColor::HexArgb)));
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(12, 10, 12, 10);
  QColor clear = Tokens::light().success;
  clear.setAlphaF(0.0);
  headerRow->addWidget(new IconBadge(LineIcon::dollarCircle, Tokens::light().success, clear, 22, 18, true, header));
  headerRow->addWidget(PanelParts::label(QStringLiteral("Total Counted"), AppTextStyles::bodyMedium(isDark), header));
  headerRow->addStretch(1);
  m_total = PanelParts::label({}, AppTextStyles::bodyLarge(isDark).withColor(Tokens::light().success).withWeight(700),
                              header, Qt::AlignRight);
  m_total->setObjectName(QStringLiteral("denominationTotal"));
  headerRow->addWidget(m_total);
  column->addWidget(header);

  // One validator serves all rows and belongs to this widget, since a line edit does not take
  // ownership of it. It also accepts an empty field, which counts as 0.
  auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), this);
  for (const int note : m_denominations) {
    Row row;
    const QString key = QString::number(note);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("denominationRow_") + key);
    row.frame = frame;
    auto* line = new QHBoxLayout(frame);
    line->setContentsMargins(10, 4, 10, 4);
    line->setSpacing(8);
    auto* chip = PanelParts::label(key, AppTextStyles::bodySmall(isDark).withWeight(700), frame, Qt::AlignCenter);
    chip->setMinimumWidth(56);
    line->addWidget(chip);
    line->addWidget(PanelParts::label(QStringLiteral("×"), AppTextStyles::bodySmall(isDark, true), frame));
    row.minus = stepButton(QStringLiteral("−"), QStringLiteral("Fewer %1 notes").arg(key), frame);
    line->addWidget(row.minus);
    row.count = new QLineEdit(frame);
    row.count->setObjectName(QStringLiteral("denominationCount_") + key);
    row.count->setAccessibleName(QStringLiteral("Count of %1 notes").arg(key));
    row.count->setAlignment(Qt::AlignCenter);
    row.count->setPlaceholderText(QStringLiteral("0"));
    row.count->setValidator(digits);
    row.count->setInputMethodHints(Qt::ImhDigitsOnly);
    row.count->setFixedWidth(96);
    double start = 0;
    // A note without a starting value stays at 0; if a key occurs twice, the later one wins.
    for (const auto& [k, v] : initialValues) {
      if (k == key) start = v;
    }
    row.count->setText(countText(start));
    line->addWidget(row.count);
    row.plus = stepButton(QStringLiteral("+"), QStringLiteral("More %1 notes").arg(key), frame);
    row.plus->setStyleSheet(stepStyle(Tokens::light().brand));
    line->addWidget(row.plus);
    line->addStretch(1);
    row.amount = PanelParts::label({}, AppTextStyles::bodySmall(isDark), frame, Qt::AlignRight);
    row.amount->setObjectName(QStringLiteral("denominationAmount_") + key);
    line->addWidget(row.amount);
    column->addWidget(frame);
    // textEdited fires only for the user's own edits, not for setText. That is why filling in the
    // starting counts reports nothing and why stepCount must call onCountChanged itself.
    connect(row.count, &QLineEdit::textEdited, this, [this] { onCountChanged(); });
    connect(row.minus, &QPushButton::clicked, this, [this, note] { stepCount(note, -1); });
    connect(row.plus, &QPushButton::clicked, this, [this, note] { stepCount(note, +1); });
    m_rows.insert(note, row);
  }
  // Needs all rows in place, because it looks up each note in m_rows.
  render();
}

const QList<int>& DenominationEntryWidget::standardNotes() {
  static const QList<int> notes{5000, 1000, 500, 100, 50, 20, 10};
  return notes;
}

qint64 DenominationEntryWidget::totalCentsOf(const DenominationCounts& counts) {
  qint64 cents = 0;
  for (const auto& [key, count] : counts) {
    bool ok = false;
    const qint64 note = key.toLongLong(&ok);
    if (!ok) continue;
    // Turning the count into cents first makes the product cents as well: 3 notes of 500 give 500
    // * 300 = 150000 cents, which is 1500.
    cents += note * CurrencyUtils::toCents(count);
  }
  return cents;
}

qint64 DenominationEntryWidget::countOf(int denomination) const {
  const QLineEdit* field = countField(denomination);
  if (!field) return 0;
  bool ok = false;
  const qint64 count = field->text().trimmed().toLongLong(&ok);
  // An unknown note, an empty field or text that is not a whole number all read as 0.
  return ok && count > 0 ? count : 0;
}

DenominationCounts DenominationEntryWidget::getValuesMap() const {
  DenominationCounts out;
  for (const int note : m_denominations) {
    const qint64 count = countOf(note);
    if (count > 0) out.append({QString::number(note), static_cast<double>(count)});
  }
  return out;
}

qint64 DenominationEntryWidget::computeTotalCents() const { return totalCentsOf(getValuesMap()); }

void DenominationEntryWidget::stepCount(int denomination, int delta) {
  QLineEdit* field = countField(denomination);
  if (!field) return;
  // Pressing minus at 0 gives -1, which is clamped back to 0, so a count never turns negative.
  const qint64 next = std::clamp<qint64>(countOf(denomination) + delta, 0, kMaxStep);
  field->setText(next == 0 ? QString() : QString::number(next));
  onCountChanged();
}

void DenominationEntryWidget::onCountChanged() {
  render();
  // Reported after the redraw, so the labels already match the counts when the owner's callback
  // runs.
  if (m_onChanged) m_onChanged(getValuesMap());
}

QList<QWidget*> DenominationEntryWidget::focusOrder() const {
  QList<QWidget*> order;
  for (const int note : m_denominations) {
    const Row& row = m_rows[note];
    // The field comes before its steppers, although minus stands to its left on screen, so that
    // Tab reaches typing first.
    order << row.count << row.minus << row.plus;
  }
  return order;
}

void DenominationEntryWidget::render() {
  m_total->setText(CurrencyUtils::formatCurrency(CurrencyUtils::fromCents(computeTotalCents()), m_symbol));
  for (const int note : m_denominations) {
    const Row& row = m_rows[note];
    const qint64 count = countOf(note);
    const bool counted = count > 0;
    QColor edge = counted ? Tokens::light().brand : PanelParts::neutralBorder(m_dark);
    if (counted) edge.setAlphaF(0.5);
    // The selector names this one frame. QLabel derives from QFrame, so a bare QFrame rule would
    // draw the border around the row's labels too. HexArgb keeps the half-transparent edge.
    row.frame->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 10px; }")
                                 .arg(row.frame->objectName(), edge.name(QColor::HexArgb)));
    // The count is a qint64, so the product is worked in 64 bits: even 999999999 notes of 5000
    // fit.
    row.amount->setText(CurrencyUtils::formatCurrency(CurrencyUtils::fromCents(count * note * 100), m_symbol));
    QColor amountColor = PanelParts::strongText(m_dark);
    if (!counted) amountColor.setAlphaF(0.45);
    row.amount->setStyleSheet(QStringLiteral("color: %1;").arg(amountColor.name(QColor::HexArgb)));
    // Grey at 0 is only a hint; the button stays enabled, and the clamp in stepCount does the
    // limiting.
    row.minus->setStyleSheet(stepStyle(counted ? ThemeColors::Palette::kOrange500 : ThemeColors::Palette::kSlate400));
  }
}
