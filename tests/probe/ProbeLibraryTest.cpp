// The library's shape: plain export names, the calling convention, what it imports.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>

#include "tests/probe/ProbeFixture.h"

using namespace probetest;

namespace {

void* g_function = nullptr;
const wchar_t* g_argument = nullptr;

// Calls g_function(g_argument) the C way (the caller pops the argument) and tells whether the
// stack pointer is where it was: a callee that pops its own argument moves it by 4.
bool StackBalancedAfterCdeclCall() {
    unsigned before = 0, after = 0;
    asm volatile("movl %%esp, %0\n\t"
                 "pushl %2\n\t"
                 "call *%3\n\t"
                 "addl $4, %%esp\n\t"
                 "movl %%esp, %1\n\t"
                 : "=&b"(before), "=&S"(after)
                 : "m"(g_argument), "m"(g_function)
                 : "eax", "ecx", "edx", "edi", "memory", "cc");
    return before == after;
}

} // namespace

TEST(ProbeLibrary, PlainExportNames) {
    TempFolder dir(L"probe");
    LoadedProbe probe(dir.path());
    ASSERT_TRUE(probe.loaded());
    EXPECT_NE(probe.Export("IsSupported"), nullptr);
    EXPECT_NE(probe.Export("InstallDriverService"), nullptr);
    EXPECT_EQ(probe.Export("_InstallDriverService@4"), nullptr);
    EXPECT_EQ(probe.Export("InstallDriverService@4"), nullptr);
}

TEST(ProbeLibrary, InstallDriverServiceLeavesTheArgumentToTheCaller) {
    TempFolder dir(L"probe");
    LoadedProbe probe(dir.path());
    ASSERT_TRUE(probe.loaded());
    g_function = probe.Export("InstallDriverService");
    ASSERT_NE(g_function, nullptr);
    g_argument = dir.path().c_str(); // no description file: nothing to install
    EXPECT_TRUE(StackBalancedAfterCdeclCall());
}

TEST(ProbeLibrary, ImportsOnlySystemDlls) {
    const char* allowed[] = {"kernel32.dll", "advapi32.dll", "msvcrt.dll", "user32.dll"};
    auto names = ImportedDlls(ProbeDll());
    ASSERT_FALSE(names.empty());
    for (const auto& n : names) {
        bool ok = false;
        for (const char* a : allowed)
            ok = ok || n == a;
        EXPECT_TRUE(ok) << "imports " << n;
    }
}

TEST(ProbeLibrary, DriverImageIsANativeImageWithoutImports) {
    std::vector<char> bytes = ReadBytes(DriverImage());
    ASSERT_GT(bytes.size(), sizeof(IMAGE_DOS_HEADER));
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes.data());
    ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
    ASSERT_LT(static_cast<size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS32), bytes.size());
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(bytes.data() + dos->e_lfanew);
    EXPECT_EQ(nt->Signature, IMAGE_NT_SIGNATURE);
    EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_NATIVE);
    EXPECT_NE(nt->OptionalHeader.AddressOfEntryPoint, 0u);
    // An import table, if any, holds only its terminating entry.
    const auto& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress != 0) {
        auto sec = IMAGE_FIRST_SECTION(nt);
        size_t offset = 0;
        for (int i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++sec) {
            if (imports.VirtualAddress >= sec->VirtualAddress &&
                imports.VirtualAddress < sec->VirtualAddress + sec->SizeOfRawData)
                offset = imports.VirtualAddress - sec->VirtualAddress + sec->PointerToRawData;
        }
        ASSERT_NE(offset, 0u);
        ASSERT_LE(offset + sizeof(IMAGE_IMPORT_DESCRIPTOR), bytes.size());
        auto first = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(bytes.data() + offset);
        EXPECT_EQ(first->Name, 0u);
    }
    // Relocations kept: the system loads drivers wherever there is room.
    EXPECT_NE(nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_BASERELOC].Size, 0u);
}
