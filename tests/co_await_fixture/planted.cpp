// Planted forms for the self-test of tests/co_await_check.py; never compiled.
// Each line ending in "// unsafe" must be reported, and no other line.

struct Opts {
  QString title;
  int limit = 0;
};

struct Named {
  Named() = default;
  QString title;
};

QCoro::Task<int> take(Opts options);
QCoro::Task<int> takeNamed(Named options = {});
QCoro::Task<int> takeList(QList<int> ids = {});
QCoro::Task<int> withDefault(Opts options = {});  // unsafe
QCoro::Task<int> call(std::function<void()> f);

QCoro::Task<> planted(QString name, Opts named, QCoro::Task<int> task) {
  co_await take(Opts{.title = name});  // unsafe
  co_await take(Opts{});               // unsafe
  co_await take({});                   // unsafe
  co_await take({.title = name,        // unsafe
                 .limit = 2});
  co_await wrap(std::optional<Opts>(Opts{name}));          // unsafe
  co_await call([=] { use(name); });                       // unsafe
  co_await call([&] { use(name); });                       // unsafe
  co_await call([name] { use(name); });                    // unsafe
  co_await call([this] { use(m_name); });                  // unsafe
  const int n = co_await call([&name]() mutable -> void {  // unsafe
    use(name);
  });

  // Safe forms.
  co_await std::move(task);
  co_await take(named);
  co_await takeNamed();
  co_await takeList();
  co_await take(make(QStringLiteral("{not a brace}")));
  co_await call([] { use(QString{}); });
  co_await listOf(QList<int>{1, 2}, QString{});
  co_await at(items[index], QString::number(n) + "x");
  auto t = take(Opts{});
  co_await std::move(t);
  // co_await take(Opts{}) in a comment
  const QString text = "co_await take(Opts{})";
  if (co_await take(named)) use(Opts{});
  co_await takeNamed(Named{});
}
