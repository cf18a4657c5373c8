#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

// The view the app module draws into. The module puts its root widget in with
// setContent(); the first paint of that content is the first frame.
class EngineView : public QWidget {
  Q_OBJECT
 public:
  explicit EngineView(QWidget* parent = nullptr);
  ~EngineView() override;

  // Takes ownership of the content and fills the view with it.
  void setContent(QWidget* content);
  [[nodiscard]] QWidget* content() const { return m_content; }

  void setNextFrameCallback(std::function<void()> callback);
  // Produces a frame: paints the content offscreen while the window is hidden.
  void forceRedraw();
  [[nodiscard]] int framesProduced() const { return m_frames; }

 signals:
  void frameProduced();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void onFrame();

  QPointer<QWidget> m_content;
  std::function<void()> m_nextFrame;
  bool m_redrawRequested = false;
  bool m_inFrame = false;
  int m_frames = 0;
};
