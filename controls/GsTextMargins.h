// Four insets of a caption rectangle.
#pragma once
#include "platform/Classes.h"

class GsTextMargins : public TPersistent {
public:
    GsTextMargins() = default;

    int Left() const { return FLeft; }
    int Right() const { return FRight; }
    int Top() const { return FTop; }
    int Bottom() const { return FBottom; }
    // Each stores the value and reports a change, also when the value is the same.
    void SetLeft(int Value);
    void SetRight(int Value);
    void SetTop(int Value);
    void SetBottom(int Value);

    TNotifyEvent OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

protected:
    // Dest must be a GsTextMargins: takes all four values, then reports one change.
    void AssignTo(TPersistent* Dest) override;
    void Changed();

private:
    int FLeft = 0;
    int FRight = 0;
    int FTop = 0;
    int FBottom = 0;
    TNotifyEvent FOnChange;
};
