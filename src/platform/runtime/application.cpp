#include "platform/runtime/application.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "platform/host/system/native_path.h"

namespace runtime {

namespace {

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

std::optional<host::IconPixels> PixelsOf(const IconImage& image) {
  if (image.size <= 0 || image.indices.size() != static_cast<size_t>(image.size) * image.size)
    return std::nullopt;
  host::IconPixels pixels{image.size, image.size, {}};
  pixels.argb.reserve(image.indices.size());
  for (uint8_t index : image.indices) {
    if (index >= image.palette.size()) return std::nullopt;
    // The icons have no mask: every pixel is opaque.
    pixels.argb.push_back(0xFF000000u | (image.palette[index] & 0xFFFFFFu));
  }
  return pixels;
}

}  // namespace

host::WindowLook WindowLookOf(const FormDesign& design) {
  host::WindowLook look{design.caption, design.show_in_taskbar, {}};
  if (design.icon == nullptr) return look;
  for (const IconImage& image : design.icon->images)
    if (std::optional<host::IconPixels> pixels = PixelsOf(image))
      look.icon.push_back(std::move(*pixels));
  return look;
}

Application::Application(host::Host& host) : host_(host) {}

int Application::Run(
    const std::function<std::unique_ptr<Form>(Application&)>& create_startup_form) {
  DisplayReturn display_return(host_);
  std::string title;
  std::optional<RuntimeError> failure;
  try {
    std::unique_ptr<Form> form = create_startup_form(*this);
    title = form->design().caption;
    host_.SetWindowLook(WindowLookOf(form->design()));
    form->Load();
    // A Load that returns with its window still up leaves nothing to run the program:
    // it ends here, and the window is unloaded the ordinary way first.
    UnloadForm(*form);
  } catch (const EndProgram&) {
  } catch (...) {
    failure = ErrorOf(std::current_exception());
  }
  // Before the report: a message box may wait long for its click.
  scratch_.RemoveAll();
  if (!failure) return 0;
  ReportError(title, *failure);
  return 1;
}

void Application::ReportError(const std::string& title, const RuntimeError& error) {
  std::string text = ReportText(error);
  // The host's own reason, where the failure was the host's (no display to take, no
  // folder to name): the one line the user gets then says why.
  if (const std::string cause = host_.LastError(); !cause.empty()) text += " (" + cause + ")";
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  // The message box must not sit under a full-screen picture nobody can dismiss.
  host_.GiveBackDisplay();
  host_.ShowError(title, text);
}

std::string Application::Path() const {
  const std::optional<std::filesystem::path> folder = host_.ProgramFolder();
  if (!folder) Raise(Error::kPathFileAccess);
  return host::FolderText(*folder);
}

void Application::DoEvents() {
  std::vector<host::Event> events;
  host_.PollEvents(events);
  for (const host::Event& event : events) {
    Form* form = ActiveForm();
    if (form == nullptr) return;
    switch (event.kind) {
      case host::Event::Kind::KeyDown:
        form->KeyDown(event.key_code, event.modifiers);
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

int32_t Application::Register(Form& form) {
  forms_.push_back(&form);
  return next_handle_++;
}

void Application::Forget(Form& form) { std::erase(forms_, &form); }

}  // namespace runtime
