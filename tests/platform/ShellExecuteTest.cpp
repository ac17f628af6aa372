/*
 * Checks that opening a web address starts xdg-open directly, with the address as one untouched
 * argument, and that anything else is refused before a process starts. A shell script placed first
 * in PATH stands in for the opener and leaves its findings in files named after its process id.
 * The tests build a record, make the call, let the script go and then read those files. The go
 * file must appear only after the call where waiting is tested, because the script reports whether
 * it found it.
 */
#include "platform/shell/ShellExecute.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/shell/WebAddress.h"
#include "platform/window/WindowStyles.h"
#include "support/ScopedVariable.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace {

// A fake xdg-open first in PATH. Each run waits until the test lets it go after the call (ten
// seconds at most), then writes whether it was let go (else the call waited for it), its
// arguments (each ended by a zero byte), what its stdin is, whether it holds the test's extra
// descriptor, and last its process id.
class FakeOpener {
 public:
  // The folder stays first in PATH but the old value is kept behind it, because the script itself
  // needs sleep and readlink. The descriptor number is written into the script text, so it has to
  // be known before the opener is built.
  explicit FakeOpener(int extraDescriptor) : path_(std::string(folder_.path()) + ":" + getenv("PATH")) {
    // The shell's own process id, $$, goes into each file name, so several runs do not overwrite
    // each other. The .done file is written last: once it exists, the other four files are
    // complete.
    const std::string script = "#!/bin/sh\n"
                               "i=0\n"
                               "while [ ! -e '" + folder_.File("go") + "' ] && [ $i -lt 1000 ]; do\n"
                               "  sleep 0.01; i=$((i + 1))\n"
                               "done\n"
                               "out='" + folder_.File("run") + "'$$\n"
                               "if [ -e '" + folder_.File("go") + "' ]; then echo let-go; else echo timed-out; fi"
                               " > \"$out.go\"\n"
                               "printf '%s\\0' \"$@\" > \"$out.args\"\n"
                               "readlink /proc/$$/fd/0 > \"$out.stdin\"\n"
                               "if [ -e /proc/$$/fd/" + std::to_string(extraDescriptor) + " ]; then echo held; "
                               "else echo closed; fi > \"$out.extra\"\n"
                               "echo $$ > \"$out.done\"\n";
    test::WriteFileBytes(folder_.File("xdg-open"), script);
    chmod(folder_.File("xdg-open").c_str(), 0755);
  }

  const char* path() const { return path_.c_str(); }
  void LetGo() const { test::WriteFileBytes(folder_.File("go"), ""); }

  // The process ids of the runs that finished, waiting up to a few seconds for expected of them.
  std::vector<pid_t> FinishedRuns(size_t expected) const {
    // Cleared on every attempt, since the whole folder is listed again each time and earlier finds
    // would be counted twice.
    std::vector<pid_t> runs;
    // 500 rounds of 10 ms make about five seconds. When time runs out the runs found so far are
    // returned, so callers check the size themselves.
    for (int attempt = 0; attempt < 500; ++attempt) {
      runs.clear();
      for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
        const std::string name = entry.path().filename();
        // "run.done" alone has 8 characters, so a longer name has something between prefix and
        // ending. For "run123.done", 11 characters long, substr(3, 3) gives "123".
        if (name.size() > 8 && name.rfind("run", 0) == 0 && name.substr(name.size() - 5) == ".done") {
          runs.push_back(std::stoi(name.substr(3, name.size() - 8)));
        }
      }
      if (runs.size() >= expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return runs;
  }

  std::string Output(pid_t run, const char* what) const {
    return test::ReadFileBytes(folder_.File("run" + std::to_string(run) + what));
  }

 private:
  // Declared before path_, whose initializer already uses the folder.
  test::TempFolder folder_;
  std::string path_;
};

// A record that should be accepted if its address is; tests then spoil one field at a time. It
// keeps only the pointer, so the address string must outlive the record.
platform::SHELLEXECUTEINFOW OpenRecord(const char16_t* address) {
  platform::SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = platform::SEE_MASK_NOCLOSEPROCESS | platform::SEE_MASK_FLAG_NO_UI;
  info.lpVerb = u"open";
  info.lpFile = address;
  info.nShow = platform::SW_SHOW;
  return info;
}

// Signal 0 delivers nothing and only asks whether the process exists. A zombie still counts as
// existing, so ESRCH comes only after somebody has waited for it; polling gives that about five
// seconds.
bool Reaped(pid_t pid) {
  for (int attempt = 0; attempt < 500; ++attempt) {
    if (kill(pid, 0) != 0 && errno == ESRCH) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(ShellExecuteExW, HandsTheAddressToXdgOpenAsOneArgumentAndDoesNotWait) {
  // Without O_CLOEXEC this descriptor would survive an exec, so the script sees it unless the call
  // closes it for the child. A number of 3 or more keeps it apart from the standard streams.
  const int extra = open("/dev/null", O_RDONLY);  // not close-on-exec
  ASSERT_GE(extra, 3);
  FakeOpener opener(extra);
  test::ScopedVariable path("PATH", opener.path());
  // Mixed-case scheme, spaces, quotes and shell operators: any shell on the way would split or run
  // parts of it. The last two bytes are one UTF-8 letter, which must survive the trip through
  // UTF-16.
  const std::string address = "hTTps://example.org/a b;c$(id)'q'\"d\"&e|f`g`?h=\xc3\xa9";
  const std::u16string wide = test::ToUtf16(address);
  platform::SHELLEXECUTEINFOW info = OpenRecord(wide.c_str());
  // The test's own stdin may be /dev/null already: give it another one for the call.
  test::TempFolder input;
  test::WriteFileBytes(input.File("stdin"), "");
  const int savedInput = dup(0);
  const int otherInput = open(input.File("stdin").c_str(), O_RDONLY);
  ASSERT_TRUE(savedInput >= 0 && otherInput >= 0 && dup2(otherInput, 0) == 0);
  const bool started = platform::ShellExecuteExW(&info);
  // Standard input is put back before anything is asserted, so a failed start does not leave later
  // tests with the replaced one.
  dup2(savedInput, 0);
  close(savedInput);
  close(otherInput);
  close(extra);
  ASSERT_TRUE(started);
  opener.LetGo();  // only now can the run finish: the call did not wait for it

  const std::vector<pid_t> runs = opener.FinishedRuns(1);
  ASSERT_EQ(1u, runs.size());
  EXPECT_EQ("let-go\n", opener.Output(runs[0], ".go")) << "the call waited for the opener";
  // The script ends each argument with a zero, so exactly one zero, at the end, means exactly one
  // argument.
  EXPECT_EQ(address + std::string(1, '\0'), opener.Output(runs[0], ".args"));
  EXPECT_EQ("/dev/null\n", opener.Output(runs[0], ".stdin"));
  EXPECT_EQ("closed\n", opener.Output(runs[0], ".extra"));
  EXPECT_TRUE(Reaped(runs[0])) << "the finished opener is no zombie";
}

TEST(ShellExecuteExW, RefusesWhatIsNotAWebPageAndStartsNothing) {
  FakeOpener opener(3);
  test::ScopedVariable path("PATH", opener.path());
  // Let go in advance, so that an opener started by mistake finishes at once and is counted below.
  opener.LetGo();
  // The scheme takes 7 units, so this address is exactly kMaxWebAddress long and still accepted;
  // one more letter tips it over.
  const std::u16string longest = u"http://" + std::u16string(platform::kMaxWebAddress - 7, u'a');
  const std::u16string tooLong = longest + u"a";
  const std::u16string withNul = std::u16string(u"http://a") + char16_t(0) + u"b";
  // The accepted cases mark the edges: scheme in capitals, nothing after the scheme, the greatest
  // length. The refused ones include a leading space or dash, a missing slash and control
  // characters, among them 0x7f and 0x85.
  struct Case {
    std::u16string address;
    bool accepted;
  } cases[] = {
      {u"http://example.org", true},
      {u"HTTPS://EXAMPLE.ORG/", true},
      {u"http://", true},
      {longest, true},
      {tooLong, false},
      {u"", false},
      {u"file:///etc/passwd", false},
      {u"ftp://example.org", false},
      {u"javascript:alert(1)", false},
      {u"-http://example.org", false},
      {u" http://example.org", false},
      {u"http:/example.org", false},
      {u"https:example.org", false},
      {u"http://example.org/\na", false},
      {u"http://example.org/\ta", false},
      {u"http://example.org/\x7f", false},
      {u"http://example.org/\x85", false},
  };
  size_t accepted = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(c.accepted, platform::IsWebAddress(c.address.c_str())) << test::ToUtf8(c.address);
    if (c.accepted) ++accepted;
  }
  EXPECT_FALSE(platform::IsWebAddress(nullptr));

  // Accepted addresses are skipped here, as each would start a run and spoil the count at the end.
  for (const Case& c : cases) {
    if (c.accepted) continue;
    platform::SHELLEXECUTEINFOW info = OpenRecord(c.address.c_str());
    EXPECT_FALSE(platform::ShellExecuteExW(&info)) << test::ToUtf8(c.address);
  }
  // From here the address is good and another field is wrong, so a refusal comes from that field.
  // A null verb is refused too, not taken as "open".
  platform::SHELLEXECUTEINFOW record = OpenRecord(u"http://example.org");
  record.lpVerb = u"edit";
  EXPECT_FALSE(platform::ShellExecuteExW(&record));
  record.lpVerb = nullptr;
  EXPECT_FALSE(platform::ShellExecuteExW(&record));
  record = OpenRecord(u"http://example.org");
  record.lpParameters = u"--flag";
  EXPECT_FALSE(platform::ShellExecuteExW(&record));
  record = OpenRecord(nullptr);
  EXPECT_FALSE(platform::ShellExecuteExW(&record));
  record = OpenRecord(u"http://example.org");
  record.cbSize = 0;
  EXPECT_FALSE(platform::ShellExecuteExW(&record));
  EXPECT_FALSE(platform::ShellExecuteExW(nullptr));

  // One accepted address as a marker: it is the only run.
  record = OpenRecord(u"http://example.org/marker");
  ASSERT_TRUE(platform::ShellExecuteExW(&record));
  // Asks for two runs while expecting one, which makes it wait the full five seconds and gives a
  // wrongly started opener time to show itself.
  const std::vector<pid_t> runs = opener.FinishedRuns(2);
  ASSERT_EQ(1u, runs.size()) << "a refused address started an opener";
  EXPECT_EQ(std::string("http://example.org/marker") + '\0', opener.Output(runs[0], ".args"));
  EXPECT_EQ(4u, accepted);
}

TEST(ShellExecuteExW, FailsWhenNoOpenerIsInstalled) {
  test::TempFolder empty;
  // PATH holds nothing but an empty folder, so the failure to find the program has to get back to
  // the caller as false.
  test::ScopedVariable path("PATH", empty.path().c_str());
  platform::SHELLEXECUTEINFOW record = OpenRecord(u"http://example.org");
  EXPECT_FALSE(platform::ShellExecuteExW(&record));
}

}  // namespace
