// Planted for the style-sheet check's self-test: one inline style sheet in a
// feature (the line below), and a mention in a comment that is no call:
// label->setStyleSheet("color: red");
#include <QLabel>

void plantedScreen(QLabel* label) {
  label->setStyleSheet(QStringLiteral("QLabel { font-weight: 700; }"));  // the planted call
}
