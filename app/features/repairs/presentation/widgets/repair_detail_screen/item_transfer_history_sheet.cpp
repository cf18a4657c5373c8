/*
 * Shows the transfer records of one device in a bottom sheet and lets a record still in transit be
 * confirmed as received. The panel starts loading as soon as it is built, and an async view
 * switches between loading, error, empty and content. The loaded records are turned into cards,
 * which register their confirm buttons under the record id. A receipt in progress is marked by one
 * shared id, and the button is repainted from that id before and after the request. The coroutines
 * can outlast the sheet, so they check that the panel still exists after each wait before touching
 * it.
 */
#include "features/repairs/presentation/widgets/repair_detail_screen/item_transfer_history_sheet.h"

#include "features/repairs/presentation/utils/repair_custody_rules.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/global_keys.h"
#include "core/widgets/async_view.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/question_dialog.h"
#include "core/widgets/tint_panel.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace C = RepairCustody;
namespace V = ThemeColors::Palette::Vivid;

namespace {

// Finds the snack bar host through the global key, not through the panel, so the message does not
// depend on the sheet staying open. Without a host the message is dropped silently.
void custodySnack(const QString& text, bool ok) {
  SnackBarHost* host = scaffoldMessengerKey.currentState();
  if (!host) return;
  SnackBar bar;
  bar.text = text;
  bar.background = ok ? Tokens::light().success : V::kRed600;
  bar.durationMs = 4000;
  host->showSnackBar(bar);
}

// Keeps its own copies of the device, the job id and both actions, because its coroutines read
// them long after the constructor has returned.
class CustodyPanel : public SurfacePanel {
 public:
  CustodyPanel(RepairItemModel device, QString jobId, bool dark, ItemTransferHistorySheet::LoadAction load,
               ItemTransferHistorySheet::ReceiveAction receive)
      : SurfacePanel(PanelParts::surface(dark), Radius::large, true),
        m_device(std::move(device)),
        m_jobId(std::move(jobId)),
        m_dark(dark),
        m_load(std::move(load)),
        m_receive(std::move(receive)) {
    setObjectName(QStringLiteral("itemTransferHistorySheet"));
    setAccessibleName(C::kTitle);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Spacing::xl, Spacing::sm, Spacing::xl, Spacing::lg);
    column->setSpacing(Spacing::md);
    column->addWidget(new DragHandle(dark, this), 0, Qt::AlignHCenter);
    auto* icon = new IconView(LineIcon::swapArrows, Tokens::of(dark).brand, 24, this);
    column->addLayout(PanelParts::heading(this, C::kTitle, m_device.itemName, dark, icon));
    AsyncView::Options o;
    o.isDark = dark;
    o.loadingName = QStringLiteral("Loading transfers");
    o.errorObjectName = QStringLiteral("custodyError");
    o.retryObjectName = QStringLiteral("custodyRetry");
    // A retry takes the same path as the first load, so the view goes back to its loading state
    // first.
    o.onRetry = [this] { runDetached(loadData(), "Custody.retry"); };
    m_body = new AsyncView(o, this);
    m_body->setEmptyPage(emptyPage());
    // The scroll area remains the content page for the life of the panel; a reload only swaps the
    // cards inside m_listColumn.
    auto* scroll = new QScrollArea(m_body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list = new QWidget(scroll);
    m_listColumn = new QVBoxLayout(m_list);
    m_listColumn->setContentsMargins(0, 0, 0, 0);
    m_listColumn->setSpacing(Spacing::md);
    scroll->setWidget(m_list);
    PanelParts::seeThrough(scroll);
    m_body->setContentPage(scroll);
    column->addWidget(m_body, 1);
    // Must come last: a QCoro task starts running at once, and loadData uses m_body straight away
    // and m_listColumn once the records arrive.
    runDetached(loadData(), "Custody.load");
  }

  // Fetches the records, then picks the page to show from the outcome: error, empty or content.
  QCoro::Task<> loadData() {
    // The pointer turns null when the panel is destroyed. The coroutine frame lives on after that,
    // so members may be used only after checking it.
    const QPointer<QWidget> alive(this);
    m_body->showLoading();
    QList<ItemTransferLogModel> records;
    // The catch block only stores the text. The check for a living panel then comes before m_body
    // is touched, on success and failure alike.
    std::optional<QString> failure;
    try {
      // A device without an id is asked for with an empty string.
      QCoro::Task<QList<ItemTransferLogModel>> load = m_load(m_jobId, m_device.id.value_or(QString()));
      records = co_await std::move(load);
    } catch (const std::exception& e) {
      failure = ErrorText::of(e);
    }
    if (!alive) co_return;
    if (failure) {
      // Returns before m_records is replaced, so a failed load leaves the earlier records and
      // cards as they were.
      m_body->showError(C::kLoadFailed + *failure);
      co_return;
    }
    m_records = records;
    // Runs for an empty result too, so that cards of an earlier load are removed.
    rebuild();
    m_body->showState(m_records.isEmpty() ? AsyncView::State::empty : AsyncView::State::content);
  }

 private:
  QWidget* emptyPage() {
    auto* page = new QWidget(this);
    auto* col = new QVBoxLayout(page);
    col->addStretch(1);
    col->addWidget(new IconView(LineIcon::box, PanelParts::mutedText(m_dark), 44, page), 0, Qt::AlignHCenter);
    col->addWidget(
        PanelParts::label(C::kEmptyTitle, AppTextStyles::bodyLarge(m_dark).withWeight(700), page, Qt::AlignCenter));
    col->addWidget(PanelParts::label(C::kEmptyText, AppTextStyles::bodySmall(m_dark, true), page, Qt::AlignCenter));
    col->addStretch(1);
    return page;
  }

  void rebuild() {
    // takeAt gives up the layout item but does not delete its widget, so both are deleted here.
    // The closing stretch has no widget, and deleting null does nothing.
    while (QLayoutItem* item = m_listColumn->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    // The stored pointers belong to the cards just deleted. This has to happen before the new
    // cards are made, since card() fills the map again.
    m_buttons.clear();
    for (const ItemTransferLogModel& r : m_records) m_listColumn->addWidget(card(r));
    // Takes up the spare height so that a short list stays at the top.
    m_listColumn->addStretch(1);
  }

  QWidget* chip(const QString& text, QWidget* parent) const {
    auto* c = new TintPanel({PanelParts::fieldFill(m_dark), PanelParts::neutralBorder(m_dark), 1, 8}, parent);
    c->setObjectName(QStringLiteral("custodyChip"));
    auto* row = new QHBoxLayout(c);
    row->setContentsMargins(8, 3, 8, 3);
    row->addWidget(PanelParts::label(text, AppTextStyles::bodySmall(m_dark), c));
    return c;
  }

  // Builds the card of one record. Whether the record awaits receipt decides three things
  // together: the orange look, the badge colour and the presence of the confirm button.
  QWidget* card(const ItemTransferLogModel& r) {
    const ColorTokens& t = Tokens::of(m_dark);
    const bool transit = C::awaitsReceipt(r);
    const QColor orange = m_dark ? V::kOrange600 : V::kOrange800;
    auto* card = new TintPanel(
        transit ? TintPanel::Look{Tokens::withAlpha(orange, m_dark ? 0.14 : 0.06), orange, 1.2, Radius::card}
                : TintPanel::outlined(PanelParts::fieldFill(m_dark), m_dark, Radius::card),
        m_list);
    card->setObjectName(QStringLiteral("custodyRecord"));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(Spacing::md, Spacing::md, Spacing::md, Spacing::md);
    col->setSpacing(Spacing::sm);

    auto* route = new QHBoxLayout;
    route->setSpacing(Spacing::sm);
    auto* from = new ElidedLabel(C::originName(r), card);
    from->setObjectName(QStringLiteral("custodyFrom"));
    AppTextStyles::bodyMedium(m_dark).withWeight(700).applyTo(from);
    auto* to = new ElidedLabel(C::destinationName(r), card);
    to->setObjectName(QStringLiteral("custodyTo"));
    AppTextStyles::bodyMedium(m_dark).withWeight(700).withColor(t.brand).applyTo(to);
    // Each name as wide as it is, cut only when the line runs out of room.
    for (ElidedLabel* name : {from, to}) {
      name->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
      // A long name can shrink to 48 pixels but no further, so both ends of the route stay
      // visible.
      name->setMinimumWidth(48);
    }
    route->addWidget(from);
    route->addWidget(new IconView(LineIcon::arrowRight, PanelParts::mutedText(m_dark), 16, card));
    route->addWidget(to);
    route->addStretch(1);
    const QColor badgeColour = transit ? orange : t.success;
    auto* badge = new TintPanel({Tokens::withAlpha(badgeColour, 0.14), QColor(), 0, 8}, card);
    auto* badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(8, 2, 8, 2);
    QLabel* badgeText = PanelParts::label(
        C::badgeText(r), AppTextStyles::bodySmall(m_dark).withWeight(700).withColor(badgeColour), badge);
    badgeText->setObjectName(QStringLiteral("custodyBadge"));
    badgeRow->addWidget(badgeText);
    route->addWidget(badge);
    col->addLayout(route);

    const QStringList courier = C::courierParts(r);
    // Without courier details the row is left out altogether, so no empty gap remains in the card.
    if (!courier.isEmpty()) {
      auto* line = new QWidget(card);
      line->setObjectName(QStringLiteral("custodyCourier"));
      auto* flow = new FlowLayout(line, Spacing::lg, Spacing::xs);
      flow->setContentsMargins(0, 0, 0, 0);
      for (const QString& part : courier)
        flow->addWidget(PanelParts::label(part, AppTextStyles::bodySmall(m_dark), line));
      col->addWidget(line);
    }
    const QStringList chips = C::manifestChips(r);
    if (!chips.isEmpty()) {
      col->addWidget(PanelParts::label(QStringLiteral("Accompanying Accessories Manifest:"),
                                       AppTextStyles::bodySmall(m_dark, true).withWeight(700), card));
      auto* box = new QWidget(card);
      auto* flow = new FlowLayout(box, Spacing::sm, Spacing::sm);
      flow->setContentsMargins(0, 0, 0, 0);
      for (const QString& c : chips) flow->addWidget(chip(c, box));
      col->addWidget(box);
    }
    auto* times = new QHBoxLayout;
    QLabel* sent = PanelParts::label(C::dispatchLine(r), AppTextStyles::bodySmall(m_dark, true), card);
    sent->setObjectName(QStringLiteral("custodyDispatched"));
    times->addWidget(sent, 1);
    // The dispatch label takes the spare width, which pushes the receipt time, when there is one,
    // to the right edge.
    if (const auto received = C::receiptLine(r)) {
      QLabel* got = PanelParts::label(*received, AppTextStyles::bodySmall(m_dark, true), card, Qt::AlignRight);
      got->setObjectName(QStringLiteral("custodyReceived"));
      times->addWidget(got);
    }
    col->addLayout(times);

    if (transit) {
      auto* row = new QHBoxLayout;
      row->addStretch(1);
      QPushButton* button = PanelParts::filledButton(C::kConfirmLabel, t.success, card);
      button->setObjectName(QStringLiteral("custodyReceive"));
      button->setIcon(LineIcons::icon(LineIcon::sealCheck, ThemeColors::kOnAccent, 18));
      auto* ring = new ProgressRing(C::kConfirmingLabel, 14, ThemeColors::kOnAccent, button);
      ring->hide();
      // The click handler needs its own copy, because r refers to an element of m_records and a
      // reload replaces that list.
      const ItemTransferLogModel record = r;
      connect(button, &QPushButton::clicked, this,
              [this, record] { runDetached(handleReceive(record), "Custody.receive"); });
      // Has to precede showReceiving below, which finds the button through this map.
      m_buttons.insert(r.id, {button, ring});
      row->addWidget(button);
      col->addLayout(row);
      showReceiving(r.id);
    }
    return card;
  }

  // Repaints one confirm button from m_receiving. Callers change m_receiving first and then call
  // this; an id without a button is ignored.
  void showReceiving(const QString& id) {
    const auto it = m_buttons.constFind(id);
    if (it == m_buttons.cend()) return;
    QPushButton* button = it->button;
    const bool busy = m_receiving && *m_receiving == id;
    button->setEnabled(!busy);
    button->setText(busy ? C::kConfirmingLabel : C::kConfirmLabel);
    button->setIcon(busy ? QIcon() : LineIcons::icon(LineIcon::sealCheck, ThemeColors::kOnAccent, 18));
    it->ring->setVisible(busy);
    // The ring is placed by hand at the left, where the icon was. In a button 40 high its top is
    // (40 - 14) / 2 = 13, which centres it.
    if (busy) it->ring->setGeometry(10, (button->height() - 14) / 2, 14, 14);
  }

  // Asks for confirmation, marks the record as busy, runs the action and reports the outcome. The
  // record is taken by value so that it lives in the coroutine frame across the waits.
  QCoro::Task<> handleReceive(ItemTransferLogModel record) {
    const QPointer<QWidget> alive(this);
    YesNoQuestion q;
    q.title = QStringLiteral("Confirm Item Receipt");
    q.text = C::receiptQuestion(m_device.itemName, record);
    q.confirm = QStringLiteral("Confirm Receipt");
    q.confirmColor = Tokens::of(m_dark).success;
    q.objectName = QStringLiteral("custodyReceiptDialog");
    QCoro::Task<bool> ask = QuestionDialog::ask(this, q, m_dark);
    const bool yes = co_await std::move(ask);
    if (!alive || !yes) co_return;
    m_receiving = record.id;
    showReceiving(record.id);
    std::optional<QString> failure;
    try {
      // This sheet asks for no notes, so none are passed on.
      QCoro::Task<> run = m_receive(record.id, std::nullopt);
      co_await std::move(run);
    } catch (const std::exception& e) {
      failure = ErrorText::of(e);
    }
    if (!alive) co_return;
    if (failure) {
      custodySnack(C::kReceiveFailed + *failure, false);
      // Cleared before the repaint, so the button gets its label back and can be pressed again.
      m_receiving.reset();
      showReceiving(record.id);
      co_return;
    }
    custodySnack(C::kReceived, true);
    m_receiving.reset();
    // Only success closes the sheet; after a failure the method has already returned.
    OverlayHost::pop(this, true);
  }

  // Does not own its widgets: they belong to the card, and an entry is valid until the next
  // rebuild.
  struct ReceiveButton {
    QPushButton* button;
    ProgressRing* ring;
  };

  RepairItemModel m_device;
  QString m_jobId;
  bool m_dark;
  ItemTransferHistorySheet::LoadAction m_load;
  ItemTransferHistorySheet::ReceiveAction m_receive;
  AsyncView* m_body = nullptr;
  QWidget* m_list = nullptr;
  QVBoxLayout* m_listColumn = nullptr;
  QList<ItemTransferLogModel> m_records;
  QHash<QString, ReceiveButton> m_buttons;
  // Id of the record whose receipt is running; empty while there is none.
  std::optional<QString> m_receiving;
};

}  // namespace

namespace ItemTransferHistorySheet {

// The panel is created without a parent and handed to the overlay host. The sheet's result is
// dropped, so the caller cannot tell a receipt from a plain dismissal.
QCoro::Task<> show(QWidget* context, RepairItemModel device, QString jobId, bool isDark, LoadAction load,
                   ReceiveAction receive) {
  auto* panel = new CustodyPanel(std::move(device), std::move(jobId), isDark, std::move(load), std::move(receive));
  OverlayOptions options;
  options.title = C::kTitle;
  options.maxHeightFactor = kHeightFactor;
  options.heightFactor = kHeightFactor;
  QCoro::Task<std::optional<bool>> shown = OverlayHost::showBottomSheet<bool>(context, panel, std::move(options));
  co_await std::move(shown);
}

}  // namespace ItemTransferHistorySheet
