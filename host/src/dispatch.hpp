#pragma once

#include "shell/command_call.hpp"

namespace plix {

// The handler of the page's calls of the host's own commands. True when the name is one of the
// seven commands (the call is then answered, now or by the installer task); false leaves the
// call unanswered for the bridge to refuse with "Command <name> not found".
bool dispatch_command(shell::HostCommandCall& call);
// The same handler for a call taken over for one use.
bool dispatch_command_once(shell::HostCommandCall call);

}  // namespace plix
