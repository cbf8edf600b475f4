// A picture holding a bitmap: creation on demand, copies and change notices.
#include "platform/TPicture.h"
#include "tests/platform/BitmapBytes.h"
#include <gtest/gtest.h>

namespace {

struct Counter {
    int count = 0;
    TObject* last = nullptr;
    void Changed(TObject* Sender) {
        ++count;
        last = Sender;
    }
};

} // namespace

TEST(Picture, BitmapIsMadeOnDemandAndItsChangesReachThePicture) {
    TPicture pic;
    Counter changes;
    pic.SetOnChange(TNotifyEvent(&changes, &Counter::Changed));
    EXPECT_EQ(pic.Graphic(), nullptr);
    EXPECT_EQ(pic.Width(), 0);
    TBitmap* b = pic.Bitmap();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(pic.Graphic(), b);
    EXPECT_EQ(pic.Bitmap(), b); // the same object from now on
    // Making the bitmap on demand counts as one change. The second Bitmap() call adds none,
    // because it returns the object that is already there.
    EXPECT_EQ(changes.count, 1);
    b->SetPixelFormat(pf32bit);
    b->SetSize(7, 4);
    // Pixel format and size send one notice each: 1 from the creation, plus 2, makes 3.
    EXPECT_EQ(changes.count, 3);
    // The picture passes the bitmap's notice on under its own name, so handlers see the picture as
    // sender.
    EXPECT_EQ(changes.last, &pic);
    EXPECT_EQ(pic.Width(), 7);
    EXPECT_EQ(pic.Height(), 4);
}

TEST(Picture, AssignAndSetBitmapCopy) {
    TBitmap source;
    source.SetPixelFormat(pf32bit);
    source.SetSize(2, 2);
    bytes::Put(&source, 1, 1, bytes::Px{1, 2, 3, 4});

    TPicture a;
    a.SetBitmap(&source);
    TPicture b;
    b.Assign(&a);
    TPicture c;
    c.Assign(&source);
    // Each picture was filled by a different route: SetBitmap, Assign from a picture, Assign from
    // a bitmap. All three must end with a bitmap of their own holding the same pixels.
    for (TPicture* p : {&a, &b, &c}) {
        ASSERT_NE(p->Bitmap(), &source);
        EXPECT_EQ(p->Bitmap()->PixelFormat(), pf32bit);
        EXPECT_EQ(bytes::Get(p->Bitmap(), 1, 1), (bytes::Px{1, 2, 3, 4}));
    }
    EXPECT_NE(b.Bitmap(), a.Bitmap());

    TBitmap out;
    out.Assign(&a); // a picture copies itself into a bitmap
    EXPECT_EQ(bytes::Get(&out, 1, 1), (bytes::Px{1, 2, 3, 4}));

    // Attached only now, so the earlier Assign is not counted and clearing the graphic gives
    // exactly one.
    Counter changes;
    b.SetOnChange(TNotifyEvent(&changes, &Counter::Changed));
    b.SetGraphic(nullptr);
    EXPECT_EQ(b.Graphic(), nullptr);
    EXPECT_EQ(changes.count, 1);
    // A null source is an error for Assign, while SetGraphic(nullptr) just empties the picture.
    EXPECT_THROW(b.Assign(nullptr), EInvalidCast);
}
