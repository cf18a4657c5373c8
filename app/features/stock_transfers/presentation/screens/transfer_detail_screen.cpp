/*
 * Shows one stock transfer and runs its workflow steps. The record in m_transfer comes from the
 * route at construction, then from loadInto() or adoptHeld(), and render() rebuilds the whole
 * content from it together with the user's rights, the column mode and m_busy. Dispatch, confirm
 * and cancel share runStep(), which asks, calls the writer and reports, but leaves m_transfer
 * alone. Receiving happens on a page pushed on the router. The waiting work runs in static
 * coroutines that hold the screen by QPointer and test it after each wait, since the screen can be
 * closed meanwhile.
 */
#include "features/stock_transfers/presentation/screens/transfer_detail_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/stock_transfers/domain/transfer_rights.h"
#include "features/stock_transfers/presentation/providers/stock_transfer_providers.h"
#include "features/stock_transfers/presentation/utils/transfer_ui.h"
#include "features/stock_transfers/presentation/widgets/transfer_action_dialog.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "session/widgets/location_type_badge.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace {

// The width at which the cards split into two columns, counted inclusively: 719 stacks them and
// 720 puts them side by side. Both render() and resizeEvent() must use this same value, or a
// resize would compare against a layout that was never built.
constexpr int kTwoColumnWidth = 720;

// The dispatched (or received) total: the sum cut to its whole part while above
// 0, else the lines' whole parts added up.
QString unitTotal(const StockTransferModel& t, bool received) {
  // Fractions are added before the cut, so two lines of 1.5 give "3", while each line alone is cut
  // to 1 in the manifest. An empty transfer falls through to parts and gives "0".
  double sum = 0;
  qint64 parts = 0;
  for (const StockTransferItemModel& item : t.items) {
    const double q = received ? item.quantityReceived : item.quantityDispatched;
    sum += q;
    parts += qint64(std::trunc(q));
  }
  return sum > 0 ? QString::number(qint64(std::trunc(sum))) : QString::number(parts);
}

// The style is passed on as it is, so callers finish weight and colour on the TextStyle first.
// Wrapping is off unless asked for, and callers ask for it where the text can be long, such as
// notes, names and reasons.
QLabel* detailText(const QString& text, const TextStyle& style, QWidget* parent, bool wrap = false) {
  return PanelParts::label(text, style, parent, Qt::AlignLeft, wrap);
}

QString orDefault(const QString& text, const char* fallback) {
  return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

}  // namespace

// The container and the router are kept as references and later passed to coroutines as pointers,
// so both must outlive the screen and the tasks it starts. The closing render() draws a
// handed-over record right away, without waiting for the load that fetchDetails() starts.
TransferDetailScreen::TransferDetailScreen(ProviderContainer& container, AppRouter& router, QString id,
                                           std::optional<StockTransferModel> handedOver, QWidget* parent)
    : RecordDetailPage(container,
                       {QStringLiteral("transferDetailScreen"), QStringLiteral("Loading transfer"),
                        QStringLiteral("No transfer data found"), 1150},
                       parent),
      m_container(container),
      m_router(router),
      m_id(std::move(id)),
      m_transfer(std::move(handedOver)) {
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  // Taken from m_transfer because handedOver has already been moved from at this point. The number
  // is kept apart from the record, so title() stays the same when a loaded record replaces the one
  // handed over.
  m_handedNumber = m_transfer ? m_transfer->transferNumber : QString();
  // Exchanging m_fresh for false makes the flag count for a single load: refresh() raises it, the
  // next load passes it on, and a load after that goes back to false unless refresh() is called
  // again.
  setLoad([this] {
    return loadInto(QPointer<TransferDetailScreen>(this), &m_container, m_id, std::exchange(m_fresh, false));
  });
  // A reload made elsewhere (a stock change) shows its record once it is in.
  m_detail = container.listen(stockTransferDetailProvider(m_id),
                              [this] { QTimer::singleShot(0, this, [this] { adoptHeld(); }); });
  // The banner and the action bar read the current user while they are built, so a change of login
  // needs a new render. The zero timer puts that off until control is back in the event loop, so
  // widgets are not replaced in the middle of the notification, and with this screen as its
  // context the call is dropped if the screen is gone by then.
  m_auth = container.listen(authProvider, [this] { QTimer::singleShot(0, this, [this] { render(); }); });
  setLoading(true);
  fetchDetails();
  render();
}

TransferDetailScreen::~TransferDetailScreen() = default;

QString TransferDetailScreen::title() const {
  return m_handedNumber.isEmpty() ? QStringLiteral("Transfer Manifest") : QStringLiteral("Transfer ") + m_handedNumber;
}

QStringList TransferDetailScreen::actionTexts() const { return m_actionTexts; }
QString TransferDetailScreen::bannerText() const { return m_bannerText; }

// Static and given a QPointer, because the screen may be destroyed while the load is awaited; the
// result is then simply discarded. It stores the record without rendering. A failed load throws
// out of the co_await, so m_transfer keeps its earlier value.
QCoro::Task<> TransferDetailScreen::loadInto(QPointer<TransferDetailScreen> self, ProviderContainer* container,
                                             QString id, bool fresh) {
  QCoro::Task<StockTransferModel> load = loadTransferDetail(*container, std::move(id), fresh);
  StockTransferModel loaded = co_await std::move(load);
  if (self) self->m_transfer = std::move(loaded);
}

// Takes over a record that the detail provider already holds, without starting a load. It runs
// after each change of that provider and after a confirmed receipt.
void TransferDetailScreen::adoptHeld() {
  if (isLoading()) return;  // the page's own load takes it
  const AsyncValue<StockTransferModel>& held = m_container.read(stockTransferDetailProvider(m_id)).state();
  // A provider that is reloading may still carry its previous value, so it is passed over until it
  // settles. The listener set up in the constructor calls again on the next change, and the record
  // on show stays until then.
  if (!held.hasValue() || held.isLoading()) return;
  m_transfer = held.value();
  render();
}

void TransferDetailScreen::refresh() {
  // Asked again when the load starts, so that load waits for this answer.
  m_fresh = true;
  fetchDetails();
}

// Only crossing the width limit triggers a rebuild: going from 700 to 710 leaves the content
// alone, going from 710 to 730 rebuilds it. Without a record there is no column layout to redo,
// and render() works out m_twoColumns itself once one arrives.
void TransferDetailScreen::resizeEvent(QResizeEvent* event) {
  RecordDetailPage::resizeEvent(event);
  const bool two = width() >= kTwoColumnWidth;
  if (two != m_twoColumns && m_transfer) render();
}

void TransferDetailScreen::render() {
  // The header action may outlive the screen, so it holds a QPointer and does nothing once the
  // screen is gone.
  QPointer<TransferDetailScreen> self(this);
  setHeader(title(), {{QStringLiteral("Refresh"), LineIcon::refresh, PanelParts::strongText(m_dark), [self] {
                         if (self) self->refresh();
                       }}});
  // An error takes precedence over a record: the method returns before any content is built, even
  // if m_transfer still holds a value. The record is not cleared, so it can be shown again as soon
  // as errorText() is empty.
  if (errorText()) {
    states()->showError(QStringLiteral("Error: ") + *errorText());
    return;
  }
  if (m_transfer) {
    // Must be set before buildContent(), which reads it for the card layout and again for the code
    // and tag row of each manifest line. resizeEvent() compares against the value stored here.
    m_twoColumns = width() >= kTwoColumnWidth;
    setContent(buildContent(*m_transfer));
  }
  showState(m_transfer.has_value());
}

// Builds a new scroll area with all cards for the given record. The banner, the notes card and
// much of the action bar depend on the record, and the banner and action bar also on the user. As
// side effects it refreshes m_bannerText, m_actionTexts and m_dispatchButton, so these describe
// the latest build.
QWidget* TransferDetailScreen::buildContent(const StockTransferModel& t) {
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("transferDetailContent"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* page = new QWidget;
  auto* col = new QVBoxLayout(page);
  col->setContentsMargins(16, 16, 16, 24);
  col->setSpacing(14);
  if (QWidget* banner = buildBanner(t)) col->addWidget(banner);
  // The columns share the width 6 to 5. Each ends in a stretch, so the shorter one keeps its cards
  // at the top instead of spreading them over the height of the longer one. Stacked, the metrics
  // come before the notes, so the figures follow the route directly.
  if (m_twoColumns) {
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    auto* left = new QVBoxLayout;
    left->setSpacing(14);
    left->addWidget(buildRouteCard(t));
    if (!t.notes.isEmpty()) left->addWidget(buildNotesCard(t));
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->setSpacing(14);
    right->addWidget(buildMetricsCard(t));
    right->addWidget(buildAuditCard(t));
    right->addStretch();
    row->addLayout(left, 6);
    row->addLayout(right, 5);
    col->addLayout(row);
  } else {
    col->addWidget(buildRouteCard(t));
    col->addWidget(buildMetricsCard(t));
    if (!t.notes.isEmpty()) col->addWidget(buildNotesCard(t));
    col->addWidget(buildAuditCard(t));
  }
  col->addWidget(buildManifestCard(t));
  col->addWidget(buildActionBar(t));
  col->addStretch();
  scroll->setWidget(page);
  return scroll;
}

// Returns null when the status has nothing to say, and the caller then adds no widget.
// m_bannerText is set on both paths, so bannerText() never reports a banner from an earlier
// status.
QWidget* TransferDetailScreen::buildBanner(const StockTransferModel& t) {
  const TransferUi::StatusBanner b =
      TransferUi::statusBanner(t, TransferRights::canReceive(TransferUi::currentUser(m_container), t));
  if (b.text.isEmpty()) {
    m_bannerText.clear();
    return nullptr;
  }
  // These names are bound before the button block below, where another b, the button options,
  // hides the banner data.
  const QString& heading = b.heading;
  const QString& text = b.text;
  const QColor& color = b.color;
  const bool receiveButton = b.receiveButton;
  m_bannerText = heading.isEmpty() ? text : heading + QLatin1Char('\n') + text;
  const QColor fill = Tokens::withAlpha(color, m_dark ? 0.18 : 0.1);
  auto* banner = new TransferUi::Panel(fill, Tokens::withAlpha(color, 0.45), Radius::card);
  banner->setObjectName(QStringLiteral("transferStatusBanner"));
  banner->setAccessibleName(m_bannerText);
  auto* row = new QHBoxLayout(banner);
  row->setContentsMargins(16, 14, 16, 14);
  row->setSpacing(12);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  // The fill is translucent (alpha 0.18 in dark mode, 0.1 otherwise), so the surface beneath it is
  // passed along too, for choosing a text colour that can be read on the two combined.
  const QColor ink = TextColors::readable(color, fill, Tokens::of(m_dark).surface);
  if (!heading.isEmpty())
    texts->addWidget(detailText(heading, AppTextStyles::bodyLarge(m_dark).withWeight(700).withColor(ink), banner));
  texts->addWidget(detailText(text, AppTextStyles::bodyMedium(m_dark).withColor(ink), banner, true));
  row->addLayout(texts, 1);
  if (receiveButton) {
    AppButtonOptions b;
    b.label = QStringLiteral("Receive & Verify");
    b.height = 40;
    b.isDark = m_dark;
    b.onPressed = [this] { navigateToReceive(); };
    row->addWidget(new AppButton(std::move(b), banner));
  }
  return banner;
}

QWidget* TransferDetailScreen::buildRouteCard(const StockTransferModel& t) {
  const ColorTokens& tokens = Tokens::of(m_dark);
  auto* card = new Card(m_dark, QStringLiteral("transferRouteCard"));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(18, 16, 18, 16);
  col->setSpacing(14);
  auto* head = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(detailText(orDefault(t.transferNumber, "Transfer Manifest"), AppTextStyles::h3(m_dark), card));
  if (t.createdAt) {
    titles->addWidget(detailText(TransferUi::dateTimeText(*t.createdAt), AppTextStyles::bodySmall(m_dark, true), card));
  }
  head->addLayout(titles, 1);
  head->addWidget(TransferUi::statusBadge(t, card), 0, Qt::AlignTop);
  col->addLayout(head);
  auto* route = new QHBoxLayout;
  route->setSpacing(12);
  // Builds one end of the route. The labels and the badge belong to the card from the start, while
  // the returned layout has no parent until the caller adds it to the row, so each result must be
  // added. An empty location name shows the fallback.
  const auto side = [&](const char* caption, const QString& name, const char* fallback, const QString& type) {
    auto* box = new QVBoxLayout;
    box->setSpacing(4);
    box->addWidget(
        detailText(QString::fromLatin1(caption), AppTextStyles::bodySmall(m_dark, true).withWeight(700), card));
    box->addWidget(detailText(orDefault(name, fallback), AppTextStyles::bodyLarge(m_dark).withWeight(700), card, true));
    box->addWidget(new LocationTypeBadge(type, true, m_dark, card), 0, Qt::AlignLeft);
    return box;
  };
  route->addLayout(side("ORIGIN", t.fromLocationName, "Source Branch", t.fromLocationType), 1);
  route->addWidget(new IconView(LineIcon::arrowRight, tokens.brand, 24, card), 0, Qt::AlignVCenter);
  route->addLayout(side("DESTINATION", t.toLocationName, "Target Branch", t.toLocationType), 1);
  col->addLayout(route);
  return card;
}

QWidget* TransferDetailScreen::buildMetricsCard(const StockTransferModel& t) {
  const ColorTokens& tokens = Tokens::of(m_dark);
  auto* card = new Card(m_dark, QStringLiteral("transferMetricsCard"));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(18, 16, 18, 16);
  col->setSpacing(12);
  col->addWidget(
      detailText(QStringLiteral("Manifest Metrics"), AppTextStyles::bodyLarge(m_dark).withWeight(700), card));
  auto* grid = new QGridLayout;
  grid->setSpacing(10);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  int serialized = 0;
  for (const StockTransferItemModel& item : t.items) serialized += item.isSerialized() ? 1 : 0;
  const bool received = t.isReceived() || t.isPartiallyReceived();
  // The colour follows the status and not the counts: success when fully received, warning when
  // partly received, muted otherwise. In that last case the tile reads "Pending" instead of a
  // number.
  const QColor receivedColor = t.isReceived()            ? tokens.success
                               : t.isPartiallyReceived() ? tokens.warning
                                                         : tokens.mutedText;
  const struct {
    const char* label;
    QString value;
    QColor color;
  } tiles[] = {
      {"Dispatched Units", unitTotal(t, false), tokens.text},
      {"Received Units", received ? unitTotal(t, true) : QStringLiteral("Pending"), receivedColor},
      {"Total Line Items", QString::number(t.items.size()), tokens.text},
      {"Tracking Breakdown",
       serialized == 0 ? QStringLiteral("Standard SKUs") : QString::number(serialized) + QStringLiteral(" Serialized"),
       tokens.text},
  };
  // The bound must match the number of entries in tiles. Index and column count give the cell: i =
  // 2 lands in row 1, column 0, and i = 3 in row 1, column 1.
  for (int i = 0; i < 4; ++i) {
    auto* tile =
        new TransferUi::Panel(Tokens::withAlpha(tokens.brand, m_dark ? 0.1 : 0.05), QColor(), Radius::control, card);
    tile->setAccessibleName(QString::fromLatin1(tiles[i].label) + QStringLiteral(": ") + tiles[i].value);
    auto* tileCol = new QVBoxLayout(tile);
    tileCol->setContentsMargins(12, 10, 12, 10);
    tileCol->setSpacing(4);
    // Wrapped: two tiles side by side on a phone leave each little room.
    tileCol->addWidget(
        detailText(QString::fromLatin1(tiles[i].label), AppTextStyles::bodySmall(m_dark, true), tile, true));
    const QColor ink = TextColors::onSurface(tiles[i].color, m_dark);
    tileCol->addWidget(detailText(tiles[i].value, AppTextStyles::h3(m_dark).withColor(ink), tile, true));
    grid->addWidget(tile, i / 2, i % 2);
  }
  col->addLayout(grid);
  return card;
}

QWidget* TransferDetailScreen::buildNotesCard(const StockTransferModel& t) {
  auto* card = new Card(m_dark, QStringLiteral("transferNotesCard"));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(18, 16, 18, 16);
  col->setSpacing(8);
  col->addWidget(detailText(QStringLiteral("Transfer Notes"), AppTextStyles::bodyLarge(m_dark).withWeight(700), card));
  col->addWidget(detailText(t.notes, AppTextStyles::bodyMedium(m_dark), card, true));
  return card;
}

QWidget* TransferDetailScreen::buildAuditCard(const StockTransferModel& t) {
  auto* card = new Card(m_dark, QStringLiteral("transferAuditCard"));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(18, 16, 18, 16);
  col->setSpacing(8);
  col->addWidget(
      detailText(QStringLiteral("Audit & Personnel"), AppTextStyles::bodyLarge(m_dark).withWeight(700), card));
  // An empty value leaves out the whole line, label included. That is why a missing time is passed
  // below as an empty string: a draft with no dispatch data shows no "Dispatched by" or
  // "Dispatched on".
  const auto row = [&](const char* label, const QString& value) {
    if (value.isEmpty()) return;
    auto* line = new QHBoxLayout;
    line->addWidget(detailText(QString::fromLatin1(label), AppTextStyles::bodyMedium(m_dark, true), card));
    line->addStretch();
    line->addWidget(detailText(value, AppTextStyles::bodyMedium(m_dark).withWeight(600), card));
    col->addLayout(line);
  };
  row("Created by", t.createdByName);
  row("Dispatched by", t.dispatchedByName);
  row("Dispatched on", t.dispatchedAt ? TransferUi::dateTimeText(*t.dispatchedAt) : QString());
  row("Received by", t.receivedByName);
  row("Received on", t.receivedAt ? TransferUi::dateTimeText(*t.receivedAt) : QString());
  if (!t.cancellationReason.isEmpty()) {
    col->addWidget(detailText(QStringLiteral("Cancellation Reason"), AppTextStyles::bodyMedium(m_dark, true), card));
    col->addWidget(detailText(t.cancellationReason,
                              AppTextStyles::bodyMedium(m_dark).withColor(TextColors::error(m_dark)), card, true));
  }
  return card;
}

QWidget* TransferDetailScreen::buildManifestCard(const StockTransferModel& t) {
  const ColorTokens& tokens = Tokens::of(m_dark);
  auto* card = new Card(m_dark, QStringLiteral("transferManifestCard"));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(18, 16, 18, 16);
  col->setSpacing(10);
  auto* head = new QHBoxLayout;
  head->addWidget(detailText(QStringLiteral("Manifest Items (") + QString::number(t.items.size()) + QLatin1Char(')'),
                             AppTextStyles::bodyLarge(m_dark).withWeight(700), card),
                  1);
  head->addWidget(TransferUi::tag(unitTotal(t, false) + QStringLiteral(" units total"), tokens.brand, m_dark, card));
  col->addLayout(head);
  // Received amounts appear only once something has been booked in; before that a line shows just
  // its dispatched amount instead of a misleading "0 received".
  const bool received = t.isReceived() || t.isPartiallyReceived();
  for (qsizetype i = 0; i < t.items.size(); ++i) {
    const StockTransferItemModel& item = t.items[i];
    col->addWidget(PanelParts::divider(m_dark, card));
    auto* line = new QWidget(card);
    line->setObjectName(QStringLiteral("transferManifestLine"));
    auto* lineCol = new QVBoxLayout(line);
    lineCol->setContentsMargins(0, 0, 0, 0);
    lineCol->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(detailText(QString::number(i + 1) + QLatin1Char('.'),
                              AppTextStyles::bodyMedium(m_dark, true).withWeight(700), line));
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(detailText(orDefault(item.productName, "Product"),
                                AppTextStyles::bodyMedium(m_dark).withWeight(700), line, true));
    // On one column the tracking tag goes under the code, leaving the name
    // and the amounts their room.
    auto* codes = new QBoxLayout(m_twoColumns ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    codes->setSpacing(m_twoColumns ? 6 : 4);
    if (!item.productSku.isEmpty()) {
      // The trailing dot separates the code from the tag beside it, so it is left out when the tag
      // goes on its own row.
      codes->addWidget(detailText(
          QStringLiteral("SKU: ") + item.productSku + (m_twoColumns ? QStringLiteral(" \u00B7 ") : QString()),
          AppTextStyles::bodySmall(m_dark, true), line));
    }
    codes->addWidget(
        TransferUi::tag(item.trackingMethod, item.isSerialized() ? ThemeColors::Palette::kViolet500 : tokens.mutedText,
                        m_dark, line),
        0, Qt::AlignLeft);
    if (m_twoColumns) codes->addStretch();
    names->addLayout(codes);
    top->addLayout(names, 1);
    auto* amounts = new QVBoxLayout;
    amounts->setSpacing(2);
    amounts->addWidget(
        detailText(QString::number(qint64(std::trunc(item.quantityDispatched))) + QStringLiteral(" dispatched"),
                   AppTextStyles::bodyMedium(m_dark).withWeight(700), line),
        0, Qt::AlignRight);
    if (received) {
      const QColor color = item.hasDiscrepancy() ? tokens.warning : tokens.success;
      amounts->addWidget(
          detailText(QString::number(qint64(std::trunc(item.quantityReceived))) + QStringLiteral(" received"),
                     AppTextStyles::bodySmall(m_dark).withWeight(700).withColor(TextColors::onSurface(color, m_dark)),
                     line),
          0, Qt::AlignRight);
    }
    top->addLayout(amounts);
    lineCol->addLayout(top);
    // One chip per dispatched serial. A serial also found in serialsLost gets the danger colour, a
    // cross and a struck-out text, and "(lost)" in its accessible name, so the loss is not told by
    // looks alone.
    if (item.isSerialized() && !item.serialsDispatched.isEmpty()) {
      auto* chips = new QHBoxLayout;
      chips->setSpacing(6);
      for (const QString& serial : item.serialsDispatched) {
        const bool lost = item.serialsLost.contains(serial);
        auto* chip = new TransferUi::Panel(Tokens::withAlpha(lost ? tokens.danger : tokens.mutedText, 0.1),
                                           Tokens::withAlpha(lost ? tokens.danger : tokens.mutedText, 0.35),
                                           Radius::small, line);
        chip->setAccessibleName(lost ? serial + QStringLiteral(" (lost)") : serial);
        auto* chipRow = new QHBoxLayout(chip);
        chipRow->setContentsMargins(8, 3, 8, 3);
        chipRow->setSpacing(4);
        const QColor ink = lost ? TextColors::error(m_dark) : tokens.text;
        chipRow->addWidget(new IconView(lost ? LineIcon::close : LineIcon::qrScanner, ink, 12, chip));
        TextStyle style = AppTextStyles::bodySmall(m_dark).withColor(ink);
        QLabel* label = detailText(serial, style, chip);
        // The font is copied from the label after detailText() has styled it, so the size and
        // weight are kept and only the strike-out and the family change.
        QFont font = label->font();
        font.setStrikeOut(lost);
        font.setFamily(QStringLiteral("monospace"));
        label->setFont(font);
        chipRow->addWidget(label);
        chips->addWidget(chip);
      }
      chips->addStretch();
      lineCol->addLayout(chips);
    }
    if (!item.lossReason.isEmpty()) {
      lineCol->addWidget(detailText(
          QStringLiteral("Transit Loss/Damage: ") + item.lossReason,
          AppTextStyles::bodySmall(m_dark).withWeight(600).withColor(TextColors::error(m_dark)), line, true));
    }
    col->addWidget(line);
  }
  return card;
}

// Offers the steps that both the status and the user's rights allow. A status outside the three
// branches below leaves an empty bar. The recorded texts and the dispatch button are reset first,
// so nothing from the previous build remains.
QWidget* TransferDetailScreen::buildActionBar(const StockTransferModel& t) {
  const ColorTokens& tokens = Tokens::of(m_dark);
  const TransferUser user = TransferUi::currentUser(m_container);
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("transferActionBar"));
  auto* col = new QVBoxLayout(bar);
  col->setContentsMargins(0, 4, 0, 0);
  col->setSpacing(10);
  m_actionTexts.clear();
  m_dispatchButton = nullptr;
  // Adds one full-width button and records its text. With busyBound set, a button built while a
  // step is running gets no press handler; the render() at the end of runStep() builds it again
  // with one.
  const auto add = [&](const QString& label, AppButtonVariant variant, std::function<void()> run, bool busyBound) {
    AppButtonOptions b;
    b.label = label;
    b.variant = variant;
    b.height = 48;
    b.fullWidth = true;
    b.isDark = m_dark;
    if (!(busyBound && m_busy)) b.onPressed = std::move(run);
    auto* button = new AppButton(std::move(b), bar);
    col->addWidget(button);
    m_actionTexts << label;
    return button;
  };
  // Shows either the receive button or a padlocked notice saying why receiving is closed to this
  // user. The button is not bound to m_busy, because it only opens another page. The notice is
  // recorded in m_actionTexts like a button.
  const auto receiveOrNotice = [&] {
    if (TransferRights::canReceive(user, t)) {
      AppButton* receive = add(
          QStringLiteral("Receive & Verify at Destination"), AppButtonVariant::primary, [this] { navigateToReceive(); },
          false);
      receive->setObjectName(QStringLiteral("receiveButton"));
      return;
    }
    const QString text = TransferUi::receiveLockNotice(t);
    auto* notice =
        new TransferUi::Panel(Tokens::withAlpha(tokens.mutedText, 0.08), tokens.border, Radius::control, bar);
    notice->setAccessibleName(text);
    auto* row = new QHBoxLayout(notice);
    row->setContentsMargins(14, 12, 14, 12);
    row->addWidget(new IconView(LineIcon::padlock, tokens.mutedText, 18, notice));
    row->addWidget(detailText(text, AppTextStyles::bodySmall(m_dark, true), notice, true), 1);
    col->addWidget(notice);
    m_actionTexts << text;
  };
  if (t.isDraft()) {
    if (TransferRights::canDispatch(user, t)) {
      m_dispatchButton = add(
          QStringLiteral("Dispatch Transfer"), AppButtonVariant::primary, [this] { dispatchTransfer(); }, true);
      m_dispatchButton->setLoading(m_busy);
    }
    if (TransferRights::canCancel(user, t)) {
      QPushButton* cancel = PanelParts::textButton(QStringLiteral("Cancel Transfer"), TextColors::error(m_dark), bar);
      cancel->setObjectName(QStringLiteral("cancelTransferButton"));
      cancel->setMinimumHeight(44);
      // This is a plain QPushButton outside the add() helper, so it has to be disabled here while
      // a step is running.
      cancel->setEnabled(!m_busy);
      connect(cancel, &QPushButton::clicked, this, [this] { cancelTransfer(); });
      col->addWidget(cancel);
      m_actionTexts << cancel->text();
    }
  } else if (t.isDispatchedOnly()) {
    if (TransferRights::canDispatch(user, t)) {
      add(
          QStringLiteral("Confirm On Road (In-Transit)"), AppButtonVariant::outline, [this] { confirmInTransit(); },
          true);
    }
    receiveOrNotice();
  } else if (t.isInTransit()) {
    receiveOrNotice();
  }
  return bar;
}

// The three step methods differ only in the Step and the task name. Each passes a guarded pointer
// and its own copy of the id, so the task can go on after the screen has closed.
void TransferDetailScreen::dispatchTransfer() {
  runDetached(runStep(QPointer<TransferDetailScreen>(this), &m_container, m_id, Step::dispatch),
              "TransferDetailScreen.dispatch");
}

void TransferDetailScreen::confirmInTransit() {
  runDetached(runStep(QPointer<TransferDetailScreen>(this), &m_container, m_id, Step::confirm),
              "TransferDetailScreen.confirm");
}

void TransferDetailScreen::cancelTransfer() {
  runDetached(runStep(QPointer<TransferDetailScreen>(this), &m_container, m_id, Step::cancel),
              "TransferDetailScreen.cancel");
}

// Runs one workflow step: question, busy state, writer call, snack bar. The new record returned by
// the writer is dropped; the page gets its update through the detail listener and adoptHeld().
QCoro::Task<> TransferDetailScreen::runStep(QPointer<TransferDetailScreen> self, ProviderContainer* container,
                                            QString id, Step step) {
  if (!self || self->m_busy) co_return;
  TransferQuestion q;
  QString success;
  TransferUi::SnackKind kind = TransferUi::SnackKind::success;
  switch (step) {
    case Step::dispatch:
      q.title = QStringLiteral("Confirm Dispatch");
      q.text = QStringLiteral(
          "Are you sure you want to dispatch this stock transfer? Goods will leave the source "
          "branch inventory and enter in-transit status.");
      q.confirmLabel = QStringLiteral("Dispatch Now");
      success = QStringLiteral("Stock transfer dispatched successfully!");
      break;
    case Step::confirm:
      q.title = QStringLiteral("Confirm In-Transit Shipment");
      q.text = QStringLiteral(
          "Confirm that items have been physically loaded onto transport and are on the road to "
          "the destination branch?");
      q.confirmLabel = QStringLiteral("Confirm On Road");
      success = QStringLiteral("Transfer is now marked as In-Transit!");
      break;
    case Step::cancel:
      q.title = QStringLiteral("Cancel Transfer");
      q.text = QStringLiteral("Are you sure you want to cancel this draft transfer?");
      q.fieldHint = QStringLiteral("Reason for cancellation (optional)");
      q.dismissLabel = QStringLiteral("Back");
      q.confirmLabel = QStringLiteral("Cancel Transfer");
      q.confirmColor = Tokens::light().danger;
      success = QStringLiteral("Stock transfer cancelled.");
      kind = TransferUi::SnackKind::plain;
      break;
  }
  QCoro::Task<std::optional<QString>> asked = TransferActionDialog::ask(self, std::move(q));
  const std::optional<QString> answer = co_await std::move(asked);
  // No answer means the question was dismissed, and the step ends with nothing to undo, because
  // m_busy is raised only after this point. For dispatch and confirm an answer simply means yes;
  // for cancel its text is passed on as the reason.
  if (!self || !answer) co_return;
  self->m_busy = true;
  self->render();
  StockTransferWriter& writer = container->read(stockTransferWriterProvider);
  // The exception is kept instead of being reported in the handler, so that success and failure
  // both pass the same check for a closed screen and the same reset of m_busy. Leaving early on an
  // error would keep the buttons blocked.
  std::exception_ptr failure;
  try {
    QCoro::Task<StockTransferModel> change = step == Step::dispatch  ? writer.dispatch(id)
                                             : step == Step::confirm ? writer.confirmTransit(id)
                                                                     : writer.cancel(id, *answer);
    (void)co_await std::move(change);
  } catch (...) {
    failure = std::current_exception();
  }
  // Closing the screen does not call off the change; it only means that no snack bar is shown and
  // there is no busy state left to reset.
  if (!self) co_return;
  if (failure) {
    TransferUi::showSnack(TransferUi::failureText(failure), TransferUi::SnackKind::failure);
  } else {
    TransferUi::showSnack(success, kind);
  }
  // Cleared before rendering, since buildActionBar() reads the flag to decide whether the buttons
  // work.
  self->m_busy = false;
  self->render();
}

void TransferDetailScreen::navigateToReceive() {
  // Without a record there is nothing to hand to the receiving page. Otherwise it gets a copy, so
  // a reload that replaces m_transfer meanwhile does not change what that page was given.
  if (!m_transfer) return;
  runDetached(receive(QPointer<TransferDetailScreen>(this), &m_router, *m_transfer), "TransferDetailScreen.receive");
}

QCoro::Task<> TransferDetailScreen::receive(QPointer<TransferDetailScreen> self, AppRouter* router,
                                            StockTransferModel transfer) {
  // The path has to be built first, because the next statement moves the transfer, and its id with
  // it, into the route argument.
  const QString path = QStringLiteral("/stock-transfers/") + transfer.id + QStringLiteral("/receive");
  QCoro::Task<std::any> page = router->push(path, std::any(std::move(transfer)));
  const std::any result = co_await std::move(page);
  // A confirmed receipt announced the stock change: the transfer is being read
  // again already; the page shows it once it is in.
  if (!self || !std::any_cast<bool>(&result) || !std::any_cast<bool>(result)) co_return;
  self->adoptHeld();
}
