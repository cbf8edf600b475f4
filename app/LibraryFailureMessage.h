// The window course's word on a library of the distribution that ended or held up the
// installer. The box is shown by a process of its own: this one may be ending, its other
// threads gone and the loader's lock held.
#pragma once
#include "setup/LibraryCall.h"
#include <string>

// True when the command line asks for the message: "-library-failed <kind> <step> <library>".
bool IsLibraryFailureMessage();
// Shows the box the command line asks for and returns 0 once it is closed.
int RunLibraryFailureMessage();

// The message's text: what happened (translated), then the library and the step.
std::wstring LibraryFailureMessageText(LibraryFailure what, const LibraryCallInfo& call);

// Starts the message's process and waits until the box is closed.
void ShowLibraryFailure(LibraryFailure what, const LibraryCallInfo& call);
