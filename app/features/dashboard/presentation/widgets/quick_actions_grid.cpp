/*
 * Turns one fixed table of shortcuts into two views: a card of tiles that open screens, and a
 * bottom sheet of switches that chooses which tiles appear. The key list in
 * dashboardShortcutsProvider is the state they share: a switch changes it through
 * toggleShortcut(), the sheet sets its switches from it, and the card rebuilds its tiles on the
 * next event-loop turn. Both views pass a table row through the same module, permission and route
 * checks before showing it. The tiles paint themselves, while their grid places them and derives
 * its height from its width.
 */
#include "features/dashboard/presentation/widgets/quick_actions_grid.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/dashboard/presentation/providers/dashboard_shortcuts_provider.h"
#include "features/dashboard/presentation/widgets/dashboard_palette.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/localization_notifier.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "session/providers/feature_gates.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace {

using namespace dashboardpalette;

// How a tile navigates: go is a plain call on the router, while push returns a task that has to be
// awaited.
enum class Open { go, push };

// One shortcut of the catalogue: its tile, its row in the sheet and its gate
// (the business module, when it needs one, and the permission).
struct Shortcut {
  // The identity of the shortcut: the same text is stored in the provider's list, so changing it
  // here makes stored choices miss their row.
  const char* key;
  const char* tileLabel;
  LineIcon icon;
  const QColor* color;
  const char* path;
  Open open;
  const char* sheetTextKey;  // a translated text, or null for the fixed label
  const char* sheetLabel;
  LineIcon sheetIcon;
  const char* module;  // null: no module gate
  // Checked for each row, whereas the module may be null.
  const char* feature;
  // False keeps the row out of the sheet only; its tile still appears when the stored list holds
  // the key.
  bool inSheet;
};

// Built on the first call. The order here is the order of the sheet's rows, while the tiles follow
// the stored list. Keep the array size equal to the number of rows: too many do not compile, and
// too few leave a zeroed entry with null texts and a null colour.
const std::array<Shortcut, 11>& catalogue() {
  static const std::array<Shortcut, 11> rows{{
      {"quotations", "New Quotation", LineIcon::document, &kGreen, "/documents?tab=quotations", Open::go, "quotation",
       "Quotation", LineIcon::plus, "module_quotations", "quotations", true},
      {"invoices", "Create Invoice", LineIcon::document, &kBlue, "/documents?tab=invoices", Open::go, "issue_invoice",
       "Issue Invoice", LineIcon::dollarCircle, "module_invoices", "invoices", true},
      {"products", "Add Product", LineIcon::plusSquare, &kViolet, "/products", Open::push, "saved_items", "Saved Items",
       LineIcon::archive, "module_products", "products", true},
      {"customers", "Add Customer", LineIcon::personPlus, &kSlateGrey, "/customers", Open::push, "manage_clients",
       "Manage Clients", LineIcon::person, nullptr, "customers", true},
      {"vendors", "Add Vendor", LineIcon::house, &kBlue, "/vendors", Open::push, nullptr, "Suppliers", LineIcon::house,
       "module_vendors", "vendors", true},
      {"grns", "New GRN", LineIcon::listBullet, &kGreen, "/grns", Open::push, nullptr, "Stock Received",
       LineIcon::listBullet, "module_products", "grns", true},
      {"repairs", "New Repair", LineIcon::wrench, &kAmber, "/repairs", Open::push, "repairs", "Repairs",
       LineIcon::wrench, "module_repairs", "repairs", true},
      {"appointments", "New Appointment", LineIcon::calendar, &kOrange, "/appointments", Open::push, nullptr,
       "Appointments", LineIcon::calendar, "module_appointments", "appointments", true},
      {"expenses", "Add Expense", LineIcon::dollarCircle, &kRed, "/expenses", Open::push, nullptr, "Expenses",
       LineIcon::dollarCircle, nullptr, "expenses", true},
      {"pos", "POS Billing", LineIcon::desktop, &kAmber, "/pos", Open::go, nullptr, "POS Billing", LineIcon::desktop,
       "module_pos", "pos", true},
      {"cash_drawer", "Cash Drawer", LineIcon::archive, &kGreen, "/cash-drawer", Open::go, nullptr, "Cash Drawer",
       LineIcon::archive, "module_cash_drawer", "cash_drawer", false},
  }};
  return rows;
}

// Null for a key without a row; the card skips such a key, so an unknown entry in the stored list
// does no harm to the others.
const Shortcut* shortcutOf(const QString& key) {
  for (const Shortcut& s : catalogue()) {
    if (key == QLatin1String(s.key)) return &s;
  }
  return nullptr;
}

// This and module() read a gate at the moment of the call; following later changes is up to the
// caller's subscriptions.
bool feature(ProviderContainer& c, const char* key) { return c.read(featureProvider(QString::fromLatin1(key))); }
bool module(ProviderContainer& c, const char* key) { return c.read(businessModuleProvider(QString::fromLatin1(key))); }

// The module and permission gate of a shortcut.
bool isAllowed(ProviderContainer& c, const Shortcut& s) {
  // A null module passes at once: "customers" depends on its permission alone, while "grns" needs
  // both module_products and the grns permission.
  return (s.module == nullptr || module(c, s.module)) && feature(c, s.feature);
}

// On the dark surface the dark slate reads as its light shade.
QColor accentFor(const QColor& color, bool dark) { return dark && color == kSlate ? kSlateLight : color; }

// Takes the task by value, so the coroutine frame keeps it alive until the page is done. The
// page's result is not used.
QCoro::Task<> quickActionsGridAwaitPage(QCoro::Task<std::any> page) { (void)co_await std::move(page); }

}  // namespace

// A tile: the icon on a 46 × 46 tinted rounded square, the label centred below on
// at most two lines, cut with an ellipsis. Enter, Return and Space press it.
class QuickActionTile : public QAbstractButton {
 public:
  QuickActionTile(const QString& label, LineIcon icon, const QColor& color, bool dark, QWidget* parent)
      : QAbstractButton(parent), m_icon(icon), m_color(color), m_dark(dark) {
    setText(label);
    setAccessibleName(label);
    // Gives the whole label when the painted one is cut.
    setToolTip(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt repaint the tile when the pointer enters or leaves, which the underMouse() test in
    // paintEvent() depends on.
    setAttribute(Qt::WA_Hover);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      // Shows the pressed state briefly and then emits clicked, so the keys follow the same path
      // as the mouse. Other keys, Space included, go to the base class.
      animateClick();
      return;
    }
    QAbstractButton::keyPressEvent(event);
  }

  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Pulled in by one pixel so that the outer half of the 1.5 pixel focus outline, 0.75, is not
    // clipped at the widget's edge.
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (hasFocus() || underMouse() || isDown()) {
      QPainterPath shape;
      shape.addRoundedRect(area, 14, 14);
      p.fillPath(shape, Tokens::withAlpha(m_color, m_dark ? 0.10 : 0.06));
      if (hasFocus()) {
        p.setPen(QPen(m_color, 1.5));
        p.drawPath(shape);
      }
    }
    // The label: wrapped into at most two lines, the second cut with an ellipsis.
    const TextStyle style = labelStyle(m_dark);
    // The floor of 10 keeps the width positive on a tile that has hardly any size yet. A tile 90
    // wide gives an area of 88 and lines of 84.
    const double lineWidth = std::max(10.0, area.width() - 4);
    // On a narrow tile (a phone's) the letters go down a size or two so that
    // each word of the label fits its line whole.
    QFont font = style.font();
    // Sizes 12 and 11 are measured, and the first at which each word fits is kept. If 11 fails
    // too, the last statement of the loop leaves 10, which is used without measuring, so a very
    // long word can still be too wide there.
    for (int size = 12; size > kSmallestLabel; --size) {
      font.setPixelSize(size);
      const QFontMetricsF fits(font);
      const QStringList words = text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
      if (std::all_of(words.cbegin(), words.cend(),
                      [&](const QString& word) { return fits.horizontalAdvance(word) <= lineWidth; })) {
        break;
      }
      font.setPixelSize(size - 1);
    }
    p.setFont(font);
    p.setPen(style.color);
    const QFontMetricsF metrics(font);
    QTextLayout layout(text(), font);
    layout.beginLayout();
    QStringList lines;
    int consumed = 0;
    for (int i = 0; i < 2; ++i) {
      QTextLine line = layout.createLine();
      // The layout has no second line when the first took the whole text, so a short label gives
      // one entry.
      if (!line.isValid()) break;
      // The width must be set before the line's start and length are read, since it decides where
      // the text breaks.
      line.setLineWidth(lineWidth);
      if (i == 1) {
        // Takes all the text left, not just what the second line would hold, so the ellipsis
        // stands for everything that was cut.
        lines << metrics.elidedText(text().mid(consumed), Qt::ElideRight, lineWidth);
      } else {
        lines << text().mid(line.textStart(), line.textLength()).trimmed();
        // Counts the space at the break as well: if "New Repair" breaks after "New", consumed is 4
        // and the second line starts at "Repair".
        consumed = line.textStart() + line.textLength();
      }
    }
    layout.endLayout();

    // The badge over the label. On a tile too low for the badge, its gaps and two
    // lines (a phone's), the badge and the gaps give way, never the label.
    const double label = 2 * metrics.height();
    double top = kTop;
    double gap = kGap;
    double side = kSquare;
    // With a line height of 15 the full layout needs 8 + 46 + 8 + 30 + 4 = 96. A tile 80 high
    // falls short, so both gaps become 4 and the badge gets 80 - 4 - 4 - 30 - 4 = 38. The clamp
    // stops it at 28 on still lower tiles and at 46 on those that miss only by a little.
    if (top + side + gap + label + kBottom > height()) {
      top = gap = kTightGap;
      side = std::clamp(height() - top - gap - label - kBottom, kSmallestSquare, kSquare);
    }
    const QRectF square((width() - side) / 2, top, side, side);
    QPainterPath badge;
    // The radius shrinks with the badge: 12 at the full 46, about 9.9 at 38. The icon's inset
    // below follows the same ratio, so the proportions hold.
    badge.addRoundedRect(square, side * 12 / kSquare, side * 12 / kSquare);
    p.fillPath(badge, Tokens::withAlpha(m_color, m_dark ? 0.20 : 0.12));
    const double inset = side * 12 / kSquare;
    LineIcons::paint(p, m_icon, square.adjusted(inset, inset, -inset, -inset), m_color);

    p.setFont(font);
    p.setPen(style.color);
    double y = square.bottom() + gap;
    for (const QString& line : lines) {
      p.drawText(QRectF(area.left() + 2, y, lineWidth, metrics.height()), Qt::AlignHCenter | Qt::AlignVCenter,
                 line.trimmed());
      y += metrics.height();
    }
  }

 private:
  static constexpr double kSquare = 46;
  static constexpr double kTop = 8;
  static constexpr double kGap = 8;
  static constexpr double kTightGap = 4;
  static constexpr double kBottom = 4;
  static constexpr double kSmallestSquare = 28;
  static constexpr int kSmallestLabel = 10;

  static TextStyle labelStyle(bool dark) { return AppTextStyles::bodySmall(dark).withSize(12).withWeight(600); }

  LineIcon m_icon;
  QColor m_color;
  bool m_dark;
};

// Four columns, each cell 0.82 as wide as it is high; it grows with its rows and
// never scrolls by itself (the page does).
class QuickActionTileGrid : public QWidget {
 public:
  static constexpr int kColumns = 4;
  static constexpr int kSpacing = 8;
  static constexpr double kAspect = 0.82;

  explicit QuickActionTileGrid(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }

  // Replaces the list without deleting the former tiles; the caller has to retire them. place() is
  // called directly because a new list at an unchanged size brings no resize event.
  void setTiles(QList<QuickActionTile*> tiles) {
    m_tiles = std::move(tiles);
    updateGeometry();
    place();
  }
  [[nodiscard]] const QList<QuickActionTile*>& tiles() const { return m_tiles; }

  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  [[nodiscard]] int heightForWidth(int width) const override {
    // Rounds up to whole rows: 9 tiles give (9 + 3) / 4 = 3.
    const int rows = (static_cast<int>(m_tiles.size()) + kColumns - 1) / kColumns;
    if (rows == 0) return 0;
    // At a width of 360 a cell is (360 - 24) / 4 = 84 wide and 84 / 0.82, rounded up to 103, high;
    // three rows then need 3 * 103 + 2 * 8 = 325.
    return rows * cellHeight(width) + (rows - 1) * kSpacing;
  }
  [[nodiscard]] QSize sizeHint() const override { return {4 * 90, heightForWidth(4 * 90)}; }
  [[nodiscard]] QSize minimumSizeHint() const override { return {kColumns * 56, heightForWidth(kColumns * 56)}; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    place();
  }

 private:
  static double cellWidth(int width) { return (width - (kColumns - 1) * kSpacing) / static_cast<double>(kColumns); }
  static int cellHeight(int width) { return static_cast<int>(std::ceil(cellWidth(width) / kAspect)); }

  void place() {
    // The width stays fractional until each position is cut to a whole pixel, so the error does
    // not add up across the columns. At 350 the cell is 81.5 wide and the columns start at 0, 89,
    // 179 and 268.
    const double w = cellWidth(width());
    const int h = cellHeight(width());
    for (int i = 0; i < m_tiles.size(); ++i) {
      const int row = i / kColumns;
      const int col = i % kColumns;
      m_tiles[i]->setGeometry(static_cast<int>(col * (w + kSpacing)), row * (h + kSpacing), static_cast<int>(w), h);
      // A child added to a parent that is already visible stays hidden until it is shown
      // explicitly.
      m_tiles[i]->show();
    }
    // The layout around may not ask for the height for this width: keep it.
    const int needed = heightForWidth(width());
    // Raising the minimum can resize the widget and so run place() again; at the same width the
    // need is then equal and the second pass stops here.
    if (minimumHeight() != needed) setMinimumHeight(needed);
  }

  QList<QuickActionTile*> m_tiles;
};

QuickActionsGrid::QuickActionsGrid(ProviderContainer& container, AppRouter& router, bool isDark, QWidget* parent)
    : Card(isDark, std::nullopt, 20, parent), m_container(container), m_router(router), m_dark(isDark) {
  setObjectName(QStringLiteral("quickActionsGrid"));
  setAccessibleName(QStringLiteral("Quick Actions"));
  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  header->addWidget(PanelParts::label(QStringLiteral("Quick Actions"),
                                      AppTextStyles::bodyMedium(isDark).withSize(16).withWeight(700), this),
                    1);
  QPushButton* customize =
      PanelParts::textButton(QStringLiteral("Customize"), TextColors::onSurface(kBrand, isDark), this);
  customize->setObjectName(QStringLiteral("quickActionsCustomize"));
  customize->setAccessibleName(QStringLiteral("Customize"));
  connect(customize, &QPushButton::clicked, this, [this] { openSheet(); });
  m_customize = customize;
  header->addWidget(customize);
  body()->addLayout(header);
  m_grid = new QuickActionTileGrid(this);
  body()->addWidget(m_grid);
  m_shortcuts = container.listen(dashboardShortcutsProvider, [this] {
    // On the next turn: the switch whose handler changed the list may be ours.
    QTimer::singleShot(0, this, [this] { rebuild(); });
  });
  // The first set of tiles is built at once; only later changes wait for the next turn.
  rebuild();
}

QuickActionsGrid::~QuickActionsGrid() = default;

QList<QAbstractButton*> QuickActionsGrid::tiles() const {
  QList<QAbstractButton*> out;
  for (QuickActionTile* tile : m_grid->tiles()) out << tile;
  return out;
}

QStringList QuickActionsGrid::tileLabels() const {
  QStringList out;
  for (QuickActionTile* tile : m_grid->tiles()) out << tile->text();
  return out;
}

void QuickActionsGrid::openSheet() {
  // The card itself stands in when no other context widget is set.
  QWidget* context = m_sheetContext ? m_sheetContext.data() : this;
  runDetached(EditShortcutsBottomSheet::show(context, m_container, m_router), "[QuickActions] customize");
}

// Builds a fresh set of tiles: the stored shortcuts in their stored order, then Finance if
// permitted, then More Actions. The old tiles are hidden at once but deleted later, since one of
// them may still be handling an event. The grid keeps their pointers until setTiles() replaces
// them, so control must not return to the event loop in between.
void QuickActionsGrid::rebuild() {
  for (QuickActionTile* tile : m_grid->tiles()) {
    tile->hide();
    tile->deleteLater();
  }
  QList<QuickActionTile*> tiles;
  const auto add = [&](const QString& label, LineIcon icon, const QColor& color, std::function<void()> action) {
    // The grid is the tile's parent, so it owns the tile until a rebuild retires it.
    auto* tile = new QuickActionTile(label, icon, accentFor(color, m_dark), m_dark, m_grid);
    connect(tile, &QAbstractButton::clicked, this, std::move(action));
    tiles << tile;
  };
  AppRouter* router = &m_router;
  for (const QString& key : m_container.read(dashboardShortcutsProvider).state()) {
    const Shortcut* s = shortcutOf(key);
    // A stored key that is unknown or not permitted is passed over but not removed from the list,
    // so its tile can return at a later rebuild.
    if (!s || !isAllowed(m_container, *s)) continue;
    const QString path = QString::fromLatin1(s->path);
    if (m_router.showsNoScreen(path)) continue;
    const Open open = s->open;
    // Captures plain copies and the router pointer, so the action does not depend on the loop's
    // variables.
    add(QString::fromLatin1(s->tileLabel), s->icon, *s->color, [router, path, open] {
      if (open == Open::go) {
        router->go(path);
      } else {
        runDetached(quickActionsGridAwaitPage(router->push(path)), "[QuickActions] open");
      }
    });
  }
  // Finance has no row in the catalogue and brings its own gate: one of the two modules and one of
  // the two permissions. Invoices together with business_financials is enough, for instance. It is
  // left out when the stored list holds "analytics".
  const bool financeModules = module(m_container, "module_analytics") || module(m_container, "module_invoices");
  const bool financeRights = feature(m_container, "analytics") || feature(m_container, "business_financials");
  const QString finance = QStringLiteral("/analytics");
  if (financeModules && financeRights &&
      !m_container.read(dashboardShortcutsProvider).state().contains(QStringLiteral("analytics")) &&
      !m_router.showsNoScreen(finance)) {
    add(QStringLiteral("Finance"), LineIcon::barChart, kSlate,
        [router, finance] { runDetached(quickActionsGridAwaitPage(router->push(finance)), "[QuickActions] finance"); });
  }
  // Added without a gate, so the grid has at least this tile and the sheet can be reached from it
  // even when no shortcut is shown.
  add(QStringLiteral("More Actions"), LineIcon::ellipsis, kSlateLight, [this] { openSheet(); });
  m_grid->setTiles(tiles);
  // The tab order is set again on each rebuild because the tiles are new widgets: Customize first,
  // then the tiles as they are placed.
  QList<QWidget*> chain{m_customize};
  for (QuickActionTile* tile : tiles) chain << tile;
  PanelParts::setTabChain(chain);
}

// ---- the sheet ----

EditShortcutsBottomSheet::EditShortcutsBottomSheet(ProviderContainer& container, AppRouter& router, bool isDark,
                                                   QWidget* parent)
    : SurfacePanel(PanelParts::surface(isDark), 24, true, parent),
      m_container(container),
      m_router(router),
      m_dark(isDark) {
  setObjectName(QStringLiteral("editShortcutsSheet"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 12, 24, 24);
  column->setSpacing(12);
  column->addWidget(new DragHandle(isDark, this), 0, Qt::AlignHCenter);
  auto* titleRow = new QHBoxLayout;
  QLabel* title = PanelParts::label(QStringLiteral("Customize Workspaces"),
                                    AppTextStyles::h3(isDark).withSize(18).withWeight(700), this);
  title->setObjectName(QStringLiteral("editShortcutsTitle"));
  titleRow->addWidget(title, 1);
  QPushButton* done =
      PanelParts::textButton(LocalizationRefExtension::tr(container, QStringLiteral("done")), kBrand, this);
  done->setObjectName(QStringLiteral("editShortcutsDone"));
  // Done only closes the sheet; each switch has already applied its change when it was clicked.
  connect(done, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  m_done = done;
  titleRow->addWidget(done);
  column->addLayout(titleRow);
  column->addWidget(PanelParts::label(QStringLiteral("Select which workspace cards you want to see on your dashboard."),
                                      AppTextStyles::bodyMedium(isDark, true), this, Qt::AlignLeft, true));
  m_list = new QWidget(this);
  auto* rows = new QVBoxLayout(m_list);
  rows->setContentsMargins(0, 4, 0, 0);
  rows->setSpacing(0);
  column->addWidget(m_list);
  column->addStretch(1);

  // A change of the list alters only which switches are on, so the rows stay and keep the focus.
  m_subscriptions.push_back(container.listen(dashboardShortcutsProvider, [this] { syncSwitches(); }));
  // A change of permissions or modules changes the rows; rebuilt on the next turn,
  // never under a switch's own handler.
  const auto again = [this] {
    // Several notices in one turn, say from both auth and business, lead to a single rebuild. The
    // flag is cleared before rebuild() runs, so a change arriving during it can schedule another.
    if (m_rebuildPending) return;
    m_rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
      m_rebuildPending = false;
      rebuild();
    });
  };
  m_subscriptions.push_back(container.listen(authProvider, again));
  m_subscriptions.push_back(container.listen(businessProvider, again));
  rebuild();
}

EditShortcutsBottomSheet::~EditShortcutsBottomSheet() = default;

// Empties the list and builds a row for each shortcut that passes the checks. The cast relies on
// the constructor having given m_list a QVBoxLayout.
void EditShortcutsBottomSheet::rebuild() {
  auto* layout = static_cast<QVBoxLayout*>(m_list->layout());
  // Taking an item out of a layout frees neither the item nor its widget: the item is deleted here
  // and the widget on a later turn.
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  // Cleared together with the widgets, because the rows hold pointers to switches that are about
  // to be deleted.
  m_rows.clear();
  QList<QWidget*> chain{m_done};
  for (const Shortcut& s : catalogue()) {
    if (!s.inSheet || !isAllowed(m_container, s)) continue;
    if (m_router.showsNoScreen(QString::fromLatin1(s.path))) continue;
    // Tied to the rows already added, not to the table position, so skipped shortcuts leave no
    // divider at the top and no doubled ones.
    if (!m_rows.isEmpty()) layout->addWidget(PanelParts::divider(m_dark, m_list));
    // "quotations" has a text key and is translated; "vendors" has none and shows the fixed
    // "Suppliers".
    const QString label = s.sheetTextKey
                              ? LocalizationRefExtension::tr(m_container, QString::fromLatin1(s.sheetTextKey))
                              : QString::fromLatin1(s.sheetLabel);
    auto* row = new QWidget(m_list);
    row->setObjectName(QStringLiteral("shortcutRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 10, 0, 10);
    line->setSpacing(14);
    const QColor color = accentFor(*s.color, m_dark);
    line->addWidget(
        new IconBadge(s.sheetIcon, color, Tokens::withAlpha(color, m_dark ? 0.20 : 0.12), 40, 20, true, row));
    line->addWidget(
        PanelParts::label(label, AppTextStyles::bodyMedium(m_dark).withSize(15).withWeight(600), row, Qt::AlignLeft),
        1);
    auto* toggle = new AppSwitch(row);
    toggle->setAccessibleName(label);
    toggle->setAccessibleDescription(QStringLiteral("Shown on the dashboard"));
    const QString key = QString::fromLatin1(s.key);
    // Listens to clicked rather than toggled: setChecked() in syncSwitches() emits toggled but not
    // clicked, so setting the switches from the list cannot start another change. The key is
    // captured by value, as the row's locals are gone by then.
    connect(toggle, &QAbstractButton::clicked, this, [this, key] {
      runDetached(m_container.read(dashboardShortcutsProvider).toggleShortcut(key), "[QuickActions] toggle");
      // The list is set before the store is written: the switches follow it now,
      // also when the last key stayed.
      syncSwitches();
    });
    line->addWidget(toggle);
    layout->addWidget(row);
    m_rows.push_back(Row{key, label, toggle});
    chain << toggle;
  }
  // New switches do not know the list yet; this gives them their first state.
  syncSwitches();
  PanelParts::setTabChain(chain);
}

// The one place that sets the switches, and it takes them from the provider's list. A click that
// the list did not accept is therefore undone on screen.
void EditShortcutsBottomSheet::syncSwitches() {
  const QStringList& keys = m_container.read(dashboardShortcutsProvider).state();
  for (const Row& row : m_rows) row.toggle->setChecked(keys.contains(row.key));
}

QStringList EditShortcutsBottomSheet::rowLabels() const {
  QStringList out;
  for (const Row& row : m_rows) out << row.label;
  return out;
}

// Null when the sheet has no row for the key, as for "cash_drawer" or a shortcut whose gate is
// closed. The pointer is good only until the next rebuild.
QAbstractButton* EditShortcutsBottomSheet::switchFor(const QString& key) const {
  for (const Row& row : m_rows) {
    if (row.key == key) return row.toggle;
  }
  return nullptr;
}

// The sheet keeps references to the container and the router, so both must outlive it. The task
// ends when the overlay host's task does, and the result is dropped because the switches have
// stored the choices already.
QCoro::Task<> EditShortcutsBottomSheet::show(QWidget* context, ProviderContainer& container, AppRouter& router) {
  auto* sheet = new EditShortcutsBottomSheet(container, router, PanelParts::isDark(context));
  OverlayOptions options;
  options.title = QStringLiteral("Customize Workspaces");
  options.barrierColor = ThemeColors::scrim(128);
  options.maxHeightFactor = 1.0;
  co_await OverlayHost::showBottomSheet<bool>(context, sheet, options);
}
