/*
 * Shows late payments as a card with an average tag, a painted list and a total row. The
 * constructor works out the average and the total from the list, then moves the list into the
 * model. From there the view has the delegate paint each row straight from the model's entries,
 * while the model's data() supplies the same facts as plain text. The static helpers serve both,
 * so the painted title and the text title agree. Activating a row turns its entry into a route and
 * hands that to the caller's callback.
 */
#include "features/cash_drawer/presentation/widgets/deferred_transaction_list.h"

#include "features/cash_drawer/presentation/widgets/drawer_card_frame.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/payment_method_chip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>

namespace {

class DeferredDelegate : public QStyledItemDelegate {
 public:
  DeferredDelegate(const DeferredTransactionListModel* model, bool isDark, QObject* parent)
      : QStyledItemDelegate(parent), m_model(model), m_dark(isDark) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    // The constructor gives the view this same constant as its row height, so the two must stay
    // equal or rows and view height drift apart.
    return {option.rect.width(), DeferredTransactionList::kRowHeight};
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const DeferredTransactionModel& entry = m_model->at(index.row());
    const QRect r = option.rect;
    const QColor text = PanelParts::strongText(m_dark);
    const QColor muted = PanelParts::mutedText(m_dark);
    // The painter is shared with the view's other rows, so pen, brush, font and render hint are
    // put back by the restore at the end.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Painted first so that the tint lies under the text.
    drawerui::paintRowHover(*p, option);
    // Right: amount over the lateness tag.
    QFont amountFont = AppTextStyles::bodyMedium(m_dark).withWeight(700).font();
    const QString amount = CurrencyUtils::formatCurrency(entry.amountReceived, m_model->currencySymbol());
    // The width is measured with the very font that draws the amount; the left column is then cut
    // short by it.
    const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amount) + 4;
    const int rightEdge = r.right() - 4;
    p->setFont(amountFont);
    p->setPen(text);
    p->drawText(QRect(rightEdge - amountWidth, r.top() + 12, amountWidth, 20), Qt::AlignRight | Qt::AlignVCenter,
                amount);
    QFont tagFont = AppTextStyles::bodySmall(m_dark).withWeight(700).withSize(10).font();
    const QString late = QString::number(entry.daysLate) + QStringLiteral("d late");
    const int tagWidth = QFontMetrics(tagFont).horizontalAdvance(late) + 12;
    const QRectF tag(rightEdge - tagWidth, r.top() + 38, tagWidth, 18);
    QColor fill = Tokens::light().danger;
    fill.setAlphaF(0.14);
    p->setPen(Qt::NoPen);
    p->setBrush(fill);
    p->drawRoundedRect(tag, 6, 6);
    p->setFont(tagFont);
    p->setPen(m_dark ? Tokens::light().danger.lighter(130) : Tokens::light().danger.darker(130));
    p->drawText(tag, Qt::AlignCenter, late);

    // Left: title with method chip, customer, issue date.
    const int left = r.left() + 4;
    // The left column stops 10 px before the wider of amount and tag. With a row from 0 to 399,
    // rightEdge is 395; an amount 80 wide and a tag 50 wide give 395 - 80 - 10 = 305.
    const int right = rightEdge - std::max(amountWidth, tagWidth) - 10;
    QFont titleFont = AppTextStyles::bodyMedium(m_dark).withWeight(700).font();
    QFontMetrics tm(titleFont);
    // The title gets at most half of the left column, which leaves room for the method chip after
    // it: from 4 to 305 that is 301 / 2 = 150 px.
    const QString title = tm.elidedText(DeferredTransactionList::titleOf(entry), Qt::ElideRight, (right - left) / 2);
    p->setFont(titleFont);
    p->setPen(text);
    p->drawText(QRect(left, r.top() + 8, right - left, tm.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    const PaymentMethodChip::Look method = PaymentMethodChip::lookFor(entry.paymentMethod);
    QFontMetrics tagMetrics(tagFont);
    const int chipWidth = tagMetrics.horizontalAdvance(method.text) + 12;
    const int chipX = left + tm.horizontalAdvance(title) + 8;
    // The chip follows the elided title and is left out whole when it would run into the amount
    // column, rather than being cut.
    if (chipX + chipWidth <= right) {
      const QRectF chip(chipX, r.top() + 8 + (tm.height() - 18) / 2.0, chipWidth, 18);
      QColor chipFill = method.color;
      chipFill.setAlphaF(0.14);
      p->setPen(Qt::NoPen);
      p->setBrush(chipFill);
      p->drawRoundedRect(chip, 6, 6);
      p->setFont(tagFont);
      p->setPen(m_dark ? method.color.lighter(130) : method.color.darker(130));
      p->drawText(chip, Qt::AlignCenter, method.text);
    }
    QFont lineFont = AppTextStyles::bodySmall(m_dark).font();
    QFontMetrics lm(lineFont);
    p->setFont(lineFont);
    p->setPen(text);
    const int second = r.top() + 10 + tm.height();
    p->drawText(QRect(left, second, right - left, lm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                lm.elidedText(entry.customerName, Qt::ElideRight, right - left));
    p->setPen(muted);
    p->drawText(QRect(left, second + lm.height() + 1, right - left, lm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                DeferredTransactionList::issuedText(entry));
    // The last row gets no line: with 3 rows, index 2 fails 2 < 2.
    if (index.row() < m_model->rowCount() - 1) drawerui::paintRowDivider(*p, r, m_dark);
    p->restore();
  }

 private:
  // Not owned. The list widget is the model's parent, and the model has to be alive whenever the
  // view paints.
  const DeferredTransactionListModel* m_model;
  bool m_dark;
};

}  // namespace

QVariant DeferredTransactionListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_rows.size()) return {};
  // The rows are painted by hand, so this one sentence is what code asking the model for text
  // receives. Other roles get an empty QVariant.
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
    const DeferredTransactionModel& e = m_rows.at(index.row());
    return DeferredTransactionList::titleOf(e) + QStringLiteral(", ") + e.customerName + QStringLiteral(", ") +
           CurrencyUtils::formatCurrency(e.amountReceived, m_symbol) + QStringLiteral(", ") +
           QString::number(e.daysLate) + QStringLiteral(" days late");
  }
  return {};
}

DeferredTransactionList::DeferredTransactionList(QList<DeferredTransactionModel> deferredTransactions,
                                                 QString currencySymbol, bool isDark,
                                                 std::function<void(const QString&)> openRoute, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("deferredTransactionList"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new drawerui::DrawerCardFrame("deferredFrame", isDark, this);
  outer->addWidget(card);
  auto* header = new QHBoxLayout;
  header->addWidget(drawerui::caption(QStringLiteral("DEFERRED TRANSACTIONS & AGING"), isDark, card), 1);
  m_average = drawerui::tag(
      QStringLiteral("Avg ") + QString::number(averageDaysLate(deferredTransactions)) + QStringLiteral(" days late"),
      ThemeColors::Palette::kOrange500, card);
  header->addWidget(m_average);
  card->column()->addLayout(header);
  card->column()->addWidget(PanelParts::label(QStringLiteral("Payments received today for documents issued in "
                                                             "previous months."),
                                              AppTextStyles::bodySmall(isDark, true), card, Qt::AlignLeft, true));
  // Summed in whole cents, so the total does not collect the rounding errors of adding doubles.
  qint64 cents = 0;
  for (const DeferredTransactionModel& e : deferredTransactions) cents += CurrencyUtils::toCents(e.amountReceived);
  m_model = new DeferredTransactionListModel(this);
  // The list is moved away here, so the average and the sum above must be taken before this step.
  // The symbol is passed as a copy because the total row below still uses it.
  m_model->setEntries(std::move(deferredTransactions), currencySymbol);
  m_view = new FitListView(kRowHeight, QStringLiteral("Deferred transactions"), card);
  m_view->setModel(m_model);
  // A view does not take ownership of its delegate, so the view is made its parent to have it
  // deleted along with it.
  m_view->setItemDelegate(new DeferredDelegate(m_model, isDark, m_view));
  // The callback is stored by value and may be empty, in which case activating a row does nothing.
  // The entry is looked up at that moment by its row number.
  m_view->setOnActivated([this, openRoute](int row) {
    if (openRoute) openRoute(routeOf(m_model->at(row)));
  });
  card->column()->addWidget(m_view);
  card->column()->addWidget(PanelParts::divider(isDark, card));
  QWidget* total = drawerui::amountRow(QStringLiteral("Total Deferred Received:"),
                                       CurrencyUtils::formatCurrency(CurrencyUtils::fromCents(cents), currencySymbol),
                                       isDark, card, true);
  // Found by the object name that amountRow gives its value label; renaming it there would leave
  // this pointer null.
  m_total = total->findChild<QLabel*>(QStringLiteral("amount"));
  card->column()->addWidget(total);
}

int DeferredTransactionList::averageDaysLate(const QList<DeferredTransactionModel>& entries) {
  // Guards the division below: an empty list averages 0.
  if (entries.isEmpty()) return 0;
  qint64 sum = 0;
  for (const DeferredTransactionModel& e : entries) sum += e.daysLate;
  // Adding 0.5 and taking the floor rounds to the nearest whole day: 10, 10 and 11 sum to 31, 31 /
  // 3 is 10.33, plus 0.5 is 10.83, so 10.
  return static_cast<int>(std::floor(static_cast<double>(sum) / static_cast<double>(entries.size()) + 0.5));
}

QString DeferredTransactionList::titleOf(const DeferredTransactionModel& entry) {
  // Only an absent number falls back to the type; one that is present is used as it stands.
  if (entry.documentNumber) return *entry.documentNumber;
  return entry.type.toUpper() == QLatin1String("REPAIR") ? QStringLiteral("REPAIR") : QStringLiteral("INVOICE");
}

QString DeferredTransactionList::routeOf(const DeferredTransactionModel& entry) {
  // The type is compared without regard to case, as in titleOf, so the title and the route treat
  // an entry as the same kind.
  return (entry.type.toLower() == QLatin1String("repair") ? QStringLiteral("/repairs/")
                                                          : QStringLiteral("/invoices/")) +
         entry.documentId;
}

QString DeferredTransactionList::issuedText(const DeferredTransactionModel& entry) {
  if (!entry.documentIssueDate) return QStringLiteral("Issued: N/A");
  return QStringLiteral("Issued: ") +
         AppDateUtils::formatWith(*entry.documentIssueDate, QStringLiteral("MMM dd, yyyy"));
}
