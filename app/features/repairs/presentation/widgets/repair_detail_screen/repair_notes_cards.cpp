/*
 * Builds the notes cards and the payment and history tabs of a repair's detail screen. A notes
 * card is a stack of a text label and an editor; saving hands the edited text to a callback, while
 * the card's own copy stays as it was built. For the tabs, summaryOf turns a job into formatted
 * money rows, renderSummary lays them out and records them in m_rows, and renderLog fills a list
 * model that a delegate paints. setInputs compares the recorded rows with the new ones to decide
 * what to redraw. Both stacks pick pages by index, so the order of adding them matters.
 */
#include "features/repairs/presentation/widgets/repair_detail_screen/repair_notes_cards.h"

#include "features/repairs/presentation/widgets/repair_detail_screen/repair_detail_cards.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_tab_bar.h"
#include "core/widgets/card.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QVBoxLayout>

#include <cmath>

// ---- notes ----

bool RepairNotesCard::hasText(Kind kind, const std::optional<QString>& text) {
  if (!text) return false;
  // A text of three spaces gives false for remarks, so the placeholder shows, but true for
  // internal notes, which then show the blanks as they are.
  return kind == Kind::remarks ? !text->trimmed().isEmpty() : !text->isEmpty();
}

// The view label is filled once, here, and nothing later changes it or m_text. To show a new text,
// the owner has to build a new card.
RepairNotesCard::RepairNotesCard(Kind kind, std::optional<QString> text, bool dark,
                                 std::function<void(const QString&)> onSave, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_text(std::move(text)), m_onSave(std::move(onSave)) {
  const bool remarks = kind == Kind::remarks;
  setObjectName(remarks ? QStringLiteral("repairRemarksCard") : QStringLiteral("repairInternalNotesCard"));
  // Colors are read once while building. Without a parent the card itself is asked for them.
  const ColorTokens t = Tokens::of(parent ? parent : this);
  Card::Look look;
  look.objectName = remarks ? QStringLiteral("repairRemarksFrame") : QStringLiteral("repairInternalFrame");
  // Internal notes stand out by a half-transparent brand border and a brand heading; remarks keep
  // the default look.
  if (!remarks) {
    QColor border = t.brand;
    border.setAlphaF(0.5);
    look.border = border;
  }
  auto* card = new Card(dark, look, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(card);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(Spacing::lg, Spacing::md, Spacing::lg, Spacing::lg);
  col->setSpacing(Spacing::sm);

  auto* head = new QHBoxLayout;
  TextStyle heading = AppTextStyles::bodyLarge(dark).withWeight(700);
  if (!remarks) heading = heading.withColor(t.brand);
  head->addWidget(
      PanelParts::label(remarks ? QStringLiteral("Remarks / Special Notes") : QStringLiteral("Internal Repair Notes"),
                        heading, card),
      1);
  m_edit = PanelParts::iconButton(
      LineIcon::pencil,
      remarks ? QStringLiteral("Edit Remarks / Special Notes") : QStringLiteral("Edit Internal Notes"), t.brand, 32, 18,
      card);
  m_edit->setObjectName(QStringLiteral("repairNotesEdit"));
  head->addWidget(m_edit);
  col->addLayout(head);

  m_pages = new QStackedWidget(card);
  const bool has = hasText(kind, m_text);
  TextStyle body = has ? AppTextStyles::bodyMedium(dark).withWeight(500) : AppTextStyles::bodyMedium(dark, true);
  m_body = PanelParts::label(shownText(), body, m_pages, Qt::AlignLeft, true);
  m_body->setObjectName(QStringLiteral("repairNotesText"));
  m_body->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Italics mark the placeholder as not being real text. The font is taken from the finished
  // label, so its size and weight stay.
  if (!has) {
    QFont f = m_body->font();
    f.setItalic(true);
    m_body->setFont(f);
  }
  m_pages->addWidget(m_body);

  auto* editPage = new QWidget(m_pages);
  auto* editCol = new QVBoxLayout(editPage);
  editCol->setContentsMargins(0, 0, 0, 0);
  m_editor = new QPlainTextEdit(editPage);
  m_editor->setObjectName(QStringLiteral("repairNotesEditor"));
  m_editor->setPlaceholderText(remarks ? QStringLiteral("Add remarks or special instructions...")
                                       : QStringLiteral("Add private internal comments..."));
  m_editor->setAccessibleName(remarks ? QStringLiteral("Remarks / Special Notes")
                                      : QStringLiteral("Internal Repair Notes"));
  m_editor->setFrameShape(QFrame::NoFrame);
  // Tab leaves the editor instead of typing a tab character, so Cancel and Save can be reached
  // from the keyboard.
  m_editor->setTabChangesFocus(true);
  const QFontMetrics fm(m_editor->font());
  // Room for four lines plus 12 pixels: a line spacing of 17 gives 80. Longer texts scroll inside
  // the editor.
  m_editor->setFixedHeight(fm.lineSpacing() * 4 + 12);
  editCol->addWidget(m_editor);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  m_cancel = PanelParts::textButton(QStringLiteral("Cancel"), PanelParts::mutedText(dark), editPage);
  m_cancel->setObjectName(QStringLiteral("repairNotesCancel"));
  m_save = PanelParts::filledButton(QStringLiteral("Save"), t.brand, editPage);
  m_save->setObjectName(QStringLiteral("repairNotesSave"));
  buttons->addWidget(m_cancel);
  buttons->addWidget(m_save);
  editCol->addLayout(buttons);
  m_pages->addWidget(editPage);
  col->addWidget(m_pages);

  connect(m_edit, &QPushButton::clicked, this, [this] { startEditing(); });
  connect(m_cancel, &QPushButton::clicked, this, [this] { stopEditing(); });
  // The text is read first, then the card returns to view mode, and the callback runs last, so no
  // step here touches the card after the owner has reacted. An emptied editor passes an empty
  // string, and an unchanged text is passed on too.
  connect(m_save, &QPushButton::clicked, this, [this] {
    const QString text = m_editor->toPlainText().trimmed();
    stopEditing();
    if (m_onSave) m_onSave(text);
  });
}

QString RepairNotesCard::shownText() const {
  if (hasText(m_kind, m_text)) return *m_text;
  return m_kind == Kind::remarks ? QStringLiteral("No remarks or special notes added.")
                                 : QStringLiteral("No internal notes added yet.");
}

// Page 1 is the editor because the constructor adds the label first.
bool RepairNotesCard::isEditing() const { return m_pages->currentIndex() == 1; }

// The editor is loaded from m_text at every start, which is what drops a draft left over from a
// cancelled edit. A missing text gives an empty editor with its hint. The page is switched before
// setFocus so that the editor is on the visible page when it takes the focus.
void RepairNotesCard::startEditing() {
  m_editor->setPlainText(m_text.value_or(QString()));
  m_pages->setCurrentIndex(1);
  m_edit->hide();
  m_editor->setFocus();
}

void RepairNotesCard::stopEditing() {
  m_pages->setCurrentIndex(0);
  m_edit->show();
}

// ---- money and audit tabs ----

namespace {

// Pixel height of one log row. The delegate reports it and renderLog multiplies it to size the
// list, so both must use this same value.
constexpr int kRepairLogRow = 78;
// The roles start above Qt::UserRole to keep clear of the ones Qt uses itself.
enum RepairLogRole { repairLogAction = Qt::UserRole + 1, repairLogWhen, repairLogBy, repairLogDetails };

// Paints one log entry by hand: action and time on the first line, then the user, then the
// details. The 8 pixel insets leave 62 of the 78 pixels, so with a font height of 16 each line
// takes 18 and three lines need 54.
class RepairLogDelegate : public QStyledItemDelegate {
 public:
  RepairLogDelegate(bool dark, QObject* parent) : QStyledItemDelegate(parent), m_dark(dark) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), kRepairLogRow};
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const ColorTokens t = Tokens::of(option.widget);
    p->save();
    const QRect r = option.rect.adjusted(4, 8, -4, -8);
    QFont bold = option.font;
    bold.setBold(true);
    p->setFont(bold);
    p->setPen(t.brand);
    const QString when = index.data(repairLogWhen).toString();
    QFont small = option.font;
    small.setPointSizeF(option.font.pointSizeF() * 0.85);
    // The time is measured in the small font it is drawn with, plus 8 pixels of gap, and the
    // action gets what remains. In a width of 300, a time of 92 pixels reserves 100 and leaves 200
    // for the action, which is cut with an ellipsis beyond that.
    const int whenWidth = QFontMetrics(small).horizontalAdvance(when) + 8;
    const int line = QFontMetrics(option.font).height() + 2;
    p->drawText(
        QRect(r.left(), r.top(), r.width() - whenWidth, line), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(bold).elidedText(index.data(repairLogAction).toString(), Qt::ElideRight, r.width() - whenWidth));
    p->setFont(small);
    p->setPen(t.mutedText);
    p->drawText(QRect(r.right() - whenWidth, r.top(), whenWidth, line), Qt::AlignRight | Qt::AlignVCenter, when);
    p->setFont(option.font);
    // y is the top of the next free line. It moves down just for a line that was drawn, so without
    // a user name the details take the second line.
    int y = r.top() + line;
    const QString by = index.data(repairLogBy).toString();
    if (!by.isEmpty()) {
      p->setPen(t.mutedText);
      p->drawText(QRect(r.left(), y, r.width(), line), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("By: ") + by);
      y += line;
    }
    const QString details = index.data(repairLogDetails).toString();
    if (!details.isEmpty()) {
      p->setPen(t.text);
      p->drawText(QRect(r.left(), y, r.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                  QFontMetrics(option.font).elidedText(details, Qt::ElideRight, r.width()));
    }
    p->setPen(t.border);
    // Drawn along the full row rectangle rather than the inset one, so the divider runs from edge
    // to edge.
    p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    p->restore();
  }

 private:
  bool m_dark;
};

}  // namespace

// Derives the rows in display order, dividing each amount by the rate before formatting: 1500 at a
// rate of 300 is shown as 5. The subtotal, grand total and balance rows are always present; the
// others depend on the job's values.
QList<RepairPaymentHistoryTabs::SummaryRow> RepairPaymentHistoryTabs::summaryOf(const RepairModel& job,
                                                                                const QString& code, double rate) {
  // A zero or negative rate counts as 1, which avoids a division by zero and leaves the amounts
  // unconverted.
  const double r = rate > 0 ? rate : 1;
  const auto money = [&](double v) { return CurrencyUtils::format(v / r, code); };
  QList<SummaryRow> rows;
  rows.append({QStringLiteral("Gross Subtotal"), money(job.subtotal)});
  // Either a tax amount or a tax rate is enough for the row. The label shows the rate as a whole
  // number, with halves rounded away from zero, so 7.5 reads as 8%.
  if (job.tax > 0 || job.taxRate > 0) {
    rows.append(
        {QStringLiteral("Tax (") + QString::number(std::lround(job.taxRate)) + QStringLiteral("%)"), money(job.tax)});
  }
  if (job.discount > 0) rows.append({QStringLiteral("Discount"), QStringLiteral("-") + money(job.discount), true});
  rows.append({QStringLiteral("Grand Total"), money(job.grandTotal), false, true, true});
  // Makes the charges after the grand total share one divider. With both an inspection charge and
  // an advance, the divider stands before the inspection charge; with an advance alone, it stands
  // before the advance.
  bool separated = false;
  if (job.inspectionCharge > 0) {
    rows.append({QStringLiteral("Inspection Charge"), money(job.inspectionCharge), false, true});
    separated = true;
  }
  if (job.advancePayment > 0) {
    rows.append({QStringLiteral("Advance Payment"), QStringLiteral("-") + money(job.advancePayment), true, !separated});
    separated = true;
  }
  rows.append({QStringLiteral("Balance Due"), money(job.balanceAmount), false, true, true});
  return rows;
}

// The pages are added in the order of the tab titles, since the tab index is used directly as the
// page index. Both render calls come last because they fill widgets created above.
RepairPaymentHistoryTabs::RepairPaymentHistoryTabs(const RepairPaymentHistoryInputs& inputs, bool dark, QWidget* parent)
    : QWidget(parent), m_in(inputs), m_dark(dark) {
  setObjectName(QStringLiteral("repairPaymentHistoryTabs"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new Card(dark, QStringLiteral("repairPaymentHistoryCard"), this);
  outer->addWidget(card);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(Spacing::lg, Spacing::sm, Spacing::lg, Spacing::lg);
  m_tabs = AppTabBar::create({QStringLiteral("Payment Summary"), QStringLiteral("Status History")},
                             QStringLiteral("Payment and history"), dark, card);
  col->addWidget(m_tabs);
  m_pages = new QStackedWidget(card);
  m_summary = new QWidget(m_pages);
  m_summaryColumn = new QVBoxLayout(m_summary);
  m_summaryColumn->setContentsMargins(0, Spacing::md, 0, 0);
  m_summaryColumn->setSpacing(Spacing::sm);
  m_pages->addWidget(m_summary);

  auto* logPage = new QWidget(m_pages);
  auto* logCol = new QVBoxLayout(logPage);
  logCol->setContentsMargins(0, Spacing::md, 0, 0);
  auto* head = new QHBoxLayout;
  head->addWidget(
      PanelParts::label(QStringLiteral("Audit Logs"), AppTextStyles::bodyLarge(dark).withWeight(700), logPage), 1);
  const ColorTokens t = Tokens::of(parent ? parent : this);
  m_spinner = new ProgressRing(QStringLiteral("Loading history"), 18, t.brand, logPage);
  head->addWidget(m_spinner);
  m_refresh = PanelParts::iconButton(LineIcon::refresh, QStringLiteral("Refresh History"), t.brand, 30, 18, logPage);
  m_refresh->setObjectName(QStringLiteral("repairHistoryRefresh"));
  head->addWidget(m_refresh);
  logCol->addLayout(head);
  m_emptyLog = PanelParts::label(QStringLiteral("No history logged yet."), AppTextStyles::bodyMedium(dark, true),
                                 logPage, Qt::AlignCenter);
  m_emptyLog->setObjectName(QStringLiteral("repairHistoryEmpty"));
  logCol->addWidget(m_emptyLog);
  m_log = new QListView(logPage);
  m_log->setObjectName(QStringLiteral("repairHistoryList"));
  m_log->setAccessibleName(QStringLiteral("Audit Logs"));
  m_log->setFrameShape(QFrame::NoFrame);
  // Lets the view measure one row and reuse the result, which holds as long as the delegate gives
  // every row the same height.
  m_log->setUniformItemSizes(true);
  m_log->setSelectionMode(QAbstractItemView::NoSelection);
  m_log->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  m_log->setItemDelegate(new RepairLogDelegate(dark, m_log));
  m_logModel = new QStandardItemModel(m_log);
  m_log->setModel(m_logModel);
  m_log->viewport()->setAutoFillBackground(false);
  logCol->addWidget(m_log);
  m_pages->addWidget(logPage);
  col->addWidget(m_pages);

  connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
  // The callback is looked up at the click, so a reload uses the one from the latest setInputs
  // call.
  connect(m_refresh, &QPushButton::clicked, this, [this] {
    if (m_in.onReload) m_in.onReload();
  });
  renderSummary();
  renderLog();
}

// m_rows holds the strings last drawn, so a change too small to alter the formatted values leaves
// the summary alone. m_in must be replaced before either render call, as both read from it. The
// log is refilled each time.
void RepairPaymentHistoryTabs::setInputs(const RepairPaymentHistoryInputs& inputs) {
  // The money rows are built again only when what they show changed.
  const bool sameMoney = m_rows == rowsOf(inputs);
  m_in = inputs;
  if (!sameMoney) renderSummary();
  renderLog();
}

// The rate applies just when the inputs are marked as converted; otherwise it is 1. renderSummary
// makes the same choice, and the two must agree or the comparison in setInputs would no longer
// match what is drawn.
QList<std::pair<QString, QString>> RepairPaymentHistoryTabs::rowsOf(const RepairPaymentHistoryInputs& in) {
  QList<std::pair<QString, QString>> rows;
  for (const SummaryRow& r : summaryOf(in.job, in.currencyCode, in.converted ? in.rate : 1))
    rows.append({r.label, r.value});
  return rows;
}

int RepairPaymentHistoryTabs::currentTab() const { return m_tabs->currentIndex(); }

void RepairPaymentHistoryTabs::renderSummary() {
  // A fresh block each time, placed whole, so every row shows at once also
  // while the panel is on screen.
  auto* block = new QWidget(m_summary);
  block->setObjectName(QStringLiteral("repairPaymentSummary"));
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(Spacing::md);
  m_rows.clear();
  const ColorTokens t = Tokens::of(this);
  for (const SummaryRow& row : summaryOf(m_in.job, m_in.currencyCode, m_in.converted ? m_in.rate : 1)) {
    if (row.separatorBefore) column->addWidget(PanelParts::divider(m_dark, block));
    // The balance row is recognised by its label, so a change of that text in summaryOf has to be
    // made here as well.
    const bool balance = row.label == QLatin1String("Balance Due");
    TextStyle labelStyle =
        row.total ? AppTextStyles::bodyLarge(m_dark).withWeight(700) : AppTextStyles::bodyMedium(m_dark, true);
    TextStyle valueStyle = row.total ? AppTextStyles::bodyLarge(m_dark).withWeight(800)
                                     : AppTextStyles::bodyMedium(m_dark).withWeight(600);
    if (balance) valueStyle = AppTextStyles::h3(m_dark).withColor(t.brand);
    // Set after the other styles, so the danger color wins over any color chosen before.
    if (row.deduction) valueStyle = valueStyle.withColor(t.danger);
    auto* line = new QHBoxLayout;
    line->addWidget(PanelParts::label(row.label, labelStyle, block), 1);
    QLabel* value = PanelParts::label(row.value, valueStyle, block, Qt::AlignRight);
    value->setAccessibleName(row.label + QStringLiteral(": ") + row.value);
    line->addWidget(value);
    column->addLayout(line);
    m_rows.append({row.label, row.value});
  }
  // The old block leaves the column before the new one enters, so two summaries never share it.
  LayoutClear::clear(m_summaryColumn, LayoutClear::Delete::later);
  m_summaryColumn->addWidget(block);
  // Qt keeps a new child of a visible parent hidden until it is shown, and a layout does that
  // through a queued call. Showing it here avoids the wait.
  block->setVisible(true);
}

void RepairPaymentHistoryTabs::renderLog() {
  m_logModel->clear();
  for (const RepairHistoryModel& h : m_in.history) {
    auto* item = new QStandardItem;
    item->setData(h.action, repairLogAction);
    const QString when = RepairDetailCards::timeText(h.createdAt, QStringLiteral("MMM dd, yyyy hh:mm AP"), QString());
    item->setData(when, repairLogWhen);
    item->setData(h.userName, repairLogBy);
    item->setData(h.details, repairLogDetails);
    // The delegate draws the texts itself, so a screen reader gets them joined in one string, such
    // as "Created, Jan 05, 2025 09:00 AM, by Ann". Details follow after a comma when there are
    // any.
    item->setData(h.action + QStringLiteral(", ") + when + QStringLiteral(", by ") + h.userName +
                      (h.details.isEmpty() ? QString() : QStringLiteral(", ") + h.details),
                  Qt::AccessibleTextRole);
    // The model takes ownership of the item and deletes it at the next clear.
    m_logModel->appendRow(item);
  }
  const bool empty = m_in.history.isEmpty();
  m_emptyLog->setVisible(empty);
  m_log->setVisible(!empty);
  // The list is as high as its rows up to kLogMaxHeight: three rows give 3 * 78 + 2 = 236, while
  // four would give 314 and are held at 280, with the rest reached by scrolling.
  m_log->setFixedHeight(std::min<int>(kLogMaxHeight, int(m_in.history.size()) * kRepairLogRow + 2));
  // The spinner and the refresh button replace each other, so a reload can't be clicked again
  // while one is marked as running.
  m_spinner->setVisible(m_in.historyLoading);
  m_refresh->setVisible(!m_in.historyLoading);
}
