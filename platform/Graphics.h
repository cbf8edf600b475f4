// Everything for drawing: colours, fonts, brushes, canvases, bitmaps and pictures.
#pragma once
#include "platform/TBitmap.h"
#include "platform/TBrush.h"
#include "platform/TCanvas.h"
#include "platform/TColor.h"
#include "platform/TFont.h"
#include "platform/TPicture.h"
