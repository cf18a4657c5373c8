/*
 * Lets the user switch the booking module on or off and tick the categories it offers. The edits
 * live in m_enabled and m_selected, and render copies them into the switch, the tiles and the save
 * button, so handlers change the fields and then call render. Loading and saving run as coroutines
 * in BookingSettingsScreenFlows, with m_busy set around them and m_loadFailed blocking a save when
 * no configuration could be read. The tiles are check boxes that paint themselves and compute
 * their own height.
 */
#include "features/bookings/presentation/screens/booking_settings_screen.h"

#include "features/bookings/presentation/providers/booking_provider.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kBookingSettingsMaxWidth = 800;

// A key that is not listed gets the calendar, so a new category in the catalogue still has an
// icon.
LineIcon bookingSettingsIcon(const QString& key) {
  if (key == QLatin1String("hotel_room")) return LineIcon::bed;
  if (key == QLatin1String("salon_booking")) return LineIcon::scissors;
  if (key == QLatin1String("rental_booking")) return LineIcon::car;
  if (key == QLatin1String("consultation")) return LineIcon::briefcase;
  return LineIcon::calendar;
}

// A painted icon in a soft tile of its colour.
class BookingSettingsIcon : public QWidget {
 public:
  // The fixed 40 pixel size goes with the painted icon: 10 pixels of margin, 20 of icon and 10 of
  // margin. Change them together.
  BookingSettingsIcon(LineIcon icon, QColor color, QWidget* parent) : QWidget(parent), m_icon(icon), m_color(color) {
    setFixedSize(40, 40);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Tokens::withAlpha(m_color, 0.12));
    p.drawRoundedRect(QRectF(rect()), 10, 10);
    LineIcons::paint(p, m_icon, QRectF(10, 10, 20, 20), m_color);
  }

 private:
  LineIcon m_icon;
  QColor m_color;
};

// One category as a tile with its checkbox at the right: the icon, the title in
// bold over the muted subtitle; the border, icon and title in the brand blue
// while ticked. The whole tile toggles it; assistive technology reads a
// checkbox named by the title.
class BookingCategoryTile : public QCheckBox {
 public:
  // The title becomes the check box's own text, which both paintEvent and the accessible name use;
  // the subtitle is kept apart because QCheckBox has room for one text only.
  BookingCategoryTile(const BookingCategoryInfo& info, bool isDark, QWidget* parent)
      : QCheckBox(QString::fromUtf8(info.title), parent),
        m_key(QString::fromLatin1(info.key)),
        m_subtitle(QString::fromUtf8(info.subtitle)),
        m_dark(isDark) {
    setObjectName(QStringLiteral("categoryTile"));
    setAccessibleName(text());
    setAccessibleDescription(m_subtitle);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Makes layouts ask heightForWidth, without which a subtitle wrapping to more lines on a
    // narrow page would be cut off.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }

  [[nodiscard]] const QString& key() const { return m_key; }
  [[nodiscard]] QSize sizeHint() const override { return {360, heightForWidth(360)}; }
  [[nodiscard]] QSize minimumSizeHint() const override { return {200, heightForWidth(200)}; }
  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  // Adds up margin, title, gap, wrapped subtitle and margin, with 76 as the least. With a title 22
  // high, a subtitle of 34 gives 16 + 22 + 4 + 34 + 16 = 92, while one of 17 gives 75 and so
  // becomes 76.
  [[nodiscard]] int heightForWidth(int width) const override {
    const QRect text = textRect(QRect(0, 0, width, 1000));
    return std::max(76, 16 + titleHeight() + 4 + subtitleHeight(text.width()) + 16);
  }

 protected:
  // A plain QCheckBox reacts only to clicks on its indicator and label; this accepts them anywhere
  // on the tile.
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

  // Draws the whole tile without calling the base class, so the style's own indicator and text do
  // not appear. The text area and heights come from the same helpers as heightForWidth, which
  // keeps the drawing within the height the layout gave.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ColorTokens& t = Tokens::of(m_dark);
    const QColor accent = t.brand;
    const bool on = isChecked();
    const QColor border = on ? accent : PanelParts::neutralBorder(m_dark);
    const double stroke = on ? 1.5 : 1.0;
    // A pen is centred on its path, so the frame moves in by half the stroke to keep the outer
    // half of the line inside the widget.
    QRectF frame = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    QPainterPath shape;
    shape.addRoundedRect(frame, 12, 12);
    p.fillPath(shape, on ? Tokens::withAlpha(accent, m_dark ? 0.12 : 0.05) : t.raisedSurface);
    // The hover tint lies over the ticked or plain fill, so both states remain visible under the
    // mouse.
    if (underMouse()) p.fillPath(shape, Tokens::withAlpha(accent, 0.04));
    // Keyboard focus takes precedence over the ticked state in both colour and width.
    p.setPen(QPen(hasFocus() ? accent : border, hasFocus() ? 2.0 : stroke));
    p.drawPath(shape);

    const QColor muted = PanelParts::mutedText(m_dark);
    const QColor mark = on ? accent : muted;
    LineIcons::paint(p, bookingSettingsIcon(m_key), QRectF(16, (height() - 24) / 2.0, 24, 24), mark);
    const QRect text = textRect(rect());
    const QFont titleFont = AppTextStyles::bodyLarge(m_dark).withWeight(700).font();
    p.setFont(titleFont);
    p.setPen(on ? accent : t.text);
    // Centres title and subtitle as one block. At a height of 92 with texts of 22 and 34, the
    // block is 60 high and starts at 16.
    const int top = (height() - titleHeight() - 4 - subtitleHeight(text.width())) / 2;
    // The title stays on one line and is shortened with dots, because titleHeight counts a single
    // line; only the subtitle may wrap.
    p.drawText(QRect(text.left(), top, text.width(), titleHeight()), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(titleFont).elidedText(this->text(), Qt::ElideRight, text.width()));
    p.setFont(subtitleFont());
    p.setPen(muted);
    p.drawText(QRect(text.left(), top + titleHeight() + 4, text.width(), subtitleHeight(text.width())),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_subtitle);

    // The checkbox at the right.
    const QRectF box(width() - 16 - 20, (height() - 20) / 2.0, 20, 20);
    if (on) {
      p.setPen(Qt::NoPen);
      p.setBrush(accent);
      p.drawRoundedRect(box, 5, 5);
      LineIcons::paint(p, LineIcon::check, box.adjusted(3, 3, -3, -3), ThemeColors::kOnAccent);
    } else {
      // The inset is half of the 1.5 pen, so the empty box has the same outer size as the filled
      // one.
      p.setPen(QPen(muted, 1.5));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);
    }
  }

  // The tint in paintEvent depends on underMouse(), so entering needs a repaint, as does leaving
  // below.
  void enterEvent(QEnterEvent* event) override {
    QCheckBox::enterEvent(event);
    update();
  }
  void leaveEvent(QEvent* event) override {
    QCheckBox::leaveEvent(event);
    update();
  }

 private:
  // Leaves 54 pixels at the left for margin, icon and gap, and 50 at the right for gap, box and
  // margin. A tile 360 wide thus has 256 for text. These numbers repeat the positions used in
  // paintEvent and must follow them.
  [[nodiscard]] static QRect textRect(const QRect& r) { return r.adjusted(16 + 24 + 14, 0, -(16 + 20 + 14), 0); }
  [[nodiscard]] int titleHeight() const {
    return QFontMetrics(AppTextStyles::bodyLarge(m_dark).withWeight(700).font()).height();
  }
  [[nodiscard]] QFont subtitleFont() const { return AppTextStyles::bodyMedium(m_dark, true).font(); }
  // Measures the subtitle wrapped at the given width. A tile narrower than its margins would give
  // a width of zero or less, so at least 1 is used.
  [[nodiscard]] int subtitleHeight(int width) const {
    return QFontMetrics(subtitleFont())
        .boundingRect(QRect(0, 0, std::max(1, width), 1000), Qt::TextWordWrap, m_subtitle)
        .height();
  }

  QString m_key;
  QString m_subtitle;
  bool m_dark;
};

}  // namespace

// The screen's awaited steps, as free coroutines over a guarded pointer.
struct BookingSettingsScreenFlows {
  // Waits for the fetch and then reads the outcome from the provider's state, not from a return
  // value. The container comes as a separate pointer, so it is not reached through a screen that
  // may have closed.
  static QCoro::Task<> load(QPointer<BookingSettingsScreen> screen, ProviderContainer* container) {
    co_await container->read(bookingProvider).fetchBookingConfig();
    if (!screen) co_return;
    const BookingState& state = container->read(bookingProvider).state();
    // Failure means that the state holds no configuration at all. The flag is set before
    // applyConfig and setBusy because both call render, which reads it.
    screen->m_loadFailed = !state.activeConfig.has_value();
    if (state.activeConfig) screen->applyConfig(*state.activeConfig);
    screen->setBusy(false);
    if (screen->m_loadFailed) {
      // Comes after setBusy(false): with the flag set and nothing busy, render leaves the visible
      // state alone, so the error is the last thing shown.
      screen->m_states->showError(state.errorMessage.value_or(QStringLiteral("Something went wrong")));
    }
  }

  // Takes the configuration by value, since the request goes on after saveSettings has returned.
  static QCoro::Task<> save(QPointer<BookingSettingsScreen> screen, ProviderContainer* container, AppRouter* router,
                            BookingConfigModel config) {
    try {
      co_await container->read(bookingProvider).updateBookingConfig(std::move(config));
      if (!screen) co_return;
      AppToast::showSuccess(QStringLiteral("Booking configurations saved successfully."));
      // Done before navigating, because the pop may destroy the screen and nothing below may touch
      // it afterwards.
      screen->setBusy(false);
      // A screen opened directly has no page to return to, so it goes to the settings instead.
      if (router->canPop()) {
        router->pop();
      } else {
        router->go(QStringLiteral("/settings"));
      }
    } catch (const std::exception& e) {
      if (!screen) co_return;
      AppToast::showError(QStringLiteral("Failed to save settings: ") + PagedDocumentList::failureText(e));
      // The screen stays open with the edits still in its fields, and the save button works again.
      screen->setBusy(false);
    }
  }
};

// Builds all widgets first and calls render and load at the end, because both reach into the
// switch, the tiles, the save button and m_states.
BookingSettingsScreen::BookingSettingsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("bookingSettingsScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Booking Configurations");
  bar.centerTitle = true;
  layout->addWidget(new CustomAppBar(container, bar, this));

  AsyncView::Options options;
  options.isDark = m_dark;
  options.loadingName = QStringLiteral("Loading booking configurations");
  options.errorHeading = QStringLiteral("Failed to load booking configurations");
  options.retryObjectName = QStringLiteral("settingsRetry");
  options.onRetry = [this] { load(); };
  m_states = new AsyncView(std::move(options), this);
  layout->addWidget(m_states, 1);

  // The body: the switch, the categories while it is on, the save button.
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 20, 0, 24);
  column->setSpacing(16);

  auto* activation = new Card(m_dark, QStringLiteral("activationCard"), body);
  auto* activationRow = new QHBoxLayout(activation);
  activationRow->setContentsMargins(16, 14, 16, 14);
  activationRow->setSpacing(14);
  activationRow->addWidget(new BookingSettingsIcon(LineIcon::calendar, Tokens::of(m_dark).brand, activation), 0,
                           Qt::AlignTop);
  auto* activationText = new QVBoxLayout;
  activationText->setSpacing(4);
  activationText->addWidget(PanelParts::label(QStringLiteral("Enable Booking Module"),
                                              AppTextStyles::bodyLarge(m_dark).withWeight(700), activation));
  activationText->addWidget(PanelParts::label(
      QStringLiteral("Toggle scheduling features, resource conflict checks, and industry-specific reservation booking "
                     "forms."),
      AppTextStyles::bodyMedium(m_dark, true), activation, Qt::AlignLeft, true));
  activationRow->addLayout(activationText, 1);
  m_switch = new AppSwitch(activation);
  m_switch->setAccessibleName(QStringLiteral("Enable Booking Module"));
  activationRow->addWidget(m_switch, 0, Qt::AlignVCenter);
  connect(m_switch, &QAbstractButton::toggled, this, [this](bool on) {
    // A value equal to the field needs no new render; only a real change by the user goes on.
    if (on == m_enabled) return;
    m_enabled = on;
    render();
  });
  column->addWidget(activation);

  m_industries = new QWidget(body);
  auto* industries = new QVBoxLayout(m_industries);
  industries->setContentsMargins(0, 8, 0, 0);
  industries->setSpacing(10);
  industries->addWidget(
      PanelParts::label(QStringLiteral("Supported Booking Industries"), AppTextStyles::h3(m_dark), m_industries));
  industries->addWidget(PanelParts::label(
      QStringLiteral("Select the industries/types of bookings you want active in your workspace. You can toggle forms "
                     "dynamically."),
      AppTextStyles::bodyMedium(m_dark, true), m_industries, Qt::AlignLeft, true));
  // One tile per catalogue entry, in catalogue order. The key is copied into the handler and kept
  // with the tile in m_tiles, which is how render and tile() match tiles to categories.
  for (const BookingCategoryInfo& info : bookings::categoryCatalogue()) {
    auto* tile = new BookingCategoryTile(info, m_dark, m_industries);
    const QString key = tile->key();
    connect(tile, &QAbstractButton::toggled, this, [this, key](bool on) { toggleCategory(key, on); });
    industries->addWidget(tile);
    m_tiles.append({key, tile});
  }
  column->addWidget(m_industries);

  AppButtonOptions save;
  save.label = QStringLiteral("Save Configurations");
  save.fullWidth = true;
  save.isDark = m_dark;
  save.onPressed = [this] { saveSettings(); };
  m_save = new AppButton(std::move(save), body);
  m_save->setObjectName(QStringLiteral("saveConfigurations"));
  column->addWidget(m_save);
  column->addStretch(1);

  ResponsiveContentOptions wrap;
  wrap.maxWidth = kBookingSettingsMaxWidth;
  auto* scroll = new QScrollArea(m_states);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The page's own background shows through, in either theme.
  scroll->viewport()->setAutoFillBackground(false);
  auto* wrapper = new ResponsiveContentWrapper(body, wrap);
  scroll->setWidget(wrapper);
  // setWidget fills the widget's background; the page's shows through instead.
  wrapper->setAutoFillBackground(false);
  m_states->setContentPage(scroll);
  // Brings the widgets in line with the fields' starting values before the read begins.
  render();
  load();
}

BookingSettingsScreen::~BookingSettingsScreen() = default;

// Returns null for a key that has no tile, so callers must check.
QAbstractButton* BookingSettingsScreen::tile(const QString& key) const {
  for (const auto& [k, t] : m_tiles) {
    if (k == key) return t;
  }
  return nullptr;
}

// Runs at the start and again from the error view's retry button. Being busy comes first, so a
// retry with nothing ticked replaces the old error with the loading ring.
void BookingSettingsScreen::load() {
  setBusy(true);
  // The configuration held so far shows at once; the one read now replaces it.
  const BookingState& state = m_container.read(bookingProvider).state();
  if (state.activeConfig) applyConfig(*state.activeConfig);
  runDetached(BookingSettingsScreenFlows::load(QPointer<BookingSettingsScreen>(this), &m_container),
              "BookingSettings.load");
}

// Replaces both fields rather than merging, so ticks made while a read was running give way to
// what it brings.
void BookingSettingsScreen::applyConfig(const BookingConfigModel& config) {
  m_enabled = config.enabled;
  m_selected = config.categories;
  render();
}

// Keeps each key at most once and adds new ones at the end: "hotel_room" held and "consultation"
// ticked gives the two in that order. Keys from the configuration that have no tile stay in the
// list and are saved back with the rest.
void BookingSettingsScreen::toggleCategory(const QString& key, bool ticked) {
  if (ticked && !m_selected.contains(key)) m_selected.append(key);
  if (!ticked) m_selected.removeAll(key);
  render();
}

void BookingSettingsScreen::setBusy(bool busy) {
  m_busy = busy;
  render();
}

void BookingSettingsScreen::saveSettings() {
  // One save at a time, and none after a failed read, since the fields would then hold starting
  // values instead of the stored configuration and would overwrite it.
  if (m_busy || m_loadFailed) return;
  BookingConfigModel config;
  config.enabled = m_enabled;
  // The categories are sent even with the module switched off, so the selection is there when it
  // is switched on again.
  config.categories = m_selected;
  setBusy(true);
  runDetached(BookingSettingsScreenFlows::save(QPointer<BookingSettingsScreen>(this), &m_container, &m_router, config),
              "BookingSettings.save");
}

// The one place where the fields reach the widgets; it can be called at any time after
// construction and as often as needed.
void BookingSettingsScreen::render() {
  {
    // Without the blocker setChecked would emit toggled and run the handler as if the user had
    // clicked. The braces end the block before the rest of the method.
    const QSignalBlocker quiet(m_switch);
    m_switch->setChecked(m_enabled);
  }
  for (const auto& [key, tile] : m_tiles) {
    // Here the handler would be toggleCategory, which changes m_selected and calls render again in
    // the middle of this loop.
    const QSignalBlocker quiet(tile);
    tile->setChecked(m_selected.contains(key));
    tile->update();
  }
  // Only hides the categories; m_selected keeps its ticks while the switch is off.
  m_industries->setVisible(m_enabled);
  m_save->setLoading(m_busy);
  m_save->setEnabled(!m_busy);
  // While busy with nothing ticked only the ring; a failed first read keeps its error.
  if (m_busy && m_selected.isEmpty()) {
    m_states->showLoading();
  } else if (!m_loadFailed || m_busy) {
    m_states->showContent();
  }
}
