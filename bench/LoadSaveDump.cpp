// Loads each text of a stream with a report and saves what it loaded, and
// prints, for each, the report and the saved bytes: two builds of the library
// print the same for the same texts exactly when their loader and saver agree
// (bench/compare_builds.py compares them).
//
// Input on stdin: each text as its decimal byte count, a line feed, the bytes.
// Output: per text, "text N BYTES" and a line feed, then BYTES bytes: the
// report's lines and the saved bytes with their count, and a line more when
// a load without a report gives another outcome than the load with one.

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <boost/exception/get_error_info.hpp>
#include <boost/pointer_cast.hpp>
#include <glog/logging.h>

#include "Conf/Presets/IPreset.h"
#include "Conf/Presets/PresetLoadReport.h"
#include "Conf/Presets/PresetSerializerJson.h"
#include "host/DataInputString.h"
#include "host/DataOutputString.h"

namespace {

using Quorin::Conf::ElementPlace;
using PresetList = std::vector<boost::intrusive_ptr<Quorin::Conf::IPreset>>;

std::string PlaceText(const ElementPlace& place) {
    return std::to_string(place.offset) + "-" + std::to_string(place.end) + "@" + std::to_string(place.line) + ":" +
           std::to_string(place.column);
}

void PrintReport(const Quorin::Conf::PresetLoadReport& report, std::ostream& out) {
    out << "refused " << report.refused << " frame [" << report.frameError << "] parser [" << report.parserMessage
        << "] at " << report.line << ":" << report.column << " array " << PlaceText(report.presetsArray) << "\n";
    for (const auto& skipped : report.skipped)
        out << "skipped " << skipped.position << " " << skipped.hasId << " [" << skipped.id.str() << "] ["
            << skipped.reason.str() << "] " << PlaceText(skipped.place) << "\n";
    for (const auto& place : report.loaded)
        out << "loaded " << PlaceText(place) << "\n";
}

// A tree with every value exact: doubles in hexadecimal.
void PrintTree(const Quorin::Core::Property& node, std::size_t depth, std::ostream& out) {
    out << std::string(depth, ' ') << node.GetName().size() << ":" << node.GetName() << " " << node.GetType() << " ";
    switch (node.GetType()) {
    case Quorin::PROPERTY_TYPE_STRING:
    case Quorin::PROPERTY_TYPE_RATIO:
        out << node.GetString();
        break;
    case Quorin::PROPERTY_TYPE_BOOL:
        out << node.GetBool();
        break;
    case Quorin::PROPERTY_TYPE_INT64:
        out << node.GetInt64();
        break;
    case Quorin::PROPERTY_TYPE_DOUBLE:
        out << std::hexfloat << node.GetDouble() << std::defaultfloat;
        break;
    default:
        break;
    }
    out << "\n";
    for (const Quorin::Core::Property& child : node)
        PrintTree(child, depth + 1, out);
}

// What a load raised, then the trees it gave and the bytes that a save of
// them writes.
struct Outcome {
    std::string raised, saved;
    bool operator!=(const Outcome& other) const { return raised != other.raised || saved != other.saved; }
};

Outcome LoadAndSave(const std::string& text, Quorin::Conf::PresetLoadReport* report) {
    const auto serializer =
        boost::dynamic_pointer_cast<Quorin::Conf::PresetSerializerJson>(Quorin::Conf::PresetSerializerJson::Create());
    Outcome outcome;
    PresetList presets;
    try {
        if (report != nullptr)
            serializer->Load(Quorin::Core::DataInputString::Create(&text), presets, *report);
        else
            serializer->Load(Quorin::Core::DataInputString::Create(&text), presets);
    } catch (const Quorin::Exception& e) {
        const std::string* what = boost::get_error_info<Quorin::Core::JsonException::ParseErrorInfo>(e);
        outcome.raised = "raised [" + (what != nullptr ? *what : std::string("other")) + "]\n";
    }
    std::ostringstream out;
    for (const auto& preset : presets)
        PrintTree(preset->GetPropertyTree(), 0, out);
    try {
        const auto output = Quorin::Core::DataOutputString::Create();
        serializer->Save(output, presets);
        out << "saved " << output->GetText().size() << "\n" << output->GetText() << "\n";
    } catch (const Quorin::Exception&) {
        out << "save refused\n";
    }
    outcome.saved = out.str();
    return outcome;
}

// The load with a report, and a line more when a load without one gives
// another outcome.
void Dump(const std::string& text, std::ostream& out) {
    Quorin::Conf::PresetLoadReport report;
    const Outcome reported = LoadAndSave(text, &report);
    out << reported.raised;
    PrintReport(report, out);
    out << reported.saved;
    if (LoadAndSave(text, nullptr) != reported)
        out << "a load without a report differs\n";
}

} // namespace

int main(int, char** argv) {
    google::InitGoogleLogging(argv[0]);
    FLAGS_minloglevel = google::GLOG_FATAL;
    std::ios::sync_with_stdio(false);
    std::size_t size = 0;
    for (std::size_t number = 0; std::cin >> size; ++number) {
        std::cin.get();
        std::string text(size, '\0');
        std::cin.read(text.data(), static_cast<std::streamsize>(size));
        std::ostringstream dump;
        Dump(text, dump);
        std::cout << "text " << number << " " << dump.str().size() << "\n" << dump.str();
    }
    return 0;
}
