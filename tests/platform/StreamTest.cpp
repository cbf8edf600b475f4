// File streams: share modes, reading, and the open error.
#include "platform/TFileStream.h"
#include "tests/support/TestEnv.h"
#include <gtest/gtest.h>

namespace {

// A file in the temporary folder, removed with the fixture.
class StreamFile : public testing::Test {
protected:
    void SetUp() override {
        wchar_t dir[MAX_PATH];
        GetTempPathW(MAX_PATH, dir);
        path_ = std::wstring(dir) + testenv::UniqueName(L"tp_stream") + L".bin";
        // Share mode 0 keeps the file to this handle, so it must be closed before a test body can
        // open a stream on it.
        HANDLE h = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD put = 0;
        // Each digit equals its own offset, so the bytes a test reads show where the stream stood.
        WriteFile(h, "0123456789", 10, &put, nullptr);
        CloseHandle(h);
    }
    // Windows refuses to delete a file held open without delete sharing. The streams are locals or
    // temporaries of the test bodies, so they are closed by the time this runs.
    void TearDown() override { DeleteFileW(path_.c_str()); }
    std::wstring path_;
};

} // namespace

TEST_F(StreamFile, ReadsUpToTheEndAndSeeks) {
    TFileStream s(path_, fmOpenRead | fmShareDenyNone);
    char buf[8] = {};
    EXPECT_EQ(s.Read(buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "0123");
    // The position is 4 and the file has 10 bytes, so a request for 8 gives a short count of 6 and
    // no error. Reads at the end then give 0.
    EXPECT_EQ(s.Read(buf, 8), 6); // only six bytes are left
    EXPECT_EQ(std::string(buf, 6), "456789");
    EXPECT_EQ(s.Read(buf, 8), 0);
    EXPECT_EQ(s.Read(buf, 0), 0);
    EXPECT_EQ(s.Seek(0, soBeginning), 0);
    // Seek returns the new position from the start: 0 + 2 = 2. The one-byte read moves it to 3,
    // but an offset from the end ignores that: 10 - 3 = 7.
    EXPECT_EQ(s.Seek(2, soCurrent), 2);
    EXPECT_EQ(s.Read(buf, 1), 1);
    EXPECT_EQ(buf[0], '2');
    EXPECT_EQ(s.Seek(-3, soEnd), 7);
}

TEST_F(StreamFile, ShareDenyNoneOpensAFileAnotherProcessWrites) {
    // The writer shares both reading and writing, so a refusal below can only come from the share
    // mode the stream itself asks for.
    HANDLE writer = CreateFileW(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_NO_THROW(TFileStream(path_, fmOpenRead | fmShareDenyNone));
    // Without it the file is opened for itself alone, which fails while a writer holds it.
    EXPECT_THROW(TFileStream(path_, fmOpenRead), EFOpenError);
    CloseHandle(writer);
    EXPECT_NO_THROW(TFileStream(path_, fmOpenRead));
    EXPECT_THROW(TFileStream(path_, 0x0002), EFOpenError) << "modes it does not know";
}

TEST(Stream, MissingFileRaisesFileOpenErrorNamingTheFile) {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    std::wstring name = std::wstring(dir) + testenv::UniqueName(L"tp_missing") + L".png";
    try {
        TFileStream s(name, fmOpenRead | fmShareDenyNone);
        // Without this, a constructor that did not throw would let the test pass with nothing
        // checked.
        FAIL() << "opened a missing file";
    } catch (const EFOpenError& e) {
        std::wstring head = L"Cannot open file \"" + name + L"\". ";
        // Checked first so that the rest after the head is a real text. That rest must be exactly
        // the system's message for the error.
        ASSERT_GT(e.Message().size(), head.size());
        EXPECT_EQ(e.Message().substr(0, head.size()), head);
        EXPECT_EQ(e.Message().substr(head.size()), SysErrorMessage(ERROR_FILE_NOT_FOUND));
    }
}

TEST(Stream, RelativeNamesAreShownInFull) {
    wchar_t cwd[MAX_PATH];
    DWORD n = GetCurrentDirectoryW(MAX_PATH, cwd);
    std::wstring rel = testenv::UniqueName(L"tp_rel") + L".png";
    std::wstring full = std::wstring(cwd, n);
    if (full.back() != L'\\')
        full += L'\\';
    full += rel;
    try {
        TFileStream s(rel, fmOpenRead);
        FAIL() << "opened a missing file";
    } catch (const EFOpenError& e) {
        // The quotes on both sides matter: they prove that the whole path is shown, with nothing
        // before or after it.
        EXPECT_NE(e.Message().find(L"\"" + full + L"\""), std::wstring::npos)
            << testing::PrintToString(e.Message());
    }
}
