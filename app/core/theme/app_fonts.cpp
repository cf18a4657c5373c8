#include "core/theme/app_fonts.h"

#include <QFont>

namespace AppFonts {

QStringList familySubstitutes() {
  return {QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Sinhala"), QStringLiteral("Noto Sans Tamil")};
}

QStringList monospaceFamilies() { return {QStringLiteral("Noto Mono"), QStringLiteral("DejaVu Sans Mono")}; }

void install() {
  static const bool done = [] {
    QFont::insertSubstitutions(QString::fromLatin1(kFamily), familySubstitutes());
    QFont::insertSubstitutions(QString::fromLatin1(kBannerFamily), familySubstitutes());
    return true;
  }();
  (void)done;
}

}  // namespace AppFonts
