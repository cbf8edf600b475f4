// Skin files decoded ahead of their use, on worker threads, through pngio.dll. The
// workers only read files and decode pixels into bitmaps of their own; LoadPngFile on the
// user-interface thread takes such a bitmap over. A file that a worker could not open or decode
// is loaded again by LoadPngFile itself, so it fails there exactly as it would have without
// this.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "imaging/SkinScale.h"

class TBitmap;

namespace SkinPrefetch {

// How a worker decodes one file at a dpi; SkinScale::DecodeSkin unless a test puts its own
// round it.
using Decoder = std::function<bool(const std::wstring& file, int dpi, SkinScale::SkinPixels& out)>;

// Begins decoding files, in their order, on that many workers (never more than files); 0 is
// one worker. Each file is decoded as LoadPngFile loads it at dpi (SkinScale::DecodeSkin), so
// the pictures ahead are those for the scale the window opens at, and put into a bitmap there
// too, so that Take only hands it over. A prefetch already running is finished first.
void Start(const std::vector<std::wstring>& files, unsigned workers = 0, int dpi = 96,
           Decoder decode = nullptr);

// The workers start-up decodes the main window's skins on at dpi. One at 100 %: decodes on
// several threads at once held up the user-interface thread's first window set-up by more than
// they saved, and one worker is done before the window and the catalogue need the pictures.
// Two above it, where a skin has up to four times the pixels: one worker alone would keep the
// catalogue, which waits for every skin, waiting. Only with at least three processors to run on,
// one for the user-interface thread and one for each worker; fewer keep one worker.
unsigned StartupWorkers(int dpi, unsigned processors);
// The processors this process may run on (at least 1).
unsigned UsableProcessors();

// Ends the decoding ahead: files not yet begun are dropped, running decodes are waited for,
// the workers have ended and every result not taken is freed when it returns.
void Finish();

// Hands bitmap the picture (pf32bit) decoded ahead for the first not yet taken entry for
// fileName, waiting for that file only; a dpi other than the prefetch's counts as unlisted. False
// when there is none, or when its worker failed on it: the caller then loads the file itself. A
// listed file no worker has begun is taken from the list and left to the caller.
bool Take(const std::wstring& fileName, TBitmap* bitmap, int dpi = 96);

// Waits until the first count listed files are decoded or failed (not for their bitmaps). True
// when a worker decoded every one of them (whether taken yet or not); false when one failed, was
// left to the caller, or the prefetch is not running, has no worker (none could be started) or
// is being finished.
bool WaitDecoded(size_t count);

// What the current or last prefetch did with its files (for tests); readable at any time, also
// from another thread while a Take waits.
struct Counts {
    int listed = 0;
    int workers = 0;
    int decoded = 0;  // by workers, ready pixels
    int failed = 0;   // by workers, not opened or not decoded
    int taken = 0;    // ready pixels handed to Take
    int declined = 0; // Take answered false for a listed file (failed or not begun)
    int unlisted = 0; // Take asked for a file not in the list, or taken already
    int waited = 0;   // Take met its file still decoding and waited for that decode
    int running = 0;  // worker threads not yet ended
};
Counts CurrentCounts();

} // namespace SkinPrefetch
