/*
 * Shows one set of rows in two forms, a table and a list of painted cards, both fed by the same
 * DataTableModel. setContent() fills the model, sets the style sheets, measures the columns and
 * heights, and then picks the form by the widget's width. Column resizes and showing the widget
 * measure again, because row heights depend on column widths. Both views are made as high as their
 * rows, so scrolling up and down is left to the page around them. A click or Enter in either view
 * ends in rowTapped() with the row's index.
 */
#include "core/widgets/app_data_table.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_brightness.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_card_table.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "core/widgets/text_wrap.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int kCellPaddingH = 12;
constexpr int kCellPaddingV = 10;
constexpr int kCardPadding = 14;
constexpr int kCardRadius = 12;
constexpr int kCardGap = 8;
constexpr int kTableInset = 4;  // the table is the card's width minus 8
enum Role { CardRole = Qt::UserRole + 1, TappableRole };

QColor textColor(bool dark) { return Tokens::of(dark).text; }

constexpr int kBadgeHeight = 22;

QFont badgeFont(const QFont& base) {
  QFont f = base;
  f.setPixelSize(11);
  f.setWeight(QFont::Bold);
  return f;
}

// The text in a rounded box tinted with the colour, placed in `cell` by `align`.
void paintBadge(QPainter* p, const QString& text, const QColor& color, const QRect& cell, Qt::Alignment align,
                const QFont& base) {
  const QFont f = badgeFont(base);
  // The text gets 8 pixels on each side, up to the width of the cell. A text of 60 in a cell of 50
  // gives a box of 50, and the text is elided to 42.
  const int w = std::min(cell.width(), QFontMetrics(f).horizontalAdvance(text) + 16);
  int x = cell.left();
  if (align & Qt::AlignHCenter) x = cell.center().x() - w / 2;
  // QRect::right() is the last pixel inside the rectangle, hence the + 1 that makes a box of w
  // pixels end on it.
  if (align & Qt::AlignRight) x = cell.right() - w + 1;
  const QRect box(x, cell.center().y() - kBadgeHeight / 2, w, kBadgeHeight);
  QColor tint = color;
  tint.setAlphaF(0.15);
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  p->setPen(Qt::NoPen);
  p->setBrush(tint);
  p->drawRoundedRect(box, 6, 6);
  p->setPen(color);
  p->setFont(f);
  p->drawText(box, Qt::AlignCenter, QFontMetrics(f).elidedText(text, Qt::ElideRight, w - 8));
  p->restore();
}

// Slim scroll bars in the theme's border colour.
QString scrollBarSheet(bool dark) {
  const QString handle = ThemeColors::controlOutline(dark).name();
  return QStringLiteral(
             "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
             "QScrollBar:horizontal { background: transparent; height: 8px; margin: 0; }"
             "QScrollBar::handle { background: %1; border-radius: 4px; min-height: 24px; min-width: 24px; }"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
             "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
      .arg(handle);
}

}  // namespace

// A flat, read-only model over lists that run in parallel by row. Missing looks, tappable flags or
// cell texts read as defaults through value(), but card() indexes directly, so there must be one
// card for each row of cells.
class DataTableModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // All five lists change between the begin and end calls, so the views do not read new cells
  // beside old looks. A reset also clears the views' current index, so Enter has no row to tap
  // until one becomes current again.
  void reset(QList<AppDataTableBase::ColumnSpec> columns, QList<QStringList> cells,
             QList<QList<AppDataTableBase::CellLook>> looks, QList<bool> tappable, QList<AppMobileCardContent> cards) {
    beginResetModel();
    m_columns = std::move(columns);
    m_cells = std::move(cells);
    m_looks = std::move(looks);
    m_tappable = std::move(tappable);
    m_cards = std::move(cards);
    endResetModel();
  }

  [[nodiscard]] const QList<AppDataTableBase::ColumnSpec>& columns() const { return m_columns; }
  [[nodiscard]] const AppMobileCardContent& card(int row) const { return m_cards[row]; }

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_cells.size(); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_columns.size(); }

  QVariant data(const QModelIndex& index, int role) const override {
    // Only the row is checked here. A column past the end of a short row gives an empty text
    // through value().
    if (!index.isValid() || index.row() >= m_cells.size()) return {};
    const QString text = m_cells[index.row()].value(index.column());
    switch (role) {
      case Qt::DisplayRole:
      // The tooltip carries the full text, which the delegate may have elided.
      case Qt::ToolTipRole:
      case Qt::AccessibleTextRole:
        return text;
      case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignmentOf(index.column()));
      case AppDataTableBase::SecondLineRole:
        return look(index).secondLine;
      case AppDataTableBase::BadgeColorRole:
        return look(index).badge;
      case AppDataTableBase::AccentColorRole:
        return look(index).accent;
      case TappableRole:
        // The delegates read this for the hover tint only. A click or Enter reaches rowTapped()
        // whatever the value is.
        return m_tappable.value(index.row());
      default:
        return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || section >= m_columns.size()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return m_columns[section].label;
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(alignmentOf(section));
    return {};
  }

  // Serves both the cells and the header, so a label stands over its values. When a column is
  // marked both numeric and centred, numeric wins.
  [[nodiscard]] Qt::Alignment alignmentOf(int column) const {
    const AppDataTableBase::ColumnSpec spec = m_columns.value(column);
    const Qt::Alignment across = spec.numeric ? Qt::AlignRight : spec.centred ? Qt::AlignHCenter : Qt::AlignLeft;
    return across | Qt::AlignVCenter;
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable) : Qt::NoItemFlags;
  }

 private:
  QList<AppDataTableBase::ColumnSpec> m_columns;
  [[nodiscard]] AppDataTableBase::CellLook look(const QModelIndex& index) const {
    return m_looks.value(index.row()).value(index.column());
  }

  QList<QStringList> m_cells;
  QList<QList<AppDataTableBase::CellLook>> m_looks;
  QList<bool> m_tappable;
  QList<AppMobileCardContent> m_cards;
};

namespace {

// A cell: at most two lines, elided after (or one line and its muted second
// line), or a badge; a divider under each row.
class CellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // A column of 100 leaves 76 pixels between its paddings. The floor of 10 keeps the width given
  // to the wrapping positive in a very narrow column.
  static QStringList linesFor(const QString& text, const QFont& font, int columnWidth) {
    return TextWrap::lines(text, font, std::max(10, columnWidth - 2 * kCellPaddingH), 2);
  }

  // An accented value is bold and therefore wider. Wrapping, height and painting all take the font
  // from here, so they agree on where lines break.
  static QFont valueFont(const QModelIndex& index, const QFont& base) {
    QFont font = base;
    if (index.data(AppDataTableBase::AccentColorRole).value<QColor>().isValid()) font.setBold(true);
    return font;
  }

  static QFont secondLineFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(12);
    return font;
  }

  // The lines the cell shows: its value's (and under it the second line).
  static QStringList cellLines(const QModelIndex& index, const QFont& base, int columnWidth) {
    const QString text = index.data().toString();
    const QString second = index.data(AppDataTableBase::SecondLineRole).toString();
    const QFont font = valueFont(index, base);
    // Without a second line the value may wrap to two lines. With one, the value is held to a
    // single elided line, so two lines remain the most a cell shows.
    if (second.isEmpty()) return linesFor(text, font, columnWidth);
    const int width = std::max(10, columnWidth - 2 * kCellPaddingH);
    return {QFontMetrics(font).elidedText(text, Qt::ElideRight, width),
            QFontMetrics(secondLineFont(base)).elidedText(second, Qt::ElideRight, width)};
  }

  // The line count and the fonts have to match sizeHint(), which sets the height of the row
  // painted here.
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const auto* view = qobject_cast<const QTableView*>(option.widget);
    const bool dark = ThemeBrightness::isDark(option.widget);
    p->save();
    if (option.state & QStyle::State_MouseOver && index.data(TappableRole).toBool()) {
      QColor hover = Tokens::light().brand;
      hover.setAlphaF(0.06);
      p->fillRect(option.rect, hover);
    }
    p->setPen(Tokens::of(dark).border);
    p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    const QRect inner = option.rect.adjusted(kCellPaddingH, 0, -kCellPaddingH, 0);
    const QColor badge = index.data(AppDataTableBase::BadgeColorRole).value<QColor>();
    // A badge takes the place of the text and of any second line, and sizeHint() tests for it
    // first as well. This early return needs its own restore() to balance the save() above.
    if (badge.isValid()) {
      paintBadge(p, index.data().toString(), badge, inner, align, option.font);
      p->restore();
      return;
    }
    // Takes the column width from the view, as sizeHint() and shownCellLines() do, so the text
    // breaks in the same places when it is measured and when it is painted.
    const int width = view ? view->columnWidth(index.column()) : option.rect.width();
    const QStringList lines = cellLines(index, option.font, width);
    const bool withSecond = !index.data(AppDataTableBase::SecondLineRole).toString().isEmpty();
    const QFont font = valueFont(index, option.font);
    const QFont second = secondLineFont(option.font);
    const QFontMetrics fm(font);
    const int h = withSecond ? fm.lineSpacing() + QFontMetrics(second).lineSpacing()
                             : static_cast<int>(lines.size()) * fm.lineSpacing();
    // Centres the block of lines in the row: two lines of 18 in a row of 60 start 12 pixels below
    // its top.
    int y = option.rect.top() + (option.rect.height() - h) / 2;
    const QColor accent = index.data(AppDataTableBase::AccentColorRole).value<QColor>();
    for (int i = 0; i < lines.size(); ++i) {
      const bool muted = withSecond && i == 1;
      p->setFont(muted ? second : font);
      p->setPen(muted ? AppTextStyles::bodySmall(dark, true).color : accent.isValid() ? accent : textColor(dark));
      const int lineH = QFontMetrics(muted ? second : font).lineSpacing();
      // Only the horizontal part of the column's alignment is kept, since each line is centred in
      // a strip of its own height.
      p->drawText(QRect(inner.left(), y, inner.width(), lineH), (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                  lines[i]);
      y += lineH;
    }
    p->restore();
  }

  // Mirrors the cases of paint(). With a line spacing of 17, a value of two lines asks for 34 + 20
  // = 54 pixels and a badge for 22 + 20 = 42.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const auto* view = qobject_cast<const QTableView*>(option.widget);
    const int width = view ? view->columnWidth(index.column()) : AppDataTableBase::kMaxCellWidth;
    const QFontMetrics fm(valueFont(index, option.font));
    int h = fm.lineSpacing();
    if (index.data(AppDataTableBase::BadgeColorRole).value<QColor>().isValid()) {
      h = std::max(h, kBadgeHeight);
    } else if (!index.data(AppDataTableBase::SecondLineRole).toString().isEmpty()) {
      h += QFontMetrics(secondLineFont(option.font)).lineSpacing();
    } else {
      // An empty text may yield no lines at all; counting at least one keeps the row a full line
      // high.
      h *= static_cast<int>(std::max<qsizetype>(1, cellLines(index, option.font, width).size()));
    }
    return {width, h + 2 * kCellPaddingV};
  }
};

// The subtitle in one line of the width, or two with the second elided.
QStringList subtitleLines(const AppMobileCardContent& card, const QFont& font, int width) {
  if (!card.twoLineSubtitle) return {QFontMetrics(font).elidedText(card.subtitle, Qt::ElideRight, width)};
  return TextWrap::lines(card.subtitle, font, width, 2);
}

// A row's card in the narrow form.
class CardDelegate : public QStyledItemDelegate {
 public:
  // The model is borrowed, not owned. It must be the one the list shows, because paint() and
  // sizeHint() look up cards by the row of the list's index.
  CardDelegate(const DataTableModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool dark = ThemeBrightness::isDark(option.widget);
    const AppMobileCardContent& card = m_model->card(index.row());
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Half a pixel on each side puts the 1-pixel outline on pixel centres, where it stays sharp.
    // The gap below the card belongs to the item: a rectangle 100 high holds a box of 91.
    const QRectF box = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5 - kCardGap);
    QPainterPath shape;
    shape.addRoundedRect(box, kCardRadius, kCardRadius);
    p->fillPath(shape, Tokens::of(dark).raisedSurface);
    if (option.state & QStyle::State_MouseOver && index.data(TappableRole).toBool()) {
      QColor hover = Tokens::light().brand;
      hover.setAlphaF(0.05);
      p->fillPath(shape, hover);
    }
    // Marks the card that Enter would tap, and only while the list itself has the focus.
    const bool focused = (option.state & QStyle::State_HasFocus) && option.widget && option.widget->hasFocus();
    p->setPen(focused ? QPen(Tokens::light().brand, 1.5) : QPen(Tokens::of(dark).border, 1));
    p->drawPath(shape);

    const QRect inner = box.toRect().adjusted(kCardPadding, kCardPadding, -kCardPadding, -kCardPadding);
    const TextStyle number = AppCardTable::rowNumberStyle(dark, 15);
    const QFont numberFont = number.font();
    p->setFont(numberFont);
    p->setPen(number.color);
    const QString numberText = QString::number(index.row() + 1) + QLatin1Char('.');
    const int numberWidth = QFontMetrics(numberFont).horizontalAdvance(numberText) + 10;
    const int lineH = QFontMetrics(numberFont).lineSpacing();
    p->drawText(QRect(inner.left(), inner.top(), numberWidth, lineH), Qt::AlignLeft | Qt::AlignVCenter, numberText);

    int x = inner.left() + numberWidth;
    int y = inner.top();
    const TextStyle title = AppTextStyles::bodyMedium(dark).withWeight(700).withColor(textColor(dark));
    const QFont titleFont = title.font();
    const QFontMetrics tfm(titleFont);
    // The right limit for what follows. A chevron moves it in by 24: 16 for the icon and 8 for a
    // gap.
    int right = inner.right();
    if (card.chevron) {
      LineIcons::paint(*p, LineIcon::chevronRight, QRectF(right - 15, inner.top() + 1, 16, 16),
                       Tokens::of(dark).mutedText);
      right -= 24;
    }
    // A trailing maximum of 0 or less means no limit of its own: the trailing text may then use
    // the room between the row number and the right limit.
    const int cap = card.trailingMaxWidth > 0 ? card.trailingMaxWidth : right - x;
    p->setFont(titleFont);
    p->setPen(title.color);
    int trailingW = 0;
    if (!card.trailing.isEmpty() && card.trailingBadge.isValid()) {
      // 16 is the padding that paintBadge() adds inside the box and 8 the gap towards the title. A
      // text of 40 reserves 64, and the box of 56 sits at the right end of it.
      trailingW = std::min(cap, QFontMetrics(badgeFont(titleFont)).horizontalAdvance(card.trailing) + 16 + 8);
      paintBadge(p, card.trailing, card.trailingBadge,
                 QRect(right - trailingW + 1, y, trailingW, std::max(tfm.lineSpacing(), kBadgeHeight)), Qt::AlignRight,
                 titleFont);
    } else if (!card.trailing.isEmpty()) {
      trailingW = std::min(cap, tfm.horizontalAdvance(card.trailing) + 8);
      p->drawText(QRect(right - trailingW, y, trailingW, tfm.lineSpacing()), Qt::AlignRight | Qt::AlignVCenter,
                  tfm.elidedText(card.trailing, Qt::ElideRight, trailingW));
    }
    if (!card.trailingFigure.isEmpty()) {
      const int figureW = std::min(cap, tfm.horizontalAdvance(card.trailingFigure) + 4);
      // Placed under the title line or the badge, whichever is higher, so the figure sits at the
      // same height with or without a badge.
      const int figureY = y + std::max(tfm.lineSpacing(), kBadgeHeight) + 2;
      p->drawText(QRect(right - figureW + 1, figureY, figureW, tfm.lineSpacing()), Qt::AlignRight | Qt::AlignVCenter,
                  tfm.elidedText(card.trailingFigure, Qt::ElideRight, figureW));
      // The wider of the two trailing parts now counts, so the title and the subtitle both keep
      // clear of it.
      trailingW = std::max(trailingW, figureW);
    }
    p->drawText(QRect(x, y, right - x - trailingW, tfm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                tfm.elidedText(card.title, Qt::ElideRight, right - x - trailingW - 6));
    y += tfm.lineSpacing() + 2;
    const TextStyle body = AppTextStyles::bodySmall(dark, true);
    const QFont bodyFont = body.font();
    const QFontMetrics bfm(bodyFont);
    p->setFont(bodyFont);
    if (!card.subtitle.isEmpty()) {
      p->setPen(body.color);
      // The figure reaches down beside the subtitle, so only then does the subtitle give up the
      // trailing width and 6 pixels more. Otherwise it runs to the right limit.
      const int width = right - x - (card.trailingFigure.isEmpty() ? 0 : trailingW + 6);
      const QStringList lines = subtitleLines(card, bodyFont, width);
      for (const QString& line : lines) {
        p->drawText(QRect(x, y, width, bfm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += bfm.lineSpacing();
      }
      y += 2;
    }
    for (const auto& [label, value] : card.fields) {
      // These 2 pixels and the line below make up the bodyH + 2 that sizeHint() counts for each
      // field.
      y += 2;
      p->setPen(body.color);
      const QString labelText = label + QStringLiteral(": ");
      const int lw = bfm.horizontalAdvance(labelText);
      p->drawText(QRect(x, y, lw, bfm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, labelText);
      p->setPen(textColor(dark));
      p->drawText(QRect(x + lw, y, right - x - lw, bfm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                  bfm.elidedText(value, Qt::ElideRight, right - x - lw));
      y += bfm.lineSpacing();
    }
    p->restore();
  }

  // Adds up the same steps that paint() takes, so a change of spacing there needs one here. With a
  // title line of 19, body lines of 16, a two-line subtitle and one field: 28 + 21 + 34 + 18 =
  // 101, and 109 with the gap.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const AppMobileCardContent& card = m_model->card(index.row());
    const int titleH = QFontMetrics(AppTextStyles::bodyMedium(false).withWeight(700).font()).lineSpacing() + 2;
    const int bodyH = QFontMetrics(AppTextStyles::bodySmall(false).font()).lineSpacing();
    int h = 2 * kCardPadding + titleH;
    // Two lines are reserved whenever they are allowed, even if the subtitle fits in one. The
    // height of a card therefore does not depend on its width.
    if (!card.subtitle.isEmpty()) h += (card.twoLineSubtitle ? 2 : 1) * bodyH + 2;
    h += static_cast<int>(card.fields.size()) * (bodyH + 2);
    // A card with a figure needs room for it under the badge even when it has neither subtitle nor
    // fields: with a titleH of 21 that is 28 + 22 + 2 + 21 = 73 instead of 49.
    if (!card.trailingFigure.isEmpty()) h = std::max(h, 2 * kCardPadding + kBadgeHeight + 2 + titleH);
    const auto* view = qobject_cast<const QListView*>(option.widget);
    return {view ? view->viewport()->width() : option.rect.width(), h + kCardGap};
  }

 private:
  const DataTableModel* m_model;
};

// The card list asks for the height of all its cards, so the page scrolls it.
class FittedListView final : public QListView {
 public:
  using QListView::QListView;
  // Set by fitCardsHeight(), which must call updateGeometry() afterwards, since a plain field
  // tells no layout that it changed. Both hints return it, so the minimum is the full height too
  // and layouts do not squeeze the list.
  int fitHeight = 0;
  QSize sizeHint() const override { return {QListView::sizeHint().width(), fitHeight}; }
  QSize minimumSizeHint() const override { return {QListView::minimumSizeHint().width(), fitHeight}; }
};

// Enter on the current row taps it, as a click does.
class EnterTaps : public QObject {
 public:
  // Becomes a child of the view and is deleted with it, so nobody has to keep the pointer.
  EnterTaps(QAbstractItemView* view, std::function<void(int)> tap)
      : QObject(view), m_view(view), m_tap(std::move(tap)) {
    view->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_view->currentIndex().isValid()) {
        m_tap(m_view->currentIndex().row());
        // Swallows the key, so the view does not act on it a second time. With no current row the
        // key goes on to the view.
        return true;
      }
    }
    return false;
  }

 private:
  QAbstractItemView* m_view;
  std::function<void(int)> m_tap;
};

// The table does not scroll itself: its wheel turns go to the sideways scroller.
class WheelToScroller : public QObject {
 public:
  WheelToScroller(QWidget* source, QAbstractScrollArea* target) : QObject(source), m_target(target) {
    source->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::Wheel) return false;
    // Sent and not posted: the event belongs to the caller and is valid only during this call.
    QApplication::sendEvent(m_target->viewport(), e);
    return true;
  }

 private:
  QAbstractScrollArea* m_target;
};

}  // namespace

// Builds both forms at once over the one model. They stay alive for the life of the widget, and
// switching only changes which page of the stack is current.
AppDataTableBase::AppDataTableBase(QWidget* parent)
    : QWidget(parent), m_model(new DataTableModel(this)), m_stack(new QStackedLayout(this)) {
  setObjectName(QStringLiteral("appDataTable"));
  // As high as the form shown, never stretched by the page (chooseForm).
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  m_tablePage = new QFrame(this);
  m_tablePage->setObjectName(QStringLiteral("appDataTableCard"));
  auto* cardLayout = new QVBoxLayout(m_tablePage);
  cardLayout->setContentsMargins(kTableInset, kTableInset, kTableInset, kTableInset);
  // No minimum of its own: hidden, the table form asks for no height (chooseForm).
  cardLayout->setSizeConstraint(QLayout::SetNoConstraint);
  m_table = new QTableView(m_tablePage);
  m_table->setObjectName(QStringLiteral("appDataTableView"));
  m_table->setModel(m_model);
  m_table->setItemDelegate(new CellDelegate(m_table));
  m_table->setShowGrid(false);
  m_table->setSelectionMode(QAbstractItemView::NoSelection);
  m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  m_table->setMouseTracking(true);
  m_table->verticalHeader()->hide();
  m_table->horizontalHeader()->setStretchLastSection(true);
  m_table->horizontalHeader()->setSectionsClickable(false);
  m_table->setFrameShape(QFrame::NoFrame);
  m_table->setAccessibleName(QStringLiteral("Data table"));
  // The table is as high as its rows and at least as wide as the card; the
  // sideways scroller moves it when its columns need more room (the mouse wheel
  // scrolls it sideways), the page scrolls it up and down.
  m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  m_table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  m_scroll = new MouseHorizontalScroll(m_table);
  m_scroll->setParent(m_tablePage);
  // Inside the 4-pixel inset, the scroller stands between the card and the table, so a table wider
  // than the card moves within it.
  cardLayout->addWidget(m_scroll);
  cardLayout->addStretch(1);

  m_cards = new FittedListView(this);
  m_cards->setObjectName(QStringLiteral("appDataTableCards"));
  m_cards->setModel(m_model);
  m_cards->setItemDelegate(new CardDelegate(m_model, m_cards));
  m_cards->setSelectionMode(QAbstractItemView::NoSelection);
  m_cards->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  m_cards->setMouseTracking(true);
  m_cards->setFrameShape(QFrame::NoFrame);
  m_cards->setAccessibleName(QStringLiteral("Cards"));
  m_cards->viewport()->setAutoFillBackground(false);
  m_cards->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  m_cards->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_cards->setResizeMode(QListView::Adjust);

  m_stack->addWidget(m_tablePage);
  m_stack->addWidget(m_cards);

  // A stretched last column may take or give lines: row heights follow.
  connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, m_table, [this] {
    m_table->resizeRowsToContents();
    fitTableHeight();
  });
  connect(m_table, &QTableView::clicked, this, [this](const QModelIndex& i) { rowTapped(i.row()); });
  connect(m_cards, &QListView::clicked, this, [this](const QModelIndex& i) { rowTapped(i.row()); });
  new EnterTaps(m_table, [this](int row) { rowTapped(row); });
  // Wheel events arrive at the viewport, so the filter sits there. Key events go to the view that
  // has the focus, so EnterTaps watches the view itself.
  new WheelToScroller(m_table->viewport(), m_scroll);
  new EnterTaps(m_cards, [this](int row) { rowTapped(row); });
}

AppDataTableBase::~AppDataTableBase() = default;

// The order matters. The model comes first because the measuring reads it, and the style sheets
// precede the measuring because they set the header's weight and padding. The sheets take the
// theme's colours at this call, while the delegates ask for the theme at each paint.
void AppDataTableBase::setContent(QList<ColumnSpec> columns, QList<QStringList> cells, QList<QList<CellLook>> looks,
                                  QList<bool> tappable, QList<AppMobileCardContent> cards) {
  m_model->reset(std::move(columns), std::move(cells), std::move(looks), std::move(tappable), std::move(cards));
  const bool dark = ThemeBrightness::isDark(this);
  QColor tint = Tokens::light().brand;
  tint.setAlphaF(dark ? 0.18 : 0.08);
  const QString text = textColor(dark).name();
  const QString cardSheet =
      QStringLiteral(
          "QFrame#appDataTableCard { background: %1; border: 1px solid %2; border-radius: 12px; }"
          "QTableView { background: transparent; color: %3; }"
          "QHeaderView { background: transparent; }"
          "QHeaderView::section { background: %4; color: %3; font-weight: 700;"
          " border: none; padding: 10px 12px; }")
          .arg(Tokens::of(dark).raisedSurface.name(), (Tokens::of(dark).border).name(), text, ThemeColors::argb(tint));
  // Set on the card page, from where it also applies to the table, its header and the scroll bars
  // inside.
  m_tablePage->setStyleSheet(cardSheet + scrollBarSheet(dark));
  // setStyleSheet() replaces the sheet from the constructor, so the transparent background has to
  // be given again.
  m_cards->setStyleSheet(QStringLiteral("QListView { background: transparent; }") + scrollBarSheet(dark));
  sizeColumns();
  fitCardsHeight();
  chooseForm();
}

bool AppDataTableBase::showsTable() const { return m_stack->currentWidget() == m_tablePage; }

// Uses the same routine, font source and column width as the painting, so it reports the line
// breaks and ellipses of the painted text.
QStringList AppDataTableBase::shownCellLines(int row, int column) const {
  return CellDelegate::cellLines(m_model->index(row, column), m_table->font(), m_table->columnWidth(column));
}

void AppDataTableBase::sizeColumns() {
  QHeaderView* header = m_table->horizontalHeader();
  const QFontMetrics fm(m_table->font());
  QFont bold = m_table->font();
  bold.setBold(true);
  const QFontMetrics bfm(bold);
  const auto& columns = m_model->columns();
  for (int c = 0; c < columns.size(); ++c) {
    // A given width is taken as it is, without measuring or the upper limit. If it is the last
    // column, the header may still stretch it to fill the table.
    if (columns[c].width) {
      header->setSectionResizeMode(c, QHeaderView::Fixed);
      header->resizeSection(c, *columns[c].width);
      continue;
    }
    header->setSectionResizeMode(c, QHeaderView::Interactive);
    // The label is measured in bold because the style sheet draws it so. A widest text of 80 gives
    // 80 + 24 + 4 = 108, and kMaxCellWidth is the upper limit; longer texts wrap or are elided.
    int w = bfm.horizontalAdvance(columns[c].label);
    for (int r = 0; r < m_model->rowCount(); ++r) {
      w = std::max(w, fm.horizontalAdvance(m_model->index(r, c).data().toString()));
    }
    header->resizeSection(c, std::min(kMaxCellWidth, w + 2 * kCellPaddingH + 4));
  }
  // Needed besides the sectionResized handler, which runs only when a width changes: new rows
  // under unchanged widths would otherwise keep unmeasured heights.
  m_table->resizeRowsToContents();
  // Never narrower than its columns: wider content scrolls sideways.
  int columnsWidth = 0;
  for (int c = 0; c < columns.size(); ++c) columnsWidth += header->sectionSize(c);
  m_table->setMinimumWidth(columnsWidth);
  fitTableHeight();
}

// Adds up heights already set, so resizeRowsToContents() has to come first. A header of 40 and
// three rows of 37 give 151 without a frame. The scroller is told as well, because its own height
// follows the table's.
void AppDataTableBase::fitTableHeight() {
  int h = m_table->horizontalHeader()->height();
  for (int r = 0; r < m_model->rowCount(); ++r) h += m_table->rowHeight(r);
  m_table->setFixedHeight(h + 2 * m_table->frameWidth());
  m_scroll->updateGeometry();
}

// The row hints already contain the gap under each card, so nothing is added between them. With no
// rows only the frame remains.
void AppDataTableBase::fitCardsHeight() {
  int h = 0;
  for (int r = 0; r < m_model->rowCount(); ++r) h += m_cards->sizeHintForRow(r);
  // The cast holds because the constructor creates m_cards as a FittedListView.
  static_cast<FittedListView*>(m_cards)->fitHeight = h + 2 * m_cards->frameWidth();
  m_cards->updateGeometry();
}

// Runs after new content and on each resize. A width of exactly kTableMinWidth still shows the
// table.
void AppDataTableBase::chooseForm() {
  QWidget* wanted = width() >= kTableMinWidth ? m_tablePage : static_cast<QWidget*>(m_cards);
  if (m_stack->currentWidget() != wanted) m_stack->setCurrentWidget(wanted);
  // The widget is as high as the form shown (never stretched by the page): the
  // hidden one asks for no height.
  for (QWidget* page : {m_tablePage, static_cast<QWidget*>(m_cards)}) {
    QSizePolicy policy = page->sizePolicy();
    // QStackedLayout would otherwise take the larger height of its two pages; an Ignored page
    // counts as zero in its size hint.
    const QSizePolicy::Policy vertical = page == wanted ? QSizePolicy::Fixed : QSizePolicy::Ignored;
    if (policy.verticalPolicy() == vertical) continue;
    policy.setVerticalPolicy(vertical);
    page->setSizePolicy(policy);
  }
}

void AppDataTableBase::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Rows set while the table was hidden measured nothing its layouts kept:
  // measure them again now that it shows.
  m_table->resizeRowsToContents();
  fitTableHeight();
  fitCardsHeight();
  // The layout caches its size hint, so the cache is dropped first. updateGeometry() then makes
  // the parent layout ask for the new height.
  m_tablePage->layout()->invalidate();
  updateGeometry();
}

// Choosing the form is enough here: card heights do not depend on the width, and a stretched last
// column reports its new size through sectionResized.
void AppDataTableBase::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  chooseForm();
}
