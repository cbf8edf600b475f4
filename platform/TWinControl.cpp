#include "platform/TWinControl.h"
#include "platform/Handles.h"
#include "platform/SysUtils.h"
#include "platform/TApplication.h"
#include "platform/TBitmap.h"
#include "platform/TForm.h"
#include "platform/TGraphicControl.h"
#include <algorithm>
#include <windowsx.h>

namespace {
// The key-down or character message being handled on this thread came from an auto-repeat.
thread_local bool keyRepeats = false;

const wchar_t kWindowClass[] = L"TidepointWindow";
// The control of a window of this class, in the class's own slot: read on every message
// without a round trip to the system, as a window property would need.
constexpr int kObjectSlot = 0;
// Zero until CreateWnd registers the class, which all these windows then share.
ATOM gWindowClass = 0;

// Messages whose LParam holds client coordinates, as the shift in WndProc needs. WM_MOUSEWHEEL
// carries screen coordinates and is left out.
bool IsMouseMessage(UINT Msg) {
    switch (Msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return true;
    }
    return false;
}

// Restores a DC's state and the canvas's detachment when a paint ends, also by exception.
struct CanvasOnDC {
    TControlCanvas* canvas;
    HDC dc;
    int saved;
    // SaveDC runs in the initializer, before the canvas gets the DC, so the saved state is the
    // parent's.
    CanvasOnDC(TControlCanvas* c, HDC d) : canvas(c), dc(d), saved(SaveDC(d)) {
        canvas->FreeHandle();
        canvas->SetHandle(dc);
    }
    ~CanvasOnDC() {
        canvas->SetHandle(nullptr);
        RestoreDC(dc, saved);
    }
};

// How deep StaticWndProc is nested on this thread, since a handler that sends a message re-enters
// it. Canvas DCs are freed when the outermost call ends, because an outer handler may still be
// drawing.
thread_local int gMessageDepth = 0;

// The most a double-buffered paint holds in its memory bitmap at once.
constexpr int kBufferBandBytes = 256 * 1024;

} // namespace

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
    controlStyle_ << csAcceptsControls;
}

TWinControl::~TWinControl() {
    Destroying();
    // Children this control is the parent of go with it (each leaves its owner's list).
    while (!controls_.empty()) {
        // Detached before deletion, so that captureControl_ and mouseControl_ do not keep a
        // deleted child. The derived part of this object is gone by now, so RemoveControl's search
        // for a form passes over this control and looks further up.
        TControl* c = controls_.back();
        RemoveControl(c);
        delete c;
    }
    // DestroyWindow still sends messages here; they reach TWinControl's own virtual methods, as
    // the derived destructors have run.
    DestroyHandle();
}

// Gives null for a window of another class, and for one past WM_NCDESTROY, whose slot is zero.
TWinControl* TWinControl::FindControl(HWND Wnd) {
    // Only a window of this class has the slot (another class's extra bytes mean other things).
    if (!Wnd || !gWindowClass || GetClassLongPtrW(Wnd, GCW_ATOM) != gWindowClass)
        return nullptr;
    return reinterpret_cast<TWinControl*>(GetWindowLongPtrW(Wnd, kObjectSlot));
}

// The first call creates the window and, through CreateParams, those of its ancestors. Test hwnd_
// or HandleAllocated() where asking must not create one.
HWND TWinControl::Handle() {
    if (!hwnd_)
        CreateWnd();
    return hwnd_;
}

void TWinControl::CreateParams(TCreateParams& Params) {
    if (!Parent())
        throw Exception(L"Control has no parent window");
    // The clip styles keep this control's drawing off its windowed children and off overlapping
    // siblings.
    Params.Style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    if (Visible())
        Params.Style |= WS_VISIBLE;
    if (tabStop_)
        Params.Style |= WS_TABSTOP;
    if (!Enabled())
        Params.Style |= WS_DISABLED;
    Params.WndParent = Parent()->Handle();
    Params.X = Left();
    Params.Y = Top();
    Params.Width = Width();
    Params.Height = Height();
}

void TWinControl::CreateWnd() {
    HINSTANCE inst = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    if (!gWindowClass) {
        // No background brush is set, so erasing is left to WMEraseBkgnd.
        wc.lpfnWndProc = &TWinControl::StaticWndProc;
        // Room for one pointer, the slot that StaticWndProc fills.
        wc.cbWndExtra = sizeof(LONG_PTR);
        wc.hInstance = inst;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kWindowClass;
        gWindowClass = RegisterClassW(&wc);
        if (!gWindowClass)
            throw Exception(L"Error creating window: " + SysErrorMessage(GetLastError()));
    }
    TCreateParams p;
    CreateParams(p);
    if (hwnd_) // the parent's creation may have made ours already
        return;
    // The last argument comes back in WM_NCCREATE, where StaticWndProc sets hwnd_. Handlers of
    // later creation messages can therefore use hwnd_ before this call returns.
    HWND h = CreateWindowExW(p.ExStyle, kWindowClass, WindowText().c_str(), p.Style, p.X, p.Y,
                             p.Width, p.Height, p.WndParent, nullptr, inst, this);
    if (!h)
        throw Exception(L"Error creating window: " + SysErrorMessage(GetLastError()));
    // Children inserted while there was no window get theirs now.
    for (TControl* c : controls_)
        if (c->IsWindowed())
            static_cast<TWinControl*>(c)->HandleNeeded();
}

void TWinControl::DestroyHandle() {
    if (!hwnd_)
        return;
    // Canvases may hold a DC of this window, so they let go before it is destroyed.
    TControlCanvas::FreeDeviceContexts();
    DestroyWindow(hwnd_); // WM_NCDESTROY clears hwnd_ here and in every child window
    hwnd_ = nullptr;
}

LRESULT CALLBACK TWinControl::StaticWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    TWinControl* self;
    if (msg == WM_NCCREATE) {
        self = static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        SetWindowLongPtrW(hwnd, kObjectSlot, reinterpret_cast<LONG_PTR>(self));
        self->hwnd_ = hwnd;
    } else {
        self = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(hwnd, kObjectSlot));
    }
    // Some messages, such as WM_GETMINMAXINFO, can come before WM_NCCREATE, when the slot is still
    // empty.
    if (!self)
        return DefWindowProcW(hwnd, msg, wp, lp);
    // The last message of a window. It bypasses WndProc, and the slot and hwnd_ are cleared so
    // that FindControl stops finding the control and a later Handle() creates a new window.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, kObjectSlot, 0);
        self->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    TMessage m;
    m.Msg = msg;
    m.WParam = wp;
    m.LParam = lp;
    ++gMessageDepth;
    try {
        self->TrackPointer(m);
        // Nothing after this call uses self, which a handler may have deleted.
        self->WndProc(m);
    } catch (...) {
        // No exception may cross the system's frames: report it as the message loop would.
        if (Application)
            Application->HandleException(nullptr);
    }
    if (--gMessageDepth == 0)
        TControlCanvas::FreeDeviceContexts();
    return m.Result;
}

// A tracking request ends once WM_MOUSELEAVE is sent, so TrackPointer makes a new one at each
// entry.
void TWinControl::ArmPointerTracking() {
    TRACKMOUSEEVENT t{};
    t.cbSize = sizeof(t);
    t.dwFlags = PointerTrackingFlags();
    t.hwndTrack = hwnd_;
    t.dwHoverTime = HOVER_DEFAULT;
    TrackMouseEvent(&t);
}

// Derives enter and leave calls from the raw messages, both for this control and for the
// windowless child under the pointer. It runs before WndProc, so a child has had MouseEnter before
// it gets its first move.
void TWinControl::TrackPointer(const TMessage& Message) {
    if (Message.Msg == WM_MOUSEMOVE) {
        if (!mouseInside_) {
            mouseInside_ = true;
            ArmPointerTracking();
            MouseEnter();
        }
        // The child is found by position alone, even while another one holds the capture.
        TControl* hot =
            ControlAtPos(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
        if (hot != mouseControl_) {
            TControl* old = mouseControl_;
            // Stored before the calls, so a handler that re-enters here finds the new state and
            // the change is not reported twice.
            mouseControl_ = hot;
            if (old)
                old->MouseLeave();
            if (hot)
                hot->MouseEnter();
        }
    } else if (Message.Msg == WM_MOUSELEAVE) {
        mouseInside_ = false;
        // The child leaves before its parent, the reverse of entering.
        if (TControl* old = mouseControl_) {
            mouseControl_ = nullptr;
            old->MouseLeave();
        }
        if (Application)
            Application->HintMouseLeave(this);
        MouseLeave();
    }
}

void TWinControl::WndProc(TMessage& Message) {
    if (IsMouseMessage(Message.Msg)) {
        TPoint p(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
        // A capturing child gets the message wherever the pointer is; otherwise the windowless
        // child under it does. Without either, the message is this control's own.
        TControl* target = captureControl_ ? captureControl_ : ControlAtPos(p);
        if (target) {
            TMessage m = Message;
            // Shifts the point into the child's coordinates: (50, 30) over a child at (40, 20)
            // becomes (10, 10). A captured pointer left of the child gives a negative value, say
            // 30 - 40 = -10, stored as 0xFFF6, which GET_X_LPARAM reads back as -10.
            m.LParam = MAKELPARAM(static_cast<WORD>(p.X - target->Left()),
                                  static_cast<WORD>(p.Y - target->Top()));
            target->WndProc(m);
            Message.Result = m.Result;
            return;
        }
    } else if (Message.Msg == WM_CAPTURECHANGED && captureControl_) {
        TControl* c = captureControl_;
        // Cleared before the child is told, so a capture it sets in response is kept.
        captureControl_ = nullptr;
        c->Perform(WM_CAPTURECHANGED, Message.WParam, Message.LParam);
    }
    TControl::WndProc(Message);
}

void TWinControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_PAINT:
        WMPaint(Message);
        return;
    case WM_ERASEBKGND:
        WMEraseBkgnd(Message);
        return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        unsigned short key = static_cast<unsigned short>(Message.WParam);
        keyRepeats = (Message.LParam & (1 << 30)) != 0;
        const TShiftState shift = KeyboardShiftState();
        if (TWinControl* form = PreviewingForm())
            form->KeyDown(key, shift);
        if (key != 0)
            KeyDown(key, shift);
        if (key == 0)
            return;
        Message.WParam = key;
        break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        unsigned short key = static_cast<unsigned short>(Message.WParam);
        const TShiftState shift = KeyboardShiftState();
        if (TWinControl* form = PreviewingForm())
            form->KeyUp(key, shift);
        if (key != 0)
            KeyUp(key, shift);
        if (key == 0)
            return;
        Message.WParam = key;
        break;
    }
    case WM_CHAR: {
        wchar_t c = static_cast<wchar_t>(Message.WParam);
        keyRepeats = (Message.LParam & (1 << 30)) != 0;
        if (TWinControl* form = PreviewingForm())
            form->KeyPress(c);
        if (c != 0)
            KeyPress(c);
        if (c == 0)
            return;
        Message.WParam = c;
        break;
    }
    case WM_SETFOCUS:
        DefaultHandler(Message);
        if (TCustomForm* form = GetParentForm(this); form && form != this)
            form->FocusChanged(this);
        DoEnter();
        return;
    case WM_KILLFOCUS:
        DefaultHandler(Message);
        DoExit();
        return;
    case WM_WINDOWPOSCHANGED:
        SyncBoundsFromWindow();
        DefaultHandler(Message);
        return;
    case WM_SIZE:
        DefaultHandler(Message);
        return;
    }
    TControl::Dispatch(Message);
}

void TWinControl::DefaultHandler(TMessage& Message) {
    Message.Result = hwnd_ ? DefWindowProcW(hwnd_, Message.Msg, Message.WParam, Message.LParam) : 0;
}

void TWinControl::WMPaint(TMessage& Message) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    // EndPaint must follow BeginPaint even when a paint handler throws, since StaticWndProc
    // catches the exception and the program runs on.
    struct EndPaintOnExit {
        HWND w;
        PAINTSTRUCT* ps;
        ~EndPaintOnExit() { EndPaint(w, ps); }
    } end{hwnd_, &ps};
    const RECT client = ClientRect();
    if (doubleBuffered_ && client.right > 0 && client.bottom > 0) {
        RECT area;
        if (!IntersectRect(&area, &ps.rcPaint, &client))
            area = RECT{0, 0, 0, 0}; // painted all the same, with nothing to show
        PaintBuffered(dc, area);
    } else {
        PaintHandler(dc);
    }
    Message.Result = 0;
}

void TWinControl::PaintBuffered(HDC DC, const RECT& Area) {
    // Into a memory bitmap a band of rows at a time, each band then copied to the screen: the
    // pixels of one buffer of the whole area, in a part of its memory. A DIB section in the
    // screen's 32 bits, whose pixels a blend can take in place (AlphaBlendToCanvas).
    const int width = std::max(1, static_cast<int>(Area.right - Area.left));
    const int height = static_cast<int>(Area.bottom - Area.top);
    // An area 1000 pixels wide takes 4000 bytes a row, so 262144 / 4000 gives bands of 65 rows.
    // The outer max keeps one row for an empty area, or for a row that is over the limit by
    // itself.
    const int rows = std::max(1, std::min(height, kBufferBandBytes / (4 * width)));
    UniqueMemoryDC mem(CreateCompatibleDC(DC));
    BITMAPINFO bi = DibInfo(width, rows, 32);
    void* bits = nullptr;
    UniqueBitmap bmp(CreateDIBSection(DC, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bmp)
        bmp.reset(CreateCompatibleBitmap(DC, width, rows));
    SelectedObject selected(mem.get(), bmp.get());
    int top = Area.top;
    // Runs at least once, so an empty area still reaches the paint methods. Each band paints the
    // whole control again under a narrower clip, so Paint can run several times for one WM_PAINT
    // and must draw the same picture each time.
    do {
        // The last band may be shorter: 600 rows in bands of 65 make nine full ones and one of 15.
        const int bottom = std::min(static_cast<int>(Area.bottom), top + rows);
        // The band's pixels at the buffer's top left, in the control's own coordinates.
        SetViewportOrgEx(mem.get(), -Area.left, -top, nullptr);
        // IntersectClipRect can only shrink a clip, so whatever the previous band left is removed
        // first.
        SelectClipRgn(mem.get(), nullptr);
        IntersectClipRect(mem.get(), Area.left, top, Area.right, bottom);
        // Marks this DC as the one WMEraseBkgnd may fill while the control is double-buffered.
        bufferDC_ = mem.get();
        Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem.get()),
                reinterpret_cast<LPARAM>(mem.get()));
        bufferDC_ = nullptr;
        PaintHandler(mem.get());
        // The viewport origin gives the memory DC the control's coordinates too, so source and
        // target share the same corner.
        BitBlt(DC, Area.left, top, Area.right - Area.left, bottom - top, mem.get(), Area.left, top,
               SRCCOPY);
        top = bottom;
    } while (top < Area.bottom);
}

void TWinControl::WMEraseBkgnd(TMessage& Message) {
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    // Says that the background is dealt with, also when the fill is skipped below, so BeginPaint
    // does not report it as still to be erased.
    Message.Result = 1;
    // A double-buffered control erases only into its buffer, never on screen.
    if (doubleBuffered_ && dc != bufferDC_)
        return;
    RECT r = ClientRect();
    UniqueBrush brush(CreateSolidBrush(ColorToRGB(Color())));
    FillRect(dc, &r, brush.get());
}

// The control's own picture comes first and the windowless children go over it. PaintWindow is the
// hook for derived controls and draws nothing here.
void TWinControl::PaintHandler(HDC DC) {
    PaintWindow(DC);
    PaintControls(DC);
}

void TWinControl::PaintWindow(HDC) {}

void TWinControl::PaintControls(HDC DC) {
    RECT clip;
    if (GetClipBox(DC, &clip) == NULLREGION)
        return;
    // A copy, so that a child inserted during a Paint does not upset the loop.
    std::vector<TControl*> order = controls_;
    for (TControl* c : order) {
        if (c->IsWindowed() || !c->Visible())
            continue;
        auto* g = dynamic_cast<TGraphicControl*>(c);
        RECT r = c->BoundsRect(), meet;
        if (!g || !IntersectRect(&meet, &r, &clip))
            continue;
        CanvasOnDC on(g->canvas_.get(), DC);
        // Moves the origin so that a child at (40, 20) paints from (0, 0), and the clip then holds
        // it to its own size. Both are undone when on goes out of scope, so the next child starts
        // from the parent's origin again.
        OffsetViewportOrgEx(DC, r.left, r.top, nullptr);
        IntersectClipRect(DC, 0, 0, c->Width(), c->Height());
        g->Paint();
    }
}

// Null when the form has no key preview, and for the form itself, which would otherwise handle
// each key twice.
TWinControl* TWinControl::PreviewingForm() {
    TCustomForm* form = GetParentForm(this);
    return form && form != this && form->KeyPreview() ? form : nullptr;
}

// The new control goes on top: last in controls_, it is painted last and hit first. It is not
// taken out of a former parent's lists here, so that must come before.
void TWinControl::InsertControl(TControl* Control) {
    controls_.push_back(Control);
    if (Control->IsWindowed())
        tabList_.push_back(static_cast<TWinControl*>(Control));
    // Set before the window work below, because CreateParams throws without a parent.
    Control->parent_ = this;
    if (Control->ParentFont())
        Control->ParentFontChanged();
    if (Control->IsWindowed()) {
        auto* w = static_cast<TWinControl*>(Control);
        // An existing window moves over, and Handle() creates this control's window for it if need
        // be. A control without one gets it now only if the parent has a window; otherwise
        // CreateWnd makes it later.
        if (w->hwnd_)
            ::SetParent(w->hwnd_, Handle());
        else if (hwnd_)
            w->HandleNeeded();
    } else if (hwnd_ && Control->Visible()) {
        RECT r = Control->BoundsRect();
        InvalidateWindowRect(hwnd_, &r, true);
    }
}

// Unlinks the control without deleting it; one that is not a child here is left alone.
void TWinControl::RemoveControl(TControl* Control) {
    auto it = std::find(controls_.begin(), controls_.end(), Control);
    if (it == controls_.end())
        return;
    controls_.erase(it);
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), Control), tabList_.end());
    // The nearest form, this control included, is told while the control's parent link is still in
    // place.
    for (TWinControl* p = this; p; p = p->Parent())
        if (auto* form = dynamic_cast<TCustomForm*>(p)) {
            form->ControlRemoved(Control);
            break;
        }
    if (captureControl_ == Control)
        SetCaptureControl(nullptr);
    // A removed child gets no MouseLeave.
    if (mouseControl_ == Control)
        mouseControl_ = nullptr;
    Control->parent_ = nullptr;
    // The child's window is destroyed with the link, so a new parent means a new window.
    if (Control->IsWindowed())
        static_cast<TWinControl*>(Control)->DestroyHandle();
    if (hwnd_ && Control->Visible()) {
        RECT r = Control->BoundsRect();
        InvalidateWindowRect(hwnd_, &r, true);
    }
}

// Searches from the topmost child down and skips windowed ones, which get their messages directly.
// Right and bottom edges are outside: a child at 40 with width 10 covers x 40 to 49.
TControl* TWinControl::ControlAtPos(TPoint P, bool AllowDisabled) const {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* c = *it;
        if (c->IsWindowed() || !c->Visible() || (!AllowDisabled && !c->Enabled()))
            continue;
        if (P.X >= c->Left() && P.X < c->Left() + c->Width() && P.Y >= c->Top() &&
            P.Y < c->Top() + c->Height())
            return c;
    }
    return nullptr;
}

void TWinControl::SetCaptureControl(TControl* Control) {
    if (Control) {
        // The system captures for whole windows, so this field names the windowless child that the
        // messages are meant for.
        captureControl_ = Control;
        SetCapture(Handle());
    } else {
        // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED at once and WndProc would
        // pass it on to the child that has just given up the capture.
        captureControl_ = nullptr;
        if (hwnd_ && GetCapture() == hwnd_)
            ReleaseCapture();
    }
}

bool TWinControl::Focused() const {
    return hwnd_ && GetFocus() == hwnd_;
}

// A hidden or disabled ancestor rules out the focus too.
bool TWinControl::CanFocus() const {
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

void TWinControl::SetFocus() {
    ::SetFocus(Handle());
}

void TWinControl::SetTabStop(bool Value) {
    // Kept for CreateParams, which sets the style when the window is created later; an existing
    // window has its style changed below.
    tabStop_ = Value;
    if (!hwnd_)
        return;
    LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    style = Value ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
    SetWindowLongPtrW(hwnd_, GWL_STYLE, style);
}

int TWinControl::TabOrder() const {
    if (!Parent())
        return -1;
    const auto& list = Parent()->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int Value) {
    if (!Parent() || Value < 0)
        return;
    auto& list = Parent()->tabList_;
    // Taken out before the limit is worked out, so the index counts the others: in a list of
    // three, a Value of 5 becomes 2, the end.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    const size_t at = std::min(static_cast<size_t>(Value), list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
}

// Appends depth first, each control directly before its own descendants, and does not clear List.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
    for (TWinControl* w : tabList_) {
        List.push_back(w);
        w->GetTabOrderList(List);
    }
}

void TWinControl::SetVisible(bool Value) {
    if (Value == Visible())
        return;
    // Comes first, so that a window created below gets WS_VISIBLE from CreateParams.
    TControl::SetVisible(Value);
    if (hwnd_)
        ShowWindow(hwnd_, Value ? SW_SHOWNOACTIVATE : SW_HIDE);
    else if (Value && Parent() && Parent()->HandleAllocated())
        HandleNeeded();
}

void TWinControl::SetEnabled(bool Value) {
    if (Value == Enabled())
        return;
    // Read before the window is disabled, as the focus may move then. A focused child window
    // counts too, since disabling a window also shuts off input to those inside it.
    const HWND focus = GetFocus();
    const bool hadFocus = !Value && hwnd_ && focus && (focus == hwnd_ || IsChild(hwnd_, focus));
    TControl::SetEnabled(Value);
    if (hwnd_)
        EnableWindow(hwnd_, Value);
    // A disabled window cannot keep the focus: the form takes it, so keys still arrive.
    if (hadFocus)
        if (TCustomForm* form = GetParentForm(this); form && form != this)
            form->DefocusControl(this);
}

TPoint TWinControl::ClientOrigin() const {
    POINT p{0, 0};
    if (hwnd_)
        ::ClientToScreen(hwnd_, &p);
    else
        return TControl::ClientOrigin();
    return TPoint(p.x, p.y);
}

// The window's own answer leaves out its border, so it can be smaller than Width() by Height().
TRect TWinControl::ClientRect() const {
    if (!hwnd_)
        return TControl::ClientRect();
    RECT r;
    GetClientRect(hwnd_, &r);
    return TRect(r);
}

// Passes new bounds to the window. The WM_WINDOWPOSCHANGED that follows leads to
// SyncBoundsFromWindow, so the fields end up with the size the system really gave.
void TWinControl::BoundsChanged(const TRect&) {
    if (hwnd_)
        SetWindowPos(hwnd_, nullptr, Left(), Top(), Width(), Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinControl::SyncBoundsFromWindow() {
    // A minimized window reports a place far off the screen, so the last normal bounds are kept.
    if (!hwnd_ || IsIconic(hwnd_))
        return;
    RECT r;
    GetWindowRect(hwnd_, &r);
    // A child's bounds are relative to its parent's client area, a pop-up's to the screen. The
    // style is tested because GetParent returns the owner for a pop-up.
    if (HWND parent = (GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd_) : nullptr)
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    // Written directly, without a call to BoundsChanged, which would set the window's position
    // again.
    left_ = r.left;
    top_ = r.top;
    width_ = r.right - r.left;
    height_ = r.bottom - r.top;
}

void TWinControl::Invalidate() {
    // An opaque control fills its own area, so erasing it beforehand would only add flicker.
    if (hwnd_)
        InvalidateWindowRect(hwnd_, nullptr, !ControlStyle().Contains(csOpaque));
}

// Invalidate alone waits for a later WM_PAINT; Update has it sent now, so the painting is done on
// return.
void TWinControl::Repaint() {
    Invalidate();
    Update();
}

void TWinControl::Update() {
    if (hwnd_)
        UpdateWindow(hwnd_);
}

bool TWinControl::KeyRepeats() {
    return keyRepeats;
}

// Key goes by reference, so a handler can change it or zero it for Dispatch.
void TWinControl::KeyDown(unsigned short& Key, TShiftState Shift) {
    onKeyDown_(this, Key, Shift);
}
void TWinControl::KeyUp(unsigned short& Key, TShiftState Shift) {
    onKeyUp_(this, Key, Shift);
}
void TWinControl::KeyPress(wchar_t& Key) {
    onKeyPress_(this, Key);
}
void TWinControl::DoEnter() {
    onEnter_(this);
}
void TWinControl::DoExit() {
    onExit_(this);
}

void TWinControl::FontAttributesChanged() {
    for (TControl* c : controls_)
        c->ParentFontChanged();
    TControl::FontAttributesChanged();
}

void TWinControl::TextChanged() {
    // The same text that CreateWnd passes, so the window's text does not depend on whether it was
    // set before or after creation.
    if (hwnd_)
        SetWindowTextW(hwnd_, WindowText().c_str());
    TControl::TextChanged();
}

// Refreshes the window text as well, so it stays what a newly created window would get.
void TWinControl::HintChanged() {
    if (hwnd_)
        SetWindowTextW(hwnd_, WindowText().c_str());
}
