/*
 * Owns one graphic and passes its changes on as the picture's own. An incoming graphic is copied
 * into a new TBitmap, and the handler is attached after the copying, so a replacement is reported
 * once.
 */
#include "platform/TPicture.h"

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

void TPicture::Assign(TPersistent* Source) {
    if (auto* p = dynamic_cast<TPicture*>(Source)) {
        if (p != this)
            SetGraphic(p->Graphic());
        return;
    }
    if (auto* g = dynamic_cast<TGraphic*>(Source)) {
        SetGraphic(g);
        return;
    }
    TPersistent::Assign(Source);
}

void TPicture::AssignTo(TPersistent* Dest) {
    if (graphic_ && dynamic_cast<TGraphic*>(Dest)) {
        Dest->Assign(graphic_.get());
        return;
    }
    TPersistent::AssignTo(Dest);
}

// Even a read can replace the graphic and fire OnChange, which ends earlier Graphic() pointers.
TBitmap* TPicture::Bitmap() {
    if (auto* b = dynamic_cast<TBitmap*>(graphic_.get()))
        return b;
    auto fresh = std::make_unique<TBitmap>();
    fresh->SetOnChange(TNotifyEvent(this, &TPicture::Changed));
    TBitmap* b = fresh.get();
    graphic_ = std::move(fresh);
    Changed(this);
    return b;
}

void TPicture::SetGraphic(TGraphic* Value) {
    if (Value == graphic_.get())
        return;
    if (!Value) {
        graphic_.reset();
        Changed(this);
        return;
    }
    // The copy is finished before the old graphic goes, so a failing Assign leaves the picture
    // unchanged.
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(Value);
    copy->SetOnChange(TNotifyEvent(this, &TPicture::Changed));
    graphic_ = std::move(copy);
    Changed(this);
}

void TPicture::Changed(TObject*) {
    if (onChange_)
        onChange_(this);
}
