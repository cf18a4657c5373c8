/*
 * Lets the user search a list of customers and pick one, or all of them at once. The dialog hands
 * the search text to the model, which keeps the matches as positions into the full list and puts a
 * fixed all-customers row before them; the delegate paints a row from the model's roles. Clicks,
 * activation, Return and Space end in one pick function, which turns the row into an id, calls the
 * callback and closes the dialog. Row 0 is the fixed row, so row n stands for match n - 1, and
 * code that maps rows must keep that shift.
 */
#include "features/analytics/presentation/widgets/customer_picker_dialog.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <chrono>

namespace {

constexpr int kPickerRowHeight = 56;

// One row: an avatar circle (or the all-customers icon), the name and the
// e-mail under it; the marked row on a tint with an accent border and a check.
class CustomerPickerDelegate : public QStyledItemDelegate {
 public:
  CustomerPickerDelegate(bool dark, QObject* parent) : QStyledItemDelegate(parent), m_dark(dark) {
    // The fonts are built once here, because paint runs for each visible row on each repaint.
    m_nameFont = AppTextStyles::bodyMedium(dark).withWeight(500).font();
    m_boldFont = AppTextStyles::bodyMedium(dark).withWeight(700).font();
    m_emailFont = AppTextStyles::bodySmall(dark, true).font();
    m_letterFont = AppTextStyles::bodyMedium(dark).withWeight(700).font();
  }

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {100, kPickerRowHeight};
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const ColorTokens& t = Tokens::of(m_dark);
    // The brand colour comes from the light tokens in both themes, while the text and fill colours
    // follow m_dark.
    const QColor brand = Tokens::light().brand;
    const bool marked = index.data(CustomerPickerModel::MarkedRole).toBool();
    const bool all = index.data(CustomerPickerModel::AllRole).toBool();
    // While the search field has the focus the list does not, so the selected state is what shows
    // the row that Up and Down have reached.
    const bool current = option.state & QStyle::State_HasFocus || option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Two pixels are left free above and below, so tints of neighbouring rows stay 4 pixels apart
    // and a 56 pixel row has a 52 pixel box.
    const QRectF box = QRectF(option.rect).adjusted(0, 2, 0, -2);
    if (marked || current || hovered) {
      p->setPen(marked ? QPen(Tokens::withAlpha(brand, 0.3), 1) : Qt::NoPen);
      p->setBrush(marked ? Tokens::withAlpha(brand, 0.1) : Tokens::withAlpha(t.text, current ? 0.08 : 0.04));
      p->drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
    // The avatar has a radius of 18 and starts 12 pixels into the box, so its centre lies 30
    // pixels in and the text, after another 12, begins at 60.
    const QPointF centre(box.left() + 12 + 18, box.center().y());
    p->setPen(Qt::NoPen);
    p->setBrush(marked ? brand : ThemeColors::quietFill(m_dark));
    p->drawEllipse(centre, 18, 18);
    const QColor onAvatar = marked ? ThemeColors::kOnAccent : t.mutedText;
    const QRectF avatar(centre.x() - 18, centre.y() - 18, 36, 36);
    if (all) {
      LineIcons::paint(*p, LineIcon::person, avatar.adjusted(9, 9, -9, -9), onAvatar);
    } else {
      p->setFont(m_letterFont);
      p->setPen(onAvatar);
      p->drawText(avatar, Qt::AlignCenter, index.data(CustomerPickerModel::InitialRole).toString());
    }
    const double textLeft = avatar.right() + 12;
    // A marked row gives up 40 pixels on the right: the check is 20 wide and ends 12 from the
    // edge, which leaves 8 between it and the text.
    const double right = box.right() - (marked ? 40 : 12);
    const QString email = index.data(CustomerPickerModel::EmailRole).toString();
    const QString name = index.data(CustomerPickerModel::NameRole).toString();
    const QFont& nameFont = marked ? m_boldFont : m_nameFont;
    const QFontMetrics nameMetrics(nameFont);
    p->setFont(nameFont);
    p->setPen(marked ? brand : t.text);
    // Without an e-mail the name is centred in the whole box. With one, the name takes 20 pixels
    // from 8 down and the e-mail the next 18, so 46 of the 52 pixels are used.
    const QRectF nameBox(textLeft, email.isEmpty() ? box.top() : box.top() + 8, right - textLeft,
                         email.isEmpty() ? box.height() : 20);
    p->drawText(nameBox, Qt::AlignVCenter | Qt::AlignLeft,
                nameMetrics.elidedText(name, Qt::ElideRight, int(nameBox.width())));
    if (!email.isEmpty()) {
      p->setFont(m_emailFont);
      p->setPen(t.mutedText);
      const QRectF emailBox(textLeft, nameBox.bottom(), right - textLeft, 18);
      p->drawText(emailBox, Qt::AlignVCenter | Qt::AlignLeft,
                  QFontMetrics(m_emailFont).elidedText(email, Qt::ElideRight, int(emailBox.width())));
    }
    if (marked) LineIcons::paint(*p, LineIcon::check, QRectF(box.right() - 32, box.center().y() - 10, 20, 20), brand);
    p->restore();
  }

 private:
  bool m_dark;
  QFont m_nameFont;
  QFont m_boldFont;
  QFont m_emailFont;
  QFont m_letterFont;
};

}  // namespace

CustomerPickerModel::CustomerPickerModel(QList<CustomerModel> customers, std::optional<QString> selectedId,
                                         QObject* parent)
    : QAbstractListModel(parent), m_customers(std::move(customers)), m_selected(std::move(selectedId)) {
  // m_keys runs parallel to m_customers and does not change afterwards; m_rows starts with every
  // position, which matches the empty initial query.
  m_keys.reserve(m_customers.size());
  m_rows.reserve(m_customers.size());
  for (int i = 0; i < m_customers.size(); ++i) {
    const CustomerModel& c = m_customers.at(i);
    m_keys.push_back(c.customerName.toLower() + QLatin1Char('\n') + c.email.toLower());
    m_rows.push_back(i);
  }
}

void CustomerPickerModel::setQuery(const QString& query) {
  const QString q = query.trimmed().toLower();
  // Comparing the normalised text means that a change in case or outer spaces, such as "ann" to "
  // Ann ", causes no reset, and the view keeps its current row and scroll position.
  if (q == m_query) return;
  // m_rows changes only between the begin and end calls, so attached views drop their old indexes
  // instead of reading rows that are gone.
  beginResetModel();
  m_query = q;
  m_rows.clear();
  for (int i = 0; i < int(m_keys.size()); ++i) {
    // The newline between the two keeps a query from matching across them.
    if (q.isEmpty() || m_keys[i].contains(q)) m_rows.push_back(i);
  }
  endResetModel();
}

std::optional<QString> CustomerPickerModel::idAt(int row) const {
  // With three matches, rows 1 to 3 are customers and row 3 reads m_rows[2]. Row 0 and rows out of
  // range both give no id, so a caller that must tell them apart has to check the range first, as
  // pick does.
  if (row <= 0 || row > int(m_rows.size())) return std::nullopt;
  return m_customers.at(m_rows[row - 1]).id;
}

int CustomerPickerModel::rowCount(const QModelIndex& parent) const {
  // A flat list must report no children under a valid parent; the extra one is the all-customers
  // row, so the count never falls below 1.
  return parent.isValid() ? 0 : int(m_rows.size()) + 1;
}

QVariant CustomerPickerModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = index.row();
  // This row has no record behind it and must be answered before the m_rows lookup below, which
  // would otherwise use position -1. It has no e-mail, which makes the delegate centre its name.
  if (row == 0) {
    switch (role) {
      case Qt::DisplayRole:
      case Qt::AccessibleTextRole:
      case NameRole:
        return QStringLiteral("All Customers");
      case MarkedRole:
        return !m_selected.has_value();
      case AllRole:
        return true;
      default:
        return {};
    }
  }
  const CustomerModel& c = m_customers.at(m_rows[row - 1]);
  // A record without a name reads "Unnamed"; an empty name keeps its empty line.
  const QString name = c.customerName.isNull() ? QStringLiteral("Unnamed") : c.customerName;
  switch (role) {
    case Qt::DisplayRole:
    case NameRole:
      return name;
    case Qt::AccessibleTextRole:
      return c.email.isEmpty() ? name : name + QStringLiteral(", ") + c.email;
    case EmailRole:
      return c.email;
    case InitialRole:
      return name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper();
    case MarkedRole:
      // If the selected id belongs to none of the customers, no row is marked, because the
      // all-customers row is marked only when there is no selection at all.
      return m_selected && *m_selected == c.id;
    case AllRole:
      return false;
    default:
      return {};
  }
}

// The base class is initialised before the members, so options.isDark is read before the options
// are moved into m_options.
CustomerPickerDialog::CustomerPickerDialog(CustomerPickerOptions options, QWidget* parent)
    : SurfacePanel(PanelParts::surface(options.isDark), 20, false, parent), m_options(std::move(options)) {
  setObjectName(QStringLiteral("customerPickerDialog"));
  const bool dark = m_options.isDark;
  const QScreen* screen = QApplication::primaryScreen();
  // The fallback height applies when there is no primary screen; 70 % of 900 then caps the dialog
  // at 630 pixels.
  const int screenHeight = screen ? screen->availableGeometry().height() : 900;
  setMaximumWidth(400);
  setMinimumWidth(320);
  setMaximumHeight(int(screenHeight * 0.7));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 16, 16, 16);
  col->setSpacing(12);
  col->addWidget(PanelParts::label(QStringLiteral("Select Customer"), AppTextStyles::h3(dark).withWeight(700), this));
  AppSearchBarOptions search;
  search.hintText = QStringLiteral("Search customers...");
  search.debounce = std::chrono::milliseconds(400);
  search.minLength = 3;
  search.isDark = dark;
  search.clock = m_options.clock;
  search.trailing = new QWidget;  // no scanner here
  search.onSearch = [this](const QString& text) { searched(text); };
  // Return in the search field picks the list's current row, or the all-customers row if there is
  // none. m_list is created further down, but it is read when the callback runs.
  search.onSubmitted = [this](const QString&) {
    pick(m_list->currentIndex().isValid() ? m_list->currentIndex().row() : 0);
  };
  m_search = new AppSearchBar(std::move(search), this);
  col->addWidget(m_search);
  m_model = new CustomerPickerModel(m_options.customers, m_options.selectedId, this);
  m_list = new QListView(this);
  m_list->setObjectName(QStringLiteral("customerPickerList"));
  m_list->setAccessibleName(QStringLiteral("Customers"));
  m_list->setFrameShape(QFrame::NoFrame);
  m_list->setUniformItemSizes(true);
  m_list->setMouseTracking(true);
  // The view does not take ownership of its delegate, so the delegate is made a child of the list
  // and is destroyed with it.
  m_list->setItemDelegate(new CustomerPickerDelegate(dark, m_list));
  m_list->setModel(m_model);
  m_list->viewport()->setAutoFillBackground(false);
  m_list->setAutoFillBackground(false);
  m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  m_list->setMinimumHeight(kPickerRowHeight * 5);
  connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { pick(index.row()); });
  connect(m_list, &QListView::activated, this, [this](const QModelIndex& index) { pick(index.row()); });
  col->addWidget(m_list, 1);
  m_empty = PanelParts::label(QStringLiteral("No customers found."), AppTextStyles::bodyMedium(dark, true), this,
                              Qt::AlignCenter);
  m_empty->hide();
  col->addWidget(m_empty);
  // The filters go on after the search field, list and model exist, because eventFilter uses all
  // three.
  m_search->lineEdit()->installEventFilter(this);
  m_list->installEventFilter(this);
  m_list->setCurrentIndex(m_model->index(0));
  setTabOrder(m_search->lineEdit(), m_list);
}

QCoro::Task<> CustomerPickerDialog::open(QWidget* context, CustomerPickerOptions options) {
  OverlayOptions overlay;
  overlay.title = QStringLiteral("Select Customer");
  auto* dialog = new CustomerPickerDialog(std::move(options));
  // The boolean result is dropped: the choice itself travels through onSelected, and waiting here
  // serves only to learn that the dialog has closed.
  QCoro::Task<std::optional<bool>> shown = OverlayHost::showDialog<bool>(context, dialog, overlay);
  (void)co_await std::move(shown);
}

void CustomerPickerDialog::showEvent(QShowEvent* event) {
  SurfacePanel::showEvent(event);
  // The field gets the focus on show, so typing searches at once while eventFilter turns Up and
  // Down into row moves.
  m_search->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void CustomerPickerDialog::searched(const QString& text) {
  m_model->setQuery(text);
  // A model reset clears the view's current index, so it is set again; row 0 exists even when
  // nothing matches.
  m_list->setCurrentIndex(m_model->index(0));
  m_empty->setVisible(m_model->matchCount() == 0);
}

void CustomerPickerDialog::pick(int row) {
  // The range is checked here because idAt would answer a bad row with the same empty value that
  // means all customers.
  if (row < 0 || row >= m_model->rowCount()) return;
  const std::optional<QString> id = m_model->idAt(row);
  // The callback runs before the close, and this object is used again right after it, so the
  // callback must not destroy the dialog.
  if (m_options.onSelected) m_options.onSelected(id);
  OverlayHost::pop(this, true);
}

bool CustomerPickerDialog::eventFilter(QObject* watched, QEvent* event) {
  // On the list, Space and Return pick the current row.
  if (watched == m_list && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && m_list->currentIndex().isValid()) {
      pick(m_list->currentIndex().row());
      // Consuming the key keeps the list from also handling it, which could emit activated and
      // pick a second time.
      return true;
    }
  }
  if (watched == m_search->lineEdit() && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const int rows = m_model->rowCount();
    const int now = m_list->currentIndex().isValid() ? m_list->currentIndex().row() : 0;
    if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
      // The move stops at both ends: with 4 rows, Down on row 3 gives 4 and is held at 3, and Up
      // on row 0 stays at 0. rows is at least 1, so the upper bound never drops below the lower
      // one.
      const int next = std::clamp(now + (key->key() == Qt::Key_Down ? 1 : -1), 0, rows - 1);
      m_list->setCurrentIndex(m_model->index(next));
      m_list->scrollTo(m_model->index(next));
      // The key does not reach the field, and the focus stays there, so the user can go on typing
      // after moving.
      return true;
    }
  }
  return SurfacePanel::eventFilter(watched, event);
}
