#pragma once
// The frame of every command's main().
namespace praxo {

// Runs `run` as the command `name`. A write to a closed pipe or past a file size limit
// fails, as on a full disk, instead of ending the command (SIGPIPE and SIGXFSZ are
// ignored). Memory running out is reported on standard error as "name: out of memory",
// any other exception that reaches here with its text; both give status 1.
int runTool(const char* name, int argc, char** argv, int (*run)(int argc, char** argv));

}  // namespace praxo
