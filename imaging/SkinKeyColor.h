// The colour skins paint where their window has no surface.
#pragma once
#include <windows.h>

constexpr COLORREF SKIN_KEY_COLOR = 0xFF00FF;
