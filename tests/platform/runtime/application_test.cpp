/*
 * Runs small scripted forms through Application on a headless host and checks what a run leaves
 * behind: its exit status, the order of events, the errors shown and whether the display was given
 * back. RunFixture joins the parts: Run has the application build a ScriptedForm, whose Load calls
 * the function the test passed, and form and test write into one shared log. Much of the behaviour
 * is read from that log's order, including entries that must be missing. The last tests check form
 * handles and the program's folder.
 */
#include "platform/runtime/application.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/host/headless/headless_host.h"
#include "platform/runtime/error.h"
#include "platform/runtime/form.h"

namespace {

using runtime::Application;
using runtime::Form;

// Writes down the order of display hand-backs and message boxes.
class OrderHost : public host::HeadlessHost {
 public:
  void GiveBackDisplay() override {
    calls.push_back("give back");
    HeadlessHost::GiveBackDisplay();
  }
  void ShowError(const std::string& title, const std::string& text) override {
    calls.push_back("show: " + text);
    HeadlessHost::ShowError(title, text);
  }
  std::vector<std::string> calls;
};

// A form whose Load is the test's, and which writes its events into `log`.
class ScriptedForm : public Form {
 public:
  // The form keeps only a reference to the log, so the log must outlive it; the function is held
  // by value.
  ScriptedForm(Application& app, std::vector<std::string>& log, std::function<void(Form&)> load)
      : Form(app, runtime::FormDesign{.caption = "Quavlin"}), log_(log), load_(std::move(load)) {}

  // What Unload hands back: 1 refuses the unload and leaves the form loaded, 0 lets it go.
  int16_t cancel_with = 0;
  using Form::App;

 protected:
  void Load() override {
    log_.push_back("Load");
    load_(*this);
    // Reached only if the function returns normally; when an exception or the end of the program
    // leaves Load early, the log lacks this entry.
    log_.push_back("Load returns");
  }
  void KeyDown(int16_t key_code, int16_t shift) override {
    log_.push_back("KeyDown " + std::to_string(key_code) + " " + std::to_string(shift));
  }
  void Unload(int16_t& cancel) override {
    log_.push_back("Unload");
    cancel = cancel_with;
  }

 private:
  std::vector<std::string>& log_;
  std::function<void(Form&)> load_;
};

struct RunFixture : ::testing::Test {
  RunFixture() { host.SetProgramFolder("/tmp/quavlin"); }
  int Run(std::function<void(Form&)> load) {
    return app.Run([&](Application& a) { return std::make_unique<ScriptedForm>(a, log, load); });
  }
  // Declared before app, which is constructed from it: members are built in this order and
  // destroyed in reverse.
  OrderHost host;
  Application app{host};
  std::vector<std::string> log;
};

// The program's frame loop in miniature: yield until a key has asked to stop, then
// unload the window.
void YieldUntilUnloaded(Form& form, int frames) {
  Application& app = static_cast<ScriptedForm&>(form).App();
  for (int frame = 0; frame < frames; ++frame) app.DoEvents();
  app.UnloadForm(form);
}

TEST_F(RunFixture, ALoadThatUnloadsItsWindowEndsWithZeroAndTheDisplayBack) {
  ASSERT_TRUE(host.TakeDisplay(800, 600));
  EXPECT_EQ(Run([](Form& form) { YieldUntilUnloaded(form, 1); }), 0);
  // Unload comes before "Load returns" because the window is unloaded from within Load, while its
  // frame loop is still on the stack.
  EXPECT_EQ(log, (std::vector<std::string>{"Load", "Unload", "Load returns"}));
  EXPECT_FALSE(host.display_taken());
  EXPECT_TRUE(host.errors().empty());
}

TEST_F(RunFixture, AnUncaughtErrorIsReportedOnceOnStderrAfterTheDisplayIsBack) {
  ASSERT_TRUE(host.TakeDisplay(800, 600));
  ::testing::internal::CaptureStderr();
  const int status = Run([](Form&) { runtime::Raise(53, "File not found"); });
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Run-time error '53': File not found\n");
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(host.display_taken());
  ASSERT_GE(host.calls.size(), 2u);
  EXPECT_EQ(host.calls[0], "give back") << "the message box must not sit under the display";
  EXPECT_EQ(host.calls[1], "show: Run-time error '53': File not found");
  ASSERT_EQ(host.errors().size(), 1u);
  EXPECT_EQ(host.errors()[0].title, "Quavlin");
  EXPECT_EQ(log, (std::vector<std::string>{"Load"})) << "nothing runs after the error";
}

TEST_F(RunFixture, EveryUncaughtErrorIsReportedWithItsNumber) {
  const struct {
    std::function<void(Form&)> load;
    std::string line;
  } cases[] = {
      {[](Form&) { runtime::Raise(-2005532292, "DDERR_NOEXCLUSIVEMODE"); },
       "Run-time error '-2005532292': DDERR_NOEXCLUSIVEMODE\n"},
      {[](Form&) { runtime::Raise(runtime::Error::kOverflow); }, "Run-time error '6': Overflow\n"},
      {[](Form&) { runtime::Raise(runtime::Error::kPathFileAccess, "cannot write here"); },
       "Run-time error '75': Path/File access error (cannot write here)\n"},
      {[](Form&) { throw std::bad_alloc(); }, "Run-time error '7': Out of memory\n"},
      // A thread that cannot start is the machine out of resources, as an allocation is.
      {[](Form&) {
         throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
       },
       "Run-time error '7': Out of memory\n"},
      {[](Form&) {
         // A filesystem_error is also a system_error, yet it must give 75 where the plain one
         // above gives 7, so the narrower type has to be told apart first.
         throw std::filesystem::filesystem_error(
             "read_symlink", std::make_error_code(std::errc::filename_too_long));
       },
       "Run-time error '75': Path/File access error (filesystem error: read_symlink: File name too "
       "long)\n"},
      {[](Form&) { throw std::out_of_range("vector"); },
       "Run-time error '51': Internal error (vector)\n"},
      {[](Form&) { throw 42; }, "Run-time error '51': Internal error\n"},
  };
  // The application is the same for all rows, so each row after the first also shows that a run
  // ended by an error leaves it fit to run again.
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Run(c.load), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
  }
}

TEST_F(RunFixture, KeysReachTheFormInOrderWithTheirModifiers) {
  // Two keys wait for frame 0, so the first DoEvents delivers both, in the order scheduled. The
  // log shows the masks as numbers: Shift is 1, Ctrl with Alt is 6.
  host.ScheduleKey(0, 65, host::kShiftMask);
  host.ScheduleKey(0, 27, host::kCtrlMask | host::kAltMask);
  host.ScheduleKey(1, 27, 0);
  EXPECT_EQ(Run([&](Form& form) {
              Application& a = static_cast<ScriptedForm&>(form).App();
              a.DoEvents();
              log.push_back("frame");
              a.DoEvents();  // nothing presented yet: the key of frame 1 waits
              // Presenting is what moves the host on to frame 1 and makes the last key due.
              host.Present(host::Frame{});
              a.DoEvents();
              a.UnloadForm(form);
            }),
            0);
  EXPECT_EQ(log, (std::vector<std::string>{"Load", "KeyDown 65 1", "KeyDown 27 6", "frame",
                                           "KeyDown 27 0", "Unload", "Load returns"}));
}

TEST_F(RunFixture, ACloseRequestUnloadsOnceAndEndsWithZeroFromInsideTheYield) {
  host.ScheduleClose(0);
  host.ScheduleKey(0, 27);  // after the close: never dispatched
  ASSERT_TRUE(host.TakeDisplay(800, 600));
  EXPECT_EQ(Run([&](Form& form) {
              // DoEvents does not return here: the close unloads the form and control leaves Load
              // from inside the call, yet Run still gives 0. That is why the log has neither the
              // line below nor "Load returns".
              static_cast<ScriptedForm&>(form).App().DoEvents();
              log.push_back("after the yield");  // must not run: Unload released everything
            }),
            0);
  EXPECT_EQ(log, (std::vector<std::string>{"Load", "Unload"}));
  EXPECT_FALSE(host.display_taken());
}

TEST_F(RunFixture, ACancelledCloseKeepsTheProgramRunning) {
  host.ScheduleClose(0);
  EXPECT_EQ(Run([&](Form& form) {
              auto& scripted = static_cast<ScriptedForm&>(form);
              scripted.cancel_with = 1;
              scripted.App().DoEvents();
              EXPECT_TRUE(form.loaded());
              scripted.cancel_with = 0;
              scripted.App().UnloadForm(form);
            }),
            0);
  EXPECT_EQ(log, (std::vector<std::string>{"Load", "Unload", "Unload", "Load returns"}));
}

TEST_F(RunFixture, UnloadIsRaisedBeforeUnloadFormReturnsAndOnlyOnce) {
  EXPECT_EQ(Run([&](Form& form) {
              Application& a = static_cast<ScriptedForm&>(form).App();
              a.UnloadForm(form);
              log.push_back(form.loaded() ? "still loaded" : "gone");
              // The form is already unloaded, so neither this call nor the yield after it may
              // raise Unload again.
              a.UnloadForm(form);
              a.DoEvents();
            }),
            0);
  EXPECT_EQ(log, (std::vector<std::string>{"Load", "Unload", "gone", "Load returns"}));
}

TEST_F(RunFixture, ALoadThatLeavesItsWindowUpIsUnloadedAtTheEnd) {
  EXPECT_EQ(Run([](Form&) {}), 0);
  // Here Unload comes after "Load returns": Run itself unloads the window that Load left up.
  EXPECT_EQ(log, (std::vector<std::string>{"Load", "Load returns", "Unload"}));
}

TEST_F(RunFixture, FormsGetHandlesFromOne) {
  std::vector<std::string> unused;
  ScriptedForm first(app, unused, [](Form&) {});
  ScriptedForm second(app, unused, [](Form&) {});
  EXPECT_EQ(first.hWnd(), 1);
  EXPECT_EQ(second.hWnd(), 2);
}

TEST(ApplicationPath, IsTheHostsFolderWithoutATrailingSeparator) {
  host::HeadlessHost host;
  Application app(host);
  const std::pair<const char*, const char*> cases[] = {
      {"/opt/quavlin/", "/opt/quavlin"},
      {"/opt/quavlin", "/opt/quavlin"},
      {"/", ""},                   // so Path() + "\\back.jpg" is /back.jpg
      {"/opt/a\\b", "/opt/a\\b"},  // a backslash is part of the folder's name here
  };
  for (const auto& [folder, path] : cases) {
    // The application already exists when the folder changes, so Path must follow the host each
    // time and not keep an earlier answer.
    host.SetProgramFolder(folder);
    EXPECT_EQ(app.Path(), path) << folder;
  }
}

TEST(ApplicationPath, IsTheExecutablesFolderUnlessTheHostIsToldOtherwise) {
  host::HeadlessHost host;
  // Nothing sets a folder here, so the path is that of the running test program; the checks below
  // look for its file by name and break if it is renamed.
  const std::filesystem::path folder = Application(host).Path();
  EXPECT_TRUE(folder.is_absolute());
#ifdef _WIN32
  EXPECT_TRUE(std::filesystem::exists(folder / "runtime_tests.exe"));
#else
  EXPECT_TRUE(std::filesystem::exists(folder / "runtime_tests"));
#endif
}

}  // namespace
