/*
 * Shows a list screen's branch choice as a pill-shaped combo box and reports a new pick to its
 * owner. The pick goes out through the callback, and the marked choice changes when the owner
 * hands an id back through setSelectedLocationId(). That call, a change of the branch context and
 * a change of the multi-branch gate all lead to rebuild(), which refills the entries, their dot
 * colours and the visibility together. Painting and sizing then work from the rebuilt entries and
 * share one set of measures.
 */
#include "session/widgets/branch_filter_chip.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "session/providers/branch_context_provider.h"
#include "session/providers/feature_gates.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>

namespace {

const QColor& kPurple = ThemeColors::Palette::kViolet600;
const QColor& kGrey = ThemeColors::Palette::kSlate400;

// The 20 by 20 pixel image at ratio 2 is a 10 by 10 drawing area, so the 8-unit dot leaves a
// margin of 1 on each side.
QIcon dotIcon(const QColor& color) {
  QPixmap pm(20, 20);
  pm.setDevicePixelRatio(2.0);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawEllipse(QRectF(1, 1, 8, 8));
  // Painting must end before the pixmap is copied into the icon.
  p.end();
  return QIcon(pm);
}

}  // namespace

BranchFilterChip::BranchFilterChip(ProviderContainer& container, std::optional<QString> selectedLocationId,
                                   OnChanged onChanged, bool isDark, QWidget* parent)
    : QComboBox(parent),
      m_container(container),
      m_selected(std::move(selectedLocationId)),
      m_onChanged(std::move(onChanged)),
      m_dark(isDark) {
  setObjectName(QStringLiteral("branchFilterChip"));
  setAccessibleName(QStringLiteral("Branch"));
  setCursor(Qt::PointingHandCursor);
  setFont(AppTextStyles::bodySmall(isDark).withSize(13).withWeight(600).font());
  setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // Qt emits activated for a user's pick, also when the same entry is picked again, and not for
  // setCurrentIndex(). "All Branches" carries a null value, which becomes an empty optional.
  connect(this, &QComboBox::activated, this, [this](int index) {
    if (m_rebuilding || !m_onChanged) return;
    const QVariant value = itemData(index);
    m_onChanged(value.isNull() ? std::nullopt : std::optional<QString>(value.toString()));
  });
  m_branchSubscription = m_container.listen(branchContextProvider, [this] { rebuild(); });
  m_gateSubscription = m_container.listen(isMultiBranchEnabledProvider, [this] { rebuild(); });
  rebuild();
}

void BranchFilterChip::setSelectedLocationId(std::optional<QString> id) {
  m_selected = std::move(id);
  rebuild();
}

QColor BranchFilterChip::dotColor(int index) const {
  // An index outside the list gives an invalid colour.
  return index >= 0 && index < m_dots.size() ? m_dots[index] : QColor();
}

// Entries and m_dots are filled in step, so that index i means the same branch in both; index 0 is
// "All Branches".
void BranchFilterChip::rebuild() {
  const BranchContextState& state = m_container.read(branchContextProvider).state();
  // Either source is enough to switch multi-branch use on, but a single available branch still
  // keeps the chip hidden.
  const bool multi = m_container.read(isMultiBranchEnabledProvider) || state.isMultiBranchEnabled;
  m_offered = multi && state.availableBranches.size() > 1;
  m_rebuilding = true;
  clear();
  m_dots.clear();
  addItem(dotIcon(kPurple), QStringLiteral("All Branches"), QVariant());
  m_dots.append(kPurple);
  // The coloured dot falls back to the active branch, the current entry does not. With no choice,
  // branches b1 and b2 and b2 active, b2 gets the brand dot while "All Branches" stays current.
  const std::optional<QString> marked = m_selected ? m_selected : state.currentLocationId;
  // Stays at "All Branches" when the chosen id is not among the available branches.
  int current = 0;
  for (const LocationModel& branch : state.availableBranches) {
    const QColor dot = marked && *marked == branch.id ? Tokens::light().brand : kGrey;
    addItem(dotIcon(dot), branch.name, branch.id);
    m_dots.append(dot);
    if (m_selected && *m_selected == branch.id) current = count() - 1;
  }
  setCurrentIndex(current);
  m_rebuilding = false;
  applyVisibility();
  // The preferred width follows the current text, so the layout has to ask again.
  updateGeometry();
  update();
}

void BranchFilterChip::applyVisibility() {
  // No space at all unless offered.
  PanelParts::showWhen(this, m_offered);
}

bool BranchFilterChip::event(QEvent* event) {
  // Qt hides a widget when its parent changes, so the visibility is applied again.
  if (event->type() == QEvent::ParentChange) applyVisibility();
  return QComboBox::event(event);
}

QSize BranchFilterChip::sizeHint() const {
  // Left margin 12, mark 16, gap 6, text, gap 6, arrow 16, right margin 10: a text of 80 gives a
  // width of 146. paintEvent() uses the same numbers, so change both together.
  const QFontMetrics fm(font());
  return {12 + 16 + 6 + fm.horizontalAdvance(currentText()) + 6 + 16 + 10, 36};
}

void BranchFilterChip::paintEvent(QPaintEvent*) {
  // The closed chip: a pill with the choice's mark, its text and a down arrow.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset puts a one-pixel outline on whole pixels and keeps it inside the widget.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const QColor fill = ThemeColors::chipFill(m_dark);
  const QColor outline = hasFocus() ? Tokens::of(m_dark).brand : ThemeColors::chipOutline(m_dark);
  const QColor text = Tokens::of(m_dark).text;
  p.setPen(QPen(outline, hasFocus() ? 2.0 : 1.0));
  p.setBrush(fill);
  p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
  const QRectF mark(12, (height() - 16) / 2.0, 16, 16);
  // No choice shows the layers icon; a chosen branch shows the same dot colour as its list entry.
  if (!m_selected) {
    LineIcons::paint(p, LineIcon::layers, mark, Tokens::light().brand);
  } else {
    p.setPen(Qt::NoPen);
    p.setBrush(dotColor(currentIndex()));
    p.drawEllipse(mark.center(), 4, 4);
  }
  p.setPen(text);
  p.setFont(font());
  const int textX = 12 + 16 + 6;
  p.drawText(QRect(textX, 0, width() - textX - 26, height()), Qt::AlignVCenter | Qt::AlignLeft, currentText());
  LineIcons::paint(p, LineIcon::chevronDown, QRectF(width() - 26, (height() - 16) / 2.0, 16, 16), text);
}
