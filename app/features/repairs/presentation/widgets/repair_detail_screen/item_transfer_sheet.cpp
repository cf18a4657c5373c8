/*
 * Lets the user tick devices of a job, choose the accessories that go with them, pick a
 * destination and enter courier details, then hands all of it over as one dispatch. The selection
 * is the shared state: it is filled when the panel is built, changed by the ticks and chips, and
 * read on submit. The destination and the transfer type come from the location picker and are set
 * together. Submitting refuses to go on without a device or a destination, and otherwise leaves
 * the running of the request to the base panel.
 */
#include "features/repairs/presentation/widgets/repair_detail_screen/item_transfer_sheet.h"

#include "features/repairs/presentation/utils/repair_transfer_rules.h"
#include "features/repairs/presentation/widgets/repair_detail_screen/device_dialog_panel.h"
#include "features/repairs/presentation/widgets/repair_location_pickers.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/field_box.h"
#include "core/widgets/fitting_scroll.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/tap_frame.h"
#include "core/widgets/tint_panel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace T = RepairTransfer;

namespace {

// The base panel supplies m_body, the footer, the submit button and the notice; this class fills
// in the page and overrides submit().
class ItemTransferPanel : public DeviceDialogPanel {
 public:
  ItemTransferPanel(ProviderContainer& container, RepairModel job, const std::optional<QString>& fromDeviceId,
                    bool dark, ItemTransferSheet::OnSubmit onSubmit)
      : DeviceDialogPanel(QStringLiteral("Transfer Items to Branch / Lab"),
                          QStringLiteral("Select specific devices and accompanying physical accessories"),
                          QStringLiteral("itemTransferSheet"), dark, true),
        m_container(container),
        m_job(std::move(job)),
        m_selection(T::opening(m_job, fromDeviceId)),
        m_onSubmit(std::move(onSubmit)) {
    auto* scroll = new FittingScroll(this);
    auto* page = new QWidget(scroll);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Spacing::md);
    column->addWidget(heading(QStringLiteral("1. Select Devices & Accessories to Dispatch"), page));
    // deviceCard reads the opening selection from m_selection, and it needs an id on each device
    // that listedDevices returns.
    for (const RepairItemModel& d : T::listedDevices(m_job)) column->addWidget(deviceCard(d, page));
    column->addWidget(heading(QStringLiteral("2. Destination Branch / Workshop *"), page));
    m_destinationBox = new TapFrame([this] { runDetached(pickLocation(), "Transfer.destination"); }, page);
    m_destinationBox->setObjectName(QStringLiteral("transferDestination"));
    m_destinationBox->setAccessibleName(QStringLiteral("Destination Branch / Workshop"));
    auto* boxLayout = new QHBoxLayout(m_destinationBox);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    auto* field = new FieldBox(m_dark, m_destinationBox);
    field->watchFocusOf(m_destinationBox);
    field->setMinimumHeight(52);
    boxLayout->addWidget(field);
    auto* inside = new QHBoxLayout(field);
    inside->setContentsMargins(14, 8, 14, 8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_destinationName = PanelParts::label(QStringLiteral("Tap to select destination workshop or branch..."),
                                          AppTextStyles::bodyMedium(m_dark, true), field);
    m_destinationName->setObjectName(QStringLiteral("transferDestinationName"));
    m_destinationDetail = PanelParts::label(QString(), AppTextStyles::bodySmall(m_dark, true), field);
    // A hidden label takes no room in the layout, so the box shows just the hint until a
    // destination is picked.
    m_destinationDetail->hide();
    texts->addWidget(m_destinationName);
    texts->addWidget(m_destinationDetail);
    inside->addLayout(texts, 1);
    inside->addWidget(new IconView(LineIcon::chevronRight, PanelParts::mutedText(m_dark), 18, field));
    column->addWidget(m_destinationBox);
    column->addWidget(heading(QStringLiteral("3. Courier & Transit Logistics (Optional)"), page));
    m_courier = DeviceDialogParts::field(QStringLiteral("Courier / Driver Name"),
                                         QStringLiteral("e.g. Prompt Express, In-house delivery"), QString(),
                                         KeyboardKind::text, "transferCourier", m_dark, page);
    m_tracking = DeviceDialogParts::field(QStringLiteral("Waybill / Tracking #"), QStringLiteral("e.g. PR-994821"),
                                          QString(), KeyboardKind::text, "transferTracking", m_dark, page);
    column->addLayout(DeviceDialogParts::pair(m_courier, m_tracking));
    m_remarks = DeviceDialogParts::field(QStringLiteral("Transfer Remarks"),
                                         QStringLiteral("Notes for the destination technician..."), QString(),
                                         KeyboardKind::multiline, "transferRemarks", m_dark, page, 2);
    column->addWidget(m_remarks);
    column->addStretch(1);
    scroll->setContent(page);
    m_body->addWidget(scroll, 1);
    m_count = PanelParts::label(QString(), AppTextStyles::bodySmall(m_dark, true), this);
    m_count->setObjectName(QStringLiteral("transferCount"));
    addFooter(m_count);
    addSubmit(QStringLiteral("Dispatch Transfer"), Tokens::of(m_dark).brand);
    // The count label was created empty; this fills in the number of devices ticked at opening.
    refresh();
  }

 protected:
  // Checks devices first, then the destination. The first one missing shows its notice and ends
  // the attempt before anything is sent.
  QCoro::Task<> submit() override {
    if (m_selection.devices.isEmpty()) {
      showNotice(T::kNoDevices);
      co_return;
    }
    if (!m_destination) {
      showNotice(T::kNoDestination);
      co_return;
    }
    RepairDispatch dispatch;
    // Reading m_destination here relies on the check above. The type and the id come from the same
    // pick, so they describe the same place.
    dispatch.itemTransfers = T::itemTransfers(m_selection.devices.values(), m_transferType, m_destination->id,
                                              T::manifest(m_job, m_selection));
    // Trims the text and turns a blank field into no value: "  PR-1 " is sent as "PR-1", while a
    // field holding only spaces is left unset.
    const auto given = [](const QString& t) {
      return t.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(t.trimmed());
    };
    dispatch.courier.courierProvider = given(m_courier->text());
    dispatch.courier.courierTrackingNumber = given(m_tracking->text());
    dispatch.courier.dispatchNotes = given(m_remarks->text());
    // The callback holds its own copy of the dispatch, and m_onSubmit is not called until
    // runRequest invokes it.
    QCoro::Task<> run = runRequest([this, dispatch] { return m_onSubmit(dispatch); }, QStringLiteral("Dispatching..."),
                                   QStringLiteral("Failed to transfer items: "));
    co_await std::move(run);
  }

 private:
  QLabel* heading(const QString& text, QWidget* parent) const {
    return PanelParts::label(text, AppTextStyles::bodyMedium(m_dark).withWeight(700), parent);
  }

  // Builds the card of one device: a tick, a summary line and the accessory chips. The handlers
  // keep the id and the names by value, because the reference d is only good during this call.
  QWidget* deviceCard(const RepairItemModel& d, QWidget* parent) {
    // The device must have an id; reading an empty optional is undefined behaviour.
    const QString id = *d.id;
    const ColorTokens& t = Tokens::of(m_dark);
    auto* card = new TintPanel(TintPanel::outlined(PanelParts::surface(m_dark), m_dark, Radius::card), parent);
    card->setObjectName(QStringLiteral("transferDevice"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(Spacing::md, Spacing::sm, Spacing::md, Spacing::sm);
    column->setSpacing(Spacing::xs);
    auto* tick = new QCheckBox(d.itemName, card);
    tick->setObjectName(QStringLiteral("transferTick"));
    // Set before the toggled signal is connected, so the opening state does not run the handler;
    // the look() call at the end paints it instead.
    tick->setChecked(m_selection.devices.contains(id));
    AppTextStyles::bodyMedium(m_dark).withWeight(700).applyTo(tick);
    column->addWidget(tick);
    column->addWidget(PanelParts::label(T::deviceLine(d), AppTextStyles::bodySmall(m_dark, true), card));
    auto* manifest = new QWidget(card);
    auto* manifestColumn = new QVBoxLayout(manifest);
    manifestColumn->setContentsMargins(0, Spacing::xs, 0, 0);
    manifestColumn->addWidget(PanelParts::label(QStringLiteral("Accompanying Accessories Manifest:"),
                                                AppTextStyles::bodySmall(m_dark, true), manifest));
    auto* chips = new QWidget(manifest);
    auto* flow = new FlowLayout(chips, Spacing::sm, Spacing::sm);
    // The two lists run in parallel: the name is the key kept in the selection, the chip label is
    // only displayed. There must be a label for each name.
    const QStringList names = T::accessoryNames(d);
    const QStringList labels = T::accessoryChips(d);
    for (int i = 0; i < names.size(); ++i) {
      const QString name = names.at(i);
      auto* chip = new AppFilterChip(labels.at(i), m_selection.accessories.value(id).contains(name), m_dark, {}, chips);
      chip->setObjectName(QStringLiteral("transferAccessory"));
      connect(chip, &QAbstractButton::clicked, this, [this, id, name, chip] {
        // Creates the device's set on the first click if it has none yet.
        T::OrderedSet& set = m_selection.accessories[id];
        if (set.contains(name)) {
          set.remove(name);
        } else {
          set.add(name);
        }
        // The chip is painted from the set itself, so what is shown cannot drift from what will be
        // sent.
        chip->setSelected(set.contains(name));
      });
      flow->addWidget(chip);
    }
    manifestColumn->addWidget(chips);
    column->addWidget(manifest);
    const bool offers = !names.isEmpty();
    // Captures by value because it runs after this method has returned. The card and manifest
    // pointers stay good, since the tick that triggers it is a child of the same card.
    const auto look = [this, card, manifest, offers, id, t] {
      const bool on = m_selection.devices.contains(id);
      card->setLook(on ? TintPanel::Look{Tokens::withAlpha(t.brand, m_dark ? 0.16 : 0.06), t.brand, 1.5, Radius::card}
                       : TintPanel::outlined(PanelParts::surface(m_dark), m_dark, Radius::card));
      // The manifest needs both a ticked device and accessories to offer. A ticked device without
      // accessories is highlighted but shows no manifest.
      PanelParts::showWhen(manifest, on && offers);
    };
    // The selection changes first, because look() and refresh() read it. Accessories are not
    // touched, so a device that is unticked and ticked again still has its earlier choice.
    connect(tick, &QCheckBox::toggled, this, [this, id, look](bool on) {
      if (on) {
        m_selection.devices.add(id);
      } else {
        m_selection.devices.remove(id);
      }
      look();
      refresh();
      hideNotice();
    });
    look();
    return card;
  }

  void refresh() {
    m_count->setText(QString::number(m_selection.devices.values().size()) + QStringLiteral(" device(s) selected"));
  }

  // Opens the location picker and takes over the result. Closing the picker without a choice keeps
  // the destination picked before.
  QCoro::Task<> pickLocation() {
    const QPointer<QWidget> alive(this);
    // The place the job is at now goes first, then the place where it was taken in; with neither,
    // the picker gets no current location.
    const std::optional<QString> current = m_job.currentLocationId ? m_job.currentLocationId : m_job.intakeLocationId;
    QCoro::Task<std::optional<LocationModel>> pick = WorkshopSelectorSheet::show(this, m_container, current);
    const std::optional<LocationModel> chosen = co_await std::move(pick);
    if (!alive || !chosen) co_return;
    m_destination = chosen;
    m_transferType = chosen->isWorkshop ? QStringLiteral("workshop") : QStringLiteral("internal_branch");
    m_destinationName->setText(chosen->name);
    // Replaces the muted style of the hint with that of a chosen value.
    AppTextStyles::bodyMedium(m_dark).withWeight(700).applyTo(m_destinationName);
    // The address wins when there is one; a workshop without an address reads "Specialized
    // Workshop", and another location without one "Branch Office".
    m_destinationDetail->setText(!chosen->address.isEmpty() ? chosen->address
                                 : chosen->isWorkshop       ? QStringLiteral("Specialized Workshop")
                                                            : QStringLiteral("Branch Office"));
    m_destinationDetail->show();
    hideNotice();
  }

  // Held by reference only, so the container has to outlive the panel.
  ProviderContainer& m_container;
  // Must stay declared before m_selection, whose initialiser reads it. Members are initialised in
  // this order, and the job parameter has already been moved from by then.
  RepairModel m_job;
  T::Selection m_selection;
  ItemTransferSheet::OnSubmit m_onSubmit;
  // Empty until a location is picked, which is what submit() tests.
  std::optional<LocationModel> m_destination;
  // The starting value is never sent: submit() needs a destination, and picking one sets this too.
  QString m_transferType = QStringLiteral("workshop");
  TapFrame* m_destinationBox = nullptr;
  QLabel* m_destinationName = nullptr;
  QLabel* m_destinationDetail = nullptr;
  CustomTextField* m_courier = nullptr;
  CustomTextField* m_tracking = nullptr;
  CustomTextField* m_remarks = nullptr;
  QLabel* m_count = nullptr;
};

}  // namespace

namespace ItemTransferSheet {

// Completes when the sheet closes and drops its result, so the caller learns of a dispatch only
// through onSubmit.
QCoro::Task<> show(QWidget* context, ProviderContainer& container, RepairModel job, std::optional<QString> fromDeviceId,
                   bool isDark, OnSubmit onSubmit) {
  auto* panel = new ItemTransferPanel(container, std::move(job), fromDeviceId, isDark, std::move(onSubmit));
  OverlayOptions options;
  options.title = panel->title();
  options.maxHeightFactor = kHeightFactor;
  options.heightFactor = kHeightFactor;
  QCoro::Task<std::optional<bool>> shown = OverlayHost::showBottomSheet<bool>(context, panel, std::move(options));
  co_await std::move(shown);
}

}  // namespace ItemTransferSheet
