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
#include "platform/runtime/form.h"
#include "platform/runtime/picture.h"

namespace runtime {

class Application {
 public:
  // `folder` is what Path() gives: the executable's folder in the shipped binaries.
  Application(host::Host& host, std::filesystem::path folder);

  // Creates the start-up form, raises its Load, and returns the exit status once the
  // program ends: 0 normally, 1 after reporting an uncaught run-time error. The display
  // is given back on every path.
  int Run(const std::function<std::unique_ptr<Form>(Application&)>& createStartupForm);

  // The application's folder, without a trailing separator.
  std::string Path() const;

  // Dispatches the window events that are waiting, then returns. A close request
  // unloads the form and ends the program from here (EndProgram).
  void DoEvents();

  // Raises the form's Unload before it returns; the window is gone afterwards.
  void UnloadForm(Form& form);

  // Writes the picture's JPEG bytes unchanged. Errors: 75 when the file cannot be written.
  void SavePicture(const Picture& picture, const std::string& path);
  // Errors: 53 when the file is not there, 75 when it cannot be deleted.
  void Kill(const std::string& path);

  host::Host& host() { return host_; }

  // The folder of the running executable.
  static std::filesystem::path ExecutableFolder();

 private:
  friend class Form;
  int32_t Register(Form& form);
  void Forget(Form& form);
  // The form that window events go to: the first one still loaded.
  Form* ActiveForm() const;
  void ReportError(const std::string& title, int32_t number, const std::string& description);

  host::Host& host_;
  std::filesystem::path folder_;
  std::vector<Form*> forms_;
  int32_t nextHandle_ = 1;
};

}  // namespace runtime
