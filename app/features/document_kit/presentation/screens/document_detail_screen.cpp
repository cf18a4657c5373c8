#include "features/document_kit/presentation/screens/document_detail_screen.h"

#include "features/document_kit/presentation/screens/document_preview_screen.h"

#include "core/config/api_config.h"
#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/widgets/async_view.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "session/providers/feature_gates.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

class DocumentQuestionDialog : public SurfacePanel {
 public:
  DocumentQuestionDialog(const DocumentDetailScreen::Question& q, bool dark)
      : SurfacePanel(PanelParts::surface(dark), 18, false) {
    setObjectName(q.objectName);
    setMaximumWidth(460);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 22, 24, 18);
    col->setSpacing(12);
    TextStyle heading = AppTextStyles::h3(dark);
    if (q.titleColor) heading = heading.withColor(*q.titleColor);
    col->addWidget(PanelParts::label(q.title, heading, this));
    col->addWidget(PanelParts::label(q.text, AppTextStyles::bodyMedium(dark, true), this, Qt::AlignLeft, true));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = PanelParts::textButton(QStringLiteral("Cancel"), PanelParts::mutedText(dark), this);
    auto* yes = PanelParts::filledButton(q.confirm, q.confirmColor, this);
    buttons->addWidget(cancel);
    buttons->addWidget(yes);
    col->addLayout(buttons);
    PanelParts::setTabChain({cancel, yes});
    connect(cancel, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, false); });
    connect(yes, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, true); });
  }
};

}  // namespace

DocumentDetailScreen::DocumentDetailScreen(ProviderContainer& container, AppRouter& router,
                                           const DocumentKindSpec& spec, QString id, bool held,
                                           std::optional<int> maxWidth, const QStringList& watchedRights,
                                           QWidget* parent)
    : RecordDetailPage(container,
                       {spec.objectName("DetailScreen"), QStringLiteral("Loading ") + spec.lower(),
                        QStringLiteral("No ") + spec.lower() + QStringLiteral(" data found"), maxWidth},
                       parent),
      m_container(container),
      m_router(router),
      m_spec(spec),
      m_id(std::move(id)),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())) {
  setLoad([this]() { return loadDocument(m_id); });
  // The actions and the preview's buttons follow a change of rights.
  for (const QString& right : watchedRights) {
    m_rights.push_back(container.listen(featureProvider(right), [this] { showRecord(); }));
  }
  // Opened by its path alone: the ring until the document is loaded by id.
  setLoading(!held);
}

DocumentDetailScreen::~DocumentDetailScreen() = default;

QString DocumentDetailScreen::title() const {
  const QString number = hasDocument() ? documentNumber() : QString();
  return number.isEmpty() ? m_spec.words("", " Details") : number;
}

bool DocumentDetailScreen::may(const char* right) const {
  return m_container.read(featureProvider(QString::fromLatin1(right)));
}

QCoro::Task<> DocumentDetailScreen::open(QPointer<DocumentDetailScreen> self, QString location, std::any extra,
                                         bool reload) {
  if (!self) co_return;
  AppRouter* router = &self->m_router;
  co_await router->push(std::move(location), std::move(extra));
  if (self && reload) self->fetchDetails();
}

void DocumentDetailScreen::leave() {
  if (!m_router.pop()) m_router.go(QString::fromLatin1(m_spec.listRoute));
}

void DocumentDetailScreen::render() {
  const bool loaded = hasDocument();
  const bool active = loaded && documentActive();
  const QColor iconColor = PanelParts::strongText(m_dark);
  QList<Action> actions;
  QPointer<DocumentDetailScreen> self(this);
  if (loaded && !active && mayRestore()) {
    actions.append({restoreWords().question.title, LineIcon::refresh, Tokens::light().success,
                    [self] { runDetached(showRestoreConfirmDialog(self), "DocumentDetailScreen.restore"); }});
  }
  if (active && may(m_spec.updateRight)) {
    actions.append({m_spec.words("Edit "), LineIcon::pencil, iconColor, [self] {
                      if (self && self->hasDocument()) {
                        runDetached(
                            open(self, QString::fromLatin1(self->m_spec.createRoute), self->documentForEdit(), true),
                            "DocumentDetailScreen.edit");
                      }
                    }});
    addKindActions(actions);
  }
  actions.append({QStringLiteral("View History"), LineIcon::history, iconColor, [self] {
                    if (self && self->hasDocument()) {
                      // The id is one encoded segment: an id never opens another route.
                      runDetached(open(self,
                                       QString::fromLatin1(self->m_spec.detailRoute) + ApiConfig::segment(self->m_id) +
                                           QStringLiteral("/history"),
                                       {}, false),
                                  "DocumentDetailScreen.history");
                    }
                  }});
  actions.append({QStringLiteral("Refresh"), LineIcon::refresh, iconColor, [self] {
                    if (self) self->fetchDetails();
                  }});
  setHeader(title(), actions);
  showState(loaded);
  rendered();
}

void DocumentDetailScreen::showRecord() {
  buildContent();
  render();
}

void DocumentDetailScreen::recordLoaded() { buildContent(); }

void DocumentDetailScreen::buildContent() {
  if (!hasDocument()) return;
  setContent(buildPreview());
}

QCoro::Task<bool> DocumentDetailScreen::ask(QWidget* context, Question question, bool dark) {
  OverlayOptions options;
  options.title = question.title;
  const std::optional<bool> yes =
      co_await OverlayHost::showDialog<bool>(context, new DocumentQuestionDialog(question, dark), options);
  co_return yes&&* yes;
}

QCoro::Task<> DocumentDetailScreen::showRestoreConfirmDialog(QPointer<DocumentDetailScreen> self) {
  // While a load or a change is on its way the document on screen may be stale.
  if (!self || !self->hasDocument() || self->isLoading()) co_return;
  const QString number = self->documentNumber();
  RestoreWords words = self->restoreWords();
  words.question.text = words.question.text.arg(number);
  const bool yes = co_await ask(self, words.question, self->m_dark);
  if (!self || !yes || self->isLoading() || !self->mayRestore()) co_return;
  self->setLoading(true);
  self->render();
  bool reloading = false;
  try {
    QCoro::Task<std::optional<QString>> request = self->activateDocument();
    const std::optional<QString> failure = co_await std::move(request);
    if (!self) co_return;
    if (failure) {
      AppToast::showError(failure->isEmpty() ? words.failed : *failure);
    } else {
      AppToast::showSuccess(words.done.arg(number));
      self->fetchDetails();
      reloading = true;
    }
  } catch (const std::exception& e) {
    if (self) AppToast::showError(ErrorText::userMessage(e));
  }
  // The reload keeps its own loading state; otherwise the document shows as before.
  if (!self || reloading) co_return;
  self->setLoading(false);
  self->render();
}
