// Small value types shared by the platform layer: rectangles, points, sizes and bit sets.
#pragma once
#include <windows.h>
#include <cstdint>
#include <initializer_list>

// A rectangle with exclusive Right and Bottom, laid out like RECT.
struct TRect {
    // Right and Bottom lie one past the last column and row, so Left 10 and Right 30 cover columns
    // 10 to 29.
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    TRect() = default;
    TRect(int left, int top, int right, int bottom)
        : Left(left), Top(top), Right(right), Bottom(bottom) {}
    // Left non-explicit, like the conversion below, so a TRect can be passed by value where a RECT
    // is expected and back.
    TRect(const RECT& r) : Left(r.left), Top(r.top), Right(r.right), Bottom(r.bottom) {}
    operator RECT() const { return RECT{Left, Top, Right, Bottom}; }

    // Negative when Right is less than Left; nothing here normalises the edges.
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect& o) const {
        return Left == o.Left && Top == o.Top && Right == o.Right && Bottom == o.Bottom;
    }
    bool operator!=(const TRect& o) const { return !(*this == o); }
};

// The smallest rectangle holding both; an empty one adds nothing.
inline TRect UnionBounds(const TRect& A, const TRect& B) {
    if (B.Width() <= 0 || B.Height() <= 0)
        return A;
    if (A.Width() <= 0 || A.Height() <= 0)
        return B;
    return TRect(A.Left < B.Left ? A.Left : B.Left, A.Top < B.Top ? A.Top : B.Top,
                 A.Right > B.Right ? A.Right : B.Right, A.Bottom > B.Bottom ? A.Bottom : B.Bottom);
}

inline TRect Rect(int left, int top, int right, int bottom) {
    return TRect(left, top, right, bottom);
}

struct TPoint {
    int X = 0;
    int Y = 0;

    TPoint() = default;
    TPoint(int x, int y) : X(x), Y(y) {}
    bool operator==(const TPoint& o) const { return X == o.X && Y == o.Y; }
    bool operator!=(const TPoint& o) const { return !(*this == o); }
};

inline TPoint Point(int x, int y) {
    return TPoint(x, y);
}

struct TSize {
    int cx = 0;
    int cy = 0;
    bool operator==(const TSize& o) const { return cx == o.cx && cy == o.cy; }
};

// A set of up to 32 enumerators, one bit each.
template <class E> class TSet {
public:
    constexpr TSet() = default;
    // Listing an enumerator twice has no further effect, since its bit is merely set again.
    constexpr TSet(std::initializer_list<E> items) {
        for (E e : items)
            bits_ |= Bit(e);
    }

    constexpr bool Contains(E e) const { return (bits_ & Bit(e)) != 0; }
    // Changes this set in place, unlike a shift of a number, and returns it so that insertions can
    // be chained.
    TSet& operator<<(E e) {
        bits_ |= Bit(e);
        return *this;
    }
    // Clears only e's bit; removing an absent enumerator leaves the set as it was.
    TSet& operator>>(E e) {
        bits_ &= ~Bit(e);
        return *this;
    }
    constexpr bool operator==(TSet o) const { return bits_ == o.bits_; }

private:
    // The enumerator's value must lie in 0 to 31, because shifting a 32-bit value further is
    // undefined. Value 3 gives 1 << 3, which is 8.
    static constexpr std::uint32_t Bit(E e) { return std::uint32_t(1) << static_cast<int>(e); }
    std::uint32_t bits_ = 0;
};
