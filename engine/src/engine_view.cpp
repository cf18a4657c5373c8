/*
 * Hosts one content widget and turns its paint events into frame reports. setContent() puts an
 * event filter on the content; a paint seen there queues onFrame(), which counts the frame, emits
 * the signal and runs the one-shot callback. forceRedraw() sets off the same path, and a request
 * made before there is content is kept until setContent().
 */
#include "engine/engine_view.h"

#include <QEvent>
#include <QImage>
#include <QLayout>
#include <QTimer>
#include <QVBoxLayout>

EngineView::EngineView(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  setFocusPolicy(Qt::StrongFocus);
}

EngineView::~EngineView() = default;

void EngineView::setContent(QWidget* content) {
  if (m_content == content) return;
  if (m_content) {
    m_content->removeEventFilter(this);
    m_content->deleteLater();
  }
  m_content = content;
  if (!content) return;
  content->setParent(this);
  layout()->addWidget(content);
  content->installEventFilter(this);
  content->show();
  setFocusProxy(content);
  // Serves a redraw or callback asked for before the content came, once this call has returned.
  if (m_redrawRequested || m_nextFrame) {
    QTimer::singleShot(0, this, &EngineView::forceRedraw);
  }
}

void EngineView::setNextFrameCallback(std::function<void()> callback) { m_nextFrame = std::move(callback); }

void EngineView::forceRedraw() {
  m_redrawRequested = true;
  if (!m_content) return;  // the frame comes once the module has put its first page in
  if (window()->isVisible()) {
    m_content->update();
    return;
  }
  // Hidden window: paint the content into an image, which runs its paint code.
  if (layout()) layout()->activate();
  if (m_content->size().isEmpty()) m_content->resize(size());
  QImage image(m_content->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  m_content->render(&image);
}

bool EngineView::eventFilter(QObject* watched, QEvent* event) {
  // m_inFrame stays set until onFrame() runs, so several paints before then count as one frame.
  if (watched == m_content && event->type() == QEvent::Paint && !m_inFrame) {
    // Report after the paint has finished.
    m_inFrame = true;
    QTimer::singleShot(0, this, &EngineView::onFrame);
  }
  return QWidget::eventFilter(watched, event);
}

void EngineView::onFrame() {
  m_inFrame = false;
  m_redrawRequested = false;
  ++m_frames;
  emit frameProduced();
  if (m_nextFrame) {
    // Emptied before the call, so a callback runs once and may itself set the next one.
    auto callback = std::move(m_nextFrame);
    m_nextFrame = nullptr;
    callback();
  }
}
