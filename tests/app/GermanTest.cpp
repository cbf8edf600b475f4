// Every text of both windows comes through the language library: a German run.
#include <gtest/gtest.h>

#include "AppWindow.h"
#include "app/TfrmWarning.h"
#include "setup/LayoutLink.h"

using namespace apptest;

namespace {

// Runs both windows in German and compares their texts with the expected translations. The
// language is set before anything asks for a text, since the choice holds for the whole process.
// The main window is then built on a catalogue of three packages and checked for captions, hints
// and painted width, its third row is taken through the run states, and last the restart prompt is
// read without being shown.
TEST(German, BothWindowsShowTheirTextsInGerman) {
    // GetModuleHandleW finds only a module that is already loaded, so asking does not itself load
    // the library.
    if (GetModuleHandleW(L"BrMultiLang.dll"))
        GTEST_SKIP() << "the language is chosen once per process; needs a process of its own";
    UseLanguage(L"de");
    ScreenLock lock;
    // Package names and versions pass the library too; these have no translation.
    Catalogue catalogue({{L"BRUX Tidepoint Viewer", L"1.0", false},
                         {L"BRUX Tidepoint Editor", L"2.0", true},
                         {L"BRUX Tidepoint Mobile", L"3.0", false}});
    // Declared after the catalogue, so it is destroyed before the packages its rows show.
    MainWindow w;
    ASSERT_TRUE(w.Show());
    Layout* l = w.layout;
    struct Shown {
        const char* what;
        std::wstring actual, expected;
    };
    // The texts are copied here, before the status changes below. Row 0 is not installed and row 1
    // is, as the catalogue's flags say. The Close button carries its German name in the hint
    // alone.
    const Shown main[] = {
        {"title", l->TitleLabel->Caption(), L"Tidepoint-Software installieren"},
        {"install", l->InstallButton->Caption(), L"Installieren"},
        {"install hint", l->InstallButton->Hint(), L"Installieren"},
        {"close hint", l->CloseButton->Hint(), L"Schließen"},
        {"hide hint", l->HideButton->Hint(), L"Minimieren"},
        {"close caption", l->CloseButton->Caption(), L""},
        {"row 0", l->StatusLabels[0]->Caption(), L"Nicht installiert"},
        {"row 1", l->StatusLabels[1]->Caption(), L"Installiert"},
        {"name", l->NameLabels[0]->Caption(), L"BRUX Tidepoint Viewer"},
        {"version", l->VersionLabels[1]->Caption(), L"2.0"},
    };
    for (const Shown& s : main)
        EXPECT_EQ(s.actual, s.expected) << s.what;

    // The German title and states are painted whole.
    WindowPixels px(w.Handle());
    // German needs more room: this title has 31 characters against 26 in English, and the state of
    // row 0 has 17 against 13.
    ExpectWholeText(px, l->TitleLabel);
    ExpectWholeText(px, l->StatusLabels[0]);

    struct Step {
        int code;
        std::wstring text;
    };
    for (const Step& s : {Step{STATUS_INSTALLING, L"Wird installiert"},
                          Step{STATUS_DONE, L"Fertig"}, Step{STATUS_FAILED, L"Fehlgeschlagen"}}) {
        // The same row is used each time, so every state must replace the text of the one before
        // it.
        l->UpdateStatus(s.code, 2);
        EXPECT_EQ(l->StatusLabels[2]->Caption(), s.text);
    }

    TfrmWarning prompt(Application);
    const Shown dialog[] = {
        {"ok", prompt.OkButton->Caption(), L"OK"},
        {"message", prompt.MessageLabel->Caption(),
         L"Installation erfolgreich! Der Computer wird jetzt neu gestartet."},
        {"later", prompt.RestartLaterLabel->Caption(), L"Später neu starten."},
    };
    for (const Shown& s : dialog)
        EXPECT_EQ(s.actual, s.expected) << s.what;
    // Until now the message was the one for success; true selects the text for a run with errors.
    prompt.ShowOutcome(true);
    EXPECT_EQ(prompt.MessageLabel->Caption(), L"Die Installation wurde mit Fehlern abgeschlossen.");
}

} // namespace
