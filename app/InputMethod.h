// Nothing is typed into the installer, silent or not (its windows take only keys that come as
// plain key messages): its user-interface thread needs no input method, whose window Windows
// would otherwise make with the thread's first top-level window.
#pragma once

// Disables the input method for the calling thread (ImmDisableIME of the system folder's imm32,
// looked up at run time). Has effect only before the thread's first top-level window. False when
// the system refused or has no input-method support.
bool DisableThreadInputMethod();
