// The programs recently in front, asked of Monitor over the session bus
// (RecentPrograms on the Device interface). The profile panel's chooser
// offers them.
//
// The call blocks for at most `timeout_ms`: the chooser opens after it, so a
// Monitor that does not answer costs that long once. No bus, no Monitor on
// it, an error or an answer of another shape: an empty list.
//
//   dlg.offer_recent(recent_programs_from_monitor());
#pragma once

#include <vector>

#include "option/logic/profile_panel_rules.h"

namespace mt {

std::vector<RecentProgramChoice> recent_programs_from_monitor(int timeout_ms = 500);

}  // namespace mt
