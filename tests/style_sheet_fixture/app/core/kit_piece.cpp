// Not a feature: the kit may style its own pieces, and is not counted.
#include <QLabel>

void kitPiece(QLabel* label) { label->setStyleSheet(QStringLiteral("QLabel { padding: 4px; }")); }
