/*
 * Shows and edits the four repair preset lists as local copies of the configuration held by
 * repairConfigProvider. The constructor builds the widgets once; after that, provider changes,
 * edits and reverts go through render, which takes over the held lists where allowed, compares
 * them with the local ones and hands on to renderTab and renderRows. The tab index ties together
 * the preset table, the local lists, the tab buttons and the fields of the model, so their order
 * must agree. Edits stay local until saveChanges sends the four lists together, and the
 * unsaved-changes guard is updated on each full render of the page.
 */
#include "features/repairs/presentation/screens/repair_config_settings_screen.h"

#include "features/repairs/presentation/providers/repair_config_provider.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/find_widget.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "session/providers/feature_gates.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

// One tab of the four: its icon, its label and a badge with its entry count;
// the chosen one bold over an accent line.
class PresetTabButton final : public QAbstractButton {
 public:
  // The label is set before setCount, because setCount builds the accessible name from text().
  PresetTabButton(LineIcon icon, const QString& label, bool isDark, QWidget* parent)
      : QAbstractButton(parent), m_icon(icon), m_dark(isDark) {
    setText(label);
    setCheckable(true);
    // Exclusivity works among buttons with the same parent, so the tabs of one strip must share a
    // parent widget for checking one to uncheck the others.
    setAutoExclusive(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setCount(0);
  }
  // Refreshes the spoken name together with the painted badge: 3 entries under "Brands" read as
  // "Brands, 3 items".
  void setCount(qsizetype count) {
    m_count = count;
    setAccessibleName(text() + QStringLiteral(", ") + QString::number(count) + QStringLiteral(" items"));
    update();
  }
  // The 84 pixels beside the label hold the 18 pixel icon and two gaps of 8, which leaves 50 for
  // the badge and some air at the sides.
  [[nodiscard]] QSize sizeHint() const override {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(text()) + 84, 48};
  }

 protected:
  // Icon, label and badge are measured first and then painted as one centred group. The font
  // weight must be set before measuring, since the checked tab is bold and its label is wider.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor brand = Tokens::light().brand;
    const QColor ink = isChecked() ? brand : PanelParts::mutedText(m_dark);
    if (underMouse() && !isChecked()) p.fillRect(rect(), ThemeColors::quietHover(0.10));
    QFont f = font();
    f.setWeight(isChecked() ? QFont::Bold : QFont::Medium);
    p.setFont(f);
    const QFontMetrics fm(f);
    const QString badge = QString::number(m_count);
    const int badgeWidth = fm.horizontalAdvance(badge) + 12;
    // With a label of 50 pixels and a badge of 26, the group is 18 + 8 + 50 + 8 + 26 = 110 wide.
    // In a tab of 200 it starts at 45, the label at 71 and the badge at 129, ending at 155.
    const int total = 18 + 8 + fm.horizontalAdvance(text()) + 8 + badgeWidth;
    int x = (width() - total) / 2;
    // One pixel above the middle, to match the label, whose rectangle is two pixels shorter than
    // the tab.
    const int mid = height() / 2 - 1;
    LineIcons::paint(p, m_icon, QRectF(x, mid - 9, 18, 18), ink);
    x += 26;
    p.setPen(ink);
    p.drawText(QRect(x, 0, fm.horizontalAdvance(text()) + 2, height() - 2), Qt::AlignVCenter, text());
    x += fm.horizontalAdvance(text()) + 8;
    QColor tint = ink;
    tint.setAlphaF(0.14);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(QRect(x, mid - 9, badgeWidth, 18), 9, 9);
    QFont small = f;
    small.setPixelSize(11);
    small.setWeight(QFont::Bold);
    p.setFont(small);
    p.setPen(ink);
    p.drawText(QRect(x, mid - 9, badgeWidth, 18), Qt::AlignCenter, badge);
    if (isChecked()) p.fillRect(QRect(0, height() - 3, width(), 3), brand);
    // The ring's lower edge is drawn in 4 pixels, so its 2 pixel stroke ends where the 3 pixel
    // accent line begins: in a tab of height 48, both meet at 45.
    if (hasFocus()) {
      p.setPen(QPen(brand, 2));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -4), 6, 6);
    }
  }
  // Return and Enter choose the tab like a click; other keys keep the base class's handling.
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      click();
      return;
    }
    QAbstractButton::keyPressEvent(e);
  }

 private:
  LineIcon m_icon;
  bool m_dark;
  qsizetype m_count = 0;
};

namespace {

// The texts are read with fromLatin1, so they must stay within Latin-1. The singular is set into
// longer phrases, such as "Add New Brand" and "No Brand Presets Added", and the hint becomes the
// add field's placeholder.
struct PresetTabInfo {
  const char* label;
  const char* title;
  const char* subtitle;
  const char* singular;
  const char* hint;
  int limit;
  LineIcon icon;
};

// The row number is the tab index. A change of order here must also be made in presetListOf and
// localConfig, or entries would be shown and saved under the wrong heading.
const PresetTabInfo kPresetTabs[] = {
    {"Brands", "Device Brands", "Manage standard manufacturer brands shown in intake dropdowns", "Brand",
     "e.g. Apple, Samsung, Dell, Asus, Lenovo...", 50, LineIcon::layers},
    {"Issues", "Common Issues", "Predefined fault descriptions for fast technician intake logging", "Common Issue",
     "e.g. Broken Screen, Battery Degradation, Boot Loop...", 50, LineIcon::wrench},
    {"Conditions", "Item Conditions", "Standard device cosmetic and physical condition grades at intake",
     "Item Condition", "e.g. Scratched, Dented Chassis, Like New, Missing Screws...", 50, LineIcon::shieldCheck},
    {"Accessories", "Included Accessories", "Checklist of customer accessories received with the device", "Accessory",
     "e.g. Power Adapter, SIM Tray, Protective Case, Stylus...", 100, LineIcon::cube},
};

// Maps a tab index to its list in the model and is the counterpart of localConfig. Index 3 falls
// to the default branch, as would a value out of range.
QStringList presetListOf(const RepairConfigModel& c, int index) {
  switch (index) {
    case 0:
      return c.brands;
    case 1:
      return c.issues;
    case 2:
      return c.conditions;
    default:
      return c.accessories;
  }
}

QWidget* presetCard(bool isDark, QWidget* parent) {
  auto* card = new SurfacePanel(PanelParts::surface(isDark), 14, false, parent);
  return card;
}

}  // namespace

// Subscribes first, then builds the loading view and the page into one stack. Widgets are filled
// by the render call at the end, which uses nearly every member set up here and so has to stay
// last.
RepairConfigSettingsScreen::RepairConfigSettingsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("repairConfigSettingsScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  m_canEdit = container.read(featureProvider(QStringLiteral("repairs")));
  // The render is put off to the event loop, so it does not run inside the provider's
  // notification. With this as the timer's context, a render still waiting is dropped when the
  // page is destroyed.
  const auto schedule = [this] { QTimer::singleShot(0, this, [this] { render(); }); };
  m_config = container.listen(repairConfigProvider, schedule);
  // The right to edit is updated at once, so addItem and removeItem refuse straight away; the
  // widgets follow with the deferred render.
  m_permission = container.listen(featureProvider(QStringLiteral("repairs")), [this] {
    m_canEdit = m_container.read(featureProvider(QStringLiteral("repairs")));
    QTimer::singleShot(0, this, [this] { render(); });
  });

  const UnsavedChangesGuard::PageFrame frame = UnsavedChangesGuard::framePage(this);
  m_guard = frame.guard;
  QWidget* content = frame.content;
  QVBoxLayout* layout = frame.column;

  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Repair Configurations");
  layout->addWidget(new CustomAppBar(container, bar, content));

  m_body = new QStackedWidget(content);
  layout->addWidget(m_body, 1);
  m_loading = new QWidget(m_body);
  auto* loadingCol = new QVBoxLayout(m_loading);
  loadingCol->addWidget(
      new ProgressRing(QStringLiteral("Loading repair presets"), 40, Tokens::light().brand, m_loading), 0,
      Qt::AlignCenter);
  m_body->addWidget(m_loading);

  m_page = new QWidget(m_body);
  auto* pageCol = new QVBoxLayout(m_page);
  pageCol->setContentsMargins(0, 0, 0, 0);
  pageCol->setSpacing(0);

  // View-only notice.
  m_banner = new SurfacePanel(StatusLooks::pale(StatusRole::danger, m_dark).fill, 10, false, m_page);
  m_banner->setObjectName(QStringLiteral("repairConfigViewOnly"));
  auto* bannerRow = new QHBoxLayout(m_banner);
  bannerRow->setContentsMargins(14, 10, 14, 10);
  bannerRow->addWidget(new IconView(LineIcon::padlock, TextColors::error(m_dark), 18, m_banner));
  auto* bannerText =
      PanelParts::label(QStringLiteral("View Only Mode: You do not have permissions to modify configurations."),
                        AppTextStyles::bodyMedium(m_dark).withColor(StatusLooks::pale(StatusRole::danger, m_dark).text),
                        m_banner, Qt::AlignLeft, true);
  bannerRow->addWidget(bannerText, 1);
  auto* bannerWrap = new QWidget(m_page);
  auto* bannerWrapCol = new QVBoxLayout(bannerWrap);
  bannerWrapCol->setContentsMargins(16, 12, 16, 0);
  bannerWrapCol->addWidget(m_banner);
  pageCol->addWidget(bannerWrap);

  // The tab strip.
  auto* tabs = new QWidget(m_page);
  tabs->setObjectName(QStringLiteral("repairConfigTabs"));
  auto* tabRow = new QHBoxLayout(tabs);
  tabRow->setContentsMargins(16, 8, 16, 0);
  tabRow->setSpacing(0);
  // The first tab starts checked to match m_tab, which starts at 0. The handler is tied to
  // clicked, which setChecked does not emit, so selectTab can check a button without being called
  // again.
  for (int i = 0; i < 4; ++i) {
    auto* tab = new PresetTabButton(kPresetTabs[i].icon, QString::fromLatin1(kPresetTabs[i].label), m_dark, tabs);
    tab->setObjectName(QStringLiteral("repairConfigTab") + QString::number(i));
    tab->setChecked(i == 0);
    connect(tab, &QAbstractButton::clicked, this, [this, i] { selectTab(i); });
    tabRow->addWidget(tab, 1);
    m_tabButtons.at(size_t(i)) = tab;
  }
  pageCol->addWidget(tabs);
  pageCol->addWidget(PanelParts::divider(m_dark, m_page));

  auto* scroll = new QScrollArea(m_page);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The page's own background shows through, in either theme.
  scroll->viewport()->setAutoFillBackground(false);
  // Made without a parent, because the scroll area takes ownership in setWidget below.
  auto* inner = new QWidget;
  auto* col = new QVBoxLayout(inner);
  col->setContentsMargins(16, 16, 16, 24);
  col->setSpacing(14);

  // The tab's header: title, subtitle, counter.
  auto* head = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  m_title = PanelParts::label(QString(), AppTextStyles::h3(m_dark), inner);
  m_subtitle = PanelParts::label(QString(), AppTextStyles::bodySmall(m_dark, true), inner, Qt::AlignLeft, true);
  titles->addWidget(m_title);
  titles->addWidget(m_subtitle);
  head->addLayout(titles, 1);
  m_counter = new Pill(QString(), Tokens::light().brand, inner);
  m_counter->setObjectName(QStringLiteral("repairConfigCounter"));
  head->addWidget(m_counter, 0, Qt::AlignTop);
  col->addLayout(head);

  // The add card.
  m_addCard = presetCard(m_dark, inner);
  auto* addCol = new QVBoxLayout(m_addCard);
  addCol->setContentsMargins(16, 14, 16, 16);
  addCol->setSpacing(10);
  m_addHeading = PanelParts::label(QString(), AppTextStyles::bodyLarge(m_dark).withWeight(700), m_addCard);
  addCol->addWidget(m_addHeading);
  auto* addRow = new QHBoxLayout;
  addRow->setSpacing(10);
  CustomTextFieldOptions addOptions;
  addOptions.isDark = m_dark;
  m_addField = new CustomTextField(std::move(addOptions), m_addCard);
  // Enter and the "Add" button share addItem, and m_tab is read when they fire, so the entry goes
  // to the tab open at that moment.
  connect(m_addField->lineEdit(), &QLineEdit::returnPressed, this, [this] { addItem(m_tab); });
  addRow->addWidget(m_addField, 1);
  m_addButton = PanelParts::filledButton(QStringLiteral("Add"), Tokens::light().brand, m_addCard);
  m_addButton->setMinimumHeight(44);
  m_addButton->setIcon(LineIcons::icon(LineIcon::plus, ThemeColors::kOnAccent, 18));
  connect(m_addButton, &QPushButton::clicked, this, [this] { addItem(m_tab); });
  addRow->addWidget(m_addButton, 0, Qt::AlignTop);
  addCol->addLayout(addRow);
  col->addWidget(m_addCard);

  // The list card.
  auto* listCard = presetCard(m_dark, inner);
  auto* listCol = new QVBoxLayout(listCard);
  listCol->setContentsMargins(16, 14, 16, 16);
  listCol->setSpacing(8);
  auto* listHead = new QHBoxLayout;
  listHead->addWidget(
      PanelParts::label(QStringLiteral("Active Presets"), AppTextStyles::bodyLarge(m_dark).withWeight(700), listCard));
  listHead->addStretch();
  CustomTextFieldOptions filterOptions;
  filterOptions.isDark = m_dark;
  filterOptions.hintText = QStringLiteral("Filter presets...");
  filterOptions.prefixIcon = new IconView(LineIcon::search, PanelParts::mutedText(m_dark), 16);
  // Only the rows depend on the filter, so the counters and the unsaved state are left alone. The
  // text is trimmed: " sam " filters by "sam", and blanks alone count as no filter.
  filterOptions.onChanged = [this](const QString& text) {
    m_filter = text.trimmed();
    renderRows();
  };
  m_filterField = new CustomTextField(std::move(filterOptions), listCard);
  m_filterField->lineEdit()->setAccessibleName(QStringLiteral("Filter presets"));
  m_filterField->setMaximumWidth(260);
  listHead->addWidget(m_filterField);
  listCol->addLayout(listHead);

  m_empty = new QWidget(listCard);
  auto* emptyCol = new QVBoxLayout(m_empty);
  emptyCol->setContentsMargins(0, 20, 0, 20);
  emptyCol->setSpacing(8);
  m_emptyHeading =
      PanelParts::label(QString(), AppTextStyles::bodyLarge(m_dark).withWeight(700), m_empty, Qt::AlignCenter);
  emptyCol->addWidget(m_emptyHeading);
  emptyCol->addWidget(PanelParts::label(QStringLiteral("Add items using the field above to quickly select them "
                                                       "during device intake and repair diagnostics."),
                                        AppTextStyles::bodySmall(m_dark, true), m_empty, Qt::AlignCenter, true));
  listCol->addWidget(m_empty);
  m_noMatch = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark, true), listCard, Qt::AlignCenter, true);
  listCol->addWidget(m_noMatch);
  // Has no widget of its own until addLayout places it in the list card; renderRows then gets the
  // parent for new rows through parentWidget().
  m_rowsLayout = new QVBoxLayout;
  m_rowsLayout->setSpacing(6);
  listCol->addLayout(m_rowsLayout);
  col->addWidget(listCard);
  col->addStretch();
  scroll->setWidget(inner);
  // setWidget fills the widget's background; the page's shows through instead.
  inner->setAutoFillBackground(false);
  pageCol->addWidget(scroll, 1);

  // The save bar.
  m_saveBar = new SurfacePanel(PanelParts::surface(m_dark), 0, false, m_page);
  m_saveBar->setObjectName(QStringLiteral("repairConfigSaveBar"));
  auto* saveRow = new QHBoxLayout(m_saveBar);
  saveRow->setContentsMargins(16, 10, 16, 12);
  saveRow->setSpacing(12);
  auto* unsaved =
      new Pill(QStringLiteral("Unsaved changes"), StatusLooks::color(StatusRole::warning, m_dark), m_saveBar);
  m_unsavedPill = unsaved;
  saveRow->addWidget(m_unsavedPill);
  saveRow->addStretch();
  m_revert = PanelParts::outlinedButton(QStringLiteral("Revert"), PanelParts::neutralBorder(m_dark),
                                        PanelParts::strongText(m_dark), m_saveBar);
  m_revert->setMinimumHeight(44);
  connect(m_revert, &QPushButton::clicked, this, [this] { revertChanges(); });
  saveRow->addWidget(m_revert);
  AppButtonOptions save;
  save.label = QStringLiteral("Save Configurations");
  save.icon = LineIcon::checkCircle;
  save.height = 44;
  save.isDark = m_dark;
  // The save runs detached and may outlast the page, so it gets a QPointer, which turns null when
  // the page is destroyed, and not the bare this.
  save.onPressed = [this] {
    runDetached(saveChanges(QPointer<RepairConfigSettingsScreen>(this)), "RepairConfigSettingsScreen.save");
  };
  m_save = new AppButton(std::move(save), m_saveBar);
  saveRow->addWidget(m_save);
  pageCol->addWidget(PanelParts::divider(m_dark, m_page));
  pageCol->addWidget(m_saveBar);
  m_body->addWidget(m_page);

  // Keyboard focus follows the page from top to bottom: tabs, add field, "Add", filter, "Revert",
  // save.
  QList<QWidget*> chain;
  for (PresetTabButton* t : m_tabButtons) chain << t;
  chain << m_addField->lineEdit() << m_addButton << m_filterField->lineEdit() << m_revert << m_save;
  PanelParts::setTabChain(chain);
  render();
}

RepairConfigSettingsScreen::~RepairConfigSettingsScreen() = default;

// The index must be 0 to 3, as the table is read without a range check; the same holds for
// singularOf.
int RepairConfigSettingsScreen::limitOf(int index) { return kPresetTabs[index].limit; }

QString RepairConfigSettingsScreen::singularOf(int index) { return QString::fromLatin1(kPresetTabs[index].singular); }

// Gives a reference into the provider's state, not a copy. Use it within the current call and do
// not keep it across a wait or a change of the state.
const RepairConfigModel& RepairConfigSettingsScreen::heldConfig() const {
  return m_container.read(repairConfigProvider).state().config;
}

// Fills only the four lists of a fresh model, in tab order.
RepairConfigModel RepairConfigSettingsScreen::localConfig() const {
  RepairConfigModel c;
  c.brands = m_lists[0];
  c.issues = m_lists[1];
  c.conditions = m_lists[2];
  c.accessories = m_lists[3];
  return c;
}

// Compares with what the provider holds now, not with m_takenLists. Order and letter case count:
// with Apple and Dell held, removing Dell and adding it again leaves no change, but doing so with
// Apple gives Dell, Apple, which is a change.
bool RepairConfigSettingsScreen::hasChanges() const {
  const RepairConfigModel& held = heldConfig();
  for (int i = 0; i < 4; ++i) {
    if (m_lists.at(size_t(i)) != presetListOf(held, i)) return true;
  }
  return false;
}

// Takes the held presets on the first call, and later only when they differ from those last taken
// and the user has not edited. With Apple taken and untouched, a held list that becomes Apple,
// Dell is taken over; if the user had added Asus, the local lists stay as they are.
void RepairConfigSettingsScreen::initLocalLists() {
  const RepairConfigModel& held = heldConfig();
  std::array<QStringList, 4> heldLists;
  for (int i = 0; i < 4; ++i) heldLists.at(size_t(i)) = presetListOf(held, i);
  // Until the first edit the lists follow the held presets: the profile may
  // come in after the page opened (at the start of the run).
  if (m_initialised && (m_lists != m_takenLists || heldLists == m_takenLists)) return;
  m_lists = heldLists;
  // Both copies are set together, because their being equal is what marks the lists as unedited.
  m_takenLists = heldLists;
  m_initialised = true;
}

// An index outside 0 to 3 is ignored. Choosing the open tab again keeps the typed text and the
// filter. Switching changes no list, so renderTab is enough.
void RepairConfigSettingsScreen::selectTab(int index) {
  if (index < 0 || index > 3) return;
  if (index != m_tab) {
    // A new tab starts with empty fields and no filter.
    m_addField->setText(QString());
    m_filterField->setText(QString());
    // Cleared directly as well, so the rows of the new tab do not depend on the field reporting
    // its change.
    m_filter.clear();
  }
  m_tab = index;
  // Needed when the call does not come from a click on the button; auto-exclusivity then unchecks
  // the former tab.
  m_tabButtons.at(size_t(index))->setChecked(true);
  renderTab();
}

// Checks the right to edit, then blank text, the limit and duplicates. A refused entry stays in
// the field so it can be corrected.
void RepairConfigSettingsScreen::addItem(int index) {
  if (!m_canEdit) return;
  const QString text = m_addField->text().trimmed();
  if (text.isEmpty()) return;
  QStringList& list = m_lists.at(size_t(index));
  const int limit = limitOf(index);
  // A brand list with 49 entries takes one more, and one with 50 refuses. A held list already over
  // the limit keeps its entries but takes no new ones.
  if (list.size() >= limit) {
    AppToast::showError(QStringLiteral("Maximum limit of ") + QString::number(limit) +
                        QStringLiteral(" items reached for this list."));
    return;
  }
  // Letter case does not make an entry new: with "Apple" in the list, " apple " is trimmed and
  // refused.
  if (list.contains(text, Qt::CaseInsensitive)) {
    AppToast::showError(QStringLiteral("This item already exists."));
    return;
  }
  list.append(text);
  m_addField->setText(QString());
  m_addField->lineEdit()->setFocus();
  render();
}

// The position counts in the full list, not among the filtered rows. This can run inside the click
// of a row's own button, which works because render hides or reuses rows and does not delete them.
void RepairConfigSettingsScreen::removeItem(int index, int position) {
  if (!m_canEdit) return;
  QStringList& list = m_lists.at(size_t(index));
  if (position < 0 || position >= list.size()) return;
  list.removeAt(position);
  render();
}

// Copies the held lists back for all four tabs, not just the open one, and empties both fields.
void RepairConfigSettingsScreen::revertChanges() {
  const RepairConfigModel& held = heldConfig();
  for (int i = 0; i < 4; ++i) m_lists.at(size_t(i)) = presetListOf(held, i);
  // Marks the lists as unedited again, so initLocalLists resumes following the provider.
  m_takenLists = m_lists;
  m_addField->setText(QString());
  m_filterField->setText(QString());
  m_filter.clear();
  AppToast::show(QStringLiteral("Changes reverted to saved values"));
  render();
}

// A static coroutine that holds the page only through a QPointer, since the user may leave while
// the save runs. After the wait, self must be tested before it is used.
QCoro::Task<> RepairConfigSettingsScreen::saveChanges(QPointer<RepairConfigSettingsScreen> self) {
  if (!self) co_return;
  if (!self->hasChanges()) {
    AppToast::show(QStringLiteral("No changes to save."));
    co_return;
  }
  // Taken before the wait, because the error below is read through it even when the page is gone.
  ProviderContainer& container = self->m_container;
  RepairConfigNotifier& holder = container.read(repairConfigProvider);
  QCoro::Task<bool> saving = holder.save(self->localConfig());
  const bool saved = co_await std::move(saving);
  if (saved) {
    AppToast::showSuccess(QStringLiteral("Repair configurations saved successfully!"));
    // The success message is shown either way; only closing the page needs it to exist still.
    if (!self) co_return;
    // Saved: the page closes without asking.
    self->m_guard->setHasUnsavedChanges(false);
    self->m_router.pop();
    co_return;
  }
  // On failure the page stays open with its edits. The message comes from the provider's state as
  // it stands after the save, with a plain text when there is none.
  AppToast::showError(container.read(repairConfigProvider).state().error.value_or(QStringLiteral("Failed to save.")));
}

// Counts the full list of the open tab, whatever the filter hides.
QString RepairConfigSettingsScreen::counterText() const {
  return QString::number(m_lists.at(size_t(m_tab)).size()) + QStringLiteral(" / ") + QString::number(limitOf(m_tab)) +
         QStringLiteral(" items");
}

// isVisibleTo asks whether the label would show if the page did, so this also works before the
// page is on screen. While the loading view is up, the result is empty.
QString RepairConfigSettingsScreen::emptyHeading() const {
  return m_empty->isVisibleTo(this) ? m_emptyHeading->text() : QString();
}

QString RepairConfigSettingsScreen::noMatchText() const {
  return m_noMatch->isVisibleTo(this) ? m_noMatch->text() : QString();
}

// Defined here because the header only forward-declares AppButton, and the conversion to
// QPushButton needs the full type. The same goes for tabButton.
QPushButton* RepairConfigSettingsScreen::saveButton() const { return m_save; }

QAbstractButton* RepairConfigSettingsScreen::tabButton(int index) const { return m_tabButtons.at(size_t(index)); }

// Spare rows kept for reuse are hidden and left out. The accessible name that renderRows sets,
// such as "#2 Samsung", serves as the row's text.
QStringList RepairConfigSettingsScreen::shownRows() const {
  QStringList out;
  for (QWidget* row : m_rows) {
    if (row->isVisibleTo(this)) out << row->accessibleName();
  }
  return out;
}

// Follows the order of shownRows. In view-only mode the buttons are hidden, so the result is
// empty.
QList<QPushButton*> RepairConfigSettingsScreen::removeButtons() const {
  QList<QPushButton*> out;
  for (QWidget* row : m_rows) {
    if (!row->isVisibleTo(this)) continue;
    if (auto* b = row->findChild<QPushButton*>(QStringLiteral("repairConfigRemove")); b && b->isVisibleTo(this)) {
      out << b;
    }
  }
  return out;
}

// Brings the whole page in line with the provider and the local lists. The loading view appears
// only until the first lists are taken; a later reload leaves the page and its edits in view.
void RepairConfigSettingsScreen::render() {
  const RepairConfigState& s = m_container.read(repairConfigProvider).state();
  if (s.isLoading && !m_initialised) {
    m_body->setCurrentWidget(m_loading);
    return;
  }
  // Must come before hasChanges: newly arrived presets not yet taken over would otherwise count as
  // the user's edits.
  initLocalLists();
  m_body->setCurrentWidget(m_page);
  const bool changed = hasChanges();
  m_guard->setHasUnsavedChanges(changed);
  // Hides the wrapper and not just the banner, so the margins around it go too.
  PanelParts::showWhen(m_banner->parentWidget(), !m_canEdit);
  PanelParts::showWhen(m_addCard, m_canEdit);
  PanelParts::showWhen(m_saveBar, m_canEdit);
  PanelParts::showWhen(m_unsavedPill, changed);
  PanelParts::showWhen(m_revert, changed);
  m_revert->setEnabled(!s.isSaving);
  m_save->setLoading(s.isSaving);
  m_save->setEnabled(changed && !s.isSaving);
  for (int i = 0; i < 4; ++i) m_tabButtons.at(size_t(i))->setCount(m_lists.at(size_t(i)).size());
  renderTab();
}

// Before the first lists are taken this does nothing; a tab chosen by then is kept in m_tab and
// drawn by the first full render.
void RepairConfigSettingsScreen::renderTab() {
  if (!m_initialised) return;
  const PresetTabInfo& t = kPresetTabs[m_tab];
  m_title->setText(QString::fromLatin1(t.title));
  m_subtitle->setText(QString::fromLatin1(t.subtitle));
  m_counter->setText(counterText());
  const QString singular = QString::fromLatin1(t.singular);
  m_addHeading->setText(QStringLiteral("Add New ") + singular);
  m_addField->lineEdit()->setPlaceholderText(QString::fromLatin1(t.hint));
  m_addField->lineEdit()->setAccessibleName(QStringLiteral("Add New ") + singular);
  m_addButton->setAccessibleName(QStringLiteral("Add ") + singular);
  m_emptyHeading->setText(QStringLiteral("No ") + singular + QStringLiteral(" Presets Added"));
  // The filter appears from five entries up.
  PanelParts::showWhen(m_filterField, m_lists.at(size_t(m_tab)).size() > 4);
  renderRows();
}

// Collects the full-list positions of the matching entries, then fills one row for each. With
// Apple, Samsung, Dell and the filter "l", the positions are 0 and 2, so the rows read "#1 Apple"
// and "#3 Dell", and the second row's button removes position 2.
void RepairConfigSettingsScreen::renderRows() {
  const QStringList& list = m_lists.at(size_t(m_tab));
  QList<int> shown;
  for (int i = 0; i < list.size(); ++i) {
    if (m_filter.isEmpty() || list.at(i).contains(m_filter, Qt::CaseInsensitive)) shown << i;
  }
  // The two notices exclude each other: this one is for a list without entries, the no-match line
  // for a list whose entries are all filtered out.
  PanelParts::showWhen(m_empty, list.isEmpty());
  m_noMatch->setText(QStringLiteral("No presets match \"") + m_filter + QLatin1Char('"'));
  PanelParts::showWhen(m_noMatch, !list.isEmpty() && shown.isEmpty());
  // Rows are kept and reused; the extra ones hide.
  while (m_rows.size() < shown.size()) {
    auto* row = new SurfacePanel(PanelParts::fieldFill(m_dark), 10, false, m_rowsLayout->parentWidget());
    auto* r = new QHBoxLayout(row);
    r->setContentsMargins(10, 6, 6, 6);
    r->setSpacing(10);
    auto* badge = new Pill(QString(), Tokens::light().brand, row);
    badge->setObjectName(QStringLiteral("repairConfigPosition"));
    badge->setMinimumWidth(36);
    r->addWidget(badge);
    auto* text = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark), row);
    text->setObjectName(QStringLiteral("repairConfigText"));
    r->addWidget(text, 1);
    QPushButton* remove =
        PanelParts::iconButton(LineIcon::trash, QStringLiteral("Remove"), TextColors::error(m_dark), 36, 18, row);
    remove->setObjectName(QStringLiteral("repairConfigRemove"));
    remove->setToolTip(QStringLiteral("Remove"));
    r->addWidget(remove);
    m_rowsLayout->addWidget(row);
    m_rows.append(row);
  }
  // Each needed row is filled anew, as it may last have shown another entry or tab.
  for (int i = 0; i < m_rows.size(); ++i) {
    QWidget* row = m_rows.at(i);
    if (i >= shown.size()) {
      row->hide();
      continue;
    }
    const int position = shown.at(i);
    const QString& entry = list.at(position);
    // The position in the full list, the first one of an entry that stands twice.
    const QString number = QStringLiteral("#") + QString::number(list.indexOf(entry) + 1);
    WidgetLookup::find<Pill>(row, QStringLiteral("repairConfigPosition"))->setText(number);
    row->findChild<QLabel*>(QStringLiteral("repairConfigText"))->setText(entry);
    row->setAccessibleName(number + QLatin1Char(' ') + entry);
    auto* remove = row->findChild<QPushButton*>(QStringLiteral("repairConfigRemove"));
    remove->setAccessibleName(QStringLiteral("Remove ") + entry);
    // Drops the click handler from the row's last use. Without this, a button used first for
    // position 0 and then for 2 would remove both entries on one click.
    remove->disconnect(this);
    // The position is fixed now while the tab is read at the click. They agree because a tab
    // switch or a list change runs this method again and reconnects the buttons.
    connect(remove, &QPushButton::clicked, this, [this, position] { removeItem(m_tab, position); });
    PanelParts::showWhen(remove, m_canEdit);
    row->show();
  }
}
