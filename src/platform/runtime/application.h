// The application run time: it creates the start-up form and raises its events, yields
// to pending window events, unloads forms, keeps and saves pictures, names the
// application's folder, deletes files, and reports an uncaught run-time error.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/runtime/error.h"
#include "platform/runtime/form.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/scratch_files.h"

namespace runtime {

// The look that the host gives the form's window: its caption, whether the task bar
// shows it, and its icon's images as opaque pixels. An icon image whose indices do not
// fill its square, or name a colour its palette lacks, is left out.
host::WindowLook WindowLookOf(const FormDesign& design);

class Application {
 public:
  explicit Application(host::Host& host);

  // Creates the start-up form, hands its look to the host, raises its Load, and returns
  // the exit status once the program ends: 0 normally, 1 after reporting an uncaught
  // error, whatever was thrown ("Run-time error 'N': description", and the host's
  // LastError() in parentheses when it has one).
  // On every path the display is given back and the scratch files the program saved
  // and did not delete are removed.
  int Run(const std::function<std::unique_ptr<Form>(Application&)>& create_startup_form);

  // The application's folder as the host names it, without a trailing separator.
  // Errors: 75 when the host cannot tell.
  std::string Path() const;

  // Dispatches the window events that are waiting, then returns. A close request
  // unloads the form and ends the program from here (EndProgram).
  void DoEvents();

  // Raises the form's Unload before it returns; the window is gone afterwards.
  void UnloadForm(Form& form);

  // Writes the picture's JPEG bytes unchanged. Errors: 75 when the file cannot be
  // written, 70 when another copy of the program keeps the folder too long.
  void SavePicture(const Picture& picture, const std::string& path);
  // Errors: 53 when the file is not there, 75 when it cannot be deleted.
  void Kill(const std::string& path);

  host::Host& host() { return host_; }

 private:
  friend class Form;
  int32_t Register(Form& form);
  void Forget(Form& form);
  // The form that window events go to: the first one still loaded.
  Form* ActiveForm() const;
  void ReportError(const std::string& title, const RuntimeError& error);
  std::filesystem::path NativePath(const std::string& path);

  host::Host& host_;
  ScratchFiles scratch_;
  std::vector<Form*> forms_;
  int32_t next_handle_ = 1;
};

}  // namespace runtime
