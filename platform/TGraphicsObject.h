// Base of the GDI attribute objects (font, brush): a change notice for their user.
#pragma once
#include "platform/Classes.h"

class TGraphicsObject : public TPersistent {
public:
    TNotifyEvent OnChange() const { return onChange_; }
    void SetOnChange(TNotifyEvent Value) { onChange_ = Value; }

protected:
    virtual void Changed();

private:
    TNotifyEvent onChange_;
};
