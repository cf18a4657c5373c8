// Planted lookups for the find-child check's self-test (never compiled). Lines
// ending in "// unsafe" must be reported, no other.
#include <QWidget>

class Plain : public QWidget {
 public:
  int value = 0;
};

class Meta : public QWidget {
  Q_OBJECT
 public:
  int value = 0;
};

template <class T>
T* anyOf(QWidget* root) {
  return root->findChild<T*>();
}

void lookups(QWidget* root) {
  auto* a = root->findChild<Plain*>();                     // unsafe
  auto all = root->findChildren<const Plain*>(QString());  // unsafe
  auto* b = qobject_cast<Plain*>(root);                    // unsafe
  auto* c = root->findChild<Meta*>();
  auto* d = root->findChild<QWidget*>();
  auto* e = qobject_cast<Meta*>(root);
  // root->findChild<Plain*>() in a comment
}
