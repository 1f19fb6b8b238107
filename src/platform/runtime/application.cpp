#include "platform/runtime/application.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/runtime/error.h"

namespace runtime {

namespace {

constexpr int32_t kErrorOutOfMemory = 7;

// Gives the display back however Run is left, an exception it does not know included.
class DisplayReturn {
 public:
  explicit DisplayReturn(host::Host& host) : host_(host) {}
  ~DisplayReturn() { host_.GiveBackDisplay(); }
  DisplayReturn(const DisplayReturn&) = delete;
  DisplayReturn& operator=(const DisplayReturn&) = delete;

 private:
  host::Host& host_;
};

}  // namespace

Application::Application(host::Host& host, std::filesystem::path folder)
    : host_(host), folder_(std::move(folder)) {}

int Application::Run(const std::function<std::unique_ptr<Form>(Application&)>& createStartupForm) {
  DisplayReturn displayReturn(host_);
  std::string title;
  try {
    std::unique_ptr<Form> form = createStartupForm(*this);
    title = form->design().caption;
    form->Load();
    // A Load that returns with its window still up leaves nothing to run the program:
    // it ends here, and the window is unloaded the ordinary way first.
    UnloadForm(*form);
    return 0;
  } catch (const EndProgram&) {
    return 0;
  } catch (const RuntimeError& error) {
    ReportError(title, error.number(), error.description());
  } catch (const std::bad_alloc&) {
    ReportError(title, kErrorOutOfMemory, "Out of memory");
  }
  return 1;
}

void Application::ReportError(const std::string& title, int32_t number,
                              const std::string& description) {
  const std::string text = "Run-time error '" + std::to_string(number) + "': " + description;
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  // The message box must not sit under a full-screen picture nobody can dismiss.
  host_.GiveBackDisplay();
  host_.ShowError(title, text);
}

std::string Application::Path() const {
  std::string path = folder_.string();
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

void Application::DoEvents() {
  std::vector<host::Event> events;
  host_.PollEvents(events);
  for (const host::Event& event : events) {
    Form* form = ActiveForm();
    if (form == nullptr) return;
    switch (event.kind) {
      case host::Event::Kind::KeyDown:
        form->KeyDown(event.keyCode, event.modifiers);
        break;
      case host::Event::Kind::CloseRequest:
        UnloadForm(*form);
        // Ending here, rather than returning into the frame loop, is what keeps the
        // loop from touching the objects that Unload has just released.
        if (!form->loaded_) throw EndProgram{};
        break;
    }
  }
}

void Application::UnloadForm(Form& form) {
  if (!form.loaded_) return;
  int16_t cancel = 0;
  form.Unload(cancel);
  if (cancel != 0) return;
  form.loaded_ = false;
}

Form* Application::ActiveForm() const {
  auto it = std::find_if(forms_.begin(), forms_.end(), [](Form* form) { return form->loaded_; });
  return it == forms_.end() ? nullptr : *it;
}

std::filesystem::path Application::ExecutableFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

int32_t Application::Register(Form& form) {
  forms_.push_back(&form);
  return nextHandle_++;
}

void Application::Forget(Form& form) { std::erase(forms_, &form); }

}  // namespace runtime
