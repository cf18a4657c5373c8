/*
 * Turns the day's drawer records into a painted list that opens documents. The constructor filters
 * the records by who may see them, puts the result into a model, and gives the same model to the
 * delegate that paints the rows. What a record's title, colours, tags and target page are is
 * decided in one place, lookOf, which painting, the accessible text and row activation each call
 * afresh, so a new transaction type is added there. Colours left invalid and routes left empty are
 * meaningful: the painter falls back to the normal text colour, and activation does nothing.
 */
#include "features/cash_drawer/presentation/widgets/drawer_transactions_card.h"

#include "features/cash_drawer/presentation/widgets/drawer_card_frame.h"

#include "core/theme/accent_colors.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/payment_method_chip.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Applied to both sides of the recorder comparison, so case and outer blanks don't matter: " Ann "
// and "ANN" both become "ann".
QString folded(const QString& text) { return text.trimmed().toLower(); }

// Paints one transaction row: icon box, title with method chip and tags,
// customer, recorder, and the amount at the right.
class TransactionDelegate : public QStyledItemDelegate {
 public:
  // The delegate looks records up in this model by row number, so the view must show this very
  // model, without a sorting or filtering proxy in between, and the model must outlive the
  // painting.
  TransactionDelegate(const DrawerTransactionListModel* model, bool isDark, QObject* parent)
      : QStyledItemDelegate(parent), m_model(model), m_dark(isDark) {}

  // The same constant is handed to the list view as its row height; the two have to stay equal.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), DrawerTransactionsCard::kRowHeight};
  }

  // The amount is measured and drawn before the title because its width sets the right limit for
  // the texts on the left. The title, customer and recorder lines are then stacked downwards from
  // the title's top, using font metrics.
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const DrawerTransactionModel& tx = m_model->at(index.row());
    const DrawerTransactionLook look = DrawerTransactionsCard::lookOf(tx, m_dark);
    const QColor text = PanelParts::strongText(m_dark);
    const QColor muted = PanelParts::mutedText(m_dark);
    const QColor tone = look.color.isValid() ? look.color : text;
    const QRect r = option.rect;
    // The painter is shared with the other rows, so pen, brush, font and render hints are put back
    // at the end.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    drawerui::paintRowHover(*p, option);
    // Icon box.
    const QRectF box(r.left() + 2, r.top() + (r.height() - 36) / 2.0, 36, 36);
    QColor tint = tone;
    tint.setAlphaF(0.12);
    p->setPen(Qt::NoPen);
    p->setBrush(tint);
    p->drawRoundedRect(box, 9, 9);
    LineIcons::paint(*p, look.icon, box.adjusted(9, 9, -9, -9), tone);

    // Amount at the right.
    const QColor amountColor = look.amountColor.isValid() ? look.amountColor : text;
    QFont amountFont = AppTextStyles::bodyMedium(m_dark).withWeight(700).font();
    p->setFont(amountFont);
    p->setPen(amountColor);
    const QString amount = CurrencyUtils::formatCurrency(tx.amountReceived, m_model->currencySymbol());
    const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amount) + 4;
    const QRect amountRect(r.right() - amountWidth - 4, r.top(), amountWidth, r.height());
    p->drawText(amountRect, Qt::AlignRight | Qt::AlignVCenter, amount);

    // Title line: title, method chip, tags.
    const int left = static_cast<int>(box.right()) + 12;
    // Example: in a row 600 wide starting at 0, r.right() is 599. An amount 80 wide then starts at
    // 515, so the texts run from 50 to 505.
    const int right = amountRect.left() - 10;
    QFont titleFont = AppTextStyles::bodyMedium(m_dark).withWeight(700).font();
    QFontMetrics titleMetrics(titleFont);
    int x = left;
    const int titleTop = r.top() + 10;
    // The title gets at most half of the text width, leaving room for the tags, but no less than
    // 40 pixels when the row is narrow. With texts from 50 to 505 that is 227.
    const QString title = titleMetrics.elidedText(look.title, Qt::ElideRight, std::max(40, (right - left) / 2));
    p->setFont(titleFont);
    p->setPen(tone);
    p->drawText(QRect(x, titleTop, right - x, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    // Measures the shortened title, so the first tag follows what was really drawn.
    x += titleMetrics.horizontalAdvance(title) + 8;
    QFont tagFont = AppTextStyles::bodySmall(m_dark).withWeight(700).withSize(10).font();
    QFontMetrics tagMetrics(tagFont);
    p->setFont(tagFont);
    const PaymentMethodChip::Look method = PaymentMethodChip::lookFor(tx.paymentMethod);
    // Texts and colours are parallel lists read with the same index. The payment method comes
    // first, which makes it the last tag to be lost when space runs out.
    QStringList tags{method.text};
    QList<QColor> colors{method.color};
    tags += look.tags;
    colors += look.tagColors;
    for (int i = 0; i < tags.size(); ++i) {
      const int w = tagMetrics.horizontalAdvance(tags.at(i)) + 12;
      // The first tag that doesn't fit ends the loop, so later ones are dropped too, even if a
      // shorter one would still fit.
      if (x + w > right) break;
      const QRectF pill(x, titleTop + (titleMetrics.height() - 18) / 2.0, w, 18);
      QColor fill = colors.at(i);
      fill.setAlphaF(0.14);
      p->setPen(Qt::NoPen);
      p->setBrush(fill);
      p->drawRoundedRect(pill, 6, 6);
      // The text is shifted away from the background, lighter on dark and darker on light, to stay
      // readable on a pill of its own colour.
      p->setPen(m_dark ? colors.at(i).lighter(130) : colors.at(i).darker(130));
      p->drawText(pill, Qt::AlignCenter, tags.at(i));
      x += w + 6;
    }

    // Customer and recorder.
    QFont lineFont = AppTextStyles::bodySmall(m_dark).font();
    QFontMetrics lineMetrics(lineFont);
    p->setFont(lineFont);
    p->setPen(text);
    const int second = titleTop + titleMetrics.height() + 3;
    p->drawText(QRect(left, second, right - left, lineMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                lineMetrics.elidedText(tx.customerName, Qt::ElideRight, right - left));
    p->setPen(muted);
    p->drawText(QRect(left, second + lineMetrics.height() + 1, right - left, lineMetrics.height()),
                Qt::AlignLeft | Qt::AlignVCenter,
                lineMetrics.elidedText(QStringLiteral("Logged by: ") + tx.recordedBy, Qt::ElideRight, right - left));

    // The last row has no divider, as nothing follows it.
    if (index.row() < m_model->rowCount() - 1) drawerui::paintRowDivider(*p, r, m_dark);
    p->restore();
  }

 private:
  const DrawerTransactionListModel* m_model;
  bool m_dark;
};

}  // namespace

// Display and accessible text are the same sentence; other roles get an empty value, since the
// delegate paints from the record itself and not from these roles.
QVariant DrawerTransactionListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_rows.size()) return {};
  const DrawerTransactionModel& tx = m_rows.at(index.row());
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
    // Only the title is used here, and it doesn't depend on the theme, so passing false is enough.
    const DrawerTransactionLook look = DrawerTransactionsCard::lookOf(tx, false);
    return look.title + QStringLiteral(", ") + tx.customerName + QStringLiteral(", ") +
           CurrencyUtils::formatCurrency(tx.amountReceived, m_symbol) + QStringLiteral(", Logged by: ") + tx.recordedBy;
  }
  return {};
}

// The incoming order is kept. Without the owner or administrator right, a missing user sees an
// empty list rather than everything.
QList<DrawerTransactionModel> DrawerTransactionsCard::visibleTransactions(const QList<DrawerTransactionModel>& all,
                                                                          const std::optional<UserModel>& user,
                                                                          bool isOwnerOrAdmin) {
  if (isOwnerOrAdmin) return all;
  QList<DrawerTransactionModel> shown;
  if (!user) return shown;
  const QString name = folded(user->fullName);
  const QString email = folded(user->email);
  for (const DrawerTransactionModel& tx : all) {
    const QString by = folded(tx.recordedBy);
    // The emptiness tests matter: without them a user with a blank name would match every record
    // whose recorder is blank.
    if ((!name.isEmpty() && by == name) || (!email.isEmpty() && by == email)) shown.push_back(tx);
  }
  return shown;
}

// Works from the lower-cased type and the sign of the amount. The chains below take the first
// match, so the order of their branches decides when two conditions hold at once.
DrawerTransactionLook DrawerTransactionsCard::lookOf(const DrawerTransactionModel& tx, bool isDark) {
  const QString type = tx.type.toLower();
  const bool expense = type == QLatin1String("expense");
  const bool supplier = type == QLatin1String("grn") || type == QLatin1String("grn_payment");
  const bool topUp = type == QLatin1String("float_topup");
  const bool safeDrop = type == QLatin1String("safe_drop");
  const bool misc = type == QLatin1String("misc");
  // A negative amount means a return only for types that aren't payouts by nature. An invoice of
  // -250 is a return, an expense of -250 is not, and an amount of 0 never is.
  const bool isReturn = tx.amountReceived < 0 && !expense && !supplier && !safeDrop && !misc;
  const QColor red = TextColors::error(isDark);

  DrawerTransactionLook look;
  // The return test precedes the repair test, so a repair with a negative amount shows the return
  // icon. Types without a branch, such as a plain invoice, keep the document icon from the
  // struct's default.
  if (topUp) {
    look.icon = LineIcon::chevronDown;
  } else if (safeDrop) {
    look.icon = LineIcon::archive;
  } else if (supplier) {
    look.icon = LineIcon::cube;
  } else if (expense) {
    look.icon = LineIcon::clearCircle;
  } else if (isReturn) {
    look.icon = LineIcon::refresh;
  } else if (type == QLatin1String("repair")) {
    look.icon = LineIcon::gear;
  }

  const QString numberOr = tx.documentNumber.value_or(QString());
  if (expense) {
    look.title = QStringLiteral("EXPENSE");
  } else if (supplier) {
    look.title = QStringLiteral("GRN PAYOUT");
  } else if (topUp) {
    look.title = QStringLiteral("FLOAT TOP-UP");
  } else if (safeDrop) {
    look.title = QStringLiteral("SAFE DROP");
  } else if (misc) {
    look.title = QStringLiteral("MISC OUTFLOW");
  } else if (isReturn) {
    look.title = QStringLiteral("RETURN: ") + (tx.documentNumber ? *tx.documentNumber : QStringLiteral("INVOICE"));
  } else if (tx.documentNumber) {
    look.title = numberOr;
  } else {
    look.title = type == QLatin1String("repair") ? QStringLiteral("REPAIR") : QStringLiteral("INVOICE");
  }

  // Ordinary receipts match no branch and leave the colour invalid, which the painter reads as the
  // normal text colour.
  if (isReturn || misc) {
    look.color = red;
  } else if (expense || supplier || safeDrop) {
    look.color = ThemeColors::Palette::kOrange500;
  } else if (topUp) {
    look.color = Tokens::light().success;
  }

  // Adds text and colour together, keeping both lists equally long; the painter indexes them with
  // one counter.
  const auto addTag = [&look](const char* text, const QColor& color) {
    look.tags.push_back(QLatin1String(text));
    look.tagColors.push_back(color);
  };
  if (isReturn) addTag("Return", Tokens::light().danger);
  if (expense) addTag("Expense", ThemeColors::Palette::kOrange500);
  if (supplier) addTag("GRN", ThemeColors::Palette::kOrange500);
  if (topUp) addTag("Float Top-Up", Tokens::light().success);
  if (safeDrop) addTag("Safe Drop", ThemeColors::Palette::kViolet500);
  // Independent of the type, so this tag can follow another one.
  if (tx.isDeferred) addTag("Deferred", AccentColors::kAmber);

  // A top-up is green whatever its sign. For the other types the sign alone decides, so a positive
  // amount or 0 keeps the normal colour.
  if (topUp) {
    look.amountColor = Tokens::light().success;
  } else if (tx.amountReceived < 0) {
    look.amountColor = red;
  }

  // The route follows the type and not the sign, so a return recorded as an invoice still opens
  // that invoice. The remaining types keep an empty route.
  if (type == QLatin1String("repair")) {
    look.route = QStringLiteral("/repairs/") + tx.documentId;
  } else if (type == QLatin1String("invoice")) {
    look.route = QStringLiteral("/invoices/") + tx.documentId;
  } else if (supplier) {
    look.route = QStringLiteral("/grns/") + tx.documentId;
  }
  return look;
}

DrawerTransactionsCard::DrawerTransactionsCard(TodayDrawerModel data, std::optional<UserModel> user,
                                               bool isOwnerOrAdmin, QString currencySymbol, bool isDark,
                                               std::function<void(const QString&)> openRoute, QWidget* parent)
    : QWidget(parent), m_openRoute(std::move(openRoute)), m_dark(isDark) {
  setObjectName(QStringLiteral("drawerTransactionsCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new drawerui::DrawerCardFrame("drawerTransactionsFrame", isDark, this);
  outer->addWidget(card);
  m_header = drawerui::caption(
      isOwnerOrAdmin ? QStringLiteral("DRAWER TRANSACTION HISTORY (ALL)") : QStringLiteral("YOUR TRANSACTIONS TODAY"),
      isDark, card);
  card->column()->addWidget(m_header);
  card->column()->addWidget(PanelParts::divider(isDark, card));

  // Kept in a local because its emptiness is needed again below, after the model has received its
  // copy.
  const QList<DrawerTransactionModel> shown = visibleTransactions(data.transactions, user, isOwnerOrAdmin);
  m_model = new DrawerTransactionListModel(this);
  m_model->setTransactions(shown, std::move(currencySymbol));
  m_empty = PanelParts::label(isOwnerOrAdmin ? QStringLiteral("No transactions recorded on this date.")
                                             : QStringLiteral("No transactions recorded by you on this date."),
                              AppTextStyles::bodyMedium(isDark, true), card, Qt::AlignCenter);
  m_empty->setMinimumHeight(56);
  card->column()->addWidget(m_empty);
  m_view = new FitListView(kRowHeight, QStringLiteral("Drawer transactions"), card);
  m_view->setModel(m_model);
  // The model has to exist by now, as the delegate keeps a pointer to it.
  m_view->setItemDelegate(new TransactionDelegate(m_model, isDark, m_view));
  // The route is worked out at the moment of activation from the model's current row, so nothing
  // has to be stored per row.
  m_view->setOnActivated([this](int row) {
    const QString route = lookOf(m_model->at(row), m_dark).route;
    if (!route.isEmpty() && m_openRoute) m_openRoute(route);
  });
  card->column()->addWidget(m_view);
  // The two conditions are opposites, so either the notice or the list is shown.
  PanelParts::showWhen(m_empty, shown.isEmpty());
  PanelParts::showWhen(m_view, !shown.isEmpty());
}
