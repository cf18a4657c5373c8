/*
 * Builds a card per catalogue group, a row per feature and a grid of action switches once, and
 * afterwards changes only what is checked or visible. A toggle goes out through m_onChanged with
 * its key; the grid under a feature waits until the owner answers with setPermissions. Two
 * separate filters decide what shows: the permission map opens the action grids, while the
 * business profile hides feature rows and then the cards left without one. The hashes filled while
 * building connect these paths by permission key, so build() comes before setPermissions and
 * applyBusiness.
 */
#include "features/employees/presentation/widgets/employee_permissions_matrix.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/employees/domain/employee_permission_catalog.h"
#include "features/employees/presentation/widgets/help_tip.h"

#include "core/theme/accent_colors.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/card.h"
#include "core/widgets/find_widget.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using Catalog = EmployeePermissionCatalog;

// The compact switch of an action: 0.82 of the feature switch.
constexpr QSize kCompactSwitch(36, 20);

struct GroupLook {
  LineIcon icon;
  QColor accent;
};

// The look goes by the group's position in the catalogue layout, not by its title, so reordering
// the groups there gives them other icons and colours. Index 4 and everything after it share the
// default.
GroupLook groupLook(int index) {
  switch (index) {
    case 0:
      return {LineIcon::creditCard, Tokens::light().brand};
    case 1:
      return {LineIcon::cube, ThemeColors::Palette::kEmerald600};
    case 2:
      return {LineIcon::wrench, AccentColors::kDeepOrange};
    case 3:
      return {LineIcon::barChart, AccentColors::kViolet};
    default:
      return {LineIcon::building, AccentColors::kTeal};
  }
}

BusinessSwitches switchesOf(const BusinessModel& business) {
  BusinessSwitches s;
  s.modules = business.modules;
  s.featureConfig = business.featureConfig;
  s.hotelEnabled = business.hotelConfig.enabled;
  return s;
}

}  // namespace

// Going from two columns to one can double the height, so the size policy tells the surrounding
// layouts that height depends on width.
PermissionActionGrid::PermissionActionGrid(QWidget* parent) : QWidget(parent) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// No QLayout manages the rows, so each addition must ask the parent layout for a new height and
// place the rows by hand. The row should already contain its AppSwitch, because place() looks it
// up for the tab order.
void PermissionActionGrid::addRow(QWidget* row) {
  row->setParent(this);
  m_rows.append(row);
  updateGeometry();
  place();
}

int PermissionActionGrid::heightForWidth(int width) const {
  if (m_rows.isEmpty()) return 0;
  const int columns = columnsFor(width);
  // Rounds up so an odd last row gets its own line: 5 rows at width 600 make (5 + 1) / 2 = 3
  // lines, 120 high; at width 400 they make 5 lines, 200 high.
  const auto lines = static_cast<int>((m_rows.size() + columns - 1) / columns);
  return lines * kRowHeight;
}

QSize PermissionActionGrid::sizeHint() const { return {kTwoColumnWidth, heightForWidth(width())}; }

QSize PermissionActionGrid::minimumSizeHint() const { return {160, heightForWidth(width())}; }

void PermissionActionGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void PermissionActionGrid::place() {
  const int count = columns();
  // At width 600 a cell is (600 - 16) / 2 = 292 wide and the second column starts at 308, so row 3
  // lands at (308, 40). With one column the column index stays 0 and the gap drops out.
  const int cell = count == 2 ? (width() - kGap) / 2 : width();
  for (int i = 0; i < m_rows.size(); ++i) {
    const int line = i / count;
    const int column = i % count;
    m_rows[i]->setGeometry(column * (cell + kGap), line * kRowHeight, cell, kRowHeight);
  }
  // Tab follows the reading order, whatever the columns.
  for (int i = 1; i < m_rows.size(); ++i) {
    setTabOrder(WidgetLookup::find<AppSwitch>(m_rows[i - 1]), WidgetLookup::find<AppSwitch>(m_rows[i]));
  }
}

EmployeePermissionsMatrix::EmployeePermissionsMatrix(ProviderContainer& container, bool scrolls, bool isDark,
                                                     OnChanged onChanged, QWidget* parent)
    : QWidget(parent), m_container(container), m_scrolls(scrolls), m_dark(isDark), m_onChanged(std::move(onChanged)) {
  setObjectName(QStringLiteral("employeePermissionsMatrix"));
  m_outer = new QVBoxLayout(this);
  m_outer->setContentsMargins(0, 0, 0, 0);
  m_outer->setSpacing(0);
  m_column = new QWidget(this);
  m_column->setObjectName(QStringLiteral("employeePermissionsColumn"));
  // The scroll area is created in both modes, so setScrolls can later move the same column in or
  // out without rebuilding it.
  m_scroll = new QScrollArea(this);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setWidgetResizable(true);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->viewport()->setAutoFillBackground(false);
  m_outer->addWidget(m_scroll);
  build();
  placeColumn();
  // The listener covers later profile changes; the direct call below applies the state that
  // already exists. Both need the rows and cards from build().
  m_business = container.listen(businessProvider, [this] { applyBusiness(); });
  applyBusiness();
}

EmployeePermissionsMatrix::~EmployeePermissionsMatrix() = default;

void EmployeePermissionsMatrix::build() {
  auto* col = new QVBoxLayout(m_column);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(16);
  auto* heading = PanelParts::label(QStringLiteral("Employee access"), AppTextStyles::h3(m_dark), m_column);
  heading->setAccessibleName(heading->text());
  col->addWidget(heading);
  col->addWidget(PanelParts::label(QStringLiteral("Grant only required actions. Shield marks a sensitive action."),
                                   AppTextStyles::bodyMedium(m_dark, true), m_column, Qt::AlignLeft, true));
  const QList<Catalog::Group>& layout = Catalog::layout();
  for (int g = 0; g < layout.size(); ++g) {
    const Catalog::Group& group = layout[g];
    auto* card = new Card(m_dark, QStringLiteral("permissionGroupCard"), m_column);
    card->setAccessibleName(group.title);
    auto* cardCol = new QVBoxLayout(card);
    cardCol->setContentsMargins(16, 14, 16, 6);
    cardCol->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    const GroupLook look = groupLook(g);
    header->addWidget(new IconView(look.icon, look.accent, 20, card));
    header->addWidget(PanelParts::label(group.title, AppTextStyles::bodyLarge(m_dark).withWeight(700), card), 1);
    cardCol->addLayout(header);
    cardCol->addSpacing(12);
    cardCol->addWidget(PanelParts::divider(m_dark, card));
    GroupView view;
    view.card = card;
    view.title = group.title;
    for (int f = 0; f < group.features.size(); ++f) {
      QWidget* row = buildFeature(g, f);
      row->setParent(card);
      cardCol->addWidget(row);
      view.features.append(group.features[f].key);
    }
    m_groups.append(view);
    col->addWidget(card);
  }
  col->addStretch();
}

// Returns the row without a parent, and build() gives it to the card. On the way it registers the
// switch, help, grid and row under the feature's key, which setPermissions and applyBusiness rely
// on.
QWidget* EmployeePermissionsMatrix::buildFeature(int groupIndex, int featureIndex) {
  const Catalog::Feature& feature = Catalog::layout()[groupIndex].features[featureIndex];
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("permissionFeature"));
  auto* rowCol = new QVBoxLayout(row);
  rowCol->setContentsMargins(0, 0, 0, 0);
  rowCol->setSpacing(0);
  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 10, 0, 10);
  auto* title = PanelParts::label(feature.title, AppTextStyles::bodyMedium(m_dark).withWeight(600), row);
  top->addWidget(title, 1);
  auto* toggle = new AppSwitch(row);
  toggle->setAccessibleName(feature.title);
  top->addWidget(toggle, 0, Qt::AlignVCenter);
  rowCol->addLayout(top);
  const QString key = feature.key;
  m_switches.insert(key, toggle);
  // The title comes first because the tip stands under the first target; resting on the switch
  // brings up the same tip.
  m_help.insert(key, new HelpTip(Catalog::helpFor(key, feature.title), {title, toggle}, this));
  connect(toggle, &AppSwitch::toggled, this, [this, key](bool on) {
    if (m_onChanged) m_onChanged(key, on);
  });

  if (!feature.actions.isEmpty()) {
    auto* grid = new PermissionActionGrid(row);
    grid->setObjectName(QStringLiteral("permissionActions"));
    for (const Catalog::Action& action : feature.parsedActions()) {
      grid->addRow(buildAction(action.label, action.key, action.sensitive, grid));
    }
    auto* indent = new QHBoxLayout;
    indent->setContentsMargins(16, 0, 0, 8);
    indent->addWidget(grid);
    rowCol->addLayout(indent);
    // Hidden explicitly, so showing the row does not open it; only setPermissions does. Features
    // without actions get no entry in m_grids, and gridOf returns null for them.
    grid->hide();
    m_grids.insert(key, grid);
  }
  rowCol->addWidget(PanelParts::divider(m_dark, row));
  m_featureRows.insert(key, row);
  return row;
}

QWidget* EmployeePermissionsMatrix::buildAction(const QString& label, const QString& key, bool sensitive,
                                                QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 4, 0);
  line->setSpacing(6);
  auto* text = PanelParts::label(label, AppTextStyles::bodyMedium(m_dark), row);
  line->addWidget(text);
  if (sensitive) {
    auto* shield = new IconView(LineIcon::shield, ThemeColors::Palette::kOrange500, 14, row);
    shield->setAccessibleName(QStringLiteral("Sensitive action"));
    line->addWidget(shield);
    // Used as a set: showsShield checks only whether the key is present, not its value.
    m_shields.insert(key, true);
  }
  line->addStretch();
  auto* toggle = new AppSwitch(row);
  toggle->setFixedSize(kCompactSwitch);
  toggle->setAccessibleName(label);
  line->addWidget(toggle, 0, Qt::AlignVCenter);
  // Action switches share m_switches with the feature switches, so one loop in setPermissions sets
  // both. Keys must therefore be unique across the catalogue: a repeated key would replace the
  // earlier switch, which the map would then no longer reach.
  m_switches.insert(key, toggle);
  m_help.insert(key, new HelpTip(Catalog::helpFor(key, label), {text, toggle}, this));
  connect(toggle, &AppSwitch::toggled, this, [this, key](bool on) {
    if (m_onChanged) m_onChanged(key, on);
  });
  return row;
}

void EmployeePermissionsMatrix::setPermissions(const PermissionMap& map) {
  for (auto it = m_switches.constBegin(); it != m_switches.constEnd(); ++it) {
    const bool on = map.value(it.key());
    if (it.value()->isChecked() == on) continue;
    // Keeps a value that came from the map from going back out through m_onChanged as if the user
    // had toggled it.
    const QSignalBlocker quiet(it.value());
    it.value()->setChecked(on);
  }
  // A grid follows its feature's key alone. When the feature is off, its action switches keep the
  // map's values out of sight.
  for (auto it = m_grids.constBegin(); it != m_grids.constEnd(); ++it) {
    it.value()->setVisible(map.value(it.key()));
  }
}

void EmployeePermissionsMatrix::applyBusiness() {
  const BusinessState& state = m_container.read(businessProvider).state();
  const std::optional<BusinessSwitches> switches =
      state.business ? std::optional<BusinessSwitches>(switchesOf(*state.business)) : std::nullopt;
  // Null when no business is loaded, which leaves the decision to the catalogue. The pointer
  // refers to the local optional, so it is valid only during this call.
  const BusinessSwitches* profile = switches ? &*switches : nullptr;
  for (const GroupView& group : m_groups) {
    bool any = false;
    for (const QString& key : group.features) {
      const bool shown = Catalog::isBusinessEnabled(profile, key);
      m_featureRows.value(key)->setVisible(shown);
      // One shown feature keeps the card; with none, the card goes too, header included. Hiding
      // changes no switch and calls nothing back, so a hidden feature keeps its granted value.
      any = any || shown;
    }
    group.card->setVisible(any);
  }
}

void EmployeePermissionsMatrix::setScrolls(bool scrolls) {
  if (scrolls == m_scrolls) return;
  m_scrolls = scrolls;
  placeColumn();
}

void EmployeePermissionsMatrix::placeColumn() {
  if (m_scrolls) {
    if (m_scroll->widget() != m_column) {
      m_outer->removeWidget(m_column);
      // The column has left the outer layout by now, so only the scroll area sizes it. setWidget
      // takes ownership and turns on background filling, which is why the reset has to come after
      // it.
      m_scroll->setWidget(m_column);
      // The page's own background shows through, in either theme.
      m_column->setAutoFillBackground(false);
    }
    m_scroll->show();
    return;
  }
  // takeWidget hands the column back without deleting it, but also without a parent. The steps
  // below adopt it again, and the final show() is needed because setParent hides a widget.
  if (m_scroll->widget() == m_column) m_scroll->takeWidget();
  m_scroll->hide();
  m_column->setParent(this);
  m_outer->addWidget(m_column);
  m_column->show();
}

QStringList EmployeePermissionsMatrix::shownGroups() const {
  QStringList out;
  for (const GroupView& g : m_groups) {
    // isHidden reads the card's own flag, so the answer holds even while the whole form is off
    // screen, when isVisible would be false for every card.
    if (!g.card->isHidden()) out << g.title;
  }
  return out;
}

QStringList EmployeePermissionsMatrix::shownFeatures() const {
  QStringList out;
  for (const GroupView& g : m_groups) {
    if (g.card->isHidden()) continue;
    // Goes through the group's list rather than the hash, so the keys come out in catalogue order.
    for (const QString& key : g.features) {
      if (!m_featureRows.value(key)->isHidden()) out << key;
    }
  }
  return out;
}
