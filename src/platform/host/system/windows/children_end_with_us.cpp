#include "platform/host/system/children_end_with_us.h"

namespace host {

// SDL shows its message box on Windows as a window of this process, which goes with it:
// there is no child to end.
ChildrenEndWithUs::ChildrenEndWithUs() = default;
ChildrenEndWithUs::~ChildrenEndWithUs() = default;

}  // namespace host
