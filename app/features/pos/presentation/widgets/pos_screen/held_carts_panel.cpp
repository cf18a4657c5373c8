/*
 * Draws the button that counts held carts and the sheet that lists them, and runs the steps that
 * bring one back. Button and sheet each listen to the held-carts provider and redraw from its
 * state, so neither keeps a copy of the records. A click on a row's "Resume" first dismisses the
 * sheet, then starts pos_held::resume as a detached task on the page beneath. That task may ask
 * through ReplaceQuestion, holds the current cart if told to, and only then resumes the chosen
 * one. The text helpers read loosely formed JSON records and leave out what does not read.
 */
#include "features/pos/presentation/widgets/pos_screen/held_carts_panel.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/providers/held_carts_provider.h"
#include "features/pos/presentation/providers/pos_focus_controller.h"
#include "features/pos/presentation/widgets/pos_screen/pos_screen_parts.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace pos_held {

namespace {

// The time of holding on the Sri Lanka clock: the record keeps the device's own
// wall-clock time, without a zone.
QDateTime heldAt(const QJsonObject& record) {
  const QString text = record.value(QStringLiteral("heldAt")).toString();
  // The form with milliseconds is tried first and the plain ISO form second. A text that neither
  // reads gives an invalid QDateTime, which shortTime and fullTime turn into an empty string.
  QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!at.isValid()) at = QDateTime::fromString(text, Qt::ISODate);
  return at.isValid() ? TimeSyncService::sriLankaOfInstant(at) : QDateTime();
}

// The question's content: Return and Escape both answer "Cancel".
class ReplaceQuestion final : public SurfacePanel {
 public:
  // Both buttons and the Enter key end in OverlayHost::pop with a ResumeChoice, which is the value
  // askReplace is waiting for.
  ReplaceQuestion(bool isDark, int lines) : SurfacePanel(PanelParts::surface(isDark), 16, false) {
    setObjectName(QStringLiteral("resumeQuestion"));
    setMaximumWidth(440);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 16);
    column->setSpacing(14);
    column->addWidget(PanelParts::label(QStringLiteral("Resume held order?"), AppTextStyles::h3(isDark), this));
    QLabel* text =
        PanelParts::label(replaceQuestion(lines), AppTextStyles::bodyMedium(isDark), this, Qt::AlignLeft, true);
    text->setObjectName(QStringLiteral("resumeQuestionText"));
    column->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // The brand blue reads too faintly on the dark surface: a lighter shade there.
    const QColor accent = isDark ? Tokens::light().brand.lighter(170) : Tokens::light().brand;
    m_hold = PanelParts::outlinedButton(QStringLiteral("Hold current & resume"), accent, accent, this);
    m_hold->setObjectName(QStringLiteral("holdAndResume"));
    // Keeps QPushButton's own Enter handling from clicking this button, so the key is left to
    // keyPressEvent below, which answers "Cancel".
    m_hold->setAutoDefault(false);
    m_cancel = PanelParts::filledButton(QStringLiteral("Cancel"), Tokens::light().brand, this);
    m_cancel->setObjectName(QStringLiteral("resumeCancel"));
    m_cancel->setDefault(true);
    buttons->addWidget(m_hold);
    buttons->addWidget(m_cancel);
    column->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, ResumeChoice::cancel); });
    connect(m_hold, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, ResumeChoice::holdAndResume); });
    // Focus given to the panel as a whole lands on "Cancel", the answer that changes nothing.
    setFocusProxy(m_cancel);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Enter answers the default, whichever button holds the focus.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      // Escape is not handled here: it goes on to the base class with the other keys.
      OverlayHost::pop(this, ResumeChoice::cancel);
      return;
    }
    SurfacePanel::keyPressEvent(event);
  }
  bool event(QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride) {
      auto* key = static_cast<QKeyEvent*>(event);
      // Accepting the override makes Qt deliver Enter as an ordinary key press. Without it a
      // shortcut bound to Enter elsewhere in the window could take the key before keyPressEvent
      // sees it.
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) event->accept();
    }
    return SurfacePanel::event(event);
  }

 private:
  QPushButton* m_cancel = nullptr;
  QPushButton* m_hold = nullptr;
};

}  // namespace

QString title(const QJsonObject& record, const QString& fallback) {
  // A missing label, or one that is not a string, also reads as empty and so gives the fallback.
  const QString label = record.value(QStringLiteral("label")).toString();
  return label.isEmpty() ? fallback : label;
}

QString shortTime(const QJsonObject& record) {
  const QDateTime at = heldAt(record);
  return at.isValid() ? AppDateUtils::formatWith(at, QStringLiteral("h:mm a")) : QString();
}

QString fullTime(const QJsonObject& record) {
  const QDateTime at = heldAt(record);
  return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) : QString();
}

std::optional<int> lineCount(const QJsonObject& record) {
  // The lines are stored as JSON text inside the JSON record, so they need a parse of their own.
  // An empty array counts as 0, while missing, broken or non-array text gives no count at all.
  const QJsonDocument lines =
      QJsonDocument::fromJson(record.value(QStringLiteral("cartItemsJson")).toString().toUtf8());
  if (!lines.isArray()) return std::nullopt;
  return static_cast<int>(lines.array().size());
}

QString subtitle(const QJsonObject& record, const QString& currency) {
  // The amount is the one part that is not left out: a subtotal that is missing or not a number is
  // formatted as 0.
  QStringList parts{CurrencyUtils::format(record.value(QStringLiteral("subtotal")).toDouble(), currency)};
  const QString time = shortTime(record);
  if (!time.isEmpty()) parts << time;
  // Both "no count" and a count of 0 drop this part. One line gives "1 item", three give "3
  // items".
  if (const std::optional<int> lines = lineCount(record); lines && *lines > 0)
    parts << QString::number(*lines) + (*lines == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
  return parts.join(QStringLiteral(" • "));
}

QString replaceQuestion(int lines) {
  return QStringLiteral("The current cart has ") + QString::number(lines) +
         (lines == 1 ? QStringLiteral(" item") : QStringLiteral(" items")) + QStringLiteral(". Resuming replaces it.");
}

QCoro::Task<ResumeChoice> askReplace(QWidget* context, int lines) {
  OverlayOptions options;
  options.title = QStringLiteral("Resume held order?");
  auto* question = new ReplaceQuestion(PanelParts::isDark(context), lines);
  QCoro::Task<std::optional<ResumeChoice>> open = OverlayHost::showDialog<ResumeChoice>(context, question, options);
  const std::optional<ResumeChoice> choice = co_await std::move(open);
  // A dialog that closes without a value counts as "Cancel", so the current cart is replaced only
  // on an explicit answer.
  co_return choice.value_or(ResumeChoice::cancel);
}

// The container is held as a bare pointer across several awaits, so it must outlive the task. The
// context is a QPointer because its widget may be destroyed meanwhile. False covers both a refusal
// and an error.
QCoro::Task<bool> resume(QPointer<QWidget> context, ProviderContainer* container, QString holdId) {
  // An empty cart has nothing to lose, so the question and the hold are skipped and the resume
  // runs at once.
  const int lines = static_cast<int>(container->read(cartNotifierProvider).state().items.size());
  try {
    if (lines > 0) {
      // Without a page to ask on there can be no answer, and the cart is left as it is.
      if (!context) co_return false;
      QCoro::Task<ResumeChoice> ask = askReplace(context, lines);
      if (co_await std::move(ask) != ResumeChoice::holdAndResume) co_return false;
      QCoro::Task<QString> hold = container->read(cartNotifierProvider).holdCart();
      // The hold must finish before resumeCart runs, because the resume replaces the cart. If the
      // hold throws, control goes to the catch below and the resume is not reached.
      co_await std::move(hold);
    }
    QCoro::Task<> back = container->read(cartNotifierProvider).resumeCart(std::move(holdId));
    co_await std::move(back);
  } catch (...) {
    // A failed hold or resume ends here as a toast and false, so the caller needs no handler for
    // these errors.
    AppToast::showError(ErrorText::withoutTypePrefixes(ErrorText::of(std::current_exception())));
    co_return false;
  }
  co_return true;
}

}  // namespace pos_held

HeldOrdersButton::HeldOrdersButton(ProviderContainer& container, const QString& tooltip, const QColor& color,
                                   QWidget* parent)
    : QPushButton(parent), m_container(container) {
  setObjectName(QStringLiteral("heldOrdersButton"));
  setIcon(LineIcons::icon(LineIcon::pause, color, 20));
  setToolTip(tooltip);
  setAccessibleName(tooltip);
  // The button takes no focus, so a click on it leaves the keyboard focus where it was.
  setFocusPolicy(Qt::NoFocus);
  setFixedSize(34, 30);
  setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
  m_badge = new QLabel(this);
  m_badge->setObjectName(QStringLiteral("heldBadge"));
  m_badge->setAlignment(Qt::AlignCenter);
  // Clicks on the badge fall through to the button below it, so the whole surface opens the sheet.
  m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px;"
                                        " font-size: 10px; font-weight: 700; }")
                             .arg(ThemeColors::Palette::kOrange500.name(), Tokens::css(ThemeColors::kOnAccent)));
  // The badge ends flush with the button's right edge: 18 + 16 = 34, the fixed width. Its side of
  // 16 is twice the 8px corner radius, which makes it a circle.
  m_badge->setGeometry(18, 0, 16, 16);
  connect(this, &QPushButton::clicked, this, [this] {
    m_container.read(posFocusControllerProvider).closeAllOverlays();
    runDetached(HeldCartsPanel::show(this, m_container), "pos.held.open");
  });
  m_heldSub = m_container.listen(heldCartsProvider, [this] { refresh(); });
  // The first count is set by hand, so the badge is right before any change is reported.
  refresh();
}

void HeldOrdersButton::refresh() {
  const qsizetype count = m_container.read(heldCartsProvider).state().size();
  // The badge has room for little text: 99 shows as "99", 100 as "99+". The accessible description
  // below keeps the exact number.
  m_badge->setText(count > 99 ? QStringLiteral("99+") : QString::number(count));
  m_badge->setVisible(count > 0);
  setAccessibleDescription(count > 0 ? QString::number(count) + QStringLiteral(" held") : QString());
}

// isHidden() reports only whether the badge itself was hidden. isVisible() would also be false
// while the button or its window is not shown, and the count would seem missing.
QString HeldOrdersButton::badgeText() const { return m_badge->isHidden() ? QString() : m_badge->text(); }

// The theme is read from resumeContext, the page that asked for the sheet, and kept in m_dark, so
// later rebuilds use the shade the sheet was opened with.
HeldCartsPanel::HeldCartsPanel(ProviderContainer& container, QWidget* resumeContext, QWidget* parent)
    : SurfacePanel(PanelParts::surface(PanelParts::isDark(resumeContext)), 16, true, parent),
      m_container(container),
      m_resumeContext(resumeContext),
      m_dark(PanelParts::isDark(resumeContext)) {
  setObjectName(QStringLiteral("heldCartsPanel"));
  const bool dark = m_dark;
  setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(PanelParts::strongText(dark).name()));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 8, 12, 16);
  column->setSpacing(8);
  column->addWidget(new DragHandle(dark, this), 0, Qt::AlignHCenter);
  auto* head = new QHBoxLayout;
  head->addWidget(PanelParts::label(QStringLiteral("Held Orders"), AppTextStyles::h3(dark), this), 1);
  QPushButton* close =
      PanelParts::iconButton(LineIcon::close, QStringLiteral("Close"), PanelParts::mutedText(dark), 32, 18, this);
  connect(close, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  head->addWidget(close);
  column->addLayout(head);
  column->addWidget(PanelParts::divider(dark, this));
  m_empty = PanelParts::label(QStringLiteral("No held orders currently."), AppTextStyles::bodyMedium(dark, true), this,
                              Qt::AlignCenter);
  m_empty->setObjectName(QStringLiteral("heldEmpty"));
  m_empty->setMinimumHeight(80);
  column->addWidget(m_empty);
  m_scroll = new QScrollArea(this);
  m_scroll->setObjectName(QStringLiteral("heldList"));
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setWidgetResizable(true);
  // The height is fixed, so the sheet keeps its size while holds come and go and a long list
  // scrolls.
  m_scroll->setFixedHeight(kListHeight);
  auto* list = new QWidget;
  m_rows = new QVBoxLayout(list);
  m_rows->setContentsMargins(0, 0, 4, 0);
  m_rows->setSpacing(2);
  m_scroll->setWidget(list);
  PanelParts::seeThrough(m_scroll);
  column->addWidget(m_scroll);
  m_heldSub = m_container.listen(heldCartsProvider, [this] { rebuild(); });
  // The subtitles show amounts in the business currency, so a change of business must redraw the
  // rows even if the held carts stay the same.
  m_businessSub = m_container.listen(businessProvider, [this] { rebuild(); });
  rebuild();
}

// Removes the old rows and builds new ones from the provider's state, in its order. It runs once
// from the constructor and again on a change reported by either subscription.
void HeldCartsPanel::rebuild() {
  const QList<QJsonObject>& held = m_container.read(heldCartsProvider).state();
  const bool dark = m_dark;
  const QString currency = pos_parts::currencyCode(m_container);
  while (QLayoutItem* item = m_rows->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // The clicked "Resume" may be the one going.
      w->hide();
      // deleteLater() keeps the row alive until control is back in the event loop. Until then
      // findChildren still finds it, and hide() is what lets rowTitles and resumeButtons leave it
      // out.
      w->deleteLater();
    }
    delete item;
  }
  PanelParts::showWhen(m_empty, held.isEmpty());
  PanelParts::showWhen(m_scroll, !held.isEmpty());
  for (const QJsonObject& record : held) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("heldRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 8, 4, 8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* name = PanelParts::label(pos_held::title(record, QStringLiteral("Held Order")),
                                     AppTextStyles::bodyMedium(dark).withWeight(700), row);
    name->setObjectName(QStringLiteral("heldTitle"));
    texts->addWidget(name);
    QLabel* sub = PanelParts::label(pos_held::subtitle(record, currency), AppTextStyles::bodySmall(dark, true), row);
    sub->setObjectName(QStringLiteral("heldSubtitle"));
    texts->addWidget(sub);
    line->addLayout(texts, 1);
    QPushButton* resume = PanelParts::filledButton(QStringLiteral("Resume"), Tokens::light().brand, row);
    resume->setObjectName(QStringLiteral("heldResume"));
    resume->setAccessibleName(QStringLiteral("Resume ") + name->text());
    // The id is copied into the click handler, which therefore does not depend on the record after
    // this loop has ended.
    const QString holdId = record.value(QStringLiteral("holdId")).toString();
    connect(resume, &QPushButton::clicked, this, [this, holdId] {
      // What the resume needs is copied out of the panel before it is dismissed, since the task
      // may go on after the panel has been destroyed.
      ProviderContainer* container = &m_container;
      QPointer<QWidget> context = m_resumeContext;
      OverlayHost::dismiss(this);
      runDetached(
          [](QPointer<QWidget> ctx, ProviderContainer* c, QString id) -> QCoro::Task<> {
            // The lambda captures nothing and gets its values as parameters, which are kept in the
            // coroutine's own frame. Captures would live in the temporary lambda object, which is
            // gone once this statement ends, while the task may still be suspended.
            QCoro::Task<bool> done = pos_held::resume(ctx, c, std::move(id));
            co_await std::move(done);
          }(context, container, holdId),
          "pos.held.resume");
    });
    line->addWidget(resume);
    m_rows->addWidget(row);
  }
  // The stretch takes the spare height, so a few rows stay at the top. It is a layout item without
  // a widget, hence the null check in the clearing loop.
  m_rows->addStretch(1);
}

QStringList HeldCartsPanel::rowTitles() const {
  QStringList out;
  for (auto* l : findChildren<QLabel*>(QStringLiteral("heldTitle"))) {
    // The parent is the row widget. A row replaced by rebuild() is hidden but may not be deleted
    // yet, and its title must not be listed.
    if (!l->parentWidget()->isHidden()) out << l->text();
  }
  return out;
}

QList<QPushButton*> HeldCartsPanel::resumeButtons() const {
  QList<QPushButton*> out;
  for (auto* b : findChildren<QPushButton*>(QStringLiteral("heldResume"))) {
    if (!b->parentWidget()->isHidden()) out << b;
  }
  return out;
}

QCoro::Task<> HeldCartsPanel::show(QWidget* context, ProviderContainer& container) {
  OverlayOptions options;
  options.title = QStringLiteral("Held Orders");
  // The context also becomes the panel's resume context: the replace question comes after the
  // sheet is dismissed, so it has to be asked over the page and not over the sheet.
  auto* panel = new HeldCartsPanel(container, context);
  QCoro::Task<std::optional<bool>> open = OverlayHost::showBottomSheet<bool>(context, panel, std::move(options));
  co_await std::move(open);
}
