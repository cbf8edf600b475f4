// The window course's word on a library of the distribution that ended or held up the
// installer. The box is shown by a process of its own: this one may be ending, its other
// threads gone and the loader's lock held.
#pragma once
#include "setup/LibraryCall.h"
#include <string>
#include <vector>

// The message's process: "-library-failed <kind> <step> <library>".
extern const wchar_t* const LibraryFailureSwitch;
// Shows the box the arguments after the switch ask for and returns 0 once it is closed.
int RunLibraryFailureMessage(const std::vector<std::wstring>& arguments);

// The message's text: what happened (translated), then the library and the step.
std::wstring LibraryFailureMessageText(LibraryFailure what, const LibraryCallInfo& call);

// Starts the message's process and waits until the box is closed.
void ShowLibraryFailure(LibraryFailure what, const LibraryCallInfo& call);
