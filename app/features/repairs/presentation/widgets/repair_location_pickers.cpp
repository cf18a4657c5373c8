/*
 * Shows the business's locations in a bottom sheet and hands the tapped one to the caller awaiting
 * it. Both show functions go through repairLocationPickerOpen and differ in the kind and the ids
 * they pass; it starts a load of the location list and puts up the sheet. The sheet listens to
 * that list, and a list change or a typed key ends in render(), which computes m_rows again and
 * rebuilds the row widgets. A click carries the row's index to choose(), which pops the sheet with
 * the location at that index, so m_rows and the widgets must come from the same render.
 */
#include "features/repairs/presentation/widgets/repair_location_pickers.h"

#include "features/locations/presentation/providers/locations_provider.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/fitting_scroll.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/pill.h"
#include "session/widgets/location_type_badge.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace LocPicks = RepairLocationPicks;

namespace {

// One location: a card-like button, green when it is the current choice.
class RepairLocationRow : public QAbstractButton {
 public:
  // Keeps the chosen flag, the theme and the accent for painting, not the row itself, so a change
  // of choice or of text needs a new widget, which render() makes.
  RepairLocationRow(const LocPicks::Row& row, LocPicks::Kind kind, bool dark, QWidget* parent)
      : QAbstractButton(parent), m_chosen(row.chosen), m_dark(dark) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Fixed in height, so a row keeps the height of its content when the list has room to spare.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The button has no text of its own, the name being a child label, so a screen reader needs it
    // set here.
    setAccessibleName(row.location.name);
    const ColorTokens& t = Tokens::of(dark);
    m_accent = row.chosen ? t.success : t.brand;
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(14, 10, 14, 10);
    line->setSpacing(12);
    auto* icon = new IconView(kind == LocPicks::Kind::workshop ? LineIcon::wrench : LineIcon::building,
                              row.chosen ? t.success : t.brand, 20, this);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    QLabel* name = PanelParts::label(row.location.name, AppTextStyles::bodyMedium(dark).withWeight(700), this);
    name->setObjectName(QStringLiteral("locationRowName"));
    head->addWidget(name, 0);
    head->addWidget(new LocationTypeBadge(row.location.type, true, dark, this));
    QString marker;
    // At most one marker is shown: the intake test comes second and overwrites, so a row with both
    // flags reads "INTAKE BRANCH".
    if (row.current) marker = QStringLiteral("CURRENT LOCATION");
    if (row.intake) marker = QStringLiteral("INTAKE BRANCH");
    if (!marker.isEmpty()) {
      auto* pill = new Pill(marker, row.chosen ? t.success : t.brand, this);
      pill->setObjectName(QStringLiteral("locationRowMarker"));
      head->addWidget(pill);
    }
    head->addStretch(1);
    texts->addLayout(head);
    if (!row.location.address.isEmpty()) {
      QLabel* address = PanelParts::label(row.location.address, AppTextStyles::bodySmall(dark, true), this);
      texts->addWidget(address);
    }
    line->addLayout(texts, 1);
    auto* end = new IconView(row.chosen ? LineIcon::check : LineIcon::chevronRight,
                             row.chosen ? t.success : PanelParts::mutedText(dark), 18, this);
    end->setObjectName(row.chosen ? QStringLiteral("locationRowCheck") : QStringLiteral("locationRowChevron"));
    line->addWidget(end);
    // A child that took the press would keep it from the button. The loop reaches the children
    // that exist at this moment, so it has to stay after the last one is made.
    for (QWidget* w : findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // Both hints come from the layout set in the constructor, so a location without an address gives
  // a shorter row.
  [[nodiscard]] QSize sizeHint() const override { return layout()->sizeHint(); }
  [[nodiscard]] QSize minimumSizeHint() const override { return layout()->minimumSize(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts a 1-pixel outline on whole pixels inside the widget: a row of 300
    // by 60 is outlined from 0.5, 0.5 to 299.5, 59.5.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Focus and choice share the thicker accent outline, but the fill is for the choice alone, so
    // a focused row that is not chosen still looks different.
    const bool lit = m_chosen || hasFocus();
    p.setPen(QPen(lit ? m_accent : PanelParts::neutralBorder(m_dark), lit ? 1.5 : 1.0));
    p.setBrush(m_chosen ? Tokens::withAlpha(m_accent, m_dark ? 0.16 : 0.06) : Qt::transparent);
    p.drawRoundedRect(r, Radius::card, Radius::card);
  }

 private:
  bool m_chosen;
  bool m_dark;
  QColor m_accent;
};

}  // namespace

// The kind settles the title, icons, hint and empty texts here once; what depends on the list or
// the search is left to render().
RepairLocationPickerSheet::RepairLocationPickerSheet(ProviderContainer& container, LocPicks::Kind kind,
                                                     std::optional<QString> currentId, std::optional<QString> intakeId,
                                                     bool isDark)
    : SurfacePanel(PanelParts::surface(isDark), Radius::large, true),
      m_container(container),
      m_kind(kind),
      m_currentId(std::move(currentId)),
      m_intakeId(std::move(intakeId)),
      m_dark(isDark) {
  const bool workshop = kind == LocPicks::Kind::workshop;
  setObjectName(workshop ? QStringLiteral("workshopSelectorSheet") : QStringLiteral("handoverBranchSelectorSheet"));
  const QString title =
      workshop ? QStringLiteral("Route to Central Workshop") : QStringLiteral("Select Handover Branch");
  setAccessibleName(title);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(Spacing::xl, Spacing::md, Spacing::xl, Spacing::lg);
  column->setSpacing(Spacing::md);
  auto* icon = new IconView(workshop ? LineIcon::wrench : LineIcon::mapPin, Tokens::of(isDark).brand, 24, this);
  column->addLayout(PanelParts::heading(this, title,
                                        workshop ? QStringLiteral("Select authorized repair workshop location")
                                                 : QStringLiteral("Designate branch for customer device collection"),
                                        isDark, icon));
  CustomTextFieldOptions search;
  search.hintText = workshop ? QStringLiteral("Search workshop by name or address...")
                             : QStringLiteral("Search branch by name or address...");
  search.prefixIcon = new IconView(LineIcon::search, PanelParts::mutedText(isDark), 18, nullptr);
  search.isDark = isDark;
  // The typed text passed in is not used: render() reads the field itself, so a key and a list
  // change take the same path.
  search.onChanged = [this](const QString&) { render(); };
  auto* field = new CustomTextField(search, this);
  field->setObjectName(QStringLiteral("locationPickerSearch"));
  m_search = field->lineEdit();
  m_search->setAccessibleName(search.hintText.value_or(QString()));
  column->addWidget(field);

  auto* scroll = new FittingScroll(this);
  auto* page = new QWidget(scroll);
  auto* pageColumn = new QVBoxLayout(page);
  pageColumn->setContentsMargins(0, 0, 0, 0);
  pageColumn->setSpacing(Spacing::sm);
  // The rows have a layout of their own inside the page's, so that render() can clear it without
  // touching m_empty, which sits beside it.
  m_list = new QVBoxLayout;
  m_list->setSpacing(Spacing::sm);
  pageColumn->addLayout(m_list);
  m_empty = new QWidget(page);
  m_empty->setObjectName(QStringLiteral("locationPickerEmpty"));
  auto* emptyColumn = new QVBoxLayout(m_empty);
  emptyColumn->setContentsMargins(0, Spacing::xl, 0, Spacing::xl);
  emptyColumn->addWidget(
      new IconView(workshop ? LineIcon::wrench : LineIcon::building, PanelParts::mutedText(isDark), 40, m_empty), 0,
      Qt::AlignHCenter);
  emptyColumn->addWidget(PanelParts::label(
      workshop ? QStringLiteral("No Active Workshops Found") : QStringLiteral("No Active Branches Found"),
      AppTextStyles::bodyLarge(isDark).withWeight(700), m_empty, Qt::AlignCenter));
  emptyColumn->addWidget(PanelParts::label(
      workshop ? QStringLiteral("Ensure at least one branch has \"Repair Workshop\" capability enabled.")
               : QStringLiteral("Ensure active branch locations exist in the system."),
      AppTextStyles::bodySmall(isDark, true), m_empty, Qt::AlignCenter, true));
  pageColumn->addWidget(m_empty);
  // Takes up the spare height, so a short list stays at the top.
  pageColumn->addStretch(1);
  scroll->setContent(page);
  column->addWidget(scroll, 1);

  // These two come last because render() uses m_search, m_list and m_empty. The direct call draws
  // whatever the holder has already, without waiting for a change.
  m_locations = container.listen(locationsProvider, [this] { render(); });
  render();
}

// Rebuilds everything instead of comparing old and new rows; the filtering and the flags of each
// row come from LocPicks::rows, given the search text and both ids.
void RepairLocationPickerSheet::render() {
  const QList<LocationModel>& all = m_container.read(locationsProvider).state().locations;
  m_rows = LocPicks::rows(all, m_kind, m_search->text(), m_currentId, m_intakeId);
  LayoutClear::clear(m_list);
  m_rowWidgets.clear();
  for (int i = 0; i < m_rows.size(); ++i) {
    // m_list is nested in the page's layout, so its parent widget is the scrolled page and the
    // rows are created there.
    auto* row = new RepairLocationRow(m_rows.at(i), m_kind, m_dark, m_list->parentWidget());
    // The click holds an index, not the location. That index fits m_rows because each render
    // replaces the rows and their buttons together.
    connect(row, &QAbstractButton::clicked, this, [this, i] { choose(i); });
    m_list->addWidget(row);
    m_rowWidgets.append(row);
  }
  // An empty result also comes from a search that matches nothing, or from a list that has not
  // loaded yet.
  PanelParts::showWhen(m_empty, m_rows.isEmpty());
}

// Can be called from outside as well as by a click, so the index is checked: with three rows, -1
// and 3 are ignored and the sheet stays open.
void RepairLocationPickerSheet::choose(int row) {
  if (row < 0 || row >= m_rows.size()) return;
  OverlayHost::pop(this, m_rows.at(row).location);
}

namespace {

// The sheet keeps a reference to the container, which must therefore outlive it. The task gives
// the chosen location, or none when the sheet closes without a choice.
QCoro::Task<std::optional<LocationModel>> repairLocationPickerOpen(QWidget* context, ProviderContainer& container,
                                                                   LocPicks::Kind kind,
                                                                   std::optional<QString> currentId,
                                                                   std::optional<QString> intakeId) {
  // The holder loads its list on first use; the sheet follows when it comes.
  runDetached(container.read(locationsProvider).loadLocations(), "RepairLocationPicker.load");
  auto* sheet = new RepairLocationPickerSheet(container, kind, std::move(currentId), std::move(intakeId),
                                              PanelParts::isDark(context));
  OverlayOptions options;
  // The constructor has already made the title from the kind, so the overlay and the sheet carry
  // the same one.
  options.title = sheet->accessibleName();
  options.maxHeightFactor = RepairLocationPickerSheet::kHeightFactor;
  options.heightFactor = RepairLocationPickerSheet::kHeightFactor;
  QCoro::Task<std::optional<LocationModel>> shown =
      OverlayHost::showBottomSheet<LocationModel>(context, sheet, std::move(options));
  co_return co_await std::move(shown);
}

}  // namespace

namespace WorkshopSelectorSheet {
QCoro::Task<std::optional<LocationModel>> show(QWidget* context, ProviderContainer& container,
                                               std::optional<QString> currentId) {
  // A workshop has no intake branch to mark, hence the empty last id.
  return repairLocationPickerOpen(context, container, LocPicks::Kind::workshop, std::move(currentId), std::nullopt);
}
}  // namespace WorkshopSelectorSheet

namespace HandoverBranchSelectorSheet {
QCoro::Task<std::optional<LocationModel>> show(QWidget* context, ProviderContainer& container,
                                               std::optional<QString> intakeId, std::optional<QString> currentId) {
  // The opener takes the current id before the intake id, the reverse of this function's
  // parameters. Both have the same type, so a swap would compile and mark the wrong rows.
  return repairLocationPickerOpen(context, container, LocPicks::Kind::handover, std::move(currentId),
                                  std::move(intakeId));
}
}  // namespace HandoverBranchSelectorSheet
