/*
 * Turns a map of note keys and counts into a sorted list, a total and one tile per note. The
 * constructor makes the tiles once, and from then on only their places in the grid change. A
 * resize moves them when the width crosses the limit between two and four columns. The tiles and
 * their texts are appended together, so both lists keep the order of the sorted notes.
 */
#include "features/cash_drawer/presentation/widgets/session_detail/session_denominations_card.h"

#include "features/cash_drawer/presentation/utils/audit_texts.h"
#include "features/cash_drawer/presentation/widgets/audit_parts.h"
#include "features/cash_drawer/presentation/widgets/drawer_card_frame.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/panel_parts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

// The map hands out its keys in text order, "1000", "20", "500", so the sort has to go by the
// parsed number to give 1000, 500, 20. Equal values, such as "50" and "50.0", keep the map's order
// because the sort is stable.
QList<SessionDenominationsCard::Note> SessionDenominationsCard::notes(const QMap<QString, int>& denominations) {
  QList<Note> out;
  for (auto it = denominations.constBegin(); it != denominations.constEnd(); ++it) {
    bool ok = false;
    const double value = it.key().trimmed().toDouble(&ok);
    out.append({it.key(), ok ? value : 0.0, it.value()});
  }
  std::stable_sort(out.begin(), out.end(), [](const Note& a, const Note& b) { return a.value > b.value; });
  return out;
}

// Two notes of 5000 and three of 100 give 10000 + 300 = 10300. A note of value 0 adds nothing,
// whatever its count, though it still gets a tile.
double SessionDenominationsCard::total(const QList<Note>& notes) {
  double sum = 0;
  for (const Note& n : notes) sum += n.value * n.count;
  return sum;
}

SessionDenominationsCard::SessionDenominationsCard(const CashDrawerSessionDetail& d, const QString& code, bool isDark,
                                                   QWidget* parent)
    : QWidget(parent) {
  namespace P = ThemeColors::Palette;
  setObjectName(QStringLiteral("sessionDenominationsCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new drawerui::DrawerCardFrame("sessionDenominationsFrame", isDark, this);
  outer->addWidget(card);
  const QList<Note> counted = notes(d.denominations);
  m_total = PanelParts::label(QStringLiteral("Total: ") + auditText::money(total(counted), code),
                              AppTextStyles::bodyMedium(isDark).withWeight(800), card, Qt::AlignRight);
  m_total->setObjectName(QStringLiteral("denominationsTotal"));
  card->column()->addLayout(auditui::header(LineIcon::dollarCircle, P::kEmerald600,
                                            QStringLiteral("PHYSICAL CASH DENOMINATION AUDIT"), isDark, card, m_total));
  m_grid = new QGridLayout;
  m_grid->setSpacing(10);
  card->column()->addLayout(m_grid);
  const QString symbol = CurrencyUtils::getSymbol(code);
  for (const Note& n : counted) {
    auto* tile = new AuditTintBox(P::kSlate400, 0.08, card, 10);
    auto* line = new QHBoxLayout(tile);
    line->setContentsMargins(12, 10, 12, 10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // One set of texts serves the labels, the accessible name and tileTexts(), so the three can't
    // drift apart.
    const QStringList shown{symbol + QLatin1Char(' ') + n.key,
                            QStringLiteral("× ") + QString::number(n.count) + QStringLiteral(" notes"),
                            auditText::money(n.value * n.count, code)};
    texts->addWidget(PanelParts::label(shown.at(0), AppTextStyles::bodyMedium(isDark).withWeight(800), tile));
    texts->addWidget(PanelParts::label(shown.at(1), AppTextStyles::bodySmall(isDark, true), tile));
    line->addLayout(texts, 1);
    line->addWidget(PanelParts::label(shown.at(2), AppTextStyles::bodyMedium(isDark).withWeight(700), tile,
                                      Qt::AlignRight | Qt::AlignVCenter));
    tile->setAccessibleName(shown.join(QStringLiteral(", ")));
    m_tiles << tile;
    m_texts << shown;
  }
  // Places the tiles before the first resize event and moves m_columns off 0, which arrange()
  // later divides by.
  arrange(width());
}

void SessionDenominationsCard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The limit must match the one in arrange(): 500 gives two columns, 501 gives four. With the
  // same column count the grid already fits and is left alone.
  if ((event->size().width() > 500 ? 4 : 2) != m_columns) arrange(event->size().width());
}

void SessionDenominationsCard::arrange(int width) {
  m_columns = width > 500 ? 4 : 2;
  // Takes the tiles out of the grid without deleting them; they stay children of the card and go
  // back in at new cells.
  for (QWidget* tile : m_tiles) m_grid->removeWidget(tile);
  // Fills row by row: tile 5 lands in row 1, column 1 of four columns, or in row 2, column 1 of
  // two.
  for (int i = 0; i < m_tiles.size(); ++i) m_grid->addWidget(m_tiles.at(i), i / m_columns, i % m_columns);
  // Goes over all four columns even when two are used, since columns 2 and 3 would otherwise keep
  // their stretch from the wide layout and hold empty space.
  for (int c = 0; c < 4; ++c) m_grid->setColumnStretch(c, c < m_columns ? 1 : 0);
}
