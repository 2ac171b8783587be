#pragma once

// Private to the JSON serializer.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Conf/Presets/PresetLoadReport.h"
#include "Core/Interfaces/Property.h"

namespace Quorin {
namespace Conf {

/// What the reader found as a value, as far as what the tree keeps of it and
/// the words for it depend on it.
enum class FoundValue : unsigned char { Nothing, Null, True, False, Number, HugeNumber, Text, Object, Array };

/// The decisions of a load with a report about what the property tree does
/// not keep of an element, and the words for an element that it skips. The
/// reader tells it each member of an element as it reads it, and the
/// objects that it enters and leaves; a load without a report has none.
class PresetLossRecorder {
public:
    /// The element at `position` of "presets" begins. One that is no object
    /// has been told to ElementIs first.
    void StartElement(std::size_t position, bool isObject);
    /// The element about to begin is no object: what it is, and for a string its text.
    void ElementIs(FoundValue found, std::string_view text);
    /// A member's name in the element or in an object within it, at `place`.
    void Key(std::string_view name, const ElementPlace& place);
    /// The scalar value of the member just named, before it goes into
    /// `node`; `text` of a string or of an integer beyond the tree's range.
    void Value(FoundValue found, const Core::Property& node, std::string_view text = {});
    /// A number with a fraction or an exponent, `text` as the text holds it.
    void Double(double value, std::string_view text, const Core::Property& node);
    /// An object or array as the member's value, before it goes into `node`.
    void Container(bool isArray, const Core::Property& node);
    /// The object of the member just named is read into a child: its members follow.
    void Enter() { m_names.push_back(m_key); }
    void Leave() { m_names.pop_back(); }

    /// Whether a member's value sets nothing in the tree: a null, an array
    /// and an integer above the signed 64-bit range. The tree keeps the last
    /// member of a name that sets something, and the words for a skip name
    /// the last of them when none does.
    static bool SetsNothing(FoundValue found);

    /// The losses of the element, for the preset made of it.
    std::vector<ContentLoss> TakeLosses() { return std::move(m_losses); }
    /// A member of the document that its frame does not read.
    static ContentLoss DocumentMember(std::string_view name, const ElementPlace& place);

    /// Why an element is skipped for want of its members: the first check of
    /// the load that fails, in people's words.
    std::string MissingMember(bool isObject, bool hasId, bool hasName) const;
    /// Why an element whose id or name the tree holds as no text is skipped.
    std::string UnreadableIdentity(const Core::Property& tree) const;
    /// Why an element whose preset could not be made of `tree` is skipped;
    /// empty where no member explains it.
    std::string Failed(const Core::Property& tree) const;
    /// Why an element nested too deeply is skipped.
    static std::string TooDeep();

private:
    enum Required { RequiredId, RequiredName, RequiredContainer, RequiredCount };
    struct Kept {
        FoundValue found = FoundValue::Nothing;
        bool set = false; // the tree holds a value of one of the members
    };

    void Add(ContentLoss::Kind kind);
    void Track(FoundValue found);
    bool InTags() const;
    std::string Path() const;

    std::size_t m_position = 0;
    std::vector<std::string_view> m_names; // of the objects entered, from the element down
    std::string_view m_key;
    ElementPlace m_keyPlace;
    std::vector<ContentLoss> m_losses;
    FoundValue m_element = FoundValue::Object;
    std::string m_elementText;
    Kept m_kept[RequiredCount];
};

} // namespace Conf
} // namespace Quorin
