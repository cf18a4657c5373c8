/*
 * Flattens a search reply into one list of rows and draws them. setResults lays the groups out as
 * heading and result rows, and data() answers the view's roles from those rows. The delegate reads
 * what it draws through these roles, so a value a tile needs must have a role first. The route,
 * status and chip rules sit in free functions that data() calls, which keeps the painted text and
 * the accessible text the same. Row height and painting both branch on IsHeaderRole and have to
 * agree on it.
 */
#include "features/dashboard/presentation/widgets/search_results.h"

#include "core/config/api_config.h"
#include "core/services/time_sync_service.h"
#include "core/theme/accent_colors.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "shared/models/document_statuses.h"

#include <QListView>
#include <QPainter>

namespace {

// In pixels. The delegate moves a heading's text down by 8, so it is centred in the lower 26 and
// the gap falls above it.
constexpr int kHeaderHeight = 34;

struct SearchKindLook {
  LineIcon icon;
  QColor color;
};

// The badge's icon and its base colour. The colours do not depend on the theme, as the tile lays
// only a 12 % tint of them behind the icon. An unknown kind still gets a look, so its row can be
// painted.
SearchKindLook lookOf(const QString& type) {
  if (type == QLatin1String("invoice")) return {LineIcon::document, ThemeColors::Palette::kBlue500};
  if (type == QLatin1String("quotation")) return {LineIcon::listBullet, ThemeColors::Palette::kViolet500};
  if (type == QLatin1String("customer")) return {LineIcon::person, Tokens::light().success};
  if (type == QLatin1String("product")) return {LineIcon::cube, Tokens::light().warning};
  if (type == QLatin1String("serial")) return {LineIcon::qrScanner, ThemeColors::Palette::kViolet500};
  if (type == QLatin1String("repair")) return {LineIcon::wrench, Tokens::light().danger};
  if (type == QLatin1String("expense")) return {LineIcon::barChart, Tokens::light().danger};
  if (type == QLatin1String("vendor")) return {LineIcon::building, AccentColors::kBlueGrey};
  return {LineIcon::search, AccentColors::kBlueGrey};
}

}  // namespace

std::optional<QString> SearchTargets::pathOf(const SearchResultItem& item) {
  const QString id = ApiConfig::segment(item.id);
  if (item.type == QLatin1String("invoice")) return QStringLiteral("/invoices/") + id;
  if (item.type == QLatin1String("quotation")) return QStringLiteral("/quotations/") + id;
  if (item.type == QLatin1String("customer")) return QStringLiteral("/customers/") + id;
  if (item.type == QLatin1String("product")) return QStringLiteral("/products/") + id;
  if (item.type == QLatin1String("serial")) {
    // A serial opens the page of its product: with productId "p7" the path is "/products/p7",
    // whatever the serial's own id is.
    if (!item.productId || item.productId->isEmpty()) return std::nullopt;
    return QStringLiteral("/products/") + ApiConfig::segment(*item.productId);
  }
  if (item.type == QLatin1String("repair")) return QStringLiteral("/repairs/") + id;
  if (item.type == QLatin1String("expense")) return QStringLiteral("/expenses/edit/") + id;
  if (item.type == QLatin1String("vendor")) return QStringLiteral("/vendors/") + id;
  return std::nullopt;
}

ShownStatus SearchTargets::statusOf(const SearchResultItem& item) {
  const QString status = item.status.value_or(QString());
  if (item.type == QLatin1String("invoice")) return StatusLooks::of(invoicePaymentStatusOf(status));
  if (item.type == QLatin1String("quotation")) return StatusLooks::ofText<QuotationDocumentStatus>(status);
  // For the remaining kinds the raw status serves as both label and wire value, and the role stays
  // at its default.
  ShownStatus other;
  other.label = status;
  other.wire = status;
  return other;
}

// The first one present wins, and an empty status or badge counts as absent: status "paid" with a
// date gives "PAID", while status "" with a date gives the date. The date is moved to Sri Lanka
// time before it is formatted, so 20:00 UTC on 4 March reads as 5 March.
QString SearchTargets::chipText(const SearchResultItem& item) {
  if (item.status && !item.status->isEmpty()) return item.status->toUpper();
  if (item.badge && !item.badge->isEmpty()) return *item.badge;
  if (item.date) return AppDateUtils::formatWith(TimeSyncService::toSriLanka(*item.date), QStringLiteral("d MMM yyyy"));
  return {};
}

void SearchResultsModel::setResults(const std::optional<GlobalSearchResultModel>& results,
                                    const std::function<bool(const QString&)>& allowed, const QString& currencySymbol) {
  // The rows may change only between the begin and end calls of the reset; views drop their
  // indexes and selection here. Without results the list simply ends up empty.
  beginResetModel();
  m_rows.clear();
  m_symbol = currencySymbol;
  if (results) {
    // The order of this table is the order on screen. The entries point into the caller's results,
    // so they are good only during this call; the rows keep copies. Serials have no permission of
    // their own and follow the one for products.
    const struct {
      const char* screen;
      const char* dropDown;
      const QList<SearchResultItem>* items;
      const char* permission;
    } groups[] = {
        {"Invoices", "Invoices", &results->invoices, "invoices"},
        {"Quotations", "Quotations", &results->quotations, "quotations"},
        {"Repairs", "Repairs", &results->repairs, "repairs"},
        {"Serial / IMEI Numbers", "Serial / IMEI", &results->serials, "products"},
        {"Customers", "Customers", &results->customers, "customers"},
        {"Products", "Products", &results->products, "products"},
        {"Expenses", "Expenses", &results->expenses, "expenses"},
        {"Vendors", "Vendors", &results->vendors, "vendors"},
    };
    for (const auto& g : groups) {
      // The heading is added only after this test, so a heading is never left without a result
      // below it. Two invoices and one vendor, both allowed, make five rows: heading, two tiles,
      // heading, tile.
      if (g.items->isEmpty() || !allowed(QString::fromLatin1(g.permission))) continue;
      m_rows.append(Row{true, QString::fromLatin1(m_screenHeadings ? g.screen : g.dropDown), {}});
      for (const SearchResultItem& item : *g.items) m_rows.append(Row{false, {}, item});
    }
  }
  endResetModel();
}

QStringList SearchResultsModel::headings() const {
  QStringList out;
  for (const Row& r : m_rows) {
    if (r.header) out << r.heading;
  }
  return out;
}

// A flat list has no children, so a valid parent must answer 0.
int SearchResultsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

Qt::ItemFlags SearchResultsModel::flags(const QModelIndex& index) const {
  // Headings stay enabled but cannot be selected, so a selected row is a result.
  if (!index.isValid() || m_rows.at(index.row()).header) return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_rows.size()) return {};
  const Row& row = m_rows.at(index.row());
  if (row.header) {
    // Capitals are applied only on the way out; headings() returns the text as it was stored.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return row.heading.toUpper();
    if (role == IsHeaderRole) return true;
    // The remaining roles are empty for a heading, because its item is only a default-made filler.
    return {};
  }
  const SearchResultItem& item = row.item;
  switch (role) {
    case Qt::DisplayRole:
      return item.title;
    // The tile is painted rather than built from widgets, so this joined line is what a screen
    // reader gets: title, subtitle, then amount and chip when present.
    case Qt::AccessibleTextRole: {
      QStringList parts{item.title, item.subtitle};
      if (item.amount) parts << CurrencyUtils::formatCurrency(*item.amount, m_symbol);
      if (!SearchTargets::chipText(item).isEmpty()) parts << SearchTargets::chipText(item);
      return parts.join(QStringLiteral(", "));
    }
    case IsHeaderRole:
      return false;
    case TypeRole:
      return item.type;
    case SubtitleRole:
      return item.subtitle;
    case AmountRole:
      // Whether an amount is present decides, not its value: 0 is still formatted, and only a
      // missing one gives the empty text that the tile takes as "no amount".
      return item.amount ? CurrencyUtils::formatCurrency(*item.amount, m_symbol) : QString();
    case ChipRole:
      return SearchTargets::chipText(item);
    case ChipColorRole:
      // Only a status has a colour. The invalid colour returned otherwise tells the tile that the
      // chip holds a badge or a date.
      if (item.status && !item.status->isEmpty()) return StatusLooks::color(SearchTargets::statusOf(item).role, false);
      return QColor();
    case PathRole:
      return SearchTargets::pathOf(item).value_or(QString());
    default:
      return {};
  }
}

void SearchResultTile::paint(QPainter& p, const QRect& rect, const QModelIndex& index, bool dark, bool hovered,
                             bool focused) {
  const SearchKindLook look = lookOf(index.data(SearchResultsModel::TypeRole).toString());
  // With 2 px free above and 3 below, neighbouring cards are 5 px apart and a 64 px row holds a 59
  // px card.
  const QRect card = rect.adjusted(0, 2, -1, -3);
  p.setPen(QPen(focused ? Tokens::light().brand : PanelParts::neutralBorder(dark), focused ? 2 : 1));
  p.setBrush(hovered ? PanelParts::fieldFill(dark) : PanelParts::surface(dark));
  p.drawRoundedRect(card, 10, 10);
  const QRect badge(card.left() + 12, card.center().y() - 19, 38, 38);
  p.setPen(Qt::NoPen);
  p.setBrush(Tokens::withAlpha(look.color, 0.12));
  p.drawRoundedRect(badge, 9, 9);
  // The inset of 10 leaves an 18 px icon in the 38 px badge.
  LineIcons::paint(p, look.icon, QRectF(badge).adjusted(10, 10, -10, -10), look.color);

  const QFont base = AppTextStyles::bodyMedium(dark).font();
  QFont bold = base;
  bold.setPixelSize(14);
  bold.setWeight(QFont::Bold);
  QFont small = base;
  small.setPixelSize(12);
  QFont chipFont = base;
  chipFont.setPixelSize(10);
  chipFont.setWeight(QFont::Bold);

  // Right column: amount over the chip; then the chevron.
  const QRect chevron(card.right() - 26, card.center().y() - 8, 16, 16);
  LineIcons::paint(p, LineIcon::chevronRight, QRectF(chevron), PanelParts::mutedText(dark));
  const QString amount = index.data(SearchResultsModel::AmountRole).toString();
  const QString chip = index.data(SearchResultsModel::ChipRole).toString();
  const QColor chipColor = index.data(SearchResultsModel::ChipColorRole).value<QColor>();
  // The line is laid out from right to left: chevron, then a column as wide as the larger of
  // amount and chip, then whatever is left for the title.
  const int rightEdge = chevron.left() - 8;
  const int amountWidth = amount.isEmpty() ? 0 : QFontMetrics(bold).horizontalAdvance(amount);
  // The extra 14 px give a filled chip 7 px of padding on each side.
  const int chipWidth = chip.isEmpty() ? 0 : QFontMetrics(chipFont).horizontalAdvance(chip) + 14;
  const int rightWidth = std::max(amountWidth, chipWidth);
  if (!amount.isEmpty()) {
    p.setFont(bold);
    p.setPen(PanelParts::strongText(dark));
    p.drawText(QRect(rightEdge - rightWidth, card.top() + 10, rightWidth, 20), Qt::AlignRight | Qt::AlignVCenter,
               amount);
  }
  if (!chip.isEmpty()) {
    // Without an amount the 18 px chip is centred on the card; otherwise it starts 3 px below the
    // amount's line, which ends at top + 30.
    const QRect chipBox(rightEdge - chipWidth, amount.isEmpty() ? card.center().y() - 9 : card.top() + 33, chipWidth,
                        18);
    // No role marks a date, so it is told by its text: a colour means a status, and a badge is
    // known by the ending "stock" or the text "No Track". Other text is drawn plain and
    // right-aligned, so a new badge wording must be added here to get its box.
    const bool isDate =
        !chipColor.isValid() && !chip.endsWith(QLatin1String("stock")) && chip != QLatin1String("No Track");
    if (chipColor.isValid()) {
      p.setBrush(Tokens::withAlpha(chipColor, 0.10));
      p.setPen(Qt::NoPen);
      p.drawRoundedRect(chipBox, 5, 5);
      p.setPen(chipColor);
    } else if (!isDate) {
      p.setBrush(dark ? PanelParts::fieldFill(dark) : ThemeColors::Palette::kSlate100);
      p.setPen(Qt::NoPen);
      p.drawRoundedRect(chipBox, 5, 5);
      p.setPen(PanelParts::strongText(dark));
    } else {
      p.setPen(PanelParts::mutedText(dark));
    }
    p.setFont(isDate ? small : chipFont);
    p.drawText(chipBox, isDate ? (Qt::AlignRight | Qt::AlignVCenter) : Qt::AlignCenter, chip);
  }

  const int left = badge.right() + 12;
  // For a row 400 px wide starting at 0, the chevron begins at 372 and the right edge is 364. With
  // a right column of 70 and the text starting at 61, 221 px remain, and longer titles and
  // subtitles are cut with an ellipsis.
  const int width = rightEdge - rightWidth - 12 - left;
  p.setFont(bold);
  p.setPen(PanelParts::strongText(dark));
  p.drawText(QRect(left, card.top() + 10, width, 20), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(bold).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width));
  p.setFont(small);
  p.setPen(PanelParts::mutedText(dark));
  p.drawText(
      QRect(left, card.top() + 32, width, 18), Qt::AlignLeft | Qt::AlignVCenter,
      QFontMetrics(small).elidedText(index.data(SearchResultsModel::SubtitleRole).toString(), Qt::ElideRight, width));
}

QSize SearchResultDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* view = qobject_cast<const QListView*>(option.widget);
  // The viewport's width leaves out a vertical scroll bar, so the chevron does not end up beneath
  // it.
  const int width = view ? view->viewport()->width() : option.rect.width();
  return {width, index.data(SearchResultsModel::IsHeaderRole).toBool() ? kHeaderHeight : SearchResultTile::kHeight};
}

void SearchResultDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The view uses the same painter for its other rows; the matching restore keeps this row's font,
  // pen and brush from reaching them.
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  if (index.data(SearchResultsModel::IsHeaderRole).toBool()) {
    QFont f = AppTextStyles::bodySmall(m_dark).font();
    f.setPixelSize(11);
    f.setWeight(QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    p->setFont(f);
    p->setPen(PanelParts::mutedText(m_dark));
    p->drawText(option.rect.adjusted(4, 8, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                index.data(Qt::DisplayRole).toString());
  } else {
    // A selected row gets the focus border too, so the chosen result stays outlined while the
    // keyboard focus is elsewhere.
    SearchResultTile::paint(
        *p, option.rect, index, m_dark, option.state.testFlag(QStyle::State_MouseOver),
        option.state.testFlag(QStyle::State_HasFocus) || option.state.testFlag(QStyle::State_Selected));
  }
  p->restore();
}
