/*
 * Lets the user switch SMS sending on or off, choose which repair stages send a message and edit
 * each stage's text. The members hold the last known settings, and render() derives all
 * visibility, enabling and switch positions from them, so each action changes members first and
 * then calls render(). Nothing can be saved until the initial load has succeeded. Requests run as
 * detached coroutines that hold the screen by a QPointer and the repository by a shared pointer,
 * and look at the QPointer after waiting, as the screen may be gone by then. The master switch
 * waits for the back end's answer, while an event switch moves at once and is put back on failure.
 */
#include "features/sms/presentation/screens/sms_settings_screen.h"

#include "features/sms/domain/sms_repository.h"
#include "features/sms/presentation/utils/sms_settings_rules.h"
#include "features/sms/presentation/widgets/sms_page_parts.h"
#include "features/sms/presentation/widgets/sms_template_editor.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/card.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <exception>

namespace {

// A strict limit on the window's width: 900 still stacks the two groups, 901 sets them side by
// side.
constexpr int kSmsSettingsWide = 900;
constexpr int kSmsEditorFoldMs = 250;

// A labelled switch row: the bold title over its muted line, the switch at the end.
QWidget* smsSwitchRow(const QString& title, const QString& line, AppSwitch* toggle, bool isDark, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(2);
  texts->addWidget(PanelParts::label(title, AppTextStyles::bodyMedium(isDark).withWeight(700), row));
  texts->addWidget(PanelParts::label(line, AppTextStyles::bodySmall(isDark, true), row, Qt::AlignLeft, true));
  layout->addLayout(texts, 1);
  // The caller creates the switch without a parent; from here on the row owns it.
  toggle->setParent(row);
  toggle->setAccessibleName(title);
  toggle->setAccessibleDescription(line);
  layout->addWidget(toggle, 0, Qt::AlignVCenter);
  return row;
}

}  // namespace

// One repair stage: its label, description and switch, and under them its
// template editor, unfolding over 250 ms while the switch is on (highlighted
// in the accent colour then). Turning the switch off folds the editor away and
// keeps its text.
class SmsEventRow : public QFrame {
 public:
  SmsEventRow(const SmsEvent& event, bool isDark, std::function<void(bool)> onToggle, std::function<void()> onSave,
              QWidget* parent)
      : QFrame(parent), m_dark(isDark) {
    setObjectName(QStringLiteral("smsEventRow"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(0);
    m_switch = new AppSwitch();
    // Uses clicked, which Qt emits for a user's click but not for setChecked(). With toggled,
    // every render() that moves a switch would send a request.
    connect(m_switch, &QAbstractButton::clicked, this, [onToggle](bool checked) { onToggle(checked); });
    column->addWidget(smsSwitchRow(event.label, event.description, m_switch, isDark, this));
    m_fold = new QWidget(this);
    auto* foldColumn = new QVBoxLayout(m_fold);
    foldColumn->setContentsMargins(0, 12, 0, 0);
    m_editor = new SmsTemplateEditor(event.key, isDark, std::move(onSave), m_fold);
    foldColumn->addWidget(m_editor);
    // Starts folded with no height, in step with m_open being false, so a first show() with on
    // false leaves the fold alone.
    m_fold->setMaximumHeight(0);
    m_fold->hide();
    column->addWidget(m_fold);
    m_grow = new QVariantAnimation(this);
    m_grow->setDuration(kSmsEditorFoldMs);
    m_grow->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_grow, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { m_fold->setMaximumHeight(v.toInt()); });
    connect(m_grow, &QVariantAnimation::finished, this, [this] {
      // Once open, the height limit is lifted so that the editor can grow with its text. Once
      // closed, the fold is hidden, which also keeps the Tab key from reaching an editor of no
      // height.
      if (m_open) {
        m_fold->setMaximumHeight(QWIDGETSIZE_MAX);
      } else {
        m_fold->hide();
      }
    });
  }

  [[nodiscard]] AppSwitch* toggle() const { return m_switch; }
  [[nodiscard]] SmsTemplateEditor* editor() const { return m_editor; }
  [[nodiscard]] bool isOpen() const { return m_open; }

  // Called for every row on each render(). The switch is updated every time, but the fold moves
  // only when on has changed. By C++ name lookup this hides QWidget::show(), so a plain
  // row->show() does not compile on this type.
  void show(bool on, bool switchEnabled) {
    m_switch->setChecked(on);
    m_switch->setEnabled(switchEnabled);
    // Without this test, any render() during the 250 ms would restart the animation from the point
    // it had reached.
    if (on == m_open) return;
    m_open = on;
    update();
    // Stopping midway does not emit finished(), so the handler of the interrupted direction does
    // not run.
    m_grow->stop();
    // A fold caught halfway turns round from where it is: at 80 of 160 it closes from 80. The
    // smaller of the two values is taken because the height limit may already be below the height
    // of the last layout, while on a fully open fold the limit is huge and the real height counts.
    const int from = m_fold->isVisible() ? std::min(m_fold->height(), m_fold->maximumHeight()) : 0;
    // When opening, the height limit is still 0 at this point, so showing the fold does not flash
    // the whole editor before the animation starts.
    m_fold->show();
    m_grow->setStartValue(from);
    m_grow->setEndValue(on ? m_fold->sizeHint().height() : 0);
    m_grow->start();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ColorTokens& tokens = Tokens::of(m_dark);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(tokens.raisedSurface);
    // Painted in two passes: an opaque surface first, then the highlight and border. The highlight
    // is mostly transparent and would otherwise let the page's background through.
    p.drawRoundedRect(box, 12, 12);
    p.setBrush(m_open ? Tokens::withAlpha(tokens.brand, m_dark ? 0.14 : 0.04) : Qt::transparent);
    p.setPen(QPen(m_open ? tokens.brand : tokens.border, m_open ? 1.5 : 1));
    p.drawRoundedRect(box, 12, 12);
  }

 private:
  bool m_dark;
  bool m_open = false;
  AppSwitch* m_switch = nullptr;
  QWidget* m_fold = nullptr;
  SmsTemplateEditor* m_editor = nullptr;
  QVariantAnimation* m_grow = nullptr;
};

// The widgets must exist before applyWidth() and render() use them. The first render() draws the
// defaults, and reload() then starts fetching the real settings.
SmsSettingsScreen::SmsSettingsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("smsSettingsScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  // Every known stage gets an entry, off until the load says otherwise. toggleEvent() turns away
  // keys that are not in this map.
  for (const SmsEvent& e : SmsSettingsRules::events()) m_events.insert(e.key, false);
  build();
  applyWidth();
  render();
  reload();
}

SmsSettingsScreen::~SmsSettingsScreen() = default;

// Creates every widget once, including those that start hidden: the error card, the operator's
// notice and the events spinner. From then on render() shows, hides and fills them, so a new part
// that depends on the settings needs a line there too.
void SmsSettingsScreen::build() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("SMS Settings");
  layout->addWidget(new CustomAppBar(m_container, bar, this));

  // Built without a parent and handed to the scroll page at the end of this method.
  auto* content = new QWidget();
  auto* page = new QVBoxLayout(content);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(20);
  auto* top = new QHBoxLayout();
  top->setSpacing(12);
  top->addWidget(SmsPageParts::heading(QStringLiteral("Customize Notifications"),
                                       QStringLiteral("Edit automatic SMS alerts sent to client mobile numbers."),
                                       m_dark, content),
                 1);
  m_loading = new ProgressRing(QStringLiteral("Loading SMS settings"), 22, Tokens::light().brand, content);
  top->addWidget(m_loading, 0, Qt::AlignVCenter);
  page->addLayout(top);

  // A failed load: what went wrong and "Retry"; the page below stays inert.
  Card* failed = SmsPageParts::card(m_dark, QStringLiteral("smsLoadError"), content);
  m_loadError = failed;
  auto* failedRow = new QHBoxLayout(failed);
  failedRow->setContentsMargins(18, 14, 14, 14);
  failedRow->setSpacing(12);
  failedRow->addWidget(new IconView(LineIcon::warning, Tokens::light().danger, 22, failed), 0, Qt::AlignTop);
  // Left empty here, since render() composes the text from a fixed sentence and the cause of the
  // failure.
  m_loadErrorLabel = PanelParts::label(
      QString(), AppTextStyles::bodyMedium(m_dark).withColor(TextColors::error(m_dark)), failed, Qt::AlignLeft, true);
  m_loadErrorLabel->setObjectName(QStringLiteral("smsLoadErrorText"));
  failedRow->addWidget(m_loadErrorLabel, 1);
  AppButtonOptions retry;
  retry.label = QStringLiteral("Retry");
  retry.height = 40;
  retry.variant = AppButtonVariant::outline;
  retry.isDark = m_dark;
  retry.onPressed = [this] { reload(); };
  m_retry = new AppButton(std::move(retry), failed);
  m_retry->setObjectName(QStringLiteral("smsLoadRetry"));
  failedRow->addWidget(m_retry, 0, Qt::AlignVCenter);
  failed->hide();
  page->addWidget(failed);

  m_columns = new QBoxLayout(QBoxLayout::TopToBottom);
  m_columns->setSpacing(20);
  page->addLayout(m_columns);

  // The first group: the master switch or the operator's notice, then the stages.
  auto* controls = new QWidget(content);
  auto* controlsColumn = new QVBoxLayout(controls);
  controlsColumn->setContentsMargins(0, 0, 0, 0);
  controlsColumn->setSpacing(14);
  Card* master = SmsPageParts::card(m_dark, QStringLiteral("smsMasterCard"), controls);
  m_masterCard = master;
  auto* masterColumn = new QVBoxLayout(master);
  masterColumn->setContentsMargins(18, 16, 18, 16);
  m_master = new AppSwitch();
  m_master->setObjectName(QStringLiteral("smsMasterSwitch"));
  // Qt has already flipped the switch when clicked arrives, so it is set back to the known value
  // and the wanted one is passed on. With sending off, a click brings checked as true, the switch
  // returns to off, and it moves to on when sendMaster() has succeeded and render() runs.
  connect(m_master, &QAbstractButton::clicked, this, [this](bool checked) {
    m_master->setChecked(m_smsEnabled);  // it moves once the back end agrees
    toggleSms(checked);
  });
  m_masterRow = smsSwitchRow(QStringLiteral("Enable Automated SMS Sending"),
                             QStringLiteral("Turn automatic dispatch on repair creation and completion events on/off."),
                             m_master, m_dark, master);
  masterColumn->addWidget(m_masterRow);
  // The operator has sending off: no switch, a red notice.
  Card::Look redLook;
  redLook.radius = 16;
  redLook.border = Tokens::withAlpha(Tokens::light().danger, 0.5);
  redLook.objectName = QStringLiteral("smsOperatorNotice");
  auto* notice = new Card(m_dark, redLook, controls);
  m_operatorNotice = notice;
  auto* noticeRow = new QHBoxLayout(notice);
  noticeRow->setContentsMargins(18, 16, 18, 16);
  noticeRow->setSpacing(12);
  noticeRow->addWidget(
      new IconBadge(LineIcon::warning, Tokens::light().danger,
                    Tokens::withAlpha(Tokens::light().danger, m_dark ? 0.22 : 0.12), 36, 18, true, notice),
      0, Qt::AlignTop);
  noticeRow->addWidget(
      PanelParts::label(QStringLiteral("SMS feature is disabled by platform administrators. Please contact admin."),
                        AppTextStyles::bodyMedium(m_dark).withColor(TextColors::error(m_dark)), notice, Qt::AlignLeft,
                        true),
      1);
  notice->hide();
  controlsColumn->addWidget(master);
  controlsColumn->addWidget(notice);

  auto* eventsHead = new QHBoxLayout();
  eventsHead->setSpacing(10);
  eventsHead->addWidget(
      SmsPageParts::heading(QStringLiteral("Event Controls"),
                            QStringLiteral("Choose which repair stages trigger an SMS to your client."), m_dark,
                            controls),
      1);
  m_eventsSpinner = new ProgressRing(QStringLiteral("Saving event preference"), 18, Tokens::light().brand, controls);
  m_eventsSpinner->hide();
  eventsHead->addWidget(m_eventsSpinner, 0, Qt::AlignVCenter);
  controlsColumn->addLayout(eventsHead);
  m_eventsGroup = new QWidget(controls);
  m_eventsGroup->setObjectName(QStringLiteral("smsEventsGroup"));
  auto* rows = new QVBoxLayout(m_eventsGroup);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(10);
  for (const SmsEvent& e : SmsSettingsRules::events()) {
    // A copy for the two lambdas to capture, since the loop's reference is gone by the time they
    // run.
    const QString key = e.key;
    auto* row = new SmsEventRow(
        e, m_dark, [this, key](bool checked) { toggleEvent(key, checked); }, [this, key] { saveTemplate(key); },
        m_eventsGroup);
    // This map is how the rest of the class finds a stage's switch and editor: render(), the load
    // and the three lookup methods all go through it.
    m_rows.insert(key, row);
    rows->addWidget(row);
  }
  // The widget takes ownership of the effect, and render() fetches it back through
  // graphicsEffect(). It changes the look alone; whether the switches react is set row by row.
  auto* dim = new QGraphicsOpacityEffect(m_eventsGroup);
  dim->setOpacity(1.0);
  m_eventsGroup->setGraphicsEffect(dim);
  controlsColumn->addWidget(m_eventsGroup);
  controlsColumn->addStretch(1);
  m_columns->addWidget(controls);

  // The sender group.
  auto* senderGroup = new QWidget(content);
  auto* senderColumn = new QVBoxLayout(senderGroup);
  senderColumn->setContentsMargins(0, 0, 0, 0);
  senderColumn->setSpacing(14);
  senderColumn->addWidget(SmsPageParts::heading(
      QStringLiteral("Approved Sender ID Mask"),
      QStringLiteral("Your active Sender ID mask configured by platform administrators."), m_dark, senderGroup));
  Card* sender = SmsPageParts::card(m_dark, QStringLiteral("smsSenderCard"), senderGroup);
  auto* senderRows = new QVBoxLayout(sender);
  senderRows->setContentsMargins(18, 16, 18, 16);
  senderRows->setSpacing(12);
  auto* maskRow = new QHBoxLayout();
  maskRow->setSpacing(12);
  maskRow->addWidget(
      PanelParts::label(QStringLiteral("Current Active Mask:"), AppTextStyles::bodyMedium(m_dark, true), sender));
  m_sender = new QLabel(sender);
  m_sender->setObjectName(QStringLiteral("smsSenderId"));
  AppTextStyles::bodyMedium(m_dark).withWeight(700).applyTo(m_sender);
  // Taken after applyTo() so that the size and bold weight carry over and just the font families
  // are replaced. In the other order the style could overwrite the monospaced families.
  QFont monoFont = m_sender->font();
  monoFont.setFamilies(AppFonts::monospaceFamilies());
  m_sender->setFont(monoFont);
  m_sender->setContentsMargins(10, 5, 10, 5);
  m_sender->setFrameShape(QFrame::StyledPanel);
  m_sender->setAutoFillBackground(true);
  QPalette box = m_sender->palette();
  box.setColor(QPalette::Window, ThemeColors::quietFill(m_dark));
  m_sender->setPalette(box);
  maskRow->addWidget(m_sender);
  maskRow->addStretch(1);
  senderRows->addLayout(maskRow);
  m_senderStatusRow = new QWidget(sender);
  auto* statusRow = new QHBoxLayout(m_senderStatusRow);
  statusRow->setContentsMargins(0, 0, 0, 0);
  statusRow->setSpacing(12);
  statusRow->addWidget(
      PanelParts::label(QStringLiteral("Mask Status:"), AppTextStyles::bodyMedium(m_dark, true), m_senderStatusRow));
  m_senderStatus = new QLabel(m_senderStatusRow);
  m_senderStatus->setObjectName(QStringLiteral("smsSenderStatus"));
  statusRow->addWidget(m_senderStatus);
  statusRow->addStretch(1);
  senderRows->addWidget(m_senderStatusRow);
  senderColumn->addWidget(sender);
  senderColumn->addStretch(1);
  m_columns->addWidget(senderGroup);

  layout->addWidget(SmsPageParts::scrollPage(content, this), 1);
}

// An unknown key gives null, because value() on a map of pointers returns a null pointer for a
// missing key; the two lookups below rely on the same.
AppSwitch* SmsSettingsScreen::eventSwitch(const QString& eventKey) const {
  SmsEventRow* row = m_rows.value(eventKey);
  return row ? row->toggle() : nullptr;
}

SmsTemplateEditor* SmsSettingsScreen::editor(const QString& eventKey) const {
  SmsEventRow* row = m_rows.value(eventKey);
  return row ? row->editor() : nullptr;
}

bool SmsSettingsScreen::editorOpen(const QString& eventKey) const {
  SmsEventRow* row = m_rows.value(eventKey);
  return row && row->isOpen();
}

bool SmsSettingsScreen::eventsDimmed() const {
  // Reads the opacity that render() has set, so the answer is what is on screen and not a separate
  // flag.
  const auto* dim = qobject_cast<QGraphicsOpacityEffect*>(m_eventsGroup->graphicsEffect());
  return dim && dim->opacity() < 1.0;
}

QString SmsSettingsScreen::loadState() const {
  switch (m_load) {
    case Load::loading:
      return QStringLiteral("loading");
    case Load::failed:
      return QStringLiteral("failed");
    case Load::loaded:
      break;
  }
  return QStringLiteral("loaded");
}

void SmsSettingsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyWidth();
}

void SmsSettingsScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The screen may be built before it stands in its final window, so the breakpoint is checked
  // again when it shows.
  applyWidth();
}

void SmsSettingsScreen::applyWidth() {
  const bool wide = ResponsiveUtils::windowSize(this).width() > kSmsSettingsWide;
  // Leaves the layout alone during a drag unless the breakpoint is crossed.
  if (wide == m_wide && m_columns->direction() == (wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom)) return;
  m_wide = wide;
  m_columns->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  // Side by side the two groups get equal shares, by index: the controls are item 0 and the sender
  // group item 1, in the order build() added them.
  m_columns->setStretch(0, wide ? 1 : 0);
  m_columns->setStretch(1, wide ? 1 : 0);
}

// Brings every widget in line with the members and changes none of them, so it can be called at
// any time after build() and as often as needed. Code that changes a member has to call it for the
// change to be seen.
void SmsSettingsScreen::render() {
  const bool loaded = m_load == Load::loaded;
  // Both the operator and the business must have sending on. If either is off, the stages are
  // dimmed to 0.45 and their switches disabled.
  const bool sending = m_adminSmsEnabled && m_smsEnabled;
  PanelParts::showWhen(m_loading, m_load == Load::loading);
  PanelParts::showWhen(m_loadError, m_load == Load::failed);
  m_loadErrorLabel->setText(QStringLiteral("Failed to load SMS configurations.") +
                            (m_loadErrorText.isEmpty() ? QString() : QStringLiteral("\n") + m_loadErrorText));
  PanelParts::showWhen(m_masterCard, m_adminSmsEnabled);
  PanelParts::showWhen(m_operatorNotice, !m_adminSmsEnabled);
  // This does not emit clicked, so drawing the state cannot start a save.
  m_master->setChecked(m_smsEnabled);
  m_master->setEnabled(loaded && !m_masterSaving);
  PanelParts::showWhen(m_eventsSpinner, m_eventsSaving);
  if (auto* dim = qobject_cast<QGraphicsOpacityEffect*>(m_eventsGroup->graphicsEffect())) {
    dim->setOpacity(sending ? 1.0 : 0.45);
  }
  for (auto it = m_rows.begin(); it != m_rows.end(); ++it) {
    (*it)->show(m_events.value(it.key()), loaded && sending && !m_eventsSaving);
    SmsTemplateEditor* editor = (*it)->editor();
    const bool saving = m_templatesSaving.contains(it.key());
    editor->setSaving(saving);
    editor->setSaveEnabled(loaded && !saving);
  }
  m_sender->setText(m_senderId.isEmpty() ? QStringLiteral("None") : m_senderId);
  // The status row disappears when there is no status, while an empty sender ID still shows its
  // row with "None".
  PanelParts::showWhen(m_senderStatusRow, !m_senderIdStatus.isEmpty());
  m_senderStatus->setText(m_senderIdStatus.toUpper());
  const QColor statusTone = StatusLooks::colorOfText<SenderIdStatus>(m_senderIdStatus);
  AppTextStyles::bodyMedium(m_dark)
      .withWeight(700)
      .withColor(TextColors::onSurface(statusTone, m_dark))
      .applyTo(m_senderStatus);
}

void SmsSettingsScreen::reload() {
  // Leaving the loaded state disables the switches and save buttons until the answer arrives. It
  // also hides the error card and its Retry button, so a second load cannot be started from there
  // while one runs.
  m_load = Load::loading;
  m_loadErrorText.clear();
  render();
  runDetached(loadTemplatesAndConfig(this, m_container.readShared(smsRepositoryProvider)), "SmsSettingsScreen.load");
}

// The parameters are taken by value because a coroutine keeps its own copies of them across each
// wait. The repository therefore stays alive until the calls end, and self turns null if the
// screen is destroyed in the meantime.
QCoro::Task<> SmsSettingsScreen::loadTemplatesAndConfig(QPointer<SmsSettingsScreen> self,
                                                        std::shared_ptr<SmsRepository> sms) {
  try {
    QCoro::Task<QMap<QString, QString>> templatesCall = sms->getAllTemplates();
    const QMap<QString, QString> templates = co_await std::move(templatesCall);
    // The quota is requested after the templates have arrived, and nothing is written to the
    // screen until both are there. A failure of either therefore leaves the earlier values
    // untouched and ends in the failed state.
    QCoro::Task<SmsQuotaModel> quotaCall = sms->getQuota();
    const SmsQuotaModel quota = co_await std::move(quotaCall);
    if (!self) co_return;
    for (auto it = self->m_rows.begin(); it != self->m_rows.end(); ++it) {
      // A stage missing from the reply keeps the text its editor has, and a template for a stage
      // without a row is ignored.
      if (templates.contains(it.key())) (*it)->editor()->setLoadedText(templates.value(it.key()));
    }
    self->m_senderId = quota.senderId;
    self->m_senderIdStatus = quota.senderIdStatus;
    self->m_smsEnabled = quota.smsEnabled;
    self->m_adminSmsEnabled = quota.adminSmsEnabled;
    // Built from the known stages and not copied from the quota, so the map keeps exactly one
    // entry per row. A stage absent from the preferences counts as off.
    QMap<QString, bool> events;
    for (const SmsEvent& e : SmsSettingsRules::events()) events.insert(e.key, quota.smsEventPreferences.value(e.key));
    self->m_events = events;
    self->m_load = Load::loaded;
    self->render();
  } catch (const std::exception& e) {
    // Leaves before the toast as well, so a user who has gone elsewhere is not told about a screen
    // that is no longer open.
    if (!self) co_return;
    self->m_load = Load::failed;
    self->m_loadErrorText = ErrorText::userMessage(e);
    self->render();
    AppToast::showError(QStringLiteral("Failed to load SMS configurations."));
  }
}

void SmsSettingsScreen::toggleSms(bool value) {
  // These early returns need no render(), as the click handler has already put the switch back.
  if (m_load != Load::loaded || m_masterSaving) return;
  // Blocks switching on alone; a request to switch off still goes through when the operator has
  // disabled sending.
  if (!m_adminSmsEnabled && value) {
    AppToast::showError(
        QStringLiteral("SMS feature has been disabled by platform administrators. Please contact support."));
    return;
  }
  // Set before render(), which disables the switch for as long as the request runs.
  m_masterSaving = true;
  render();
  runDetached(sendMaster(this, m_container.readShared(smsRepositoryProvider), value), "SmsSettingsScreen.toggleSms");
}

QCoro::Task<> SmsSettingsScreen::sendMaster(QPointer<SmsSettingsScreen> self, std::shared_ptr<SmsRepository> sms,
                                            bool value) {
  try {
    QCoro::Task<> call = sms->toggleSmsFeature(value);
    co_await std::move(call);
    if (!self) co_return;
    // The first point at which the new value is stored, so the failure path below has nothing to
    // undo: it releases the switch and the old position stands.
    self->m_smsEnabled = value;
    self->m_masterSaving = false;
    self->render();
    AppToast::showSuccess(value ? QStringLiteral("SMS alerts enabled!") : QStringLiteral("SMS alerts disabled!"));
  } catch (const std::exception& e) {
    if (!self) co_return;
    self->m_masterSaving = false;
    self->render();
    AppToast::showError(QStringLiteral("Failed to update SMS preference: ") + ErrorText::of(e));
  }
}

// Qt has already flipped the clicked switch, so the refusals below call render() to move it back
// to the stored value. An accepted change is stored before it is sent, so the editor folds or
// unfolds without waiting for the answer.
void SmsSettingsScreen::toggleEvent(const QString& eventKey, bool value) {
  if (!m_events.contains(eventKey)) return;
  if (m_load != Load::loaded || m_eventsSaving) {
    render();
    return;
  }
  if (!m_adminSmsEnabled) {
    render();
    AppToast::showError(
        QStringLiteral("SMS feature has been disabled by platform administrators. Please contact support."));
    return;
  }
  if (!m_smsEnabled) {
    render();
    AppToast::showError(QStringLiteral("Enable the master SMS switch first before configuring individual events."));
    return;
  }
  QMap<QString, bool> events = m_events;
  events.insert(eventKey, value);
  m_events = events;
  // Keeps a second change from starting until this one is settled. The undo in sendEvent() depends
  // on that.
  m_eventsSaving = true;
  render();
  runDetached(sendEvent(this, m_container.readShared(smsRepositoryProvider), eventKey, value),
              "SmsSettingsScreen.toggleEvent");
}

QCoro::Task<> SmsSettingsScreen::sendEvent(QPointer<SmsSettingsScreen> self, std::shared_ptr<SmsRepository> sms,
                                           QString key, bool value) {
  // Just the changed stage is sent, not the whole map.
  QList<QPair<QString, bool>> change{{key, value}};
  try {
    QCoro::Task<> call = sms->updateEventPreferences(std::move(change));
    co_await std::move(call);
    if (!self) co_return;
    self->m_eventsSaving = false;
    self->render();
  } catch (const std::exception& e) {
    if (!self) co_return;
    QMap<QString, bool> events = self->m_events;
    // The value before the click was the opposite one, and no other change could come in between
    // because m_eventsSaving blocks it. If switching a stage off fails, value is false, so true is
    // stored again and its editor unfolds. The other stages are left as they are.
    events.insert(key, !value);
    self->m_events = events;
    self->m_eventsSaving = false;
    self->render();
    AppToast::showError(QStringLiteral("Failed to update event preference: ") + ErrorText::of(e));
  }
}

// Reads the text from the editor at the moment of saving and sends it trimmed, without altering
// the editor itself. A text of only spaces or line breaks counts as empty and is refused; a key
// without an editor ends in the same message.
void SmsSettingsScreen::saveTemplate(const QString& eventKey) {
  SmsTemplateEditor* editor = this->editor(eventKey);
  if (m_load != Load::loaded || m_templatesSaving.contains(eventKey)) return;
  const QString body = editor ? editor->text().trimmed() : QString();
  if (body.isEmpty()) {
    AppToast::showError(QStringLiteral("Template body cannot be empty."));
    return;
  }
  // A set of keys and not a single flag, so several stages can be saved at the same time while
  // each one refuses a second save of its own.
  m_templatesSaving.insert(eventKey);
  render();
  runDetached(sendTemplate(this, m_container.readShared(smsRepositoryProvider), eventKey, body),
              "SmsSettingsScreen.saveTemplate");
}

QCoro::Task<> SmsSettingsScreen::sendTemplate(QPointer<SmsSettingsScreen> self, std::shared_ptr<SmsRepository> sms,
                                              QString key, QString body) {
  try {
    QCoro::Task<SmsTemplateModel> call = sms->updateTemplate(key, body);
    // The returned template is dropped, so the editor keeps what the user typed, including
    // anything added while the request ran.
    co_await std::move(call);
    if (!self) co_return;
    self->m_templatesSaving.remove(key);
    self->render();
    AppToast::showSuccess(QStringLiteral("Template saved successfully!"));
  } catch (const std::exception& e) {
    if (!self) co_return;
    // Removed on failure too, and before render(), which reads the set; otherwise the editor would
    // keep showing that it is saving and its save button would stay disabled. The text remains for
    // another try.
    self->m_templatesSaving.remove(key);
    self->render();
    AppToast::showError(QStringLiteral("Failed to save template: ") + ErrorText::of(e));
  }
}
