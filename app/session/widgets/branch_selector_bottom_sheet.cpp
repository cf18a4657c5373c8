/*
 * Lets the user change the active branch from a bottom sheet and reports the change in a snack
 * bar. The constructor builds the fixed frame once; rebuild() then replaces the all-branches card
 * and, through rebuildRows(), the branch cards each time the branch context changes, while typing
 * in the search replaces the branch cards alone. A click starts switchTo(), which asks the branch
 * context to switch, waits, and closes the sheet if the new state shows the switch took place. The
 * sheet can disappear during that wait, so the work after it goes through a guarded pointer. One
 * flag keeps a second switch from starting while the first is running.
 */
#include "session/widgets/branch_selector_bottom_sheet.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/global_keys.h"
#include "core/widgets/fitting_scroll.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/picker_keys.h"
#include "session/providers/branch_context_provider.h"
#include "session/widgets/location_type_badge.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QColor& kBranchSelectorBottomSheetPurple = ThemeColors::Palette::kViolet600;
const QColor& kAmber = ThemeColors::Palette::kAmber700;

// A small pill: an optional icon and a text.
class Tag : public QWidget {
 public:
  Tag(const QString& text, const QColor& color, std::optional<LineIcon> icon, QWidget* parent)
      : QWidget(parent), m_text(text), m_color(color), m_icon(icon) {
    setFont(AppTextStyles::bodySmall(false).withSize(10).withWeight(700).font());
    // Fixed in both directions, so a row's layout does not stretch the pill beyond its text.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
  }
  [[nodiscard]] QSize sizeHint() const override {
    // Padding of 8 on both sides, plus 14 when there is an icon: a text of 50 gives 66 without and
    // 80 with one. paintEvent() starts the text at 8 or 22 to match.
    return {8 + (m_icon ? 14 : 0) + QFontMetrics(font()).horizontalAdvance(m_text) + 8, 18};
  }
  [[nodiscard]] const QString& text() const { return m_text; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Tokens::withAlpha(m_color, 0.14));
    p.drawRoundedRect(QRectF(rect()), 6, 6);
    int x = 8;
    if (m_icon) {
      LineIcons::paint(p, *m_icon, QRectF(6, 3, 12, 12), m_color);
      x += 14;
    }
    p.setPen(m_color);
    p.setFont(font());
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, m_text);
  }

 private:
  QString m_text;
  QColor m_color;
  std::optional<LineIcon> m_icon;
};

// The round check mark of a row: filled with a white tick when marked.
class CheckCircle : public QWidget {
 public:
  CheckCircle(bool marked, const QColor& color, bool dark, QWidget* parent)
      : QWidget(parent), m_marked(marked), m_color(color), m_dark(dark) {
    setFixedSize(22, 22);
    // Clicks on the circle go through to the card beneath, which is the actual button.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (m_marked) {
      p.setPen(Qt::NoPen);
      p.setBrush(m_color);
      p.drawEllipse(r);
      LineIcons::paint(p, LineIcon::check, r.adjusted(3, 3, -3, -3), ThemeColors::kOnAccent);
    } else {
      // A factor below 100 makes QColor::darker() lighten: 80 brightens the border in the dark
      // theme, and 115 darkens it in the light one, so the empty ring stands out in both.
      p.setPen(QPen(PanelParts::neutralBorder(m_dark).darker(m_dark ? 80 : 115), 1.5));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(r);
    }
  }

 private:
  bool m_marked;
  QColor m_color;
  bool m_dark;
};

// One card of the switcher (a branch, or the all-branches option): a button
// whose look marks the current choice.
class ChoiceCard : public QAbstractButton {
 public:
  ChoiceCard(bool marked, const QColor& accent, bool dark, QWidget* parent)
      : QAbstractButton(parent), m_marked(marked), m_accent(accent), m_dark(dark) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  [[nodiscard]] bool isMarked() const { return m_marked; }
  // The caller puts a layout on the card after creating it; until then the fallback of 200 by 56
  // applies. Because the vertical policy is fixed, this height is the one the card gets.
  [[nodiscard]] QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(200, 56); }
  [[nodiscard]] QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Focus and mark share the accent outline, and the fill belongs to the mark alone, so a
    // focused card is not mistaken for the current choice.
    const bool focus = hasFocus();
    p.setPen(QPen(m_marked || focus ? m_accent : PanelParts::neutralBorder(m_dark), m_marked || focus ? 1.5 : 1.0));
    p.setBrush(m_marked ? Tokens::withAlpha(m_accent, m_dark ? 0.16 : 0.06) : Qt::transparent);
    p.drawRoundedRect(r, 12, 12);
  }

 private:
  bool m_marked;
  QColor m_accent;
  bool m_dark;
};

// A label that lets the mouse through, so that a click on the text presses the card it lies on.
QLabel* textLabel(const QString& text, const TextStyle& style, QWidget* parent) {
  QLabel* l = PanelParts::label(text, style, parent);
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  return l;
}

// A free coroutine holding its own guarded pointer, since it runs after the sheet was dismissed.
// If the widget is gone or has no router, it ends without doing anything.
QCoro::Task<> pushLocations(QPointer<QWidget> context) {
  AppRouter* router = context ? AppRouter::of(context) : nullptr;
  if (!router) co_return;
  co_await router->push(QStringLiteral("/locations"));
}

}  // namespace

// The context is the widget the sheet was opened from. It is kept because manageBranches() needs
// it to find the router once the sheet is dismissed.
BranchSelectorBottomSheet::BranchSelectorBottomSheet(ProviderContainer& container, bool isDark, QWidget* context)
    : SurfacePanel(PanelParts::surface(isDark), 20, true), m_container(container), m_dark(isDark), m_context(context) {
  setObjectName(QStringLiteral("branchSelectorBottomSheet"));
  const QColor primary = Tokens::light().brand;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 10, 0, 16);
  layout->setSpacing(0);
  layout->addWidget(new DragHandle(isDark, this), 0, Qt::AlignHCenter);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(20, 14, 12, 14);
  header->setSpacing(12);
  header->addWidget(new IconBadge(LineIcon::building, primary, Tokens::withAlpha(primary, 0.12), 44, 22, false, this));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(PanelParts::label(QStringLiteral("Switch Branch & Location"), AppTextStyles::h3(isDark), this));
  m_subtitle = PanelParts::label(QString(), AppTextStyles::bodySmall(isDark, true), this);
  titles->addWidget(m_subtitle);
  header->addLayout(titles, 1);
  QPushButton* close =
      PanelParts::iconButton(LineIcon::close, QStringLiteral("Close"), PanelParts::strongText(isDark), 36, 20, this);
  m_close = close;
  connect(close, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  header->addWidget(close, 0, Qt::AlignTop);
  layout->addLayout(header);
  layout->addWidget(PanelParts::divider(isDark, this));

  auto* scroll = new FittingScroll(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFocusPolicy(Qt::NoFocus);  // the cards take the focus
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("branchSheetBody"));
  // Selecting by object name keeps the transparent background on this widget and off the cards and
  // the search field inside it.
  body->setStyleSheet(QStringLiteral("QWidget#branchSheetBody { background: transparent; }"));
  auto* content = new QVBoxLayout(body);
  content->setContentsMargins(20, 16, 20, 8);
  content->setSpacing(10);
  // An empty holder that keeps the place above the search field, so rebuild() can remove and add
  // the all-branches card without disturbing the order.
  m_allHolder = new QVBoxLayout;
  m_allHolder->setContentsMargins(0, 0, 0, 0);
  content->addLayout(m_allHolder);
  m_search = new QLineEdit(body);
  m_search->setPlaceholderText(QStringLiteral("Search branch by name or address..."));
  m_search->setAccessibleName(QStringLiteral("Search branch by name or address"));
  m_search->setClearButtonEnabled(true);
  // Typing rebuilds the rows and leaves the field itself in place, so it keeps its focus and
  // cursor.
  connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
    m_query = text.trimmed();
    rebuildRows();
  });
  content->addWidget(m_search);
  m_list = new QVBoxLayout;
  m_list->setSpacing(8);
  content->addLayout(m_list);
  m_empty = PanelParts::label(QStringLiteral("No matching locations found."), AppTextStyles::bodyMedium(isDark, true),
                              body, Qt::AlignCenter);
  m_empty->setMinimumHeight(56);
  content->addWidget(m_empty);
  scroll->setWidget(body);
  // Down and Up walk the branch cards under the search (from the search too);
  // the column reads as a list.
  body->setAccessibleName(QStringLiteral("Branches"));
  // The rows are passed as a function because rebuildRows() replaces the cards; a list taken here
  // would soon point to deleted ones.
  PickerKeys::forRows(
      body,
      [this] {
        QList<QAbstractButton*> rows;
        for (QWidget* row : m_rows) {
          if (auto* card = qobject_cast<QAbstractButton*>(row)) rows << card;
        }
        return rows;
      },
      m_search);
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  layout->addWidget(scroll, 1);

  m_manage = PanelParts::outlinedButton(QStringLiteral("Manage Branches & Warehouses"),
                                        PanelParts::neutralBorder(isDark), PanelParts::strongText(isDark), this);
  m_manage->setIcon(LineIcons::icon(LineIcon::gear, PanelParts::strongText(isDark), 18));
  connect(m_manage, &QPushButton::clicked, this, [this] { manageBranches(); });
  auto* footer = new QHBoxLayout;
  footer->setContentsMargins(20, 8, 20, 0);
  footer->addWidget(m_manage);
  layout->addLayout(footer);

  // Comes after the frame is complete, because rebuild() touches the subtitle, search field, row
  // list, empty text and the two frame buttons.
  m_subscription = m_container.listen(branchContextProvider, [this] { rebuild(); });
  rebuild();
}

// Finishes when the awaited sheet call does. The result is not used, since switchTo() has already
// applied and reported the choice.
QCoro::Task<> BranchSelectorBottomSheet::show(QWidget* context, ProviderContainer& container) {
  OverlayOptions options;
  options.title = QStringLiteral("Switch Branch & Location");
  options.maxHeightFactor = 0.82;
  co_await OverlayHost::showBottomSheet<bool>(
      context, new BranchSelectorBottomSheet(container, PanelParts::isDark(context), context), options);
}

// Gives positions in availableBranches, in list order, so they fit only the state they were
// computed from. The query is trimmed and case is ignored: " MAIN " finds a branch named "Main
// Store". An empty query matches each branch.
QList<int> BranchSelectorBottomSheet::matching(const BranchContextState& state, const QString& query) {
  const QString q = query.trimmed().toLower();
  QList<int> out;
  for (int i = 0; i < state.availableBranches.size(); ++i) {
    const LocationModel& l = state.availableBranches[i];
    if (q.isEmpty() || l.name.toLower().contains(q) || l.address.toLower().contains(q)) out.append(i);
  }
  return out;
}

// Runs at construction and after each change of the branch context. The all-branches card has to
// be settled before rebuildRows(), which places it in the tab order.
void BranchSelectorBottomSheet::rebuild() {
  const BranchContextState& state = m_container.read(branchContextProvider).state();
  m_subtitle->setText(state.isBranchLocked ? QStringLiteral("Your role is assigned to this branch")
                                           : QStringLiteral("Select your active branch workspace"));

  // (Cards go later: one of them may be the one whose click started this.)
  if (m_allOption) {
    // Hidden at once, since deletion waits for the event loop and the old card would otherwise
    // still show beside the new one.
    m_allOption->hide();
    m_allOption->deleteLater();
  }
  // Cleared even if no new card follows, so that neither the tab order nor the next rebuild
  // reaches the old one.
  m_allOption = nullptr;
  if (!state.isBranchLocked && state.isMultiBranchEnabled) {
    // Both conditions are needed: before initialisation there is no current location either, yet
    // the all-branches view is not on.
    const bool marked = !state.currentLocationId && state.isMultiBranchView;
    auto* card = new ChoiceCard(marked, kBranchSelectorBottomSheetPurple, m_dark, m_search->parentWidget());
    card->setObjectName(QStringLiteral("allBranchesOption"));
    card->setText(QStringLiteral("All Branches"));
    card->setAccessibleName(QStringLiteral("All Branches"));
    card->setAccessibleDescription(QStringLiteral("View aggregate dashboard, reports, and tenant-wide metrics"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(new CheckCircle(marked, kBranchSelectorBottomSheetPurple, m_dark, card), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(
        textLabel(QStringLiteral("All Branches"),
                  AppTextStyles::bodyMedium(m_dark).withWeight(700).withColor(PanelParts::strongText(m_dark)), card));
    top->addWidget(new Tag(QStringLiteral("AGGREGATE"), kBranchSelectorBottomSheetPurple, std::nullopt, card));
    top->addStretch(1);
    texts->addLayout(top);
    auto* sub = textLabel(QStringLiteral("View aggregate dashboard, reports, and tenant-wide metrics"),
                          AppTextStyles::bodySmall(m_dark, true), card);
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    // Clicks during a running switch are dropped. The coroutine receives the guarded sheet pointer
    // and the container as arguments, so it does not depend on this lambda or its card staying
    // alive.
    connect(card, &QAbstractButton::clicked, this, [this] {
      if (!m_switching) runDetached(switchTo(QPointer(this), &m_container, std::nullopt), "branch switcher");
    });
    m_allHolder->addWidget(card);
    m_allOption = card;
  }
  // Three branches show no search field; from four on it appears.
  m_search->setVisible(state.availableBranches.size() > 3);
  rebuildRows();
}

// Replaces the branch cards from the current state and the current query. It also runs in the
// middle of a switch, when the context changes, so old cards are hidden and deleted later rather
// than at once.
void BranchSelectorBottomSheet::rebuildRows() {
  for (QWidget* row : m_rows) {
    row->hide();
    row->deleteLater();
  }
  // The old pointers must leave the list now, because the keyboard handling and the tab order read
  // it.
  m_rows.clear();
  const BranchContextState& state = m_container.read(branchContextProvider).state();
  const QList<int> shown = matching(state, m_query);
  for (int index : shown) {
    const LocationModel& branch = state.availableBranches[index];
    // An empty current id equals no branch id, so before initialisation no row is marked.
    const bool current = !state.isMultiBranchView && state.currentLocationId == branch.id;
    auto* card = new ChoiceCard(current, Tokens::light().brand, m_dark, m_search->parentWidget());
    card->setObjectName(QStringLiteral("branchRow"));
    card->setText(branch.name);
    card->setAccessibleName(branch.name);
    card->setAccessibleDescription(current ? QStringLiteral("Current branch") : QString());
    // When branch-locked, the cards stay visible but get no click handler; the plain cursor goes
    // with that.
    if (state.isBranchLocked) card->setCursor(Qt::ArrowCursor);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(new CheckCircle(current, Tokens::light().brand, m_dark, card), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(
        textLabel(branch.name,
                  AppTextStyles::bodyMedium(m_dark).withWeight(700).withColor(PanelParts::strongText(m_dark)), card));
    if (branch.isDefault) top->addWidget(new Tag(QStringLiteral("DEFAULT"), kAmber, LineIcon::star, card));
    top->addStretch(1);
    texts->addLayout(top);
    auto* second = new QHBoxLayout;
    second->setSpacing(6);
    auto* badge = new LocationTypeBadge(branch.type, true, m_dark, card);
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    second->addWidget(badge);
    if (branch.isWorkshop)
      second->addWidget(new Tag(QStringLiteral("Workshop"), kBranchSelectorBottomSheetPurple, std::nullopt, card));
    second->addStretch(1);
    texts->addLayout(second);
    if (!branch.address.isEmpty()) {
      auto* address = textLabel(branch.address, AppTextStyles::bodySmall(m_dark, true), card);
      address->setObjectName(QStringLiteral("branchAddress"));
      // One line, cut with an ellipsis.
      address->setMinimumWidth(1);
      // The label's preferred width is ignored, so a long address cannot widen the card or the
      // sheet.
      address->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
      // The cut is made at a fixed 360 pixels, not at the card's real width, and is not recomputed
      // on resize.
      address->setText(address->fontMetrics().elidedText(branch.address, Qt::ElideRight, 360));
      address->setToolTip(branch.address);
      texts->addWidget(address);
    }
    row->addLayout(texts, 1);
    if (!state.isBranchLocked) {
      // The id is copied because the branch is a reference into the provider's list, which may
      // have been replaced by the time of the click.
      const QString id = branch.id;
      connect(card, &QAbstractButton::clicked, this, [this, id] {
        if (!m_switching) runDetached(switchTo(QPointer(this), &m_container, id), "branch switcher");
      });
    }
    m_list->addWidget(card);
    m_rows.append(card);
  }
  // Also shown when there are no available branches at all, not just when the search finds none.
  m_empty->setVisible(shown.isEmpty());
  // Reading order for the keyboard (rows are rebuilt after the rest exists).
  QList<QWidget*> chain{m_close};
  // The all-branches card exists only for users who may switch and have multi-branch use on.
  if (m_allOption) chain.append(m_allOption);
  chain.append(m_search);
  chain.append(m_rows);
  chain.append(m_manage);
  PanelParts::setTabChain(chain);
  updateGeometry();
}

// Takes what it needs as arguments instead of relying on the sheet, because the sheet may be
// destroyed while the switch is awaited. The container is a plain pointer and has to outlive the
// whole run.
QCoro::Task<> BranchSelectorBottomSheet::switchTo(QPointer<BranchSelectorBottomSheet> sheet,
                                                  ProviderContainer* container, std::optional<QString> locationId) {
  if (!sheet) co_return;
  // The name is read before the wait, since the branch list may be different afterwards. For the
  // all-branches choice it stays empty and is not used.
  QString name;
  for (const LocationModel& l : container->read(branchContextProvider).state().availableBranches) {
    if (locationId && l.id == *locationId) name = l.name;
  }
  // Set before the first wait, so a second click finds it already raised.
  sheet->m_switching = true;
  if (locationId) {
    co_await container->read(branchContextProvider).switchBranch(*locationId);
  } else {
    co_await container->read(branchContextProvider).switchToAllBranches();
  }
  // Closed by other means meanwhile: nothing more.
  if (!sheet) co_return;
  // Lowered before the outcome is checked: after a refused switch the sheet stays open and must
  // accept another click.
  sheet->m_switching = false;
  // Report only a switch that happened: a refused one changed nothing.
  const BranchContextState& now = container->read(branchContextProvider).state();
  // The outcome is judged from the state, as the switch calls return nothing. Asked for b2, it
  // counts when b2 is current and the all-branches view is off; if the context refused and b1 is
  // still current, the run ends here without a message. Picking the branch that is already current
  // counts as a switch.
  const bool happened = locationId ? (!now.isMultiBranchView && now.currentLocationId == locationId)
                                   : (now.isMultiBranchView && !now.currentLocationId);
  if (!happened) co_return;
  OverlayHost::dismiss(sheet);
  // The message goes through the application-wide messenger, not the sheet, which has just been
  // dismissed. Without a messenger the switch stands and no message appears.
  if (SnackBarHost* host = scaffoldMessengerKey.currentState()) {
    SnackBar bar;
    bar.text = locationId ? QStringLiteral("Switched to ") + name
                          : QStringLiteral("Switched to All Branches (Aggregate View)");
    bar.floating = true;
    bar.durationMs = 2000;
    host->showSnackBar(bar);
  }
}

void BranchSelectorBottomSheet::manageBranches() {
  // Copied first, because dismissing may end the sheet's life and its members must not be read
  // after that.
  const QPointer<QWidget> context = m_context;
  OverlayHost::dismiss(this);
  runDetached(pushLocations(context), "branch switcher");
}
