/*
 * Paints the ledger entries of one side, safe or bank, as cards and opens the document an entry
 * leads to. The list builds a model and a delegate: setEntries() hands rows and currency to the
 * model, and the delegate asks the model for a row's words while it draws. The side, chosen when
 * the list is built, decides row height, layout and wording. CashAccountTexts::entryRoute()
 * decides both whether a card shows a chevron and whether activating it opens something, so the
 * two agree.
 */
#include "features/cash_drawer/presentation/widgets/ledger_entry_list.h"

#include "features/cash_drawer/presentation/utils/cash_account_texts.h"

#include "core/theme/app_fonts.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"

#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

// The direction's arrow on a tint of its colour: down and left for money in
// (green), up and right for money out (red).
void paintDirection(QPainter& p, const QRectF& circle, bool in, bool isDark) {
  // Changes the painter's pen and brush without putting them back, so a caller sets its own pen
  // before it draws text.
  const ColorTokens& tokens = Tokens::of(isDark);
  const QColor accent = in ? tokens.success : tokens.danger;
  p.setPen(Qt::NoPen);
  p.setBrush(Tokens::withAlpha(accent, 0.14));
  p.drawEllipse(circle);
  // The arrow fills half the circle's width and is centred in it: a 40 px circle gets a 20 px
  // arrow starting 10 px left of and above the centre.
  const double s = circle.width() * 0.5;
  LineIcons::paint(p, in ? LineIcon::arrowDownLeft : LineIcon::arrowUpRight,
                   QRectF(circle.center().x() - s / 2, circle.center().y() - s / 2, s, s), accent);
}

// Holds a plain pointer to the model and does not own it, so the model has to outlive the
// painting. The list makes both of them its children.
class LedgerEntryDelegate : public QStyledItemDelegate {
 public:
  LedgerEntryDelegate(const LedgerEntryListModel* model, bool isDark, QObject* parent)
      : QStyledItemDelegate(parent), m_model(model), m_dark(isDark) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    // The height depends on the side alone, never on the entry. The list passes the same constants
    // to FitListView, so the painted rows and the list's row height stay equal.
    return {option.rect.width(),
            m_model->side() == LedgerSide::safe ? LedgerEntryList::kSafeRowHeight : LedgerEntryList::kBankRowHeight};
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const SafeTransactionModel& entry = m_model->at(index.row());
    const bool safe = m_model->side() == LedgerSide::safe;
    const ColorTokens& tokens = Tokens::of(m_dark);
    const bool in = entry.isDeposit();
    const bool leads = CashAccountTexts::entryRoute(entry).has_value();
    // The gap between cards is cut from the bottom of the row: an 80 px safe row leaves a card of
    // 80 - 1 - 8 = 71 px, a 110 px bank row one of 110 - 1 - 10 = 99 px.
    const QRect card = option.rect.adjusted(1, 1, -1, -(safe ? 8 : 10));
    // Only an entry with a route lights up under the mouse or with focus; the others would promise
    // an action they do not have.
    const bool hot = leads && (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus));
    // The painter is shared with the view's other rows, so what is set here is undone by the
    // restore() at the end.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(hot ? tokens.brand : tokens.border, 1));
    p->setBrush(tokens.raisedSurface);
    // The half pixel inset centres the 1 px outline on whole pixels, which keeps its straight
    // edges sharp under antialiasing.
    p->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), Radius::card, Radius::card);

    const QColor text = tokens.text;
    const QColor muted = tokens.mutedText;
    const QColor amountColor = TextColors::onSurface(in ? tokens.success : tokens.danger, m_dark);
    const QFont titleFont = AppTextStyles::bodyMedium(m_dark).withWeight(600).font();
    const QFont smallFont = AppTextStyles::bodySmall(m_dark).font();
    const QFont amountFont = AppTextStyles::bodyMedium(m_dark).withWeight(700).font();
    const QFontMetrics tm(titleFont);
    const QFontMetrics sm(smallFont);
    const QFontMetrics am(amountFont);
    // From here on right is the edge that the amount and texts must not cross. In a 400 px wide
    // row starting at 0 the card ends at 398, so right is 384; a chevron takes 16 px plus an 8 px
    // gap and leaves 360.
    int right = card.right() - 14;
    if (leads) {
      LineIcons::paint(*p, LineIcon::chevronRight, QRectF(right - 16, card.center().y() - 8, 16, 16), muted);
      right -= 24;
    }
    const QString amount = m_model->amountOf(entry);
    // The amount is measured first and drawn in full; the other texts are fitted into what it
    // leaves.
    const int amountWidth = am.horizontalAdvance(amount);
    int left = card.left() + 14;

    if (safe) {
      paintDirection(*p, QRectF(left, card.center().y() - 20, 40, 40), in, m_dark);
      left += 52;
      p->setFont(amountFont);
      p->setPen(amountColor);
      p->drawText(QRect(right - amountWidth, card.top() + 14, amountWidth, am.height()), Qt::AlignRight, amount);
      const QString side = in ? QStringLiteral("DR: SAFE") : QStringLiteral("CR: SAFE");
      p->setFont(smallFont);
      p->setPen(muted);
      p->drawText(QRect(right - 120, card.top() + 16 + am.height(), 120, sm.height()), Qt::AlignRight, side);
      // The wider of the amount and the side text sets the limit, as they stand one above the
      // other. With right at 360, an amount of 90 px and a side text of 60 px, textRight is 360 -
      // 90 - 16 = 254.
      const int textRight = right - std::max(amountWidth, sm.horizontalAdvance(side)) - 16;
      // Description, then the journal reference as a small grey tag.
      const int journalWidth = entry.journalRef.isEmpty() ? 0 : Pill::tagWidth(entry.journalRef) + 8;
      // The journal tag's room is taken off before the title is shortened, so a long title cannot
      // push the tag into the amount. The title keeps at least 40 px, and on a very narrow card
      // that minimum wins over the free space.
      const int titleRoom = std::max(40, textRight - left - journalWidth);
      const QString title = tm.elidedText(m_model->descriptionOf(entry), Qt::ElideRight, titleRoom);
      p->setFont(titleFont);
      p->setPen(text);
      p->drawText(QRect(left, card.top() + 14, titleRoom, tm.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
      if (journalWidth > 0) {
        // Placed after the shortened title's real width, not after titleRoom, so the tag follows a
        // short title directly. The vertical position is the middle of the title line.
        Pill::paintTag(*p, left + tm.horizontalAdvance(title) + 8, card.top() + 14 + tm.height() / 2, entry.journalRef,
                       muted);
      }
      p->setFont(smallFont);
      p->setPen(muted);
      p->drawText(QRect(left, card.top() + 18 + tm.height(), textRight - left, sm.height()), Qt::AlignLeft,
                  sm.elidedText(m_model->timeLineOf(entry), Qt::ElideRight, textRight - left));
    } else {
      // Top row: the direction, its tag and the journal reference.
      const int top = card.top() + 12;
      paintDirection(*p, QRectF(left, top, 28, 28), in, m_dark);
      const QString tag = in ? QStringLiteral("DEPOSIT") : QStringLiteral("WITHDRAWAL");
      // The tag's painted width is needed below: the journal reference starts 8 px after it.
      const int tagWidth = Pill::paintTag(*p, left + 38, top + 14, tag,
                                          TextColors::onSurface(in ? tokens.success : tokens.danger, m_dark));
      if (!entry.journalRef.isEmpty()) {
        QFont mono = smallFont;
        mono.setFamilies(AppFonts::monospaceFamilies());
        // Measured and drawn with the same monospaced font; the small font's metrics would shorten
        // the reference at the wrong place.
        p->setFont(mono);
        p->setPen(muted);
        p->drawText(QRect(left + 46 + tagWidth, top, right - left - 46 - tagWidth, 28),
                    Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(mono).elidedText(entry.journalRef, Qt::ElideRight, right - left - 46 - tagWidth));
      }
      const int second = top + 34;
      p->setFont(titleFont);
      p->setPen(text);
      p->drawText(QRect(left, second, right - left, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                  tm.elidedText(m_model->descriptionOf(entry), Qt::ElideRight, right - left));
      const int third = second + tm.height() + 4;
      p->setFont(amountFont);
      p->setPen(amountColor);
      p->drawText(QRect(right - amountWidth, third - 2, amountWidth, am.height()), Qt::AlignRight, amount);
      p->setFont(smallFont);
      p->setPen(muted);
      // The time line shares its row with the amount and stops 12 px before it.
      const int lineRoom = right - left - amountWidth - 12;
      p->drawText(QRect(left, third, lineRoom, sm.height()), Qt::AlignLeft,
                  sm.elidedText(m_model->timeLineOf(entry), Qt::ElideRight, lineRoom));
    }
    p->restore();
  }

 private:
  const LedgerEntryListModel* m_model;
  bool m_dark;
};

}  // namespace

QString LedgerEntryListModel::descriptionOf(const SafeTransactionModel& entry) const {
  // The entry's own description wins; the fixed wording, chosen by side and direction, covers only
  // an empty one.
  if (!entry.description.isEmpty()) return entry.description;
  if (m_side == LedgerSide::safe)
    return entry.isDeposit() ? QStringLiteral("Safe Deposit") : QStringLiteral("Safe Withdrawal");
  return entry.isDeposit() ? QStringLiteral("Deposit into bank") : QStringLiteral("Withdrawal from bank");
}

QString LedgerEntryListModel::timeLineOf(const SafeTransactionModel& entry) const {
  if (m_side == LedgerSide::safe) {
    // A safe entry names its poster only when it has no date, while a bank entry carries the
    // poster in either case.
    return entry.entryDate ? CashAccountTexts::entryTime(*entry.entryDate)
                           : QStringLiteral("Recorded by ") + entry.postedBy;
  }
  const QString when = entry.entryDate ? CashAccountTexts::entryTime(*entry.entryDate) : QStringLiteral("Unknown date");
  return when + QStringLiteral(" • By ") + entry.postedBy;
}

QString LedgerEntryListModel::amountOf(const SafeTransactionModel& entry) const {
  // The sign comes from the direction alone and is put in front of the formatted amount.
  return (entry.isDeposit() ? QStringLiteral("+") : QStringLiteral("-")) +
         CashAccountTexts::money(entry.amount, m_symbol);
}

QVariant LedgerEntryListModel::data(const QModelIndex& index, int role) const {
  // A valid index has no negative row, so only the upper end is checked before at(), which must
  // not be called outside the list.
  if (!index.isValid() || index.row() >= m_rows.size()) return {};
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  const SafeTransactionModel& e = m_rows.at(index.row());
  QStringList parts;
  // The direction is spoken first on a bank row and last on a safe row, as the card shows it. An
  // empty journal reference is left out so that no empty item stands between two commas.
  if (m_side == LedgerSide::bank) parts << (e.isDeposit() ? QStringLiteral("Deposit") : QStringLiteral("Withdrawal"));
  parts << descriptionOf(e);
  if (!e.journalRef.isEmpty()) parts << e.journalRef;
  parts << timeLineOf(e) << amountOf(e);
  if (m_side == LedgerSide::safe) parts << (e.isDeposit() ? QStringLiteral("DR: SAFE") : QStringLiteral("CR: SAFE"));
  return parts.join(QStringLiteral(", "));
}

LedgerEntryList::LedgerEntryList(LedgerSide side, bool isDark, std::function<void(const QString&)> openRoute,
                                 QWidget* parent)
    : FitListView(
          side == LedgerSide::safe ? kSafeRowHeight : kBankRowHeight,
          side == LedgerSide::safe ? QStringLiteral("Vault transactions") : QStringLiteral("Transaction history"),
          parent),
      m_model(new LedgerEntryListModel(side, this)) {
  setObjectName(side == LedgerSide::safe ? QStringLiteral("safeTransactionList")
                                         : QStringLiteral("bankTransactionList"));
  // The model is set before entries arrive; the list starts empty until setEntries() is called.
  setModel(m_model);
  // A view does not take ownership of its delegate, so the list is given as the parent that
  // deletes it.
  setItemDelegate(new LedgerEntryDelegate(m_model, isDark, this));
  // Exactly as tall as its rows: a page's spare height goes elsewhere.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setOnActivated([this, openRoute](int row) {
    // The row is checked against the model as it is now, before at() reads it. Without an
    // openRoute function, activating a row does nothing.
    if (row < 0 || row >= m_model->rowCount() || !openRoute) return;
    if (const std::optional<QString> route = CashAccountTexts::entryRoute(m_model->at(row))) openRoute(*route);
  });
}

void LedgerEntryList::setEntries(QList<SafeTransactionModel> entries, QString currencyCode) {
  m_model->setEntries(std::move(entries), std::move(currencyCode));
}
