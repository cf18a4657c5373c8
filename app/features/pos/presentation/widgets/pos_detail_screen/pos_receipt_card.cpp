/*
 * Shows one sale as a receipt card: header chips, a banner for an unsynced sale, customer and
 * date, item list, totals, payment, audit and note. The constructor builds the widgets once from
 * its own copy of the sale, then listens to the auth and sync providers, whose changes redraw just
 * the people's names and the sync button. Item rows pass as ready strings through a list model to
 * a delegate that paints them and answers tooltips. The sync button starts a detached task that
 * drains the queue, judges the result for this one sale and calls the refresh callback on success.
 * That task can outlive the card, so it checks a guarded pointer after its wait.
 */
#include "features/pos/presentation/widgets/pos_detail_screen/pos_receipt_card.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/presentation/providers/sync_provider.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/payment_method_label.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"

#include <QAbstractListModel>
#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace {

// In pixels, used by resizeEvent: at 519 the header stacks and the padding shrinks, at 520 the
// wide layout holds.
constexpr int kNarrowWidth = 520;

// An invalid date gives an empty string, so callers need no check of their own. The English locale
// keeps month names and AM/PM the same whatever the language of the machine, and the time is
// converted to Sri Lanka time before it is formatted.
QString dateText(const QDateTime& value, const char* pattern) {
  if (!value.isValid()) return {};
  return QLocale(QLocale::English).toString(TimeSyncService::toSriLanka(value), QString::fromLatin1(pattern));
}

// Uses as few decimals as the rate needs, up to two: 8 gives "8", 7.5 gives "7.5" and 8.25 gives
// "8.25". The tests run from the shortest form to the longest, so their order matters.
QString rateText(double rate) {
  if (rate == std::floor(rate)) return QString::number(rate, 'f', 0);
  if (rate * 10 == std::floor(rate * 10)) return QString::number(rate, 'f', 1);
  return QString::number(rate, 'f', 2);
}

// Keeps the first six characters: "a1b2c3d4e5" with the prefix "User" becomes "User (a1b2c3...)".
// The length is not checked here; both callers come here only with ids of nine characters or more.
QString shortId(const QString& id, const QString& prefix) {
  return prefix + QStringLiteral(" (") + id.left(6) + "...)";
}

// A rounded chip: an icon and an upper-case text in the colour, on its tint.
QFrame* chip(const QString& text, std::optional<LineIcon> icon, const QColor& colour, QWidget* parent,
             QLabel** textLabel = nullptr) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QStringLiteral("receiptChip"));
  // The rule is tied to the object name because QLabel is itself a QFrame: a plain QFrame rule
  // would also draw a border and fill round the label inside the chip.
  frame->setStyleSheet(
      QStringLiteral("QFrame#receiptChip { background: %1; border: 1px solid %2; border-radius: 10px; }")
          .arg(ThemeColors::argb(Tokens::withAlpha(colour, 0.12)), ThemeColors::argb(Tokens::withAlpha(colour, 0.45))));
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(8, 3, 10, 3);
  row->setSpacing(4);
  if (icon) row->addWidget(new IconView(*icon, colour, 12, frame));
  TextStyle style = AppTextStyles::bodySmall(false);
  style.weight = 700;
  style.color = colour;
  QLabel* label = PanelParts::label(text, style, frame);
  row->addWidget(label);
  frame->setAccessibleName(text);
  // Fixed in both directions, so a layout with spare room leaves the chip at the size of its text
  // instead of stretching it.
  frame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Hands the inner label to callers that read its text later. The frame still owns it, so the
  // pointer is good only while the chip lives.
  if (textLabel) *textLabel = label;
  return frame;
}

// A box in a faint fill with a thin border, for the customer, payment and audit blocks.
QFrame* box(bool dark, QWidget* parent, const QColor& fill, const QColor& edge) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QStringLiteral("receiptBox"));
  frame->setStyleSheet(
      QStringLiteral("QFrame#receiptBox { background: %1; border: 1px solid %2; border-radius: 12px; }")
          .arg(ThemeColors::argb(fill), ThemeColors::argb(edge)));
  return frame;
}

// Does not change the case of the text: callers pass it already in capitals.
QLabel* posReceiptCardCaption(const QString& text, bool dark, QWidget* parent) {
  TextStyle style = AppTextStyles::bodySmall(dark, true);
  style.weight = 700;
  style.letterSpacing = 0.6;
  return PanelParts::label(text, style, parent);
}

}  // namespace

// ---------------------------------------------------------------- lines

// One row per sale line, painted by the delegate below.
class PosReceiptLinesModel final : public QAbstractListModel {
 public:
  // Starts above Qt::UserRole so that these numbers cannot clash with the roles Qt itself asks
  // for, such as DisplayRole.
  enum Role { nameRole = Qt::UserRole + 1, detailRole, discountRole, totalRole, chipRole, warrantyRole, productRole };

  // The texts are already formatted, currency and dates included. An empty discount, chip or
  // productId means the row has no such part, and the delegate then leaves out its text, chip or
  // arrow.
  struct Line {
    QString name;
    QString detail;
    QString discount;
    QString total;
    QString chip;
    std::optional<QString> warranty;  // the tooltip of the shield
    QString productId;
  };

  // The rows are set once here and there is no way to change them afterwards, so the model never
  // has to send change or reset signals. Code that adds a setter must also add those signals, or
  // the view will show old rows.
  explicit PosReceiptLinesModel(QList<Line> lines, QObject* parent)
      : QAbstractListModel(parent), m_lines(std::move(lines)) {}

  // A valid parent has no children, which is what Qt expects of a flat list.
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_lines.size(); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= m_lines.size()) return {};
    const Line& l = m_lines[index.row()];
    switch (role) {
      case Qt::DisplayRole:
      case nameRole:
        return l.name;
      case detailRole:
        return l.detail;
      case discountRole:
        return l.discount;
      case totalRole:
        return l.total;
      case chipRole:
        return l.chip;
      case warrantyRole:
        // No warranty becomes an invalid QVariant, and the delegate tests isValid() rather than
        // the text to decide whether to draw the shield.
        return l.warranty ? QVariant(*l.warranty) : QVariant();
      case productRole:
        return l.productId;
      // Screen readers get the whole painted row as one sentence. A plain row with a product reads
      // as name, detail, total, "View product details"; discount and chip come before the total
      // when they are present.
      case Qt::AccessibleTextRole: {
        QStringList parts{l.name, l.detail};
        if (!l.discount.isEmpty()) parts << l.discount;
        if (!l.chip.isEmpty()) parts << l.chip;
        parts << l.total;
        if (!l.productId.isEmpty()) parts << QStringLiteral("View product details");
        return parts.join(QStringLiteral(", "));
      }
      default:
        return {};
    }
  }

 private:
  QList<Line> m_lines;
};

namespace {

// Both painting and tooltips take their rectangles from geometry(), so the tooltip areas stay on
// the icons. A change of position belongs there and not in paint().
class LinesDelegate final : public QStyledItemDelegate {
 public:
  LinesDelegate(bool dark, int rowHeight, QObject* parent)
      : QStyledItemDelegate(parent), m_dark(dark), m_rowHeight(rowHeight) {}

  // shield, arrow and chip stay null rectangles when the row lacks that part, and the users of
  // this struct test isNull() on the icons. detail and discount get a rectangle in any case, so
  // the discount text itself must be tested.
  struct Geometry {
    QRect name, shield, arrow, chip, detail, discount, total;
  };

  // Works from the right edge inwards: the total is measured first, then room is set aside for
  // icons and chip, and the name gets what is left. The font metrics must come from the same fonts
  // that paint() sets, or texts would be cut or overlap.
  Geometry geometry(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    Geometry g;
    const QRect r = option.rect.adjusted(12, 8, -12, -8);
    const QFont bold = nameFont();
    const QString total = index.data(PosReceiptLinesModel::totalRole).toString();
    const QFontMetrics boldMetrics(bold, option.widget);
    const int totalWidth = boldMetrics.horizontalAdvance(total) + 4;
    // QRect::right() is left plus width minus one, hence the + 1. With r.right() at 387 and a
    // width of 80 the total starts at 308 and ends at 387 exactly.
    g.total = QRect(r.right() - totalWidth + 1, r.top(), totalWidth, r.height());
    const int textRight = g.total.left() - 12;
    int x = r.left();
    const int lineHeight = boldMetrics.height();
    int reserved = 0;
    const bool warranty = index.data(PosReceiptLinesModel::warrantyRole).isValid();
    const bool product = !index.data(PosReceiptLinesModel::productRole).toString().isEmpty();
    const QString chip = index.data(PosReceiptLinesModel::chipRole).toString();
    const int chipWidth = chip.isEmpty() ? 0 : QFontMetrics(chipFont(), option.widget).horizontalAdvance(chip) + 14;
    // Each icon takes 14 pixels plus a gap of 6, the same 20 that x moves by below; the two must
    // change together.
    reserved += (warranty ? 20 : 0) + (product ? 20 : 0) + (chip.isEmpty() ? 0 : chipWidth + 6);
    const QString name = index.data(PosReceiptLinesModel::nameRole).toString();
    // The name takes its own width if it fits, else the free space, and that space is never
    // counted as less than 40. With textRight 300, x 12 and 40 reserved, up to 248 pixels are
    // free, so a text of 100 gets 102 and one of 400 gets 248 and is elided.
    const int nameWidth = std::min(boldMetrics.horizontalAdvance(name) + 2, std::max(40, textRight - x - reserved));
    g.name = QRect(x, r.top(), nameWidth, lineHeight);
    x = g.name.right() + 6;
    if (warranty) {
      g.shield = QRect(x, r.top() + (lineHeight - 14) / 2, 14, 14);
      x += 20;
    }
    if (product) {
      g.arrow = QRect(x, r.top() + (lineHeight - 14) / 2, 14, 14);
      x += 20;
    }
    if (!chip.isEmpty()) g.chip = QRect(x, r.top() + (lineHeight - 18) / 2, chipWidth, 18);
    const int small = QFontMetrics(detailFont(), option.widget).height();
    // The name, detail and discount lines centred in the row.
    const bool discounted = !index.data(PosReceiptLinesModel::discountRole).toString().isEmpty();
    // Heights of the two or three text lines with their gaps. If the bold line is 20 high and the
    // small one 16, a row without discount needs 39, and one with a discount 57.
    const int content = lineHeight + 3 + small + (discounted ? 2 + small : 0);
    // Matters for a row without discount in a list of tall rows: 72 less the margins leaves 56, so
    // its 39 pixels of content move down by (56 - 39) / 2 = 8. The max keeps content that is too
    // tall from moving up out of the row.
    const int shift = std::max(0, (r.height() - content) / 2);
    g.name.translate(0, shift);
    // Moving a null rectangle leaves it null, as its width and height stay zero, so absent icons
    // need no check here.
    g.shield.translate(0, shift);
    g.arrow.translate(0, shift);
    g.chip.translate(0, shift);
    // Placed from the name's final position, after the shift, which is why detail and discount are
    // not translated themselves.
    g.detail = QRect(r.left(), g.name.bottom() + 3, textRight - r.left(), small);
    g.discount = QRect(r.left(), g.detail.bottom() + 2, textRight - r.left(), small);
    return g;
  }

  // The base class paint is not called, so the style's own selection and focus marks are not
  // drawn; the tint below takes their place. save() and restore() keep the fonts and pens set here
  // from leaking into the next row, as the view shares one painter.
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const bool product = !index.data(PosReceiptLinesModel::productRole).toString().isEmpty();
    // Only rows with a product light up, because openLine() does nothing for the others. Keyboard
    // focus gets the same tint as the mouse.
    if (product && (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))) {
      p->setPen(Qt::NoPen);
      p->setBrush(Tokens::withAlpha(Tokens::light().brand, m_dark ? 0.16 : 0.07));
      p->drawRoundedRect(QRectF(option.rect).adjusted(2, 2, -2, -2), 10, 10);
    }
    const Geometry g = geometry(option, index);
    const QColor strong = PanelParts::strongText(m_dark);
    p->setFont(nameFont());
    p->setPen(strong);
    const QString name = index.data(PosReceiptLinesModel::nameRole).toString();
    p->drawText(g.name, Qt::AlignLeft | Qt::AlignVCenter,
                p->fontMetrics().elidedText(name, Qt::ElideRight, g.name.width()));
    if (!g.shield.isNull()) LineIcons::paint(*p, LineIcon::check, g.shield, Tokens::light().success);
    if (!g.arrow.isNull()) LineIcons::paint(*p, LineIcon::chevronRight, g.arrow, Tokens::light().brand);
    const QString chip = index.data(PosReceiptLinesModel::chipRole).toString();
    if (!chip.isEmpty()) {
      p->setPen(Tokens::withAlpha(ThemeColors::Palette::kViolet500, 0.5));
      p->setBrush(Tokens::withAlpha(ThemeColors::Palette::kViolet500, 0.12));
      // The half pixel inset puts the one pixel border on pixel centres, so it stays sharp under
      // antialiasing.
      p->drawRoundedRect(QRectF(g.chip).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
      p->setFont(chipFont());
      p->setPen(ThemeColors::Palette::kViolet500);
      p->drawText(g.chip, Qt::AlignCenter, chip);
    }
    p->setFont(detailFont());
    p->setPen(PanelParts::mutedText(m_dark));
    p->drawText(g.detail, Qt::AlignLeft | Qt::AlignVCenter, index.data(PosReceiptLinesModel::detailRole).toString());
    const QString discount = index.data(PosReceiptLinesModel::discountRole).toString();
    if (!discount.isEmpty()) {
      p->setPen(TextColors::error(m_dark));
      p->drawText(g.discount, Qt::AlignLeft | Qt::AlignVCenter, discount);
    }
    // The detail lines changed both font and pen, so the total must set them again; its width was
    // measured with this bold font.
    p->setFont(nameFont());
    p->setPen(strong);
    p->drawText(g.total, Qt::AlignRight | Qt::AlignVCenter, index.data(PosReceiptLinesModel::totalRole).toString());
    p->restore();
  }

  // The height does not depend on the row's content. It is the same number that buildLayout()
  // gives to the list view, so the two agree on how tall the list is.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {option.rect.width(), m_rowHeight};
  }

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override {
    if (event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
    const Geometry g = geometry(option, index);
    // A margin of 3 on each side makes the 14 pixel icon a target of 20 pixels, which is easier to
    // hit.
    if (!g.shield.isNull() && g.shield.adjusted(-3, -3, 3, 3).contains(event->pos())) {
      QToolTip::showText(event->globalPos(), index.data(PosReceiptLinesModel::warrantyRole).toString(), view);
      return true;
    }
    if (!g.arrow.isNull() && g.arrow.adjusted(-3, -3, 3, 3).contains(event->pos())) {
      QToolTip::showText(event->globalPos(), QStringLiteral("View product details"), view);
      return true;
    }
    // Between the icons an open tip is taken away, and returning true marks the event as handled.
    QToolTip::hideText();
    return true;
  }

 private:
  static QFont nameFont() {
    TextStyle s = AppTextStyles::bodyMedium(false);
    s.weight = 700;
    return s.font();
  }
  static QFont detailFont() { return AppTextStyles::bodySmall(false).font(); }
  static QFont chipFont() {
    TextStyle s = AppTextStyles::bodySmall(false);
    s.pixelSize = 10;
    s.weight = 700;
    return s.font();
  }

  bool m_dark;
  int m_rowHeight;
};

// The user's sync of the queue, judged by this sale.
QCoro::Task<> runUserSync(QPointer<PosReceiptCard> card, ProviderContainer* container, QString queueKey,
                          std::function<void()> onRefresh) {
  AppToast::show(QStringLiteral("Syncing offline bills with server..."));
  bool storeFailed = false;
  try {
    // The card may be destroyed during this wait, as the sync does not depend on it. The container
    // is a plain pointer and is read again afterwards, so it must outlive the task.
    co_await container->read(syncNotifierProvider).drainQueue(true);
  } catch (const std::exception& e) {
    qWarning().noquote() << "[PosReceiptCard] sync failed:" << e.what();
    // A sync that threw counts as still queued, whatever the box says, so the user is not told
    // that the bill was sent. It also spares the read of the box below.
    storeFailed = true;
  }
  // With the card gone there is nobody to tell: no second toast is shown and the refresh callback
  // is not called.
  if (!card) co_return;
  const SyncState& state = container->read(syncNotifierProvider).state();
  // What counts is whether this sale has left the queue, not whether the whole sync went well: if
  // two bills were waiting and just the other one failed, this one is still reported as synced.
  // Without a key the sale cannot be looked up, so one pending bill is enough to count as not
  // done.
  const bool stillQueued =
      storeFailed ||
      (queueKey.isEmpty() ? state.pendingCount > 0
                          : container->read(posHiveProvider).unSyncedInvoicesBox().containsKey(queueKey));
  const PosReceiptCard::SyncVerdict verdict = PosReceiptCard::judgeSync(queueKey, stillQueued, state);
  switch (verdict.outcome) {
    case PosReceiptCard::SyncOutcome::synced:
      AppToast::showSuccess(verdict.message);
      // Called on success alone, since otherwise the sale is as it was. The callback may be empty.
      if (onRefresh) onRefresh();
      break;
    case PosReceiptCard::SyncOutcome::refused:
    case PosReceiptCard::SyncOutcome::unreachable:
      AppToast::showError(verdict.message);
      break;
  }
}

// The location is taken by value because a coroutine can run on after its caller has returned; a
// reference would then dangle. The router is a plain pointer and must live until the pushed page's
// task is done.
QCoro::Task<> openProduct(AppRouter* router, QString location) {
  auto pushed = router->push(std::move(location));
  co_await std::move(pushed);
}

}  // namespace

// ---------------------------------------------------------------- card

PosReceiptCard::PosReceiptCard(ProviderContainer& container, AppRouter& router, PosSaleModel sale, QString currencyCode,
                               std::function<void()> onRefresh, bool isDark, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_sale(std::move(sale)),
      m_currencyCode(std::move(currencyCode)),
      m_onRefresh(std::move(onRefresh)),
      m_dark(isDark) {
  setObjectName(QStringLiteral("posReceiptCard"));
  setAccessibleName(QStringLiteral("Receipt ") + m_sale.saleNumber);
  // Has to come first: both render methods write to labels created there. The two direct calls at
  // the end fill those labels at once, without waiting for a provider to change.
  buildLayout();
  m_userWatch = container.listen(authProvider, [this] { renderPeople(); });
  m_syncWatch = container.listen(syncNotifierProvider, [this] { renderSync(); });
  renderPeople();
  renderSync();
}

PosReceiptCard::~PosReceiptCard() = default;

// Tries the name stored on the sale, then the signed-in user if the ids match, then the id itself.
// Without an id the answer is "Cashier"; "a1b2c3d4e5" becomes "Cashier (a1b2c3...)", while an id
// of up to eight characters is returned whole. The result is never an unexplained blank.
QString PosReceiptCard::createdByName(const PosSaleModel& sale, const std::optional<UserModel>& user) {
  if (sale.createdByName && !sale.createdByName->isEmpty()) return *sale.createdByName;
  const QString id = sale.createdById.value_or(QString());
  if (user && !id.isEmpty() && user->id == id) {
    return user->fullName.isEmpty() ? QStringLiteral("Cashier") : user->fullName;
  }
  if (id.isEmpty()) return QStringLiteral("Cashier");
  if (id.size() > 8) return shortId(id, QStringLiteral("Cashier"));
  return id;
}

// No value means that the sale carries neither an editor's name nor an editor's id, and
// renderPeople() then hides the whole editor block. Otherwise the steps follow createdByName(),
// with the same limit: eight characters are shown whole, nine are shortened.
std::optional<QString> PosReceiptCard::editedByName(const PosSaleModel& sale, const std::optional<UserModel>& user) {
  if (sale.editedByName && !sale.editedByName->isEmpty()) return *sale.editedByName;
  if (!sale.editedById) return std::nullopt;
  const QString& id = *sale.editedById;
  if (user && user->id == id) return user->fullName.isEmpty() ? QStringLiteral("Editor") : user->fullName;
  if (id.size() < 9) return id;
  return shortId(id, QStringLiteral("User"));
}

// Works from its arguments alone and touches no provider. The order decides: a sale that has left
// the queue is synced even if an old refusal is still listed, then a refusal of this sale is
// looked for, and what remains is put down to the connection.
PosReceiptCard::SyncVerdict PosReceiptCard::judgeSync(const QString& queueKey, bool stillQueued,
                                                      const SyncState& state) {
  if (!stillQueued) return {SyncOutcome::synced, QStringLiteral("Bill synced to server successfully!")};
  for (const RejectedSale& refused : state.rejectedSales) {
    // Refusals of other sales are passed over, and an empty key matches none, so a refused entry
    // without an id is not taken for this sale.
    if (!queueKey.isEmpty() && refused.localId == queueKey) {
      return {SyncOutcome::refused, QStringLiteral("The server refused this bill: ") + refused.message};
    }
  }
  return {SyncOutcome::unreachable, QStringLiteral("Could not reach server. Check your connection.")};
}

// Shared by the totals and payment blocks. The label takes the spare width, which pushes the value
// to the right edge; valueColor changes the value and leaves the label as it is. Bold raises the
// weights from 400 and 700 to 700 and 800.
QWidget* PosReceiptCard::buildReceiptSummaryRow(const QString& label, const QString& value, bool isDark,
                                                QWidget* parent, bool isBold, std::optional<QColor> valueColor) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 2, 0, 2);
  TextStyle left = AppTextStyles::bodyMedium(isDark, true);
  left.weight = isBold ? 700 : 400;
  TextStyle right = AppTextStyles::bodyMedium(isDark);
  right.weight = isBold ? 800 : 700;
  if (valueColor) right.color = *valueColor;
  layout->addWidget(PanelParts::label(label, left, row), 1);
  layout->addWidget(PanelParts::label(value, right, row, Qt::AlignRight));
  return row;
}

// Runs once, from the constructor, and adds the sections in the order they are seen. Amounts,
// items and the banner are fixed from then on; the texts that can change later are kept in members
// for renderPeople() and renderSync().
void PosReceiptCard::buildLayout() {
  const bool dark = m_dark;
  const auto money = [this](double amount) { return CurrencyUtils::format(amount, m_currencyCode); };
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new QFrame(this);
  card->setObjectName(QStringLiteral("receiptCardFrame"));
  card->setStyleSheet(
      QStringLiteral("QFrame#receiptCardFrame { background: %1; border: 1px solid %2; border-radius: 16px; }")
          .arg(ThemeColors::argb(PanelParts::surface(dark)), ThemeColors::argb(PanelParts::neutralBorder(dark))));
  outer->addWidget(card);
  auto* column = new QVBoxLayout(card);
  m_column = column;
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(14);
  const QColor faintFill = dark ? Tokens::withAlpha(PanelParts::strongText(true), 0.04)
                                : Tokens::withAlpha(PanelParts::strongText(false), 0.025);
  const QColor border = PanelParts::neutralBorder(dark);

  // 1. Header: number and chips.
  auto* header = new QWidget(card);
  // Kept in a member because resizeEvent() turns it from a row into a column on a narrow card.
  m_header = new QBoxLayout(QBoxLayout::LeftToRight, header);
  m_header->setContentsMargins(0, 0, 0, 0);
  m_header->setSpacing(10);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(12);
  titleRow->addWidget(new IconBadge(LineIcon::document, Tokens::light().brand,
                                    Tokens::withAlpha(Tokens::light().brand, 0.12), 44, 22, false, header));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  TextStyle number = AppTextStyles::h2(dark);
  number.weight = 800;
  titles->addWidget(PanelParts::label(m_sale.saleNumber, number, header));
  titles->addWidget(
      PanelParts::label(QStringLiteral("POS Invoice & Receipt"), AppTextStyles::bodySmall(dark, true), header));
  titleRow->addLayout(titles, 1);
  m_header->addLayout(titleRow, 1);
  m_chips = new QWidget(header);
  auto* chips = new QHBoxLayout(m_chips);
  chips->setContentsMargins(0, 0, 0, 0);
  chips->setSpacing(6);
  QFrame* notSynced =
      chip(QStringLiteral("NOT SYNCED"), LineIcon::wifiOff, Tokens::light().warning, m_chips, &m_notSynced);
  chips->addWidget(notSynced);
  // The chip is built for a synced sale too and just hidden, so showsNotSynced() can ask it
  // without a null check.
  notSynced->setVisible(!m_sale.isSynced);
  const ShownStatus status = StatusLooks::of(m_sale.paymentStatus);
  m_statusColor = StatusLooks::color(status.role, false);
  chips->addWidget(chip(status.label.toUpper(), status.icon, m_statusColor, m_chips, &m_status));
  m_header->addWidget(m_chips, 0, Qt::AlignTop);
  column->addWidget(header);

  // 2. The offline banner; red with the server's answer for a sale it refused.
  if (!m_sale.isSynced) {
    const bool refused = m_sale.queueStatus == PosQueueStatus::rejected;
    const QColor tone = refused ? Tokens::light().danger : Tokens::light().warning;
    m_banner = box(dark, card, Tokens::withAlpha(tone, 0.10), Tokens::withAlpha(tone, 0.45));
    auto* row = new QHBoxLayout(m_banner);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(new IconView(LineIcon::warning, tone, 22, m_banner), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    TextStyle title = AppTextStyles::bodyMedium(dark);
    title.weight = 700;
    if (refused) title.color = TextColors::error(dark);
    texts->addWidget(PanelParts::label(refused ? QStringLiteral("Refused by the Server \u2014 Not Synced")
                                               : QStringLiteral("Offline Bill \u2014 Not Synced to Server"),
                                       title, m_banner, Qt::AlignLeft, true));
    texts->addWidget(PanelParts::label(refused ? m_sale.queueError.value_or(QString())
                                               : QStringLiteral("This bill is stored locally and will automatically "
                                                                "sync once internet connectivity is restored."),
                                       AppTextStyles::bodySmall(dark, !refused), m_banner, Qt::AlignLeft, true));
    auto* action = new QHBoxLayout;
    action->setSpacing(8);
    m_syncButton = PanelParts::filledButton(refused ? QStringLiteral("Send Again") : QStringLiteral("Sync Now"),
                                            refused ? TextColors::error(false) : Tokens::light().warning, m_banner);
    m_syncButton->setIconSize(QSize(16, 16));
    m_syncRing = new ProgressRing(QStringLiteral("Syncing"), 16, tone, m_banner);
    action->addWidget(m_syncButton);
    action->addWidget(m_syncRing);
    action->addStretch(1);
    texts->addSpacing(6);
    texts->addLayout(action);
    row->addLayout(texts, 1);
    // The card as context object ends the connection when it is destroyed, so the lambda cannot
    // run on a dead card.
    connect(m_syncButton, &QPushButton::clicked, this, [this] { startSync(); });
    column->addWidget(m_banner);
  }

  // 3. Customer and date.
  column->addWidget(PanelParts::divider(dark, card));
  QFrame* who = box(dark, card, faintFill, border);
  auto* halves = new QHBoxLayout(who);
  halves->setContentsMargins(14, 12, 14, 12);
  halves->setSpacing(14);
  // Returns both the layout and the label: the layout goes into the row, the label gets its object
  // name afterwards.
  const auto half = [&](const QString& title, const QString& value) {
    auto* part = new QVBoxLayout;
    part->setSpacing(4);
    part->addWidget(posReceiptCardCaption(title, dark, who));
    TextStyle style = AppTextStyles::bodyMedium(dark);
    style.weight = 700;
    auto* text = new ElidedLabel(value, who);
    style.applyTo(text);
    // An ignored width lets a long customer name shrink and be elided instead of forcing the card
    // wider. The tooltip below still gives the full text.
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    text->setMinimumWidth(40);
    text->setFixedHeight(text->fontMetrics().height() + 2);
    text->setToolTip(value);
    part->addWidget(text);
    return std::pair{part, text};
  };
  // The creation time is preferred and the issue date is the fallback. If neither is valid,
  // dateText() leaves the field blank.
  const QDateTime saleDate = m_sale.createdAt.isValid() ? m_sale.createdAt : m_sale.issueDate;
  auto [customerPart, customerText] = half(QStringLiteral("CUSTOMER"), m_sale.customerName);
  halves->addLayout(customerPart, 1);
  auto* line = new QFrame(who);
  line->setFixedWidth(1);
  line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(ThemeColors::argb(border)));
  halves->addWidget(line);
  auto [datePart, dateLabel] = half(QStringLiteral("DATE & TIME"), dateText(saleDate, "dd MMM yyyy, hh:mm AP"));
  halves->addLayout(datePart, 1);
  customerText->setObjectName(QStringLiteral("receiptCustomer"));
  dateLabel->setObjectName(QStringLiteral("receiptDate"));
  column->addWidget(who);

  // 4. Items.
  auto* itemsHead = new QHBoxLayout;
  itemsHead->addWidget(posReceiptCardCaption(QStringLiteral("ITEMS SUMMARY"), dark, card), 1);
  const int n = m_sale.items.size();
  m_itemCount = PanelParts::label(QString::number(n) + (n == 1 ? QStringLiteral(" item") : QStringLiteral(" items")),
                                  AppTextStyles::bodySmall(dark, true), card, Qt::AlignRight);
  itemsHead->addWidget(m_itemCount);
  column->addLayout(itemsHead);

  QList<PosReceiptLinesModel::Line> lines;
  bool anyDiscount = false;
  double itemDiscounts = 0;
  for (int i = 0; i < n; ++i) {
    const PosSaleItem& item = m_sale.items[i];
    PosReceiptLinesModel::Line l;
    l.name = QString::number(i + 1) + QStringLiteral(") ") + item.displayNameWithWarranty();
    l.detail = item.quantityWithUnit() + QStringLiteral(" x ") + money(item.unitPrice) +
               (item.isWeighted ? QStringLiteral(" / kg") : QString());
    if (item.lineDiscount > 0) {
      l.discount = QStringLiteral("Discount: ") + money(item.lineDiscount) + QStringLiteral(" / item");
      anyDiscount = true;
    }
    // lineDiscount is per unit, so it is multiplied by the quantity: 10 off each of 3 units adds
    // 30.
    itemDiscounts += item.lineDiscount * item.quantity;
    l.total = money(item.total);
    if (item.isWeighted) {
      l.chip =
          item.pluCode && !item.pluCode->isEmpty() ? QStringLiteral("PLU: ") + *item.pluCode : QStringLiteral("SCALE");
    }
    if (item.isWarrantyIncluded) {
      l.warranty = item.warrantyExpiresAt
                       ? QStringLiteral("Warranty until ") + dateText(*item.warrantyExpiresAt, "dd MMM yyyy")
                       : QStringLiteral("Warranty included");
    }
    // A blank id counts as none, so the row gets no arrow and cannot be opened. An id with other
    // content is stored as it is, not trimmed.
    if (item.productId && !item.productId->trimmed().isEmpty()) l.productId = *item.productId;
    lines.append(l);
  }
  // Given the card as parent because a view does not take ownership of its model; the same holds
  // for the delegate, whose parent is the view.
  m_model = new PosReceiptLinesModel(std::move(lines), this);
  // One discounted item makes all rows tall enough for a third line, so the list keeps a single
  // row height.
  const int rowHeight = anyDiscount ? 72 : 56;
  auto* view = new FitListView(rowHeight, QStringLiteral("Items"), card);
  view->setItemDelegate(new LinesDelegate(dark, rowHeight, view));
  view->setModel(m_model);
  // Lets the view see the mouse move with no button pressed, which the hover tint needs.
  view->setMouseTracking(true);
  view->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
  view->setOnActivated([this](int row) { openLine(row); });
  m_lines = view;
  column->addWidget(view);

  // 5. Totals.
  column->addWidget(PanelParts::divider(dark, card));
  auto* totals = new QVBoxLayout;
  totals->setSpacing(2);
  // Adds the visible row and records the same pair in m_summaryTexts. Rows built without this
  // helper, such as the grand total and the payment lines, append their pair by hand; a new one
  // must do so too to be in the list.
  const auto addRow = [&](const QString& label, const QString& value, bool bold = false,
                          std::optional<QColor> colour = std::nullopt) {
    totals->addWidget(buildReceiptSummaryRow(label, value, dark, card, bold, colour));
    m_summaryTexts.append({label, value});
  };
  const QColor red = TextColors::error(dark);
  if (itemDiscounts > 0) {
    // The stored subtotal is treated as already net of item discounts, so they are added back.
    // Three units at 100 with 10 off each have a subtotal of 270, shown as gross 300 and discounts
    // of 30.
    addRow(QStringLiteral("Gross Subtotal"), money(m_sale.subtotal + itemDiscounts));
    addRow(QStringLiteral("Item Discounts"), QStringLiteral("-") + money(itemDiscounts), false, red);
  } else {
    addRow(QStringLiteral("Subtotal"), money(m_sale.subtotal));
  }
  if (m_sale.discountAmount > 0) {
    addRow(QStringLiteral("Order Discount"), QStringLiteral("-") + money(m_sale.discountAmount), false, red);
  }
  // Shown when both kinds of discount are present, say 30 on items and 20 on the order for a total
  // of 50. With one kind alone it would repeat the row above.
  if (itemDiscounts > 0 && m_sale.discountAmount > 0) {
    addRow(QStringLiteral("Total Discounts"), QStringLiteral("-") + money(itemDiscounts + m_sale.discountAmount), true,
           red);
  }
  // Needs both a rate and an amount, so a row such as "Tax (7.5%)" with a zero amount does not
  // appear.
  if (m_sale.taxRate > 0 && m_sale.taxAmount > 0) {
    addRow(QStringLiteral("Tax (") + rateText(m_sale.taxRate) + QStringLiteral("%)"), money(m_sale.taxAmount));
  }
  if (m_sale.serviceCharge > 0) addRow(QStringLiteral("Service Charge"), money(m_sale.serviceCharge));
  column->addLayout(totals);
  QFrame* grand = box(dark, card, Tokens::withAlpha(Tokens::light().brand, dark ? 0.16 : 0.07),
                      Tokens::withAlpha(Tokens::light().brand, 0.3));
  auto* grandRow = new QHBoxLayout(grand);
  grandRow->setContentsMargins(16, 12, 16, 12);
  TextStyle grandLabel = AppTextStyles::bodyLarge(dark);
  grandLabel.weight = 700;
  grandRow->addWidget(PanelParts::label(QStringLiteral("Grand Total"), grandLabel, grand), 1);
  TextStyle grandValue = AppTextStyles::h2(dark);
  grandValue.weight = 800;
  grandValue.color = Tokens::light().brand;
  grandRow->addWidget(PanelParts::label(money(m_sale.grandTotal), grandValue, grand, Qt::AlignRight));
  m_summaryTexts.append({QStringLiteral("Grand Total"), money(m_sale.grandTotal)});
  column->addWidget(grand);

  // 6. Payment.
  column->addWidget(posReceiptCardCaption(QStringLiteral("PAYMENT DETAILS"), dark, card));
  QFrame* payment = box(dark, card, faintFill, border);
  auto* paymentRows = new QVBoxLayout(payment);
  paymentRows->setContentsMargins(14, 10, 14, 10);
  auto* methodRow = new QHBoxLayout;
  methodRow->addWidget(
      PanelParts::label(QStringLiteral("Payment Method"), AppTextStyles::bodyMedium(dark, true), payment), 1);
  methodRow->addWidget(
      chip(PaymentMethodLabel::of(m_sale.paymentMethod).toUpper(), std::nullopt, Tokens::light().brand, payment));
  paymentRows->addLayout(methodRow);
  m_summaryTexts.append({QStringLiteral("Payment Method"), PaymentMethodLabel::of(m_sale.paymentMethod).toUpper()});
  if (m_sale.amountTendered > 0) {
    paymentRows->addWidget(
        buildReceiptSummaryRow(QStringLiteral("Amount Tendered"), money(m_sale.amountTendered), dark, payment));
    m_summaryTexts.append({QStringLiteral("Amount Tendered"), money(m_sale.amountTendered)});
  }
  if (m_sale.change > 0) {
    paymentRows->addWidget(buildReceiptSummaryRow(QStringLiteral("Change Returned"), money(m_sale.change), dark,
                                                  payment, false, Tokens::light().success));
    m_summaryTexts.append({QStringLiteral("Change Returned"), money(m_sale.change)});
  }
  column->addWidget(payment);

  // 7. Audit.
  column->addWidget(posReceiptCardCaption(QStringLiteral("AUDIT & CASHIER INFO"), dark, card));
  QFrame* audit = box(dark, card, faintFill, border);
  auto* auditRows = new QVBoxLayout(audit);
  auditRows->setContentsMargins(14, 10, 14, 10);
  auditRows->setSpacing(8);
  TextStyle strong = AppTextStyles::bodyMedium(dark);
  strong.weight = 700;
  auto* createdRow = new QHBoxLayout;
  createdRow->addWidget(
      PanelParts::label(QStringLiteral("Created By (Cashier)"), AppTextStyles::bodyMedium(dark, true), audit), 1);
  // Left empty here, like the editor's name below; renderPeople() fills both from the sale and the
  // signed-in user.
  m_createdBy = PanelParts::label(QString(), strong, audit, Qt::AlignRight);
  createdRow->addWidget(m_createdBy);
  auditRows->addLayout(createdRow);
  if (m_sale.locationName && !m_sale.locationName->isEmpty()) {
    auditRows->addWidget(PanelParts::divider(dark, audit));
    auto* branchRow = new QHBoxLayout;
    branchRow->addWidget(
        PanelParts::label(QStringLiteral("Branch / Store"), AppTextStyles::bodyMedium(dark, true), audit), 1);
    branchRow->addWidget(
        PanelParts::label(*m_sale.locationName, strong.withColor(Tokens::light().brand), audit, Qt::AlignRight));
    auditRows->addLayout(branchRow);
  }
  // A widget of its own, so that divider, name and edit time can be hidden together. It is built
  // in any case, as renderPeople() uses it without a null check.
  m_editorBlock = new QWidget(audit);
  auto* editor = new QVBoxLayout(m_editorBlock);
  editor->setContentsMargins(0, 0, 0, 0);
  editor->setSpacing(8);
  editor->addWidget(PanelParts::divider(dark, m_editorBlock));
  auto* editedRow = new QHBoxLayout;
  editedRow->addWidget(
      PanelParts::label(QStringLiteral("Last Edited By"), AppTextStyles::bodyMedium(dark, true), m_editorBlock), 1);
  auto* editedColumn = new QVBoxLayout;
  editedColumn->setSpacing(2);
  m_editedBy = PanelParts::label(QString(), strong.withColor(Tokens::light().warning), m_editorBlock, Qt::AlignRight);
  editedColumn->addWidget(m_editedBy);
  if (m_sale.editedAt && m_sale.editedAt->isValid()) {
    editedColumn->addWidget(PanelParts::label(dateText(*m_sale.editedAt, "dd MMM yyyy, hh:mm AP"),
                                              AppTextStyles::bodySmall(dark, true), m_editorBlock, Qt::AlignRight));
  }
  editedRow->addLayout(editedColumn);
  editor->addLayout(editedRow);
  auditRows->addWidget(m_editorBlock);
  column->addWidget(audit);

  // 8. Note.
  if (m_sale.note && !m_sale.note->trimmed().isEmpty()) {
    QFrame* note = box(dark, card, Tokens::withAlpha(Tokens::light().warning, 0.10),
                       Tokens::withAlpha(Tokens::light().warning, 0.45));
    auto* noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(14, 12, 14, 12);
    noteRow->setSpacing(10);
    noteRow->addWidget(new IconView(LineIcon::document, Tokens::light().warning, 18, note), 0, Qt::AlignTop);
    noteRow->addWidget(PanelParts::label(*m_sale.note, AppTextStyles::bodyMedium(dark), note, Qt::AlignLeft, true), 1);
    column->addWidget(note);
  }
}

// Runs again when the auth state changes, because a sale that stores just an id can be given a
// name once the matching user is signed in.
void PosReceiptCard::renderPeople() {
  const std::optional<UserModel>& user = m_container.read(authProvider).state().user;
  m_createdBy->setText(createdByName(m_sale, user));
  const std::optional<QString> editor = editedByName(m_sale, user);
  m_editedBy->setText(editor.value_or(QString()));
  PanelParts::showWhen(m_editorBlock, editor.has_value());
}

void PosReceiptCard::renderSync() {
  if (!m_syncButton) return;
  // The flag belongs to the shared sync notifier, so the button is also blocked while a sync
  // started elsewhere is running.
  const bool running = m_container.read(syncNotifierProvider).state().isSyncing;
  const QString idle =
      m_sale.queueStatus == PosQueueStatus::rejected ? QStringLiteral("Send Again") : QStringLiteral("Sync Now");
  m_syncButton->setText(running ? QStringLiteral("Syncing...") : idle);
  // The accessible name follows the text, so a screen reader also hears the change to
  // "Syncing...".
  m_syncButton->setAccessibleName(m_syncButton->text());
  m_syncButton->setIcon(running ? QIcon() : LineIcons::icon(LineIcon::refresh, PanelParts::surface(false), 16));
  m_syncButton->setEnabled(!running);
  m_syncRing->setVisible(running);
}

void PosReceiptCard::startSync() {
  // Checked again although the button is disabled during a sync, so a call by another path cannot
  // start a second one.
  if (m_container.read(syncNotifierProvider).state().isSyncing) return;
  // Prefers the local id and falls back to the sale's id. This key must be the one the queue box
  // and the list of refused sales use, as runUserSync() searches both with it.
  const QString key = m_sale.localId && !m_sale.localId->isEmpty() ? *m_sale.localId : m_sale.id;
  // The task gets a guarded pointer to the card and its own copy of the callback, so neither
  // depends on the card staying alive.
  runDetached(runUserSync(QPointer<PosReceiptCard>(this), &m_container, key, m_onRefresh), "PosReceiptCard.sync");
}

// A row outside the list gives an invalid index and so an empty id, which ends here just like a
// row without a product.
void PosReceiptCard::openLine(int row) {
  const QString id = m_model->index(row).data(PosReceiptLinesModel::productRole).toString();
  if (id.isEmpty()) return;
  runDetached(openProduct(&m_router, QStringLiteral("/products/") + id), "PosReceiptCard.product");
}

void PosReceiptCard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool narrow = event->size().width() < kNarrowWidth;
  m_header->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  // The alignment has to change with the direction: in a row the chips sit at the top beside the
  // title, in a column they sit at the left below it instead of being centred or stretched.
  m_header->setAlignment(m_chips, narrow ? Qt::AlignLeft : Qt::AlignTop);
  const int padding = narrow ? 14 : 20;
  m_column->setContentsMargins(padding, padding, padding, padding);
}

QString PosReceiptCard::statusChipText() const { return m_status->text(); }
// Asks isHidden() and not isVisible(), because a widget counts as invisible until its window is
// shown. The answer is therefore right even for a card not yet on screen. The parent is the chip's
// frame, which is what gets hidden.
bool PosReceiptCard::showsNotSynced() const { return !m_notSynced->parentWidget()->isHidden(); }
QString PosReceiptCard::itemCountText() const { return m_itemCount->text(); }
QAbstractItemModel* PosReceiptCard::linesModel() const { return m_model; }
QString PosReceiptCard::createdByText() const { return m_createdBy->text(); }
// Empty when the editor block is hidden, so the caller sees what the user sees.
QString PosReceiptCard::editedByText() const { return m_editorBlock->isHidden() ? QString() : m_editedBy->text(); }
