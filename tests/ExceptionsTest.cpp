/*
 * Checks what a handler sees of the library's exceptions: which catch types take them, what
 * `what()` returns, which error info they carry and how Boost prints it. Three raisers each
 * provoke a real failure, and CaughtAs and DiagnosticOf run such a function inside a try block of
 * their own, so each call sees a freshly thrown exception. The last test also listens to glog, to
 * check the source paths in log messages along with the throw locations in diagnostics.
 */
#include "Core/Exceptions.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>
#include <gtest/gtest.h>

#include "Conf/Presets/Preset.h"
#include "Conf/Presets/PresetSerializerJson.h"
#include "Core/Interfaces/Property.h"
#include "host/DataInputString.h"

using namespace Quorin;

namespace {

// Each raise happens inside one of the shared libraries; this executable
// catches it across the library boundary.
void RaisePresetBadStructure() { Conf::Preset::Create(Core::Property("not-empty")); }

void RaiseMethodIsNotApplicable() { Core::Property("leaf", 1LL).GetString(); }

void RaiseJsonException() {
    static const std::string text = "[]";
    std::vector<boost::intrusive_ptr<Conf::IPreset>> presets;
    Conf::PresetSerializerJson::Create()->Load(Core::DataInputString::Create(&text), presets);
}

// Tries one handler type. The typed clause has to come before the catch-all, since clauses are
// tried in order; another type, like a normal return, gives false, so nothing escapes.
template <class Handler>
bool CaughtAs(const std::function<void()>& raise) {
    try {
        raise();
    } catch (const Handler&) {
        return true;
    } catch (...) {
        return false;
    }
    return false;
}

std::set<std::string> HandlersTaking(const std::function<void()>& raise) {
    // Runs `raise` once for each of the ten types. A raiser that no longer throws would give an
    // empty set rather than an error here.
    const std::map<std::string, bool> caught = {
        {"Exception", CaughtAs<Exception>(raise)},
        {"std::exception", CaughtAs<std::exception>(raise)},
        {"boost::exception", CaughtAs<boost::exception>(raise)},
        {"ConfException", CaughtAs<Conf::ConfException>(raise)},
        {"PresetException", CaughtAs<Conf::PresetException>(raise)},
        {"PresetBadStructure", CaughtAs<Conf::PresetBadStructure>(raise)},
        {"CoreException", CaughtAs<Core::CoreException>(raise)},
        {"PropertyException", CaughtAs<Core::PropertyException>(raise)},
        {"MethodIsNotApplicable", CaughtAs<Core::MethodIsNotApplicable>(raise)},
        {"JsonException", CaughtAs<Core::JsonException>(raise)},
    };
    std::set<std::string> names;
    for (const auto& [name, taken] : caught)
        if (taken)
            names.insert(name);
    return names;
}

// Has no catch-all, unlike CaughtAs: an exception that is not an E leaves this function and fails
// the calling test.
template <class E>
std::string DiagnosticOf(const std::function<void()>& raise) {
    try {
        raise();
    } catch (const E& e) {
        return boost::diagnostic_information(e);
    }
    return "";
}

} // namespace

TEST(Exceptions, EachRaisedTypeReachesExactlyItsHandlers) {
    const std::set<std::string> roots = {"Exception", "std::exception", "boost::exception"};
    // Takes its set by value and adds the three roots to that copy. For the JSON raise, two names
    // become five. Comparing whole sets also catches a handler that takes a type it should not.
    auto with = [&](std::set<std::string> names) {
        names.insert(roots.begin(), roots.end());
        return names;
    };
    EXPECT_EQ(HandlersTaking(RaisePresetBadStructure),
              with({"ConfException", "PresetException", "PresetBadStructure"}));
    EXPECT_EQ(HandlersTaking(RaiseMethodIsNotApplicable),
              with({"CoreException", "PropertyException", "MethodIsNotApplicable"}));
    EXPECT_EQ(HandlersTaking(RaiseJsonException), with({"CoreException", "JsonException"}));
}

TEST(Exceptions, WhatIsTheStandardDefaultForEveryType) {
    // The standard leaves this text to the implementation, so it is read at run time instead of
    // being written out.
    const std::string standard = std::exception().what();
    EXPECT_EQ(Exception().what(), standard);
    EXPECT_EQ(Conf::ConfException().what(), standard);
    EXPECT_EQ(Conf::PresetException().what(), standard);
    EXPECT_EQ(Conf::PresetBadStructure().what(), standard);
    EXPECT_EQ(Core::CoreException().what(), standard);
    EXPECT_EQ(Core::PropertyException().what(), standard);
    EXPECT_EQ(Core::MethodIsNotApplicable().what(), standard);
    EXPECT_EQ(Core::JsonException().what(), standard);
    try {
        RaiseJsonException();
        // FAIL returns from the test instead of throwing, so the handler below does not swallow
        // it.
        FAIL() << "no raise";
    } catch (const std::exception& e) {
        EXPECT_EQ(e.what(), standard);
    }
}

TEST(Exceptions, SetChildTRaiseRendersItsRecordsAndCallStack) {
    const std::string text = DiagnosticOf<Core::MethodIsNotApplicable>([] {
        Core::Property leaf("leaf", std::string("x"));
        leaf.SetChildT<std::string>("child", "value");
    });
    EXPECT_NE(text.find("Throw in function "), std::string::npos) << text;
    EXPECT_NE(text.find("SetChildT"), std::string::npos) << text;
    EXPECT_NE(text.find("Dynamic exception type: "), std::string::npos) << text;
    EXPECT_NE(text.find("std::exception::what: std::exception\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Quorin::Core::PropertyException::TagPropertyName*] = leaf\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Quorin::Core::PropertyException::TagPropertyType*] = 4\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Quorin::Core::PropertyException::TagMethodName*] = SetChildT\n"), std::string::npos) << text;
    const auto stack = text.find("[Quorin::TagCallStack*] = ");
    ASSERT_NE(stack, std::string::npos) << text;
    // The extra 1 is for the newline that closes the record: with an empty stack in the last
    // place, the text would end exactly at this sum.
    EXPECT_GT(text.size(), stack + std::string("[Quorin::TagCallStack*] = ").size() + 1) << "empty call stack";
}

TEST(Exceptions, CreateChildTRaiseNamesItselfAndAnEmptyNameRendersEmpty) {
    const std::string text = DiagnosticOf<Core::MethodIsNotApplicable>([] {
        Core::Property leaf("", true);
        leaf.CreateChildT<double>("child", 1.0);
    });
    EXPECT_NE(text.find("[Quorin::Core::PropertyException::TagPropertyName*] = \n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Quorin::Core::PropertyException::TagPropertyType*] = 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Quorin::Core::PropertyException::TagMethodName*] = CreateChildT\n"), std::string::npos)
        << text;
}

TEST(Exceptions, JsonExceptionCarriesOnlyItsParseError) {
    try {
        RaiseJsonException();
        FAIL() << "no raise";
    } catch (const Core::JsonException& e) {
        // The lookup gives null for a record that is not attached, so this has to stop the test
        // before the dereference; the two checks at the end of the handler rely on that null too.
        ASSERT_NE(boost::get_error_info<Core::JsonException::ParseErrorInfo>(e), nullptr);
        EXPECT_EQ(*boost::get_error_info<Core::JsonException::ParseErrorInfo>(e), "Root is not an object");
        EXPECT_EQ(boost::get_error_info<CallStackInfo>(e), nullptr);
        EXPECT_EQ(boost::get_error_info<DescriptionInfo>(e), nullptr);
    }
}

TEST(Exceptions, PresetBadStructureCarriesKeysAndCallStack) {
    try {
        RaisePresetBadStructure();
        FAIL() << "no raise";
    } catch (const Conf::PresetBadStructure& e) {
        ASSERT_NE(boost::get_error_info<Conf::PresetBadStructure::KeysNotFoundInfo>(e), nullptr);
        const auto* stack = boost::get_error_info<CallStackInfo>(e);
        ASSERT_NE(stack, nullptr);
        EXPECT_FALSE(stack->empty());
    }
}

namespace {

// Keeps the source file that glog names for each message, with its text.
class LogSources : public google::LogSink {
public:
    // Registration lasts as long as the object, so messages logged before or after its life are
    // not kept.
    LogSources() { google::AddLogSink(this); }
    ~LogSources() override { google::RemoveLogSink(this); }

    using google::LogSink::send;
    void send(google::LogSeverity, const char* fullFileName, const char*, int, const google::LogMessageTime&,
              const char* message, size_t length) override {
        // Copies both texts, because the entries are read after the call has ended, and takes
        // `length` characters, as the pointer alone does not tell where the message stops.
        entries.emplace_back(fullFileName, std::string(message, length));
    }

    std::vector<std::pair<std::string, std::string>> entries;
};

} // namespace

TEST(Exceptions, LocationsNameSourcesFromTheProjectRoot) {
    static const std::string list = R"({"schemaVersion": 0, "presets": [{}]})";
    std::vector<boost::intrusive_ptr<Conf::IPreset>> presets;
    LogSources log;
    Conf::PresetSerializerJson::Create()->Load(Core::DataInputString::Create(&list), presets);
    ASSERT_EQ(log.entries.size(), 2u) << "the start of the load and the skipped element";
    EXPECT_EQ(log.entries[0].first, "Conf/Presets/PresetSerializerJson.cpp") << log.entries[0].second;
    EXPECT_EQ(log.entries[1].first, "Conf/Presets/Private/PresetLoadOutcomes.cpp") << log.entries[1].second;
    const struct {
        // Holds a copy: the raises below run while the sink is still registered, and a message
        // logged by one of them could make `log.entries` move its strings.
        std::string diagnostic;
        // Ends with the bracket that follows the path, so the path must match up to its end.
        // SetChildT is a template, so its raise is located in the header, while GetString's is in
        // host/Property.cpp.
        std::string location;
    } raises[] = {
        {log.entries[1].second, "Conf/Presets/Private/PresetLoadOutcomes.cpp("},
        {DiagnosticOf<Conf::PresetBadStructure>(RaisePresetBadStructure), "Conf/Presets/Preset.cpp("},
        {DiagnosticOf<Core::MethodIsNotApplicable>(RaiseMethodIsNotApplicable), "host/Property.cpp("},
        {DiagnosticOf<Core::MethodIsNotApplicable>([] { Core::Property("leaf", 1LL).SetChildT("x", 1LL); }),
         "Core/Interfaces/Property.h("},
    };
    // The text begins with the throw location.
    for (const auto& raise : raises)
        EXPECT_EQ(raise.diagnostic.rfind(raise.location, 0), 0u) << raise.diagnostic;
}
