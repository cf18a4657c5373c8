/*
 * Shows the registry card for a serialised product's units, from provider state to painted rows
 * with clickable links. The card's build() reads the provider and hands the records to the model,
 * whose refilter() reduces them to the indices of the rows that fit the current tab and query. The
 * delegate paints those rows, and the view turns clicks and keys into links for the host's open
 * callback. Row height, painted layout and link areas are computed separately from the same
 * constants and conditions, so a change to one must be made in the other two. Whoever changes the
 * model through the card calls refreshTabs() afterwards, as the chips, the empty text and the
 * state are derived there.
 */
#include "features/products/presentation/widgets/product_detail_screen/serials_registry_card.h"

#include "features/products/presentation/providers/product_lookup_providers.h"
#include "features/products/presentation/widgets/product_detail_screen/detail_cards.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Vertical measures of a row in pixels, shared by serialHeight, serialLinkAreas and the delegate's
// paint; the gap is the blank strip left below each card.
constexpr int kSerialPad = 12;
constexpr int kSerialGap = 10;
constexpr int kSerialIdentity = 26;
constexpr int kSerialBlock = 40;
constexpr int kSerialLocation = 26;
constexpr int kSerialNotes = 34;

// A unit without a status counts as in stock, the same reading serialGroupOf uses, so its chip
// agrees with the tab it is listed under.
QString serialShownStatus(const ProductSerialModel& r) {
  QString s = r.status.wire();
  return s.isEmpty() ? QStringLiteral("IN_STOCK") : s;
}

// The unit's own grnId wins, and the embedded GRN's id is the fallback. An empty result means the
// GRN is drawn as plain text and gives no link.
QString serialGrnId(const ProductSerialModel& r) {
  if (r.grnId && !r.grnId->isEmpty()) return *r.grnId;
  return r.grn ? r.grn->id : QString();
}

bool serialHasTransfer(const ProductSerialModel& r) { return r.transferNumber && !r.transferNumber->isEmpty(); }
// The location belongs to units in stock only; a sold or moving unit hides it even when a location
// name is still recorded.
bool serialHasLocation(const ProductSerialModel& r) {
  return serialShownStatus(r) == QLatin1String("IN_STOCK") && r.locationName && !r.locationName->isEmpty();
}
// Without the right to see invoices the invoice takes no space, no link and no painted block,
// because height, areas, links and painting all ask this one function.
bool serialShowsInvoice(const ProductSerialModel& r, bool showInvoices) {
  return showInvoices && r.invoiceId && !r.invoiceId->isEmpty();
}
bool serialShowsRepair(const ProductSerialModel& r) { return r.repairId && !r.repairId->isEmpty(); }

// Adds up the blocks the row will show. A unit with only its identity and vendor block gives 24 +
// 26 + 40 + 10 = 100; a transfer makes it 140. Invoice and repair sit side by side, so together
// they add one block of 40, and notes add 34 plus a 6 pixel space above them.
int serialHeight(const ProductSerialModel& r, bool showInvoices) {
  int h = kSerialPad * 2 + kSerialIdentity + kSerialBlock;
  if (serialHasTransfer(r)) h += kSerialBlock;
  if (serialHasLocation(r)) h += kSerialLocation;
  if (serialShowsInvoice(r, showInvoices) || serialShowsRepair(r)) h += kSerialBlock;
  if (!r.notes.isEmpty()) h += kSerialNotes + 6;
  return h + kSerialGap;
}

// Where the links of a row lie: the GRN (when it has an id), the invoice, the repair.
QList<QRect> serialLinkAreas(const QRect& row, const ProductSerialModel& r, bool showInvoices) {
  // The areas are appended in the order GRN, invoice, repair, which linksOf repeats. A missing
  // link is left out rather than given an empty rectangle, so both lists stay matched by position.
  QList<QRect> areas;
  // The bottom edge loses the gap as well as the padding, which gives the same box that paint
  // works in. For a row at 0,0 and 424 wide, the box starts at 12,12 and is 400 wide, so the GRN
  // area is 212,38 with a size of 200 by 40.
  const QRect box = row.adjusted(kSerialPad, kSerialPad, -kSerialPad, -kSerialPad - kSerialGap);
  int y = box.top() + kSerialIdentity;
  const int half = box.width() / 2;
  if (!serialGrnId(r).isEmpty()) areas.append(QRect(box.left() + half, y, half, kSerialBlock));
  // From here y has to step over the optional blocks exactly as paint does, or clicks would land
  // on a different block than the one drawn.
  y += kSerialBlock;
  if (serialHasTransfer(r)) y += kSerialBlock;
  if (serialHasLocation(r)) y += kSerialLocation;
  if (serialShowsInvoice(r, showInvoices)) areas.append(QRect(box.left(), y, half, kSerialBlock));
  if (serialShowsRepair(r)) areas.append(QRect(box.left() + half, y, half, kSerialBlock));
  return areas;
}

// Draws one unit as a card. It asks the view which row is current and which link has the keyboard
// focus, and the model for the document numbers, so it holds no state of its own beyond the theme.
class SerialRowDelegate : public QStyledItemDelegate {
 public:
  SerialRowDelegate(SerialRegistryModel* model, SerialRegistryView* view, bool isDark)
      : QStyledItemDelegate(view), m_model(model), m_view(view), m_dark(isDark) {}

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    // The height is what matters here: a vertical list stretches its rows to the viewport, so 200
    // is just a nominal width.
    return {200, serialHeight(m_model->recordAt(index.row()), m_model->showsInvoices())};
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const ProductSerialModel& r = m_model->recordAt(index.row());
    const bool invoices = m_model->showsInvoices();
    const ColorTokens& t = Tokens::of(m_dark);
    const QString status = serialShownStatus(r);
    const QColor tone = StatusLooks::colorOfText<SerialStatus>(status, m_dark);
    const QColor brand = DetailUi::toneColor(DetailTone::brand, m_dark);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect card = option.rect.adjusted(0, 0, 0, -kSerialGap);
    // The strong border and the dotted link frame need both the current row and keyboard focus in
    // the list, so they vanish once focus moves elsewhere.
    const bool current = m_view->currentIndex() == index && m_view->hasFocus();
    p->setPen(QPen(current ? t.brand : t.border, current ? 1.5 : 1));
    p->setBrush(Tokens::withAlpha(t.text, m_dark ? 0.04 : 0.015));
    // Insetting by half a pixel puts a one pixel pen on whole pixels; otherwise antialiasing would
    // smear the border over two.
    p->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), Radius::card, Radius::card);
    const QRect box = card.adjusted(kSerialPad, kSerialPad, -kSerialPad, -kSerialPad);
    const int half = box.width() / 2;
    QFont bold = AppTextStyles::bodyMedium(m_dark).font();
    bold.setBold(true);
    QFont small = AppTextStyles::bodySmall(m_dark).font();
    const QFontMetrics bm(bold);

    // Identity: the numbers and the status chip.
    int y = box.top();
    LineIcons::paintCached(*p, LineIcon::qrScanner, QRect(box.left(), y + 3, 18, 18), tone);
    QString chip = status;
    chip.replace(QLatin1Char('_'), QLatin1Char(' '));
    const int chipW = Pill::tagWidth(chip);
    p->setFont(bold);
    p->setPen(t.text);
    // The numbers start 26 pixels in, past the 18 pixel icon and a space of 8. Another 8 keeps
    // them off the chip, hence the 34, and the elision must use the same width as the rectangle.
    p->drawText(QRect(box.left() + 26, y, box.width() - chipW - 34, 24), Qt::AlignVCenter | Qt::AlignLeft,
                bm.elidedText(r.serialNumbers.join(QStringLiteral(", ")), Qt::ElideRight, box.width() - chipW - 34));
    Pill::paintTag(*p, box.right() - chipW, y + 12, chip, tone);
    y += kSerialIdentity;

    const QList<QRect> links = serialLinkAreas(option.rect, r, invoices);
    // Position of the next link to be drawn. It lines up with focusedLink() because the pairs
    // below are painted in the order of linksOf.
    int link = 0;
    const auto divider = [&](int at) {
      p->setPen(QPen(t.border, 1));
      p->drawLine(box.left(), at, box.right(), at);
    };
    // Draws a caption with its value beneath. A link also gets the brand colour, an arrow and,
    // when it is the focused one, a dotted frame; only links move the counter on, so plain values
    // don't shift the numbering.
    const auto pair = [&](const QRect& area, const QString& caption, const QString& value, bool isLink,
                          const QColor& ink) {
      p->setFont(small);
      p->setPen(t.mutedText);
      p->drawText(QRect(area.left(), area.top() + 4, area.width(), 16), Qt::AlignLeft | Qt::AlignVCenter, caption);
      p->setFont(bold);
      p->setPen(isLink ? brand : ink);
      // The 20 pixels held back leave room for the arrow, which follows the text after 4 pixels
      // and is 12 wide.
      const QRect valueRect(area.left(), area.top() + 20, area.width() - 20, 18);
      const QString shown = bm.elidedText(value, Qt::ElideRight, valueRect.width());
      p->drawText(valueRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
      if (isLink) {
        // Measured on the elided text, so the arrow and the frame hug what is actually drawn. The
        // frame is w + 22 wide: 3 before the text, then 4 + 12 for the arrow and 3 after it.
        const int w = bm.horizontalAdvance(shown);
        LineIcons::paintCached(*p, LineIcon::arrowUpRight, QRect(area.left() + w + 4, area.top() + 23, 12, 12), brand);
        if (current && m_view->focusedLink() == link) {
          p->setPen(QPen(brand, 1, Qt::DotLine));
          p->setBrush(Qt::NoBrush);
          p->drawRoundedRect(QRectF(area.left() - 3, area.top() + 18, w + 22, 22), 4, 4);
        }
        ++link;
      }
    };

    divider(y);
    const QString vendor = r.grn && !r.grn->vendorName.isEmpty() ? r.grn->vendorName : QStringLiteral("Unknown Vendor");
    pair(QRect(box.left(), y, half, kSerialBlock), QStringLiteral("Vendor"), vendor, false, t.text);
    const QString grnNumber = r.grn && !r.grn->grnNumber.isEmpty() ? r.grn->grnNumber : QStringLiteral("Unknown GRN");
    // Being a link depends on the id and not on the number, so a GRN with an id but no known
    // number reads "Unknown GRN" and can still be opened.
    pair(QRect(box.left() + half, y, half, kSerialBlock), QStringLiteral("GRN Inflow"), grnNumber,
         !serialGrnId(r).isEmpty(), t.text);
    y += kSerialBlock;
    if (serialHasTransfer(r)) {
      divider(y);
      pair(QRect(box.left(), y, half, kSerialBlock), QStringLiteral("Transfer Manifest"), *r.transferNumber, false,
           tone);
      Pill::paintTag(*p, box.right() - Pill::tagWidth(QStringLiteral("Dispatched")), y + kSerialBlock / 2,
                     QStringLiteral("Dispatched"), DetailUi::toneColor(DetailTone::purple, m_dark));
      y += kSerialBlock;
    }
    // Painted after the transfer and before the documents, the order in which serialLinkAreas adds
    // up its offsets.
    if (serialHasLocation(r)) {
      divider(y);
      LineIcons::paintCached(*p, LineIcon::building, QRect(box.left(), y + 6, 14, 14), brand);
      p->setFont(small);
      p->setPen(brand);
      p->drawText(QRect(box.left() + 20, y, box.width() - 20, kSerialLocation), Qt::AlignLeft | Qt::AlignVCenter,
                  QStringLiteral("Current Location: ") + *r.locationName);
      y += kSerialLocation;
    }
    const bool invoice = serialShowsInvoice(r, invoices);
    const bool repair = serialShowsRepair(r);
    // The two documents share one block, each in its own half. A repair without an invoice
    // therefore stays on the right, where serialLinkAreas expects it.
    if (invoice || repair) {
      divider(y);
      if (invoice) {
        pair(QRect(box.left(), y, half, kSerialBlock), QStringLiteral("Invoice Outflow"),
             m_model->invoiceNumberOf(*r.invoiceId), true, t.text);
      }
      if (repair) {
        pair(QRect(box.left() + half, y, half, kSerialBlock), QStringLiteral("Repair Job"),
             m_model->repairNumberOf(*r.repairId), true, t.text);
      }
      y += kSerialBlock;
    }
    if (!r.notes.isEmpty()) {
      // This is the extra 6 that serialHeight adds for notes. The box itself is 30 high, which
      // leaves 4 of the 34 below it.
      y += 6;
      const QRect notes(box.left(), y, box.width(), kSerialNotes - 4);
      p->setPen(Qt::NoPen);
      p->setBrush(Tokens::withAlpha(t.mutedText, 0.1));
      p->drawRoundedRect(notes, 6, 6);
      LineIcons::paintCached(*p, LineIcon::infoCircle, QRect(notes.left() + 8, notes.top() + 8, 14, 14), t.mutedText);
      QFont italic = small;
      italic.setItalic(true);
      p->setFont(italic);
      p->setPen(t.mutedText);
      // The 36 is the 28 kept for the icon on the left plus the 8 on the right, so the text is cut
      // to the rectangle it is drawn in.
      p->drawText(notes.adjusted(28, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                  QFontMetrics(italic).elidedText(r.notes, Qt::ElideRight, notes.width() - 36));
    }
    Q_UNUSED(links);
    p->restore();
  }

 private:
  SerialRegistryModel* m_model;
  SerialRegistryView* m_view;
  bool m_dark;
};

}  // namespace

// The comparison is exact and case-sensitive. The returned number also serves as the tab index and
// as the index of the card's tab names and empty texts, so the order of the groups is fixed across
// them.
int serialGroupOf(const QString& status) {
  if (status.isEmpty() || status == QLatin1String("IN_STOCK")) return 0;
  if (status == QLatin1String("IN_TRANSIT")) return 1;
  return 2;
}

// m_shown holds positions in m_records, so new records make the old positions meaningless and the
// filter has to run again at once.
void SerialRegistryModel::setRecords(QList<ProductSerialModel> records) {
  m_records = std::move(records);
  refilter();
}

// The rows listed don't depend on the documents, but their link names and heights do. Refiltering
// resets the model, which makes the view measure and paint them afresh.
void SerialRegistryModel::setDocuments(QList<InvoiceModel> invoices, QList<RepairModel> repairs, bool showInvoices) {
  m_invoices = std::move(invoices);
  m_repairs = std::move(repairs);
  m_showInvoices = showInvoices;
  refilter();
}

void SerialRegistryModel::setTab(int tab) {
  // A reset clears the view's current row, so choosing the tab already shown must not cause one.
  if (tab == m_tab) return;
  m_tab = tab;
  refilter();
}

void SerialRegistryModel::setQuery(const QString& query) {
  if (query == m_query) return;
  m_query = query;
  refilter();
}

// Rebuilds the visible rows inside a model reset. Only indices are stored, so the records keep
// their order and are not copied.
void SerialRegistryModel::refilter() {
  beginResetModel();
  m_shown.clear();
  for (int i = 0; i < m_records.size(); ++i) {
    const ProductSerialModel& r = m_records.at(i);
    // Units without a serial number are not listed, whatever their status.
    if (serialGroupOf(r.status.wire()) != m_tab || r.serialNumbers.isEmpty()) continue;
    // An empty query accepts each remaining unit; otherwise one matching number is enough. The
    // query "ab1" finds a unit with the numbers "X-9" and "X-AB12".
    bool match = m_query.isEmpty();
    for (const QString& number : r.serialNumbers) match = match || number.contains(m_query, Qt::CaseInsensitive);
    if (match) m_shown.append(i);
  }
  endResetModel();
}

int SerialRegistryModel::groupCount(int tab) const {
  // Counts over m_records and not m_shown, so the tabs that are not open get their numbers too.
  return int(std::count_if(m_records.cbegin(), m_records.cend(),
                           [tab](const ProductSerialModel& r) { return serialGroupOf(r.status.wire()) == tab; }));
}

// Searches the documents last given to setDocuments. One that is not among them keeps its link and
// shows the fallback name.
QString SerialRegistryModel::invoiceNumberOf(const QString& id) const {
  for (const InvoiceModel& inv : m_invoices) {
    if (inv.id == id) return inv.invoiceNumber;
  }
  return QStringLiteral("Unknown Invoice");
}

QString SerialRegistryModel::repairNumberOf(const QString& id) const {
  for (const RepairModel& job : m_repairs) {
    if (job.id == id) return job.repairNumber;
  }
  return QStringLiteral("Unknown Repair");
}

// Uses the same conditions in the same order as serialLinkAreas: the link at position i belongs to
// the area at position i. Adding a kind of link means changing both, and the order in paint.
QList<SerialLink> SerialRegistryModel::linksOf(int row) const {
  const ProductSerialModel& r = recordAt(row);
  QList<SerialLink> links;
  if (const QString grn = serialGrnId(r); !grn.isEmpty()) {
    // GRN and repair links hand along an empty record, so their page has the path alone to go by.
    links.append({QStringLiteral("/grns/") + grn, {}, r.grn ? r.grn->grnNumber : QStringLiteral("Unknown GRN")});
  }
  if (serialShowsInvoice(r, m_showInvoices)) {
    // Stays empty when the invoice is not in the held list; otherwise it carries a copy of the
    // invoice.
    std::any record;
    for (const InvoiceModel& inv : m_invoices) {
      if (inv.id == *r.invoiceId) record = inv;
    }
    links.append({QStringLiteral("/invoices/") + *r.invoiceId, record, invoiceNumberOf(*r.invoiceId)});
  }
  if (serialShowsRepair(r)) links.append({QStringLiteral("/repairs/") + *r.repairId, {}, repairNumberOf(*r.repairId)});
  return links;
}

int SerialRegistryModel::rowCount(const QModelIndex& parent) const {
  // A flat list: Qt asks with a valid parent for the children of a row, and there are none.
  return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant SerialRegistryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_shown.size()) return {};
  // Since the rows are painted by hand, this is the text a screen reader gets, for example "SN1,
  // SN2, IN STOCK".
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
    const ProductSerialModel& r = recordAt(index.row());
    QString status = serialShownStatus(r);
    status.replace(QLatin1Char('_'), QLatin1Char(' '));
    return r.serialNumbers.join(QStringLiteral(", ")) + QStringLiteral(", ") + status;
  }
  return {};
}

SerialRegistryView::SerialRegistryView(SerialRegistryModel* model, bool isDark, QWidget* parent)
    : QListView(parent), m_model(model) {
  setObjectName(QStringLiteral("serialRegistryList"));
  setAccessibleName(QStringLiteral("Serial numbers"));
  setModel(model);
  // A view does not take ownership of its delegate; passing the view as parent is what frees it.
  setItemDelegate(new SerialRowDelegate(model, this, isDark));
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::SingleSelection);
  viewport()->setAutoFillBackground(false);
  setMouseTracking(true);
}

// Starts from visualRect, so the areas follow the scroll position and should be asked for anew at
// each click.
QList<QRect> SerialRegistryView::linkRects(int row) const {
  const QRect rect = visualRect(m_model->index(row, 0));
  return serialLinkAreas(rect, m_model->recordAt(row), m_model->showsInvoices());
}

void SerialRegistryView::mouseReleaseEvent(QMouseEvent* event) {
  // The base class goes first so that its own handling of the click is complete before a link may
  // open another page.
  QListView::mouseReleaseEvent(event);
  const QModelIndex index = indexAt(event->position().toPoint());
  if (!index.isValid() || !m_open) return;
  const QList<QRect> areas = linkRects(index.row());
  const QList<SerialLink> links = m_model->linksOf(index.row());
  // Areas and links are paired by position, and the double bound keeps the index valid in both
  // lists.
  for (int i = 0; i < areas.size() && i < links.size(); ++i) {
    if (areas.at(i).contains(event->position().toPoint())) {
      m_open(links.at(i));
      return;
    }
  }
}

// Left, Right and Return act on the links of the current row. A key that finds no use here, such
// as Return on a row without links, goes on to QListView.
void SerialRegistryView::keyPressEvent(QKeyEvent* event) {
  const QModelIndex current = currentIndex();
  if (current.isValid()) {
    const QList<SerialLink> links = m_model->linksOf(current.row());
    if (event->key() == Qt::Key_Right && !links.isEmpty()) {
      // Wraps around: with three links, Right on the last (2) gives 3 % 3 = 0.
      m_link = (m_link + 1) % int(links.size());
      viewport()->update();
      return;
    }
    if (event->key() == Qt::Key_Left && !links.isEmpty()) {
      // Adding the size first keeps the remainder from going negative: with three links, Left on 0
      // gives (0 + 3 - 1) % 3 = 2.
      m_link = (m_link + int(links.size()) - 1) % int(links.size());
      viewport()->update();
      return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_link < links.size() && m_open) {
      m_open(links.at(m_link));
      return;
    }
  }
  QListView::keyPressEvent(event);
}

void SerialRegistryView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QListView::currentChanged(current, previous);
  // Rows differ in how many links they have, so a position carried over might not exist in the new
  // row.
  m_link = 0;
}

// Builds one of three forms. An item without serials hides the card and adds nothing; a user
// without view permission gets a notice; otherwise the search, tabs and list are made and the
// provider is watched. In the first two forms m_model, m_view, m_search and m_stack stay null.
SerialsRegistryCard::SerialsRegistryCard(ProviderContainer& container, const ProductModel& product, bool isDark,
                                         bool mayView, bool showInvoices, QList<InvoiceModel> invoices,
                                         QList<RepairModel> repairs,
                                         std::function<void(const QString&, const std::any&)> open, QWidget* parent)
    : TintPanel(TintPanel::outlined(Tokens::of(isDark).raisedSurface, isDark, Radius::large), parent),
      m_container(container),
      m_product(product),
      m_dark(isDark),
      m_showInvoices(showInvoices) {
  setObjectName(QStringLiteral("serialsRegistryCard"));
  setAccessibleName(QStringLiteral("Serial Numbers Registry"));
  if (!product.isSerialized()) {
    setVisible(false);
    return;
  }
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 16, 16, 16);
  col->setSpacing(12);
  if (!mayView) {
    m_locked = true;
    QBoxLayout* head = DetailUi::header(LineIcon::padlock, DetailUi::toneColor(DetailTone::red, isDark),
                                        QStringLiteral("Serial Numbers Registry"), isDark, this);
    col->addLayout(head);
    col->addWidget(
        PanelParts::label(QStringLiteral("Serialized registry access requires Catalog/Products view permission."),
                          AppTextStyles::bodySmall(isDark, true), this, Qt::AlignLeft, true));
    return;
  }
  QBoxLayout* head = DetailUi::header(LineIcon::qrScanner, DetailUi::toneColor(DetailTone::brand, isDark),
                                      QStringLiteral("Serial Numbers Registry"), isDark, this);
  head->addWidget(DetailUi::infoTip(QStringLiteral("Registry of unique serial identifiers divided into in-stock units "
                                                   "and sold/used units with search capability."),
                                    isDark, this));
  col->addLayout(head);
  m_model = new SerialRegistryModel(this);
  m_model->setDocuments(std::move(invoices), std::move(repairs), showInvoices);
  AppSearchBarOptions search;
  search.hintText = QStringLiteral("Search serial numbers...");
  search.debounce = std::chrono::milliseconds(400);
  search.minLength = 3;
  search.isDark = isDark;
  search.trailing = new QWidget;
  // The model filters first; refreshTabs then reads the new row count to choose between the list
  // and the empty text.
  search.onSearch = [this](const QString& query) {
    m_model->setQuery(query);
    refreshTabs();
  };
  m_search = new AppSearchBar(std::move(search), this);
  col->addWidget(m_search);

  m_stack = new QStackedWidget(this);
  m_loading = new QWidget(m_stack);
  auto* loadCol = new QVBoxLayout(m_loading);
  loadCol->addWidget(new ProgressRing(QStringLiteral("Loading serials"), 22, Tokens::of(isDark).brand, m_loading), 0,
                     Qt::AlignCenter);
  m_stack->addWidget(m_loading);
  m_error = PanelParts::label(QString(),
                              AppTextStyles::bodyMedium(isDark).withColor(DetailUi::toneColor(DetailTone::red, isDark)),
                              m_stack, Qt::AlignLeft, true);
  m_stack->addWidget(m_error);
  m_listPage = new QWidget(m_stack);
  auto* listCol = new QVBoxLayout(m_listPage);
  listCol->setContentsMargins(0, 0, 0, 0);
  listCol->setSpacing(10);
  auto* tabScroll = new QScrollArea(m_listPage);
  tabScroll->setFrameShape(QFrame::NoFrame);
  tabScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tabScroll->setWidgetResizable(true);
  auto* tabRow = new QWidget;
  auto* tabs = new QHBoxLayout(tabRow);
  tabs->setContentsMargins(0, 0, 0, 0);
  tabs->setSpacing(8);
  for (int i = 0; i < 3; ++i) {
    // The captions start empty and are filled by refreshTabs, since the counts are known only once
    // records arrive.
    auto* button = new AppFilterChip(
        QString(), i == 0, isDark, [this, i] { selectTab(i); }, tabRow);
    tabs->addWidget(button);
    m_tabButtons.append(button);
  }
  tabs->addStretch();
  tabScroll->setWidget(tabRow);
  PanelParts::seeThrough(tabScroll);
  // Taken after the chips are in the row, as the size hint comes from them.
  tabScroll->setFixedHeight(tabRow->sizeHint().height() + 4);
  listCol->addWidget(tabScroll);
  m_view = new SerialRegistryView(m_model, isDark, m_listPage);
  m_view->setMinimumHeight(260);
  // The callback is captured by value, so it outlives this constructor's parameter.
  m_view->setOnOpen([open](const SerialLink& link) {
    if (open) open(link.path, link.record);
  });
  listCol->addWidget(m_view, 1);
  m_empty = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark, true), m_listPage, Qt::AlignCenter, true);
  m_empty->setObjectName(QStringLiteral("serialsEmpty"));
  listCol->addWidget(m_empty);
  m_stack->addWidget(m_listPage);
  col->addWidget(m_stack);
  // Comes last because build() touches the stack, the error label, the model and the chips, which
  // must exist by then. The direct call shows the state the provider already holds.
  m_watch = container.listen(productSerialsDetailedProvider(product.id), [this] { build(); });
  build();
}

// The early exits of the constructor never set m_state, so those two cases are answered before it
// is read.
QString SerialsRegistryCard::shownState() const {
  if (!m_product.isSerialized()) return {};
  if (m_locked) return QStringLiteral("locked");
  return m_state;
}

// Turns the provider's state into one page of the stack. An error is tested first and replaces a
// list already on show.
void SerialsRegistryCard::build() {
  const auto& value = m_container.read(productSerialsDetailedProvider(m_product.id)).state();
  if (value.hasError()) {
    m_state = QStringLiteral("error");
    m_error->setText(QStringLiteral("Error loading serials: ") + value.error());
    m_stack->setCurrentWidget(m_error);
    return;
  }
  if (!value.hasValue()) {
    // A reload (the page's refresh) keeps the list shown until the new one comes.
    if (m_state == QLatin1String("list") || m_state == QLatin1String("empty")) return;
    // Reached on the first load and also on a retry after an error, where the ring takes the place
    // of the message.
    m_state = QStringLiteral("loading");
    m_stack->setCurrentWidget(m_loading);
    return;
  }
  // The model keeps its tab and query when the records change, so a refresh does not throw the
  // user back to the first tab.
  m_model->setRecords(value.value());
  m_stack->setCurrentWidget(m_listPage);
  refreshTabs();
}

void SerialsRegistryCard::setDocuments(QList<InvoiceModel> invoices, QList<RepairModel> repairs) {
  // A hidden or locked card has no model and nothing to update.
  if (!m_model) return;
  m_model->setDocuments(std::move(invoices), std::move(repairs), m_showInvoices);
  refreshTabs();
}

// Needs the model, so it is for a card that is neither hidden nor locked. The tab must be 0 to 2,
// as refreshTabs uses it as an array index.
void SerialsRegistryCard::selectTab(int tab) {
  m_model->setTab(tab);
  refreshTabs();
}

// Brings the chips, the empty text, the visible widget and m_state in line with the model; nothing
// else sets "list" or "empty".
void SerialsRegistryCard::refreshTabs() {
  static const char* const names[] = {"In-Stock", "In-Transit", "Sold / Used"};
  for (int i = 0; i < m_tabButtons.size(); ++i) {
    AppFilterChip* b = m_tabButtons.at(i);
    const QString text = QString::fromLatin1(names[i]) + QStringLiteral("  ") + QString::number(m_model->groupCount(i));
    b->setChipText(text);
    b->setAccessibleName(QString::fromLatin1(names[i]) + QStringLiteral(", ") +
                         QString::number(m_model->groupCount(i)));
    b->setSelected(i == m_model->tab());
  }
  const bool none = m_model->rowCount() == 0;
  static const char* const empties[] = {"No units are currently in stock.", "No units are currently in transit.",
                                        "No units have been sold or used yet."};
  // A search without a hit gets its own text, because the tab's usual one would wrongly say that
  // the group holds no units.
  m_empty->setText(!m_model->query().isEmpty() ? QStringLiteral("No matching serial numbers found.")
                                               : QString::fromLatin1(empties[m_model->tab()]));
  PanelParts::showWhen(m_empty, none);
  PanelParts::showWhen(m_view, !none);
  m_state = none ? QStringLiteral("empty") : QStringLiteral("list");
}
