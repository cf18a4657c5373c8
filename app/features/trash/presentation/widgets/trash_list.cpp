/*
 * Turns deleted records into painted, searchable rows. TrashListModel holds the records and works
 * out each row's kind and subtitle on first use; TrashFilterProxy reads those cached texts to
 * filter by kind and query. TrashRowDelegate paints a row as a table line or a card, and its
 * buttons are not widgets: painting, clicks and tooltips share the rectangles from buttonRect(). A
 * click on one is remembered, so that the screen can tell it from a click on the row. TrashKind
 * and TrashTexts supply the labels, colours, paths and sentences for both the rows and the screen.
 */
#include "features/trash/presentation/widgets/trash_list.h"

#include "core/config/api_config.h"
#include "core/services/time_sync_service.h"
#include "core/theme/accent_colors.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_brightness.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_card_table.h"
#include "core/widgets/panel_parts.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHelpEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {

// Shares of item, date, details and actions, 11 in total. They must equal the weights of the
// header columns built in trash_screen.cpp.
constexpr int kTableFlex[] = {4, 2, 3, 2};
constexpr int kButtonSize = 34;
constexpr int kButtonGap = 8;

// The cells of a wide row after its number slot.
QList<QRect> cellsOf(const QRect& content) {
  // Each width is rounded down: 1100 pixels give 400, 200, 300 and 200, while 1000 give 363, 181,
  // 272 and 181, leaving 3 pixels unused at the right. The buttons do not suffer from this, as
  // buttonRect() places them from the card's right edge.
  int total = 0;
  for (int f : kTableFlex) total += f;
  QList<QRect> out;
  int x = content.left();
  for (int f : kTableFlex) {
    const int w = content.width() * f / total;
    out.append(QRect(x, content.top(), w, content.height()));
    x += w;
  }
  return out;
}

// Numbers count down, so the first row has the highest: with 5 rows shown they read 5, 4, 3, 2, 1.
// The index belongs to the proxy, so filtering renumbers the rows that remain.
int rowNumberOf(const QModelIndex& index) { return index.model() ? index.model()->rowCount() - index.row() : 0; }

// Draws a tinted pill 18 pixels high and 12 wider than its text. It leaves its own pen, brush and
// font on the painter, so callers set theirs again afterwards.
void paintChip(QPainter& p, const QPoint& topLeft, const QString& text, const QColor& color, const QFont& base) {
  QFont f = base;
  f.setPixelSize(10);
  f.setWeight(QFont::Bold);
  const QFontMetrics fm(f);
  const QRect box(topLeft, QSize(fm.horizontalAdvance(text) + 12, 18));
  p.setPen(Qt::NoPen);
  // The fill is the kind's colour at 14 percent, and the text colour is then chosen to go with
  // that tint in the light or dark theme of the widget being painted.
  const QColor tint = Tokens::withAlpha(color, 0.14);
  p.setBrush(tint);
  p.drawRoundedRect(box, 5, 5);
  p.setPen(TextColors::onTint(color, tint, ThemeBrightness::isDark(dynamic_cast<const QWidget*>(p.device()))));
  p.setFont(f);
  p.drawText(box, Qt::AlignCenter, text);
}

// The kind key of a type: the lower-cased known kind, "" for any other.
const QString& trashKindKey(const QString& type) {
  // The keys are static because the function returns a reference to one of them. The spelling
  // comes from this table and not from the record, so "INVOICE" and "Invoice" both give "invoice",
  // which the proxy can compare exactly.
  static const QString keys[] = {QStringLiteral("invoice"), QStringLiteral("quotation"), QStringLiteral("product"),
                                 QStringLiteral("customer"), QStringLiteral("vendor")};
  static const QString none;
  for (const QString& key : keys) {
    if (type.compare(key, Qt::CaseInsensitive) == 0) return key;
  }
  return none;
}

// An amount shows only for invoices, quotations and products. An invoice with an amount but no
// metadata reads "Grand Total: ", the amount, then " • Unknown"; a product puts its metadata, or
// "Product", before the amount. Without an amount, or for any other kind, the record's own
// subtitle is used.
QString trashSubtitle(const TrashItemModel& item, const QString& symbol) {
  const QString& kind = trashKindKey(item.type);
  if (item.amount && (kind == QLatin1String("invoice") || kind == QLatin1String("quotation"))) {
    return QStringLiteral("Grand Total: ") + CurrencyNumExt::toCurrencyDisplay(*item.amount, symbol) +
           QStringLiteral(" • ") + item.metadata.value_or(QStringLiteral("Unknown"));
  }
  if (item.amount && kind == QLatin1String("product")) {
    return item.metadata.value_or(QStringLiteral("Product")) + QStringLiteral(" • ") +
           CurrencyNumExt::toCurrencyDisplay(*item.amount, symbol);
  }
  return item.displaySubtitle;
}

}  // namespace

// The keys here must be the same five as in trashKindKey(): a kind known only there could be
// filtered, yet would be drawn as a plain "Item".
TrashKind TrashKind::of(const QString& type) {
  const QString key = type.toLower();
  if (key == QLatin1String("invoice")) {
    return {key, QStringLiteral("Invoice"), LineIcon::document, ThemeColors::Palette::kBlue500,
            QStringLiteral("/invoices/")};
  }
  if (key == QLatin1String("quotation")) {
    return {key, QStringLiteral("Quotation"), LineIcon::listBullet, AccentColors::kAmber,
            QStringLiteral("/quotations/")};
  }
  if (key == QLatin1String("product")) {
    return {key, QStringLiteral("Product"), LineIcon::archive, Tokens::light().success, QStringLiteral("/products/")};
  }
  if (key == QLatin1String("customer")) {
    return {key, QStringLiteral("Customer"), LineIcon::person, ThemeColors::Palette::kViolet500,
            QStringLiteral("/customers/")};
  }
  if (key == QLatin1String("vendor")) {
    return {key, QStringLiteral("Vendor"), LineIcon::house, AccentColors::kIndigo, QStringLiteral("/vendors/edit/")};
  }
  // An unknown type still gets a label, icon and colour, so its row can be drawn, restored and
  // purged. The empty path prefix marks it as having no page to open.
  return {QString(), QStringLiteral("Item"), LineIcon::trash, AccentColors::kBlueGrey, QString()};
}

QString TrashTexts::subtitle(const TrashItemModel& item, const QString& currencyCode) {
  return trashSubtitle(item, CurrencyUtils::getSymbol(currencyCode));
}

// The conversion comes before the formatting because it can change the day: 20:00 UTC on 4 March
// is already 01:30 on 5 March in Sri Lanka.
QString TrashTexts::deletedDate(const TrashItemModel& item) {
  return AppDateUtils::formatWith(TimeSyncService::toSriLanka(item.deletedAt), QStringLiteral("MMM dd, yyyy"));
}

// The type "Vendor" gives "/vendors/edit/" and the id as one segment. An empty result means the
// record cannot be opened, and callers must test for it.
QString TrashTexts::detailPath(const TrashItemModel& item) {
  const QString prefix = TrashKind::of(item.type).pathPrefix;
  return prefix.isEmpty() ? QString() : prefix + ApiConfig::segment(item.id);
}

QString TrashTexts::purgeQuestion(const TrashItemModel& item) {
  return QStringLiteral("Are you sure you want to permanently delete this ") + TrashKind::of(item.type).label +
         QStringLiteral(": \"") + item.displayTitle + QStringLiteral("\"?\n") +
         QStringLiteral("This action CANNOT be undone and all associated records will be purged.");
}

// There are three outcomes. The same items and currency with the same busy keys do nothing;
// changed busy keys alone only announce new data, which keeps the selection and scroll position;
// new items or another currency reset the model.
void TrashListModel::setItems(const QList<TrashItemModel>& items, const QString& currencyCode,
                              const QStringList& busyKeys) {
  if (items == m_items && currencyCode == m_currency) {
    if (busyKeys != m_busy) {
      m_busy = busyKeys;
      // The whole range is announced instead of working out which records changed. The empty check
      // is needed because the last row would otherwise be -1, which is no valid index.
      if (!m_items.isEmpty()) emit dataChanged(index(0), index(int(m_items.size()) - 1), {BusyRole});
    }
    return;
  }
  beginResetModel();
  m_items = items;
  m_currency = currencyCode;
  m_symbol = CurrencyUtils::getSymbol(currencyCode);
  m_busy = busyKeys;
  // There is one slot for each item, all marked unknown. textsAt() indexes this by row, so the
  // size must match m_items before endResetModel() lets the views and the proxy read again.
  m_texts.assign(std::size_t(m_items.size()), Texts{});
  endResetModel();
}

// Fills a row's texts at the first request and returns the stored ones after that, so filtering on
// each search does not format the amounts again. The subtitle contains the currency symbol, which
// is why a change of currency has to go through the reset. The reference holds until the next
// reset.
const TrashListModel::Texts& TrashListModel::textsAt(int row) const {
  Texts& texts = m_texts.at(std::size_t(row));
  if (!texts.known) {
    const TrashItemModel& item = m_items.at(row);
    texts.kind = trashKindKey(item.type);
    texts.subtitle = trashSubtitle(item, m_symbol);
    texts.known = true;
  }
  return texts;
}

const QString& TrashListModel::kindAt(int row) const { return textsAt(row).kind; }

const QString& TrashListModel::subtitleAt(int row) const { return textsAt(row).subtitle; }

// A flat list: the rows themselves have no children.
int TrashListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_items.size()); }

// Serves the delegate and assistive tools. The texts come from the cache where there is one; the
// date is formatted on each call.
QVariant TrashListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_items.size()) return {};
  const TrashItemModel& item = m_items.at(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return item.displayTitle;
    case Qt::AccessibleTextRole:
      return TrashKind::of(item.type).label + QStringLiteral(": ") + item.displayTitle + QStringLiteral(", ") +
             subtitleAt(index.row()) + QStringLiteral(", deleted ") + TrashTexts::deletedDate(item);
    // These keys are handled in TrashBinScreen, in its event filter and its activated handler; the
    // sentence has to change along with them.
    case Qt::AccessibleDescriptionRole:
      return QStringLiteral("Enter opens the record, Ctrl+R restores it, Delete purges it permanently");
    case TypeRole:
      return item.type;
    case IdRole:
      return item.id;
    case KindRole:
      return kindAt(index.row());
    case SubtitleRole:
      return subtitleAt(index.row());
    case DateRole:
      return TrashTexts::deletedDate(item);
    case BusyRole:
      // Must be built exactly like the keys passed to setItems(), or no row would ever look busy.
      // The control character keeps the parts apart: type "ab" with id "c" and type "a" with id
      // "bc" give different keys.
      return m_busy.contains(item.type + QChar(0x1F) + item.id);
    default:
      return {};
  }
}

// Takes a lower-case key as given by trashKindKey(), or an empty string for every kind. Setting
// the same value again returns early and spares a pass over all rows.
void TrashFilterProxy::setKind(const QString& kind) {
  if (kind == m_kind) return;
  m_kind = kind;
  invalidateFilter();
}

void TrashFilterProxy::setQuery(const QString& query) {
  if (query == m_query) return;
  m_query = query;
  invalidateFilter();
}

// A row must pass both the kind and the query. The query may match the title or the shown
// subtitle, in any case, so an amount or a metadata text can be searched for as it appears on
// screen.
bool TrashFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  if (sourceParent.isValid()) return false;
  // The trash's own model's cached texts are read directly, with no variant
  // made per row.
  const auto* model = qobject_cast<const TrashListModel*>(sourceModel());
  // With any other source model, or none, no row is accepted.
  if (model == nullptr) return false;
  // A record of an unknown type has an empty kind, so it appears only when no kind is set.
  if (!m_kind.isEmpty() && model->kindAt(sourceRow) != m_kind) return false;
  if (m_query.isEmpty()) return true;
  return model->itemAt(sourceRow).displayTitle.contains(m_query, Qt::CaseInsensitive) ||
         model->subtitleAt(sourceRow).contains(m_query, Qt::CaseInsensitive);
}

// The number slot comes first, then the four cells in the order of kTableFlex.
QStringList trashTableHeadings() {
  return {QStringLiteral("No."), QStringLiteral("Item / Record"), QStringLiteral("Deleted Date"),
          QStringLiteral("Details"), QStringLiteral("Actions")};
}

// The one source of button positions, for painting, clicks and tooltips alike. It takes the full
// row rectangle and removes the gap below the card itself. In a wide row whose card ends at x
// 1000, the inner edge is 984, purge starts at 950 and restore at 908.
QRect TrashRowDelegate::buttonRect(const QRect& row, TrashButton button) const {
  if (button == TrashButton::none) return {};
  const QRect card = row.adjusted(0, 0, 0, -kGap);
  const int right = card.right() - (m_wide ? 16 : 14);
  // Wide rows centre the buttons vertically; cards put them 14 pixels below the top, level with
  // the badge.
  const int y = m_wide ? card.center().y() - kButtonSize / 2 : card.top() + 14;
  const int purgeX = right - kButtonSize;
  const int x = button == TrashButton::purge ? purgeX : purgeX - kButtonGap - kButtonSize;
  return {x, y, kButtonSize, kButtonSize};
}

// The 8 pixels between the buttons belong to neither, so a click there counts as one on the row.
TrashButton TrashRowDelegate::buttonAt(const QRect& row, const QPoint& point) const {
  for (TrashButton b : {TrashButton::restore, TrashButton::purge}) {
    if (buttonRect(row, b).contains(point)) return b;
  }
  return TrashButton::none;
}

// The width follows the viewport, so rows fill the list without scrolling sideways. The height
// depends on the form alone and not on the record, as the view's uniform item sizes require; kGap
// is the space left under each card.
QSize TrashRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  const auto* view = qobject_cast<const QListView*>(option.widget);
  const int width = view ? view->viewport()->width() : option.rect.width();
  return {width, (m_wide ? kRowHeight : kCardHeight) + kGap};
}

// Watches press, release and double click for hits on the painted buttons, and passes everything
// else to the base class.
bool TrashRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
  if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress ||
      event->type() == QEvent::MouseButtonDblClick) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const TrashButton hit = buttonAt(option.rect, mouse->position().toPoint());
    // The view still reports the release as a click on the row: the screen asks
    // takeButtonHit() before it opens the record.
    if (event->type() == QEvent::MouseButtonRelease) m_buttonHit = hit != TrashButton::none;
    // The event is consumed for a busy record or another mouse button too; only the signal is held
    // back. A click on a greyed button therefore neither acts nor opens the record.
    if (hit != TrashButton::none) {
      // A button takes the click: the row does not open under it.
      if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton &&
          !index.data(TrashListModel::BusyRole).toBool()) {
        emit buttonClicked(index, hit);
      }
      return true;
    }
  }
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// The tooltips are given here because the buttons are only painted and cannot carry their own.
bool TrashRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) {
  const TrashButton hit = buttonAt(option.rect, event->pos());
  if (event->type() == QEvent::ToolTip && hit != TrashButton::none) {
    QToolTip::showText(
        event->globalPos(),
        hit == TrashButton::restore ? QStringLiteral("Restore Item") : QStringLiteral("Purge Permanently"), view);
    return true;
  }
  return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// Draws the card first and the buttons over it. The save and restore pair matters because the
// helpers change pen, brush, font and render hints, and the view uses the same painter for the
// next row.
void TrashRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
  const bool focused = option.state.testFlag(QStyle::State_HasFocus);
  if (m_wide) {
    paintWide(*painter, option.rect, index, hovered, focused);
  } else {
    paintCard(*painter, option.rect, index, hovered, focused);
  }
  // The point (-1, -1) stands for no pointer and normally lies in no button. The real position is
  // looked up only for the hovered row and converted to viewport coordinates, the ones the row
  // rectangles use.
  QPoint mouse(-1, -1);
  if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget); view && hovered) {
    mouse = view->viewport()->mapFromGlobal(QCursor::pos());
  }
  paintButtons(*painter, option.rect, index.data(TrashListModel::BusyRole).toBool(), mouse);
  painter->restore();
}

void TrashRowDelegate::paintWide(QPainter& p, const QRect& rect, const QModelIndex& index, bool hovered,
                                 bool focused) const {
  // One pixel less at the right and bottom, because a rectangle's outline is drawn one pixel
  // beyond its width and height and would otherwise be cut off.
  const QRect card = rect.adjusted(0, 0, -1, -kGap - 1);
  const TrashKind kind = TrashKind::of(index.data(TrashListModel::TypeRole).toString());
  p.setPen(QPen(focused ? Tokens::light().brand : PanelParts::neutralBorder(m_dark), focused ? 2 : 1));
  p.setBrush(hovered ? PanelParts::fieldFill(m_dark) : PanelParts::surface(m_dark));
  p.drawRoundedRect(card, 12, 12);

  const QFont base = AppTextStyles::bodyMedium(m_dark).font();
  QFont bold = base;
  bold.setWeight(QFont::Bold);
  const QColor strong = PanelParts::strongText(m_dark);
  const QColor muted = PanelParts::mutedText(m_dark);

  // The header's margins and number slot, so the columns line up with it.
  const QRect numberSlot(card.left() + 16, card.top(), AppCardTable::kNumberSlotWidth, card.height());
  const TextStyle numberStyle = AppCardTable::rowNumberStyle(m_dark, 13);
  p.setFont(numberStyle.font());
  p.setPen(numberStyle.color);
  p.drawText(numberSlot, Qt::AlignLeft | Qt::AlignVCenter, QString::number(rowNumberOf(index)) + QLatin1Char('.'));

  // Begins right after the number slot and ends 16 pixels inside the card, the same inner edge
  // that buttonRect() uses.
  const QRect content(numberSlot.right() + 1, card.top(), card.right() - 16 - numberSlot.right(), card.height());
  const QList<QRect> cells = cellsOf(content);

  // Item / Record: the badge, the kind chip over the bold title.
  const QRect item = cells[0].adjusted(0, 0, -8, 0);
  // The badge is 40 pixels high around the middle of the row. Beside it, the chip starts 20 above
  // the middle and the title 1 below it, so both together are about as tall as the badge.
  const QRect badge(item.left(), item.center().y() - 20, 40, 40);
  p.setPen(Qt::NoPen);
  p.setBrush(Tokens::withAlpha(kind.color, 0.14));
  p.drawRoundedRect(badge, 10, 10);
  LineIcons::paint(p, kind.icon, QRectF(badge).adjusted(10, 10, -10, -10), kind.color);
  const int textLeft = badge.right() + 12;
  const int textWidth = item.right() - textLeft;
  paintChip(p, QPoint(textLeft, item.center().y() - 20), kind.label.toUpper(), kind.color, base);
  p.setFont(bold);
  p.setPen(strong);
  // A title too long for its cell ends in an ellipsis instead of running into the date.
  p.drawText(QRect(textLeft, item.center().y() + 1, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(bold).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth));

  p.setFont(base);
  p.setPen(strong);
  p.drawText(cells[1], Qt::AlignLeft | Qt::AlignVCenter, index.data(TrashListModel::DateRole).toString());

  // Details: at most two lines.
  p.setPen(muted);
  const QRect details = cells[2].adjusted(0, 8, -8, -8);
  const QString subtitle = index.data(TrashListModel::SubtitleRole).toString();
  // The height of the wrapped text is compared with two line spacings. Longer text is cut as if it
  // were one line twice as wide, less four average characters, since wrapping at words leaves line
  // ends unused. With 200 pixels and a 7-pixel average that makes 400 - 28 = 372.
  const QFontMetrics fm(base);
  QString shown = subtitle;
  if (fm.boundingRect(details, Qt::TextWordWrap, subtitle).height() > 2 * fm.lineSpacing()) {
    shown = fm.elidedText(subtitle, Qt::ElideRight, details.width() * 2 - fm.averageCharWidth() * 4);
  }
  p.drawText(details, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, shown);
}

// The narrow form: badge at the left, then chip and date, number and title, and the subtitle, one
// below the other, with the buttons at the top right.
void TrashRowDelegate::paintCard(QPainter& p, const QRect& rect, const QModelIndex& index, bool hovered,
                                 bool focused) const {
  const QRect card = rect.adjusted(0, 0, -1, -kGap - 1);
  const TrashKind kind = TrashKind::of(index.data(TrashListModel::TypeRole).toString());
  p.setPen(QPen(focused ? Tokens::light().brand : PanelParts::neutralBorder(m_dark), focused ? 2 : 1));
  p.setBrush(hovered ? PanelParts::fieldFill(m_dark) : PanelParts::surface(m_dark));
  p.drawRoundedRect(card, 14, 14);

  const QFont base = AppTextStyles::bodyMedium(m_dark).font();
  QFont bold = base;
  bold.setWeight(QFont::Bold);
  QFont small = base;
  small.setPixelSize(12);

  const QRect inner = card.adjusted(14, 14, -14, -14);
  const QRect badge(inner.left(), inner.top(), 44, 44);
  p.setPen(Qt::NoPen);
  p.setBrush(Tokens::withAlpha(kind.color, 0.14));
  p.drawEllipse(badge);
  LineIcons::paint(p, kind.icon, QRectF(badge).adjusted(12, 12, -12, -12), kind.color);

  const int left = badge.right() + 12;
  // The texts of the upper two lines stop 8 pixels before the restore button. The full row
  // rectangle is passed, not the card, because buttonRect() takes the gap off itself.
  const int right = buttonRect(rect, TrashButton::restore).left() - 8;
  const int width = right - left;
  paintChip(p, QPoint(left, inner.top()), kind.label.toUpper(), kind.color, base);
  // Repeats the font and the 12 pixels of padding from paintChip() to learn how wide the chip came
  // out. If the two drift apart, the date overlaps the chip or stands off from it.
  QFont chipFont = base;
  chipFont.setPixelSize(10);
  chipFont.setWeight(QFont::Bold);
  const int chipWidth = QFontMetrics(chipFont).horizontalAdvance(kind.label.toUpper()) + 12;
  p.setFont(small);
  p.setPen(PanelParts::mutedText(m_dark));
  p.drawText(QRect(left + chipWidth + 8, inner.top(), width - chipWidth - 8, 18), Qt::AlignLeft | Qt::AlignVCenter,
             index.data(TrashListModel::DateRole).toString());

  // The row number, then the bold title on one line.
  const TextStyle numberStyle = AppCardTable::rowNumberStyle(m_dark, 13);
  const QString number = QString::number(rowNumberOf(index)) + QLatin1Char('.');
  p.setFont(numberStyle.font());
  p.setPen(numberStyle.color);
  // The title begins after the measured number and loses that width, so "120." leaves it less room
  // than "7.".
  const int numberWidth = QFontMetrics(numberStyle.font()).horizontalAdvance(number) + 6;
  const QRect titleRow(left, inner.top() + 26, width, 22);
  p.drawText(titleRow, Qt::AlignLeft | Qt::AlignVCenter, number);
  p.setFont(bold);
  p.setPen(PanelParts::strongText(m_dark));
  p.drawText(
      titleRow.adjusted(numberWidth, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
      QFontMetrics(bold).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width - numberWidth));
  p.setFont(small);
  p.setPen(PanelParts::mutedText(m_dark));
  // This line may use the full inner width: it starts 65 pixels below the card's top, while the
  // buttons end at 48.
  const QRect subtitleRow(left, titleRow.bottom() + 4, inner.right() - left, 20);
  p.drawText(subtitleRow, Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(small).elidedText(index.data(TrashListModel::SubtitleRole).toString(), Qt::ElideRight,
                                            subtitleRow.width()));
}

// A busy record gets both buttons in the muted colour, with half-transparent icons and no hover
// effect, since editorEvent() ignores clicks on them. Otherwise the button under the pointer has a
// stronger fill, 0.22 against 0.10.
void TrashRowDelegate::paintButtons(QPainter& p, const QRect& rect, bool busy, const QPoint& mouse) const {
  const struct {
    TrashButton button;
    LineIcon icon;
    QColor color;
  } buttons[] = {{TrashButton::restore, LineIcon::refresh, Tokens::light().success},
                 {TrashButton::purge, LineIcon::trash, TextColors::error(m_dark)}};
  for (const auto& b : buttons) {
    const QRect box = buttonRect(rect, b.button);
    const QColor color = busy ? PanelParts::mutedText(m_dark) : b.color;
    p.setPen(Qt::NoPen);
    p.setBrush(Tokens::withAlpha(color, !busy && box.contains(mouse) ? 0.22 : 0.10));
    p.drawRoundedRect(box, 8, 8);
    LineIcons::paint(p, b.icon, QRectF(box).adjusted(8, 8, -8, -8), busy ? Tokens::withAlpha(color, 0.5) : color);
  }
}
