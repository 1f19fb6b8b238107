/*
 * Ties a form to its application: construction registers it for a handle, destruction has it
 * forgotten.
 */
#include "platform/runtime/form.h"

#include "platform/runtime/application.h"

namespace runtime {

Form::Form(Application& app, FormDesign design) : app_(app), design_(std::move(design)) {
  handle_ = app_.Register(*this);
}

Form::~Form() { app_.Forget(*this); }

}  // namespace runtime
