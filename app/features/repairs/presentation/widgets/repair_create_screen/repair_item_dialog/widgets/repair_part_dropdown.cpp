/*
 * Filters a list of products by the typed text and shows the matches in a floating list under the
 * search field. Text changes go to typed, which narrows the list at once and starts a timer that
 * reports the text to onSearch after a pause. RepairPartDropdownRows keeps a snapshot of the
 * matches, which the delegate paints and the keyboard and mouse choose from, so refreshList must
 * follow a change of the items or the query. While the list is open, an event filter on the whole
 * application watches for presses outside it.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/repair_part_dropdown.h"

#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/repair_scanner_suffix.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/anchored_floating_list.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/field_box.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPartRowHeight = 58;
constexpr int kMessageRowHeight = 44;

bool partDropdownIsService(const ProductModel& p) { return p.type.toLower() == QLatin1String("service"); }

// The SKU wins when both codes are present; with neither, the result is empty and the row shows no
// second line.
QString partDropdownCode(const ProductModel& p) {
  if (!p.sku.isEmpty()) return QStringLiteral("SKU: ") + p.sku;
  if (!p.barcode.isEmpty()) return QStringLiteral("Barcode: ") + p.barcode;
  return QString();
}

// Whole levels lose their decimals and others keep one: 3.0 gives "3" and 2.57 gives "2.6".
QString partDropdownStock(double level) {
  if (level == std::trunc(level)) return QString::number(static_cast<qint64>(level));
  return QString::number(level, 'f', 1);
}

}  // namespace

// The rows the list shows: the matching items, or one line saying none match.
class RepairPartDropdownRows : public QAbstractListModel {
 public:
  explicit RepairPartDropdownRows(RepairPartDropdown* owner) : QAbstractListModel(owner), m_owner(owner) {}

  // Takes a new copy of the matches. Row numbers are good only until the next call, and the reset
  // tells the view to drop its old indexes.
  void refresh() {
    beginResetModel();
    m_shown = m_owner->filteredProducts();
    endResetModel();
  }
  [[nodiscard]] bool isMessage() const { return m_shown.isEmpty(); }
  [[nodiscard]] const QList<ProductModel>& shown() const { return m_shown; }
  // The query is quoted as stored, trimmed and in lower case: typing "LCD " without a match shows
  // "lcd".
  [[nodiscard]] QString message() const {
    if (m_owner->m_query.isEmpty()) return m_owner->m_options.emptyText;
    return QStringLiteral("No items matching \"") + m_owner->m_query + QStringLiteral("\"");
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    // An empty result still counts as one row, which carries the message. Items have no children,
    // so a valid parent gives 0.
    return parent.isValid() ? 0 : std::max<int>(1, int(m_shown.size()));
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
      // Must come before the lookup, since the message row has no product behind it.
      if (isMessage()) return message();
      const ProductModel& p = m_shown.at(index.row());
      return p.name;
    }
    if (role == Qt::SizeHintRole) return QSize(0, isMessage() ? kMessageRowHeight : kPartRowHeight);
    return {};
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    // The message row can't be selected, but it stays enabled, so clicks on it still arrive and
    // have to be ignored by the click handler.
    return isMessage() || !index.isValid() ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  }

 private:
  RepairPartDropdown* m_owner;
  QList<ProductModel> m_shown;
};

namespace {

// Paints a row from the snapshot in RepairPartDropdownRows, not from the model's roles, because a
// row needs price, stock, type and codes as well as the name. The message and the products are the
// two cases.
class RepairPartDropdownDelegate : public QStyledItemDelegate {
 public:
  RepairPartDropdownDelegate(RepairPartDropdown* owner, RepairPartDropdownRows* rows, QString symbol, QObject* parent)
      : QStyledItemDelegate(parent), m_owner(owner), m_rows(rows), m_symbol(std::move(symbol)) {}

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {0, m_rows->isMessage() ? kMessageRowHeight : kPartRowHeight};
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const ColorTokens& tokens = Tokens::of(option.widget);
    const QRect r = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QFont font = option.font;
    if (m_rows->isMessage()) {
      font.setPixelSize(13);
      p->setFont(font);
      p->setPen(tokens.mutedText);
      p->drawText(r.adjusted(14, 0, -14, 0), Qt::AlignLeft | Qt::AlignVCenter, m_rows->message());
      p->restore();
      return;
    }
    const ProductModel& item = m_rows->shown().at(index.row());
    // The arrow keys' row and the row under the mouse get the same tint, so two rows can be tinted
    // at once.
    const bool current = index.row() == m_owner->currentRow() || (option.state & QStyle::State_MouseOver);
    if (current) p->fillRect(r, Tokens::withAlpha(tokens.brand, 0.10));
    if (index.row() > 0) {
      p->setPen(ThemeColors::line(tokens.isDark));
      p->drawLine(r.left() + 12, r.top(), r.right() - 12, r.top());
    }
    const QRect inner = r.adjusted(14, 8, -14, -8);
    QFont small = option.font;
    small.setPixelSize(11);
    const QFontMetrics smallFm(small);
    // The price and the stock at the right.
    const QString price = m_symbol + QString::number(item.price, 'f', 2);
    QFont bold = option.font;
    bold.setPixelSize(13);
    bold.setBold(true);
    const QFontMetrics boldFm(bold);
    // The right column is at least as wide as "Out of stock", even beside a short price such as
    // "5.00".
    const int rightWidth = std::max(boldFm.horizontalAdvance(price), smallFm.horizontalAdvance("Out of stock")) + 4;
    p->setFont(bold);
    p->setPen(tokens.text);
    p->drawText(QRect(inner.right() - rightWidth, inner.top(), rightWidth, inner.height() / 2 + 2),
                Qt::AlignRight | Qt::AlignVCenter, price);
    const bool service = partDropdownIsService(item);
    // Services and items tracked as "NONE" show a price but no stock line.
    if (!service && item.trackingMethod != QLatin1String("NONE")) {
      const bool inStock = item.stockLevel > 0;
      p->setFont(small);
      p->setPen(inStock ? ThemeColors::successText(tokens.isDark)
                        : (tokens.isDark ? ThemeColors::Palette::kRed400 : ThemeColors::Palette::kRed600));
      p->drawText(
          QRect(inner.right() - rightWidth, inner.center().y(), rightWidth, inner.height() / 2),
          Qt::AlignRight | Qt::AlignVCenter,
          inStock ? QStringLiteral("Stock: ") + partDropdownStock(item.stockLevel) : QStringLiteral("Out of stock"));
    }
    // The name (with a "Service" badge) over the code.
    QFont nameFont = option.font;
    nameFont.setPixelSize(14);
    nameFont.setWeight(QFont::DemiBold);
    const QFontMetrics nameFm(nameFont);
    // The name gets what the right column leaves. In a row 300 wide, inner is 272; with a right
    // column of 80 the room is 180, and a badge of 50 cuts the name to 130.
    int nameRoom = inner.width() - rightWidth - 12;
    int badgeWidth = 0;
    if (service) badgeWidth = Pill::tagWidth(QStringLiteral("Service")) + 6;
    const QString name = nameFm.elidedText(item.name, Qt::ElideRight, std::max(0, nameRoom - badgeWidth));
    p->setFont(nameFont);
    p->setPen(tokens.text);
    const QRect nameRect(inner.left(), inner.top(), nameRoom, inner.height() / 2 + 2);
    p->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, name);
    if (service) {
      // Placed after the width of the shortened name, so the badge follows the text directly.
      Pill::paintTag(*p, inner.left() + nameFm.horizontalAdvance(name) + 6, nameRect.center().y(),
                     QStringLiteral("Service"), ThemeColors::Palette::kBrand);
    }
    const QString code = partDropdownCode(item);
    if (!code.isEmpty()) {
      p->setFont(small);
      p->setPen(tokens.mutedText);
      p->drawText(QRect(inner.left(), inner.center().y(), nameRoom, inner.height() / 2),
                  Qt::AlignLeft | Qt::AlignVCenter, smallFm.elidedText(code, Qt::ElideRight, nameRoom));
    }
    p->restore();
  }

 private:
  RepairPartDropdown* m_owner;
  RepairPartDropdownRows* m_rows;
  QString m_symbol;
};

}  // namespace

RepairPartDropdown::RepairPartDropdown(RepairPartDropdownOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)) {
  setObjectName(QStringLiteral("repairPartDropdown"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto* suffix = new QWidget;
  auto* suffixRow = new QHBoxLayout(suffix);
  suffixRow->setContentsMargins(0, 0, 0, 0);
  suffixRow->setSpacing(2);
  if (m_options.showScanner) {
    suffixRow->addWidget(new RepairScannerSuffix(
        [this] {
          if (m_options.onScan) m_options.onScan();
        },
        m_options.isDark, suffix));
  }
  m_chevron = PanelParts::iconButton(LineIcon::chevronDown, QStringLiteral("Show list: ") + m_options.hintText,
                                     PanelParts::mutedText(m_options.isDark), 32, 16, suffix);
  // When the list is open, a press on the button counts as inside this widget in eventFilter, so
  // the list is still open here and the click closes it. When it is closed, gaining focus may
  // already open it; the second call then does nothing.
  connect(m_chevron, &QPushButton::clicked, this, [this] {
    if (isOpen()) {
      closeDropdown();
    } else {
      searchField()->setFocus();
      openDropdown();
    }
  });
  suffixRow->addWidget(m_chevron);

  CustomTextFieldOptions o;
  o.hintText = m_options.hintText;
  o.isDark = m_options.isDark;
  o.prefixIcon = new IconView(LineIcon::search, FieldBox::hintColor(m_options.isDark), 16);
  o.suffixIcon = suffix;
  o.onChanged = [this](const QString& t) { typed(t); };
  m_field = new CustomTextField(o, this);
  m_field->lineEdit()->setAccessibleName(m_options.hintText);
  // Lets eventFilter see the field's focus, presses and keys even while the list is closed.
  m_field->lineEdit()->installEventFilter(this);
  row->addWidget(m_field, 1);

  m_searchTimer = new QTimer(this);
  m_searchTimer->setSingleShot(true);
  m_searchTimer->setInterval(kSearchDelayMs);
  // Reads the field when the timer fires, so the latest text is sent, trimmed but with its case
  // kept, unlike m_query.
  connect(m_searchTimer, &QTimer::timeout, this, [this] {
    if (m_options.onSearch) m_options.onSearch(searchField()->text().trimmed());
  });
  m_rows = new RepairPartDropdownRows(this);
}

// The list is deleted here, before the base class deletes the child m_rows that the list's view
// reads. Deleting null is harmless when the list is closed.
RepairPartDropdown::~RepairPartDropdown() {
  qApp->removeEventFilter(this);
  delete m_list.data();
}

QLineEdit* RepairPartDropdown::searchField() const { return m_field->lineEdit(); }

AnchoredFloatingList* RepairPartDropdown::floatingList() const { return m_list.data(); }

bool RepairPartDropdown::isOpen() const { return !m_list.isNull(); }

bool RepairPartDropdown::isWaitingToSearch() const { return m_searchTimer->isActive(); }

// An open list is filtered again with the current query, so new results can arrive while the user
// types.
void RepairPartDropdown::setItems(const QList<ProductModel>& items) {
  m_items = items;
  refreshList();
}

// m_query is already in lower case, so only the product's side is lowered. A match anywhere in the
// name, SKU or barcode counts: "123" finds the SKU "AB-123".
QList<ProductModel> RepairPartDropdown::filteredProducts() const {
  if (m_query.isEmpty()) return m_items;
  QList<ProductModel> out;
  for (const ProductModel& p : m_items) {
    if (p.name.toLower().contains(m_query) || p.sku.toLower().contains(m_query) ||
        p.barcode.toLower().contains(m_query)) {
      out.append(p);
    }
  }
  return out;
}

// The timer starts again on every change, but the list is rebuilt only when the trimmed, lowered
// query differs: going from "bat" to "Bat " stops at the comparison. The focus test keeps text set
// by code from opening the list.
void RepairPartDropdown::typed(const QString& text) {
  const QString query = text.trimmed().toLower();
  m_searchTimer->start();
  if (searchField()->hasFocus()) openDropdown();
  if (query == m_query) return;
  m_query = query;
  m_current = -1;
  refreshList();
}

// Does nothing when the list is already open or this widget is not visible, so callers need not
// check first.
void RepairPartDropdown::openDropdown() {
  if (m_list || !isVisible()) return;
  auto* list = new AnchoredFloatingList(m_field->box(), m_field->box()->height() + 4, kListMaxHeight, 300);
  list->setAccessibleName(m_options.hintText);
  QListView* view = list->listView();
  view->setObjectName(QStringLiteral("repairPartList"));
  view->setAccessibleName(m_options.hintText);
  // Keeps the keyboard focus in the search field, so typing goes on while the list is open.
  view->setFocusPolicy(Qt::NoFocus);
  view->setUniformItemSizes(false);
  view->setModel(m_rows);
  view->setItemDelegate(new RepairPartDropdownDelegate(this, m_rows, m_options.currencySymbol, view));
  connect(view, &QListView::clicked, this, [this](const QModelIndex& index) {
    // Skips the message row, which has no product to choose.
    if (!m_rows->isMessage() && index.row() < m_rows->shown().size()) selectProduct(m_rows->shown().at(index.row()));
  });
  // Set before refreshList, which lays out the list only through m_list.
  m_list = list;
  qApp->installEventFilter(this);
  refreshList();
}

// Clears m_list before hiding, so isOpen is already false for whatever the hiding sets off. The
// list is deleted later, not at once, because this can run inside its own view's clicked signal.
void RepairPartDropdown::closeDropdown() {
  qApp->removeEventFilter(this);
  m_current = -1;
  if (m_list) {
    AnchoredFloatingList* list = m_list.data();
    m_list = nullptr;
    list->hide();
    list->deleteLater();
  }
  if (searchField()->hasFocus()) searchField()->clearFocus();
}

// onSelect comes first, while item, which may point into the snapshot of m_rows, still holds;
// refreshList replaces that snapshot. The timer is stopped after the text is cleared, so a search
// started by the clearing is dropped too.
void RepairPartDropdown::selectProduct(const ProductModel& item) {
  if (m_options.onSelect) m_options.onSelect(item);
  m_field->setText(QString());
  m_query.clear();
  m_searchTimer->stop();
  closeDropdown();
  refreshList();
}

// The snapshot is renewed even while the list is closed, so shownLines and the next opening are up
// to date.
void RepairPartDropdown::refreshList() {
  m_rows->refresh();
  if (m_list) m_list->relayout();
}

QStringList RepairPartDropdown::shownLines() const {
  QStringList out;
  if (m_rows->isMessage()) return {m_rows->message()};
  for (const ProductModel& p : m_rows->shown()) out << p.name;
  return out;
}

// With nothing current, Down starts at the first row and Up at the last; after that the ends hold.
// With 5 rows, Up gives 4, and Down from there stays at 4. The message row can't become current.
void RepairPartDropdown::moveCurrent(int step) {
  const int rows = m_rows->isMessage() ? 0 : int(m_rows->shown().size());
  if (rows == 0) return;
  m_current = m_current < 0 ? (step > 0 ? 0 : rows - 1) : std::clamp(m_current + step, 0, rows - 1);
  if (m_list) {
    m_list->listView()->setCurrentIndex(m_rows->index(m_current));
    // The tint follows m_current and not the view's selection, so the view is repainted
    // explicitly.
    m_list->listView()->viewport()->update();
  }
}

// Serves both the filter on the search field and the one on the application. Returning true ends
// the event here; false lets it go on to its target.
bool RepairPartDropdown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == searchField()) {
    if (event->type() == QEvent::FocusIn) openDropdown();
    // A field that already has the focus gets no FocusIn, so a press must open the list as well.
    if (event->type() == QEvent::MouseButtonPress) openDropdown();
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      switch (key->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
          openDropdown();
          moveCurrent(key->key() == Qt::Key_Down ? 1 : -1);
          // With the list open, the key reaches this filter through the application first and then
          // through the field. Stopping it here makes one press move one row, not two.
          return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
          // setItems can shorten the list without resetting m_current, so the position is checked
          // against the present rows.
          if (m_list && m_current >= 0 && m_current < m_rows->shown().size()) {
            selectProduct(m_rows->shown().at(m_current));
            return true;
          }
          if (!searchField()->text().trimmed().isEmpty() && m_options.onReturnedCode) {
            const QString code = searchField()->text();
            // The text is handed over now, so the pending delayed search for it is dropped.
            m_searchTimer->stop();
            m_options.onReturnedCode(code);
            return true;
          }
          return false;
        case Qt::Key_Escape:
          // Escape closes just the list when it is open; otherwise the key passes on, for instance
          // to a surrounding dialog.
          if (m_list) {
            closeDropdown();
            return true;
          }
          return false;
        default:
          break;
      }
    }
  }
  // The application filter also sees presses sent to window objects that are not widgets; those
  // are skipped.
  if (m_list && event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
    // A tap outside the list and the field closes the list; the tap still
    // reaches what is under it.
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    const bool inList = m_list->rect().contains(m_list->mapFromGlobal(global));
    const bool inSelf = rect().contains(mapFromGlobal(global));
    // Waits for the event loop, so the press is delivered before the list closes and the field
    // loses its focus. With this as context, the call is dropped if the widget is gone by then.
    if (!inList && !inSelf) QTimer::singleShot(0, this, [this] { closeDropdown(); });
  }
  return QWidget::eventFilter(watched, event);
}
