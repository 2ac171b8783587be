#pragma once

// What the registration of a command fills in for main and completion, and
// the one way a command's options are bound to the function that runs it.

#include <functional>
#include <memory>

#include <CLI/CLI.hpp>

#include "tools/cli/ValueKinds.h"

namespace Quorin {
namespace Tool {

/// A subcommand ready to run; returns the process exit status.
using Action = std::function<int()>;

/// Filled in by the commands' registration: the action of the command that
/// was parsed, and the kind of value each option and operand takes.
struct Registration {
    Action action; ///< empty until a command has been parsed
    ValueKinds kinds;
};

/// Once `command` is parsed, `prepare` checks and completes `options` (a
/// CLI::ParseError it throws is a usage error), and the action becomes
/// `run` on them.
template <typename Options, typename Prepare, typename Run>
void BindRun(CLI::App& command, Registration& registration, const std::shared_ptr<Options>& options, Prepare prepare,
             Run run) {
    command.callback([options, prepare, run, &registration] {
        prepare(*options);
        registration.action = [options, run] { return run(*options); };
    });
}

/// Once `command` is parsed, the action becomes `run` on `options`.
template <typename Options, typename Run>
void BindRun(CLI::App& command, Registration& registration, const std::shared_ptr<Options>& options, Run run) {
    BindRun(
        command, registration, options, [](const Options&) {}, run);
}

} // namespace Tool
} // namespace Quorin
