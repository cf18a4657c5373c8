/*
 * Shows one location's stock transfers as a header with a start button above two keyed columns,
 * one for the loading, error or empty notice and one for the cards. The constructor builds the
 * fixed parts, then listens to the location's transfers provider and to the auth provider; a
 * change in either queues a render. Rendering reads the providers afresh, stores the last finished
 * result in the shared Shown record and syncs both columns from it. A tap on a card goes back to
 * that same record to find the transfer to open.
 */
#include "features/locations/presentation/widgets/location_transfers_tab.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/locations/presentation/widgets/location_ui.h"
#include "features/stock_transfers/presentation/providers/stock_transfer_providers.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/card.h"
#include "core/widgets/keyed_column.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/status_pill.h"
#include "core/widgets/tap_frame.h"
#include "session/providers/feature_gates.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

// Empty until the first load ends. Afterwards it holds a finished result, either a list or an
// error, because render() does not store loading states.
struct LocationTransfersTab::Shown {
  std::optional<AsyncValue<QList<StockTransferModel>>> last;
};

// Decides in steps: without the feature the answer is no; a missing user or a role other than
// "employee" passes; an employee is checked against the own branch plus the allowed ones. An
// employee with branch "A" and allowed branches "B" and "C" may start from A, B or C but not from
// "D", while an employee with no branches at all may start from anywhere.
bool LocationTransfersTab::canTransfer(bool transfersAllowed, const UserModel* user, const QString& locationId) {
  if (!transfersAllowed) return false;
  if (!user || user->role != QLatin1String("employee")) return true;
  QStringList ids;
  // An empty branch id is left out, since adding it would make the list non-empty and shut out an
  // employee who has no real branch.
  if (user->branchId && !user->branchId->isEmpty()) ids << *user->branchId;
  ids << user->allowedBranchIds;
  return ids.isEmpty() || ids.contains(locationId);
}

QString LocationTransfersTab::createdAtText(const QDateTime& utc) {
  return AppDateUtils::formatWith(TimeSyncService::toSriLanka(utc),
                                  QString::fromLatin1(AppDateUtils::kDateTimePattern));
}

LocationTransfersTab::LocationTransfersTab(ProviderContainer& container, AppRouter& router, LocationModel location,
                                           bool isDark, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_location(std::move(location)),
      m_dark(isDark),
      m_shown(std::make_shared<Shown>()) {
  setObjectName(QStringLiteral("locationTransfersTab"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);

  QFrame* header = Card::location(m_dark, this);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(16, 14, 16, 14);
  headerRow->setSpacing(12);
  auto* tile = new QLabel(header);
  tile->setFixedSize(40, 40);
  tile->setStyleSheet(
      QStringLiteral("background: %1; border-radius: 10px;").arg(Tokens::rgba(Tokens::of(m_dark).brand, 0.12)));
  auto* tileLayout = new QVBoxLayout(tile);
  tileLayout->setContentsMargins(0, 0, 0, 0);
  tileLayout->addWidget(new IconView(LineIcon::swapArrows, Tokens::of(m_dark).brand, 22, tile), 0, Qt::AlignCenter);
  headerRow->addWidget(tile);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(
      LocationUi::text(QStringLiteral("Stock Movement"), AppTextStyles::bodyLarge(m_dark).withWeight(700), header));
  titles->addWidget(LocationUi::text(QStringLiteral("Transfer inventory to or from ") + m_location.name,
                                     AppTextStyles::bodySmall(m_dark, true), header));
  headerRow->addLayout(titles, 1);
  AppButtonOptions start;
  start.label = QStringLiteral("Transfer Stock");
  start.icon = LineIcon::plus;
  start.height = 38;
  start.isDark = m_dark;
  // Built once, because the location does not change during the tab's life. The id goes into the
  // query as it stands, without URL encoding.
  const QString path = QStringLiteral("/stock-transfers/create?fromLocationId=") + m_location.id;
  start.onPressed = [this, path] { LocationUi::openPage(m_router, path); };
  m_start = new AppButton(std::move(start), header);
  headerRow->addWidget(m_start);
  col->addWidget(header);
  m_state = new KeyedColumn(10, this);
  col->addWidget(m_state);
  m_cards = new KeyedColumn(10, this);
  col->addWidget(m_cards);

  // The zero timer moves the render to a later turn of the event loop, so cards are not rebuilt
  // inside the provider's own notification. Passing the tab as the timer's context drops a pending
  // render if the tab is destroyed first.
  const auto schedule = [this] { QTimer::singleShot(0, this, [this] { render(); }); };
  m_transfers = container.listen(locationTransfersProvider(m_location.id), schedule);
  m_auth = container.listen(authProvider, schedule);
  // Fills the tab at once instead of waiting for a provider to change. It has to come after the
  // button and both columns are created, as render() uses all three without a null check.
  render();
}

LocationTransfersTab::~LocationTransfersTab() = default;

// Searches the last finished result by id, so the page receives the newest version shown even if
// the card was built earlier. With no result, an error or an id that has left the list, the tap
// does nothing.
void LocationTransfersTab::openTransfer(const QString& id) {
  if (!m_shown->last || !m_shown->last->hasValue()) return;
  for (const StockTransferModel& t : m_shown->last->value()) {
    if (t.id == id) {
      LocationUi::openPage(m_router, QStringLiteral("/stock-transfers/") + id, t);
      return;
    }
  }
}

// Turns the present provider values into rows for both columns. A notice and cards are not shown
// together: one of the two lists stays empty, and syncing an empty list is what clears that
// column.
void LocationTransfersTab::render() {
  const AuthState& auth = m_container.read(authProvider).state();
  const bool allowed = m_container.read(featureProvider(QStringLiteral("stockTransfers")));
  // A missing user is handed over as null, which canTransfer() treats as allowed once the feature
  // is on.
  m_start->setVisible(canTransfer(allowed, auth.user ? &*auth.user : nullptr, m_location.id));

  const AsyncValue<QList<StockTransferModel>>& now = m_container.read(locationTransfersProvider(m_location.id)).state();
  // A loading value is skipped, so a reload leaves the earlier cards or error in place. The
  // progress ring therefore appears only before the first finished load.
  if (!now.isLoading()) m_shown->last = now;
  QList<KeyedColumn::Row> state;
  QList<KeyedColumn::Row> cards;
  if (!m_shown->last) {
    state.append(
        {QStringLiteral("loading"), {}, [] { return ProgressRing::centredRow(QStringLiteral("Loading"), 36, 40); }});
  } else if (m_shown->last->hasError()) {
    const QString message = m_shown->last->error();
    // The message serves as the row's content as well as its text, so a different error counts as
    // a changed row under the same "error" key.
    state.append({QStringLiteral("error"), message, [this, message] { return buildError(message); }});
  } else if (m_shown->last->value().isEmpty()) {
    state.append({QStringLiteral("empty"), {}, [this] { return buildEmpty(); }});
  } else {
    for (const StockTransferModel& t : m_shown->last->value()) {
      // Collects what the card displays, as the text that tells whether it must be rebuilt.
      // Anything newly drawn in buildCard() has to be added here too, or a card would keep showing
      // its old value.
      QStringList look{t.fromLocationId == m_location.id ? QStringLiteral("out") : QStringLiteral("in"),
                       t.transferNumber,
                       t.status.wire(),
                       t.toLocationName,
                       t.fromLocationName,
                       QString::number(t.items.size()),
                       QString::number(qint64(std::trunc(t.totalDispatchedQuantity()))),
                       t.createdAt ? createdAtText(*t.createdAt) : QString()};
      // The separator keeps neighbouring fields apart: without it "ab" and "c" would join to the
      // same text as "a" and "bc". The builder captures its own copy of the transfer, so it does
      // not depend on the provider's list staying alive.
      cards.append({t.id, look.join(QChar(0x1F)), [this, t] { return buildCard(t); }});
    }
  }
  m_state->sync(state);
  m_cards->sync(cards);
}

QWidget* LocationTransfersTab::buildError(const QString& message) {
  // Retrying invalidates the provider for this location only. The error card remains until the
  // next finished result, since loading states are not stored.
  return LocationUi::retryCard(QStringLiteral("Failed to load transfers: ") + ErrorText::withoutTypePrefixes(message),
                               m_dark, 18,
                               [this] { m_container.invalidate(locationTransfersProvider(m_location.id)); });
}

QWidget* LocationTransfersTab::buildEmpty() {
  // emptyCard() hands the card back through this reference and returns its column, which is not
  // needed here.
  QFrame* card = nullptr;
  LocationUi::emptyCard(card, LineIcon::cube, QStringLiteral("No transfers for this location yet"),
                        QStringLiteral("Tap \"Transfer Stock\" above to move inventory with serial tracking."), m_dark);
  return card;
}

QWidget* LocationTransfersTab::buildCard(const StockTransferModel& t) {
  // Direction depends on the source alone: whatever does not leave from this location is labelled
  // incoming.
  const bool outgoing = t.fromLocationId == m_location.id;
  // The tap handler keeps just the id, not the reference, which may no longer be valid when the
  // tap comes.
  const QString id = t.id;
  auto* card = TapFrame::card(
      QStringLiteral("transferCard"), m_dark, [this, id] { openTransfer(id); }, nullptr);
  auto* cardCol = new QVBoxLayout(card);
  cardCol->setContentsMargins(14, 12, 14, 12);
  cardCol->setSpacing(6);
  auto* first = new QHBoxLayout;
  first->setSpacing(8);
  auto* tag = new QLabel(outgoing ? QStringLiteral("↗ OUTGOING") : QStringLiteral("↙ INCOMING"), card);
  const QColor text = outgoing ? ThemeColors::Palette::Vivid::kOrange800 : ThemeColors::Palette::Vivid::kBlue800;
  const QColor tint = outgoing ? ThemeColors::Palette::Vivid::kOrange500 : ThemeColors::Palette::Vivid::kBlue500;
  tag->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 6px; padding: 2px 8px; "
                                    "font-size: 11px; font-weight: 700; }")
                         .arg(text.name(), Tokens::rgba(tint, 0.12)));
  first->addWidget(tag);
  first->addWidget(LocationUi::text(t.transferNumber, AppTextStyles::bodyMedium(m_dark).withWeight(700), card), 1);
  StatusPill::Options compact;
  compact.pale = true;
  compact.look.radius = 6;
  compact.look.padding = QStringLiteral("2px 8px");
  compact.look.fontPixelSize = 11;
  compact.look.fontWeight = 700;
  compact.upperCase = false;
  first->addWidget(new StatusPill(StatusLooks::of(t.status), compact, card));
  cardCol->addLayout(first);
  cardCol->addWidget(LocationUi::text(
      outgoing ? QStringLiteral("To: ") + t.toLocationName : QStringLiteral("From: ") + t.fromLocationName,
      AppTextStyles::bodySmall(m_dark), card));
  auto* third = new QHBoxLayout;
  // Cuts the fraction off instead of rounding, so 12.7 dispatched shows as 12 units. The rebuild
  // text in render() uses the same cut, so a change from 12.2 to 12.7 rebuilds nothing.
  const qint64 units = qint64(std::trunc(t.totalDispatchedQuantity()));
  third->addWidget(LocationUi::text(QString::number(t.items.size()) + QStringLiteral(" product(s) · ") +
                                        QString::number(units) + QStringLiteral(" units"),
                                    AppTextStyles::bodySmall(m_dark, true), card),
                   1);
  if (t.createdAt) {
    third->addWidget(LocationUi::text(createdAtText(*t.createdAt), AppTextStyles::bodySmall(m_dark, true), card));
  }
  cardCol->addLayout(third);
  return card;
}
