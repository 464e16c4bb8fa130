/*
 * Starts tarn-client with an adjusted environment and its output sent to two files, then collects
 * its exit status and text. `child_` links the steps: it holds a process that is still to be
 * waited for, and 0 when the spawn failed or the wait is done.
 */
#include "client_process.h"

#include "support/paths.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <utility>

namespace Tarn::App {

ClientProcess::ClientProcess(const Testing::TempFolder& folder, const std::vector<std::string>& arguments,
                             const Environment& changes)
    : folder_(folder) {
    const std::string program = Testing::BuildPath("tarn-client");
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // What the system's libraries leak is theirs to answer for.
    Environment all = changes;
    // A caller's own setting is kept whole. Otherwise an inherited `a=1` becomes
    // `a=1:suppressions=...`.
    if (!all.contains("LSAN_OPTIONS")) {
        const char* given = std::getenv("LSAN_OPTIONS");
        all["LSAN_OPTIONS"] = std::string(given ? given : "") + (given && *given ? ":" : "") +
                              "suppressions=" + Testing::SourcePath("tests/app/system_leaks.supp");
    }

    std::vector<std::string> variables;
    // Inherited variables named in `all` are left out, so a changed one does not appear twice and
    // a removed one stays away.
    for (char** each = environ; *each; ++each) {
        const std::string_view variable = *each;
        if (!all.contains(std::string(variable.substr(0, variable.find('='))))) variables.emplace_back(variable);
    }
    for (const auto& [name, value] : all) {
        if (value) variables.push_back(name + "=" + *value);
    }
    // These pointers lead into `variables`, which must not grow from here on.
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    const std::string out = folder / "stdout";
    const std::string err = folder / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&child_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) child_ = 0;
    posix_spawn_file_actions_destroy(&actions);
}

ClientProcess::~ClientProcess() {
    if (child_ == 0) return;
    // The wait after the kill reaps the child, which would otherwise stay a zombie.
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
}

Outcome ClientProcess::Wait() {
    if (child_ == 0) return {};
    int status = 0;
    // Clearing `child_` keeps the destructor from signalling a process number that may be reused.
    waitpid(std::exchange(child_, 0), &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, folder_.Read("stdout"), folder_.Read("stderr")};
}

} // namespace Tarn::App
