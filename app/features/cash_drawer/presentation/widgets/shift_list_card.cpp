/*
 * Draws a card listing drawer shifts and opens a bottom sheet with the figures of the one that is
 * activated. The card moves the shifts into its list model; the delegate paints each row from that
 * model, using the card's static text helpers, which the model also uses for its spoken row text.
 * Activating a row goes through showShiftDetailSheet, which starts a detached coroutine holding
 * its own copies of the shift and the callback. The sheet is filled once, in its constructor, so
 * it shows the shift as it was when opened and does not follow later changes.
 */
#include "features/cash_drawer/presentation/widgets/shift_list_card.h"

#include "features/cash_drawer/presentation/widgets/drawer_card_frame.h"

#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Tests run in the same order as in ShiftListCard::outcomeText, so the colour fits the text: open
// is muted, balanced is green, over is blue, short is the error colour. Change both together.
QColor outcomeColor(const DrawerShiftModel& shift, bool isDark) {
  if (shift.isOpen()) return PanelParts::mutedText(isDark);
  if (shift.isBalanced()) return Tokens::light().success;
  return shift.cashVariance() > 0 ? ThemeColors::Palette::kBlue500 : TextColors::error(isDark);
}

// Paints rows by hand instead of placing widgets in them. It reads typed shifts straight from its
// model, so an index passed to it must belong to that same model; a proxy model in between would
// make the row numbers point at other shifts.
class ShiftDelegate : public QStyledItemDelegate {
 public:
  ShiftDelegate(const ShiftListModel* model, bool isDark, QObject* parent)
      : QStyledItemDelegate(parent), m_model(model), m_dark(isDark) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    // The view is constructed with this same constant as its row height, so the two must stay
    // equal or rows and their painted content would no longer line up.
    return {option.rect.width(), ShiftListCard::kRowHeight};
  }

  // The row is laid out from the outside in: badge at the left, chevron at the right, then the
  // sales and outcome column at its measured width. The cashier's name, the state tag and the
  // hours share what is left between them.
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const DrawerShiftModel& shift = m_model->at(index.row());
    const ShownStatus state = StatusLooks::of(shift.status);
    const QColor color = StatusLooks::color(state.role, m_dark);
    const QRect r = option.rect;
    const QColor text = PanelParts::strongText(m_dark);
    const QColor muted = PanelParts::mutedText(m_dark);
    // The view uses one painter for many rows. Without this save and the restore at the end, the
    // pen, brush, font and antialiasing set here would carry over into whatever is painted next.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    drawerui::paintRowHover(*p, option);
    // Badge "#n".
    const QRectF badge(r.left() + 2, r.top() + (r.height() - 38) / 2.0, 38, 38);
    QColor tint = color;
    // Only the copy is made translucent; the solid colour is still needed for the badge number and
    // perhaps the state tag.
    tint.setAlphaF(0.16);
    p->setPen(Qt::NoPen);
    p->setBrush(tint);
    p->drawEllipse(badge);
    QFont badgeFont = AppTextStyles::bodySmall(m_dark).withWeight(800).font();
    p->setFont(badgeFont);
    // Text and tint come from one colour, so the text is shifted away from the background, lighter
    // in dark mode and darker in light mode, to stay readable.
    p->setPen(m_dark ? color.lighter(130) : color.darker(120));
    p->drawText(badge, Qt::AlignCenter, QStringLiteral("#") + QString::number(shift.shiftNumber));

    // Chevron.
    const QRectF chevron(r.right() - 18, r.top() + (r.height() - 14) / 2.0, 14, 14);
    LineIcons::paint(*p, LineIcon::chevronRight, chevron, muted);

    // Right column: cash sales over the outcome.
    const QString sales = CurrencyUtils::formatCurrency(shift.cashSalesTotal, m_model->currencySymbol());
    const QString outcome = ShiftListCard::outcomeText(shift, m_model->currencySymbol());
    QFont salesFont = AppTextStyles::bodyMedium(m_dark).withWeight(700).font();
    // An open shift shows its float here, which is not a result, so it gets normal weight; a
    // finished shift's outcome is bold.
    QFont smallFont = AppTextStyles::bodySmall(m_dark).withWeight(shift.isOpen() ? 400 : 700).font();
    // Both lines of the column share the wider text's width plus 4 pixels of slack. With sales 80
    // pixels wide and the outcome 60, the column is 84.
    const int rightWidth =
        std::max(QFontMetrics(salesFont).horizontalAdvance(sales), QFontMetrics(smallFont).horizontalAdvance(outcome)) +
        4;
    // Worked for a row at x 0, 400 wide: QRect's right() is 399, so the chevron starts at 381 and
    // this edge is 373. An 84 pixel column then starts at 289.
    const int rightEdge = static_cast<int>(chevron.left()) - 8;
    p->setFont(salesFont);
    p->setPen(text);
    p->drawText(QRect(rightEdge - rightWidth, r.top() + 12, rightWidth, 22), Qt::AlignRight | Qt::AlignVCenter, sales);
    p->setFont(smallFont);
    p->setPen(outcomeColor(shift, m_dark));
    p->drawText(QRect(rightEdge - rightWidth, r.top() + 36, rightWidth, 18), Qt::AlignRight | Qt::AlignVCenter,
                outcome);

    // Name, state badge, hours.
    const int left = static_cast<int>(badge.right()) + 12;
    // Continuing that row, the middle area runs from 52 (badge end 40 plus 12) to 279 (289 less
    // the gap of 10), which is 227 pixels.
    const int right = rightEdge - rightWidth - 10;
    QFont nameFont = AppTextStyles::bodyMedium(m_dark).withWeight(700).font();
    QFontMetrics nm(nameFont);
    // The name may take at most two thirds of the middle area, so a long one still leaves room for
    // the tag: 151 of 227 pixels. The floor of 30 keeps the width positive when the row is so
    // narrow that right falls below left.
    const QString name = nm.elidedText(shift.cashierName, Qt::ElideRight, std::max(30, (right - left) * 2 / 3));
    p->setFont(nameFont);
    p->setPen(text);
    p->drawText(QRect(left, r.top() + 12, right - left, 22), Qt::AlignLeft | Qt::AlignVCenter, name);
    QFont tagFont = AppTextStyles::bodySmall(m_dark).withWeight(700).withSize(10).font();
    const QString stateLabel = ShiftListCard::stateText(shift);
    const int tagWidth = QFontMetrics(tagFont).horizontalAdvance(stateLabel) + 12;
    const int tagX = left + nm.horizontalAdvance(name) + 8;
    // The tag is left out when it would run into the right column. After a 151 pixel name it
    // starts at 211, so it fits up to 68 pixels wide, padding included. The state is still in the
    // model's accessible text when the tag is dropped.
    if (tagX + tagWidth <= right) {
      // A neutral status uses the muted text colour for its tag, while the badge keeps the colour
      // from StatusLooks.
      const QColor tagColor = state.role == StatusRole::neutral ? PanelParts::mutedText(m_dark) : color;
      QColor fill = tagColor;
      fill.setAlphaF(0.14);
      const QRectF tag(tagX, r.top() + 14, tagWidth, 18);
      p->setPen(Qt::NoPen);
      p->setBrush(fill);
      p->drawRoundedRect(tag, 6, 6);
      p->setFont(tagFont);
      p->setPen(m_dark ? tagColor.lighter(130) : tagColor.darker(130));
      p->drawText(tag, Qt::AlignCenter, stateLabel);
    }
    QFont lineFont = AppTextStyles::bodySmall(m_dark).font();
    p->setFont(lineFont);
    p->setPen(muted);
    // The second line carries no tag, so the hours may use the full middle width before they are
    // shortened.
    p->drawText(QRect(left, r.top() + 36, right - left, 18), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(lineFont).elidedText(ShiftListCard::hoursText(shift), Qt::ElideRight, right - left));
    // Dividers go between rows only; the last row has none.
    if (index.row() < m_model->rowCount() - 1) drawerui::paintRowDivider(*p, r, m_dark);
    p->restore();
  }

 private:
  // Not owned. The model has to outlive the delegate's last paint.
  const ShiftListModel* m_model;
  bool m_dark;
};

// Parameters are taken by value because the coroutine is detached and can still be running after
// the caller's references are gone. The context is a QPointer for the same reason.
QCoro::Task<> openSheet(QPointer<QWidget> context, DrawerShiftModel shift, QString symbol, bool isDark,
                        ShiftListCard::OpenXReport openXReport) {
  // Checked before the sheet is created, so a context that is already destroyed leaves no
  // parentless widget behind.
  if (!context) co_return;
  OverlayOptions options;
  options.title = QStringLiteral("Shift #") + QString::number(shift.shiftNumber) + QStringLiteral(" (X-Report)");
  options.heightFactor = 0.6;
  options.minHeightFactor = 0.4;
  options.maxDragHeightFactor = 0.85;
  auto* sheet = new ShiftDetailSheet(shift, symbol, isDark, std::move(openXReport));
  (void)co_await OverlayHost::showBottomSheet<bool>(context.data(), sheet, options);
}

}  // namespace

// Gives one sentence per row for display and for screen readers. The delegate paints the row
// without asking for it, so this is the only textual form of a row and should keep the facts that
// the painting shows.
QVariant ShiftListModel::data(const QModelIndex& index, int role) const {
  // An index past the end, such as one kept from before the list became shorter, yields an empty
  // value instead of reading outside the list.
  if (!index.isValid() || index.row() >= m_rows.size()) return {};
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
    const DrawerShiftModel& s = m_rows.at(index.row());
    return QStringLiteral("Shift #") + QString::number(s.shiftNumber) + QStringLiteral(", ") + s.cashierName +
           QStringLiteral(", ") + ShiftListCard::stateText(s) + QStringLiteral(", ") + ShiftListCard::hoursText(s) +
           QStringLiteral(", ") + CurrencyUtils::formatCurrency(s.cashSalesTotal, m_symbol) + QStringLiteral(", ") +
           ShiftListCard::outcomeText(s, m_symbol);
  }
  return {};
}

// The symbol is moved into m_symbol in the initialiser list, so the body must read the member and
// not the parameter.
ShiftListCard::ShiftListCard(QList<DrawerShiftModel> shifts, QString currencySymbol, bool isDark, QWidget* parent,
                             OpenXReport openXReport)
    : QWidget(parent), m_symbol(std::move(currencySymbol)), m_dark(isDark), m_openXReport(std::move(openXReport)) {
  setObjectName(QStringLiteral("shiftListCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // With no shifts the card shrinks to nothing and stops here: the frame, count tag, model and
  // view are not created. Code that touches them has to allow for an empty card.
  if (shifts.isEmpty()) {
    setFixedSize(0, 0);
    return;
  }
  auto* card = new drawerui::DrawerCardFrame("shiftListFrame", isDark, this);
  outer->addWidget(card);
  auto* header = new QHBoxLayout;
  QColor tint = Tokens::light().brand;
  tint.setAlphaF(0.12);
  header->addWidget(new IconBadge(LineIcon::person, Tokens::light().brand, tint, 36, 20, false, card), 0, Qt::AlignTop);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(PanelParts::label(QStringLiteral("Daily Cashier Shifts & Handovers"),
                                      AppTextStyles::bodyLarge(isDark).withWeight(700), card));
  titles->addWidget(PanelParts::label(QStringLiteral("Complete audit log of all cashier duty sessions today"),
                                      AppTextStyles::bodySmall(isDark, true), card, Qt::AlignLeft, true));
  header->addLayout(titles, 1);
  // The size is read before the list is moved into the model below; afterwards the parameter can
  // no longer be relied on.
  m_count = drawerui::tag(countText(static_cast<int>(shifts.size())), Tokens::light().brand, card);
  header->addWidget(m_count, 0, Qt::AlignTop);
  card->column()->addLayout(header);
  card->column()->addWidget(PanelParts::divider(isDark, card));
  m_model = new ShiftListModel(this);
  m_model->setShifts(std::move(shifts), m_symbol);
  m_view = new FitListView(kRowHeight, QStringLiteral("Cashier shifts"), card);
  m_view->setModel(m_model);
  // setItemDelegate does not take ownership, so the view is passed as parent to have the delegate
  // deleted with it.
  m_view->setItemDelegate(new ShiftDelegate(m_model, isDark, m_view));
  // The sheet context is looked up at activation time, so it may be set after construction;
  // without one, or once it is destroyed, the card itself is used. The callback is copied for each
  // sheet and so stays usable for the next activation.
  m_view->setOnActivated([this](int row) {
    QWidget* context = m_sheetContext ? m_sheetContext.data() : this;
    showShiftDetailSheet(context, m_model->at(row), m_symbol, m_dark, m_openXReport);
  });
  card->column()->addWidget(m_view);
}

// Only exactly 1 is singular, so 0 reads "0 Shifts".
QString ShiftListCard::countText(int count) {
  return QString::number(count) + (count == 1 ? QStringLiteral(" Shift") : QStringLiteral(" Shifts"));
}

// Converts to Sri Lanka time before formatting, whatever zone the value is stored in: 08:35 UTC is
// 14:05 there and reads as 2:05 in the afternoon. A missing time gives an empty string, so callers
// put in their own placeholder.
QString ShiftListCard::timeText(const std::optional<QDateTime>& time) {
  if (!time) return {};
  return AppDateUtils::formatWith(TimeSyncService::toSriLanka(*time), QStringLiteral("h:mm a"));
}

// Whether the shift reads as in progress depends on closedAt alone, not on the status. A missing
// opening time becomes "--", giving for example "-- (In progress)".
QString ShiftListCard::hoursText(const DrawerShiftModel& shift) {
  const QString opened = shift.openedAt ? timeText(shift.openedAt) : QStringLiteral("--");
  if (shift.closedAt) return opened + QStringLiteral(" → ") + timeText(shift.closedAt);
  return opened + QStringLiteral(" (In progress)");
}

// The open test comes first, so a running shift shows its opening float and not a variance.
// Otherwise a surplus of 12.50 gets a plus in front of the formatted amount, while a shortage is
// left exactly as the formatter writes it.
QString ShiftListCard::outcomeText(const DrawerShiftModel& shift, const QString& currencySymbol) {
  if (shift.isOpen())
    return QStringLiteral("Float: ") + CurrencyUtils::formatCurrency(shift.openingBalance, currencySymbol);
  if (shift.isBalanced()) return QStringLiteral("Balanced");
  const double variance = shift.cashVariance();
  const QString amount = CurrencyUtils::formatCurrency(variance, currencySymbol);
  return variance > 0 ? QStringLiteral("+") + amount : amount;
}

// The label comes from the same StatusLooks lookup as the row's colour, so the painted tag and the
// accessible text agree.
QString ShiftListCard::stateText(const DrawerShiftModel& shift) {
  return StatusLooks::of(shift.status).label.toUpper();
}

// Returns without waiting for the sheet to close, and reports nothing back about how it was
// closed.
void ShiftListCard::showShiftDetailSheet(QWidget* context, const DrawerShiftModel& shift, const QString& currencySymbol,
                                         bool isDark, OpenXReport openXReport) {
  runDetached(openSheet(QPointer<QWidget>(context), shift, currencySymbol, isDark, std::move(openXReport)),
              "[ShiftListCard] sheet");
}

// ---------------------------------------------------------------------------

QWidget* ShiftDetailSheet::rowItem(const QString& label, const QString& value, bool isDark, bool bold,
                                   const QColor& color) {
  // Created without a parent; adding it to the sheet's column hands it to the scrolled body.
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("shiftSheetRow"));
  // These properties and the object name above are what valueOf searches by, so renaming either
  // breaks that lookup.
  row->setProperty("rowLabel", label);
  row->setProperty("rowValue", value);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 4, 0, 4);
  TextStyle labelStyle = AppTextStyles::bodyMedium(isDark, true).withWeight(bold ? 800 : 400);
  TextStyle valueStyle = AppTextStyles::bodyMedium(isDark).withWeight(bold ? 800 : 600);
  // An invalid colour means the caller chose none, and the text style keeps its own.
  if (color.isValid()) valueStyle = valueStyle.withColor(color);
  line->addWidget(PanelParts::label(label, labelStyle, row), 1);
  line->addWidget(PanelParts::label(value, valueStyle, row, Qt::AlignRight | Qt::AlignVCenter));
  row->setAccessibleName(label + QStringLiteral(": ") + value);
  return row;
}

// Builds a fixed header over a scrolling column. Which rows appear depends on the shift: the
// opening discrepancy, closing figures, notes, forced-close reason and X-report button are each
// added only when they apply.
ShiftDetailSheet::ShiftDetailSheet(const DrawerShiftModel& shift, const QString& symbol, bool isDark,
                                   ShiftListCard::OpenXReport openXReport) {
  setObjectName(QStringLiteral("shiftDetailSheet"));
  // A QWidget subclass does not paint a style sheet background by itself; without this attribute
  // the surface and its rounded corners would not be drawn. The rule names the sheet's id so that
  // child widgets do not inherit it.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#shiftDetailSheet { background: %1; border-top-left-radius: 20px; "
                               "border-top-right-radius: 20px; }")
                    .arg(PanelParts::surface(isDark).name()));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 8, 0, 0);
  outer->addWidget(new DragHandle(isDark, this), 0, Qt::AlignHCenter);
  auto* header = new QHBoxLayout;
  header->setContentsMargins(22, 8, 14, 4);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(
      PanelParts::label(QStringLiteral("Shift #") + QString::number(shift.shiftNumber) + QStringLiteral(" (X-Report)"),
                        AppTextStyles::h3(isDark), this));
  titles->addWidget(PanelParts::label(QStringLiteral("Cashier: ") + shift.cashierName,
                                      AppTextStyles::bodyMedium(isDark, true), this));
  header->addLayout(titles, 1);
  m_close =
      PanelParts::iconButton(LineIcon::close, QStringLiteral("Close"), PanelParts::strongText(isDark), 36, 18, this);
  // The false only completes the sheet; openSheet discards the result.
  connect(m_close, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, false); });
  header->addWidget(m_close, 0, Qt::AlignTop);
  outer->addLayout(header);

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(22, 4, 22, 22);
  column->setSpacing(2);
  // Holds the symbol by reference, which is fine only because it is called within this
  // constructor. Do not capture it in a signal handler.
  const auto money = [&symbol](double amount) { return CurrencyUtils::formatCurrency(amount, symbol); };
  const auto add = [column](QWidget* w) { column->addWidget(w); };
  const auto divider = [column, body, isDark] { column->addWidget(PanelParts::divider(isDark, body)); };
  const QColor blue = ThemeColors::Palette::kBlue500;
  const QColor red = TextColors::error(isDark);

  // Shows the raw wire value, not the capitalised label that the list's tag uses.
  add(rowItem(QStringLiteral("Shift Status"), shift.status.wire(), isDark));
  add(rowItem(QStringLiteral("Time Opened"),
              shift.openedAt ? ShiftListCard::timeText(shift.openedAt) : QStringLiteral("--"), isDark));
  add(rowItem(QStringLiteral("Time Closed"),
              shift.closedAt ? ShiftListCard::timeText(shift.closedAt) : QStringLiteral("Still open"), isDark));
  divider();
  add(rowItem(QStringLiteral("Opening Float (Counted)"), money(shift.openingBalance), isDark));
  add(rowItem(QStringLiteral("Suggested Handover Float"), money(shift.suggestedOpeningBalance), isDark));
  // Compared in whole cents, so a float a cent off is not flagged.
  if (std::llabs(CurrencyUtils::toCents(shift.openingVariance)) > 1) {
    add(rowItem(QStringLiteral("Opening Discrepancy"), money(shift.openingVariance), isDark, false,
                shift.openingVariance > 0 ? blue : red));
  }
  divider();
  add(rowItem(QStringLiteral("Cash Sales / Collections"), money(shift.cashSalesTotal), isDark));
  add(rowItem(QStringLiteral("Card Sales"), money(shift.cardSalesTotal), isDark));
  add(rowItem(QStringLiteral("Bank Transfers"), money(shift.bankTransferTotal), isDark));
  add(rowItem(QStringLiteral("Float Top-ups"), money(shift.floatTopupTotal), isDark));
  add(rowItem(QStringLiteral("Safe Drops during shift"), money(shift.safeDropTotal), isDark));
  add(rowItem(QStringLiteral("Cash Expenses / Payouts"), money(shift.cashExpenseTotal), isDark));
  divider();
  // Every status other than the exact wire value OPEN gets the closing figures. For an open shift
  // the expected cash, count, variance and handover are left out.
  if (shift.status.wire() != QLatin1String("OPEN")) {
    add(rowItem(QStringLiteral("Expected Cash at Close"), money(shift.expectedCash()), isDark, true));
    add(rowItem(QStringLiteral("Physical Cash Counted"), money(shift.physicalCash()), isDark, true));
    // A balanced shift shows a fixed text without a currency symbol, not the computed variance.
    if (shift.isBalanced()) {
      add(rowItem(QStringLiteral("Shift Cash Variance"), QStringLiteral("0.00 (Balanced)"), isDark, true,
                  Tokens::light().success));
    } else {
      // Unlike the list's outcome text, no plus is added here; a surplus is marked by blue and a
      // shortage by red.
      const double v = shift.cashVariance();
      add(rowItem(QStringLiteral("Shift Cash Variance"), money(v), isDark, true, v > 0 ? blue : red));
    }
    divider();
    add(rowItem(QStringLiteral("Handover Float to Next Shift"), money(shift.handoverAmount), isDark, true,
                Tokens::light().success));
    add(rowItem(QStringLiteral("Safe Drop at Close"), money(shift.safeDropAtClose), isDark));
  }
  if (!shift.closingNotes.isEmpty()) {
    column->addSpacing(8);
    column->addWidget(PanelParts::label(QStringLiteral("Notes:"), AppTextStyles::bodySmall(isDark, true), body));
    auto* notes = PanelParts::label(shift.closingNotes, AppTextStyles::bodyMedium(isDark), body, Qt::AlignLeft, true);
    QFont italic = notes->font();
    italic.setItalic(true);
    notes->setFont(italic);
    column->addWidget(notes);
  }
  // Both a missing and an empty reason leave the box out.
  if (shift.forceCloseReason && !shift.forceCloseReason->isEmpty()) {
    column->addSpacing(8);
    auto* box = new QLabel(QStringLiteral("Force Closed by Manager: ") + *shift.forceCloseReason, body);
    box->setObjectName(QStringLiteral("forceCloseReason"));
    box->setWordWrap(true);
    QColor tint = Tokens::light().danger;
    tint.setAlphaF(0.1);
    // The tint is written with its alpha (HexArgb); the plain name() would drop it and fill the
    // box with solid red.
    box->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 10px; padding: 10px; }")
                           .arg(red.name(), tint.name(QColor::HexArgb)));
    column->addWidget(box);
  }
  // Without a callback there is nothing to open, so no button is made. The tab chain at the end
  // checks for the button for this reason.
  if (openXReport) {
    column->addSpacing(14);
    const QColor brand = Tokens::light().brand;
    m_xReport = PanelParts::outlinedButton(QStringLiteral("View Full X-Report Formula Audit"), brand,
                                           TextColors::onSurface(brand, isDark), body);
    m_xReport->setObjectName(QStringLiteral("viewXReport"));
    m_xReport->setIcon(LineIcons::icon(LineIcon::document, TextColors::onSurface(brand, isDark), 16));
    m_xReport->setMinimumHeight(44);
    // The id and the callback are copied into the handler because a click comes long after the
    // constructor's reference parameters have gone.
    const QString shiftId = shift.id;
    connect(m_xReport, &QPushButton::clicked, this, [this, openXReport, shiftId] { openXReport(this, shiftId); });
    column->addWidget(m_xReport);
  }
  // Takes up spare height so that a short list of rows stays at the top instead of spreading out.
  column->addStretch(1);
  // The scroll area takes ownership of the body here, which until now had no parent.
  scroll->setWidget(body);
  PanelParts::seeThrough(scroll);
  outer->addWidget(scroll, 1);
  PanelParts::setTabChain(m_xReport ? QList<QWidget*>{m_close, scroll, m_xReport} : QList<QWidget*>{m_close, scroll});
}

// Reads a shown value back by its exact label; the first matching row wins. No value means the row
// was not added, as with "Opening Discrepancy" on a shift without one. Notes and the forced-close
// box are not rows and cannot be found this way.
std::optional<QString> ShiftDetailSheet::valueOf(const QString& label) const {
  for (QWidget* row : findChildren<QWidget*>(QStringLiteral("shiftSheetRow"))) {
    if (row->property("rowLabel").toString() == label) return row->property("rowValue").toString();
  }
  return std::nullopt;
}
