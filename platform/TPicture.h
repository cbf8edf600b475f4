// Holds one graphic (a bitmap) and reports its changes.
#pragma once
#include "platform/TBitmap.h"
#include <memory>

class TPicture : public TPersistent {
public:
    TPicture();
    ~TPicture() override;

    // From another picture or a bitmap: a copy of its graphic.
    void Assign(TPersistent* Source) override;

    // The graphic as a bitmap; an empty one is created in place of anything else.
    TBitmap* Bitmap();
    void SetBitmap(TBitmap* Value) { Bitmap()->Assign(Value); }
    TGraphic* Graphic() const { return graphic_.get(); }
    // A copy of Value, or no graphic for null.
    void SetGraphic(TGraphic* Value);
    int Width() const { return graphic_ ? graphic_->Width() : 0; }
    int Height() const { return graphic_ ? graphic_->Height() : 0; }

    TNotifyEvent OnChange() const { return onChange_; }
    void SetOnChange(TNotifyEvent Value) { onChange_ = Value; }

protected:
    void AssignTo(TPersistent* Dest) override;
    void Changed(TObject* Sender);

private:
    std::unique_ptr<TGraphic> graphic_;
    TNotifyEvent onChange_;
};
