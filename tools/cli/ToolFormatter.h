#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace Quorin {
namespace Tool {

/// The parser's help with a usage line that names only the operands a
/// person types: a hidden one (of no group) is left out, and one that
/// stands for alternatives is given by its option text ("A B | FILE ID1 ID2")
/// where the parser would print "ARGUMENTS(2x)".
class ToolFormatter : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App* app, std::string name) const override;
    std::string make_option_opts(const CLI::Option* option) const override;
};

} // namespace Tool
} // namespace Quorin
