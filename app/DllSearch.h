// The program runs elevated from a folder anyone may write to: no DLL is taken from there.
#pragma once

// Restricts the DLL search to the system folder (SetDefaultDllDirectories, looked up at run
// time), or where that is missing, takes the current folder out of it (SetDllDirectoryW(L"")).
// Our own libraries are loaded by full path.
void RestrictDllSearch();
