// The folder the installer runs from: its skins, language files and package folders lie there.
#pragma once
#include <string>

// The folder of the running executable with a trailing "\".
std::wstring ExecutableFolder();
