// Every code the program can end with.
#pragma once

// Silent course.
constexpr int RUN_SUCCEEDED = 0;
// A setup asked for a restart and none failed.
constexpr int RUN_RESTART_REQUIRED = 3010;
// The run was stopped before its end.
constexpr int RUN_CANCELLED = 1602;
// A package failed, or the distribution could not be installed whole.
constexpr int RUN_FAILED = 1603;
// Another installation is in progress.
constexpr int RUN_ALREADY_RUNNING = 1618;
// The command line holds a switch the program does not know, or one without its value.
constexpr int RUN_INVALID_COMMAND_LINE = 1639;

// -check.
constexpr int CHECK_CLEAN = 0;
constexpr int CHECK_PROBLEMS = 1;
