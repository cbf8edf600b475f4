#include "platform/THintWindow.h"
#include "platform/Handles.h"

namespace {
// At 96 pixels per inch; the hint's font, in points, grows with the screen, and so do these.
const int kPadX = 4, kPadY = 2, kWrapWidth = 300;
const UINT kTextFlags = DT_NOPREFIX | DT_LEFT | DT_WORDBREAK;
} // namespace

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
    TControl::SetVisible(false);
    SetParentFont(false);
    SetColor(clInfoBk);
    Font()->SetColor(clInfoText);
}

void THintWindow::CreateParams(TCreateParams& Params) {
    // The inherited version is not called, as it throws without a parent.
    Params.Style = WS_POPUP | WS_BORDER;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    Params.X = Left();
    Params.Y = Top();
    Params.Width = Width();
    Params.Height = Height();
}

int THintWindow::Scaled(int Px) const {
    return MulDiv(Px, Font()->PixelsPerInch(), 96);
}

TSize THintWindow::CalcHintSize(const std::wstring& Text) {
    UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    HGDIOBJ old = SelectObject(dc.get(), Font()->Handle());
    RECT r{0, 0, Scaled(kWrapWidth), 0};
    DrawTextW(dc.get(), Text.c_str(), static_cast<int>(Text.size()), &r, kTextFlags | DT_CALCRECT);
    SelectObject(dc.get(), old);
    TSize s;
    s.cx = r.right + 2 * Scaled(kPadX) + 2;
    s.cy = r.bottom + 2 * Scaled(kPadY) + 2;
    return s;
}

void THintWindow::ActivateHint(TPoint ScreenPos, const std::wstring& Text) {
    SetCaption(Text);
    TSize s = CalcHintSize(Text);
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    int x = ScreenPos.X + s.cx > sw ? sw - s.cx : ScreenPos.X;
    // Too low, the box flips above the point: at y 1070 on a 1080 screen, 22 high, it goes to
    // 1024.
    int y = ScreenPos.Y + s.cy > sh ? ScreenPos.Y - s.cy - 24 : ScreenPos.Y;
    SetBounds(x < 0 ? 0 : x, y < 0 ? 0 : y, s.cx, s.cy);
    TControl::SetVisible(true);
    SetWindowPos(Handle(), HWND_TOPMOST, Left(), Top(), Width(), Height(),
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    Invalidate();
}

void THintWindow::ReleaseHint() {
    TControl::SetVisible(false);
    if (HandleAllocated())
        ShowWindow(Handle(), SW_HIDE);
}

void THintWindow::Dispatch(TMessage& Message) {
    if (Message.Msg == WM_NCHITTEST) { // the pointer passes through to what lies beneath
        Message.Result = HTTRANSPARENT;
        return;
    }
    TCustomControl::Dispatch(Message);
}

void THintWindow::Paint() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    c->Font()->Assign(Font());
    SetBkMode(c->Handle(), TRANSPARENT);
    const int padX = Scaled(kPadX), padY = Scaled(kPadY);
    TRect text(r.Left + padX, r.Top + padY, r.Right - padX, r.Bottom - padY);
    c->DrawText(Caption(), text, kTextFlags);
}
