/*
 * Shows the first three records of the drawer's history as tiles that open in place. The
 * constructor builds the fixed parts once, with an empty column below the header for the tiles.
 * Both setRecords and toggle change stored state and then call render, which throws the tiles away
 * and rebuilds them from the record list, the currency symbol and the set of expanded ids. No tile
 * changes itself; a tap only goes through toggle. Loading and navigation are left to the two
 * callbacks the owner passes in.
 */
#include "features/cash_drawer/presentation/widgets/drawer_daily_history_card.h"

#include "features/cash_drawer/presentation/utils/audit_texts.h"
#include "features/cash_drawer/presentation/widgets/audit_parts.h"
#include "features/cash_drawer/presentation/widgets/drawer_card_frame.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/tap_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Key of the cash entry in a record's counted and expected maps. The tile's top line reads this
// entry and the non-cash chips skip it, so both uses depend on the same spelling.
const QString kDailyCash = QStringLiteral("Cash");

QWidget* dailyChips(const QStringList& texts, bool isDark, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* flow = new FlowLayout(box, 6, 6);
  for (const QString& t : texts)
    flow->addWidget(new AuditTag(t, ThemeColors::Palette::kSlate500, isDark, std::nullopt, box, 11));
  return box;
}

}  // namespace

// The limit of three is the same one render uses for the number of tiles, so the count appears in
// the text only when some records are not on the card: 3 gives the general wording, 4 gives "(4
// records)".
QString DrawerDailyHistoryCard::openButtonText(int records) {
  if (records > 3) {
    return QStringLiteral("View All History & Analytics (") + QString::number(records) + QStringLiteral(" records)");
  }
  return QStringLiteral("Open Full History & Analytics Screen");
}

double DrawerDailyHistoryCard::tileVariance(const DrawerEODHistoryItem& r) { return r.cashVariance(); }

DrawerDailyHistoryCard::DrawerDailyHistoryCard(QList<DrawerEODHistoryItem> records, QString symbol, bool isDark,
                                               Actions actions, QWidget* parent)
    : QWidget(parent), m_dark(isDark), m_actions(std::move(actions)) {
  namespace P = ThemeColors::Palette;
  setObjectName(QStringLiteral("drawerDailyHistoryCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new drawerui::DrawerCardFrame("drawerDailyHistoryFrame", isDark, this);
  outer->addWidget(card);
  auto* header = new QHBoxLayout;
  header->setSpacing(10);
  const QColor brand = Tokens::light().brand;
  QColor tint = brand;
  tint.setAlphaF(0.12);
  header->addWidget(new IconBadge(LineIcon::clock, TextColors::onSurface(brand, isDark), tint, 36, 20, false, card), 0,
                    Qt::AlignTop);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  QLabel* heading = drawerui::caption(QStringLiteral("DAILY RECONCILIATION HISTORY"), isDark, card);
  heading->setWordWrap(true);  // two lines where the card is narrow
  titles->addWidget(heading);
  titles->addWidget(PanelParts::label(QStringLiteral("Past End-of-Day counts and audit records"),
                                      AppTextStyles::bodySmall(isDark, true), card, Qt::AlignLeft, true));
  header->addLayout(titles, 1);
  const QColor link = TextColors::onSurface(brand, isDark);
  m_viewAll = PanelParts::textButton(QStringLiteral("View All"), link, card);
  m_viewAll->setObjectName(QStringLiteral("dailyHistoryViewAll"));
  m_viewAll->setIcon(LineIcons::icon(LineIcon::chevronRight, link, 14));
  m_viewAll->setLayoutDirection(Qt::RightToLeft);
  // Calling an empty std::function throws std::bad_function_call, so a callback the owner left out
  // makes the click do nothing.
  connect(m_viewAll, &QPushButton::clicked, this, [this] {
    if (m_actions.openHistory) m_actions.openHistory();
  });
  header->addWidget(m_viewAll, 0, Qt::AlignTop);
  m_refresh = PanelParts::iconButton(LineIcon::refresh, QStringLiteral("Refresh history"),
                                     PanelParts::strongText(isDark), 34, 18, card);
  m_refresh->setObjectName(QStringLiteral("dailyHistoryRefresh"));
  connect(m_refresh, &QPushButton::clicked, this, [this] {
    if (m_actions.refresh) m_actions.refresh();
  });
  header->addWidget(m_refresh, 0, Qt::AlignTop);
  card->column()->addLayout(header);

  // The tile column takes its place between the header and the empty notice now, so render can
  // refill it without disturbing the order of the rest.
  m_body = new QVBoxLayout;
  m_body->setSpacing(10);
  card->column()->addLayout(m_body);
  m_empty = PanelParts::label(QStringLiteral("No daily reconciliation history records yet"),
                              AppTextStyles::bodyMedium(isDark, true), card, Qt::AlignCenter);
  m_empty->setObjectName(QStringLiteral("dailyHistoryEmpty"));
  // Made without text because render sets the wording and icon from the record count.
  m_open = PanelParts::outlinedButton(QString(), PanelParts::neutralBorder(isDark), link, card);
  m_open->setObjectName(QStringLiteral("dailyHistoryOpen"));
  connect(m_open, &QPushButton::clicked, this, [this] {
    if (m_actions.openHistory) m_actions.openHistory();
  });
  m_emptyBox = new QWidget(card);
  auto* emptyLine = new QVBoxLayout(m_emptyBox);
  emptyLine->setContentsMargins(0, 8, 0, 8);
  emptyLine->setSpacing(6);
  emptyLine->addWidget(new IconView(LineIcon::archive, PanelParts::mutedText(isDark), 34, m_emptyBox), 0,
                       Qt::AlignHCenter);
  emptyLine->addWidget(m_empty);
  card->column()->addWidget(m_emptyBox);
  card->column()->addWidget(m_open);
  // Comes last because it runs render, which uses m_body, m_emptyBox, m_viewAll and m_open.
  setRecords(std::move(records), std::move(symbol));
}

// Leaves m_expanded alone, so an id missing from one list and back in a later one is shown
// expanded again.
void DrawerDailyHistoryCard::setRecords(QList<DrawerEODHistoryItem> records, QString symbol) {
  m_records = std::move(records);
  m_symbol = std::move(symbol);
  render();
}

// Works on the id alone: an id with no record is stored without any visible effect, and records
// sharing an id open and close together. The whole tile column is rebuilt, since a tile's expanded
// state is fixed when it is built.
void DrawerDailyHistoryCard::toggle(const QString& id) {
  if (m_expanded.contains(id)) {
    m_expanded.remove(id);
  } else {
    m_expanded.insert(id);
  }
  render();
}

// Rebuilds the tiles and brings the fixed widgets in line with the count. Below the header, 0
// records show only the empty notice and 2 show their tiles and the open button; with 4 there are
// three tiles, the open button and View All in the header.
void DrawerDailyHistoryCard::render() {
  // A tap gets here through toggle from inside one of the tiles being cleared, so the way they are
  // deleted matters: the tapped widget's handler is still running.
  LayoutClear::clear(m_body, LayoutClear::Delete::detached);
  m_tiles.clear();
  const int count = static_cast<int>(m_records.size());
  PanelParts::showWhen(m_emptyBox, count == 0);
  PanelParts::showWhen(m_viewAll, count > 3);
  PanelParts::showWhen(m_open, count > 0);
  // QPushButton takes an ampersand in its text as a mnemonic mark and the wording contains one, so
  // the visible text passes through shownText while the accessible name below gets the plain
  // string.
  m_open->setText(PanelParts::shownText(openButtonText(count)));
  m_open->setIcon(LineIcons::icon(count > 3 ? LineIcon::arrowRight : LineIcon::barChart,
                                  TextColors::onSurface(Tokens::light().brand, m_dark), 16));
  m_open->setAccessibleName(openButtonText(count));
  QWidget* host = m_open->parentWidget();
  // Takes records in the order given, without sorting, so whoever supplies the list decides which
  // three appear.
  for (int i = 0; i < count && i < 3; ++i) {
    QWidget* tile = buildTile(m_records.at(i), host);
    m_body->addWidget(tile);
    m_tiles << tile;
  }
}

QWidget* DrawerDailyHistoryCard::buildTile(const DrawerEODHistoryItem& r, QWidget* parent) {
  namespace P = ThemeColors::Palette;
  const bool dark = m_dark;
  const bool expanded = m_expanded.contains(r.id);
  auto* tile = new AuditTintBox(P::kSlate400, 0.06, parent, 12);
  tile->setObjectName(QStringLiteral("dailyHistoryTile"));
  tile->setProperty("recordId", r.id);
  tile->setProperty("expanded", expanded);
  auto* column = new QVBoxLayout(tile);
  column->setContentsMargins(12, 10, 12, 10);
  column->setSpacing(8);

  // The tap handler needs its own copy of the id: r refers into m_records, which setRecords may
  // replace.
  const QString id = r.id;
  auto* top = new TapFrame([this, id] { toggle(id); }, tile);
  top->setObjectName(QStringLiteral("dailyHistoryTileTop"));
  top->setFocusPolicy(Qt::StrongFocus);
  auto* line = new QHBoxLayout(top);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(10);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  auto* first = new QHBoxLayout;
  first->setSpacing(6);
  auto* date =
      PanelParts::label(auditText::dailyDate(r.drawerDate), AppTextStyles::bodyMedium(dark).withWeight(800), top);
  date->setObjectName(QStringLiteral("dailyHistoryDate"));
  first->addWidget(date);
  if (r.locationName && !r.locationName->isEmpty()) {
    first->addWidget(new AuditTag(*r.locationName, P::kBlue600, dark, std::nullopt, top, 10));
  }
  if (r.wasBlindCount)
    first->addWidget(new AuditTag(QStringLiteral("Blind Count"), P::kPurple500, dark, std::nullopt, top, 10));
  first->addStretch(1);
  texts->addLayout(first);
  // A record without a cash entry counts as 0 on that side rather than failing.
  const double counted = r.physicalCount.value(kDailyCash, 0);
  const double expectedCash = r.expectedCount.value(kDailyCash, 0);
  texts->addWidget(PanelParts::label(QStringLiteral("Counted: ") + auditText::withSymbol(counted, m_symbol) +
                                         QStringLiteral(" (Exp: ") + auditText::withSymbol(expectedCash, m_symbol) +
                                         QLatin1Char(')'),
                                     AppTextStyles::bodySmall(dark, true), top, Qt::AlignLeft, true));
  line->addLayout(texts, 1);
  auto* badges = new QVBoxLayout;
  badges->setSpacing(4);
  const double v = tileVariance(r);
  // A difference smaller than the threshold keeps the green of a matching count; one exactly at
  // the threshold is already marked. From there the sign decides: a negative variance, less cash
  // than expected, is red and a positive one blue.
  const bool off = v != 0 && std::abs(v) >= auditText::kShiftThreshold;
  const QColor varianceColor = !off ? P::kGreen600 : v < 0 ? P::kRed600 : P::kBlue600;
  auto* variance = new AuditTag(auditText::dailyBadge(v), varianceColor, dark, std::nullopt, top, 10);
  variance->setObjectName(QStringLiteral("dailyHistoryVariance"));
  badges->addWidget(variance, 0, Qt::AlignRight);
  badges->addWidget(new AuditTag(r.isApproved ? QStringLiteral("Approved") : QStringLiteral("Pending Approval"),
                                 r.isApproved ? P::kGreen600 : P::kOrange600, dark, std::nullopt, top, 10),
                    0, Qt::AlignRight);
  line->addLayout(badges);
  line->addWidget(
      new IconView(expanded ? LineIcon::chevronUp : LineIcon::chevronDown, PanelParts::mutedText(dark), 16, top), 0,
      Qt::AlignVCenter);
  // The open or closed state is otherwise only drawn as a chevron, so it is spelled out here for
  // screen readers, with the date and variance.
  top->setAccessibleName(auditText::dailyDate(r.drawerDate) + QStringLiteral(", ") + auditText::dailyBadge(v) +
                         (expanded ? QStringLiteral(", expanded") : QStringLiteral(", collapsed")));
  column->addWidget(top);

  if (expanded) {
    column->addWidget(PanelParts::divider(dark, tile));
    auto* who = new QHBoxLayout;
    auto* saver = PanelParts::label(QStringLiteral("Reconciled by: ") + r.savedBy.value_or(QStringLiteral("System")),
                                    AppTextStyles::bodySmall(dark), tile);
    saver->setObjectName(QStringLiteral("dailyHistorySavedBy"));
    who->addWidget(saver, 1);
    // The approver may be unset or blank; in both cases the label is left out and the saver's
    // takes the line.
    if (r.approvedBy && !r.approvedBy->isEmpty()) {
      who->addWidget(PanelParts::label(
          QStringLiteral("Approved by: ") + *r.approvedBy,
          AppTextStyles::bodySmall(dark).withWeight(700).withColor(TextColors::onSurface(P::kGreen600, dark)), tile,
          Qt::AlignRight));
    }
    column->addLayout(who);
    if (!r.notes.isEmpty()) {
      auto* notes = PanelParts::label(QStringLiteral("Notes: ") + r.notes, AppTextStyles::bodySmall(dark), tile,
                                      Qt::AlignLeft, true);
      QFont italic = notes->font();
      italic.setItalic(true);
      notes->setFont(italic);
      column->addWidget(notes);
    }
    if (!r.cashDenominations.isEmpty()) {
      column->addWidget(drawerui::caption(QStringLiteral("CASH DENOMINATIONS"), dark, tile));
      QStringList chips;
      for (auto it = r.cashDenominations.constBegin(); it != r.cashDenominations.constEnd(); ++it) {
        chips << auditText::denominationChip(it.key(), it.value());
      }
      column->addWidget(dailyChips(chips, dark, tile));
    }
    if (r.physicalCount.size() > 1) {
      QStringList chips;
      for (auto it = r.physicalCount.constBegin(); it != r.physicalCount.constEnd(); ++it) {
        // Cash already has its counted and expected amounts in the tile's top line.
        if (it.key() == kDailyCash) continue;
        // An entry that was counted but has no expected amount is shown against 0: a count of 50
        // under a key Card reads as Card: 50 (Exp: 0), with each amount formatted with the symbol.
        chips << it.key() + QStringLiteral(": ") + auditText::withSymbol(it.value(), m_symbol) +
                     QStringLiteral(" (Exp: ") + auditText::withSymbol(r.expectedCount.value(it.key(), 0), m_symbol) +
                     QLatin1Char(')');
      }
      if (!chips.isEmpty()) {
        column->addWidget(drawerui::caption(QStringLiteral("NON-CASH RECONCILIATIONS"), dark, tile));
        column->addWidget(dailyChips(chips, dark, tile));
      }
    }
  }
  return tile;
}
