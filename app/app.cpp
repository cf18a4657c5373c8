#include "app.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

QWidget* createRootView() {
  auto* page = new QWidget();
  page->setObjectName(QStringLiteral("rootView"));
  page->setAutoFillBackground(true);
  QPalette palette = page->palette();
  palette.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xFF));
  page->setPalette(palette);
  auto* layout = new QVBoxLayout(page);
  auto* title = new QLabel(QStringLiteral("Kavori"), page);
  title->setObjectName(QStringLiteral("rootTitle"));
  title->setAlignment(Qt::AlignCenter);
  QFont font = title->font();
  font.setPointSize(28);
  font.setBold(true);
  title->setFont(font);
  layout->addWidget(title);
  return page;
}
