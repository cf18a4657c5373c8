/*
 * Shows which branches an employee may use and reports what the user changes. The state is
 * m_locations, m_homeId and m_allowed; rebuild() makes the widgets from the locations, and
 * render() brings those widgets in line with the selection. setLocations and setSelection take
 * values from the owner without calling back, while chooseHome and tick change the selection,
 * render it and then call m_onChanged. The widgets that depend on locations live under m_body,
 * which is null while there are none.
 */
#include "features/employees/presentation/widgets/branch_assignment_card.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/panel_parts.h"
#include "session/widgets/location_type_badge.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Carries a location's type from rebuild() to BranchEntryDelegate, beside the entry's text.
constexpr int kBranchTypeRole = Qt::UserRole + 40;

// The home branch list's entries: the name, and the type's badge at the end.
class BranchEntryDelegate : public QStyledItemDelegate {
 public:
  BranchEntryDelegate(bool isDark, QObject* parent) : QStyledItemDelegate(parent), m_dark(isDark) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(p, option, index);
    const QString type = index.data(kBranchTypeRole).toString();
    // The "All Branches" entry gets no type in rebuild(), so it is painted without a badge.
    if (type.isEmpty()) return;
    const LocationTypeBadge::Look look = LocationTypeBadge::lookOf(type, m_dark);
    QFont f = option.font;
    f.setPixelSize(11);
    f.setWeight(QFont::Bold);
    const QFontMetrics fm(f);
    const int w = fm.horizontalAdvance(look.label) + 14;
    // The box is the label plus 7 pixels on either side, ending about 10 pixels before the entry's
    // right edge: a label 40 wide gives a box 54 wide.
    const QRect box(option.rect.right() - w - 10, option.rect.center().y() - 10, w, 20);
    // The view goes on to use the same painter for other entries, so the pen, brush and font set
    // here must not leak out.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(look.background);
    p->drawRoundedRect(box, 6, 6);
    p->setFont(f);
    p->setPen(look.foreground);
    p->drawText(box, Qt::AlignCenter, look.label);
    p->restore();
  }

  // The extra 130 pixels leave room for the badge beside the name, and the 36 pixel minimum height
  // gives its 20 pixel box some air.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(std::max(s.height(), 36));
    s.setWidth(s.width() + 130);
    return s;
  }

 private:
  bool m_dark;
};

// Order counts, and only the three fields the card uses are compared. A field newly shown on the
// card must be added here, or a change to it would not rebuild the widgets.
bool sameLocations(const QList<LocationModel>& a, const QList<LocationModel>& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (a[i].id != b[i].id || a[i].name != b[i].name || a[i].type != b[i].type) return false;
  }
  return true;
}

}  // namespace

BranchAssignmentCard::BranchAssignmentCard(bool isDark, OnChanged onChanged, QWidget* parent)
    : QWidget(parent), m_dark(isDark), m_onChanged(std::move(onChanged)) {
  setObjectName(QStringLiteral("branchAssignmentCard"));
  m_col = new QVBoxLayout(this);
  m_col->setContentsMargins(0, 0, 0, 0);
  m_col->setSpacing(12);
  // Made outside m_body, so it survives each rebuild; it must exist before rebuild() runs, because
  // render() shows or hides it.
  m_empty = PanelParts::label(QStringLiteral("No branches found. All staff will default to Main Branch."),
                              AppTextStyles::bodyMedium(m_dark, true), this, Qt::AlignLeft, true);
  m_col->addWidget(m_empty);
  rebuild();
}

void BranchAssignmentCard::setLocations(const QList<LocationModel>& locations) {
  // With equal locations the widgets are kept, so a refresh does not take the focus away from a
  // box in use.
  if (sameLocations(locations, m_locations) && m_body) {
    render();
    return;
  }
  m_locations = locations;
  rebuild();
}

void BranchAssignmentCard::setSelection(const std::optional<QString>& home, const QStringList& allowed) {
  m_homeId = home;
  m_allowed = allowed;
  render();
}

// An empty id means the same as no home. The former home stays allowed: going from A to B with {A}
// gives {A, B}. Choosing none keeps the list as well, so the earlier ticks return with the next
// home.
void BranchAssignmentCard::chooseHome(const std::optional<QString>& home) {
  std::optional<QString> next = home && !home->isEmpty() ? home : std::nullopt;
  QStringList allowed = m_allowed;
  if (next && !allowed.contains(*next)) allowed.append(*next);
  m_homeId = next;
  m_allowed = allowed;
  render();
  if (m_onChanged) m_onChanged(m_homeId, m_allowed);
}

void BranchAssignmentCard::tick(const QString& locationId, bool ticked) {
  if (m_homeId == locationId) return;  // the home branch stays ticked
  if (ticked && !m_allowed.contains(locationId)) m_allowed.append(locationId);
  // removeAll, because a list handed in through setSelection may hold the id more than once.
  if (!ticked) m_allowed.removeAll(locationId);
  render();
  if (m_onChanged) m_onChanged(m_homeId, m_allowed);
}

void BranchAssignmentCard::rebuild() {
  if (m_body) {
    m_col->removeWidget(m_body);
    // Deleted later and not at once, since a rebuild may be reached from a signal of one of these
    // widgets, which must outlive its own handler.
    m_body->deleteLater();
  }
  // Cleared before the early return below, so that render(), homeField() and tickBox() never meet
  // widgets of the old body.
  m_body = nullptr;
  m_home = nullptr;
  m_ticks.clear();
  m_homeMarks.clear();
  if (m_locations.isEmpty()) {
    render();
    return;
  }
  m_body = new QWidget(this);
  auto* col = new QVBoxLayout(m_body);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);

  CustomDropdownField<QString>::Options options;
  options.label = QStringLiteral("Home Branch (Primary Workspace)");
  options.isDark = m_dark;
  options.items.push_back({QString(), QStringLiteral("All Branches (Unrestricted Access)")});
  for (const LocationModel& l : m_locations) options.items.push_back({l.id, l.name});
  options.onChanged = [this](const QString& id) {
    chooseHome(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
  };
  m_home = new CustomDropdownField<QString>(std::move(options), m_body);
  QComboBox* combo = m_home->comboBox();
  // Entry 0 is "All Branches", so location i sits at entry i + 1.
  for (int i = 0; i < m_locations.size(); ++i) combo->setItemData(i + 1, m_locations[i].type, kBranchTypeRole);
  // A view does not take ownership of its delegate; the combo box as parent deletes it.
  combo->view()->setItemDelegate(new BranchEntryDelegate(m_dark, combo));
  col->addWidget(m_home);

  col->addWidget(PanelParts::label(QStringLiteral("Additional Branch Access (Optional)"),
                                   AppTextStyles::bodyMedium(m_dark).withWeight(700), m_body));
  m_unrestricted =
      PanelParts::label(QStringLiteral("Employee has unrestricted access to all business branches and stores."),
                        AppTextStyles::bodyMedium(m_dark, true), m_body, Qt::AlignLeft, true);
  col->addWidget(m_unrestricted);
  m_ticksBox = new QWidget(m_body);
  auto* ticks = new QVBoxLayout(m_ticksBox);
  ticks->setContentsMargins(0, 0, 0, 0);
  ticks->setSpacing(6);
  // Tab moves from the home list through the boxes in the order they are shown.
  QWidget* previous = combo;
  for (const LocationModel& l : m_locations) {
    auto* line = new QWidget(m_ticksBox);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);
    auto* box = new QCheckBox(l.name, line);
    box->setAccessibleName(l.name);
    // A copy for the lambda: l refers into m_locations, which a later setLocations replaces.
    const QString id = l.id;
    // clicked and not toggled: setChecked in render() emits only the latter, so rendering does not
    // come back into tick().
    connect(box, &QCheckBox::clicked, this, [this, id](bool on) { tick(id, on); });
    row->addWidget(box);
    row->addWidget(new LocationTypeBadge(l.type, true, m_dark, line));
    auto* mark = PanelParts::label(QStringLiteral("(Home Branch)"), AppTextStyles::bodySmall(m_dark, true), line);
    row->addWidget(mark);
    row->addStretch();
    ticks->addWidget(line);
    m_ticks.insert(id, box);
    m_homeMarks.insert(id, mark);
    setTabOrder(previous, box);
    previous = box;
  }
  col->addWidget(m_ticksBox);
  m_col->addWidget(m_body);
  render();
}

void BranchAssignmentCard::render() {
  PanelParts::showWhen(m_empty, m_locations.isEmpty());
  if (!m_body) return;
  bool listed = false;
  // The field can only show an id it has an entry for. A home id not among the locations falls
  // back to the entry with the empty id, and m_homeId itself is left alone.
  for (const LocationModel& l : m_locations) listed = listed || (m_homeId && l.id == *m_homeId);
  m_home->setValue(listed ? *m_homeId : QString());
  const bool homed = m_homeId.has_value();
  PanelParts::showWhen(m_unrestricted, !homed);
  PanelParts::showWhen(m_ticksBox, homed);
  for (auto it = m_ticks.constBegin(); it != m_ticks.constEnd(); ++it) {
    const bool home = homed && it.key() == *m_homeId;
    // The home box is ticked even if the allowed list lacks the home, and disabled so that a click
    // cannot clear it.
    it.value()->setChecked(home || m_allowed.contains(it.key()));
    it.value()->setEnabled(!home);
    PanelParts::showWhen(m_homeMarks.value(it.key()), home);
  }
}

QString BranchAssignmentCard::shownState() const {
  // Tested first, because a home may be set while there are no locations to show.
  if (m_locations.isEmpty()) return QStringLiteral("none");
  return m_homeId ? QStringLiteral("branches") : QStringLiteral("unrestricted");
}
