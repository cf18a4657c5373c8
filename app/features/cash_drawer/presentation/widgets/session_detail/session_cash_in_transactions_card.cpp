/*
 * Lists a session's cash-in lines under a row of filter chips, with the line count and the cash-in
 * total in the header. The constructor builds the widgets empty and setDetail() writes the texts.
 * Both setDetail() and setFilter() end in render(), which works out the lines that match the
 * current filter and hands them to the list model. The lines, the currency code and the filter key
 * are the state they share.
 */
#include "features/cash_drawer/presentation/widgets/session_detail/session_cash_in_transactions_card.h"

#include "features/cash_drawer/presentation/utils/audit_texts.h"
#include "features/cash_drawer/presentation/widgets/audit_parts.h"
#include "features/cash_drawer/presentation/widgets/drawer_card_frame.h"
#include "features/cash_drawer/presentation/widgets/session_detail/session_line_list.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <vector>

namespace {

// The kind a chip's key keeps ("" for every line).
QString cashInKind(const QString& key) {
  if (key == QLatin1String("INVOICE")) return QStringLiteral("invoice");
  if (key == QLatin1String("REPAIR")) return QStringLiteral("repair");
  if (key == QLatin1String("POS")) return QStringLiteral("pos");
  if (key == QLatin1String("TOPUP")) return QStringLiteral("float_topup");
  // "ALL" has no branch of its own: it lands here with any unknown key, and the empty kind means
  // no filtering.
  return {};
}

}  // namespace

// Applies the same matching rule as render(), but returns the lines themselves instead of their
// positions. A change to the rule has to be made in both places.
QList<SessionCashTransaction> SessionCashInTransactionsCard::filtered(const QList<SessionCashTransaction>& lines,
                                                                      const QString& key) {
  const QString kind = cashInKind(key);
  if (kind.isEmpty()) return lines;
  QList<SessionCashTransaction> out;
  for (const SessionCashTransaction& l : lines) {
    if (l.type.compare(kind, Qt::CaseInsensitive) == 0) out.append(l);
  }
  return out;
}

SessionCashInTransactionsCard::SessionCashInTransactionsCard(const CashDrawerSessionDetail& d, const QString& code,
                                                             bool isDark, Open onOpen, QWidget* parent)
    : QWidget(parent), m_open(std::move(onOpen)) {
  namespace P = ThemeColors::Palette;
  setObjectName(QStringLiteral("sessionCashInCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new drawerui::DrawerCardFrame("sessionCashInFrame", isDark, this);
  outer->addWidget(card);
  // Created without text because setDetail() fills it in; it has to exist before the header row
  // that takes it in.
  m_total = PanelParts::label(
      QString(),
      AppTextStyles::bodyLarge(isDark).withWeight(800).withColor(TextColors::onSurface(P::kGreen600, isDark)), card,
      Qt::AlignRight);
  m_total->setObjectName(QStringLiteral("cashInTotal"));
  QHBoxLayout* head = auditui::header(LineIcon::arrowDownLeft, P::kGreen600, QString(), isDark, card, m_total);
  // Relies on auditui::header() placing the title label as the second item of its layout. If that
  // order changes, this index must follow.
  m_header = qobject_cast<QLabel*>(head->itemAt(1)->widget());
  m_header->setObjectName(QStringLiteral("cashInHeader"));
  card->column()->addLayout(head);

  auto* row = new QWidget;
  auto* chips = new QHBoxLayout(row);
  chips->setContentsMargins(0, 0, 0, 0);
  chips->setSpacing(8);
  // The order of these keys must match the order of the labels in setDetail(), which are paired
  // with the chips by index.
  for (const char* key : {"ALL", "INVOICE", "REPAIR", "POS", "TOPUP"}) {
    const QString k = QString::fromLatin1(key);
    // The key is captured by value, because the loop's variable no longer exists when the chip is
    // pressed.
    auto* chip = new AppFilterChip(
        QString(), false, isDark, [this, k] { setFilter(k); }, row);
    chip->setObjectName(QStringLiteral("cashInChip_") + k);
    m_chips << chip;
    m_keys << k;
    chips->addWidget(chip);
  }
  chips->addStretch(1);
  auto* scroller = new MouseHorizontalScroll(row, {}, card);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  card->column()->addWidget(scroller);

  m_model = new SessionLineModel(this);
  m_list = sessionLineView(m_model, QStringLiteral("Cash-in transactions"), isDark, card, m_open);
  m_list->setObjectName(QStringLiteral("cashInList"));
  card->column()->addWidget(m_list);
  m_empty = PanelParts::label(QStringLiteral("No cash inflows matching filter"),
                              AppTextStyles::bodyMedium(isDark, true), card, Qt::AlignCenter);
  m_empty->setObjectName(QStringLiteral("cashInEmpty"));
  card->column()->addWidget(m_empty);
  // Comes last because it writes to the header, the total, the chips, the model and the empty
  // note, all created above.
  setDetail(d, code);
}

// Replaces the record in place without rebuilding widgets. The chosen filter is kept and applied
// to the new lines.
void SessionCashInTransactionsCard::setDetail(const CashDrawerSessionDetail& d, const QString& code) {
  m_lines = d.transactions;
  m_code = code;
  m_header->setText(QStringLiteral("CASH-IN TRANSACTIONS (") + QString::number(m_lines.size()) + QLatin1Char(')'));
  m_total->setText(auditText::money(d.cashFlow.totalCashIn, code));
  // Counts over the whole record, whatever filter is set. Lines of type invoice, invoice and pos
  // give "All (3)", "Invoices (2)", "Repairs (0)" and "POS (1)".
  const auto count = [this](const char* kind) {
    int n = 0;
    for (const SessionCashTransaction& l : m_lines) n += l.type == QLatin1String(kind) ? 1 : 0;
    return QString::number(n);
  };
  const QStringList labels{QStringLiteral("All (") + QString::number(m_lines.size()) + QLatin1Char(')'),
                           QStringLiteral("Invoices (") + count("invoice") + QLatin1Char(')'),
                           QStringLiteral("Repairs (") + count("repair") + QLatin1Char(')'),
                           QStringLiteral("POS (") + count("pos") + QLatin1Char(')'),
                           QStringLiteral("Top-ups (") + count("float_topup") + QLatin1Char(')')};
  for (int i = 0; i < m_chips.size(); ++i) {
    m_chips.at(i)->setChipText(labels.at(i));
    m_chips.at(i)->setAccessibleName(labels.at(i));
  }
  render();
}

void SessionCashInTransactionsCard::setFilter(const QString& key) {
  m_filter = key;
  render();
}

// Returns null for a key that has no chip.
AppFilterChip* SessionCashInTransactionsCard::chip(const QString& key) const {
  const qsizetype i = m_keys.indexOf(key);
  return i < 0 ? nullptr : m_chips.at(i);
}

// Brings the chips, the list and the empty note in line with m_lines and m_filter, so it has to
// run after either changes.
void SessionCashInTransactionsCard::render() {
  for (int i = 0; i < m_chips.size(); ++i) m_chips.at(i)->setSelected(m_keys.at(i) == m_filter);
  // The rows kept, by their place in the record; each line is written when shown.
  const QString kind = cashInKind(m_filter);
  std::vector<int> kept;
  kept.reserve(static_cast<std::size_t>(m_lines.size()));
  for (int i = 0; i < m_lines.size(); ++i) {
    if (kind.isEmpty() || m_lines.at(i).type.compare(kind, Qt::CaseInsensitive) == 0) kept.push_back(i);
  }
  // The lambda holds its own copies of the lines, the positions and the code. The positions
  // therefore still fit the lines if the members change before the model gets its next source.
  m_model->setSource(static_cast<int>(kept.size()), [lines = m_lines, kept, code = m_code](int row) {
    return sessionLines::cashIn(lines.at(kept.at(static_cast<std::size_t>(row))), code);
  });
  // Exactly one of the two conditions holds, so the list and the empty note take turns.
  PanelParts::showWhen(m_list, !kept.empty());
  PanelParts::showWhen(m_empty, kept.empty());
}
