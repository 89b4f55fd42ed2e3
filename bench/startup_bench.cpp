// Start-up of the main dialog beside a bare Qt dialog with the same
// controls, each in processes of its own.
//
//   startup_bench [--runs N]     runs N processes of each kind, alternating,
//                                and prints the medians and their ratios
//   startup_bench quorvex|bare   one process: builds the dialog as the
//                                program does, shows it, waits until it has
//                                been painted with its initial texts, and
//                                prints the monotonic clock at that moment
//
// The time of one run is from just before the process is spawned to that
// moment, so it covers loading, QApplication, building and showing the
// dialog.  The memory is the process's peak resident size (ru_maxrss).
// Run it on the offscreen platform: QT_QPA_PLATFORM=offscreen.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "main_dialog.h"
#include "resources/dialogs.h"
#include "resources/menu.h"

extern char** environ;

namespace quorvex::bench {
namespace {

// What the main dialog shows when it opens: the Double e.
constexpr const char* kInitialHex = "40 05 bf 0a 8b 14 57 69";
constexpr const char* kInitialSwapped = "69 57 14 8b 0a bf 05 40 ";
constexpr const char* kInitialValue = "2.718281828459045";

long long monotonic_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

QString text_of(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The same controls as dialog template 100 and the same menu bar, as plain
// widgets at fixed positions, with the initial texts written in; no
// template machinery, keystroke filters, icon or value core.
class BareDialog : public QDialog {
 public:
  BareDialog() {
    setWindowTitle(text_of(ui::kDialog100.title));
    setFont(ui::template_font(ui::kDialog100.font));
    auto* bar = new QMenuBar(this);
    std::vector<std::pair<int, QMenu*>> menus;
    for (const ui::MenuItemTemplate& item : ui::kMenu108Items) {
      QString text = text_of(item.text).replace('~', '&');
      if (item.kind == ui::MenuItemKind::Submenu) {
        menus.emplace_back(item.id, bar->addMenu(text));
        continue;
      }
      for (const auto& [id, menu] : menus)
        if (id == item.parent) menu->addAction(text);
    }
    new QShortcut(QKeySequence(QStringLiteral("F3")), this);
    const int top = bar->sizeHint().height();
    constexpr int kScale = 2;  // pixels per dialog unit
    for (const ui::ControlTemplate& c : ui::kDialog100Controls) {
      QWidget* w = nullptr;
      switch (c.kind) {
        case ui::ControlClass::Static: w = new QLabel(text_of(c.text), this); break;
        case ui::ControlClass::EntryField: w = fields_.emplace_back(new QLineEdit(this)); break;
        case ui::ControlClass::PushButton: {
          auto* button = new QPushButton(text_of(c.text), this);
          button->setDefault((c.style & ui::BS_DEFAULT) != 0);
          w = button;
          break;
        }
      }
      w->setGeometry(c.x * kScale, top + (ui::kDialog100.cy - c.y - c.cy) * kScale, c.cx * kScale, c.cy * kScale);
    }
    fields_[0]->setText(QString::fromLatin1(kInitialHex));
    fields_[1]->setText(QString::fromLatin1(kInitialSwapped));
    fields_[2]->setText(QString::fromLatin1(kInitialValue));
    resize(ui::kDialog100.cx * kScale, top + ui::kDialog100.cy * kScale);
  }

 private:
  std::vector<QLineEdit*> fields_;
};

// Sets `painted` once the dialog has received a paint event.
class PaintWatch : public QObject {
 public:
  bool painted = false;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return QObject::eventFilter(watched, event);
  }
};

bool shows_initial_texts(QDialog& dialog) {
  std::vector<QString> texts;
  for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) texts.push_back(edit->text());
  for (const char* expected : {kInitialHex, kInitialSwapped, kInitialValue})
    if (std::find(texts.begin(), texts.end(), QString::fromLatin1(expected)) == texts.end()) return false;
  return true;
}

// One process: build, show, wait for the paint, print the clock.
int run_child(std::string_view kind, int argc, char** argv) {
  QApplication application(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("quorvex"));
  QDialog* dialog = kind == "quorvex" ? static_cast<QDialog*>(new ui::MainDialog) : new BareDialog;
  PaintWatch watch;
  dialog->installEventFilter(&watch);
  dialog->show();
  while (!watch.painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const long long shown = monotonic_ns();
  if (!shows_initial_texts(*dialog)) {
    std::fprintf(stderr, "%s: the initial texts are missing\n", std::string(kind).c_str());
    return 1;
  }
  std::printf("%lld\n", shown);
  delete dialog;
  return 0;
}

struct Sample {
  double ms;
  long rss_kb;
};

// Spawns one child process and measures it.
bool spawn_once(const char* self, const char* kind, Sample& sample) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  char* args[] = {const_cast<char*>(self), const_cast<char*>(kind), nullptr};
  const long long start = monotonic_ns();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self, &actions, nullptr, args, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    return false;
  }
  char buf[64] = {};
  std::size_t got = 0;
  for (ssize_t r; got < sizeof buf - 1 && (r = read(pipe_fds[0], buf + got, sizeof buf - 1 - got)) > 0;)
    got += static_cast<std::size_t>(r);
  close(pipe_fds[0]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  const long long shown = std::atoll(buf);
  if (shown <= start) return false;
  sample = {static_cast<double>(shown - start) / 1e6, usage.ru_maxrss};
  return true;
}

template <typename T>
T median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 == 1 ? v[m] : (v[m - 1] + v[m]) / 2;
}

int run_parent(const char* self, int runs) {
  std::vector<double> ms[2];
  std::vector<long> rss[2];
  const char* kinds[2] = {"quorvex", "bare"};
  for (int i = 0; i < runs; ++i) {
    for (int k = 0; k < 2; ++k) {
      Sample s{};
      if (!spawn_once(self, kinds[k], s)) {
        std::fprintf(stderr, "run %d of %s failed\n", i + 1, kinds[k]);
        return 1;
      }
      ms[k].push_back(s.ms);
      rss[k].push_back(s.rss_kb);
    }
  }
  std::printf("platform %s, %d runs of each, medians\n", std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "(default)", runs);
  std::printf("%-10s %14s %14s %14s\n", "dialog", "start-up ms", "min ms", "peak RSS KiB");
  for (int k = 0; k < 2; ++k)
    std::printf("%-10s %14.2f %14.2f %14ld\n", kinds[k], median(ms[k]), *std::min_element(ms[k].begin(), ms[k].end()),
                median(rss[k]));
  const double time_ratio = median(ms[0]) / median(ms[1]);
  const double rss_ratio = static_cast<double>(median(rss[0])) / static_cast<double>(median(rss[1]));
  std::printf("ratio quorvex / bare: start-up %.3f, peak memory %.3f (goal: at most 1.2 on both: %s)\n", time_ratio,
              rss_ratio, time_ratio <= 1.2 && rss_ratio <= 1.2 ? "met" : "not met");
  return 0;
}

}  // namespace
}  // namespace quorvex::bench

int main(int argc, char** argv) {
  if (argc >= 2 && (std::strcmp(argv[1], "quorvex") == 0 || std::strcmp(argv[1], "bare") == 0))
    return quorvex::bench::run_child(argv[1], argc, argv);
  int runs = 21;
  if (argc == 3 && std::strcmp(argv[1], "--runs") == 0) runs = std::max(1, std::atoi(argv[2]));
  else if (argc != 1) {
    std::fprintf(stderr, "usage: %s [--runs N] | quorvex | bare\n", argv[0]);
    return 2;
  }
  return quorvex::bench::run_parent("/proc/self/exe", runs);
}
